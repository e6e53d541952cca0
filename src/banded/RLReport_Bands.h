// Bands: the horizontal strips a pager stacks down its page. A band decides whether it still
// fits, breaks the page when it must, splits across pages when it may, repeats for carbon
// copies, stands at the page bottom when asked and counts as a detail. Where the page ends and
// how a page break travels up the pager chain is the pager module's business.
#pragma once

#include <string>

#include "banded/RLReport_Sites.h"
#include "platform/rtti/Enumerations.h"

class TCanvas;

namespace banded {

class TRLCustomPager;

PUBLISHED_ENUM(TRLPageBreaking, pbNone, pbBeforePrint, pbAfterPrint);

PUBLISHED_ENUM(TRLCompletionType, ctNone, ctFullPage, ctMaxBands, ctMinBands);

PUBLISHED_ENUM(TRLBandOption, boOptimisticPageBreak);
using TRLBandOptions = TSet<TRLBandOption>;

// A site that pagers treat as a container of bands.
class TRLCustomBandSet : public TRLCustomSite {
public:
  explicit TRLCustomBandSet(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TRLCustomBand : public TRLCustomBandSet {
public:
  // A detail band of 185 x 16 pixels, aligned faTop, growing with its content in height.
  explicit TRLCustomBand(TComponent* owner);
  // Leaves the AllowedBands of its pager.
  ~TRLCustomBand() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool IsBand() const override { return true; }
  // A band joining a pager adds its type to the pager's AllowedBands; leaving removes it.
  void SetParent(TRLCustomControl* parent) override;

  // -- Properties ----------------------------------------------------------------------------
  TRLBandType BandType() const { return FBandType; }
  // Realigns the parent and repaints.
  void SetBandType(TRLBandType value);
  // A printed detail band counts (band limits, detail notification).
  bool Computable() const { return FComputable; }
  void SetComputable(bool value) { FComputable = value; }
  TRLPageBreaking PageBreaking() const { return FPageBreaking; }
  void SetPageBreaking(TRLPageBreaking value) { FPageBreaking = value; }
  TRLCompletionType Completion() const { return FCompletion; }
  void SetCompletion(TRLCompletionType value) { FCompletion = value; }
  // Column-footer and summary bands stand at the bottom of the page.
  bool AlignToBottom() const { return FAlignToBottom; }
  void SetAlignToBottom(bool value) { FAlignToBottom = value; }
  // Times the band prints in a row, at least 1; bands of the same GroupIndex share it.
  int CarbonCopies() const { return FCarbonCopies; }
  void SetCarbonCopies(int value);
  // Bands with the same value above 0 print and repeat together; never below 0.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  // Never split across pages.
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value) { FIntegralHeight = value; }
  TRLBandOptions Options() const { return FOptions; }
  void SetOptions(TRLBandOptions value) { FOptions = value; }
  // Which copy prints now (0 for the first); set by the pager before each copy.
  int CarbonCopyIndex() const { return FCarbonCopyIndex; }
  void SetCarbonCopyIndex(int value) { FCarbonCopyIndex = value; }

  // -- Printing ------------------------------------------------------------------------------
  // Its pager completes the page with blank bands, or its skipper blanks the record.
  bool IsCompleting() const;
  // Counts as a detail when it is a computable detail band, prints, and marks data printed.
  void InternalPrint() override;
  // Places the band at the pager's position: page breaks before, bottom placement, then the
  // band in pieces split across pages.
  void TransferToParent() override;
  // Print left: Left; print top: the pager's current position; print size: the size.
  void ComputePrintPosition() override;
  // Breaks the page when the band does not fit and may not split (column footers and footers
  // never check). The pager calls it before the band prints.
  void CheckFitBeforePrint();
  // Sets the data-printed flag of every enclosing pager.
  void MarkDataPrinted();

  // A page break through the pager chain that closes the band's pager too.
  virtual void BreakPage();
  // space: the room left above the pager's band area bottom; true when height fits in it.
  virtual bool HeightFits(int height, int& space);
  // Moves the pager's position below what was placed.
  virtual void AdvancePosition(int width, int height);
  // "Header", "Title", ... for the design tag.
  virtual std::string BandTypeName() const;

  void PaintDecorations(TCanvas& canvas) override;

protected:
  // The plain controls, then the child sites.
  void PrintStaticContent() override;
  // Counts the band on the page; pbAfterPrint asks for a new page.
  void SiteSurfaceClosed() override;

private:
  bool NeedsPageBreakBefore(TRLCustomPager& pager);
  void PlaceAtBottom(TRLCustomPager& pager);
  void PlacePieces();
  int SplitPiece(int done, int piece);
  void JoinPager(TRLCustomControl* parent, TRLBandType type, bool join);

  TRLBandType FBandType = btDetail;
  bool FComputable = true;
  TRLPageBreaking FPageBreaking = pbNone;
  TRLCompletionType FCompletion = ctNone;
  bool FAlignToBottom = false;
  int FCarbonCopies = 1;
  int FGroupIndex = 0;
  bool FIntegralHeight = true;
  TRLBandOptions FOptions;
  int FCarbonCopyIndex = 0;
};

// The published band.
class TRLBand : public TRLCustomBand {
public:
  explicit TRLBand(TComponent* owner) : TRLCustomBand(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

}  // namespace banded
