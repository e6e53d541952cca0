// The standard controls over Qt's widgets. A value set in code reaches the widget with its
// signals blocked, and a value the user enters reaches the control through the widget's "user
// edited" signal, so each change fires the control's event exactly once.
#include "platform/gui/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <limits>

#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtti/Published.h"

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

TClass TLabel::StaticClass() {
  return DefineClass<TLabel, TControl>("TLabel", [](TClassBuilder<TLabel>&) {});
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

TButton::TButton(TComponent* owner) : TControl(owner) {}

TClass TButton::StaticClass() {
  return DefineClass<TButton, TControl>("TButton", [](TClassBuilder<TButton>& c) {
    c.Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
  });
}

void TButton::Click() {
  TControl::Click();
  if (FModalResult == mrNone) return;
  TWinControl* parent = Parent();
  while (parent && !dynamic_cast<TForm*>(parent)) parent = parent->Parent();
  if (parent) static_cast<TForm*>(parent)->SetModalResult(FModalResult);
}

QWidget* TButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QPushButton(parentWidget);
  QObject::connect(button, &QPushButton::clicked, [this] { RunEventHandler([this] { Click(); }); });
  return button;
}

void TButton::ApplyCaption() {
  static_cast<QPushButton*>(Widget())->setText(AnsiToQString(Caption()));
}

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) {}

TClass TCheckBox::StaticClass() {
  return DefineClass<TCheckBox, TControl>("TCheckBox", [](TClassBuilder<TCheckBox>& c) {
    c.Prop("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
  });
}

void TCheckBox::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QCheckBox*>(Widget())->setChecked(value);
  }
  Click();
}

QWidget* TCheckBox::CreateWidget(QWidget* parentWidget) {
  auto* box = new QCheckBox(parentWidget);
  box->setChecked(FChecked);
  QObject::connect(box, &QCheckBox::toggled, [this](bool checked) {
    RunEventHandler([this, checked] { SetChecked(checked); });
  });
  return box;
}

void TCheckBox::ApplyCaption() {
  static_cast<QCheckBox*>(Widget())->setText(AnsiToQString(Caption()));
}

TEdit::TEdit(TComponent* owner) : TControl(owner) {}

TClass TEdit::StaticClass() {
  return DefineClass<TEdit, TControl>("TEdit", [](TClassBuilder<TEdit>& c) {
    c.Prop(
        "Text", +[](const TEdit& t) { return t.Text(); },
        +[](TEdit& t, std::string v) { t.SetText(v); });
    c.Prop("OnChange", &TEdit::OnChange);
  });
}

void TEdit::SetText(std::string_view text) {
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
  QObject::connect(edit, &QLineEdit::textEdited, [this](const QString& text) {
    RunEventHandler([this, &text] { TextEdited(QStringToAnsi(text)); });
  });
  return edit;
}

void TEdit::TextEdited(std::string text) {
  if (text == FText) return;
  FText = std::move(text);
  if (OnChange) OnChange(this);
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

TComboBox::TComboBox(TComponent* owner) : TControl(owner) {}

TClass TComboBox::StaticClass() {
  return DefineClass<TComboBox, TControl>("TComboBox", [](TClassBuilder<TComboBox>& c) {
    c.Prop("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
  });
}

void TComboBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->clear();
  }
}

void TComboBox::AddItem(std::string_view item) {
  FItems.emplace_back(item);
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->addItem(AnsiToQString(item));
  }
}

void TComboBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < int(FItems.size()) ? index : -1;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->setCurrentIndex(FItemIndex);
  }
}

QWidget* TComboBox::CreateWidget(QWidget* parentWidget) {
  auto* combo = new QComboBox(parentWidget);
  for (const std::string& item : FItems) combo->addItem(AnsiToQString(item));
  combo->setCurrentIndex(FItemIndex);
  QObject::connect(combo, &QComboBox::activated,
                   [this](int index) { RunEventHandler([this, index] { FItemIndex = index; }); });
  return combo;
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {}

TClass TGroupBox::StaticClass() {
  return DefineClass<TGroupBox, TWinControl>("TGroupBox", [](TClassBuilder<TGroupBox>&) {});
}

QWidget* TGroupBox::CreateWidget(QWidget* parentWidget) { return new QGroupBox(parentWidget); }

void TGroupBox::ApplyCaption() {
  static_cast<QGroupBox*>(Widget())->setTitle(AnsiToQString(Caption()));
}
