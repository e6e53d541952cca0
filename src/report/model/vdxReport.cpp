// The report's first slice: its option objects and the error list.
#include "report/model/vdxReport.h"

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

TvdxReport::TvdxReport(TComponent* owner) : TvdxComponent(owner) { FReportOptions->Report = this; }

TvdxReport::~TvdxReport() = default;

TClass TvdxReport::StaticClass() {
  return DefineClass<TvdxReport, TvdxComponent>("TvdxReport", [](TClassBuilder<TvdxReport>& c) {
    c.Prop("EngineOptions", &TvdxReport::EngineOptions, &TvdxReport::SetEngineOptions);
    c.Prop("PreviewOptions", &TvdxReport::PreviewOptions, &TvdxReport::SetPreviewOptions);
    c.Prop("PrintOptions", &TvdxReport::PrintOptions, &TvdxReport::SetPrintOptions);
    c.Prop("ReportOptions", &TvdxReport::ReportOptions, &TvdxReport::SetReportOptions);
  });
}

void TvdxReport::ShowErrors() {
  ShowReportError(this, GlobalResources().Get("clErrors") + "\r\n" + FErrors->Text());
}

void ShowReportError(const TvdxReport* report, std::string_view text) {
  switch (report->EngineOptions()->NewSilentMode) {
    case simMessageBoxes:
      ShowErrorBox(text);
      break;
    case simSilent:
      break;
    case simReThrow:
      throw Exception(std::string(text));
  }
}

Variant TvdxReport::Calc(const std::string& expression) {
  return Evaluator ? Evaluator(expression) : Variant(Null());
}
