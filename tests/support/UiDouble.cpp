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
  return Accepts("FileDialog", options.Title, options.FileName);
}

bool TScriptedUiService::PrintDialog(TComponent*, TPrintDialogOptions& options) {
  return Accepts("PrintDialog", {}, options.PrinterName);
}

bool TScriptedUiService::PrinterOptions(TComponent*, const TPrinterCapabilities& printer,
                                        TDeviceMode&) {
  return Next("PrinterOptions", printer.PrinterName, {}).Result == mrOk;
}

bool TScriptedUiService::ColorDialog(TComponent*, TColor&) {
  return Next("ColorDialog", {}, {}).Result == mrOk;
}

bool TScriptedUiService::FontDialog(TComponent*, TFont&) {
  return Next("FontDialog", {}, {}).Result == mrOk;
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
