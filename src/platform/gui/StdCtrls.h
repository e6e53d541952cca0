// The standard controls the service's settings window and scripts' forms are made of: label,
// push button, check box, radio button, edit, memo, spin edit, combo box, list box, group box
// and scroll box. Each keeps its value itself (see Controls.h) and fires its change event for
// changes made in code and by the user alike, as the platform's controls did. Only the
// properties some window or script uses are here.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/rtl/StringList.h"

class QSpinBox;

PUBLISHED_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);
PUBLISHED_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);
// An editable drop-down list, a list always open, or a drop-down list to choose from only; the
// owner-drawn styles show as the last.
PUBLISHED_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
               csOwnerDrawVariable);
PUBLISHED_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
// Owner-drawn list boxes show their lines as text, as the standard style does.
PUBLISHED_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The control that the caption's accelerator focuses; not owned, may be null.
  TControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TControl* control);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;
  void WindowCreated() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TControl* FFocusControl = nullptr;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TTextLayout FLayout = TTextLayout::tlTop;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Not mrNone: a click also sets the form's ModalResult to it, ending a modal show.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  // Enter in the button's form clicks the default button, Esc the cancelling one (when the
  // control with the focus leaves the key).
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  void Click() override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  int FModalResult = 0;
  bool FDefault = false;
  bool FCancel = false;
};

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool Checked() const { return FState == cbChecked; }
  // Fires OnClick when the state changes, whoever changed it.
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  // cbGrayed shows the box neither ticked nor clear.
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  TCheckBoxState FState = cbUnchecked;
};

// One choice among the radio buttons of the same parent: checking one clears the others.
class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool Checked() const { return FChecked; }
  // Fires OnClick when it becomes checked.
  void SetChecked(bool value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  bool FChecked = false;
};

class TEdit : public TWinControl {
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
  // Upper or lower case turns the text, and what is typed, into that case.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  std::function<void(TObject* sender)> OnChange;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void TextEdited(std::string text);
  std::string Cased(std::string text) const;

  std::string FText;
  char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

// Text of several lines; Lines holds them, and what the user types reaches Lines at once.
class TMemo : public TWinControl {
public:
  explicit TMemo(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TStringList& Lines() { return FLines; }
  void SetLines(const TStrings* value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);

  std::function<void(TObject* sender)> OnChange;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Fills the new widget with Lines and listens to what the user types.
  void WindowCreated() override;

private:
  void ApplyLines();
  void ApplyAlignment();

  TStringList FLines;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TScrollStyle FScrollBars = ssNone;
  // Set while the user's text is copied into Lines, which then must not rewrite the widget.
  bool FTyping = false;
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

// A drop-down list to choose one of its items from, or to type into (csDropDown).
class TCustomComboBox : public TWinControl {
public:
  explicit TCustomComboBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  void SetItems(const TStrings* value);
  // Removes every item; the selection becomes -1.
  void Clear() { FItems.Clear(); }
  void AddItem(std::string_view item) { FItems.Add(std::string(item)); }
  // The selected item's index, -1 for none; an index outside the items selects none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  // The text shown: the selected item's, or what the user typed (csDropDown).
  std::string Text() const;
  void SetText(std::string_view text);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // The list is open; setting it opens or closes the list of a shown box.
  bool DroppedDown() const;
  void SetDroppedDown(bool value);

  // The selection or the typed text changed (by the user).
  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnDropDown;
  std::function<void(TObject* sender)> OnCloseUp;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void ApplyItems();

  TStringList FItems;
  int FItemIndex = -1;
  std::string FText;
  TComboBoxStyle FStyle = csDropDown;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A list of lines to choose one or, with MultiSelect, several from.
class TCustomListBox : public TWinControl {
public:
  explicit TCustomListBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TStringList& Items() { return FItems; }
  void SetItems(const TStrings* value);
  // The line with the focus (the one selected without MultiSelect), -1 for none; -1 also clears
  // the selection, an index outside the lines counts as -1.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return FMultiSelect; }
  // Switching it off keeps only the line at ItemIndex selected.
  void SetMultiSelect(bool value);
  // Whether line index is selected; raises EListError "List index out of bounds (%d)" outside
  // the lines. Selecting a line without MultiSelect makes it the only one (and ItemIndex).
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  // The number of selected lines.
  int SelCount() const;
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value) { FStyle = value; }

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Shows the lines and the selection made before the widget.
  void WindowCreated() override;

private:
  void CheckIndex(int index) const;
  void ApplyItems();
  void ApplySelection();
  void UserSelected();

  TStringList FItems;
  std::vector<bool> FSelected;
  int FItemIndex = -1;
  bool FMultiSelect = false;
  TListBoxStyle FStyle = lbStandard;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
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

// An area whose children may lie beyond its edges: scroll bars appear as they are needed.
class TScrollBox : public TScrollingWinControl {
public:
  explicit TScrollBox(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  QWidget* ClientWidget() const override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void WindowCreated() override;
};
