// The standard controls over Qt's widgets. A value set in code reaches the widget with its
// signals blocked, and a value the user enters reaches the control through the widget's "user
// edited" signal, so each change fires the control's event exactly once.
#include "platform/gui/StdCtrls.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextBlock>
#include <algorithm>
#include <limits>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

namespace {
namespace guistdctrls_detail {

Qt::Alignment HorizontalAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

Qt::Alignment VerticalAlignment(TTextLayout layout) {
  switch (layout) {
    case TTextLayout::tlCenter:
      return Qt::AlignVCenter;
    case TTextLayout::tlBottom:
      return Qt::AlignBottom;
    case TTextLayout::tlTop:
      break;
  }
  return Qt::AlignTop;
}

QStringList QtItems(const TStrings& items) {
  QStringList list;
  for (int k = 0; k < items.Count(); ++k) list.append(AnsiToQString(items.Get(k)));
  return list;
}

void ShowCheckState(QCheckBox& box, TCheckBoxState state) {
  box.setTristate(state == cbGrayed);
  box.setCheckState(state == cbGrayed    ? Qt::PartiallyChecked
                    : state == cbChecked ? Qt::Checked
                                         : Qt::Unchecked);
}

// The form a control sits in, null when it is in none.
TCustomForm* ParentForm(const TControl& control) {
  TWinControl* parent = control.Parent();
  while (parent && !dynamic_cast<TCustomForm*>(parent)) parent = parent->Parent();
  return static_cast<TCustomForm*>(parent);
}

// The published Items or Lines of a list control: read as the list itself, set by copying.
template <typename T>
void PublishStrings(TClassBuilder<T>& c, const char* name, TStringList& (T::*list)(),
                    void (T::*assign)(const TStrings*)) {
  c.Prop(
      name, [list](const T& t) -> TStrings* { return &(const_cast<T&>(t).*list)(); }, assign);
}

TRect RectOf(const QRect& rect) {
  return TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// The height a line of an owner-drawn control was measured with, kept in the line's size hint.
QSize HeightHint(int height) { return QSize(0, height); }

// The frame that marks the owner-drawn line with the keyboard focus, drawn after the owner drew.
void DrawFocusFrame(QPainter& painter, const QWidget& widget, const QRect& rect) {
  QStyleOptionFocusRect focus;
  focus.initFrom(&widget);
  focus.rect = rect;
  widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
}

}  // namespace guistdctrls_detail
}  // namespace

// Qt's item delegate for the lines of an owner-drawn list or combo box: their heights are those
// stored in the lines, their painting is the control's.
class TOwnerDrawDelegate : public QAbstractItemDelegate {
public:
  TOwnerDrawDelegate(TCustomListControl& control, QWidget* view)
      : QAbstractItemDelegate(view), Control(control), View(*view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
    const std::string text = QStringToAnsi(index.data(Qt::DisplayRole).toString());
    RunEventHandler([&] {
      Control.PaintItem(*painter, index.row(), text, guistdctrls_detail::RectOf(option.rect),
                        state);
    });
    if (state.Contains(odFocused)) guistdctrls_detail::DrawFocusFrame(*painter, View, option.rect);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return index.data(Qt::SizeHintRole).toSize();
  }

private:
  TCustomListControl& Control;
  QWidget& View;
};

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {}

TClass TLabel::StaticClass() {
  return DefineClass<TLabel, TGraphicControl>("TLabel", [](TClassBuilder<TLabel>& c) {
    c.Prop("Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
    c.Prop("Layout", &TLabel::Layout, &TLabel::SetLayout);
  });
}

void TLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  if (Widget()) ApplyCaption();
}

void TLabel::SetLayout(TTextLayout value) {
  FLayout = value;
  if (Widget()) ApplyCaption();
}

void TLabel::SetFocusControl(TControl* control) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = control;
  if (FFocusControl) FFocusControl->FreeNotification(this);
  if (Widget()) ApplyCaption();
}

QWidget* TLabel::CreateWidget(QWidget* parentWidget) { return new QLabel(parentWidget); }

// Qt reads "&" as an accelerator only in a label with a buddy; the platform's label marked it
// either way, so without one the marks are dropped rather than shown.
void TLabel::ApplyCaption() {
  auto* label = static_cast<QLabel*>(Widget());
  QWidget* buddy = FFocusControl ? FFocusControl->Widget() : nullptr;
  QString text = AnsiToQString(Caption());
  if (!buddy) text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  label->setText(text);
  label->setBuddy(buddy);
  label->setAlignment(guistdctrls_detail::HorizontalAlignment(FAlignment) |
                      guistdctrls_detail::VerticalAlignment(FLayout));
}

// The focus control's widget may be made after the label's.
void TLabel::WindowCreated() { ApplyCaption(); }

void TLabel::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) {
    FFocusControl = nullptr;
    if (Widget()) ApplyCaption();
  }
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {}

TClass TButton::StaticClass() {
  return DefineClass<TButton, TWinControl>("TButton", [](TClassBuilder<TButton>& c) {
    c.Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
    c.Prop("Default", &TButton::Default, &TButton::SetDefault);
    c.Prop("Cancel", &TButton::Cancel, &TButton::SetCancel);
  });
}

void TButton::SetDefault(bool value) {
  FDefault = value;
  if (Widget()) static_cast<QPushButton*>(Widget())->setDefault(value);
}

void TButton::Click() {
  // The form may end its modal show, or the script free it, in the handler: the form is looked
  // up first.
  TCustomForm* form = guistdctrls_detail::ParentForm(*this);
  const int result = FModalResult;
  TControl::Click();
  if (result != mrNone && form) form->SetModalResult(result);
}

QWidget* TButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QPushButton(parentWidget);
  button->setDefault(FDefault);
  QObject::connect(button, &QPushButton::clicked, [this] { RunEventHandler([this] { Click(); }); });
  return button;
}

void TButton::ApplyCaption() {
  static_cast<QPushButton*>(Widget())->setText(AnsiToQString(Caption()));
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {}

TClass TCheckBox::StaticClass() {
  return DefineClass<TCheckBox, TWinControl>("TCheckBox", [](TClassBuilder<TCheckBox>& c) {
    c.Prop("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
    c.Prop("State", &TCheckBox::State, &TCheckBox::SetState);
  });
}

void TCheckBox::SetState(TCheckBoxState value) {
  if (value == FState) return;
  FState = value;
  if (Widget()) {
    QSignalBlocker block(Widget());
    guistdctrls_detail::ShowCheckState(*static_cast<QCheckBox*>(Widget()), value);
  }
  Click();
}

QWidget* TCheckBox::CreateWidget(QWidget* parentWidget) {
  auto* box = new QCheckBox(parentWidget);
  guistdctrls_detail::ShowCheckState(*box, FState);
  // A click of the user ticks or clears the box; the grey state is set only in code.
  QObject::connect(box, &QCheckBox::clicked, [this, box](bool checked) {
    RunEventHandler([this, box, checked] {
      box->setTristate(false);
      SetChecked(checked);
    });
  });
  return box;
}

void TCheckBox::ApplyCaption() {
  static_cast<QCheckBox*>(Widget())->setText(AnsiToQString(Caption()));
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {}

TClass TRadioButton::StaticClass() {
  return DefineClass<TRadioButton, TWinControl>("TRadioButton", [](TClassBuilder<TRadioButton>& c) {
    c.Prop("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
  });
}

void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  if (Widget()) {
    QSignalBlocker block(Widget());
    // Qt would refuse to clear the checked button of an exclusive group.
    static_cast<QRadioButton*>(Widget())->setAutoExclusive(false);
    static_cast<QRadioButton*>(Widget())->setChecked(value);
    static_cast<QRadioButton*>(Widget())->setAutoExclusive(true);
  }
  if (!value) return;
  if (TWinControl* parent = Parent())
    for (int k = 0; k < parent->ControlCount(); ++k)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(k)); other && other != this)
        other->SetChecked(false);
  Click();
}

QWidget* TRadioButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QRadioButton(parentWidget);
  button->setChecked(FChecked);
  QObject::connect(button, &QRadioButton::toggled, [this](bool checked) {
    if (checked) RunEventHandler([this] { SetChecked(true); });
  });
  return button;
}

void TRadioButton::ApplyCaption() {
  static_cast<QRadioButton*>(Widget())->setText(AnsiToQString(Caption()));
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) { SetDefaultColor(clWindow); }

TClass TEdit::StaticClass() {
  return DefineClass<TEdit, TWinControl>("TEdit", [](TClassBuilder<TEdit>& c) {
    c.Prop(
        "Text", +[](const TEdit& t) { return t.Text(); },
        +[](TEdit& t, std::string v) { t.SetText(v); });
    c.Prop("CharCase", &TEdit::CharCase, &TEdit::SetCharCase);
    c.Prop("Alignment", &TEdit::Alignment, &TEdit::SetAlignment);
    c.Prop("OnChange", &TEdit::OnChange);
  });
}

std::string TEdit::Cased(std::string text) const {
  if (FCharCase == ecUpperCase) return AnsiUpperCase(text);
  if (FCharCase == ecLowerCase) return AnsiLowerCase(text);
  return text;
}

void TEdit::SetCharCase(TEditCharCase value) {
  FCharCase = value;
  SetText(Cased(FText));
}

void TEdit::SetAlignment(TAlignment value) {
  FAlignment = value;
  if (Widget())
    static_cast<QLineEdit*>(Widget())->setAlignment(guistdctrls_detail::HorizontalAlignment(value));
}

void TEdit::SetText(std::string_view given) {
  const std::string text = Cased(std::string(given));
  if (text == FText) return;
  FText = text;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QLineEdit*>(Widget())->setText(AnsiToQString(FText));
  }
  if (OnChange) OnChange(this);
}

void TEdit::SetPasswordChar(char value) {
  FPasswordChar = value;
  if (Widget())
    static_cast<QLineEdit*>(Widget())->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
  auto* edit = new QLineEdit(parentWidget);
  edit->setText(AnsiToQString(FText));
  edit->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
  edit->setAlignment(guistdctrls_detail::HorizontalAlignment(FAlignment));
  QObject::connect(edit, &QLineEdit::textEdited, [this, edit](const QString& text) {
    RunEventHandler([this, edit, &text] {
      TextEdited(QStringToAnsi(text));
      if (AnsiToQString(FText) == text) return;
      // Typed in another case than CharCase asks for.
      QSignalBlocker block(edit);
      const int at = edit->cursorPosition();
      edit->setText(AnsiToQString(FText));
      edit->setCursorPosition(at);
    });
  });
  return edit;
}

void TEdit::TextEdited(std::string text) {
  text = Cased(std::move(text));
  if (text == FText) return;
  FText = std::move(text);
  if (OnChange) OnChange(this);
}

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  SetDefaultColor(clWindow);
  FLines.OnChange = [this](TObject*) {
    if (!FTyping) ApplyLines();
    if (OnChange) OnChange(this);
  };
}

TClass TMemo::StaticClass() {
  return DefineClass<TMemo, TWinControl>("TMemo", [](TClassBuilder<TMemo>& c) {
    guistdctrls_detail::PublishStrings(c, "Lines", &TMemo::Lines, &TMemo::SetLines);
    c.Prop("Alignment", &TMemo::Alignment, &TMemo::SetAlignment);
    c.Prop("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars);
    c.Prop("OnChange", &TMemo::OnChange);
  });
}

void TMemo::SetLines(const TStrings* value) {
  if (value) FLines.Assign(*value);
}

void TMemo::SetAlignment(TAlignment value) {
  FAlignment = value;
  if (Widget()) ApplyAlignment();
}

void TMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  RecreateWidget();
}

void TMemo::ApplyLines() {
  if (!Widget()) return;
  QSignalBlocker block(Widget());
  std::string text = FLines.Text();
  // The last line's break ends it; the widget would show an empty line after it.
  if (text.size() >= 2) text.resize(text.size() - 2);
  static_cast<QPlainTextEdit*>(Widget())->setPlainText(AnsiToQString(text));
}

void TMemo::ApplyAlignment() {
  if (!Widget()) return;
  QTextOption option = static_cast<QPlainTextEdit*>(Widget())->document()->defaultTextOption();
  option.setAlignment(guistdctrls_detail::HorizontalAlignment(FAlignment));
  static_cast<QPlainTextEdit*>(Widget())->document()->setDefaultTextOption(option);
}

QWidget* TMemo::CreateWidget(QWidget* parentWidget) {
  auto* memo = new QPlainTextEdit(parentWidget);
  const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
  memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Without a horizontal scroll bar long lines wrap, as the platform's memo did.
  memo->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  return memo;
}

void TMemo::WindowCreated() {
  TWinControl::WindowCreated();
  ApplyLines();
  ApplyAlignment();
  auto* memo = static_cast<QPlainTextEdit*>(Widget());
  QObject::connect(memo, &QPlainTextEdit::textChanged, [this, memo] {
    RunEventHandler([this, memo] {
      FTyping = true;
      struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
      } reset{FTyping};
      FLines.SetText(QStringToAnsi(memo->toPlainText()));
    });
  });
}

TSpinEdit::TSpinEdit(TComponent* owner) : TControl(owner) {}

int TSpinEdit::Checked(int value) const {
  return FMinValue == FMaxValue ? value : std::clamp(value, FMinValue, FMaxValue);
}

void TSpinEdit::SetValue(int value) {
  value = Checked(value);
  if (value == FValue) return;
  FValue = value;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QSpinBox*>(Widget())->setValue(FValue);
  }
  if (OnChange) OnChange(this);
}

void TSpinEdit::SetRange(int minValue, int maxValue) {
  FMinValue = minValue;
  FMaxValue = std::max(minValue, maxValue);
  if (Widget()) {
    QSignalBlocker block(Widget());
    ApplyRange(static_cast<QSpinBox*>(Widget()));
  }
  SetValue(FValue);
}

void TSpinEdit::ApplyRange(QSpinBox* spin) const {
  if (FMinValue == FMaxValue)
    spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  else
    spin->setRange(FMinValue, FMaxValue);
  spin->setValue(FValue);
}

QWidget* TSpinEdit::CreateWidget(QWidget* parentWidget) {
  auto* spin = new QSpinBox(parentWidget);
  ApplyRange(spin);
  QObject::connect(spin, &QSpinBox::valueChanged,
                   [this](int value) { RunEventHandler([this, value] { SetValue(value); }); });
  return spin;
}

TCustomListControl::TCustomListControl(TComponent* owner) : TWinControl(owner) {}

TCustomListControl::~TCustomListControl() = default;

TClass TCustomListControl::StaticClass() {
  return DefineClass<TCustomListControl, TWinControl>(
      "TCustomListControl", [](TClassBuilder<TCustomListControl>& c) {
        c.Prop("ItemHeight", &TCustomListControl::ItemHeight, &TCustomListControl::SetItemHeight)
            .Default(16);
        c.Prop("OnDrawItem", &TCustomListControl::OnDrawItem);
        c.Prop("OnMeasureItem", &TCustomListControl::OnMeasureItem);
      });
}

void TCustomListControl::SetItemHeight(int value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  if (OwnerDrawn()) RecreateWidget();
}

TCanvas* TCustomListControl::Canvas() {
  if (FDrawCanvas) return FDrawCanvas;
  if (!FMeasureCanvas) FMeasureCanvas = std::make_unique<TImageCanvas>(1, 1);
  return FMeasureCanvas.get();
}

int TCustomListControl::MeasureItem(int index) {
  int height = FItemHeight;
  if (VariableHeight() && OnMeasureItem) {
    Canvas()->Font().Assign(Font());
    OnMeasureItem(this, index, height);
  }
  return std::max(height, 0);
}

void TCustomListControl::PaintItem(QPainter& painter, int index, const std::string& text,
                                   const TRect& rect, TOwnerDrawState state) {
  TQtCanvas canvas(painter);
  FDrawCanvas = &canvas;
  struct TDone {
    TCanvas*& Canvas;
    ~TDone() { Canvas = nullptr; }
  } done{FDrawCanvas};
  canvas.Font().Assign(Font());
  canvas.Brush().SetColor(state.Contains(odSelected) ? clHighlight : Color());
  if (state.Contains(odSelected)) canvas.Font().SetColor(clHighlightText);
  if (index >= 0 && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas.FillRect(rect);
  if (index >= 0) canvas.TextOut(rect.Left + 2, rect.Top, text);
}

QAbstractItemDelegate* TCustomListControl::NewItemDelegate(QWidget* view) {
  return new TOwnerDrawDelegate(*this, view);
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner) {
  SetDefaultColor(clWindow);
  FItems.OnChange = [this](TObject*) {
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    ApplyItems();
  };
}

TClass TCustomComboBox::StaticClass() {
  return DefineClass<TCustomComboBox, TCustomListControl>(
      "TCustomComboBox", [](TClassBuilder<TCustomComboBox>& c) {
        guistdctrls_detail::PublishStrings(c, "Items", &TCustomComboBox::Items,
                                           &TCustomComboBox::SetItems);
        c.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex);
        c.Prop(
            "Text", +[](const TCustomComboBox& t) { return t.Text(); },
            +[](TCustomComboBox& t, std::string v) { t.SetText(v); });
        c.Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle);
        c.Prop("DroppedDown", &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown);
        c.Prop("OnChange", &TCustomComboBox::OnChange);
        c.Prop("OnDropDown", &TCustomComboBox::OnDropDown);
        c.Prop("OnCloseUp", &TCustomComboBox::OnCloseUp);
      });
}

TClass TComboBox::StaticClass() {
  return DefineClass<TComboBox, TCustomComboBox>("TComboBox", [](TClassBuilder<TComboBox>&) {});
}

void TCustomComboBox::SetItems(const TStrings* value) {
  if (value) FItems.Assign(*value);
}

void TCustomComboBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < FItems.Count() ? index : -1;
  FText = FItemIndex >= 0 ? FItems.Get(FItemIndex) : std::string_view();
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->setCurrentIndex(FItemIndex);
  }
}

std::string TCustomComboBox::Text() const {
  return std::string(FItemIndex >= 0 && FStyle != csDropDown ? FItems.Get(FItemIndex) : FText);
}

// A text that is an item selects it; another is kept only by a box one may type into.
void TCustomComboBox::SetText(std::string_view text) {
  const int index = FItems.IndexOf(text);
  SetItemIndex(index);
  if (index < 0 && FStyle == csDropDown) {
    FText = text;
    if (Widget()) {
      QSignalBlocker block(Widget());
      static_cast<QComboBox*>(Widget())->setEditText(AnsiToQString(FText));
    }
  }
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  FStyle = value;
  RecreateWidget();
}

bool TCustomComboBox::DroppedDown() const {
  return Widget() && static_cast<QComboBox*>(Widget())->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  if (!Widget() || value == DroppedDown()) return;
  auto* combo = static_cast<QComboBox*>(Widget());
  value ? combo->showPopup() : combo->hidePopup();
}

bool TCustomComboBox::OwnerDrawn() const {
  return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
}

void TCustomComboBox::ApplyItems() {
  if (Widget()) FillWidget(*static_cast<QComboBox*>(Widget()));
}

void TCustomComboBox::FillWidget(QComboBox& combo) {
  QSignalBlocker block(&combo);
  combo.clear();
  combo.addItems(guistdctrls_detail::QtItems(FItems));
  if (OwnerDrawn())
    for (int k = 0; k < combo.count(); ++k)
      combo.setItemData(k, guistdctrls_detail::HeightHint(MeasureItem(k)), Qt::SizeHintRole);
  combo.setCurrentIndex(FItemIndex);
  if (combo.isEditable() && FItemIndex < 0) combo.setEditText(AnsiToQString(FText));
}

// The list's opening and closing are the combo box's own to tell, and an owner-drawn box's edit
// field its owner's to draw: a box of our own kind.
class TQtComboBox : public QComboBox {
public:
  TQtComboBox(TCustomComboBox& box, QWidget* parent) : QComboBox(parent), Box(box) {}
  void paintEvent(QPaintEvent* event) override {
    if (!Box.OwnerDrawn()) {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state{odComboBoxEdit};
    if (hasFocus()) {
      state.Include(odSelected);
      state.Include(odFocused);
    }
    if (!isEnabled()) state.Include(odDisabled);
    const int index = currentIndex();
    RunEventHandler([&] {
      Box.PaintItem(painter, index, QStringToAnsi(itemText(index)),
                    guistdctrls_detail::RectOf(field), state);
    });
    if (state.Contains(odFocused)) guistdctrls_detail::DrawFocusFrame(painter, *this, field);
  }
  void showPopup() override {
    RunEventHandler([this] {
      if (Box.OnDropDown) Box.OnDropDown(&Box);
    });
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    RunEventHandler([this] {
      if (Box.OnCloseUp) Box.OnCloseUp(&Box);
    });
  }

private:
  TCustomComboBox& Box;
};

QWidget* TCustomComboBox::CreateWidget(QWidget* parentWidget) {
  auto* combo = new TQtComboBox(*this, parentWidget);
  combo->setEditable(FStyle == csDropDown || FStyle == csSimple);
  // Typing a text that is no item must not add it to the items.
  combo->setInsertPolicy(QComboBox::NoInsert);
  if (OwnerDrawn()) combo->setItemDelegate(NewItemDelegate(combo->view()));
  FillWidget(*combo);
  QObject::connect(combo, &QComboBox::activated, [this](int index) {
    RunEventHandler([this, index] {
      SetItemIndex(index);
      if (OnChange) OnChange(this);
    });
  });
  if (combo->isEditable())
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
      RunEventHandler([this, &text] {
        FText = QStringToAnsi(text);
        FItemIndex = FItems.IndexOf(FText);
        if (OnChange) OnChange(this);
      });
    });
  return combo;
}

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomListControl(owner) {
  SetDefaultColor(clWindow);
  FItems.OnChange = [this](TObject*) {
    FSelected.assign(std::size_t(FItems.Count()), false);
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    if (FItemIndex >= 0 && !FMultiSelect) FSelected[std::size_t(FItemIndex)] = true;
    ApplyItems();
  };
}

TClass TCustomListBox::StaticClass() {
  return DefineClass<TCustomListBox, TCustomListControl>(
      "TCustomListBox", [](TClassBuilder<TCustomListBox>& c) {
        guistdctrls_detail::PublishStrings(c, "Items", &TCustomListBox::Items,
                                           &TCustomListBox::SetItems);
        c.Prop("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex);
        c.Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect);
        c.Prop("SelCount", &TCustomListBox::SelCount);
        c.Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle);
      });
}

TClass TListBox::StaticClass() {
  return DefineClass<TListBox, TCustomListBox>("TListBox", [](TClassBuilder<TListBox>&) {});
}

void TCustomListBox::SetItems(const TStrings* value) {
  if (value) FItems.Assign(*value);
}

void TCustomListBox::CheckIndex(int index) const {
  if (index < 0 || index >= FItems.Count())
    throw EListError(Format(rtltext::ListIndexError, {index}));
}

void TCustomListBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < FItems.Count() ? index : -1;
  if (FItemIndex < 0 || !FMultiSelect) FSelected.assign(FSelected.size(), false);
  if (FItemIndex >= 0) FSelected[std::size_t(FItemIndex)] = true;
  ApplySelection();
}

void TCustomListBox::SetMultiSelect(bool value) {
  FMultiSelect = value;
  if (!value) SetItemIndex(FItemIndex);
  if (Widget())
    static_cast<QListWidget*>(Widget())->setSelectionMode(
        value ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int index) const {
  CheckIndex(index);
  return FSelected[std::size_t(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
  CheckIndex(index);
  if (!FMultiSelect) {
    SetItemIndex(value ? index : (index == FItemIndex ? -1 : FItemIndex));
    return;
  }
  FSelected[std::size_t(index)] = value;
  if (value) FItemIndex = index;
  ApplySelection();
}

int TCustomListBox::SelCount() const {
  return int(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  FStyle = value;
  RecreateWidget();
}

void TCustomListBox::ApplyItems() {
  if (!Widget()) return;
  {
    QSignalBlocker block(Widget());
    auto* list = static_cast<QListWidget*>(Widget());
    list->clear();
    list->addItems(guistdctrls_detail::QtItems(FItems));
    if (OwnerDrawn())
      for (int k = 0; k < list->count(); ++k)
        list->item(k)->setSizeHint(guistdctrls_detail::HeightHint(MeasureItem(k)));
  }
  ApplySelection();
}

void TCustomListBox::ApplySelection() {
  if (!Widget()) return;
  QSignalBlocker block(Widget());
  auto* list = static_cast<QListWidget*>(Widget());
  for (int k = 0; k < list->count() && k < int(FSelected.size()); ++k)
    list->item(k)->setSelected(FSelected[std::size_t(k)]);
  if (FItemIndex >= 0)
    list->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
  else
    list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void TCustomListBox::WindowCreated() {
  TWinControl::WindowCreated();
  ApplyItems();
}

void TCustomListBox::UserSelected() {
  auto* list = static_cast<QListWidget*>(Widget());
  for (int k = 0; k < list->count() && k < int(FSelected.size()); ++k)
    FSelected[std::size_t(k)] = list->item(k)->isSelected();
  FItemIndex = list->currentRow();
}

QWidget* TCustomListBox::CreateWidget(QWidget* parentWidget) {
  auto* list = new QListWidget(parentWidget);
  list->setSelectionMode(FMultiSelect ? QAbstractItemView::MultiSelection
                                      : QAbstractItemView::SingleSelection);
  if (OwnerDrawn()) {
    list->setItemDelegate(NewItemDelegate(list));
    list->setUniformItemSizes(!VariableHeight());
  }
  QObject::connect(list, &QListWidget::itemSelectionChanged,
                   [this] { RunEventHandler([this] { UserSelected(); }); });
  QObject::connect(list, &QListWidget::currentRowChanged,
                   [this] { RunEventHandler([this] { UserSelected(); }); });
  return list;
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {}

TClass TGroupBox::StaticClass() {
  return DefineClass<TGroupBox, TWinControl>("TGroupBox", [](TClassBuilder<TGroupBox>&) {});
}

QWidget* TGroupBox::CreateWidget(QWidget* parentWidget) { return new QGroupBox(parentWidget); }

void TGroupBox::ApplyCaption() {
  static_cast<QGroupBox*>(Widget())->setTitle(AnsiToQString(Caption()));
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {}

TClass TScrollBox::StaticClass() {
  return DefineClass<TScrollBox, TScrollingWinControl>("TScrollBox",
                                                       [](TClassBuilder<TScrollBox>&) {});
}

QWidget* TScrollBox::ClientWidget() const {
  return Widget() ? static_cast<QScrollArea*>(Widget())->widget() : nullptr;
}

QWidget* TScrollBox::CreateWidget(QWidget* parentWidget) {
  auto* area = new QScrollArea(parentWidget);
  area->setWidget(new QWidget);
  return area;
}

// The inner area reaches as far as the children do, so that scrolling shows them all.
void TScrollBox::WindowCreated() {
  TScrollingWinControl::WindowCreated();
  int right = 0, bottom = 0;
  for (int k = 0; k < ControlCount(); ++k) {
    right = std::max(right, Controls(k)->Left() + Controls(k)->Width());
    bottom = std::max(bottom, Controls(k)->Top() + Controls(k)->Height());
  }
  ClientWidget()->resize(right, bottom);
}
