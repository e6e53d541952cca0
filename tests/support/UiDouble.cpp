// The scripted UI service. It keeps no state but its queue and its record.
#include "support/UiDouble.h"

#include "platform/rtl/Exceptions.h"

TScriptedUiService::TScriptedUiService() : FPrevious(SetUiService(this)) {}

TScriptedUiService::~TScriptedUiService() { SetUiService(FPrevious); }

TUiAnswer TScriptedUiService::Next(std::string_view kind, std::string_view caption,
                                   std::string_view text) {
  Calls.push_back({std::string(kind), std::string(caption), std::string(text)});
  if (Answers.empty())
    throw Exception("No answer scripted for " + std::string(kind) + " \"" + std::string(text) +
                    "\"");
  TUiAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

bool TScriptedUiService::Accepts(std::string_view kind, std::string_view caption,
                                 std::string& value) {
  const TUiAnswer answer = Next(kind, caption, value);
  if (answer.Result != mrOk) return false;
  if (!answer.Text.empty()) value = answer.Text;
  return true;
}

TModalResult TScriptedUiService::MessageDlg(TComponent*, std::string_view caption,
                                            std::string_view text, TMsgDlgType, TMsgDlgButtons,
                                            TQuestionRisk) {
  return Next("MessageDlg", caption, text).Result;
}

bool TScriptedUiService::InputQuery(TComponent*, std::string_view caption, std::string_view,
                                    std::string& value) {
  return Accepts("InputQuery", caption, value);
}

bool TScriptedUiService::FileDialog(TComponent*, TFileDialogOptions& options) {
  const TUiAnswer answer = Next("FileDialog", options.Title, options.FileName);
  if (answer.Result != mrOk) return false;
  if (!answer.Text.empty()) options.FileName = answer.Text;
  if (answer.File) answer.File(options);
  return true;
}

bool TScriptedUiService::PrintDialog(TComponent*, TPrintDialogOptions& options) {
  const TUiAnswer answer = Next("PrintDialog", {}, options.PrinterName);
  if (answer.Result != mrOk) return false;
  if (!answer.Text.empty()) options.PrinterName = answer.Text;
  if (answer.Print) answer.Print(options);
  return true;
}

bool TScriptedUiService::PrinterOptions(TComponent*, const TPrinterCapabilities& printer,
                                        TDeviceMode&) {
  return Next("PrinterOptions", printer.PrinterName, {}).Result == mrOk;
}

bool TScriptedUiService::ColorDialog(TComponent*, TColor& color, TStrings* customColors) {
  const TUiAnswer answer = Next("ColorDialog", {}, {});
  if (answer.Result != mrOk) return false;
  if (answer.Color) answer.Color(color, customColors);
  return true;
}

bool TScriptedUiService::FontDialog(TComponent*, TFont& font) {
  const TUiAnswer answer = Next("FontDialog", {}, {});
  if (answer.Result != mrOk) return false;
  if (answer.Font) answer.Font(font);
  return true;
}

std::unique_ptr<TUiProgress> TScriptedUiService::BeginProgress(TComponent*,
                                                               std::string_view caption, int) {
  Calls.push_back({"BeginProgress", std::string(caption), {}});
  return std::make_unique<TSilentProgress>();
}

bool TScriptedUiService::OpenUrl(std::string_view url) {
  return Next("OpenUrl", {}, url).Result == mrOk;
}

bool TScriptedUiService::MayShowPreview(std::string_view caption) {
  Calls.push_back({"MayShowPreview", std::string(caption), {}});
  return true;
}
