// Start-up and teardown of the report model.
#include "report/model/vdxModelLibrary.h"

#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxClassRTTI.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"

void RegisterVdxClass() {
  RegisterClasses({TvdxComponent::StaticClass(), TvdxReportComponent::StaticClass(),
                   TvdxPage::StaticClass(), TvdxReport::StaticClass(),
                   TvdxDialogComponent::StaticClass(), TvdxDataSet::StaticClass(),
                   TvdxUserDataSet::StaticClass(), TvdxCustomDBDataSet::StaticClass(),
                   TvdxCustomDatabase::StaticClass(), TvdxEngineOptions::StaticClass(),
                   TvdxPreviewOptions::StaticClass(), TvdxPrintOptions::StaticClass(),
                   TvdxReportOptions::StaticClass()});
  RegisterClasses({TvdxView::StaticClass(), TvdxStretcheable::StaticClass(),
                   TvdxCustomMemoView::StaticClass(), TvdxMemoView::StaticClass(),
                   TvdxSysMemoView::StaticClass()});
  RegisterClasses({TvdxCustomLineView::StaticClass(), TvdxLineView::StaticClass(),
                   TvdxPictureView::StaticClass(), TvdxShapeView::StaticClass(),
                   TvdxSubreport::StaticClass()});
  RegisterClasses({TvdxBand::StaticClass(), TvdxDataBand::StaticClass(),
                   TvdxNullBand::StaticClass()});
  for (TClass band : BandKindClasses()) RegisterClass(band);
  RegisterClasses({TvdxReportPage::StaticClass(), TvdxDataPage::StaticClass()});
}

void RegisterReportModel() {
  TvdxResources& resources = GlobalResources();
  resources.AddXML(ClassStringTable());
  resources.AddXML(DesignerStringTable());
  RegisterVdxClass();
  CreateSharedDrawText();
  RegisterReportScripting();
}

void UnregisterReportModel() {
  UnregisterReportScripting();
  FreeSharedDrawText();
  FreeGlobalResources();
}
