// Images and drawings: the picture placed stretched, scaled or cropped, and the shape fitted,
// turned and centred by one procedure for the page and the screen. Reading the stored "Kind"
// of the older drawing control lives here too; it is never written.
#include "banded/RLReport_Images.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>

#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlimages_detail {

// Border allowance of the natural size: Width + 1 for each drawn side.
int64_t BorderAllowance(const TRLBorders& borders, bool first, bool second) {
  if (borders.Width() <= 0) return 0;
  return (int64_t(first) + int64_t(second)) * (int64_t(borders.Width()) + 1);
}

bool IsDrawDataSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 26;
}

std::vector<TPoint> EllipseTemplate() {
  std::vector<TPoint> points;
  points.reserve(36);
  for (int i = 0; i < 36; ++i) {
    const double theta = i * 2 * std::numbers::pi / 36;
    points.push_back(Point(int(std::nearbyint(std::cos(theta) * 1000 + 1000)),
                           int(std::nearbyint(std::sin(theta) * 1000 + 1000))));
  }
  return points;
}

// One row of the table of stored "Kind" names of the older drawing control.
struct TStoredKind {
  const char* Name;
  TRLDrawKind Kind;
  const char* Data;  // null: DrawData unchanged
  TRLDrawOptions Options;
  double AngleAdded;
};

const std::array<TStoredKind, 9>& StoredKinds() {
  static const std::array<TStoredKind, 9> kinds = {{
      {"dkRectangle", dkRectangle, nullptr, {doKeepSize}, 0},
      {"dkLine", dkCustom, "0 0 1 1", {doKeepSize}, 0},
      {"dkTriangle", dkTriangle, nullptr, {doKeepSize}, 0},
      {"dkElipse", dkElipse, nullptr, {doKeepSize}, 0},
      {"dkArrow", dkArrow, nullptr, {doKeepSize}, 0},
      {"dkCircle", dkElipse, nullptr, {doKeepAspectRatio}, 0},
      {"dkHorzLine", dkLine, nullptr, {doKeepSize}, 0},
      {"dkVertLine", dkLine, nullptr, {doKeepSize, doKeepVisible}, 90},
      {"dkReverseLine", dkCustom, "1 0 0 1", {doKeepSize}, 0},
  }};
  return kinds;
}

}  // namespace rlimages_detail

// ---------------------------------------------------------------------------------------------
// TRLCustomImage

TRLCustomImage::TRLCustomImage(TComponent* owner)
    : TRLCustomControl(owner), FPicture(std::make_unique<TPicture>()) {
  SetInitialBounds(105, 105);
  InitAutoSize(false, {asWidth, asHeight});
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TRLCustomImage::~TRLCustomImage() = default;

TClass TRLCustomImage::StaticClass() {
  return DefineClass<TRLCustomImage, TRLCustomControl>("TRLCustomImage",
                                                       [](TClassBuilder<TRLCustomImage>&) {});
}

TClass TRLImage::StaticClass() {
  return DefineClass<TRLImage, TRLCustomImage>("TRLImage", [](TClassBuilder<TRLImage>& c) {
    using I = TRLImage;
    PublishControlProperties(c);
    c.Prop("BeforePrint", &I::BeforePrint);
    c.Prop("AutoSize", &I::AutoSize, &I::SetAutoSize).Default(false);
    c.Prop("Center", &I::Center, &I::SetCenter).Default(false);
    c.Prop("Picture", &I::PictureProperty, &I::SetPicture);
    c.Prop("Scaled", &I::Scaled, &I::SetScaled).Default(false);
    c.Prop("Stretch", &I::Stretch, &I::SetStretch).Default(false);
  });
}

void TRLCustomImage::SetPicture(const TPicture* value) {
  if (value) FPicture->Assign(*value);
  Invalidate();
}

void TRLCustomImage::SetStretch(bool value) {
  if (value) FScaled = false;
  FStretch = value;
  Invalidate();
}

void TRLCustomImage::SetScaled(bool value) {
  if (value) FStretch = false;
  FScaled = value;
  Invalidate();
}

void TRLCustomImage::SetCenter(bool value) {
  FCenter = value;
  Invalidate();
}

void TRLCustomImage::PictureChanged() {
  const int w = FPicture->Width(), h = FPicture->Height();
  if (AutoSize() && w > 0 && h > 0) SetBounds(Left(), Top(), w, h);
  Invalidate();
}

TSize TRLCustomImage::CalcSize() {
  if (!AutoSize()) return TRLCustomControl::CalcSize();
  const TRLBorders& b = Borders();
  const int64_t w =
      FPicture->Width() + rlimages_detail::BorderAllowance(b, b.CanDrawLeft(), b.CanDrawRight());
  const int64_t h =
      FPicture->Height() + rlimages_detail::BorderAllowance(b, b.CanDrawTop(), b.CanDrawBottom());
  return TSize{ClampToInt(w), ClampToInt(h)};
}

void TRLCustomImage::InternalPrint() {
  TRLCustomControl::InternalPrint();
  const TRect r = CalcPrintClientRect();
  const TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  TRLGraphicSurface& surface = ParentSurface();
  surface.SetGeneratorId(this);
  NewGroupId();
  if (FScaled)
    surface.AddFittedImage(r, graphic, FCenter);
  else if (FStretch)
    surface.AddStretchedImage(r, graphic, false);
  else
    surface.AddCroppedImage(r, graphic, FCenter);
}

void TRLCustomImage::InternalPaint(TCanvas& canvas) {
  TRLCustomControl::InternalPaint(canvas);
  const TRect r = GetClientRect();
  const TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  if (FScaled)
    canvas.StretchDraw(FitRect(Rect(0, 0, graphic->Width(), graphic->Height()), r, FCenter),
                       graphic);
  else if (FStretch)
    canvas.StretchDraw(r, graphic);
  else
    PaintCropped(canvas, r);
}

// The picture in its own size at the rectangle's top-left (or centred), cut to the rectangle
// through a bitmap of the visible part, so that nothing is drawn outside it.
void TRLCustomImage::PaintCropped(TCanvas& canvas, const TRect& rect) {
  const TGraphic& graphic = *FPicture->Graphic();
  const int w = graphic.Width(), h = graphic.Height();
  int64_t left = rect.Left, top = rect.Top;
  if (FCenter) {
    left += (int64_t(rect.Width()) - w) / 2;
    top += (int64_t(rect.Height()) - h) / 2;
  }
  const TRect placed =
      Rect(ClampToInt(left), ClampToInt(top), ClampToInt(left + w), ClampToInt(top + h));
  TRect visible;
  if (!IntersectRect(visible, placed, rect)) return;
  std::unique_ptr<TBitmap> part = NewBitmap(visible.Width(), visible.Height());
  const int dx = placed.Left - visible.Left, dy = placed.Top - visible.Top;
  part->Canvas().StretchDraw(Rect(dx, dy, dx + w, dy + h), &graphic);
  canvas.StretchDraw(visible, part.get());
}

// ---------------------------------------------------------------------------------------------
// Drawing templates and point lists

std::vector<TPoint> DrawKindTemplate(TRLDrawKind kind) {
  switch (kind) {
    case dkRectangle:
      return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    case dkLine:
      return {{0, 0}, {1, 0}};
    case dkTriangle:
      return {{0, 87}, {50, 0}, {100, 87}};
    case dkElipse:
      return rlimages_detail::EllipseTemplate();
    case dkArrow:
      return {{0, 2}, {5, 2}, {5, 0}, {8, 3}, {5, 6}, {5, 4}, {0, 4}};
    default:
      return {};
  }
}

std::vector<TPoint> ParseDrawPoints(std::string_view text) {
  std::vector<TPoint> points;
  int numbers[2] = {0, 0};
  int count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (rlimages_detail::IsDrawDataSeparator(c)) {
      ++pos;
      continue;
    }
    if (c < '0' || c > '9') break;
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
      value = std::min<int64_t>(value * 10 + (text[pos] - '0'), INT_MAX);
    numbers[count++] = int(value);
    if (count == 2) {
      points.push_back(Point(numbers[0], numbers[1]));
      count = 0;
    }
  }
  return points;
}

std::string FormatDrawPoints(const std::vector<TPoint>& points) {
  std::string text;
  char buffer[16];
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text += '\r';
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, points[i].X).ptr);
    text += ' ';
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, points[i].Y).ptr);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// TRLCustomDraw

TRLCustomDraw::TRLCustomDraw(TComponent* owner)
    : TRLCustomControl(owner),
      FDrawData(std::make_unique<TStringList>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {
  SetInitialBounds(48, 48);
  FDrawData->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
  FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TRLCustomDraw::~TRLCustomDraw() = default;

TClass TRLCustomDraw::StaticClass() {
  return DefineClass<TRLCustomDraw, TRLCustomControl>("TRLCustomDraw",
                                                      [](TClassBuilder<TRLCustomDraw>&) {});
}

TClass TRLDraw::StaticClass() {
  return DefineClass<TRLDraw, TRLCustomDraw>("TRLDraw", [](TClassBuilder<TRLDraw>& c) {
    using D = TRLDraw;
    PublishControlProperties(c);
    c.Prop("BeforePrint", &D::BeforePrint);
    c.Prop("Angle", &D::Angle, &D::SetAngle).Stored(&D::IsAngleStored);
    c.Prop("Brush", &D::BrushProperty, &D::SetBrush);
    c.Prop("Center", &D::Center, &D::SetCenter).Default(true);
    c.Prop("Color", &D::Color, &D::SetColor).TypeName("TColor").Stored(&D::IsColorStored);
    c.Prop("DrawData", &D::DrawDataProperty, &D::SetDrawData).Stored(&D::IsDrawDataStored);
    c.Prop("DrawHeight", &D::DrawHeight, &D::SetDrawHeight).Stored(&D::IsDrawSizeStored);
    c.Prop("DrawKind", &D::DrawKind, &D::SetDrawKind).Default(dkRectangle);
    c.Prop("DrawWidth", &D::DrawWidth, &D::SetDrawWidth).Stored(&D::IsDrawSizeStored);
    c.Prop("Options", &D::Options, &D::SetOptions).Default(TRLDrawOptions{});
    c.Prop("ParentColor", &D::ParentColor, &D::SetParentColor).Default(true);
    c.Prop("Pen", &D::PenProperty, &D::SetPen);
  });
}

void TRLCustomDraw::SetDrawKind(TRLDrawKind value) {
  if (value == FDrawKind) return;
  FDrawKind = value;
  if (value != dkCustom) FDrawData->SetText(FormatDrawPoints(DrawKindTemplate(value)));
  Invalidate();
}

void TRLCustomDraw::SetAngle(double value) {
  if (value == FAngle) return;
  FAngle = value;
  Invalidate();
}

void TRLCustomDraw::SetCenter(bool value) {
  FCenter = value;
  Invalidate();
}

const TStrings& TRLCustomDraw::DrawData() const { return *FDrawData; }

TStrings* TRLCustomDraw::DrawDataProperty() const { return FDrawData.get(); }

void TRLCustomDraw::SetDrawData(const TStrings* value) {
  if (!value || value->Text() == FDrawData->Text()) return;
  FDrawData->Assign(*value);
  FDrawKind = dkCustom;
  Invalidate();
}

void TRLCustomDraw::SetDrawWidth(int value) {
  if (value == FDrawWidth) return;
  FDrawWidth = value;
  AdjustBounds();
  Invalidate();
}

void TRLCustomDraw::SetDrawHeight(int value) {
  if (value == FDrawHeight) return;
  FDrawHeight = value;
  AdjustBounds();
  Invalidate();
}

void TRLCustomDraw::SetOptions(TRLDrawOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  AdjustBounds();
  Invalidate();
}

void TRLCustomDraw::SetBrush(const TBrush* value) {
  if (value) FBrush->Assign(*value);
}

void TRLCustomDraw::SetPen(const TPen* value) {
  if (value) FPen->Assign(*value);
}

void TRLCustomDraw::FitPoints(std::vector<TPoint>& points, const TRect& rect) const {
  TRect target = rect;
  if (FDrawWidth != 0) target.Right = ClampToInt(int64_t(target.Left) + FDrawWidth);
  if (FDrawHeight != 0) target.Bottom = ClampToInt(int64_t(target.Top) + FDrawHeight);
  if (FOptions.Contains(doKeepVisible)) {
    const int side = std::min(target.Width(), target.Height());
    target = Rect(target.Left, target.Top, ClampToInt(int64_t(target.Left) + side),
                  ClampToInt(int64_t(target.Top) + side));
  }
  if (FOptions.Contains(doKeepAspectRatio))
    ScalePointsKeepAspect(points, target);
  else
    ScalePoints(points, target);
}

std::vector<TPoint> TRLCustomDraw::ShapePoints(const TRect& rect) const {
  TRect r = Rect(rect.Left, rect.Top, ClampToInt(int64_t(rect.Right) - 1),
                 ClampToInt(int64_t(rect.Bottom) - 1));
  const int w = FPen->Width();
  if (w > 1) {
    r = Rect(ClampToInt(int64_t(r.Left) + w / 2), ClampToInt(int64_t(r.Top) + w / 2),
             ClampToInt(int64_t(r.Right) - (w - 1) / 2),
             ClampToInt(int64_t(r.Bottom) - (w - 1) / 2));
  }
  std::vector<TPoint> points = FDrawKind == dkCustom ? CustomPoints() : DrawKindTemplate(FDrawKind);
  FitPoints(points, r);
  RotatePoints(points, FAngle);
  if (!FOptions.Contains(doKeepSize)) FitPoints(points, r);
  if (FCenter) CenterPoints(points, r);
  return points;
}

const std::vector<TPoint>& TRLCustomDraw::CustomPoints() const {
  std::string text = FDrawData->Text();
  if (text != FParsedText) {
    FParsedPoints = ParseDrawPoints(text);
    FParsedText = std::move(text);
  }
  return FParsedPoints;
}

void TRLCustomDraw::InternalPrint() {
  TRLCustomControl::InternalPrint();
  const TRect r = CalcPrintClientRect();
  TRLGraphicSurface& surface = ParentSurface();
  surface.SetGeneratorId(this);
  NewGroupId();
  surface.SetPen(*FPen);
  surface.SetBrush(*FBrush);
  surface.AddPolygon(ShapePoints(r));
}

void TRLCustomDraw::InternalPaint(TCanvas& canvas) {
  TRLCustomControl::InternalPaint(canvas);
  canvas.Pen().Assign(*FPen);
  canvas.Brush().Assign(*FBrush);
  canvas.Polygon(ShapePoints(GetClientRect()));
}

void TRLCustomDraw::DefineProperties(TFiler& filer) {
  TRLCustomControl::DefineProperties(filer);
  filer.DefineProperty(
      "Kind", [this](TReader& reader) { ApplyStoredKind(reader.ReadIdent()); }, nullptr, false);
}

void TRLCustomDraw::ApplyStoredKind(std::string_view kind) {
  for (const rlimages_detail::TStoredKind& row : rlimages_detail::StoredKinds()) {
    if (!SameText(kind, row.Name)) continue;
    SetDrawKind(row.Kind);
    if (row.Data) {
      TStringList data;
      data.SetText(row.Data);
      SetDrawData(&data);
    }
    SetOptions(row.Options);
    SetAngle(FAngle + row.AngleAdded);
    return;
  }
}

}  // namespace banded
