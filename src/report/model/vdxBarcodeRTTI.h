// The barcode view as report scripts see it: the symbology enumeration and the view's class
// with its published properties, in a binding module of its own that joins the script engine's
// module list after the report model's.
#pragma once

#include <memory>

#include "script/qs_classes.h"

namespace report {

namespace vdxBarcodeRTTI {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace vdxBarcodeRTTI

void RegisterBarcodeScripting();
void UnregisterBarcodeScripting();

}  // namespace report
