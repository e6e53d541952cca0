// The drawing classes as scripts see them: fonts, pens, brushes, canvases, pictures, metafiles
// (recorded pictures) and bitmaps, with the colour names and the drawing enumerations. One
// binding module, a typed handler for each member; the start-up step that puts it in the module
// list after the class library's.
#pragma once

#include <memory>

#include "script/qs_classes.h"

namespace qs_igraphicsrtti {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace qs_igraphicsrtti

// Start-up: the module joins the module list at its rank and the drawing classes' resolver the
// class records; teardown removes both.
void RegisterGraphicsScripting();
void UnregisterGraphicsScripting();
