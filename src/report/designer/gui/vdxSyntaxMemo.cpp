// Painting walks the visible lines in runs of equal appearance and draws them through the
// platform canvas, so the cells match the font module's measures on any device. Keys reach
// the editor before the designer's shortcuts whenever the editor has a use for them.
#include "report/designer/gui/vdxSyntaxMemo.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxPopupForm.h"

namespace report {

namespace {

constexpr TColor clCyan = 0xFFFF00, clBlueMark = 0xFF0000, clRedMark = 0x0000FF;
constexpr int CompletionWidth = 300, CompletionHeight = 100;

// The keys the editor answers itself (see TvdxSyntaxMemoModel::KeyDown), so that the window's
// shortcuts on the same keys wait while the editor has the focus.
bool EditorKey(uint16_t key, TShiftState shift, bool completion) {
  const TShiftState mods = shift * TShiftState{ssShift, ssAlt, ssCtrl};
  if ((key >= 8 && key <= 9) || key == 13 || (key >= 33 && key <= 40) || key == 45 || key == 46)
    return true;
  if (key >= '0' && key <= '9')
    return mods == TShiftState{ssCtrl} || mods == TShiftState{ssCtrl, ssShift};
  if (mods != TShiftState{ssCtrl}) return false;
  if (key == ' ') return completion;
  return std::string_view("ACVXZYIU").find(char(key)) != std::string_view::npos;
}

void SetLook(TFont& font, TColor color, TFontStyles style) {
  font.SetColor(color);
  font.SetStyle(style);
}

// A completion entry: its kind word, its identifier in bold and the rest of its text, without
// the ": Constructor" that marks constructors since the kind word says so.
void DrawCompletionEntry(TCanvas& canvas, const TvdxCompletionItem& item, const TRect& r,
                         bool selected) {
  canvas.Brush().SetColor(selected ? clHighlight : clWindow);
  canvas.FillRect(r);
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetStyle({});
  canvas.Font().SetColor(selected ? clWhite : item.Kind <= 1 ? clBlue : clFuchsia);
  canvas.TextOut(r.Left + 2, r.Top + 2, CompletionKindWord(item));
  const int left = r.Left + canvas.TextWidth("constructor") + 6;
  const size_t end = CompletionIdentifierLength(item.Text);
  const std::string name = item.Text.substr(0, end);
  canvas.Font().SetStyle({fsBold});
  canvas.Font().SetColor(selected ? clWhite : clBlack);
  canvas.TextOut(left, r.Top + 2, name);
  const int after = left + canvas.TextWidth(name);
  const std::string rest = item.Text.substr(end);
  canvas.Font().SetStyle({});
  canvas.TextOut(after, r.Top + 2, rest.substr(0, rest.find(": Constructor")));
  canvas.Brush().SetStyle(bsSolid);
}

// The width DrawCompletionEntry takes for an entry.
int CompletionEntryWidth(TCanvas& canvas, const TvdxCompletionItem& item) {
  canvas.Font().SetStyle({});
  const int left = 2 + canvas.TextWidth("constructor") + 6;
  const size_t end = CompletionIdentifierLength(item.Text);
  const std::string rest = item.Text.substr(end);
  const int restWidth = canvas.TextWidth(rest.substr(0, rest.find(": Constructor")));
  canvas.Font().SetStyle({fsBold});
  return left + canvas.TextWidth(item.Text.substr(0, end)) + restWidth + 4;
}

// The entries' canvas takes the list's font, as Qt gives it to the delegate.
void UseListFont(TCanvas& canvas, const QFont& font) {
  canvas.Font().SetName(QStringToAnsi(font.family()));
  canvas.Font().SetSize(font.pointSize() > 0 ? font.pointSize() : 8);
}

class TCompletionEntries : public QStyledItemDelegate {
public:
  TCompletionEntries(QObject* parent, const TvdxSyntaxMemoModel& model)
      : QStyledItemDelegate(parent), FModel(model) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const std::vector<TvdxCompletionItem>& items = FModel.CompletionItems();
    if (index.row() >= int(items.size())) return;
    QImage image(option.rect.size(), QImage::Format_RGB32);
    {
      TQtCanvas canvas(&image);
      UseListFont(canvas, option.font);
      DrawCompletionEntry(canvas, items[size_t(index.row())], {0, 0, image.width(), image.height()},
                          option.state.testFlag(QStyle::State_Selected));
    }
    painter->drawImage(option.rect.topLeft(), image);
  }

private:
  const TvdxSyntaxMemoModel& FModel;
};

}  // namespace

TvdxSyntaxMemo::TvdxSyntaxMemo(QWidget* parent)
    : TvdxScrollWin(parent), FClipboard(std::make_unique<TvdxSystemTextClipboard>()) {
  SetLook(TextFont, clWindowText, {});
  SetLook(CommentFont, clNavy, {fsItalic});
  SetLook(KeywordFont, clWindowText, {fsBold});
  SetLook(NumberFont, clGreen, {});
  SetLook(StringFont, clNavy, {});
  FModel.Clipboard = FClipboard.get();
  FModel.OnInvalidate = [this] {
    UpdateScrollBars();
    viewport()->update();
  };
  FModel.OnCompletionWindow = [this](bool open) {
    if (open)
      OpenCompletionWindow();
    else
      CloseCompletionWindow();
  };
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setMouseTracking(true);
  setFont(QFont("Courier New", 10));
  FontChanged();
}

TvdxSyntaxMemo::~TvdxSyntaxMemo() {
  FModel.OnInvalidate = nullptr;
  FModel.OnCompletionWindow = nullptr;
  delete std::exchange(FCompletion, nullptr);
}

void TvdxSyntaxMemo::FontChanged() {
  const std::string name = QStringToAnsi(font().family());
  const int size = font().pointSize() > 0 ? font().pointSize() : 10;
  for (TFont* attribute : {&TextFont, &CommentFont, &KeywordFont, &NumberFont, &StringFont}) {
    attribute->SetName(name);
    attribute->SetSize(size);
  }
  TImageCanvas measure(1, 1, viewport()->logicalDpiY());
  measure.Font().SetName(name);
  measure.Font().SetSize(size);
  measure.Font().SetStyle({fsBold});
  FModel.SetCellSize(measure.TextWidth("W"), measure.TextHeight("Wg") + 1);
  FCourierNew = AnsiUpperCase(name).find("COURIER NEW") != std::string::npos;
}

void TvdxSyntaxMemo::UpdateScrollBars() {
  if (FUpdatingBars) return;
  FUpdatingBars = true;
  PageStep = std::max(FModel.PageLines(), 1);
  SetVScrollPage(FModel.PageLines());
  SetVScrollRange(FModel.LineCount());
  SetVScrollPos(FModel.TopLine());
  SetHScrollPage(FModel.PageColumns());
  SetHScrollRange(TvdxSyntaxMemoModel::MaxColumns);
  SetHScrollPos(FModel.LeftCol());
  FUpdatingBars = false;
}

void TvdxSyntaxMemo::HorzPositionChanged() {
  if (!FUpdatingBars) FModel.SetLeftCol(HorzPosition());
}

void TvdxSyntaxMemo::VertPositionChanged() {
  if (!FUpdatingBars) FModel.SetTopLine(VertPosition());
}

const TFont& TvdxSyntaxMemo::AttributeFont(uint8_t code) const {
  switch (code) {
    case saComment:
      return CommentFont;
    case saKeyword:
      return KeywordFont;
    case saString:
      return StringFont;
    case saNumber:
      return NumberFont;
    default:
      return TextFont;
  }
}

void TvdxSyntaxMemo::paintEvent(QPaintEvent*) {
  TQtCanvas canvas(viewport());
  PaintTo(canvas);
}

void TvdxSyntaxMemo::PaintTo(TCanvas& canvas) {
  const int width = viewport()->width(), height = viewport()->height();
  const int gutter = FModel.GutterWidth(), cellHeight = std::max(FModel.CellHeight(), 1);
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect({0, 0, width, height});
  if (gutter > 0) {
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect({0, 0, gutter - 2, height});
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.MoveTo(gutter - 4, 0);
    canvas.LineTo(gutter - 4, height);
  }
  const int visible = height / cellHeight + 1;
  FModel.Classify(FModel.TopLine() + visible - 1);
  for (int y = FModel.TopLine() + 1; y <= FModel.LineCount() && y <= FModel.TopLine() + visible;
       ++y)
    PaintLine(canvas, y);
  PaintErrorStrip(canvas);
  if (hasFocus()) {
    const TPoint caret = FModel.CaretPoint();
    canvas.Brush().SetColor(clWindowText);
    canvas.FillRect({caret.X, caret.Y, caret.X + 2, caret.Y + cellHeight});
  }
}

void TvdxSyntaxMemo::PaintLine(TCanvas& canvas, int y) {
  const std::string_view line = FModel.Line(y);
  const std::string_view map = y - 1 < FModel.MapCount() ? FModel.MapLine(y - 1) : line;
  const int top = (y - 1 - FModel.TopLine()) * FModel.CellHeight();
  const int first = FModel.LeftCol() + 1;
  const int last = std::min(FModel.LeftCol() + FModel.PageColumns() + 1, int(line.size()));
  const bool active = FModel.ActiveLine() == y;
  const auto codeAt = [&map](int x) {
    const auto code = static_cast<uint8_t>(map[size_t(x - 1)]);
    return code <= saNumber ? code : uint8_t(saText);
  };
  int start = first;
  for (int x = first; x <= last + 1 && start <= last; ++x) {
    const bool ends = x > last || codeAt(x) != codeAt(start) ||
                      FModel.IsSelected(x, y) != FModel.IsSelected(start, y);
    if (!ends) continue;
    PaintRun(canvas, FModel.GutterWidth() + (start - first) * FModel.CellWidth(), top,
             line.substr(size_t(start - 1), size_t(x - start)), codeAt(start),
             active || FModel.IsSelected(start, y));
    start = x;
  }
  if (active || FModel.IsSelected(1, y)) {
    canvas.Brush().SetColor(SelectionColor);
    const int from = std::max(int(line.size()) - FModel.LeftCol(), 0);
    canvas.FillRect({FModel.GutterWidth() + from * FModel.CellWidth(), top, viewport()->width(),
                     top + FModel.CellHeight()});
  }
  if (FModel.GutterWidth() > 0) PaintGutterMarks(canvas, y, top);
}

void TvdxSyntaxMemo::PaintRun(TCanvas& canvas, int x, int y, std::string_view text, uint8_t code,
                              bool selected) {
  const int cell = FModel.CellWidth();
  canvas.Brush().SetColor(selected ? SelectionColor : clWindow);
  canvas.FillRect({x, y, x + int(text.size()) * cell, y + FModel.CellHeight()});
  canvas.Font().Assign(AttributeFont(code));
  if (selected) canvas.Font().SetColor(SelectionTextColor);
  canvas.Brush().SetStyle(bsClear);
  // Control characters (tabs from other editors) take their cell as blanks.
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  if (FCourierNew) {
    canvas.TextOut(x, y, shown);
  } else {
    for (size_t i = 0; i < shown.size(); ++i)
      canvas.TextOut(x + int(i) * cell, y, std::string_view(shown).substr(i, 1));
  }
  canvas.Brush().SetStyle(bsSolid);
}

void TvdxSyntaxMemo::PaintGutterMarks(TCanvas& canvas, int y, int top) {
  const int digit = FModel.FindBookmark(y - 1);
  if (digit >= 0) {
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({13, top + 3, 23, top + 14});
    canvas.Brush().SetColor(clGreen);
    canvas.FillRect({12, top + 4, 22, top + 15});
    canvas.Font().SetName("Tahoma");
    canvas.Font().SetSize(7);
    canvas.Font().SetStyle({fsBold});
    canvas.Font().SetColor(clWhite);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(14, top + 4, std::string(1, char('0' + digit)));
    canvas.Brush().SetStyle(bsSolid);
  }
  if (FModel.IsCodeLine(y)) {
    canvas.Pen().SetColor(clBlack);
    canvas.Brush().SetColor(clBlueMark);
    canvas.Ellipse(4, top + 7, 8, top + 11);
    canvas.SetPixel(5, top + 7, clCyan);
    canvas.SetPixel(4, top + 8, clCyan);
  }
  if (FModel.IsBreakpoint(y)) {
    canvas.Pen().SetColor(clRedMark);
    canvas.Brush().SetColor(clRedMark);
    canvas.Ellipse(2, top + 4, 13, top + 15);
  }
}

void TvdxSyntaxMemo::PaintErrorStrip(TCanvas& canvas) {
  if (FModel.ErrorText().empty()) return;
  const int width = viewport()->width(), height = viewport()->height();
  canvas.Font().SetName("Tahoma");
  canvas.Font().SetSize(8);
  canvas.Font().SetStyle({fsBold});
  canvas.Font().SetColor(clWhite);
  const int h = canvas.TextHeight("|");
  canvas.Brush().SetColor(clMaroon);
  canvas.FillRect({0, height - h - 6, width, height});
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(6, height - h - 5, FModel.ErrorText());
  canvas.Brush().SetStyle(bsSolid);
}

bool TvdxSyntaxMemo::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const TShiftState shift = ShiftStateOf(key->modifiers());
    const bool typed =
        !key->text().isEmpty() && key->text()[0] >= QChar(' ') && !shift.Contains(ssCtrl);
    if (typed || EditorKey(VirtualKeyCode(*key), shift, bool(FModel.OnCompletionList))) {
      event->accept();
      return true;
    }
  }
  return TvdxScrollWin::event(event);
}

void TvdxSyntaxMemo::OpenCompletionWindow() {
  CloseCompletionWindow();
  auto* popup = new TvdxPopupForm(this);
  auto* list = new QListWidget(popup);
  list->setObjectName("CompletionList");
  list->setFrameShape(QFrame::Box);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TCompletionEntries(list, FModel));
  const int entryHeight = list->fontMetrics().height() + 2;
  // Wide enough for the longest entry beside the scroll bar, within the screen.
  QImage measure(1, 1, QImage::Format_RGB32);
  TQtCanvas canvas(&measure);
  UseListFont(canvas, list->font());
  int width = CompletionWidth;
  for (const TvdxCompletionItem& item : FModel.CompletionItems()) {
    (new QListWidgetItem(AnsiToQString(item.Text), list))->setSizeHint({0, entryHeight});
    width = std::max(width, CompletionEntryWidth(canvas, item) + 2 * list->frameWidth() +
                                list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
  if (const QScreen* screen = this->screen())
    width = std::min(width, screen->availableGeometry().width());
  connect(list, &QListWidget::itemDoubleClicked, this,
          [this, list](QListWidgetItem* item) { FModel.ChooseCompletion(list->row(item)); });
  list->installEventFilter(this);
  popup->installEventFilter(this);
  const TPoint at = FModel.CompletionPoint();
  popup->setGeometry(
      QRect(viewport()->mapToGlobal(QPoint(at.X, at.Y)), QSize(width, CompletionHeight)));
  list->setGeometry(0, 0, width, CompletionHeight);
  FCompletion = popup;
  popup->show();
  list->setFocus();
}

// The model closed the list (a choice, Escape): the window goes, freeing itself.
void TvdxSyntaxMemo::CloseCompletionWindow() {
  if (TvdxPopupForm* popup = std::exchange(FCompletion, nullptr)) popup->close();
}

// The window closing by itself (a click elsewhere, another window) closes the model's list;
// Enter and Escape in the list are the list's own keys.
bool TvdxSyntaxMemo::eventFilter(QObject* watched, QEvent* event) {
  if (!FCompletion) return false;
  if (watched == FCompletion) {
    if (event->type() == QEvent::Close) {
      FCompletion = nullptr;
      FModel.CloseCompletionList();
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FModel.ChooseCompletion(static_cast<QListWidget*>(watched)->currentRow());
    return true;
  }
  if (key == Qt::Key_Escape) {
    FModel.CloseCompletionList();
    return true;
  }
  return false;
}

void TvdxSyntaxMemo::keyPressEvent(QKeyEvent* event) {
  const TShiftState shift = ShiftStateOf(event->modifiers());
  const uint16_t key = VirtualKeyCode(*event);
  if (key != 0 && FModel.KeyDown(key, shift)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  if (text.isEmpty()) {
    TvdxScrollWin::keyPressEvent(event);
    return;
  }
  // Ctrl with a letter types its control character, as the keyboard layouts of the platform
  // the scripts come from do, never the letter itself.
  const bool ctrlOnly = shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  for (QChar c : text) {
    const char16_t typed = c.unicode();
    const bool letter = (typed >= u'a' && typed <= u'z') || (typed >= u'A' && typed <= u'Z');
    FModel.KeyPress(ctrlOnly && letter ? char16_t(typed & 0x1F) : typed, shift);
  }
  event->accept();
}

void TvdxSyntaxMemo::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  FModel.MouseDown(p.x(), p.y(), ShiftStateOf(event->modifiers(), event->buttons()));
}

void TvdxSyntaxMemo::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  viewport()->setCursor(p.x() < FModel.GutterWidth() ? Qt::ArrowCursor : Qt::IBeamCursor);
  FModel.MouseMove(p.x(), p.y());
}

void TvdxSyntaxMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  FModel.MouseUp(p.x(), p.y());
}

// Qt sends the double click in place of the second press; the model expects that press
// after the double click and ignores it.
void TvdxSyntaxMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  FModel.DoubleClick();
  FModel.MouseDown(p.x(), p.y(), ShiftStateOf(event->modifiers(), event->buttons(), true));
}

void TvdxSyntaxMemo::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0) FModel.SetTopLine(FModel.TopLine() - notches);
  event->accept();
}

void TvdxSyntaxMemo::resizeEvent(QResizeEvent* event) {
  TvdxScrollWin::resizeEvent(event);
  FModel.SetClientSize(viewport()->width(), viewport()->height());
}

void TvdxSyntaxMemo::changeEvent(QEvent* event) {
  TvdxScrollWin::changeEvent(event);
  if (event->type() == QEvent::FontChange) FontChanged();
}

void TvdxSyntaxMemo::focusInEvent(QFocusEvent* event) {
  TvdxScrollWin::focusInEvent(event);
  viewport()->update();
}

void TvdxSyntaxMemo::focusOutEvent(QFocusEvent* event) {
  TvdxScrollWin::focusOutEvent(event);
  viewport()->update();
}

void TvdxSyntaxMemo::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString(), preedit = event->preeditString();
  if (!commit.isEmpty() || preedit.isEmpty()) {
    if (!commit.isEmpty() || FModel.Composing()) FModel.CommitComposition(commit.toStdU16String());
  } else {
    int cursor = int(preedit.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
      if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
    FModel.UpdateComposition(preedit.toStdU16String(), cursor);
  }
  event->accept();
}

QVariant TvdxSyntaxMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle: {
      const TPoint caret = FModel.CaretPoint();
      return QRect(caret.X, caret.Y, 2, FModel.CellHeight());
    }
    case Qt::ImFont:
      return font();
    default:
      return TvdxScrollWin::inputMethodQuery(query);
  }
}

void TvdxSyntaxMemo::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TvdxSyntaxMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (OnDragOver && OnDragOver(event->source()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TvdxSyntaxMemo::dropEvent(QDropEvent* event) {
  if (!OnDragOver || !OnDragDrop || !OnDragOver(event->source())) return;
  event->acceptProposedAction();
  OnDragDrop(event->source());
}

}  // namespace report
