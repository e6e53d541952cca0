// Bands: their properties, the fit test, and the placement on the pager's page with page breaks
// before, bottom placement and splitting across pages. Every loop here ends: a piece is never
// empty, and a band taller than the page is placed whole (cut by the page edge) after at most
// the breaks its placement asks for, never retried on each new page.
#include "banded/RLReport_Bands.h"

#include <algorithm>
#include <climits>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Pagers.h"
#include "banded/RLUtils.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlbands_detail {

int ClampBandPixel(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Removes a clip rectangle set on a surface when it leaves scope, also when an error escapes.
class TBandClipGuard {
public:
  TBandClipGuard(TRLGraphicSurface& surface, const TRect& clip) : FSurface(surface) {
    FSurface.SetClipRect(clip);
  }
  ~TBandClipGuard() { FSurface.ResetClipRect(); }
  TBandClipGuard(const TBandClipGuard&) = delete;
  TBandClipGuard& operator=(const TBandClipGuard&) = delete;

private:
  TRLGraphicSurface& FSurface;
};

}  // namespace rlbands_detail

namespace rlband = rlbands_detail;

// ---------------------------------------------------------------------------------------------
// TRLCustomBandSet

TRLCustomBandSet::TRLCustomBandSet(TComponent* owner) : TRLCustomSite(owner) {}

TClass TRLCustomBandSet::StaticClass() {
  return DefineClass<TRLCustomBandSet, TRLCustomSite>("TRLCustomBandSet",
                                                      [](TClassBuilder<TRLCustomBandSet>&) {});
}

// ---------------------------------------------------------------------------------------------
// TRLCustomBand: life and properties

TRLCustomBand::TRLCustomBand(TComponent* owner) : TRLCustomBandSet(owner) {
  SetInitialBounds(185, 16);
  InitAutoSize(false, TRLAutoSizeDirs{asHeight});
  SetAutoExpand(true);
  SetAlign(faTop);
}

TRLCustomBand::~TRLCustomBand() { JoinPager(Parent(), FBandType, false); }

TClass TRLCustomBand::StaticClass() {
  return DefineClass<TRLCustomBand, TRLCustomBandSet>("TRLCustomBand",
                                                      [](TClassBuilder<TRLCustomBand>&) {});
}

void TRLCustomBand::JoinPager(TRLCustomControl* parent, TRLBandType type, bool join) {
  TRLCustomPager* pager = parent ? parent->AsPager() : nullptr;
  if (!pager) return;
  TRLBandTypes allowed = pager->AllowedBands();
  pager->SetAllowedBands(join ? allowed.Include(type) : allowed.Exclude(type));
}

void TRLCustomBand::SetParent(TRLCustomControl* parent) {
  TRLCustomControl* old = Parent();
  TRLCustomBandSet::SetParent(parent);
  if (Parent() == old) return;
  JoinPager(old, FBandType, false);
  JoinPager(Parent(), FBandType, true);
}

void TRLCustomBand::SetBandType(TRLBandType value) {
  if (value == FBandType) return;
  JoinPager(Parent(), FBandType, false);
  FBandType = value;
  JoinPager(Parent(), FBandType, true);
  RealignParent();
  Invalidate();
}

void TRLCustomBand::SetCarbonCopies(int value) {
  value = std::max(value, 1);
  if (value == FCarbonCopies) return;
  FCarbonCopies = value;
  TRLCustomSite* site = FindParentSite();
  if (FGroupIndex <= 0 || !site) return;
  for (int i = 0; i < site->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRLCustomBand*>(site->Controls(i));
    if (other && other != this && other->FGroupIndex == FGroupIndex) other->FCarbonCopies = value;
  }
}

void TRLCustomBand::SetGroupIndex(int value) {
  value = std::max(value, 0);
  if (value == FGroupIndex) return;
  FGroupIndex = value;
  TRLCustomSite* site = FindParentSite();
  if (value == 0 || !site) return;
  for (int i = 0; i < site->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRLCustomBand*>(site->Controls(i));
    if (other && other != this && other->FGroupIndex == value) {
      FCarbonCopies = other->FCarbonCopies;
      return;
    }
  }
}

std::string TRLCustomBand::BandTypeName() const {
  static const char* const names[BandTypeCount] = {
      "Header", "Title", "ColumnHeader", "Detail", "ColumnFooter", "Summary", "Footer"};
  return names[FBandType];
}

// ---------------------------------------------------------------------------------------------
// Printing

bool TRLCustomBand::IsCompleting() const {
  TRLCustomPager* pager = FindParentPager();
  TRLCustomSkipper* skipper = FindParentSkipper();
  return (pager && pager->PagerCompleting()) || (skipper && skipper->SkipperBlanksRecord());
}

void TRLCustomBand::MarkDataPrinted() {
  for (TRLCustomPager* pager = FindParentPager(); pager; pager = pager->FindParentPager())
    pager->SetDataPrinted(true);
}

void TRLCustomBand::InternalPrint() {
  const bool counting = FBandType == btDetail && FComputable && !IsCompleting();
  if (counting) ComputeDetail(this);
  TRLCustomBandSet::InternalPrint();
  if (counting) ParentPager().ComputeDetail(this);
  if (counting || FBandType == btSummary) MarkDataPrinted();
}

void TRLCustomBand::PrintStaticContent() {
  TRLCustomBandSet::PrintStaticContent();
  PrintSites();
}

void TRLCustomBand::SiteSurfaceClosed() {
  TRLCustomBandSet::SiteSurfaceClosed();
  if (FBandType == btDetail && FComputable) ParentPager().CountBand();
  if (FPageBreaking == pbAfterPrint) {
    if (TRLCustomPager* report = ParentReport().AsPager()) report->SetNewPageRequest(true);
  }
}

void TRLCustomBand::ComputePrintPosition() {
  SetPrintPosition(Left(), ParentPager().CurrentY(), Width(), Height());
}

bool TRLCustomBand::HeightFits(int height, int& space) {
  TRLCustomPager& pager = ParentPager();
  space = rlband::ClampBandPixel(int64_t(pager.BandAreaBottom()) - pager.CurrentY());
  return space >= height;
}

void TRLCustomBand::AdvancePosition(int, int height) {
  TRLCustomPager& pager = ParentPager();
  pager.SetCurrentY(rlband::ClampBandPixel(int64_t(pager.CurrentY()) + height));
}

void TRLCustomBand::BreakPage() {
  ParentPager().BreakPagerPage(this, false);
  ComputePrintPosition();
}

// A band has no minimum height of its own, so only a negative space forbids splitting it.
void TRLCustomBand::CheckFitBeforePrint() {
  if (FBandType == btColumnFooter || FBandType == btFooter) return;
  int space = 0;
  if (!HeightFits(PrintHeight(), space) && (FIntegralHeight || space < 0)) BreakPage();
}

bool TRLCustomBand::NeedsPageBreakBefore(TRLCustomPager& pager) {
  TRLCustomPager* report = ParentReport().AsPager();
  if ((FBandType == btDetail || FBandType == btSummary) && !IsCompleting() && report &&
      report->NewPageRequest()) {
    report->SetNewPageRequest(false);
    return true;
  }
  if (FPageBreaking == pbBeforePrint && report && report->DataPrinted()) return true;
  return FBandType == btDetail && pager.MaxBands() > 0 && pager.BandCount() >= pager.MaxBands() &&
         !pager.PagerCompleting();
}

// Column footers and summaries go down to their bottom places, breaking the page when they
// are already at or below them; footers go down to the band area bottom and never break.
void TRLCustomBand::PlaceAtBottom(TRLCustomPager& pager) {
  if (!FAlignToBottom && FBandType != btFooter) return;
  if (FBandType == btColumnFooter || FBandType == btSummary) {
    auto moveDown = [&pager, this] {
      return FBandType == btColumnFooter ? pager.MoveToColumnFooterTop() : pager.MoveToSummaryTop();
    };
    if (moveDown()) return;
    pager.BreakPagerPage(this, !pager.PageBreakable());
    moveDown();
  } else if (FBandType == btFooter) {
    pager.MoveToFooterTop();
  }
}

void TRLCustomBand::TransferToParent() {
  TRLCustomPager& pager = ParentPager();
  if (NeedsPageBreakBefore(pager)) pager.BreakPagerPage(this, !pager.PageBreakable());
  PlaceAtBottom(pager);
  ComputePrintPosition();
  PlacePieces();
}

// The height of the next piece of a band that does not fit: a split row found on the band's
// own surface, or, when it must not or cannot split, a page break and the whole rest.
int TRLCustomBand::SplitPiece(int done, int piece) {
  if (FBandType == btColumnFooter || FBandType == btFooter) return piece;
  int space = 0;
  if (HeightFits(piece, space)) return piece;
  int row = 0;
  if (!FIntegralHeight && space >= 0 &&
      SiteSurface()->FindRowBreak(rlband::ClampBandPixel(int64_t(done) + space), row) && row > done)
    return row - done;
  BreakPage();
  return piece;
}

void TRLCustomBand::PlacePieces() {
  const int height = PrintHeight(), width = CalcPrintSizeRect().Width();
  int done = 0, piece = height;
  while (done < height) {
    piece = SplitPiece(done, height - done);
    const TRect source = Rect(0, done, width, done + piece);
    const TRect bounds = CalcPrintBoundsRect();
    const TRect dest = MoveRectTo(source, bounds.Left, bounds.Top);
    TRLGraphicSurface& parent = ParentSurface();
    if (Enabled()) {
      rlband::TBandClipGuard clip(parent, dest);
      const int64_t top = int64_t(bounds.Top) - done;
      DrawSiteFrame(parent, Rect(bounds.Left, rlband::ClampBandPixel(top), dest.Right,
                                 rlband::ClampBandPixel(top + height)));
    }
    // The last piece is the band's last use of its surface: what is left of it moves.
    if (done + source.Height() < height)
      parent.AddScaledCopy(dest, *SiteSurface(), source);
    else
      parent.TakeSurfacePart(dest, *SiteSurface(), source);
    done += source.Height();
    if (done < height) BreakPage();
  }
  AdvancePosition(width, piece);
}

void TRLCustomBand::PaintDecorations(TCanvas& canvas) {
  TRLCustomBandSet::PaintDecorations(canvas);
  TRLCustomControl* report = FindParentReport();
  if (!report || report->ReportServices()->ShowDesigners())
    PaintDesignTag(canvas, BandTypeName() + " " + Name());
}

// ---------------------------------------------------------------------------------------------
// TRLBand

TClass TRLBand::StaticClass() {
  return DefineClass<TRLBand, TRLCustomBand>("TRLBand", [](TClassBuilder<TRLBand>& c) {
    using B = TRLCustomBand;
    using C = TRLCustomControl;
    PublishControlProperties(c);
    PublishSiteProperties(c);
    c.Prop("Align", &C::Align, &C::SetAlign).Default(faTop);
    c.Prop("AlignToBottom", &B::AlignToBottom, &B::SetAlignToBottom).Default(false);
    c.Prop("AutoExpand", &C::AutoExpand, &C::SetAutoExpand).Default(true);
    c.Prop("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    c.Prop("BandType", &B::BandType, &B::SetBandType).Default(btDetail);
    c.Prop("BeforePrint", &C::BeforePrint);
    c.Prop("CarbonCopies", &B::CarbonCopies, &B::SetCarbonCopies).Default(1);
    c.Prop("Color", &TRLBand::Color, &TRLBand::SetColor)
        .TypeName("TColor")
        .Stored(&TRLBand::IsColorStored);
    c.Prop("Completion", &B::Completion, &B::SetCompletion).Default(ctNone);
    c.Prop("Computable", &B::Computable, &B::SetComputable).Default(true);
    c.Prop("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
    c.Prop("IntegralHeight", &B::IntegralHeight, &B::SetIntegralHeight).Default(true);
    c.Prop("Options", &B::Options, &B::SetOptions).Default(TRLBandOptions{});
    c.Prop("PageBreaking", &B::PageBreaking, &B::SetPageBreaking).Default(pbNone);
    c.Prop("ParentColor", &C::ParentColor, &C::SetParentColor).Default(true);
    c.Prop("ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  });
}

}  // namespace banded
