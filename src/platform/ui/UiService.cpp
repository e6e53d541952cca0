// The headless answers and the program's log line. A run without a user must neither block nor
// lose anything, so every answer is the one that keeps the user's data as it is, and the log
// keeps what was asked and answered.
#include "platform/ui/UiService.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace uiservice_detail {

THeadlessUiService& DefaultService() {
  static THeadlessUiService service;
  return service;
}

TUiService* Installed = nullptr;

TSelectPrinterProc SelectPrinterProc = nullptr;
std::string Selected;

// Retry comes last everywhere: without a user, retrying would ask the same question forever.
// Help answers nothing, so it is never an answer.
constexpr TMsgDlgBtn Proceeding[] = {mbYes, mbYesToAll, mbOK,     mbAll,   mbIgnore,
                                     mbNo,  mbNoToAll,  mbCancel, mbAbort, mbRetry};
constexpr TMsgDlgBtn Refusing[] = {mbNo,  mbNoToAll, mbCancel,   mbAbort, mbIgnore,
                                   mbYes, mbOK,      mbYesToAll, mbAll,   mbRetry};
constexpr TMsgDlgBtn Cancelling[] = {mbCancel, mbNo,  mbAbort,    mbOK,  mbNoToAll,
                                     mbIgnore, mbYes, mbYesToAll, mbAll, mbRetry};

const TMsgDlgBtn* AnswerOrder(TQuestionRisk risk) {
  switch (risk) {
    case TQuestionRisk::None:
      return Proceeding;
    case TQuestionRisk::Unknown:
      return Cancelling;
    default:
      return Refusing;
  }
}

TMsgDlgType FlagsType(int flags) {
  switch (flags & 0xF0) {
    case MB_ICONSTOP:
      return mtError;
    case MB_ICONQUESTION:
      return mtConfirmation;
    case MB_ICONWARNING:
      return mtWarning;
    case MB_ICONINFORMATION:
      return mtInformation;
    default:
      return mtCustom;
  }
}

TMsgDlgButtons FlagsButtons(int flags) {
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      return mbOKCancel;
    case MB_YESNOCANCEL:
      return mbYesNoCancel;
    case MB_YESNO:
      return mbYesNo;
    default:
      return {mbOK};
  }
}

int ResultId(TModalResult result) {
  switch (result) {
    case mrCancel:
      return IDCANCEL;
    case mrYes:
      return IDYES;
    case mrNo:
      return IDNO;
    default:
      return IDOK;
  }
}

bool IsControl(char c) { return (c >= 0 && c < ' ') || c == '\x7F'; }

// A control character shown as "\xNN": a file name may hold any of them, and one must neither
// begin a line that looks like the service's own nor drive the terminal the log is read on.
void AppendVisible(std::string& line, char c) {
  line +=
      IsControl(c) ? Format("\\x%.2X", {int(static_cast<unsigned char>(c))}) : std::string(1, c);
}

// A log line is one line: runs of line breaks become one blank; other control characters are
// shown escaped.
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : Trim(text)) {
    const bool lineBreak = c == '\r' || c == '\n';
    if (!lineBreak)
      AppendVisible(line, c);
    else if (line.empty() || line.back() != ' ')
      line += ' ';
  }
  return line;
}

// The subject is a name (a file's, a dialog's): every control character in it is escaped.
std::string Visible(std::string_view subject) {
  std::string shown;
  for (char c : subject) AppendVisible(shown, c);
  return shown;
}

bool LogCancelled(std::string_view dialog, std::string_view title) {
  WriteAnswerLogLine(dialog, title, ModalResultName(mrCancel));
  return false;
}

}  // namespace uiservice_detail
}  // namespace

TModalResult ButtonResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    case mbHelp:
      return mrNone;
  }
  return mrNone;
}

TModalResult HeadlessAnswer(TMsgDlgButtons buttons, TQuestionRisk risk) {
  using namespace uiservice_detail;
  if (buttons.Empty()) return mrOk;
  const TMsgDlgBtn* order = AnswerOrder(risk);
  for (size_t i = 0; i < std::size(Proceeding); ++i)
    if (buttons.Contains(order[i])) return ButtonResult(order[i]);
  return mrOk;
}

bool DisplayAvailable() {
  auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("QT_QPA_PLATFORM");
}

int MessageBoxFlags(std::string_view text, std::string_view caption, int flags) {
  using namespace uiservice_detail;
  return ResultId(UiService().MessageDlg(nullptr, caption, text, FlagsType(flags),
                                         FlagsButtons(flags), TQuestionRisk::Unknown));
}

std::string MessageDlgCaption(TMsgDlgType type) {
  static constexpr const char* English[] = {"Warning", "Error", "Information", "Confirmation", ""};
  static constexpr const char* Portuguese[] = {"Aviso", "Erro", "Informa\xe7\xe3o",
                                               "Confirma\xe7\xe3o", ""};
  const bool portuguese = LowerCase(MessagesLocale().substr(0, 2)) == "pt";
  return (portuguese ? Portuguese : English)[type];
}

TModalResult MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return UiService().MessageDlg(nullptr, MessageDlgCaption(type), text, type, buttons,
                                TQuestionRisk::Unknown);
}

std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
  std::string value(def);
  if (!UiService().InputQuery(nullptr, caption, prompt, value)) return std::string(def);
  return value;
}

TSelectPrinterProc SetSelectPrinterProc(TSelectPrinterProc select) {
  return std::exchange(uiservice_detail::SelectPrinterProc, select);
}

void SelectPrinter(const std::string& printerName) {
  uiservice_detail::Selected = printerName;
  if (uiservice_detail::SelectPrinterProc) uiservice_detail::SelectPrinterProc(printerName);
}

std::string SelectedPrinter() {
  return uiservice_detail::Selected.empty() ? GetDefaultPrinter() : uiservice_detail::Selected;
}

const char* ModalResultName(TModalResult result) {
  static constexpr const char* Names[] = {"None",  "OK",        "Cancel",    "Abort",
                                          "Retry", "Ignore",    "Yes",       "No",
                                          "All",   "No to All", "Yes to All"};
  return Names[result];
}

TModalResult THeadlessUiService::MessageDlg(TComponent*, std::string_view caption,
                                            std::string_view text, TMsgDlgType,
                                            TMsgDlgButtons buttons, TQuestionRisk risk) {
  const TModalResult answer = HeadlessAnswer(buttons, risk);
  WriteAnswerLogLine(caption, text, ModalResultName(answer));
  return answer;
}

bool THeadlessUiService::InputQuery(TComponent*, std::string_view caption, std::string_view prompt,
                                    std::string&) {
  return uiservice_detail::LogCancelled(caption, prompt);
}

bool THeadlessUiService::FileDialog(TComponent*, TFileDialogOptions& options) {
  return uiservice_detail::LogCancelled(
      options.Kind == TFileDialogKind::Open ? "Open file" : "Save file", options.Title);
}

bool THeadlessUiService::PrintDialog(TComponent*, TPrintDialogOptions& options) {
  return uiservice_detail::LogCancelled("Print", options.PrinterName);
}

bool THeadlessUiService::PrinterOptions(TComponent*, const TPrinterCapabilities& printer,
                                        TDeviceMode&) {
  return uiservice_detail::LogCancelled("Printer options", printer.PrinterName);
}

bool THeadlessUiService::ColorDialog(TComponent*, TColor& color, TStrings*) {
  return uiservice_detail::LogCancelled("Colour", Format("$%.8x", {color}));
}

bool THeadlessUiService::FontDialog(TComponent*, TFont&) {
  return uiservice_detail::LogCancelled("Font", {});
}

std::unique_ptr<TUiProgress> THeadlessUiService::BeginProgress(TComponent*,
                                                               std::string_view caption, int) {
  WriteAnswerLogLine("Progress", caption, "not shown");
  return std::make_unique<TSilentProgress>();
}

bool THeadlessUiService::OpenUrl(std::string_view url) {
  WriteAnswerLogLine("Open", url, "not opened");
  return false;
}

bool THeadlessUiService::MayShowPreview(std::string_view caption) {
  WriteAnswerLogLine("Preview", caption, "written as PDF");
  return false;
}

TUiService& UiService() {
  using namespace uiservice_detail;
  return Installed ? *Installed : DefaultService();
}

TUiService* SetUiService(TUiService* service) {
  TUiService* previous = uiservice_detail::Installed;
  uiservice_detail::Installed = service;
  return previous;
}

void WriteAnswerLogLine(std::string_view subject, std::string_view asked, std::string_view answer) {
  WriteLogLine(subject, std::string(asked) + " -> " + std::string(answer));
}

void WriteLogLine(std::string_view subject, std::string_view message) {
  std::string line = FormatDateTime("yyyy-mm-dd hh:nn:ss ", Now());
  if (!subject.empty()) line.append(uiservice_detail::Visible(subject)).append(": ");
  line += uiservice_detail::OneLine(message);
  line = AnsiToUtf8(line);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
