// The standard controls the service's settings window and scripts' forms are made of: label,
// push button, check box, radio button, edit, memo, spin edit, combo box, list box, group box
// and scroll box. Each keeps its value itself (see Controls.h) and fires its change event for
// changes made in code and by the user alike, as the platform's controls did. Only the
// properties some window or script uses are here.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/StringList.h"

class QAbstractItemDelegate;
class QComboBox;
class QPainter;
class QSpinBox;
class TCanvas;
class TImageCanvas;

PUBLISHED_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);
PUBLISHED_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);
// An editable drop-down list, a list always open, or a drop-down list to choose from only; the
// owner-drawn styles are drop-down lists to choose from whose lines and edit field their owner
// draws (TCustomListControl).
PUBLISHED_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
               csOwnerDrawVariable);
PUBLISHED_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
// Lines shown as text, or drawn by their owner all of one height or each of its own.
PUBLISHED_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);
// How an owner-drawn line is to show: selected, disabled, with the keyboard focus, or as a combo
// box's edit field rather than a line of its list. The order is the platform's, so the bits that
// scripts test State with keep their values (odSelected 1, odDisabled 4, odFocused 16,
// odComboBoxEdit 4096).
PUBLISHED_ENUM(TOwnerDrawStateType, odSelected, odGrayed, odDisabled, odChecked, odFocused,
               odDefault, odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1,
               odReserved2, odComboBoxEdit);
using TOwnerDrawState = TSet<TOwnerDrawStateType>;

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

// What list and combo boxes share: lines their owner may draw. In an owner-drawn style each line
// is ItemHeight pixels high, or in a variable style as high as OnMeasureItem makes it, and
// OnDrawItem draws it on Canvas; without a handler the line's text is drawn on its filled
// rectangle. The heights are asked for as the lines reach the window: when it is made and each
// time the lines change.
class TCustomListControl : public TWinControl {
public:
  explicit TCustomListControl(TComponent* owner);
  ~TCustomListControl() override;
  // Published: ItemHeight, OnDrawItem and OnMeasureItem.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // In pixels; the height OnMeasureItem starts from. The standard styles size lines by the font;
  // an owner-drawn control's window is made anew for a new height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  // While a line is drawn, the canvas on the window under it, made ready with the control's font
  // and colour (the highlight colours for a selected line); at other times one that shows
  // nothing, with the control's font while OnMeasureItem runs, for measuring text.
  TCanvas* Canvas();

  // Draws line index (-1 never comes) into rect, in the coordinates of the control's client
  // area, or of its open list for a combo box's line there.
  std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>
      OnDrawItem;
  // Sets the height of line index in a variable style; height comes in as ItemHeight. A height
  // below 0 counts as 0.
  std::function<void(TWinControl* control, int index, int& height)> OnMeasureItem;

protected:
  virtual bool OwnerDrawn() const = 0;
  virtual bool VariableHeight() const = 0;
  // The height line index is shown with: ItemHeight, or what OnMeasureItem makes of it.
  int MeasureItem(int index);
  // Draws line index, showing text, into rect through painter: the canvas is made ready, then
  // OnDrawItem draws, or the text is drawn on the filled rectangle; index -1 (an empty edit
  // field) is only filled.
  void PaintItem(QPainter& painter, int index, const std::string& text, const TRect& rect,
                 TOwnerDrawState state);
  // A delegate, owned by view, that sizes the lines of view by the heights stored in them
  // (MeasureItem's) and paints them through PaintItem, with the focus frame after.
  QAbstractItemDelegate* NewItemDelegate(QWidget* view);

private:
  friend class TOwnerDrawDelegate;
  int FItemHeight = 16;
  TCanvas* FDrawCanvas = nullptr;
  std::unique_ptr<TImageCanvas> FMeasureCanvas;
};

// A drop-down list to choose one of its items from, or to type into (csDropDown).
class TCustomComboBox : public TCustomListControl {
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
  bool OwnerDrawn() const override;
  bool VariableHeight() const override { return FStyle == csOwnerDrawVariable; }

private:
  friend class TQtComboBox;
  void ApplyItems();
  // Fills the widget with the items, their heights when owner-drawn, and the selection.
  void FillWidget(QComboBox& combo);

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
class TCustomListBox : public TCustomListControl {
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
  void SetStyle(TListBoxStyle value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Shows the lines and the selection made before the widget.
  void WindowCreated() override;
  bool OwnerDrawn() const override { return FStyle != lbStandard; }
  bool VariableHeight() const override { return FStyle == lbOwnerDrawVariable; }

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
