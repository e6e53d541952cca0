// The check-box binding module.
#include "report/model/vdxChBoxRTTI.h"

#include "report/model/vdxChBox.h"
#include "report/model/vdxClassRTTI.h"
#include "script/qs_script.h"

namespace report {

namespace vdxChBoxRTTI {

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  Script.AddEnum("TvdxCheckStyle", vdxClassRTTI::JoinNames(EnumTypeInfo(TvdxCheckStyle{})));
  Script.AddEnum("TvdxUncheckStyle", vdxClassRTTI::JoinNames(EnumTypeInfo(TvdxUncheckStyle{})));
  Script.AddClass(TvdxCheckBoxView::StaticClass(), "TvdxView");
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

}  // namespace vdxChBoxRTTI

void RegisterCheckBoxScripting() {
  RegisterRTTIModule(&vdxChBoxRTTI::TFunctions::Create, qsCheckBoxRank);
}

void UnregisterCheckBoxScripting() { UnregisterRTTIModule(&vdxChBoxRTTI::TFunctions::Create); }

}  // namespace report
