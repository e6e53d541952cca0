// Pagers, skippers and groups: the page cycle of a band column, band lists with carbon copies,
// positions at the page bottom, page breaks through the pager chain, completion bands, the
// record walk and group breaks. Every loop that prints until a condition holds also stops when
// a print made no progress, so a hidden or zero-height band cannot spin forever.
#include "banded/RLReport_Pagers.h"

#include <algorithm>
#include <climits>

#include "banded/RLConsts.h"
#include "banded/RLUtils.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/FlagGuard.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlpagers_detail {

int ClampPagerPixel(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

TRLControlAlign NewBandAlign(TRLBandType type, bool inReport) {
  if (inReport) return faTop;
  switch (type) {
    case btDetail:
      return faClient;
    case btColumnFooter:
    case btSummary:
    case btFooter:
      return faBottom;
    default:
      return faTop;
  }
}

// A key part that cannot run into its neighbours: "1" + "23" and "12" + "3" must differ.
void AppendKeyPart(std::string& key, const std::string& text) {
  key += IntToStr(int64_t(text.size()));
  key += ':';
  key += text;
}

}  // namespace rlpagers_detail

namespace rlpager = rlpagers_detail;

// ---------------------------------------------------------------------------------------------
// TRLCustomPager: bands

TRLCustomPager::TRLCustomPager(TComponent* owner) : TRLCustomBandSet(owner) {
  InitAutoSize(false, TRLAutoSizeDirs{asHeight});
  SetAlign(faTop);
}

TClass TRLCustomPager::StaticClass() {
  return DefineClass<TRLCustomPager, TRLCustomBandSet>("TRLCustomPager",
                                                       [](TClassBuilder<TRLCustomPager>&) {});
}

TRLCustomBand* TRLCustomPager::FindBandOfType(TRLBandType type) {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* band = dynamic_cast<TRLCustomBand*>(Controls(i));
    if (band && band->BandType() == type) return band;
  }
  return nullptr;
}

// A pager without owner owns the band itself, so that the band is never left without one.
TRLCustomBand* TRLCustomPager::CreateBandOfType(TRLBandType type) {
  if (TRLCustomBand* existing = FindBandOfType(type)) return existing;
  auto* band = new TRLBand(Owner() ? Owner() : this);
  band->SetParent(this);
  band->SetAlign(rlpager::NewBandAlign(type, ReportServices() != nullptr));
  band->SetBandType(type);
  band->SetHeight(20);
  band->SetName(NewComponentName(*band));
  return band;
}

void TRLCustomPager::FreeBandOfType(TRLBandType type) { delete FindBandOfType(type); }

void TRLCustomPager::BuildSortedBands() {
  FSortedBands.Clear();
  for (int i = 0; i < ControlCount(); ++i) {
    TRLCustomControl* child = Controls(i);
    if (child->IsBand())
      FSortedBands.Add(child);
    else if (TRLCustomPager* pager = child->AsPager())
      pager->BuildSortedBands();
  }
}

// ---------------------------------------------------------------------------------------------
// Runs and pages

void TRLCustomPager::ResetPageCounters() {
  FDataPrinted = false;
  FBandCount = 0;
  FNewPageRequest = false;
  FCurrentY = CalcPrintInsets().Top;
}

void TRLCustomPager::ResetRun() {
  FSortedBands.ResetPrinted(false);
  ResetComputations();
}

void TRLCustomPager::BeginPagerRun() {
  ResetRun();
  ComputePrintPosition();
}

void TRLCustomPager::EndPagerRun() {
  Completion();
  PrintPageFooters(true);
  CloseSiteSurface();
}

void TRLCustomPager::ResetComputations() {
  TRLCustomBandSet::ResetComputations();
  FDetailCount = 0;
  ResetPageCounters();
}

void TRLCustomPager::ComputeDetail(TObject* caller) {
  TRLCustomBandSet::ComputeDetail(caller);
  ++FDetailCount;
}

void TRLCustomPager::PrepareSurfaceOpen() {
  SaveBounds();
  ResetPageCounters();
  FSortedBands.ResetPrinted(true);
}

void TRLCustomPager::PrintStaticContent() {
  TRLCustomBandSet::PrintStaticContent();
  PrintPageHeaders();
}

void TRLCustomPager::PrintClosingContent() { PrintPageFooters(false); }

void TRLCustomPager::FinishSiteHeight() {
  FCurrentY = rlpager::ClampPagerPixel(int64_t(FCurrentY) + CalcPrintInsets().Bottom);
  if (FGrowsWithContent) SetPrintHeight(FCurrentY);
}

void TRLCustomPager::SiteSurfaceClosed() {
  TRLCustomBandSet::SiteSurfaceClosed();
  if (TRLCustomPager* parent = FindParentPager())
    parent->FCurrentY =
        rlpager::ClampPagerPixel(int64_t(parent->FCurrentY) + CalcPrintBoundsRect().Height());
  RestoreBounds();
}

void TRLCustomPager::ComputePrintPosition() {
  TRLCustomPager* parent = FindParentPager();
  if (!parent) return SetPrintPosition(0, 0, Width(), Height());
  SetPrintPosition(Left(), parent->FCurrentY, Width(), Height());
  if (!FGrowsWithContent) return;
  const int64_t reportBottom = ParentReport().CalcPrintBoundsRect().Bottom;
  SetPrintHeight(rlpager::ClampPagerPixel(reportBottom - AbsolutePrintPosition().Y -
                                          BottomInsets() - parent->FooterHeights()));
}

void TRLCustomPager::PrintWithEvents(TRLCustomControl& control) {
  if (!control.CanPrint()) return;
  control.AdjustBounds();
  control.Print();
  if (control.AfterPrint) control.AfterPrint(&control);
}

void TRLCustomPager::PrintDetailStep() {
  if (FFooterMeasuring == fmBeforeDetail) MeasureFooters();
  for (int i = 0; i < ControlCount(); ++i)
    if (TRLCustomGroup* group = Controls(i)->AsGroup()) PrintWithEvents(*group);
  PrintBandList(btDetail);
}

int TRLCustomPager::PrintBandList(TRLBandType type) {
  const std::vector<TRLCustomBand*>& list = FSortedBands.List(type);
  if (list.empty()) return 0;
  size_t index = 0;
  while (index < list.size()) {
    if (list[index] == FBreakingBandSet) return 2;
    const int group = list[index]->GroupIndex();
    const size_t start = index;
    for (int copy = 0; copy < list[start]->CarbonCopies(); ++copy) {
      size_t i = start;
      do {
        list[i]->SetCarbonCopyIndex(copy);
        PrintOneBand(*list[i]);
        ++i;
      } while (group != 0 && i < list.size() && list[i]->GroupIndex() == group);
      index = i;
    }
  }
  FSortedBands.SetPrinted(type, true);
  return 1;
}

void TRLCustomPager::PrintOneBand(TRLCustomBand& band) {
  band.SaveBounds();
  band.SaveChildBounds();
  try {
    if (band.Visible()) {
      if (!band.Options().Contains(boOptimisticPageBreak)) band.CheckFitBeforePrint();
      PrintWithEvents(band);
    }
  } catch (...) {
    band.RestoreChildBounds();
    band.RestoreBounds();
    throw;
  }
  band.RestoreChildBounds();
  band.RestoreBounds();
}

// The title prints once per run: its printed flag survives the start of a page.
void TRLCustomPager::PrintPageHeaders() {
  if (!Enabled()) return;
  for (TRLBandType type : {btHeader, btTitle, btColumnHeader})
    if (!FSortedBands.Printed(type) && PrintBandList(type) == 2) return;
  if (FFooterMeasuring == fmAfterHeader) MeasureFooters();
}

void TRLCustomPager::PrintPageFooters(bool withSummary) {
  if (!Enabled()) return;
  if (withSummary && !FSortedBands.Printed(btSummary) && PrintBandList(btSummary) == 2) return;
  if (!FSortedBands.Printed(btColumnFooter) && PrintBandList(btColumnFooter) == 2) return;
  if (!FSortedBands.Printed(btFooter)) PrintBandList(btFooter);
}

void TRLCustomPager::MeasureFooters() {
  for (TRLCustomPager* pager = this; pager; pager = pager->FindParentPager())
    for (TRLCustomBand* band : pager->FSortedBands.List(btFooter)) band->MeasureHeight();
}

// ---------------------------------------------------------------------------------------------
// Completion

// Prints one blank band and answers whether the page really took it: one more band counted on
// the same page and, when filling the page, the position moved down. Anything else (the band
// stayed hidden, broke the page or has no height) would repeat without end.
bool TRLCustomPager::PrintCompletionStep(TRLCustomBand& band, TRLCompletionType kind) {
  const int count = FBandCount, y = FCurrentY;
  PrintOneBand(band);
  if (FBandCount != count + 1) return false;
  return kind != ctFullPage || FCurrentY > y;
}

void TRLCustomPager::Completion() {
  TFlagGuard guard(FCompleting);
  TRLCustomBand* band = nullptr;
  for (TRLCustomBand* candidate : FSortedBands.List(btDetail))
    if (candidate->Completion() != ctNone && candidate->Computable()) {
      band = candidate;
      break;
    }
  if (!band) return;
  const TRLCompletionType kind = band->Completion();
  if (kind == ctFullPage) {
    const int64_t height = band->CalcPrintBoundsRect().Height();
    while (FCurrentY + height < BottomColumnFooterTop() &&
           (FMaxBands == 0 || FBandCount < FMaxBands) && PrintCompletionStep(*band, kind)) {
    }
  } else {
    const int target = kind == ctMaxBands ? FMaxBands : FMinBands;
    while (FBandCount < target && PrintCompletionStep(*band, kind)) {
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Positions

int TRLCustomPager::BottomInsets() {
  int64_t sum = 0;
  for (TRLCustomPager* pager = this; pager; pager = pager->FindParentPager())
    sum += pager->CalcPrintInsets().Bottom;
  return rlpager::ClampPagerPixel(sum);
}

int TRLCustomPager::FooterHeights() { return BottomBandHeights(btFooter); }

// Heights of the visible bands of a type (summaries and column footers only those aligned to
// the bottom) of this pager and every enclosing pager.
int TRLCustomPager::BottomBandHeights(TRLBandType type) {
  int64_t sum = 0;
  for (TRLCustomPager* pager = this; pager; pager = pager->FindParentPager())
    for (TRLCustomBand* band : pager->FSortedBands.List(type))
      if (band->Visible() && (type == btFooter || band->AlignToBottom())) sum += band->Height();
  return rlpager::ClampPagerPixel(sum);
}

int TRLCustomPager::BandAreaBottom() {
  const int64_t reportBottom = ParentReport().CalcPrintBoundsRect().Bottom;
  return rlpager::ClampPagerPixel(reportBottom - AbsolutePrintPosition().Y - BottomInsets() -
                                  FooterHeights());
}

int TRLCustomPager::BottomSummaryTop() {
  return rlpager::ClampPagerPixel(int64_t(BandAreaBottom()) - BottomBandHeights(btSummary));
}

int TRLCustomPager::BottomColumnFooterTop() {
  return rlpager::ClampPagerPixel(int64_t(BottomSummaryTop()) - BottomBandHeights(btColumnFooter));
}

bool TRLCustomPager::MoveToFooterTop() {
  if (FGrowsWithContent) return false;
  const int bottom = BandAreaBottom();
  if (FCurrentY >= bottom) return false;
  FCurrentY = bottom;
  return true;
}

bool TRLCustomPager::MoveToSummaryTop() {
  const int top = BottomSummaryTop();
  if (FCurrentY >= top) return false;
  FCurrentY = top;
  return true;
}

bool TRLCustomPager::MoveToColumnFooterTop() {
  const int top = BottomColumnFooterTop();
  if (FCurrentY >= top) return false;
  FCurrentY = top;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Page breaks

bool TRLCustomPager::PageBreakable() const {
  return (!FForceMinBands || FMinBands <= 0 || FBandCount >= FMinBands) && FDataPrinted;
}

void TRLCustomPager::BreakPagerPage(TRLCustomBandSet* breakingSet, bool keepPager) {
  TRLCustomBandSet* const saved = FBreakingBandSet;
  FBreakingBandSet = breakingSet;
  try {
    if (!keepPager) CloseSiteSurface();
    if (TRLCustomPager* parent = FindParentPager()) parent->BreakPagerPage(breakingSet, false);
    if (keepPager)
      ComputePrintPosition();
    else
      OpenSiteSurface();
  } catch (...) {
    FBreakingBandSet = saved;
    throw;
  }
  FBreakingBandSet = saved;
}

void TRLCustomPager::BeginNestedRun(TRLCustomPager& pager) {
  TRLCustomPager* report = ParentReport().AsPager();
  if (FPageBreaking == pbBeforePrint && report && report->DataPrinted()) {
    pager.BreakPagerPage(this, !pager.PageBreakable());
    ComputePrintPosition();
  }
  BeginPagerRun();
}

void TRLCustomPager::EndNestedRun() {
  EndPagerRun();
  if (FPageBreaking != pbAfterPrint) return;
  if (TRLCustomPager* report = ParentReport().AsPager()) report->SetNewPageRequest(true);
}

// ---------------------------------------------------------------------------------------------
// TRLCustomSkipper

TRLCustomSkipper::TRLCustomSkipper(TComponent* owner) : TRLCustomPager(owner) {}

TClass TRLCustomSkipper::StaticClass() {
  return DefineClass<TRLCustomSkipper, TRLCustomPager>("TRLCustomSkipper",
                                                       [](TClassBuilder<TRLCustomSkipper>&) {});
}

void TRLCustomSkipper::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = value;
  if (value) value->FreeNotification(this);
}

void TRLCustomSkipper::Notification(TComponent* component, TOperation operation) {
  TRLCustomPager::Notification(component, operation);
  if (operation == opRemove && component == FDataSource) FDataSource = nullptr;
}

int TRLCustomSkipper::CountRecords() {
  if (OnDataCount) {
    int count = 0;
    OnDataCount(this, count);
    return count;
  }
  TDataSet* dataSet = FDataSource ? FDataSource->DataSet() : nullptr;
  return dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
}

bool TRLCustomSkipper::FetchMoreData(TFetchMove move) {
  if (move == TFetchMove::Stay) return true;
  if (FDataSource) {
    TDataSet* dataSet = FDataSource->DataSet();
    if (!dataSet || !dataSet->Active()) return false;
    if (move == TFetchMove::Next)
      dataSet->Next();
    else if (FRecordRange == rrAllRecords)
      dataSet->First();
    return !dataSet->Eof();
  }
  bool more = false;
  if (OnNeedData) OnNeedData(this, more);
  return more;
}

void TRLCustomSkipper::Fetch(TFetchMove move, bool fromNextRecord) {
  for (;;) {
    bool more = FetchMoreData(move);
    if (fromNextRecord && FRecordRange == rrCurrentOnly) more = false;
    if (FRecordRange == rrNextN && FRecNo > FRangeCount) more = false;
    FNoMoreData = !more;
    FRecordAction = raUseIt;
    if (OnDataRecord) OnDataRecord(this, FRecNo, FCopyNo, FNoMoreData, FRecordAction);
    if (FNoMoreData || FRecordAction != raIgnoreIt) return;
    move = TFetchMove::Next;
  }
}

void TRLCustomSkipper::MoveToFirstRecord() {
  FRecNo = 1;
  FCopyNo = 1;
  Fetch(TFetchMove::First, false);
  FRecordAdvanced = false;
}

void TRLCustomSkipper::MoveToNextRecord() {
  const TRLRecordAction previous = FRecordAction;
  FCopyNo = previous == raUseAndRetain ? FCopyNo + 1 : 1;
  if (previous == raUseIt) ++FRecNo;
  const bool retained = previous == raUseAndRetain || previous == raBlankAndRetain;
  Fetch(retained ? TFetchMove::Stay : TFetchMove::Next, true);
  FRecordAdvanced = true;
}

void TRLCustomSkipper::PrintEmptyCheck() {
  if (!FPrintEmpty || DetailCount() != 0) return;
  OpenSiteSurface();
  for (int i = 0; i < ControlCount(); ++i) {
    TRLCustomSkipper* inner = Controls(i)->AsSkipper();
    if (inner && inner->FPrintEmpty) PrintWithEvents(*inner);
  }
}

void TRLCustomSkipper::InternalPrint() {
  TRLCustomControl& report = ParentReport();
  BeginNestedRun(ParentPager());
  MoveToFirstRecord();
  while (!FNoMoreData && !report.ReportServices()->Canceled()) {
    FRecordAdvanced = false;
    PrintDetailStep();
    if (!FRecordAdvanced) MoveToNextRecord();
  }
  PrintEmptyCheck();
  EndNestedRun();
}

// ---------------------------------------------------------------------------------------------
// TRLCustomGroup

TRLCustomGroup::TRLCustomGroup(TComponent* owner) : TRLCustomPager(owner) {
  SetGrowsWithContent(true);
  SetInitialBounds(Width(), 64);
}

TClass TRLCustomGroup::StaticClass() {
  return DefineClass<TRLCustomGroup, TRLCustomPager>("TRLCustomGroup",
                                                     [](TClassBuilder<TRLCustomGroup>&) {});
}

std::string TRLCustomGroup::GetGroupKey() {
  TRLCustomSkipper* skipper = FindParentSkipper();
  TDataSource* source = skipper ? skipper->DataSource() : nullptr;
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet || !dataSet->Active()) return std::string();
  if (!FKeyExpression.empty())
    return VarToStr(ParentReport().ReportServices()->EvaluateForControl(*this, FKeyExpression));
  std::string key;
  std::string_view rest = FKeyFieldNames;
  for (;;) {
    const size_t separator = rest.find(';');
    const std::string name(rest.substr(0, separator));
    if (!name.empty()) {
      TField* field = dataSet->FindField(name);
      if (!field)
        throw Exception(RLMessages().MsgNotFound + ": " + Name() + ".DataField \"" + name + "\"");
      rlpager::AppendKeyPart(key, field->AsString());
    }
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
  return key;
}

bool TRLCustomGroup::CheckBreak() {
  bool result = false;
  if (!Enabled()) {
    if (TRLCustomGroup* outer = FindParentGroup()) result = outer->CheckBreak();
  } else if (OnGroupBreak) {
    OnGroupBreak(this, result);
  } else {
    std::string key = GetGroupKey();
    result = key != FPreviousKey;
    FPreviousKey = std::move(key);
  }
  FBreakFound = result;
  return result;
}

void TRLCustomGroup::InternalPrint() {
  TRLCustomControl& report = ParentReport();
  TRLCustomPager& pager = ParentPager();
  TRLCustomSkipper& skipper = ParentSkipper();
  BeginNestedRun(pager);
  bool first = true;
  FPreviousKey = GetGroupKey();
  while (!skipper.NoMoreData() && !report.ReportServices()->Canceled()) {
    FBreakFound = false;
    if (first)
      first = false;
    else if (CheckBreak())
      break;
    skipper.SetRecordAdvanced(false);
    PrintDetailStep();
    if (FBreakFound) break;
    if (!skipper.RecordAdvanced()) skipper.MoveToNextRecord();
  }
  EndNestedRun();
}

void TRLCustomGroup::ComputeDetail(TObject* caller) {
  TRLCustomPager::ComputeDetail(caller);
  if (TRLCustomPager* parent = FindParentPager()) parent->ComputeDetail(caller);
}

void TRLCustomGroup::PaintDecorations(TCanvas& canvas) {
  TRLCustomPager::PaintDecorations(canvas);
  TRLCustomControl* report = FindParentReport();
  if (!report || report->ReportServices()->ShowDesigners())
    PaintDesignTag(canvas, "Group " + Name());
}

}  // namespace banded
