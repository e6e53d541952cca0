// The engine's bands that give more than one piece of output: a band split into parts over
// pages or columns, its text objects cut between the parts, and the subreports of a band, run as
// nested reports either merged into the band or printed after it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "report/engine/vdxBandOrder.h"
#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr double SplitTolerance = 0.0001;

// Puts the band's objects back as they were, in their order, however a split left them.
class TObjectListKeeper {
public:
  explicit TObjectListKeeper(TvdxBand& band) : FBand(band), FAll(band.Objects()) {}
  ~TObjectListKeeper() {
    Detach(FBand);
    for (TvdxComponent* object : FAll) object->SetParent(&FBand);
  }
  // From the last: each leaves the band's list from its end instead of moving all after it.
  static void Detach(TvdxBand& band) {
    const std::vector<TvdxComponent*> objects = band.Objects();
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
      (*object)->SetParent(nullptr);
  }
  const std::vector<TvdxComponent*>& All() const { return FAll; }

private:
  TvdxBand& FBand;
  const std::vector<TvdxComponent*> FAll;
};

std::vector<TvdxSubreport*> SubreportsOf(const TvdxBand* band, bool onParent) {
  std::vector<TvdxSubreport*> subreports;
  for (TvdxComponent* object : band->Objects())
    if (auto* subreport = ClassCast<TvdxSubreport>(object);
        subreport && subreport->Visible() && subreport->PrintOnParent == onParent &&
        ClassCast<TvdxReportPage>(subreport->Page()))
      subreports.push_back(subreport);
  return subreports;
}

}  // namespace

// ---- splitting

bool TvdxEngine::SplitsInstead(TvdxBand* band) {
  if (band->AllowSplit && !KeepActive) return true;
  return band->Height() > GetPageHeight() - FooterHeight() && !IsCrossBand(band);
}

// The state of one band's split between its steps: the objects still to output, the cut
// objects' heights, the objects one step may still move down, the space left on the page or
// column, and whether the step begins a new one.
struct TvdxEngine::TSplitRun {
  std::vector<TvdxComponent*> Pending;
  // Which of Pending went into the step's part: they leave Pending at the step's end, in one
  // pass, since erasing each at once moved all after it.
  std::vector<char> Placed;
  std::unordered_map<TvdxComponent*, TSplitObject> Split;
  // Of Pending, those neither placed nor moved in the step; made at the step's first move.
  std::optional<TvdxObjectsBelow> Below;
  double Free = 0;
  bool Fresh = false;
};

// What one step outputs: the part's objects, and whether a stretchable object was cut or an
// object left the pending ones whole.
struct TvdxEngine::TSplitPart {
  std::vector<TvdxComponent*> Objects;
  bool Cut = false;
  bool Left = false;
};

void TvdxEngine::SplitBand(TvdxBand* band) {
  TObjectListKeeper keeper(*band);
  TSplitRun run;
  StartSplit(keeper.All(), run);
  TObjectListKeeper::Detach(*band);
  run.Free = FreeSpace();
  // Every step after the first begins a new column or page. An object that still does not fit
  // at the top of one never will (higher than the space under the reprinted headers): it goes
  // into the part, a stretchable one cut at the free space, another whole. Nor does such a step
  // that did nothing keep its objects where they were, as a first step does to move the band on
  // as it is: the next page would be the same. So the split ends.
  while (!run.Pending.empty()) {
    if (!Report->EngineOptions()->ThreadSafe) UiService().ProcessMessages();
    if (Report->Terminated()) break;
    const bool stepFresh = run.Fresh;
    const TSplitPart part = NextSplitPart(run);
    OutputSplitPart(band, part.Objects, run.Pending.empty());
    run.Fresh = true;
    CarryOverSplit(run, part, stepFresh);
  }
}

void TvdxEngine::StartSplit(const std::vector<TvdxComponent*>& objects, TSplitRun& run) {
  for (TvdxComponent* object : objects) {
    if (Is<TvdxSubreport>(object)) continue;
    run.Pending.push_back(object);
    if (auto* stretching = ClassCast<TvdxStretcheable>(object)) {
      stretching->StartSplit();
      run.Split[object].Remaining = object->Height();
    }
  }
}

// The objects of the next part: those that fit whole, and the cut pieces of stretchable ones;
// what does not fit stays pending. A fresh column or page without room takes all that is left.
TvdxEngine::TSplitPart TvdxEngine::NextSplitPart(TSplitRun& run) {
  TSplitPart part;
  if (run.Fresh && run.Free < SplitTolerance) {
    part.Objects = run.Pending;
    run.Pending.clear();
    part.Left = true;
  }
  run.Placed.assign(run.Pending.size(), false);
  run.Below.reset();
  for (size_t i = 0; i < run.Pending.size(); ++i) {
    TvdxComponent* object = run.Pending[i];
    const bool stays = StaysPending(run, object, part);
    // An object's own step may have moved it to the free space's end.
    if (run.Below && stays)
      run.Below->Update(i);
    else if (run.Below)
      run.Below->Remove(i);
    if (stays) continue;
    part.Objects.push_back(object);
    run.Placed[i] = true;
    part.Left = true;
  }
  size_t kept = 0;
  for (size_t i = 0; i < run.Pending.size(); ++i)
    if (!run.Placed[i]) run.Pending[kept++] = run.Pending[i];
  run.Pending.resize(kept);
  return part;
}

// Whether the object waits for a later part (a stretchable one may give a cut piece to this
// one); false when it goes into this part whole.
bool TvdxEngine::StaysPending(TSplitRun& run, TvdxComponent* object, TSplitPart& part) {
  auto* stretching = ClassCast<TvdxStretcheable>(object);
  const bool stuck = run.Fresh && object->Top() < SplitTolerance;
  double spare = 0;
  double height = object->Height();
  bool more = false;
  if (stretching) {
    TSplitObject& state = run.Split[object];
    state.StepTop = object->Top();
    object->SetHeight(run.Free - object->Top());
    if (object->Top() < run.Free) {
      spare = stretching->SplitPart();
      height = state.Remaining;
      more = stretching->HasMoreParts();
    }
  }
  const bool blocked = object->Top() < run.Free;
  if (run.Free >= object->Top() + height && !more) {
    object->SetHeight(height);
    return false;
  }
  if (stretching && blocked) return CutStretching(run, *stretching, spare, stuck, part);
  const bool fitsAPage =
      object->Height() <= GetPageHeight() - FooterHeight() && !(blocked && stuck);
  if (!stretching && !fitsAPage) return false;
  if (!stretching && blocked) {
    MoveBelow(run, object, run.Free - object->Top());
    object->SetTop(run.Free);
  }
  return true;
}

// A stretchable object that starts above the free space's end: its piece that fits goes into the
// part, and the objects under it move down by the room the cut leaves. One that fits nothing
// moves to the next part, unless it already stands at the top of a fresh one, where it is cut
// at the free space and goes whole.
bool TvdxEngine::CutStretching(TSplitRun& run, TvdxStretcheable& object, double spare, bool stuck,
                               TSplitPart& part) {
  TSplitObject& state = run.Split[&object];
  const bool nothingFits = std::abs(spare - object.Height()) < SplitTolerance;
  if (nothingFits && stuck) {
    object.SetHeight(state.Remaining);
    object.SplitPart();
    object.SetHeight(run.Free - object.Top());
    return false;
  }
  MoveBelow(run, &object, spare);
  if (nothingFits) {
    object.SetTop(run.Free);
    object.SetHeight(state.Remaining);
  } else {
    part.Objects.push_back(&object);
    state.Remaining = state.Remaining - object.Height() + spare;
    part.Cut = true;
  }
  return true;
}

// The band as tall as the part's objects, output at the current position; the last part lines
// up its bottom-aligned and full-height objects with its end. Then a new column or page when
// objects are left.
void TvdxEngine::OutputSplitPart(TvdxBand* band, const std::vector<TvdxComponent*>& part,
                                 bool last) {
  band->SetHeight(0);
  for (const TvdxComponent* object : part)
    band->SetHeight(std::max(band->Height(), object->Top() + object->Height()));
  if (last)
    for (TvdxComponent* object : part) {
      if (auto* view = ClassCast<TvdxView>(object); view && view->Align == baBottom)
        view->SetTop(band->Height() - view->Height());
      if (auto* stretching = ClassCast<TvdxStretcheable>(object);
          stretching && stretching->StretchMode == smMaxHeight)
        stretching->SetHeight(band->Height() - stretching->Top());
    }
  for (TvdxComponent* object : part) object->SetParent(band);
  band->SetLeft(CurX);
  band->SetTop(CurY);
  Store().AddObject(band);
  CurY += band->Height();
  ActiveBand = band;
  if (!last) NewColumn();
  TObjectListKeeper::Detach(*band);
}

// The objects left move up by the space the part took; cut objects take back what remains of
// them. After a first step that neither cut nor output anything, they stand where they stood.
void TvdxEngine::CarryOverSplit(TSplitRun& run, const TSplitPart& part, bool stepFresh) {
  for (TvdxComponent* object : run.Pending) {
    object->SetTop(object->Top() - run.Free);
    if (!Is<TvdxStretcheable>(object)) continue;
    const TSplitObject& state = run.Split[object];
    if (!part.Cut && !part.Left && !stepFresh) object->SetTop(state.StepTop);
    if (object->Top() < 0) object->SetTop(0);
    object->SetHeight(state.Remaining);
  }
  run.Free = FreeSpace();
}

// Which objects move decides where later steps put them, so every object is asked as one scan
// of the pending ones would ask it; the index only leaves out those that cannot pass.
void TvdxEngine::MoveBelow(TSplitRun& run, TvdxComponent* object, double amount) {
  if (!run.Below) {
    run.Below.emplace(run.Pending);
    for (size_t i = 0; i < run.Placed.size(); ++i)
      if (run.Placed[i]) run.Below->Remove(i);
  }
  run.Below->MoveBelow(object, amount);
}

// ---- subreports

// A subreport whose page is already running, through itself or others, would run without end.
void TvdxEngine::RunSubreport(TvdxSubreport* subreport) {
  auto* page = static_cast<TvdxReportPage*>(subreport->Page());
  if (!FRunningSubreportPages.insert(page).second)
    throw Exception(GlobalResources().Get("clCirRefNotAllow") + ": " + subreport->Name());
  try {
    RunReportPage(page);
  } catch (...) {
    FRunningSubreportPages.erase(page);
    throw;
  }
  FRunningSubreportPages.erase(page);
}

void TvdxEngine::RunParentSubreports(TvdxBand* band) {
  if (ParentOutputBand) return;
  if (band->ObjectCount == -1) band->ObjectCount = int(band->Objects().size());
  TvdxNullBand collector(nullptr);
  ParentOutputBand = &collector;
  const double savedX = CurX;
  const double savedY = CurY;
  const double savedOrigin = PageOriginX;
  try {
    for (TvdxSubreport* subreport : SubreportsOf(band, true)) {
      PageOriginX = savedOrigin + subreport->Left();
      CurX = subreport->Left();
      CurY = subreport->Top();
      RunSubreport(subreport);
    }
  } catch (...) {
    ParentOutputBand = nullptr;
    CurX = savedX;
    CurY = savedY;
    PageOriginX = savedOrigin;
    throw;
  }
  ParentOutputBand = nullptr;
  CurX = savedX;
  CurY = savedY;
  PageOriginX = savedOrigin;
  // The collected bands' views become the band's own, at their places within it.
  for (TvdxComponent* object : collector.AllObjects()) {
    if (Is<TvdxBand>(object) || Is<TvdxSubreport>(object)) continue;
    object->SetLeft(object->AbsLeft());
    object->SetTop(object->AbsTop());
  }
  for (TvdxComponent* object : collector.AllObjects()) {
    if (Is<TvdxBand>(object) || Is<TvdxSubreport>(object)) continue;
    object->SetParentFont(false);
    object->SetParent(band);
    if (auto* stretching = ClassCast<TvdxStretcheable>(object))
      stretching->StretchMode = smDontStretch;
  }
}

TvdxComponent* TvdxEngine::CopyOf(TvdxComponent* source, TvdxComponent* parent) {
  auto* copy = ClassCast<TvdxComponent>(source->ClassType()->Create(parent));
  copy->Assign(source);
  return copy;
}

void TvdxEngine::CollectParentOutput(TvdxBand* band) {
  TvdxComponent* copy = CopyOf(band, ParentOutputBand);
  for (TvdxComponent* object : band->Objects())
    if (object->Visible() && !Is<TvdxSubreport>(object)) CopyOf(object, copy);
}

void TvdxEngine::RunSeparateSubreports(TvdxBand* band) {
  const std::vector<TvdxSubreport*> subreports = SubreportsOf(band, false);
  if (subreports.empty()) return;
  TvdxPreviewPages& store = Store();
  const int page0 = store.CurrentPageIndex;
  const int column0 = CurColumn;
  const double x0 = CurX;
  const double y0 = CurY;
  const double origin0 = PageOriginX;
  const double bandTop = y0 - RunOf(band).StretchedHeight;
  int furthestPage = page0;
  int furthestColumn = column0;
  double furthestY = y0;
  // The title prints once, so its subreports run on over pages as the summary's do; those of a
  // page header or of another reprinted header stay on the page that reprints them.
  const bool reprinting = ReprintingHeaders;
  const bool reprintingPageHeader = ReprintingPageHeader;
  if (Is<TvdxReportTitle>(band)) ReprintingHeaders = ReprintingPageHeader = false;
  for (TvdxSubreport* subreport : subreports) {
    store.CurrentPageIndex = page0;
    CurColumn = column0;
    PageOriginX = origin0 + subreport->Left();
    CurX = x0 + subreport->Left();
    CurY = bandTop + subreport->Top();
    RunSubreport(subreport);
    const bool later =
        store.CurrentPageIndex > furthestPage ||
        (store.CurrentPageIndex == furthestPage &&
         (CurColumn > furthestColumn || (CurColumn == furthestColumn && CurY > furthestY)));
    if (later) {
      furthestPage = store.CurrentPageIndex;
      furthestColumn = CurColumn;
      furthestY = CurY;
    }
  }
  ReprintingHeaders = reprinting;
  ReprintingPageHeader = reprintingPageHeader;
  store.CurrentPageIndex = furthestPage;
  CurColumn = furthestColumn;
  CurX = origin0 + (CurColumn > 1 ? ColumnX(CurColumn) : 0);
  CurY = furthestY;
  PageOriginX = origin0;
}

}  // namespace report
