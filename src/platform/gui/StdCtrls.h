// The standard controls the service's settings window is made of: label, push button, check
// box, edit, spin edit, combo box and group box. Each keeps its value itself (see Controls.h)
// and fires its change event for changes made in code and by the user alike, as the platform's
// controls did. Only the properties some window uses are here.
#pragma once

#include "platform/gui/Controls.h"

class QSpinBox;

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The control that the caption's accelerator focuses; not owned, may be null.
  TControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TControl* control);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;
  void WindowCreated() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TControl* FFocusControl = nullptr;
};

class TButton : public TControl {
public:
  explicit TButton(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Not mrNone: a click also sets the form's ModalResult to it, ending a modal show.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  void Click() override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  int FModalResult = 0;
};

class TCheckBox : public TControl {
public:
  explicit TCheckBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool Checked() const { return FChecked; }
  // Fires OnClick when the state changes, whoever changed it.
  void SetChecked(bool value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  bool FChecked = false;
};

class TEdit : public TControl {
public:
  explicit TEdit(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The text (ANSI). Setting a different text fires OnChange.
  const std::string& Text() const { return FText; }
  void SetText(std::string_view text);
  // Shown in place of every character when not zero (a password field).
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char value);

  std::function<void(TObject* sender)> OnChange;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void TextEdited(std::string text);

  std::string FText;
  char FPasswordChar = 0;
};

class TSpinEdit : public TControl {
public:
  explicit TSpinEdit(TComponent* owner);
  // The value, kept within MinValue..MaxValue unless both are equal (no limits then).
  // Setting a different value fires OnChange.
  int Value() const { return FValue; }
  void SetValue(int value);
  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  // Sets both limits and brings the value within them.
  void SetRange(int minValue, int maxValue);

  std::function<void(TObject* sender)> OnChange;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  int Checked(int value) const;
  void ApplyRange(QSpinBox* spin) const;

  int FValue = 0;
  int FMinValue = 0;
  int FMaxValue = 0;
};

// A drop-down list to choose one of its items from.
class TComboBox : public TControl {
public:
  explicit TComboBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  const std::vector<std::string>& Items() const { return FItems; }
  // Removes every item; the selection becomes -1.
  void Clear();
  void AddItem(std::string_view item);
  // The selected item's index, -1 for none; an index outside the items selects none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  std::vector<std::string> FItems;
  int FItemIndex = -1;
};

class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;
};
