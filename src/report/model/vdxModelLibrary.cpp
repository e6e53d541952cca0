// Start-up and teardown of the report model.
#include "report/model/vdxModelLibrary.h"

#include "platform/rtti/ClassInfo.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxBarcodeRTTI.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxChBox.h"
#include "report/model/vdxChBoxRTTI.h"
#include "report/model/vdxClassRTTI.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxpngimage.h"
#include "script/qs_sysfunctions.h"

namespace report {

// One line per class, so that each part of the model adds its own. First the classes templates
// create by name, then the bases and option objects looked up by name.
void RegisterVdxClass() {
  RegisterClass(TvdxChild::StaticClass());
  RegisterClass(TvdxColumnFooter::StaticClass());
  RegisterClass(TvdxColumnHeader::StaticClass());
  RegisterClass(TvdxCustomMemoView::StaticClass());
  RegisterClass(TvdxMasterData::StaticClass());
  RegisterClass(TvdxDetailData::StaticClass());
  RegisterClass(TvdxSubdetailData::StaticClass());
  RegisterClass(TvdxDataBand4::StaticClass());
  RegisterClass(TvdxDataBand5::StaticClass());
  RegisterClass(TvdxDataBand6::StaticClass());
  RegisterClass(TvdxFooter::StaticClass());
  RegisterClass(TvdxFrame::StaticClass());
  RegisterClass(TvdxGroupFooter::StaticClass());
  RegisterClass(TvdxGroupHeader::StaticClass());
  RegisterClass(TvdxHeader::StaticClass());
  RegisterClass(TvdxHighlight::StaticClass());
  RegisterClass(TvdxLineView::StaticClass());
  RegisterClass(TvdxMemoView::StaticClass());
  RegisterClass(TvdxOverlay::StaticClass());
  RegisterClass(TvdxPageFooter::StaticClass());
  RegisterClass(TvdxPageHeader::StaticClass());
  RegisterClass(TvdxPictureView::StaticClass());
  RegisterClass(TvdxReport::StaticClass());
  RegisterClass(TvdxReportPage::StaticClass());
  RegisterClass(TvdxReportSummary::StaticClass());
  RegisterClass(TvdxReportTitle::StaticClass());
  RegisterClass(TvdxShapeView::StaticClass());
  RegisterClass(TvdxSubreport::StaticClass());
  RegisterClass(TvdxSysMemoView::StaticClass());
  RegisterClass(TvdxStyleItem::StaticClass());
  RegisterClass(TvdxNullBand::StaticClass());
  RegisterClass(TvdxCustomLineView::StaticClass());
  RegisterClass(TvdxDataPage::StaticClass());
  RegisterClass(TvdxDBDataset::StaticClass());
  RegisterClass(TvdxBarCodeView::StaticClass());
  RegisterClass(TvdxBarCodeObject::StaticClass());
  RegisterClass(TvdxCheckBoxView::StaticClass());
  RegisterDMPClasses();

  RegisterClass(TvdxComponent::StaticClass());
  RegisterClass(TvdxReportComponent::StaticClass());
  RegisterClass(TvdxPage::StaticClass());
  RegisterClass(TvdxView::StaticClass());
  RegisterClass(TvdxStretcheable::StaticClass());
  RegisterClass(TvdxBand::StaticClass());
  RegisterClass(TvdxDataBand::StaticClass());
  RegisterClass(TvdxDialogComponent::StaticClass());
  RegisterClass(TvdxDataSet::StaticClass());
  RegisterClass(TvdxUserDataSet::StaticClass());
  RegisterClass(TvdxCustomDBDataSet::StaticClass());
  RegisterClass(TvdxCustomDatabase::StaticClass());
  RegisterClass(TvdxEngineOptions::StaticClass());
  RegisterClass(TvdxPreviewOptions::StaticClass());
  RegisterClass(TvdxPrintOptions::StaticClass());
  RegisterClass(TvdxReportOptions::StaticClass());
}

void RegisterReportModel() {
  TvdxResources& resources = GlobalResources();
  resources.AddXML(ClassStringTable());
  RegisterVdxClass();
  ObjectRegistry().RegisterObject(TvdxBarCodeView::StaticClass(), nullptr, 0, 23, 0, "", "");
  ObjectRegistry().RegisterObject(TvdxCheckBoxView::StaticClass(), nullptr, 0, 24, 0, "", "");
  CreateSharedDrawText();
  RegisterReportScripting();
  RegisterCheckBoxScripting();
  RegisterBarcodeScripting();
  RegisterPngImage();
  // A script's message reaches the user as a box, or the log when there is none.
  SetShowMessageHook(
      [](const std::string& text) { MessageDlg(text, mtCustom, TMsgDlgButtons{mbOK}); });
}

void UnregisterReportModel() {
  SetShowMessageHook(nullptr);
  UnregisterPngImage();
  UnregisterBarcodeScripting();
  UnregisterCheckBoxScripting();
  UnregisterReportScripting();
  ObjectRegistry().Unregister(TvdxBarCodeView::StaticClass());
  ObjectRegistry().Unregister(TvdxCheckBoxView::StaticClass());
  UnregisterDMPClasses();
  FreeGlobalVariables();
  FreeSharedDrawText();
  FreeGlobalResources();
}

}  // namespace report
