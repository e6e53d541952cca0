// A site is a control that holds other controls: it places them by their alignment or anchors,
// takes the size they need when asked, and prints them onto a page surface of its own that it
// then transfers, framed, onto its parent's. Bands, pagers and the report build on it; what
// they add to the print cycle (page breaks, headers, storing pages) lives in their modules.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "banded/RLReport_Controls.h"
#include "banded/RLReport_Decorations.h"

class TCanvas;

namespace banded {

class TRLGraphicSurface;

class TRLCustomSite : public TRLCustomControl {
public:
  // A site with empty margins, no background and no gradient, and a closed surface.
  explicit TRLCustomSite(TComponent* owner);
  ~TRLCustomSite() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLCustomSite* AsSite() override { return this; }
  TRLGraphicSurface* SiteSurface() override { return FSurface.get(); }

  // -- Decorations (owned; the setters copy the given values, null changes nothing) ----------
  TRLBackground& Background() { return *FBackground; }
  void SetBackground(const TRLBackground* value);
  TRLDegradeEffect& Degrade() { return *FDegrade; }
  void SetDegrade(const TRLDegradeEffect* value);
  // Outside the borders, and inside them around the children; millimetres.
  TRLMargins& Margins() { return *FMargins; }
  void SetMargins(const TRLMargins* value);
  TRLMargins& InsideMargins() { return *FInsideMargins; }
  void SetInsideMargins(const TRLMargins* value);

  // -- Layout --------------------------------------------------------------------------------
  // Places the visible children (every child at design time) inside clientRect by their
  // alignment; unaligned children follow their anchors when the site's size has changed since
  // they were last placed.
  void AlignSiteChildren(const TRect& clientRect);
  // AlignSiteChildren on the client rectangle, then the same for every child site; not while
  // loading and not re-entrant.
  void RealignControls() override;
  // After loading: re-measures and places the children.
  void Loaded() override;
  // The control's bounds change, and the print size follows them.
  void SetBounds(int left, int top, int width, int height) override;
  // Without AutoSize the current size; with it, the size the children need.
  TSize CalcSize() override;

  // -- Rectangles (pixels) -------------------------------------------------------------------
  // The paint rectangle shrunk by margins, drawn borders and inside margins.
  TRect GetClientRect() override;
  // The four distances between the paint rectangle and the client rectangle.
  TRect CalcNonClientMargins() override;
  // The print position recorded by ComputePrintPosition, inside the parent site; the same at
  // (0, 0); and that shrunk like the client rectangle.
  TRect CalcPrintBoundsRect() override;
  TRect CalcPrintSizeRect() override;
  TRect CalcPrintClientRect() override;
  // Margins in pixels (millimetres x 96 / 25.4, rounded per side).
  virtual TRect CalcMarginsPixels();
  // The four distances between the print size rectangle and the print client rectangle.
  TRect CalcPrintInsets();
  // The print position summed over this site and its parent sites.
  TPoint AbsolutePrintPosition();

  // -- Print cycle ---------------------------------------------------------------------------
  // PrintIt := Visible and not already printing, then BeforePrint may clear it.
  bool CanPrint() override;
  // OpenSiteSurface, then CloseSiteSurface.
  void InternalPrint() override;
  // MeasureHeight of every child, then the control's own step.
  void InternalMeasureHeight() override;
  // Passed to every child.
  void ResetComputations() override;
  // Passed to every child that is a plain control or a band, except caller itself.
  void ComputeDetail(TObject* caller) override;
  // Repaints this site and every control inside it.
  void InvalidateTree();

  // Opens the own surface (the parent site's first when that is closed), records the print
  // position and prints the static content; nothing when already open.
  void OpenSiteSurface();
  // Prints the closing content, transfers the surface onto the parent's and closes it;
  // nothing when not open.
  void CloseSiteSurface();
  bool SurfaceOpened() const;
  // Frames the own surface onto the parent surface at the print bounds and copies it there.
  virtual void TransferToParent();
  // Gradient or plain background, background picture and borders inside rect of surface.
  virtual void DrawSiteFrame(TRLGraphicSurface& surface, const TRect& rect);
  // Print left and top: Left and Top summed up to the parent site; print size: the size.
  virtual void ComputePrintPosition();

  // -- Design-time painting ------------------------------------------------------------------
  void InternalPaint(TCanvas& canvas) override;
  void PaintDecorations(TCanvas& canvas) override;
  // The paint rectangle as a dotted outline.
  void PaintCornerMarks(TCanvas& canvas) override;
  // The client rectangle as a dotted rounded outline.
  virtual void PaintSiteOutline(TCanvas& canvas);
  // The background picture; the report adds the shading of the unprintable borders.
  virtual void PaintSiteBackground(TCanvas& canvas);
  // " " + text + " " boxed in the top-left corner.
  void PaintDesignTag(TCanvas& canvas, std::string_view text);

protected:
  // Steps of the print cycle for bands, pagers and the report to fill in.
  virtual void PrepareSurfaceOpen() {}
  // Prepares and prints the plain controls among the children.
  virtual void PrintStaticContent();
  virtual void PrintClosingContent() {}
  virtual void FinishSiteHeight() {}
  virtual void SiteSurfaceClosed() {}

  // The print position; the print size also follows every SetBounds.
  void SetPrintPosition(int left, int top, int width, int height);
  void SetPrintHeight(int value) { FPrintHeight = value; }
  int PrintTop() const { return FPrintTop; }
  int PrintHeight() const { return FPrintHeight; }
  // The gradient replaces the plain background.
  bool DegradeActive() const;

private:
  struct TAlignLists;

  TRect InsideMarginsPixels() const;
  TRect MarginsToPixels(const TRLMargins& margins) const;
  void CollectAlignLists(TAlignLists& lists);
  bool OnlyUnalignedChildren();
  void PlaceAnchoredChildren(TAlignLists& lists);
  void PaintTracks(TCanvas& canvas);
  TRLBackground* BackgroundProperty() const { return FBackground.get(); }
  TRLDegradeEffect* DegradeProperty() const { return FDegrade.get(); }
  TRLMargins* MarginsProperty() const { return FMargins.get(); }
  TRLMargins* InsideMarginsProperty() const { return FInsideMargins.get(); }

  std::unique_ptr<TRLBackground> FBackground;
  std::unique_ptr<TRLDegradeEffect> FDegrade;
  std::unique_ptr<TRLMargins> FMargins;
  std::unique_ptr<TRLMargins> FInsideMargins;
  std::unique_ptr<TRLGraphicSurface> FSurface;
  // The lists of the last layout, kept for their room; FAligning while a layout uses them.
  std::unique_ptr<TAlignLists> FAlignLists;
  bool FAligning = false;
  // Whether no library child had an Align, as of AlignmentGeneration FAlignmentsSeenAt (0: never
  // looked).
  uint64_t FAlignmentsSeenAt = 0;
  bool FUnalignedOnly = false;
  int FPrintLeft = 0;
  int FPrintTop = 0;
  int FPrintWidth = 0;
  int FPrintHeight = 0;
  // The size at which anchored children were last placed: they follow a change only once.
  std::optional<TSize> FAnchoredSize;
  bool FRealigning = false;

  template <typename T>
  friend void PublishSiteProperties(TClassBuilder<T>& c);
};

// The published members every concrete site adds to the control's. For .cpp files that
// include Published.h.
template <typename T>
void PublishSiteProperties(TClassBuilder<T>& c) {
  using S = TRLCustomSite;
  c.Prop("Background", &S::BackgroundProperty, &S::SetBackground);
  c.Prop("Degrade", &S::DegradeProperty, &S::SetDegrade);
  c.Prop("Margins", &S::MarginsProperty, &S::SetMargins);
  c.Prop("InsideMargins", &S::InsideMarginsProperty, &S::SetInsideMargins);
}

}  // namespace banded
