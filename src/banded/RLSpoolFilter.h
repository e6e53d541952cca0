// The filter that prints: each stored page is played onto the printer's canvas, scaled from
// screen pixels to printer dots and placed so that the page's corner falls on the paper's
// corner rather than on the printable area's. Paper size and orientation come from the pages;
// a page whose paper differs from the open job's starts a new job, since a job keeps one paper.
#pragma once

#include "banded/RLFilters.h"
#include "platform/graphics/Geometry.h"

class TCanvas;

namespace banded {

struct TRLPrinterMetrics;

class TRLSpoolFilter : public TRLCustomPrintFilter {
public:
  explicit TRLSpoolFilter(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Opens the job for the store's paper (its Orientation, PaperWidth and PaperHeight macros).
  void BeginDoc() override;
  // Sends the open job, if any; the printer is then back at its default settings.
  void EndDoc() override;
  // The next page drawn in the same job goes on a new sheet; a page that starts a new job does
  // not, so no job ends with an empty sheet.
  void NewPage() override;
  // Opens a job for the page's own paper when needed, then plays the page.
  void DrawPage(TRLGraphicSurface& page) override;

  // Makes the open job one for orientation (1 portrait, 2 landscape) and a paper of width x
  // height millimetres described in portrait: nothing when it is already, else the open job is
  // sent and a new one begun with that paper, whose PrintRect follows from the metrics.
  void SetPage(int orientation, double height, double width);

  // Where a page goes on the printer's canvas, in dots relative to the printable area's corner:
  // the paper's size at the metrics' resolution, moved by the unprintable margins (in landscape
  // by the bottom margin across and the left margin down, as the metrics report them).
  static TRect CalcPrintRect(const TRLPrinterMetrics& metrics, int orientation, double paperWidth,
                             double paperHeight);
  // Draws page onto canvas scaled from its pixels into printRect and clipped to it, each text
  // object on its own; a page of no width or height is not scaled in that direction.
  static void PlayPage(const TRLGraphicSurface& page, TCanvas& canvas, const TRect& printRect);

  const TRect& PrintRect() const { return FPrintRect; }
  bool JobOpen() const { return FJobOpen; }
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  int Orientation() const { return FOrientation; }

private:
  TRect FPrintRect;
  bool FJobOpen = false;
  double FPaperWidth = 0;
  double FPaperHeight = 0;
  int FOrientation = 0;
  bool FNewPagePending = false;
};

}  // namespace banded
