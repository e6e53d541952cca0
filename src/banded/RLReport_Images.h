// The graphic controls of the banded library: TRLImage prints a picture stretched, scaled or
// cropped into its rectangle; TRLDraw prints a shape from a unit template (or its own point
// list) fitted into its rectangle and optionally turned. Pictures bound to data are not here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banded/RLReport_Controls.h"
#include "platform/rtti/Enumerations.h"

class TPicture;
class TStrings;
class TStringList;

namespace banded {

// ---------------------------------------------------------------------------------------------
// Images

// A picture, 105 x 105 pixels; with AutoSize it takes the picture's size (width and height).
class TRLCustomImage : public TRLCustomControl {
public:
  explicit TRLCustomImage(TComponent* owner);
  ~TRLCustomImage() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The owned picture; any change of its contents re-runs the AutoSize rule and repaints.
  TPicture& Picture() { return *FPicture; }
  // Copies the given picture (null: no change).
  void SetPicture(const TPicture* value);
  // Stretch and Scaled exclude each other: setting one clears the other.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);

  // The picture's size plus the border allowances, with AutoSize; else the current size.
  TSize CalcSize() override;
  void InternalPrint() override;
  void InternalPaint(TCanvas& canvas) override;

protected:
  TPicture* PictureProperty() const { return FPicture.get(); }

private:
  void PictureChanged();
  void PaintCropped(TCanvas& canvas, const TRect& rect);

  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FScaled = false;
};

class TRLImage : public TRLCustomImage {
public:
  explicit TRLImage(TComponent* owner) : TRLCustomImage(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// ---------------------------------------------------------------------------------------------
// Drawings

PUBLISHED_ENUM(TRLDrawKind, dkRectangle, dkLine, dkTriangle, dkElipse, dkArrow, dkCustom);
PUBLISHED_ENUM(TRLDrawOption, doKeepAspectRatio, doKeepSize, doKeepVisible);
using TRLDrawOptions = TSet<TRLDrawOption>;

// The unit point list of a kind (empty for dkCustom, whose points come from DrawData).
std::vector<TPoint> DrawKindTemplate(TRLDrawKind kind);
// The points of a DrawData text: runs of decimal digits, two to a point, after blanks, tabs,
// line ends and character 26; any other character ends the list. Numbers beyond the int
// range are taken as its largest value.
std::vector<TPoint> ParseDrawPoints(std::string_view text);
// Each point as "x y", points separated by a carriage return.
std::string FormatDrawPoints(const std::vector<TPoint>& points);

// A shape, 48 x 48 pixels, drawn with its Pen and Brush as one polygon (a line for two
// points).
class TRLCustomDraw : public TRLCustomControl {
public:
  explicit TRLCustomDraw(TComponent* owner);
  ~TRLCustomDraw() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLDrawKind DrawKind() const { return FDrawKind; }
  // A change to a kind other than dkCustom replaces DrawData by the kind's template points.
  void SetDrawKind(TRLDrawKind value);
  // Degrees, anticlockwise on the page.
  double Angle() const { return FAngle; }
  void SetAngle(double value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  // The points of dkCustom, as lines of text.
  const TStrings& DrawData() const;
  // When the given text differs: copies it and makes the kind dkCustom (null: no change).
  void SetDrawData(const TStrings* value);
  // The size the shape is fitted into, 0 meaning the control's client rectangle.
  int DrawWidth() const { return FDrawWidth; }
  void SetDrawWidth(int value);
  int DrawHeight() const { return FDrawHeight; }
  void SetDrawHeight(int value);
  TRLDrawOptions Options() const { return FOptions; }
  void SetOptions(TRLDrawOptions value);
  // The owned tools; changes repaint, and the setters copy (null: no change).
  TBrush& Brush() { return *FBrush; }
  void SetBrush(const TBrush* value);
  TPen& Pen() { return *FPen; }
  void SetPen(const TPen* value);

  // The shape's points for a client rectangle: template, fitted, turned, refitted and
  // centred as the options ask.
  std::vector<TPoint> ShapePoints(const TRect& rect) const;

  void InternalPrint() override;
  void InternalPaint(TCanvas& canvas) override;
  // Reads the property "Kind" of stored forms of an older drawing control (never written).
  void DefineProperties(TFiler& filer) override;
  // Applies a stored "Kind" name (ignoring case); names it does not know change nothing.
  void ApplyStoredKind(std::string_view kind);

protected:
  bool IsAngleStored() const { return FAngle != 0; }
  bool IsDrawDataStored() const { return FDrawKind == dkCustom; }
  bool IsDrawSizeStored() const { return FDrawWidth != 0 || FDrawHeight != 0; }
  TStrings* DrawDataProperty() const;
  TBrush* BrushProperty() const { return FBrush.get(); }
  TPen* PenProperty() const { return FPen.get(); }

private:
  void FitPoints(std::vector<TPoint>& points, const TRect& rect) const;
  const std::vector<TPoint>& CustomPoints() const;

  TRLDrawKind FDrawKind = dkRectangle;
  double FAngle = 0;
  bool FCenter = true;
  std::unique_ptr<TStringList> FDrawData;
  // The last DrawData text parsed and its points (none for the empty text at first): a drawn
  // line prints on every page.
  mutable std::string FParsedText;
  mutable std::vector<TPoint> FParsedPoints;
  int FDrawWidth = 0;
  int FDrawHeight = 0;
  TRLDrawOptions FOptions;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
};

class TRLDraw : public TRLCustomDraw {
public:
  explicit TRLDraw(TComponent* owner) : TRLCustomDraw(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

}  // namespace banded
