// The designer window's code page: its toolbar (language, script files, run, trace, breakpoints,
// evaluate), the debugger keys, the data tree's place and the line hook's pause. The debugger's
// rules are TvdxScriptDebugger's; here the window gives it the preview run and a nested event
// loop that holds a paused script on the main thread.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEvaluate.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxWatchForm.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "script/qs_tools.h"

namespace report {

namespace {

// The script dialogs' filter entry and extension of a language.
std::pair<int, std::string> ScriptFileKind(const std::string& language) {
  const char* const kinds[][2] = {
      {"PascalScript", "pas"}, {"C++Script", "cpp"}, {"JScript", "js"}, {"BasicScript", "vb"}};
  for (int i = 0; i < 4; ++i)
    if (language == kinds[i][0]) return {i + 1, kinds[i][1]};
  return {5, ""};
}

}  // namespace

TvdxDataTreeForm* TvdxDesignerForm::DataTreeForm() const {
  return static_cast<TvdxDataTreeForm*>(DataTree);
}

TvdxWatchForm* TvdxDesignerForm::WatchForm() const {
  return static_cast<TvdxWatchForm*>(WatchList);
}

void TvdxDesignerForm::UpdateDataTree() {
  DataTreeForm()->SetReport(Report);
  DataTreeForm()->Refresh();
}

void TvdxDesignerForm::CreateCodePage(QVBoxLayout* column) {
  CodeTB = new QToolBar(CodeMemo->parentWidget());
  CodeTB->setObjectName("CodeTB");
  auto* langL = new QLabel(AnsiToQString(GlobalResources().Get("2306")), CodeTB);
  langL->setObjectName("LangL");
  CodeTB->addWidget(langL);
  LangCB = new QComboBox(CodeTB);
  LangCB->setObjectName("LangCB");
  TStringList languages;
  GetLanguageList(languages);
  for (int i = 0; i < languages.Count(); ++i) LangCB->addItem(AnsiToQString(languages.Get(i)));
  CodeTB->addWidget(LangCB);
  connect(LangCB, &QComboBox::activated, this,
          [this] { RunEventHandler([this] { LangCBChange(); }); });
  const struct {
    const char* Name;
    const char* Caption;
    const char* Keys;
    const char* Hint;
    std::function<void()> Handler;
  } buttons[] = {
      {"OpenScriptB", "Open Script File", "", "2300", [this] { OpenScriptBClick(); }},
      {"SaveScriptB", "Save Script to File", "", "2301", [this] { SaveScriptBClick(); }},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {"RunScriptB", "Run Script", "F9", "2302", [this] { FDebugger->Run(); }},
      {"RunToCursorB", "Run to Cursor", "F4", nullptr,
       [this] { OnCodePage([this] { FDebugger->RunToCursor(); }); }},
      {"StepScriptB", "Trace Into", "F7", "2303",
       [this] { OnCodePage([this] { FDebugger->TraceInto(); }); }},
      {"StopScriptB", "Terminate Script", "Ctrl+F2", "2304", [this] { FDebugger->Terminate(); }},
      {"EvaluateB", "Evaluate", "Ctrl+F7", "2305",
       [this] { OnCodePage([this] { EvaluateBClick(); }); }},
      {"BreakPointB", "Toggle Breakpoint", "F5", nullptr,
       [this] { OnCodePage([this] { FDebugger->ToggleBreakpoint(); }); }},
  };
  for (const auto& button : buttons) {
    if (!button.Name) {
      CodeTB->addSeparator();
      continue;
    }
    // The window's own, so that its commands are found beside the menus'.
    auto* action = new QAction(QString::fromLatin1(button.Caption), this);
    CodeTB->addAction(action);
    action->setObjectName(button.Name);
    if (button.Hint) action->setToolTip(AnsiToQString(GlobalResources().Get(button.Hint)));
    if (*button.Keys) action->setShortcut(QKeySequence(QString::fromLatin1(button.Keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [run = button.Handler] { RunEventHandler([&run] { run(); }); });
  }
  // F8 traces too, and F9 runs with any modifier.
  for (const char* keys : {"F8", "Shift+F9", "Ctrl+F9", "Alt+F9"}) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
    const bool trace = keys[1] == '8';
    connect(shortcut, &QShortcut::activated, this, [this, trace] {
      RunEventHandler([this, trace] {
        if (trace)
          OnCodePage([this] { FDebugger->TraceInto(); });
        else
          FDebugger->Run();
      });
    });
  }
  column->insertWidget(0, CodeTB);
  CreateDebugger();
}

void TvdxDesignerForm::ConnectCodeEditor() {
  CodeMemo->setAcceptDrops(true);
  CodeMemo->OnDragOver = [](const QObject* source) {
    TvdxDataTreeForm* tree = DataTreeOfDrag(source);
    return tree && !tree->GetInsertText().empty();
  };
  CodeMemo->OnDragDrop = [this](const QObject* source) {
    InsertIntoScript(DataTreeOfDrag(source)->GetInsertText());
  };
  TvdxSyntaxMemoModel& model = CodeMemo->Model();
  model.OnCaretMove = [this] {
    if (Page) return;
    const TPoint pos = CodeMemo->Model().GetPos();
    StatusPosition = Format("%d; %d", {pos.Y, pos.X});
    StatusSize.clear();
    StatusScale.clear();
    StatusPanel1->update();
  };
  model.OnCompletionList = [this](const std::string& prefix,
                                  std::vector<TvdxCompletionItem>& items) {
    FillCompletionList(*Report, prefix, items);
  };
  // Without datasets the tree shows only its hint, and a double click there chooses them.
  DataTreeForm()->OnDblClick = [this] {
    if (DataTreeForm()->Model().NoData)
      FindAction("ReportDataCmd")->trigger();
    else if (!Page)
      InsertIntoScript(DataTreeForm()->GetInsertText());
  };
}

void TvdxDesignerForm::InsertIntoScript(const std::string& text) {
  if (text.empty()) return;
  CodeMemo->Model().SetSelText(text);
  CodeMemo->setFocus();
  CodeMemo->update();
}

void TvdxDesignerForm::OnCodePage(const std::function<void()>& command) {
  if (!Page) command();
}

void TvdxDesignerForm::CreateDebugger() {
  FDebugger = std::make_unique<TvdxScriptDebugger>(*Report, CodeMemo->Model());
  FDebugger->OnPreview = [this] {
    WatchForm()->Model().Script = Report->Script();
    WatchForm()->Model().ScriptRunning = true;
    Preview();
    WatchForm()->Model().ScriptRunning = false;
    WatchForm()->UpdateWatches();
  };
  FDebugger->OnStop = [this] {
    FPausedForm = QApplication::focusWidget();
    LiftModality(true);
    setEnabled(true);
    activateWindow();
    QApplication::processEvents();
    if (Page) SetPage(nullptr);
    // Errors the watches' evaluation adds to the report's list are not the run's.
    const int errors = Report->Errors()->Count();
    WatchForm()->UpdateWatches();
    while (Report->Errors()->Count() > errors) Report->Errors()->Delete(errors);
    CodeMemo->setFocus();
    CodeMemo->update();
  };
  FDebugger->OnHold = [this] {
    QEventLoop loop;
    FPauseLoop = &loop;
    while (FDebugger->Paused) loop.processEvents(QEventLoop::WaitForMoreEvents);
    FPauseLoop = nullptr;
  };
  FDebugger->OnResume = [this] {
    // The window the run was stopped in (the preview, or a dialog page) goes on running: it comes
    // back in front of the designer, which it holds modal again.
    QWidget* held = QApplication::activeModalWidget();
    LiftModality(false);
    CodeMemo->update();
    if (held && held != this) {
      held->raise();
      held->activateWindow();
    }
    if (FPausedForm) FPausedForm->setFocus();
  };
}

// Qt blocks every window but the modal one and the windows it stands transient for, whatever
// their enabled state, and a dialog run by exec ends when it is hidden, so its modality cannot be
// taken away. While the script is paused the designer window becomes a transient of the modal
// window that is up (the preview, or a dialog page whose handler stopped); that window's own link
// to the designer is undone meanwhile, so that neither stands for the other. Qt works a window's
// blocked state out again when its transient parent is set, so every window's is set again: the
// designer's floating tool windows follow it.
void TvdxDesignerForm::LiftModality(bool lift) {
  QWindow* own = windowHandle();
  if (lift) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!own || !modal || modal == this || !modal->windowHandle()) return;
    FLiftedModal = modal->windowHandle();
    FLiftedModalParent = FLiftedModal->transientParent();
    FLiftedModal->setTransientParent(nullptr);
    own->setTransientParent(FLiftedModal);
  } else {
    if (!own || own->transientParent() != FLiftedModal || !FLiftedModal) return;
    own->setTransientParent(nullptr);
    FLiftedModal->setTransientParent(FLiftedModalParent);
    FLiftedModal = nullptr;
  }
  for (QWindow* window : QGuiApplication::topLevelWindows())
    window->setTransientParent(window->transientParent());
}

void TvdxDesignerForm::LangCBChange() {
  const std::string language = QStringToAnsi(LangCB->currentText());
  const TModalResult answer = UiService().MessageDlg(
      nullptr, GlobalResources().Get("mbConfirm"), GlobalResources().Get("dsClearScript"),
      mtConfirmation, mbYesNo, TQuestionRisk::Discards);
  if (answer != mrYes) {
    LangCB->setCurrentText(AnsiToQString(Report->ScriptLanguage));
    return;
  }
  Report->ScriptLanguage = language;
  TStringList lines;
  GetEmptyScript(lines, language);
  CodeMemo->SetSyntax(language);
  CodeMemo->SetLines(lines);
  SetModified(true);
  CodeMemo->setFocus();
}

void TvdxDesignerForm::OpenScriptBClick() {
  TFileDialogOptions options;
  options.Kind = TFileDialogKind::Open;
  options.Filter = GetResourceText(2472);
  std::tie(options.FilterIndex, options.DefaultExt) = ScriptFileKind(Report->ScriptLanguage);
  if (!UiService().FileDialog(nullptr, options)) return;
  TStringList lines;
  lines.LoadFromFile(options.FileName);
  CodeMemo->SetLines(lines);
  SetModified(true);
}

void TvdxDesignerForm::SaveScriptBClick() {
  TFileDialogOptions options;
  options.Kind = TFileDialogKind::Save;
  options.Filter = GetResourceText(2473);
  options.Options.Include(ofOverwritePrompt);
  std::tie(options.FilterIndex, options.DefaultExt) = ScriptFileKind(Report->ScriptLanguage);
  if (!UiService().FileDialog(nullptr, options)) return;
  GetScriptLines()->SaveToFile(options.FileName);
}

void TvdxDesignerForm::EvaluateBClick() {
  TvdxEvaluateForm dialog(this);
  dialog.Script = Report->Script();
  const std::string selected = CodeMemo->Model().GetSelText();
  if (!selected.empty()) dialog.ExpressionE->setText(AnsiToQString(selected));
  dialog.Execute();
}

}  // namespace report
