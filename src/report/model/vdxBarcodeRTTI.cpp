// The barcode binding module.
#include "report/model/vdxBarcodeRTTI.h"

#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClassRTTI.h"
#include "script/qs_script.h"

namespace report {

namespace vdxBarcodeRTTI {

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  Script.AddEnum("TvdxBarcodeType", vdxClassRTTI::JoinNames(EnumTypeInfo(TvdxBarcodeType{})));
  Script.AddClass(TvdxBarCodeView::StaticClass(), "TvdxView");
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

}  // namespace vdxBarcodeRTTI

void RegisterBarcodeScripting() {
  RegisterRTTIModule(&vdxBarcodeRTTI::TFunctions::Create, qsBarcodeRank);
}

void UnregisterBarcodeScripting() { UnregisterRTTIModule(&vdxBarcodeRTTI::TFunctions::Create); }

}  // namespace report
