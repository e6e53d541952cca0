// The check-box view as report scripts see it: its two style enumerations and its class, in a
// binding module of its own that joins the script engine's module list between the report
// model's and the barcode's.
#pragma once

#include <memory>

#include "script/qs_classes.h"

namespace report {

namespace vdxChBoxRTTI {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace vdxChBoxRTTI

void RegisterCheckBoxScripting();
void UnregisterCheckBoxScripting();

}  // namespace report
