// Start-up and teardown of the report model.
#include "report/model/vdxModelLibrary.h"

#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"

void RegisterReportModel() {
  TvdxResources& resources = GlobalResources();
  resources.AddXML(ClassStringTable());
  resources.AddXML(DesignerStringTable());
}

void UnregisterReportModel() { FreeGlobalResources(); }
