// A UI service for tests: it records every call and answers each from a queue the test fills,
// so that a test states what the user answers and sees what was asked, without any window.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UiService.h"

// One call: the method's name, the caption or title it showed and its text or proposal.
struct TUiCall {
  std::string Kind;
  std::string Caption;
  std::string Text;
  friend bool operator==(const TUiCall&, const TUiCall&) = default;
};

// What the user answers: the button, and for an accepted dialog the text it gives back (the file
// name, the input, the printer; empty keeps the proposal). An accepted dialog's settings then go
// through the answer's function for that dialog, when it has one, which may check what the
// dialog was given and change it as the user would; without one, colour, font and printer
// options stay as they were.
struct TUiAnswer {
  TModalResult Result = mrOk;
  std::string Text = {};
  std::function<void(TFileDialogOptions&)> File = {};
  std::function<void(TPrintDialogOptions&)> Print = {};
  std::function<void(TColor&, TStrings*)> Color = {};
  std::function<void(TFont&)> Font = {};
};

// Installs itself while it lives. A call with no answer left raises Exception, so a test also
// learns of a question it did not expect. Progress and MayShowPreview take no answer: progress
// is never cancelled, and a preview may be shown.
class TScriptedUiService : public TUiService {
public:
  TScriptedUiService();
  ~TScriptedUiService() override;
  TScriptedUiService(const TScriptedUiService&) = delete;
  TScriptedUiService& operator=(const TScriptedUiService&) = delete;

  std::deque<TUiAnswer> Answers;
  std::vector<TUiCall> Calls;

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
  // Counted in MessagePumps, not recorded as a call.
  void ProcessMessages() override { ++MessagePumps; }
  int MessagePumps = 0;

private:
  TUiAnswer Next(std::string_view kind, std::string_view caption, std::string_view text);
  // Records the call; an accepted answer's text, when given, replaces value.
  bool Accepts(std::string_view kind, std::string_view caption, std::string& value);

  TUiService* FPrevious;
};

// Records the folder each file dialog starts in, then answers as the scripted service does.
class TStartFolderUi : public TScriptedUiService {
public:
  bool FileDialog(TComponent* owner, TFileDialogOptions& options) override {
    Started.push_back(options.InitialDir);
    return TScriptedUiService::FileDialog(owner, options);
  }
  std::vector<std::string> Started;
};
