// The window keeps no state of its own beyond its widgets: after each input it shows the logic's
// rows, current row, editor and captions again (Sync). Text is measured and painted through the
// platform canvas, so the grid's rows have the height the logic computes with.
#include "report/designer/gui/vdxObjectInspectorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/graphics/Colors.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ShortCuts.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/designer/vdxPropEditors.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr int ButtonSize = 15;

TvdxCustomDesigner& DesignerOf(QWidget* owner) {
  auto* designer = dynamic_cast<TvdxCustomDesigner*>(owner);
  if (!designer) throw Exception("The Owner of the object inspector should be TvdxCustomDesigner");
  return *designer;
}

QString ResourceText(const char* name) { return AnsiToQString(GlobalResources().Get(name)); }

// Milliseconds of the program's run, as the platform's tick count.
uint32_t Tick() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return uint32_t(timer.elapsed());
}

void UseWindowFont(TCanvas& canvas, const QFont& font) {
  canvas.Font().SetName(QStringToAnsi(font.family()));
  canvas.Font().SetSize(font.pointSize() > 0 ? font.pointSize() : 8);
}

// The grid: painted off-screen by the logic, its mouse handed to it.
class TInspGrid : public QWidget {
public:
  TInspGrid(QWidget* parent, TvdxObjectInspector& model, std::function<void()> after)
      : QWidget(parent), FModel(model), FAfter(std::move(after)) {
    setObjectName("PB");
    setMouseTracking(true);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_RGB32);
    {
      TQtCanvas canvas(&image);
      UseWindowFont(canvas, font());
      FModel.Paint(canvas, width(), height());
    }
    QPainter(this).drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* event) override {
    RunEventHandler([&] {
      FModel.MouseDown(event->position().toPoint().x(), event->position().toPoint().y(), Tick());
      FAfter();
    });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    RunEventHandler([&] {
      FModel.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
      setCursor(FModel.SplitCursor || FModel.DraggingBorder() ? Qt::SplitHCursor : Qt::ArrowCursor);
      FAfter();
      if (FModel.TipText.empty()) {
        QToolTip::hideText();
      } else {
        const TPoint at = FModel.TipPoint;
        QToolTip::showText(mapToGlobal(QPoint(at.X, at.Y)), AnsiToQString(FModel.TipText), this);
      }
    });
  }
  void mouseReleaseEvent(QMouseEvent*) override { FModel.MouseUp(); }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    RunEventHandler([&] {
      FModel.DoubleClick();
      FAfter();
    });
  }
  void leaveEvent(QEvent*) override {
    FModel.HideTip();
    QToolTip::hideText();
  }

private:
  TvdxObjectInspector& FModel;
  std::function<void()> FAfter;
};

// The entries of an owner-drawn list, drawn by the row's editor through the platform canvas.
class TOwnerDrawnEntries : public QStyledItemDelegate {
public:
  TOwnerDrawnEntries(QObject* parent, TvdxPropertyEditor& editor)
      : QStyledItemDelegate(parent), FEditor(editor) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QImage image(option.rect.size(), QImage::Format_RGB32);
    {
      TQtCanvas canvas(&image);
      UseWindowFont(canvas, option.font);
      const bool selected = option.state.testFlag(QStyle::State_Selected);
      canvas.Brush().SetColor(selected ? clHighlight : clWindow);
      canvas.Font().SetColor(selected ? clHighlightText : clWindowText);
      FEditor.DrawListItem(canvas, index.row(), {0, 0, image.width(), image.height()});
    }
    painter->drawImage(option.rect.topLeft(), image);
  }

private:
  TvdxPropertyEditor& FEditor;
};

TShortCut ShortCutOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  TShortCut modifiers = 0;
  if (held & Qt::ShiftModifier) modifiers |= scShift;
  if (held & Qt::ControlModifier) modifiers |= scCtrl;
  if (held & Qt::AltModifier) modifiers |= scAlt;
  return ShortCut(VirtualKeyCode(event), modifiers);
}

QToolButton* SmallButton(QWidget* panel, const char* name) {
  auto* button = new QToolButton(panel);
  button->setObjectName(name);
  button->setGeometry(0, 0, ButtonSize, ButtonSize);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TvdxObjectInspectorForm::TvdxObjectInspectorForm(QWidget* owner)
    : QWidget(owner, Qt::Tool), FModel(std::make_unique<TvdxObjectInspector>(DesignerOf(owner))) {
  setObjectName("vdxObjectInspector");
  setWindowTitle(AnsiToQString(GetResourceText(2000)));
  resize(160, 400);
  CreateControls();
  FModel->OnChanged = [this] { Sync(); };
  FModel->TextWidth = [this](const std::string& text) {
    QImage probe(1, 1, QImage::Format_RGB32);
    TQtCanvas canvas(&probe);
    UseWindowFont(canvas, font());
    return canvas.TextWidth(text);
  };
  MeasureRows();
}

TvdxObjectInspectorForm::~TvdxObjectInspectorForm() {
  FModel->OnChanged = nullptr;
  // An open list goes first, while its end may still reach this window.
  if (ListBox) delete ListBox->window();
}

void TvdxObjectInspectorForm::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  ObjectsCB = new QComboBox(this);
  ObjectsCB->setObjectName("ObjectsCB");
  layout->addWidget(ObjectsCB);
  Tabs = new QTabBar(this);
  Tabs->setObjectName("TabControl");
  Tabs->addTab(ResourceText("oiProp"));
  Tabs->addTab(ResourceText("oiEvent"));
  Tabs->setExpanding(false);
  layout->addWidget(Tabs);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName("Splitter1");
  layout->addWidget(Splitter1, 1);
  Box = new QScrollArea(Splitter1);
  Box->setObjectName("Box");
  Box->setFrameShape(QFrame::Box);
  Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Box->setBackgroundRole(QPalette::Base);
  // The editor keeps the focus while the grid is clicked.
  Box->setFocusPolicy(Qt::NoFocus);
  FPanel = new QWidget;
  FPanel->setObjectName("InspPanel");
  Box->setWidget(FPanel);
  Box->viewport()->installEventFilter(this);
  // Scrolled by the wheel or the bar: the editor is then placed from there.
  connect(Box->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!FSyncing) FModel->ScrollTop = value;
  });
  PB = new TInspGrid(FPanel, *FModel, [this] {
    Sync();
    Edit1->setFocus();
  });
  Edit1 = new QLineEdit(FPanel);
  Edit1->setObjectName("Edit1");
  Edit1->setFrame(false);
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    FModel->Editor.Text = QStringToAnsi(text);
    FModel->Editor.Modified = true;
  });
  EditPanel = new QWidget(FPanel);
  EditPanel->setObjectName("EditPanel");
  EditBtn = SmallButton(EditPanel, "EditBtn");
  EditBtn->setText("...");
  connect(EditBtn, &QToolButton::clicked, this,
          [this] { RunEventHandler([this] { FModel->EllipsisClick(); }); });
  ComboPanel = new QWidget(FPanel);
  ComboPanel->setObjectName("ComboPanel");
  ComboBtn = SmallButton(ComboPanel, "ComboBtn");
  ComboBtn->setArrowType(Qt::DownArrow);
  connect(ComboBtn, &QToolButton::pressed, this,
          [this] { RunEventHandler([this] { DropDown(); }); });

  HintPanel = new QWidget(Splitter1);
  HintPanel->setObjectName("HintPanel");
  HintPanel->setAutoFillBackground(true);
  HintPanel->setBackgroundRole(QPalette::ToolTipBase);
  auto* hint = new QVBoxLayout(HintPanel);
  hint->setContentsMargins(2, 2, 2, 2);
  PropL = new QLabel(HintPanel);
  PropL->setObjectName("PropL");
  QFont bold = PropL->font();
  bold.setBold(true);
  PropL->setFont(bold);
  DescrL = new QLabel(HintPanel);
  DescrL->setObjectName("DescrL");
  DescrL->setWordWrap(true);
  DescrL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  hint->addWidget(PropL);
  hint->addWidget(DescrL, 1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setSizes({300, 65});

  connect(Tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (FSyncing) return;
    RunEventHandler([&] { FModel->SetTabIndex(index); });
  });
  connect(ObjectsCB, &QComboBox::activated, this, [this](int index) {
    if (FSyncing) return;
    RunEventHandler([&] {
      FModel->ChooseObject(index);
      Edit1->setFocus();
    });
  });
}

void TvdxObjectInspectorForm::MeasureRows() {
  QImage probe(1, 1, QImage::Format_RGB32);
  TQtCanvas canvas(&probe);
  UseWindowFont(canvas, font());
  FModel->RowHeight = canvas.TextHeight("Wg") + 3;
  FModel->PixelsPerInch = logicalDpiY();
  Box->verticalScrollBar()->setSingleStep(FModel->RowHeight);
}

void TvdxObjectInspectorForm::GridResized() {
  FModel->BoxHeight = Box->viewport()->height();
  const int width = Box->viewport()->width();
  const bool first = FModel->GridWidth() == 0;
  FModel->SetGridWidth(width);
  if (first && FStoredSplitPos >= 0 && FStoredSplitPos <= width - 10)
    FModel->SplitPos = FStoredSplitPos;
  Sync();
}

int TvdxObjectInspectorForm::SplitPos() const { return FModel->SplitPos; }

int TvdxObjectInspectorForm::HintHeight() const { return HintPanel->height(); }

void TvdxObjectInspectorForm::SetSplitPositions(int splitPos, int hintHeight) {
  FStoredSplitPos = splitPos;
  const int width = FModel->GridWidth();
  if (width > 0) FModel->SplitPos = splitPos < 0 || splitPos > width - 10 ? width / 2 : splitPos;
  const QList<int> sizes = Splitter1->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total > hintHeight) Splitter1->setSizes({total - hintHeight, hintHeight});
  Sync();
}

void TvdxObjectInspectorForm::SetInspectorColor(TColor color) {
  FModel->InspectorColor = color;
  QPalette palette = ObjectsCB->palette();
  palette.setColor(QPalette::Base, QColorOf(color));
  ObjectsCB->setPalette(palette);
  PB->update();
}

void TvdxObjectInspectorForm::Sync() {
  if (FSyncing) return;
  FSyncing = true;
  const TvdxObjectInspector& model = *FModel;
  ObjectsCB->clear();
  for (const TvdxInspectorEntry& entry : model.ObjectEntries())
    ObjectsCB->addItem(AnsiToQString(entry.Text));
  ObjectsCB->setCurrentIndex(model.ObjectIndex());
  // The box is as narrow as the docked window and its list opens as wide as the longest
  // "name: class" text: its tip shows the chosen one whole.
  ObjectsCB->setToolTip(ObjectsCB->currentText());
  Tabs->setCurrentIndex(model.TabIndex());

  const int width = Box->viewport()->width();
  FPanel->resize(width, model.RowCount() * model.RowHeight);
  PB->setGeometry(0, 0, width, model.RowCount() * model.RowHeight);
  const TvdxInspectorEditor& editor = model.Editor;
  const bool placed = editor.Visible && model.ItemIndex() >= 0 && !model.Locked();
  Edit1->setVisible(placed);
  EditPanel->setVisible(placed && editor.EllipsisVisible);
  ComboPanel->setVisible(placed && editor.DropDownVisible);
  if (placed) {
    const TRect& r = editor.Bounds;
    Edit1->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    Edit1->setReadOnly(editor.ReadOnly);
    if (!editor.Modified) {
      Edit1->setText(AnsiToQString(editor.Text));
      Edit1->selectAll();
    }
    const auto place = [](QWidget* panel, const TRect& b) {
      panel->setGeometry(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
    };
    place(EditPanel, editor.EllipsisBounds);
    place(ComboPanel, editor.DropDownBounds);
    Box->verticalScrollBar()->setValue(model.ScrollTop);
  }
  PropL->setText(AnsiToQString(model.PropCaption));
  DescrL->setText(AnsiToQString(model.DescrCaption));
  PB->update();
  FSyncing = false;
}

bool TvdxObjectInspectorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Box->viewport() && event->type() == QEvent::Resize) {
    GridResized();
    return false;
  }
  if (watched != Edit1) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      static const std::pair<int, TvdxInspectorKey> keys[] = {
          {Qt::Key_Escape, TvdxInspectorKey::Escape},
          {Qt::Key_Up, TvdxInspectorKey::Up},
          {Qt::Key_Down, TvdxInspectorKey::Down},
          {Qt::Key_PageUp, TvdxInspectorKey::PageUp},
          {Qt::Key_PageDown, TvdxInspectorKey::PageDown},
          {Qt::Key_Return, TvdxInspectorKey::Enter},
          {Qt::Key_Enter, TvdxInspectorKey::Enter}};
      const int key = static_cast<QKeyEvent*>(event)->key();
      for (const auto& [qtKey, inspectorKey] : keys) {
        if (qtKey != key) continue;
        bool used = false;
        RunEventHandler([&, pressed = inspectorKey] { used = FModel->EditKey(pressed); });
        if (used) Edit1->selectAll();
        return used;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
      RunEventHandler([&] { FModel->EditMouseDown(Tick(), QApplication::doubleClickInterval()); });
      return false;
    case QEvent::MouseButtonDblClick:
      RunEventHandler([&] { FModel->EllipsisClick(); });
      return false;
    case QEvent::FocusOut: {
      // Leaving the inspector counts, not moving within it.
      const QWidget* next = QApplication::focusWidget();
      if (!next || !isAncestorOf(next)) RunEventHandler([&] { FModel->Deactivate(); });
      return false;
    }
    default:
      return false;
  }
}

bool TvdxObjectInspectorForm::event(QEvent* event) {
  // Taken before a shortcut of the designer's on the same key can fire; the key press follows.
  if (event->type() == QEvent::ShortcutOverride &&
      FModel->MenuCommand(ShortCutOf(*static_cast<QKeyEvent*>(event))) !=
          TvdxInspectorEditCommand::None) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void TvdxObjectInspectorForm::keyPressEvent(QKeyEvent* event) {
  switch (FModel->MenuCommand(ShortCutOf(*event))) {
    case TvdxInspectorEditCommand::Cut:
      return Edit1->cut();
    case TvdxInspectorEditCommand::Paste:
      return Edit1->paste();
    case TvdxInspectorEditCommand::Copy:
      return Edit1->copy();
    case TvdxInspectorEditCommand::None:
      return event->ignore();
  }
}

void TvdxObjectInspectorForm::DropDown() {
  Edit1->setFocus();
  TvdxPropertyEditor* editor = FModel->CurrentEditor();
  if (!editor ||
      !TvdxObjectInspector::DropDownOpens(uint32_t(PopupTickCount()), uint32_t(PopupCloseTick)))
    return;
  const std::vector<std::string> values = FModel->DropDownValues();
  if (values.empty()) return;
  auto* popup = new TvdxPopupForm(this);
  ListBox = new QListWidget(popup);
  ListBox->setObjectName("ListBox");
  ListBox->setFrameShape(QFrame::NoFrame);
  ListBox->setUniformItemSizes(true);
  const bool ownerDrawn = (editor->Attributes() & eaOwnerDrawn) != 0;
  if (ownerDrawn) ListBox->setItemDelegate(new TOwnerDrawnEntries(ListBox, *editor));
  int widest = 0;
  for (const std::string& value : values) {
    auto* item = new QListWidgetItem(AnsiToQString(value), ListBox);
    item->setSizeHint(QSize(0, FModel->RowHeight));
    widest = std::max(widest, FModel->TextWidth(value));
    if (value == FModel->Editor.Text) ListBox->setCurrentItem(item);
  }
  const QPoint below = Edit1->mapToGlobal(QPoint(0, Edit1->height()));
  const QScreen* screen = Edit1->screen();
  const TvdxDropDownPlace place =
      FModel->DropDownPlace(int(values.size()), widest, {below.x(), below.y()},
                            PB->mapToGlobal(QPoint(PB->width(), 0)).x(),
                            screen ? screen->geometry().bottom() + 1 : below.y() + 1000,
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ListBox->setVerticalScrollBarPolicy(place.ScrollBar ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
  popup->setGeometry(place.Left, place.Top, place.Width, place.Height);
  ListBox->setGeometry(0, 0, place.Width, place.Height);
  connect(popup, &QObject::destroyed, this, [this] { ListBox = nullptr; });
  connect(ListBox, &QListWidget::itemClicked, this, [this, popup](QListWidgetItem* item) {
    const std::string text = QStringToAnsi(item->text());
    popup->close();
    Edit1->setFocus();
    RunEventHandler([&] { FModel->ChooseValue(text); });
    Edit1->selectAll();
  });
  FModel->Lock();
  popup->show();
  FModel->Unlock();
  if (ListBox->currentItem()) ListBox->scrollToItem(ListBox->currentItem());
}

}  // namespace report
