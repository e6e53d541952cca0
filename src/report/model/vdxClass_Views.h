// The printable objects' base: a fill, a frame of four sides with a drop shadow, placement
// rules for the engine, a data link, and the drawing protocol every view shares (BeginDraw,
// DrawBackground, DrawFrame); with the memo's companions, the conditional highlight and the
// display format that turns a value into text. Memos themselves live in vdxClass_Memo.h.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Enumerations.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxDataSets.h"

namespace report {

class TvdxDataSet;
class TvdxFrame;

PUBLISHED_ENUM(TvdxFrameStyle, fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot,
               fsSquare);
PUBLISHED_ENUM(TvdxFrameType, ftLeft, ftRight, ftTop, ftBottom);
using TvdxFrameTypes = TSet<TvdxFrameType>;
PUBLISHED_ENUM(TvdxAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient);
PUBLISHED_ENUM(TvdxShiftMode, smDontShift, smAlways, smWhenOverlapped);
PUBLISHED_ENUM(TvdxStretchMode, smDontStretch, smActualHeight, smMaxHeight);
PUBLISHED_ENUM(TvdxFormatKind, fkText, fkNumeric, fkDateTime, fkBoolean);

// One side of a frame; each value is stored only where it differs from its frame's.
class TvdxFrameLine : public TPersistent {
public:
  explicit TvdxFrameLine(const TvdxFrame* frame) : FFrame(frame) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  TColor Color = clBlack;
  TvdxFrameStyle Style = fsSolid;
  // Pixels at 96 dpi.
  double Width = 1;

  bool IsColorStored() const;
  bool IsStyleStored() const;
  bool IsWidthStored() const;

private:
  const TvdxFrame* FFrame;
};

class TvdxFrame : public TPersistent {
public:
  TvdxFrame();
  ~TvdxFrame() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  TColor Color() const { return FColor; }
  // Colour, style and width set the frame's value and all four sides'.
  void SetColor(TColor value);
  TvdxFrameStyle Style() const { return FStyle; }
  void SetStyle(TvdxFrameStyle value);
  double Width() const { return FWidth; }
  void SetWidth(double value);
  TvdxFrameLine* LeftLine() const { return &FLeftLine; }
  TvdxFrameLine* TopLine() const { return &FTopLine; }
  TvdxFrameLine* RightLine() const { return &FRightLine; }
  TvdxFrameLine* BottomLine() const { return &FBottomLine; }
  void SetLeftLine(const TvdxFrameLine* value) { FLeftLine.Assign(value); }
  void SetTopLine(const TvdxFrameLine* value) { FTopLine.Assign(value); }
  void SetRightLine(const TvdxFrameLine* value) { FRightLine.Assign(value); }
  void SetBottomLine(const TvdxFrameLine* value) { FBottomLine.Assign(value); }

  bool IsShadowWidthStored() const { return ShadowWidth != 4; }
  bool IsWidthStored() const { return FWidth != 1; }

  bool DropShadow = false;
  TColor ShadowColor = clBlack;
  double ShadowWidth = 4;
  // The sides drawn.
  TvdxFrameTypes Typ;

private:
  TColor FColor = clBlack;
  TvdxFrameStyle FStyle = fsSolid;
  double FWidth = 1;
  // The sides live in the frame, as every view has one and pages build thousands of views; a
  // published sub-object stays writable through the const getters, as the platform reads it.
  mutable TvdxFrameLine FLeftLine{this};
  mutable TvdxFrameLine FTopLine{this};
  mutable TvdxFrameLine FRightLine{this};
  mutable TvdxFrameLine FBottomLine{this};
};

// A line of thickness t (0 counts as 1) as t one-pixel lines in the canvas's pen, stacked
// across the line's main direction; frames, shapes, lines and check boxes share it.
void DrawThickLine(TCanvas& canvas, int xa, int ya, int xb, int yb, int t);
// The pen style of the dashed frame styles (fsDash to fsDashDotDot); solid for the others.
TPenStyle DashedPen(TvdxFrameStyle style);

class TvdxView : public TvdxReportComponent {
public:
  explicit TvdxView(TComponent* owner);
  ~TvdxView() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // BeginDraw, DrawBackground, DrawFrame. Scales map pixels at 96 dpi to device units;
  // offsets are device units.
  virtual void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  // Computes the device rectangle X, Y, X1, Y1 (less the shadow).
  // canvas may be null where only the rectangles are wanted.
  virtual void BeginDraw(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                         double offsetY);
  virtual void DrawBackground();
  virtual void DrawFrame();

  // Saves TagStr and URL besides the bounds; AfterPrint restores them.
  void BeforePrint() override;
  // Expands the bracketed expressions of TagStr and URL.
  void EvaluateData() override;
  void AfterPrint() override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  // Replaces every bracketed expression of text by its value through the report's Calc.
  void ExpandBrackets(std::string& text);

  TvdxDataSet* DataSet() const { return FDataSetLink.DataSet(); }
  // Stores the dataset and copies its user name (empty for none).
  void SetDataSet(TvdxDataSet* value);
  // The assigned dataset's user name, else the stored name.
  std::string DataSetName() const;
  // Stores the name and looks the dataset up by it.
  void SetDataSetName(const std::string& value);
  bool IsDataField() const;
  TvdxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(const TvdxFrame* value) { FFrame->Assign(value); }

  TvdxAlign Align = baNone;
  bool Printable = true;
  TvdxShiftMode ShiftMode = smAlways;
  std::string Hint;
  bool ShowHint = false;
  TBrushStyle BrushStyle = bsSolid;
  TColor Color = clTransparent;
  int32_t Cursor = 0;
  std::string DataField;
  std::string TagStr;
  std::string URL;

protected:
  void Notification(TComponent* component, TOperation operation) override;

  // Valid from BeginDraw to the end of the drawing call that made it.
  TCanvas* FCanvas = nullptr;
  double FScaleX = 1;
  double FScaleY = 1;
  double FOffsetX = 0;
  double FOffsetY = 0;
  int FX = 0;
  int FY = 0;
  int FX1 = 0;
  int FY1 = 0;
  int FDX = 0;
  int FDY = 0;
  int FFrameWidth = 0;

private:
  void DrawSide(TvdxFrameType side, const TvdxFrameLine& line);

  TvdxDataSetLink FDataSetLink{*this};
  std::unique_ptr<TvdxFrame> FFrame;
  std::string FSavedTagStr;
  std::string FSavedURL;
};

// The view items of the designer's context menu, which the view editor shows and applies:
// tag 50 "Shift", 51 "Shift When Overlapped", 52 "Visible", 53 "Printable".
inline constexpr int ViewMenuFirstTag = 50;
inline constexpr int ViewMenuLastTag = 53;
// The check mark of item tag for view.
bool ViewMenuItemChecked(const TvdxView& view, int tag);
// Applies item tag with its new check state to every selected view whose Restrictions lack
// rfDontModify; other objects and tags are skipped. True when any view changed.
bool ApplyViewMenuItem(std::span<TvdxComponent* const> selection, int tag, bool checked);

// A conditional font and colour of a memo; Active is set by the memo while it prints.
class TvdxHighlight : public TPersistent {
public:
  TvdxHighlight();
  ~TvdxHighlight() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Copies Font, Color and Condition, not Active.
  void Assign(const TObject* source) override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value) { FFont->Assign(*value); }

  bool Active = false;
  TColor Color = clTransparent;
  // A report expression.
  std::string Condition;

private:
  std::unique_ptr<TFont> FFont;
};

class TvdxFormat : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  std::string DecimalSeparator;
  std::string ThousandSeparator;
  std::string FormatStr;
  TvdxFormatKind Kind = fkText;
};

// The display text of value by format; plain text goes through the code page of charset when
// convertCharset is set. Never raises: a failing format gives the plain text.
std::u16string FormatValue(const Variant& value, const TvdxFormat& format, bool convertCharset,
                           TFontCharset charset);

// Whether format formats a value of its kind (a number, a date, True) without failing: a format
// that fails shows every value as plain text.
bool FormatTakesItsKind(const TvdxFormat& format);

// The base of objects whose height follows their content.
class TvdxStretcheable : public TvdxView {
public:
  explicit TvdxStretcheable(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Pixels at 96 dpi.
  virtual double CalcHeight() { return Height(); }
  // What is left under the part that fits the current height.
  virtual double SplitPart() { return 0; }
  virtual void StartSplit() {}
  virtual bool HasMoreParts() { return false; }

  TvdxStretchMode StretchMode = smDontStretch;
};

}  // namespace report
