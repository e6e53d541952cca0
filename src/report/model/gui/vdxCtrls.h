// The report generator's own controls, Qt widgets of the preview's tool bar, the designer and the
// editor forms: the flat combo box, the font combo with its recently used fonts, the edit box with
// a button, and the scroll window under the page areas. They live beside the model's forms, the
// lowest library with widgets, so that the model's editor forms can use them as well.
#pragma once

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <string>

#include "platform/graphics/Colors.h"

class QLabel;
class QToolButton;

namespace report {

// c1 mixed with c2 at a parts of c1 in 100 (in 1000 from a = 100 on), system colours resolved
// first; each channel rounds half up: (c1 * a + c2 * (base - a) + base / 2) / base.
TColor Blend(TColor c1, TColor c2, int a);

// The flat combo box: an editable drop-down with a one-pixel frame and a narrow arrow button,
// drawn "hot" while the mouse is over it, its edit has the focus or its list is open.
class TvdxCustomComboBox : public QComboBox {
public:
  explicit TvdxCustomComboBox(QWidget* parent = nullptr);

  int ArrowButtonWidth() const { return FArrowButtonWidth; }
  // Pixels left of the edit text kept for a picture; the edit moves right by as many.
  int PictureIndent() const { return FPictureIndent; }
  void SetPictureIndent(int value);
  // Width of the open list; 0 means the control's width.
  int ListWidth() const { return FListWidth; }
  void SetListWidth(int value) { FListWidth = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // True once the list last opened above the control, the screen lacking room below.
  bool ListOpensUpward() const { return FListOpensUpward; }

  void showPopup() override;
  void hidePopup() override;

protected:
  // Paints the area left of the edit (PictureIndent wide); here the window colour.
  virtual void DrawPictureArea(QPainter& painter, const QRect& area);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Where the edit sits: right of the picture area, left of the button, inside the frame.
  QRect EditRect() const;
  void PlaceEdit();
  bool Hot() const;

  int FArrowButtonWidth = 11;
  int FPictureIndent = 0;
  int FListWidth = 0;
  bool FReadOnly = false;
  bool FListOpensUpward = false;
  bool FDroppedDown = false;
};

class TvdxComboBox : public TvdxCustomComboBox {
public:
  using TvdxCustomComboBox::TvdxCustomComboBox;
};

// The font chooser: every family of the font module, led by up to five recently chosen fonts
// that the user's registry keeps under MRURegKey as "Font"n and "FontType"n (n = 0 the most
// recent). Each item carries its font-type bits (Qt::UserRole). While the list is open a window
// beside it shows the highlighted font's name in that font.
class TvdxFontComboBox : public TvdxCustomComboBox {
public:
  static constexpr const char* DefaultMRURegKey = "\\Software\\Vendarolixco\\MRUFont";

  // Fills the list at once (the registry read included).
  explicit TvdxFontComboBox(QWidget* parent = nullptr);
  ~TvdxFontComboBox() override;

  // A registry key path ("\Software\..."); empty sets the default key.
  const std::string& MRURegKey() const { return FMRURegKey; }
  void SetMRURegKey(std::string_view value);
  bool ShowMRU() const { return FShowMRU; }
  void SetShowMRU(bool value) { FShowMRU = value; }
  // Index of the last recent font at the top of the list; -1 for none.
  int MRUCount() const { return FMRUCount; }
  bool Refilling() const { return FRefilling; }
  // The item's font-type bits (TRUETYPE_FONTTYPE, DEVICE_FONTTYPE).
  int FontType(int index) const;
  // The window showing the highlighted font while the list is open.
  QLabel* FontPreview() const { return FFontPreview; }

  // Lists the families sorted and, with ShowMRU, puts the recent fonts the registry names first
  // (a name no longer installed is cleared there); the text stays when it names an item, else
  // item 0 is selected.
  void PopulateList();

  // The user chose item index: it (or its recent copy) moves to the top of the recent fonts,
  // which are written back; then OnClick. The list emits this for a choice.
  void ChooseItem(int index);
  // Fired when the user chose an item, unless the list is being refilled.
  std::function<void()> OnClick;

  void showPopup() override;

protected:
  void hidePopup() override;
  void DrawPictureArea(QPainter& painter, const QRect& area) override;
  bool event(QEvent* event) override;

private:
  void WriteMRU();
  void PlacePreview();

  std::string FMRURegKey = DefaultMRURegKey;
  bool FShowMRU = true;
  int FMRUCount = -1;
  bool FRefilling = false;
  QLabel* FFontPreview = nullptr;
};

// An edit box with a small button at its right edge, which fires OnButtonClick (an expression
// editor, a file chooser). Enter and Escape reach the dialog's default and cancel buttons.
class TvdxComboEdit : public QLineEdit {
public:
  explicit TvdxComboEdit(QWidget* parent = nullptr);

  // The button's picture; without one it shows "...".
  void SetGlyph(const QPixmap& glyph);
  bool ButtonEnabled() const { return FButtonEnabled; }
  // Enables the button alone; disabling the whole control disables it too.
  void SetButtonEnabled(bool value);
  void SetButtonHint(const QString& hint);
  QToolButton* Button() const { return FButton; }

  // Fired after the control took the focus, on a click of the button.
  std::function<void()> OnButtonClick;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void PlaceButton();

  QToolButton* FButton = nullptr;
  bool FButtonEnabled = true;
};

// The scrolling base of the preview's page areas and the code editor: ranges, visible page sizes
// and positions of its own, in pixels, on the two scroll bars. Positions stay within 0 and
// range - page; a change calls HorzPositionChanged or VertPositionChanged, a repeat does nothing.
// Arrows step LineStep, a click beside the thumb PageStep.
class TvdxScrollWin : public QAbstractScrollArea {
public:
  explicit TvdxScrollWin(QWidget* parent = nullptr);

  // True: a single border; false: none.
  bool BorderStyle() const { return FBorder; }
  void SetBorderStyle(bool single);

  int HorzPosition() const { return FHorzPosition; }
  int VertPosition() const { return FVertPosition; }
  int HorzRange() const { return FHorzRange; }
  int VertRange() const { return FVertRange; }
  int HorzPage() const { return FHorzPage; }
  int VertPage() const { return FVertPage; }
  // The visible extent; the range is applied again.
  void SetHScrollPage(int page);
  void SetVScrollPage(int page);
  // The scrolled extent; the bar runs from 0 to range - page, or to 0 when range < page.
  void SetHScrollRange(int range);
  void SetVScrollRange(int range);
  void SetHScrollPos(int position);
  void SetVScrollPos(int position);

  int LineStep = 1;
  int PageStep = 10;

protected:
  virtual void HorzPositionChanged() {}
  virtual void VertPositionChanged() {}

  // Fills the visible area with the control's colour.
  void paintEvent(QPaintEvent* event) override;
  // Tab stays with the control, as arrows and every other key do.
  bool focusNextPrevChild(bool next) override;

private:
  void ApplyBar(QScrollBar* bar, int range, int page, int position);
  // The bar's action mapped onto the positions: arrows LineStep, beside the thumb PageStep,
  // Home 0, End the range.
  int ActionTarget(int action, int position, int range, int tracked) const;

  bool FBorder = true;
  int FHorzPosition = 0;
  int FVertPosition = 0;
  int FHorzRange = 0;
  int FVertRange = 0;
  int FHorzPage = 0;
  int FVertPage = 0;
  bool FApplying = false;
};

}  // namespace report
