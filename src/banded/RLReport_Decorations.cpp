// Margins, background pictures, gradients and the sorted band lists of a pager. Placement and
// colour arithmetic run in 64 bits and are clamped back into pixels, so damaged sizes give
// odd pictures, never overflow. Deciding whether a gradient or a background applies is left
// to the site.
#include "banded/RLReport_Decorations.h"

#include <algorithm>
#include <climits>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Bands.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rldecorations_detail {

int ClampPixel(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

TRect ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return Rect(ClampPixel(left), ClampPixel(top), ClampPixel(right), ClampPixel(bottom));
}

// The place of an aligned background of w x h pixels inside r.
TRect AlignedPlace(TRLControlAlign align, const TRect& r, int64_t w, int64_t h) {
  const int64_t l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
  const int64_t cx = (l + rt - w) / 2, cy = (t + b - h) / 2;
  switch (align) {
    case faNone:
    case faLeftTop:
      return ClampedRect(l, t, l + w, t + h);
    case faLeft:
    case faLeftMost:
      return ClampedRect(l, t, l + w, b);
    case faTop:
      return ClampedRect(l, t, rt, t + h);
    case faRight:
    case faRightMost:
      return ClampedRect(rt - w, t, rt, b);
    case faBottom:
      return ClampedRect(l, b - h, rt, b);
    case faClient:
      return r;
    case faRightTop:
      return ClampedRect(rt - w, t, rt, t + h);
    case faLeftBottom:
      return ClampedRect(l, b - h, l + w, b);
    case faRightBottom:
      return ClampedRect(rt - w, b - h, rt, b);
    case faCenter:
      return ClampedRect(cx, cy, cx + w, cy + h);
    case faCenterLeft:
    case faClientLeft:
    case faLeftOnly:
      return ClampedRect(l, cy, l + w, cy + h);
    case faCenterTop:
    case faClientTop:
    case faTopOnly:
      return ClampedRect(cx, t, cx + w, t + h);
    case faCenterRight:
    case faClientRight:
    case faRightOnly:
      return ClampedRect(rt - w, cy, rt, cy + h);
    case faCenterBottom:
    case faClientBottom:
    case faBottomOnly:
      return ClampedRect(cx, b - h, cx + w, b);
    case faHeight:
      return ClampedRect(cx, t, cx + w, b);
    case faWidth:
      return ClampedRect(l, cy, rt, cy + h);
  }
  return r;
}

TRect SizedAt(const TRect& place, int width, int height) {
  return ClampedRect(place.Left, place.Top, int64_t(place.Left) + width,
                     int64_t(place.Top) + height);
}

uint8_t GradientChannel(uint8_t s, uint8_t e, double t) {
  return uint8_t(std::clamp<int64_t>(s + Round(t * e) - Round(t * s), 0, 255));
}

}  // namespace rldecorations_detail

namespace rldeco = rldecorations_detail;

// ---------------------------------------------------------------------------------------------
// TRLMargins

TRLMargins::TRLMargins(TRLCustomControl* site) : FSite(site) {}

TClass TRLMargins::StaticClass() {
  return DefineClass<TRLMargins, TPersistent>("TRLMargins", [](TClassBuilder<TRLMargins>& c) {
    using M = TRLMargins;
    c.Prop("LeftMargin", &M::LeftMargin, &M::SetLeftMargin).Stored(false);
    c.Prop("TopMargin", &M::TopMargin, &M::SetTopMargin).Stored(false);
    c.Prop("RightMargin", &M::RightMargin, &M::SetRightMargin).Stored(false);
    c.Prop("BottomMargin", &M::BottomMargin, &M::SetBottomMargin).Stored(false);
  });
}

void TRLMargins::SetMargin(int side, double value) {
  if (value == FMargins[size_t(side)]) return;
  FMargins[size_t(side)] = value;
  FSite->AdjustBounds();
  FSite->Invalidate();
}

void TRLMargins::SetDefaults(double left, double top, double right, double bottom) {
  FMargins = {left, top, right, bottom};
  FDefaults = FMargins;
}

void TRLMargins::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLMargins*>(source);
  if (!other) return TPersistent::Assign(source);
  for (int side = 0; side < 4; ++side) SetMargin(side, other->FMargins[size_t(side)]);
}

void TRLMargins::DefineProperties(TFiler& filer) {
  static const char* const names[4] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
  for (int side = 0; side < 4; ++side) {
    const size_t i = size_t(side);
    filer.DefineProperty(
        names[i], [this, side](TReader& reader) { SetMargin(side, reader.ReadFloat()); },
        [this, i](TWriter& writer) { writer.WriteFloat(FMargins[i]); },
        FMargins[i] != FDefaults[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// TRLBackground

TRLBackground::TRLBackground(TRLCustomControl* site)
    : FSite(site), FPicture(std::make_unique<TPicture>()) {}

TRLBackground::~TRLBackground() = default;

TClass TRLBackground::StaticClass() {
  return DefineClass<TRLBackground, TPersistent>(
      "TRLBackground", [](TClassBuilder<TRLBackground>& c) {
        using B = TRLBackground;
        c.Prop("Align", &B::Align, &B::SetAlign).Default(faClient);
        c.Prop("Arrange", &B::Arrange, &B::SetArrange).Default(baAligned);
        c.Prop("AutoSize", &B::AutoSize, &B::SetAutoSize).Default(true);
        c.Prop("Width", &B::Width, &B::SetWidth).Default(40);
        c.Prop("Height", &B::Height, &B::SetHeight).Default(40);
        c.Prop("Stretch", &B::Stretch, &B::SetStretch).Default(false);
        c.Prop("Picture", &B::PictureProperty, &B::SetPicture);
      });
}

void TRLBackground::Changed() { FSite->Invalidate(); }

void TRLBackground::SetAlign(TRLControlAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  Changed();
}

void TRLBackground::SetArrange(TRLImageArrange value) {
  if (value == FArrange) return;
  FArrange = value;
  Changed();
}

void TRLBackground::SetWidth(int value) {
  if (value == FWidth) return;
  FWidth = value;
  Changed();
}

void TRLBackground::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

void TRLBackground::SetStretch(bool value) {
  if (value == FStretch) return;
  FStretch = value;
  Changed();
}

void TRLBackground::TakePictureSize() {
  const TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  FWidth = graphic->Width();
  FHeight = graphic->Height();
}

void TRLBackground::SetAutoSize(bool value) {
  FAutoSize = value;
  if (value) TakePictureSize();
  Changed();
}

void TRLBackground::SetPicture(const TPicture* value) {
  if (value)
    FPicture->Assign(*value);
  else
    FPicture->SetGraphic(nullptr);
  if (FAutoSize) TakePictureSize();
  Changed();
}

void TRLBackground::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLBackground*>(source);
  if (!other) return TPersistent::Assign(source);
  FAlign = other->FAlign;
  FArrange = other->FArrange;
  FAutoSize = other->FAutoSize;
  FWidth = other->FWidth;
  FHeight = other->FHeight;
  FStretch = other->FStretch;
  FPicture->Assign(*other->FPicture);
  Changed();
}

// Calls draw(place, graphic) for the picture, or for a bitmap of tiles made of it.
template <typename Draw>
void TRLBackground::DrawPicture(const TRect& rect, Draw draw) const {
  const TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  const int pw = graphic->Width(), ph = graphic->Height();
  if (FArrange == baAligned) {
    TRect place = rldeco::AlignedPlace(FAlign, rect, FWidth, FHeight);
    draw(FStretch ? place : rldeco::SizedAt(place, pw, ph), graphic);
  } else if (FArrange == baCenter) {
    const TRect centre = rldeco::AlignedPlace(faCenter, rect, FWidth, FHeight);
    draw(FStretch ? centre : rldeco::SizedAt(centre, pw, ph), graphic);
  } else if (FArrange == baSidebySide || FArrange == baDistributed) {
    // Tiles of no size would never advance.
    if (FWidth <= 0 || FHeight <= 0 || rect.IsEmpty()) return;
    std::unique_ptr<TBitmap> tiles = NewBitmap(rect.Width(), rect.Height());
    const int tileW = FStretch ? FWidth : pw, tileH = FStretch ? FHeight : ph;
    int row = 0;
    for (int64_t y = 0; y <= tiles->Height(); y += FHeight, ++row) {
      int64_t x = FArrange == baDistributed && row % 2 == 1 ? -(FWidth / 2) : 0;
      for (; x <= tiles->Width(); x += FWidth)
        tiles->Canvas().StretchDraw(rldeco::ClampedRect(x, y, x + tileW, y + tileH), graphic);
    }
    draw(rect, tiles.get());
  }
}

void TRLBackground::PaintTo(TCanvas& canvas, const TRect& rect) const {
  DrawPicture(rect, [&canvas](const TRect& place, const TGraphic* graphic) {
    canvas.StretchDraw(place, graphic);
  });
}

void TRLBackground::PrintTo(TRLGraphicSurface& surface, const TRect& rect) const {
  DrawPicture(rect, [&surface](const TRect& place, const TGraphic* graphic) {
    surface.AddStretchedImage(place, graphic, false);
  });
}

// ---------------------------------------------------------------------------------------------
// TRLDegradeEffect

TRLDegradeEffect::TRLDegradeEffect(TRLCustomControl* site) : FSite(site) {}

TClass TRLDegradeEffect::StaticClass() {
  return DefineClass<TRLDegradeEffect, TPersistent>(
      "TRLDegradeEffect", [](TClassBuilder<TRLDegradeEffect>& c) {
        using D = TRLDegradeEffect;
        c.Prop("Direction", &D::Direction, &D::SetDirection).Default(ddNone);
        c.Prop("OppositeColor", &D::OppositeColor, &D::SetOppositeColor)
            .TypeName("TColor")
            .Default(clBlack);
        c.Prop("Granularity", &D::Granularity, &D::SetGranularity).Default(1);
      });
}

void TRLDegradeEffect::SetDirection(TRLDegradeDirection value) {
  if (value == FDirection) return;
  FDirection = value;
  FSite->Invalidate();
}

void TRLDegradeEffect::SetOppositeColor(TColor value) {
  if (value == FOppositeColor) return;
  FOppositeColor = value;
  FSite->Invalidate();
}

void TRLDegradeEffect::SetGranularity(int value) {
  if (value == FGranularity) return;
  FGranularity = value;
  FSite->Invalidate();
}

void TRLDegradeEffect::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLDegradeEffect*>(source);
  if (!other) return TPersistent::Assign(source);
  FDirection = other->FDirection;
  FOppositeColor = other->FOppositeColor;
  FGranularity = other->FGranularity;
  FSite->Invalidate();
}

// Calls fill(step, colour) for each step; the last step stops one step short of OppositeColor.
template <typename Fill>
void TRLDegradeEffect::DrawSteps(const TRect& rect, Fill fill) const {
  const TColor s = ColorToRGB(FSite->Color()), e = ColorToRGB(FOppositeColor);
  const bool vertical = FDirection == ddVertical;
  const int64_t extent = vertical ? rect.Height() : rect.Width();
  // A granularity of 0 or less has no step width; one pixel per step is the nearest meaning.
  const int64_t g = std::max(FGranularity, 1);
  const int64_t n = (extent + g - 1) / g;
  for (int64_t k = 0; k < n; ++k) {
    const double t = double(k) / double(n);
    const TColor colour = RGB(rldeco::GradientChannel(GetRValue(s), GetRValue(e), t),
                              rldeco::GradientChannel(GetGValue(s), GetGValue(e), t),
                              rldeco::GradientChannel(GetBValue(s), GetBValue(e), t));
    const int64_t from = (vertical ? rect.Top : rect.Left) + k * g;
    const int64_t to = std::min<int64_t>(from + g, vertical ? rect.Bottom : rect.Right);
    fill(vertical ? rldeco::ClampedRect(rect.Left, from, rect.Right, to)
                  : rldeco::ClampedRect(from, rect.Top, to, rect.Bottom),
         colour);
  }
}

void TRLDegradeEffect::PaintTo(TCanvas& canvas, const TRect& rect) const {
  canvas.Brush().SetStyle(bsSolid);
  DrawSteps(rect, [&canvas](const TRect& step, TColor colour) {
    canvas.Brush().SetColor(colour);
    canvas.FillRect(step);
  });
}

void TRLDegradeEffect::PrintTo(TRLGraphicSurface& surface, const TRect& rect) const {
  surface.Brush().SetStyle(bsSolid);
  DrawSteps(rect, [&surface](const TRect& step, TColor colour) {
    surface.Brush().SetColor(colour);
    surface.AddFillRect(step);
  });
}

// ---------------------------------------------------------------------------------------------
// TRLSortedBands

void TRLSortedBands::Add(TRLCustomControl* control) {
  auto* band = dynamic_cast<TRLCustomBand*>(control);
  if (!band) return;
  std::vector<TRLCustomBand*>& list = FLists[band->BandType()];
  const auto at = std::find_if(list.begin(), list.end(),
                               [band](TRLCustomBand* other) { return other->Top() > band->Top(); });
  list.insert(at, band);
}

void TRLSortedBands::Clear() {
  for (auto& list : FLists) list.clear();
}

void TRLSortedBands::ResetPrinted(bool keepTitle) {
  const bool title = FPrinted[btTitle];
  FPrinted.fill(false);
  if (keepTitle) FPrinted[btTitle] = title;
}

}  // namespace banded
