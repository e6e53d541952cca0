// Controls, forms and the application object as scripts see them, with their constants: modal
// results, cursors, border styles, alignments, virtual-key codes and the window enumerations.
// A library of its own beside the script core, which stays free of widgets.
#pragma once

#include <memory>

#include "script/qs_classes.h"

namespace qs_iformsrtti {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace qs_iformsrtti

// Start-up: the module joins the module list at its rank (after the graphics binding's);
// teardown removes it.
void RegisterFormsScripting();
void UnregisterFormsScripting();
