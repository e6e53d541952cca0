// The small objects every site owns: outer and inner margins, a background picture, a colour
// gradient and, for pagers, the bands sorted by type and position. They store their values,
// tell their site to re-measure or repaint, and draw themselves when asked; when they apply is
// the site's business.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "banded/RLReport_Controls.h"
#include "platform/rtti/Enumerations.h"

class TCanvas;
class TFiler;
class TPicture;

namespace banded {

class TRLCustomBand;
class TRLGraphicSurface;

// When a band prints (see the pager module), in the order pagers stack them.
PUBLISHED_ENUM(TRLBandType, btHeader, btTitle, btColumnHeader, btDetail, btColumnFooter, btSummary,
               btFooter);
using TRLBandTypes = TSet<TRLBandType>;
inline constexpr int BandTypeCount = btFooter + 1;

PUBLISHED_ENUM(TRLImageArrange, baAligned, baSidebySide, baCenter, baDistributed);

PUBLISHED_ENUM(TRLDegradeDirection, ddNone, ddHorizontal, ddVertical);

// Four margins in millimetres. Each has a default (0 unless SetDefaults gave another); stored
// forms hold a margin only when it differs from its default.
class TRLMargins : public TPersistent {
public:
  // site (not null) re-measures and repaints when a margin changes.
  explicit TRLMargins(TRLCustomControl* site);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  double LeftMargin() const { return FMargins[0]; }
  double TopMargin() const { return FMargins[1]; }
  double RightMargin() const { return FMargins[2]; }
  double BottomMargin() const { return FMargins[3]; }
  void SetLeftMargin(double value) { SetMargin(0, value); }
  void SetTopMargin(double value) { SetMargin(1, value); }
  void SetRightMargin(double value) { SetMargin(2, value); }
  void SetBottomMargin(double value) { SetMargin(3, value); }
  // Sets the four margins and their defaults at once, without telling the site.
  void SetDefaults(double left, double top, double right, double bottom);

  // Copies the four margins of other margins through their setters (not the defaults);
  // anything else raises the assignment error.
  void Assign(const TObject* source) override;
  // Each margin that differs from its default, under its own name as a float.
  void DefineProperties(TFiler& filer) override;

private:
  void SetMargin(int side, double value);

  TRLCustomControl* FSite;
  std::array<double, 4> FMargins{};
  std::array<double, 4> FDefaults{};
};

// A picture drawn behind a site's contents: placed by Align, centred, or tiled.
class TRLBackground : public TPersistent {
public:
  // site (not null) repaints on every change.
  explicit TRLBackground(TRLCustomControl* site);
  ~TRLBackground() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLControlAlign Align() const { return FAlign; }
  void SetAlign(TRLControlAlign value);
  TRLImageArrange Arrange() const { return FArrange; }
  void SetArrange(TRLImageArrange value);
  // Turning it on takes the picture's size when the picture is not empty.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // The size of the picture's place, or of one tile, in pixels.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  // The picture, owned; the setter copies the given one (null: no picture).
  TPicture& Picture() { return *FPicture; }
  void SetPicture(const TPicture* value);

  // Draw the picture inside rect; nothing without a picture or with an empty one.
  void PaintTo(TCanvas& canvas, const TRect& rect) const;
  void PrintTo(TRLGraphicSurface& surface, const TRect& rect) const;

  // Copies every value and the picture of another background; anything else raises the
  // assignment error.
  void Assign(const TObject* source) override;

private:
  void Changed();
  void TakePictureSize();
  TPicture* PictureProperty() const { return FPicture.get(); }
  template <typename Draw>
  void DrawPicture(const TRect& rect, Draw draw) const;

  TRLCustomControl* FSite;
  TRLControlAlign FAlign = faClient;
  TRLImageArrange FArrange = baAligned;
  bool FAutoSize = true;
  int FWidth = 40;
  int FHeight = 40;
  bool FStretch = false;
  std::unique_ptr<TPicture> FPicture;
};

// A colour gradient from the site's Color to OppositeColor that replaces its plain background.
class TRLDegradeEffect : public TPersistent {
public:
  // site (not null) gives the starting colour and repaints on every change.
  explicit TRLDegradeEffect(TRLCustomControl* site);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLDegradeDirection Direction() const { return FDirection; }
  void SetDirection(TRLDegradeDirection value);
  TColor OppositeColor() const { return FOppositeColor; }
  void SetOppositeColor(TColor value);
  // Pixels per colour step; values of 0 or less draw as 1.
  int Granularity() const { return FGranularity; }
  void SetGranularity(int value);

  // Fill rect with the gradient, one solid rectangle per step.
  void PaintTo(TCanvas& canvas, const TRect& rect) const;
  void PrintTo(TRLGraphicSurface& surface, const TRect& rect) const;

  // Copies the three values of another gradient; anything else raises the assignment error.
  void Assign(const TObject* source) override;

private:
  template <typename Fill>
  void DrawSteps(const TRect& rect, Fill fill) const;

  TRLCustomControl* FSite;
  TRLDegradeDirection FDirection = ddNone;
  TColor FOppositeColor = clBlack;
  int FGranularity = 1;
};

// A pager's bands, one list per band type ordered by Top (equal tops keep the order of
// adding), each with the flag that its type printed. The bands are not owned.
class TRLSortedBands {
public:
  // Inserts a band before the first band of its type with a greater Top; anything that is not
  // a band is ignored.
  void Add(TRLCustomControl* control);
  // Empties the seven lists.
  void Clear();
  // Clears every printed flag, or every one but btTitle's (a new page keeps the title's).
  void ResetPrinted(bool keepTitle);

  const std::vector<TRLCustomBand*>& List(TRLBandType type) const { return FLists[type]; }
  bool Printed(TRLBandType type) const { return FPrinted[type]; }
  void SetPrinted(TRLBandType type, bool value) { FPrinted[type] = value; }

private:
  std::array<std::vector<TRLCustomBand*>, BandTypeCount> FLists;
  std::array<bool, BandTypeCount> FPrinted{};
};

}  // namespace banded
