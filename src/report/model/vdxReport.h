// The report: the root of a template's object tree with its option objects, the list of errors
// a load or a run collects, and the serializer reading or writing it at the moment.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxOptions.h"

class TvdxXMLSerializer;

class TvdxReport : public TvdxComponent {
public:
  explicit TvdxReport(TComponent* owner);
  ~TvdxReport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool IsReport() const override { return true; }

  TvdxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TvdxEngineOptions* value) { FEngineOptions->Assign(value); }
  TvdxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TvdxPreviewOptions* value) { FPreviewOptions->Assign(value); }
  TvdxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TvdxPrintOptions* value) { FPrintOptions->Assign(value); }
  TvdxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TvdxReportOptions* value) { FReportOptions->Assign(value); }

  // One line per problem a load or a run met, reported together.
  TStringList* Errors() const { return FErrors.get(); }
  // Reports Errors as one text: the "errors occurred" heading, CR LF, then the lines.
  void ShowErrors();

  TvdxXMLSerializer* CurrentSerializer = nullptr;
  // Set when the template was changed in the designer.
  bool Modified = false;
  // Given the connection string of the connection the template names (ReportOptions).
  std::function<void(const std::string& connectionString)> OnSetConnection;

  // The value of a report expression (ANSI text), from Evaluator; Null while none is set.
  Variant Calc(const std::string& expression);
  // Evaluates the expressions of Calc until the report evaluates through its script.
  std::function<Variant(const std::string& expression)> Evaluator;

private:
  std::unique_ptr<TvdxEngineOptions> FEngineOptions = std::make_unique<TvdxEngineOptions>();
  std::unique_ptr<TvdxPreviewOptions> FPreviewOptions = std::make_unique<TvdxPreviewOptions>();
  std::unique_ptr<TvdxPrintOptions> FPrintOptions = std::make_unique<TvdxPrintOptions>();
  std::unique_ptr<TvdxReportOptions> FReportOptions = std::make_unique<TvdxReportOptions>();
  std::unique_ptr<TStringList> FErrors = std::make_unique<TStringList>();
};

// By the report's silent mode: an error box, nothing, or an Exception carrying text.
void ShowReportError(const TvdxReport* report, std::string_view text);
