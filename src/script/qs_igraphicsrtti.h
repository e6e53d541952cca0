// The drawing classes as scripts see them: fonts, pens, brushes, canvases, pictures, metafiles
// (recorded pictures) and bitmaps, with the colour names and the drawing enumerations. One
// binding module whose three handlers select by class and upper-case member name; the start-up
// step that puts it in the module list after the class library's.
#pragma once

#include <memory>
#include <string>

#include "script/qs_classes.h"

namespace qs_igraphicsrtti {

class TFunctions : public TqsDispatchModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);

protected:
  Variant CallMethod(TObject* instance, TClass classType, const std::string& name,
                     TqsMethodHelper& caller) override;
  Variant GetProp(TObject* instance, TClass classType, const std::string& name) override;
  void SetProp(TObject* instance, TClass classType, const std::string& name,
               const Variant& value) override;
};

}  // namespace qs_igraphicsrtti

// Start-up: the module joins the module list at its rank and the drawing classes' resolver the
// class records; teardown removes both.
void RegisterGraphicsScripting();
void UnregisterGraphicsScripting();
