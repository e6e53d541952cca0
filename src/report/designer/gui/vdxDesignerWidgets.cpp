#include "report/designer/gui/vdxDesignerWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxPopupForm.h"

namespace report {

TvdxScrollBox::TvdxScrollBox(QWidget* parent) : QScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

bool TvdxScrollBox::event(QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (press || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool arrow = key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down;
    // The keys are the page's: no shortcut takes them, and Tab moves no focus.
    if (!press && (tab || arrow)) {
      event->accept();
      return true;
    }
    if (press && tab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QScrollArea::event(event);
}

void TvdxScrollBox::keyPressEvent(QKeyEvent* event) { PassToChildren(event); }

void TvdxScrollBox::keyReleaseEvent(QKeyEvent* event) { PassToChildren(event); }

void TvdxScrollBox::PassToChildren(QKeyEvent* event) {
  if (FPassing) {
    event->ignore();
    return;
  }
  FPassing = true;
  bool accepted = false;
  if (QWidget* content = widget()) {
    for (QObject* child : content->children()) {
      if (!child->isWidgetType()) continue;
      QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                     event->isAutoRepeat(), ushort(event->count()));
      QCoreApplication::sendEvent(child, &copy);
      accepted = accepted || copy.isAccepted();
    }
  }
  FPassing = false;
  event->setAccepted(accepted);
}

std::u16string TvdxSystemTextClipboard::GetText() const {
  return QGuiApplication::clipboard()->text().toStdU16String();
}

void TvdxSystemTextClipboard::SetText(const std::u16string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

TvdxRuler::TvdxRuler(TAlign align, QWidget* parent) : QWidget(parent), FAlign(align) {
  FState.Left = align == alLeft;
  // The ruler paints every pixel itself; erasing first would flicker on every mouse move.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TvdxRuler::SetOffset(int value) {
  FState.Offset = value;
  update();
}

void TvdxRuler::SetScale(double value) {
  FState.Scale = value;
  update();
}

void TvdxRuler::SetStart(int value) {
  FState.Start = value;
  update();
}

void TvdxRuler::SetUnits(TvdxRulerUnits value) {
  FState.Units = value;
  update();
}

void TvdxRuler::SetPosition(double value) {
  FState.Position = value;
  update();
}

void TvdxRuler::SetSize(int value) {
  FState.Size = value;
  update();
}

void TvdxRuler::paintEvent(QPaintEvent*) {
  TQtCanvas canvas(this);
  Paint(canvas);
}

void TvdxRuler::mousePressEvent(QMouseEvent* event) {
  FPressed = DragGuides && event->button() == Qt::LeftButton;
  FPressAt = event->position().toPoint();
}

void TvdxRuler::mouseMoveEvent(QMouseEvent* event) {
  if (!FPressed || (event->position().toPoint() - FPressAt).manhattanLength() <
                       QApplication::startDragDistance())
    return;
  FPressed = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(new QMimeData);
  drag->exec(Qt::CopyAction);
}

void TvdxRuler::mouseReleaseEvent(QMouseEvent*) { FPressed = false; }

void TvdxRuler::Paint(TCanvas& canvas) {
  const bool left = FState.Left;
  FState.Length = left ? height() : width();
  const int end = FState.Offset + (FState.Size != 0 ? FState.Size : FState.Length);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect({0, 0, width(), height()});
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(left ? TRect{3, FState.Offset, width() - 5, end}
                       : TRect{FState.Offset, 3, end, height() - 5});
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(7);
  canvas.Font().SetColor(clBlack);
  canvas.Font().SetOrientation(left ? 900 : 0);
  canvas.Brush().SetStyle(bsClear);
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  const TvdxRulerMarks marks =
      RulerMarks(FState, [&](std::string_view text) { return canvas.TextWidth(text); });
  for (const TvdxRulerLabel& label : marks.Labels) {
    const TSize extent = canvas.TextExtent(label.Text);
    if (left)
      canvas.TextOut(width() - extent.cy - 6, label.At + extent.cx / 2 + 1, label.Text);
    else
      canvas.TextOut(label.At - extent.cx / 2 + 1, 4, label.Text);
  }
  auto across = [&](int at, int from, int length) {
    if (left) {
      canvas.MoveTo(from, at);
      canvas.LineTo(from + length, at);
    } else {
      canvas.MoveTo(at, from);
      canvas.LineTo(at, from + length);
    }
  };
  for (const TvdxRulerTick& tick : marks.Ticks) across(tick.At, tick.Inset, tick.Length);
  if (marks.HasPosition) across(marks.PositionAt, 3, 13);
}

TvdxCustomSelector::TvdxCustomSelector(QWidget* owner, int width, int height)
    : QWidget(new TvdxPopupForm(nullptr)), FPopup(static_cast<TvdxPopupForm*>(parentWidget())) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(0, 0, width, height);
  Tag = owner->property("tag").toInt();
  FPopup->setFixedSize(width, height);
  FPopup->move(owner->mapToGlobal(QPoint(0, owner->height() + 2)));
  FPopup->show();
}

void TvdxCustomSelector::ClosePopup() { FPopup->close(); }

void TvdxCustomSelector::Paint(TCanvas& canvas) {
  canvas.Pen().SetColor(clBtnShadow);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.Rectangle(0, 0, width(), height());
}

void TvdxCustomSelector::paintEvent(QPaintEvent*) {
  TQtCanvas canvas(this);
  Paint(canvas);
  if (FHighlighted) DrawHighlight(canvas, FPoint.x(), FPoint.y(), FPressed);
}

void TvdxCustomSelector::mousePressEvent(QMouseEvent* event) {
  FHighlighted = true;
  FPressed = true;
  FPoint = event->position().toPoint();
  update();
}

void TvdxCustomSelector::mouseMoveEvent(QMouseEvent* event) {
  FHighlighted = true;
  FPressed = false;
  FPoint = event->position().toPoint();
  update();
}

void TvdxCustomSelector::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunEventHandler([&] { Pick(at.x(), at.y()); });
}

namespace {

constexpr int ColorCell = 18;
constexpr TColor CellFrame = 0x00808080;

void Outline(TCanvas& canvas, TRect r, TColor color) {
  canvas.Pen().SetColor(color);
  canvas.Rectangle(r);
}

}  // namespace

TvdxColorSelector::TvdxColorSelector(QWidget* owner) : TvdxCustomSelector(owner, 155, 143) {}

void TvdxColorSelector::Paint(TCanvas& canvas) {
  TvdxCustomSelector::Paint(canvas);
  const TvdxSelectorColors& colors = SelectorColors();
  canvas.Pen().SetColor(CellFrame);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 8; ++j) {
      const bool transparent = i == 0 && j == 0;
      canvas.Brush().SetColor(transparent ? clWhite : colors[i * 8 + j]);
      canvas.Rectangle(j * ColorCell + 8, i * ColorCell + 8, j * ColorCell + 20,
                       i * ColorCell + 20);
      if (!transparent) continue;
      canvas.MoveTo(10, 10);
      canvas.LineTo(18, 18);
      canvas.MoveTo(17, 10);
      canvas.LineTo(9, 18);
    }
  canvas.Brush().SetColor(clBtnFace);
  canvas.Rectangle(8, 116, width() - 9, height() - 9);
  canvas.Font().SetName("Tahoma");
  canvas.Font().SetHeight(-11);
  canvas.Font().SetColor(clBlack);
  canvas.TextOut((width() - canvas.TextWidth(OtherCaption)) / 2, 118, OtherCaption);
}

void TvdxColorSelector::DrawHighlight(TCanvas& canvas, int x, int y, bool) {
  const TvdxColorCell cell = ColorCellAt(x, y);
  TRect r = cell.Row > 5 ? TRect{5, 113, width() - 6, height() - 6}
                         : TRect{cell.Column * ColorCell + 5, cell.Row * ColorCell + 5,
                                 cell.Column * ColorCell + 23, cell.Row * ColorCell + 23};
  canvas.Brush().SetStyle(bsClear);
  Outline(canvas, r, 0x00C56A31);
  for (int i = 0; i < 2; ++i) {
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    Outline(canvas, r, 0x00E8E6E2);
  }
}

void TvdxColorSelector::Pick(int x, int y) {
  const TvdxColorCell cell = ColorCellAt(x, y);
  if (cell.Row > 5) {
    // The palette gives way to the dialog; whatever the answer, it is not shown again.
    Popup()->hide();
    TColor chosen = Color;
    const bool accepted = UiService().ColorDialog(nullptr, chosen);
    if (!accepted) {
      ClosePopup();
      return;
    }
    Color = chosen;
    AddCustomColor(chosen);
  } else {
    Color = SelectorColors()[cell.Row * 8 + cell.Column];
  }
  update();
  if (OnColorChanged) OnColorChanged(this);
  ClosePopup();
}

TvdxLineSelector::TvdxLineSelector(QWidget* owner) : TvdxCustomSelector(owner, 98, 106) {}

void TvdxLineSelector::Paint(TCanvas& canvas) {
  TvdxCustomSelector::Paint(canvas);
  canvas.Pen().SetColor(clBlack);
  auto line = [&](int y, TPenStyle style) {
    canvas.Pen().SetStyle(style);
    for (int dy = 0; dy < 2; ++dy) {
      canvas.MoveTo(7, y + dy);
      canvas.LineTo(width() - 8, y + dy);
    }
  };
  for (int i = 0; i < 5; ++i) line(i * 16 + 12, TPenStyle(i));
  line(5 * 16 + 12 - 2, psSolid);
  line(5 * 16 + 12 + 2, psSolid);
  canvas.Pen().SetStyle(psSolid);
}

void TvdxLineSelector::DrawHighlight(TCanvas& canvas, int, int y, bool pressed) {
  const int row = LineRowAt(y);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnShadow);
  TRect r{5, row * 16 + 5, width() - 5, row * 16 + 21};
  for (int i = 0; i < (pressed ? 2 : 1); ++i) {
    canvas.FrameRect(r);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void TvdxLineSelector::Pick(int, int y) {
  Style = LineRowAt(y);
  update();
  if (OnStyleChanged) OnStyleChanged(this);
  ClosePopup();
}

void ConnectTypedBox(QComboBox* box, QObject* context,
                     std::function<void(int index, const QString& text)> chosen) {
  // A chosen item applies at once, and so does Enter: the box reports Enter only for a text it
  // lists, so other texts (new values and mistakes alike) come from its line edit.
  box->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(box, &QComboBox::activated, context,
                   [box, chosen](int index) { chosen(index, box->itemText(index)); });
  QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, context, [box, chosen] {
    const QString text = box->currentText();
    if (box->findText(text) < 0) chosen(-1, text);
  });
}

}  // namespace report
