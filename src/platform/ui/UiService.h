// The one way library and service code asks the user something or opens one of the platform's
// windows: message boxes and questions, input, file, print and printer options dialogs, colour
// and font pickers, progress, opening a URL, and leave to show a preview. The desktop answers
// through Qt (platform/gui); the headless implementation here never blocks and logs each call
// with the answer it took, and has no clipboard. No Qt here, so that headless code can ask too.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/printing/Printers.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

class TComponent;
class TFont;
class TStrings;

// The box's icon; mtCustom shows none.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// mbHelp shows a Help button, which answers nothing.
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The button a box was closed with.
enum TModalResult {
  mrNone,
  mrOk,
  mrCancel,
  mrAbort,
  mrRetry,
  mrIgnore,
  mrYes,
  mrNo,
  mrAll,
  mrNoToAll,
  mrYesToAll
};

// What answering Yes or OK to a question does; it decides the answer of a run without a user.
// Unknown: a box that knows its buttons only; the cancelling one (Cancel, else No) is safe.
enum class TQuestionRisk { None, Deletes, Overwrites, Discards, Unknown };

enum class TFileDialogKind { Open, Save };

// What a file dialog allows and checks. The platform's whole set, so that settings pass through
// unchanged; the desktop honours ofAllowMultiSelect and ofNoDereferenceLinks, and always asks
// for existing files when opening and before overwriting when saving.
PUBLISHED_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir,
               ofShowHelp, ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist,
               ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
               ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
               ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing);
using TOpenOptions = TSet<TOpenOption>;

// A file dialog's settings and, once accepted, its choice. Texts are ANSI.
struct TFileDialogOptions {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  // Pairs "description|patterns" joined by "|", patterns separated by ";"
  // ("PDF (*.pdf)|*.pdf|Todos|*.*"); empty offers every file.
  std::string Filter;
  std::string InitialDir;
  std::string FileName;  // the proposed name; the chosen path once accepted
  // The filter pair shown first, counted from 1; the one chosen once accepted.
  int FilterIndex = 1;
  // Added to a name typed without an extension (without its ".").
  std::string DefaultExt = {};
  TOpenOptions Options{ofHideReadOnly};
  // A save dialog asks before a chosen file is overwritten; off, it takes the file as chosen.
  bool ConfirmOverwrite = true;
  // Every chosen path once accepted (one unless ofAllowMultiSelect).
  std::vector<std::string> Files = {};
};

// Which pages a print dialog prints, and which ranges it offers beyond every page.
PUBLISHED_ENUM(TPrintRange, prAllPages, prSelection, prPageNums);
PUBLISHED_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp,
               poDisablePrintToFile);
using TPrintDialogOptionSet = TSet<TPrintDialogOption>;

// A print dialog's settings and, once accepted, the choice.
struct TPrintDialogOptions {
  std::string PrinterName;  // ANSI; empty: the default printer
  int Copies = 1;
  int MinPage = 1;
  int MaxPage = 9999;
  int FromPage = 0;  // 0 in both: every page
  int ToPage = 0;
  bool Collate = false;
  TPrintRange PrintRange = prAllPages;  // prPageNums with FromPage and ToPage
  // poPageNums and poSelection offer those ranges; page numbers are offered anyway when
  // FromPage is set.
  TPrintDialogOptionSet Options = {};
};

// A progress window, closed when the object goes. Every call returns at once.
class TUiProgress {
public:
  virtual ~TUiProgress() = default;
  // The bar's position, from 0 to the maximum BeginProgress was given.
  virtual void SetPosition(int position) = 0;
  // True once the user asked to cancel; the work itself decides when to stop.
  virtual bool Cancelled() = 0;
};

// Progress that shows nothing and is never cancelled: what a run without a user gets.
class TSilentProgress : public TUiProgress {
public:
  void SetPosition(int) override {}
  bool Cancelled() override { return false; }
};

// Every call names owner, the component the window is opened from (null: the active window);
// its window becomes the dialog's parent.
class TUiService {
public:
  virtual ~TUiService() = default;

  // A box with caption, text (lines broken by CR, LF or both), the type's icon and buttons (OK
  // when empty); answers the button chosen. risk tells what Yes or OK does to the user's data.
  virtual TModalResult MessageDlg(TComponent* owner, std::string_view caption,
                                  std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                                  TQuestionRisk risk = TQuestionRisk::None) = 0;
  // Asks for a line of text, value being the proposal; false (value untouched) when cancelled.
  virtual bool InputQuery(TComponent* owner, std::string_view caption, std::string_view prompt,
                          std::string& value) = 0;
  // false (options untouched) when cancelled; likewise for the dialogs below.
  virtual bool FileDialog(TComponent* owner, TFileDialogOptions& options) = 0;
  virtual bool PrintDialog(TComponent* owner, TPrintDialogOptions& options) = 0;
  // The options printer offers (paper, source, duplex, colour mode, resolution) over the job's
  // settings in mode; the choices go into mode.
  virtual bool PrinterOptions(TComponent* owner, const TPrinterCapabilities& printer,
                              TDeviceMode& mode) = 0;
  // customColors, when given, holds the dialog's sixteen custom colours as "ColorA=RRGGBB" ...
  // "ColorP=RRGGBB" lines (hexadecimal, blue first as TColor writes it); they come back as the
  // user left them.
  virtual bool ColorDialog(TComponent* owner, TColor& color, TStrings* customColors = nullptr) = 0;
  // Name, size and style of font.
  virtual bool FontDialog(TComponent* owner, TFont& font) = 0;
  // Shows a progress window with caption and a bar from 0 to max, without waiting.
  virtual std::unique_ptr<TUiProgress> BeginProgress(TComponent* owner, std::string_view caption,
                                                     int max) = 0;
  // Opens url (or a local file or folder, named by its path) with the desktop's program for it;
  // false when nothing opened it.
  virtual bool OpenUrl(std::string_view url) = 0;
  // Whether the caller may show its preview titled caption; when not, it writes the pages as a
  // PDF instead.
  virtual bool MayShowPreview(std::string_view caption) = 0;
  // Handles the window messages waiting (input, timers, painting), so that a progress window
  // can cancel long work between its steps; nothing without windows.
  virtual void ProcessMessages() {}
  // Puts image on the desktop's clipboard, which keeps a copy of its own; nothing without a
  // desktop.
  virtual void CopyImageToClipboard(const TPixelImage&) {}
  // The picture on the desktop's clipboard, every pixel opaque; false (image untouched) when the
  // clipboard holds none or there is no desktop.
  virtual bool PasteImageFromClipboard(TPixelImage&) { return false; }
};

// The answers of a run without a user: information and error boxes OK; a question the answer
// that loses nothing (No or Cancel when Yes or OK deletes, overwrites or discards); every dialog
// Cancel; no preview, so that the caller writes a PDF. Each call is one line of the log.
class THeadlessUiService : public TUiService {
public:
  TModalResult MessageDlg(TComponent* owner, std::string_view caption, std::string_view text,
                          TMsgDlgType type, TMsgDlgButtons buttons,
                          TQuestionRisk risk = TQuestionRisk::None) override;
  bool InputQuery(TComponent* owner, std::string_view caption, std::string_view prompt,
                  std::string& value) override;
  bool FileDialog(TComponent* owner, TFileDialogOptions& options) override;
  bool PrintDialog(TComponent* owner, TPrintDialogOptions& options) override;
  bool PrinterOptions(TComponent* owner, const TPrinterCapabilities& printer,
                      TDeviceMode& mode) override;
  bool ColorDialog(TComponent* owner, TColor& color, TStrings* customColors = nullptr) override;
  bool FontDialog(TComponent* owner, TFont& font) override;
  std::unique_ptr<TUiProgress> BeginProgress(TComponent* owner, std::string_view caption,
                                             int max) override;
  bool OpenUrl(std::string_view url) override;
  bool MayShowPreview(std::string_view caption) override;
};

// A box showing text with the type's caption ("Warning", "Error", "Information", "Confirmation",
// in Portuguese when the messages' locale is; none for mtCustom), its icon and buttons, through
// the service in use. Without a user the answer is the cancelling button (Cancel, else No, else
// Abort, else OK), as for a flagged box: the caller's buttons say nothing of what they do.
TModalResult MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons);
// The caption MessageDlg gives a box of type.
std::string MessageDlgCaption(TMsgDlgType type);
// The text entered, or def when the box was cancelled (always, without a user).
std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def);

// The program's current printer is kept by the report's printer layer, which installs at start-up
// how a print dialog's chosen queue reaches it (returning the one installed before); until then
// a choice changes nothing.
using TSelectPrinterProc = void (*)(const std::string& printerName);
TSelectPrinterProc SetSelectPrinterProc(TSelectPrinterProc select);
void SelectPrinter(const std::string& printerName);
// The queue last handed to SelectPrinter, else the server's default printer ("" for none).
std::string SelectedPrinter();

// The answer a run without a user gives to a box offering buttons (OK when empty).
TModalResult HeadlessAnswer(TMsgDlgButtons buttons, TQuestionRisk risk);
// The result of closing a box with button.
TModalResult ButtonResult(TMsgDlgBtn button);
// The button's English name ("OK", "Cancel", "Yes"...); "None" for mrNone.
const char* ModalResultName(TModalResult result);

// The service in use: the one installed, else a headless one that lives as long as the program.
TUiService& UiService();
// Installs service (null: back to the headless one) and returns the one installed before. The
// caller keeps ownership and uninstalls it before freeing it.
TUiService* SetUiService(TUiService* service);

// Message box flags and results of the platform, the ones in use: one button set, one icon.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_YESNOCANCEL = 0x03;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_ICONSTOP = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONSTOP;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A box titled caption with text, the flags' buttons and icon, through the service in use;
// returns the ID of the button chosen. Without a user the service logs it and answers at once with
// the cancelling button (IDCANCEL, else IDNO, else IDOK), since it cannot know what the others do.
int MessageBoxFlags(std::string_view text, std::string_view caption, int flags);

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a Qt platform plugin
// (QT_QPA_PLATFORM, which may be one that draws off screen): then a window can be shown.
bool DisplayAvailable();

// Writes one line to stderr: local time, subject when not empty, and message (ANSI, line breaks
// in the message made blanks, every other control character, and any in the subject, written
// "\xNN"). The program's log.
void WriteLogLine(std::string_view subject, std::string_view message);
// The log line of a question answered without a user: "subject: asked -> answer".
void WriteAnswerLogLine(std::string_view subject, std::string_view asked, std::string_view answer);
