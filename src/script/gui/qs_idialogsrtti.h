// The common dialogs as scripts see them (open, save, colour, font, print, printer set-up), their
// enumerations and sets with the names scripts were written against, and the message and input
// boxes MessageDlg, InputBox and InputQuery. Everything asks through the UI service in use.
#pragma once

#include <memory>

#include "script/qs_classes.h"

namespace qs_idialogsrtti {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace qs_idialogsrtti

// Start-up: the module joins the module list at its rank; teardown removes it.
void RegisterDialogsScripting();
void UnregisterDialogsScripting();
