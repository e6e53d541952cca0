// The memo editor built in code. The text control is always the Unicode one; a memo in another
// character set sees its text through that charset's code page, both ways, as it prints.
#include "report/designer/gui/vdxMemoEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxEditStrings.h"
#include "report/designer/gui/vdxFormatEditorForm.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/designer/gui/vdxSysMemoEditorForm.h"
#include "report/designer/gui/vdxUnicodeCtrls.h"
#include "report/designer/vdxEditMemo.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

constexpr const char* Section = "Form4.TvdxMemoEditorForm";

QToolButton* NewToolButton(QToolBar* bar, const char* name, int hint, const char* text) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setToolTip(ResText(hint));
  button->setText(text);
  bar->addWidget(button);
  return button;
}

bool UsesDefaultCharset(const TvdxCustomMemoView& memo) {
  return memo.Font()->Charset() == DEFAULT_CHARSET || memo.UseDefaultCharset;
}

}  // namespace

TvdxMemoEditorForm::TvdxMemoEditorForm(QWidget* owner, TvdxCustomDesigner& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FDesigner(designer) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxMemoEditorForm");
  w->setWindowTitle(ResText(3900));
  PageControl1 = new QTabWidget(w);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setMinimumSize(324, 252);
  TextTS = new QWidget;
  TextTS->setObjectName("TextTS");
  FormatTS = new QWidget;
  FormatTS->setObjectName("FormatTS");
  HighlightTS = new QWidget;
  HighlightTS->setObjectName("HighlightTS");
  PageControl1->addTab(TextTS, ResText(3905));
  PageControl1->addTab(FormatTS, ResText(3906));
  PageControl1->addTab(HighlightTS, ResText(3907));

  ToolBar = new QToolBar(TextTS);
  ToolBar->setObjectName("ToolBar");
  ExprB = NewToolButton(ToolBar, "ExprB", 3901, "[ ]");
  AggregateB = NewToolButton(ToolBar, "AggregateB", 3902, "\xCE\xA3");
  LocalFormatB = NewToolButton(ToolBar, "LocalFormatB", 3903, "#");
  WordWrapB = NewToolButton(ToolBar, "WordWrapB", 3904, "\xE2\x86\xB5");
  WordWrapB->setCheckable(true);
  Memo = new TUnicodeMemo(TextTS);
  Memo->setObjectName("Memo");
  Memo->installEventFilter(new TvdxCloseKeys(w));
  auto* text = new QVBoxLayout(TextTS);
  text->setContentsMargins(0, 0, 0, 0);
  text->addWidget(ToolBar);
  text->addWidget(Memo, 1);

  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);

  QObject::connect(ExprB, &QToolButton::clicked, w, [this] { InsertExpression(); });
  QObject::connect(AggregateB, &QToolButton::clicked, w, [this] { InsertAggregate(); });
  QObject::connect(LocalFormatB, &QToolButton::clicked, w, [this] { InsertFormatting(); });
  QObject::connect(WordWrapB, &QToolButton::toggled, w, [this](bool on) { SetWordWrap(on); });
  AddHelpAndDirection(w, "TvdxMemoEditorForm");
}

TvdxMemoEditorForm::~TvdxMemoEditorForm() = default;

int TvdxMemoEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxMemoEditorForm::FormShow() {
  FFormat = std::make_unique<TvdxFormatEditorForm>(FWindow.get());
  FFormat->Format().Assign(MemoView->DisplayFormat());
  FFormat->AttachToSheet(FormatTS);
  FHighlight = std::make_unique<TvdxHighlightEditorForm>(FWindow.get(), &FDesigner);
  FHighlight->MemoView = MemoView;
  FHighlight->AttachToSheet(HighlightTS);

  if (TvdxReport* report = FDesigner.Report) {
    std::unique_ptr<TIniFile> ini = report->GetIniFile();
    ini->WriteBool(Section, "Visible", true);
    WordWrapB->setChecked(ini->ReadBool(Section, "WordWrap", false));
    RestoreFormState(*ini, FWindow.get());
  }
  SetWordWrap(WordWrapB->isChecked());

  QFont font = Memo->font();
  if (FDesigner.UseObjectFont) {
    font.setFamily(AnsiToQString(MemoView->Font()->Name()));
    font.setPointSize(std::max(1, MemoView->Font()->Size()));
  } else if (!FDesigner.MemoFontName.empty()) {
    font.setFamily(AnsiToQString(FDesigner.MemoFontName));
    font.setPointSize(std::max(1, FDesigner.MemoFontSize));
  }
  Memo->setFont(font);

  std::u16string text = MemoView->Memo()->Text();
  if (!UsesDefaultCharset(*MemoView)) text = ThroughCharset(text, MemoView->Font()->Charset());
  SetWideText(*Memo, text);
  Memo->setFocus();
  Memo->moveCursor(QTextCursor::Start);
  Memo->ensureCursorVisible();
}

void TvdxMemoEditorForm::FormHide(int result) {
  if (TvdxReport* report = FDesigner.Report) {
    std::unique_ptr<TIniFile> ini = report->GetIniFile();
    SaveFormState(*ini, FWindow.get());
    ini->WriteBool(Section, "WordWrap", WordWrapB->isChecked());
  }
  Text = GetWideText(*Memo);
  if (!UsesDefaultCharset(*MemoView)) Text = ThroughCharset(Text, MemoView->Font()->Charset());
  FFormat->Commit();
  if (result == 1) MemoView->DisplayFormat()->Assign(&FFormat->Format());
  FFormat.reset();
  FHighlight->CommitWithResult(result);
  FHighlight.reset();
}

void TvdxMemoEditorForm::InsertText(const std::string& ansi) {
  Memo->textCursor().insertText(AnsiToQString(ansi));
}

void TvdxMemoEditorForm::InsertExpression() {
  const std::string inserted =
      ExpressionInsertion(FDesigner.EditExpression(""), MemoView->ExpressionDelimiters);
  if (!inserted.empty()) InsertText(inserted);
}

void TvdxMemoEditorForm::InsertAggregate() {
  TvdxSysMemoEditorForm aggregate(FWindow.get(), FDesigner);
  aggregate.AggregateOnly = true;
  if (aggregate.ShowModal() == 1) InsertText(aggregate.Text());
}

void TvdxMemoEditorForm::InsertFormatting() {
  TvdxFormatEditorForm format(FWindow.get());
  if (format.ShowModal() != 1) return;
  const std::string tag = FormattingTag(format.Format(), FormatSettings.DecimalSeparator);
  if (tag.empty()) return;
  QTextCursor cursor = Memo->textCursor();
  const std::u16string text = GetWideText(*Memo);
  const size_t at = FormattingTagPosition(text, static_cast<size_t>(cursor.position()));
  if (at != static_cast<size_t>(cursor.position())) cursor.setPosition(static_cast<int>(at));
  cursor.insertText(AnsiToQString(tag));
  Memo->setTextCursor(cursor);
}

void TvdxMemoEditorForm::SetWordWrap(bool value) {
  // Qt keeps the text across a change of wrap mode; only the scroll bars follow it.
  Memo->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

}  // namespace report
