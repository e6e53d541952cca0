// The bases' own parts: the engine's published position, the filters' settings and their place
// in the program-wide filter list, the designer's modified flag and the wizard's designer.
#include "report/model/vdxInterfaces.h"

#include "platform/rtti/Published.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"

namespace report {

TClass TvdxCustomEngine::StaticClass() {
  return DefineClass<TvdxCustomEngine, TPersistent>(
      "TvdxCustomEngine", [](TClassBuilder<TvdxCustomEngine>& c) {
        using T = TvdxCustomEngine;
        c.Prop("CurColumn", &T::CurColumn);
        c.Prop("CurVColumn", &T::CurVColumn);
        c.Prop("CurX", &T::CurX);
        c.Prop("CurY", &T::CurY);
        c.Prop("DoublePass", &T::GetDoublePass);
        c.Prop("FinalPass", &T::FinalPass);
        c.Prop("PageHeight", &T::GetPageHeight, &T::SetPageHeight);
        c.Prop("PageWidth", &T::PageWidth);
        c.Prop("StartDate", &T::StartDate).DateTime();
        c.Prop("StartTime", &T::StartTime).DateTime();
        c.Prop("TotalPages", &T::TotalPages);
        c.Prop("SecondScriptCall", &T::SecondScriptCall);
      });
}

bool TvdxCustomEngine::GetDoublePass() const { return Report->EngineOptions()->DoublePass; }

void TvdxCustomEngine::StopReport() { Report->SetTerminated(true); }

TClass TvdxCustomOutline::StaticClass() {
  return DefineClass<TvdxCustomOutline, TPersistent>("TvdxCustomOutline",
                                                     [](TClassBuilder<TvdxCustomOutline>&) {});
}

TvdxCustomEngine* TvdxCustomOutline::GetEngine() const { return PreviewPages->Engine; }

TvdxCustomPreviewPages::~TvdxCustomPreviewPages() = default;

TvdxCustomExportFilter::TvdxCustomExportFilter(TComponent* owner, bool noRegistration)
    : TComponent(owner), FNoRegistration(noRegistration) {
  if (!FNoRegistration) ExportFilterRegistry().Register(this);
}

TvdxCustomExportFilter::~TvdxCustomExportFilter() {
  if (!FNoRegistration) ExportFilterRegistry().Unregister(this);
}

TClass TvdxCustomExportFilter::StaticClass() {
  return DefineClass<TvdxCustomExportFilter, TComponent>(
      "TvdxCustomExportFilter", [](TClassBuilder<TvdxCustomExportFilter>& c) {
        using T = TvdxCustomExportFilter;
        c.Prop("ShowDialog", &T::ShowDialog).Default(true);
        c.Prop("FileName", &T::FileName);
        c.Prop("ExportNotPrintable", &T::ExportNotPrintable).Default(false);
        c.Prop("UseFileCache", &T::UseFileCache).Default(true);
        c.Prop("DefaultPath", &T::DefaultPath);
        c.Prop("ShowProgress", &T::ShowProgress).Default(true);
        c.Prop("OverwritePrompt", &T::OverwritePrompt).Default(false);
        c.Prop("CreationTime", &T::CreationTime).DateTime();
        c.Prop("DataOnly", &T::DataOnly).Default(false);
        c.Prop("OnBeginExport", &T::OnBeginExport);
      });
}

void TvdxCustomDesigner::SetModified(bool value) {
  Modified = value;
  if (value && Report) Report->Modified = true;
}

void TvdxCustomDesigner::ReplaceReport(const std::function<void()>& replace) {
  LockSelection();
  // A report half made by a step that raised is shown all the same: the window must hold none of
  // the objects that went. The new report names no file, so that Save asks for a name rather
  // than writing over the template it was read from.
  const auto finish = [this] {
    Report->FileName.clear();
    ReloadReport();
  };
  try {
    replace();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

TvdxCustomWizard::TvdxCustomWizard(TComponent* owner)
    : TComponent(owner),
      Designer(dynamic_cast<TvdxCustomDesigner*>(owner)),
      Report(Designer ? Designer->Report : nullptr) {}

TClass TvdxCustomWizard::StaticClass() {
  return DefineClass<TvdxCustomWizard, TComponent>("TvdxCustomWizard",
                                                   [](TClassBuilder<TvdxCustomWizard>&) {});
}

}  // namespace report
