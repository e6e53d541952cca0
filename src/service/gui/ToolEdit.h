// The folder edit box of the settings window, in three layers: TCustomComboEdit, a one-line edit
// with a TKvSpeedButton inside its right edge; TFileDirEdit, with the dialog events, dropped
// files and the default glyph; TDirectoryEdit, with the folder dialog and several folders joined
// by ";".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "platform/ui/ShortCuts.h"
#include "service/gui/KVCtrls.h"

PUBLISHED_ENUM(TGlyphKind, gkCustom, gkDefault, gkDropDown, gkEllipsis);
// dkPlatform: a folder picker with DialogOptions; dkWin32: the platform's folder browser.
PUBLISHED_ENUM(TDirDialogKind, dkPlatform, dkWin32);
PUBLISHED_ENUM(TSelectDirOpt, sdAllowCreate, sdPerformCreate, sdPrompt);
using TSelectDirOpts = TSet<TSelectDirOpt>;

class TCustomComboEdit;

// The button inside a combo edit: a left press first gives the box the focus, and the button
// draws two lines at its left edge while it is not pressed.
class TEditButton : public TKvSpeedButton {
public:
  explicit TEditButton(TCustomComboEdit* edit);
  void MouseDown(TMouseButton button, int x, int y) override;

protected:
  void Paint(TCanvas& canvas) override;

private:
  TCustomComboEdit* FEdit;
};

class TCustomComboEdit : public TWinControl {
public:
  // 121 x 21 pixels, with its button (21 pixels wide) made and placed.
  explicit TCustomComboEdit(TComponent* owner);
  ~TCustomComboEdit() override;

  // The text (ANSI). Setting a different text fires OnChange.
  const std::string& Text() const { return FText; }
  void SetText(std::string_view text);
  // Entering the box from the keyboard selects its text (only with DirectInput).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  // Off: typing and pasting do nothing, the button still works.
  bool DirectInput() const { return FDirectInput; }
  void SetDirectInput(bool value);
  // On: no typing and no button.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // The edit mask ("mask;save literals;blank"): 0 a digit, 9 an optional one, L and l a letter,
  // A and a a letter or digit, C and c any character, # a digit or sign, \ the next one as is.
  // The box refuses what the mask does not allow; empty: no mask.
  const std::string& EditMask() const { return FEditMask; }
  void SetEditMask(std::string_view value);
  // On: the selection is not shown once another control has the focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value) { FHideSelection = value; }
  // Pixels: the taller of the system font's and the box's font's line, its borders and one
  // more; the box never gets lower.
  int MinimumHeight() const;
  // The key that presses the button; Alt+Down (32808) by default.
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut value) { FClickKey = value; }
  TGlyphKind GlyphKind() const { return FGlyphKind; }
  void SetGlyphKind(TGlyphKind value);
  // The button's glyph; setting one switches GlyphKind to gkCustom.
  const TBitmap& Glyph() const { return FButton->Glyph(); }
  void SetGlyph(const TBitmap* value);
  int NumGlyphs() const { return FButton->NumGlyphs(); }
  void SetNumGlyphs(int value) { FButton->SetNumGlyphs(value); }
  // Pixels; below 2 the button is hidden and the click key does nothing.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  const std::string& ButtonHint() const { return FButton->Hint(); }
  void SetButtonHint(std::string_view value) { FButton->SetHint(value); }
  TEditButton* Button() const { return FButton; }

  // What a click on the button does: ButtonClick, unless the box is ReadOnly.
  void EditButtonClick();
  // A key pressed in the box; true when it was consumed: the click key pressing the button,
  // Enter always and Escape when the parent form took them as dialog keys (its default and
  // cancelling buttons) first.
  bool KeyDown(TShortCut key);
  // For the box's widget: the button follows the box's size, and typed text comes in here.
  void PlaceButton();
  void TextEdited(std::string text);

  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnButtonClick;

protected:
  // Fires OnButtonClick; the boxes that open a dialog do it here.
  virtual void ButtonClick();
  // The glyph gkDefault shows, null for none, and its number of images.
  virtual const TBitmap* DefaultGlyph() const { return nullptr; }
  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Removes the selected part of the text, when the box shows one.
  void RemoveSelectedText();
  // The ButtonWidth the glyph kind implies; a different one is stored.
  int ImpliedButtonWidth() const;
  bool ButtonWidthStored() const { return FButtonWidth != ImpliedButtonWidth(); }

private:
  void ApplyGlyphKind();
  void ApplyInputMode();

  std::string FText;
  std::string FEditMask;
  bool FHideSelection = true;
  bool FAutoSelect = true;
  bool FDirectInput = true;
  bool FReadOnly = false;
  TShortCut FClickKey = 32808;
  TGlyphKind FGlyphKind = gkCustom;
  int FButtonWidth = 21;
  TEditButton* FButton;
};

// A box for file system names: dialog events, dropped files and the folder glyph.
class TFileDirEdit : public TCustomComboEdit {
public:
  // GlyphKind gkDefault (the folder glyph).
  explicit TFileDirEdit(TComponent* owner);

  // The box takes folders and files dropped on it.
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool value) { FAcceptFiles = value; }
  // Takes the first dropped item, or every one when the box holds several, in the order given;
  // then fires OnDropFiles.
  void HandleDroppedFiles(const std::vector<std::string>& items);

  // Before and after the dialog: may change the name and clear the action flag to cancel.
  using TDialogEvent = std::function<void(TObject* sender, std::string& name, bool& action)>;
  TDialogEvent OnBeforeDialog;
  TDialogEvent OnAfterDialog;
  std::function<void(TObject* sender)> OnDropFiles;

protected:
  const TBitmap* DefaultGlyph() const override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  // Puts one dropped item into the text.
  virtual void AcceptDroppedFile(const std::string& item) = 0;
  // True when every dropped item is taken.
  virtual bool MultipleItems() const { return false; }

private:
  bool FAcceptFiles = false;
};

class TDirectoryEdit : public TFileDirEdit {
public:
  explicit TDirectoryEdit(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TDirDialogKind DialogKind() const { return FDialogKind; }
  void SetDialogKind(TDirDialogKind value) { FDialogKind = value; }
  // The folder browser's title (dkWin32).
  const std::string& DialogText() const { return FDialogText; }
  void SetDialogText(std::string_view value) { FDialogText = value; }
  // The picker's options (dkPlatform): sdAllowCreate lets it make new folders. It only hands
  // back folders that exist, so sdPerformCreate and sdPrompt never have anything to do.
  TSelectDirOpts DialogOptions() const { return FDialogOptions; }
  void SetDialogOptions(TSelectDirOpts value) { FDialogOptions = value; }
  // Where the dialog starts when the box is empty; becomes each accepted folder that exists.
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(std::string_view value) { FInitialDir = value; }
  // Accepted and dropped folders are appended with ";" instead of replacing the text.
  bool MultipleDirs() const { return FMultipleDirs; }
  void SetMultipleDirs(bool value) { FMultipleDirs = value; }

  // The folder dialog, as a click on the button runs it: OnButtonClick, OnBeforeDialog, the
  // dialog at the candidate folder ("/" when it does not exist), OnAfterDialog, the text.
  void BrowseButtonClick();
  // The text with every folder in its long (or short) form, each ";"-separated item on its own
  // with MultipleDirs; empty results add no separator.
  std::string GetLongName() const;
  std::string GetShortName() const;

protected:
  void ButtonClick() override { BrowseButtonClick(); }
  void AcceptDroppedFile(const std::string& item) override;
  bool MultipleItems() const override { return FMultipleDirs; }

private:
  bool RunDialog(std::string& folder);
  void TakeFolder(const std::string& folder);
  std::string ConvertedName(std::string (*convert)(std::string_view)) const;

  TDirDialogKind FDialogKind = dkPlatform;
  std::string FDialogText;
  TSelectDirOpts FDialogOptions;
  std::string FInitialDir;
  bool FMultipleDirs = false;
};

// Frees what all boxes share (the default glyph); called once at shutdown, after the last box.
void DestroyToolEditGlobals();
