// The engine's bands that give more than one piece of output: a band split into parts over
// pages or columns, its text objects cut between the parts, and the subreports of a band, run as
// nested reports either merged into the band or printed after it.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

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

bool OverlapsHorizontally(const TvdxComponent* a, const TvdxComponent* b) {
  return a->Left() + a->Width() - b->Left() > SplitTolerance &&
         b->Left() + b->Width() - a->Left() > SplitTolerance;
}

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

void TvdxEngine::SplitBand(TvdxBand* band) {
  TObjectListKeeper keeper(*band);
  std::vector<TvdxComponent*> pending;
  std::unordered_map<TvdxComponent*, TSplitObject> split;
  for (TvdxComponent* object : keeper.All()) {
    if (Is<TvdxSubreport>(object)) continue;
    pending.push_back(object);
    if (auto* stretching = ClassCast<TvdxStretcheable>(object)) {
      stretching->StartSplit();
      split[object].Remaining = object->Height();
    }
  }
  TObjectListKeeper::Detach(*band);
  double free = FreeSpace();
  // Every step after the first begins a new column or page. An object that still does not fit
  // at the top of one never will (higher than the space under the reprinted headers): it goes
  // into the part, a stretchable one cut at the free space, another whole. Nor does such a step
  // that did nothing keep its objects where they were, as a first step does to move the band on
  // as it is: the next page would be the same. So the split ends.
  bool fresh = false;
  std::unordered_set<TvdxComponent*> moved;
  while (!pending.empty()) {
    moved.clear();
    if (!Report->EngineOptions()->ThreadSafe) UiService().ProcessMessages();
    if (Report->Terminated()) break;
    const bool stepFresh = fresh;
    std::vector<TvdxComponent*> part;
    bool cut = false;
    bool left = false;
    if (fresh && free < SplitTolerance) {
      part = pending;
      pending.clear();
      left = true;
    }
    // Objects that go into this part are marked and leave pending at the end of the step, in
    // one pass: erasing each at once moved all after it.
    std::vector<char> placed(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
      TvdxComponent* object = pending[i];
      auto* stretching = ClassCast<TvdxStretcheable>(object);
      const bool stuck = fresh && object->Top() < SplitTolerance;
      double spare = 0;
      double height = object->Height();
      bool more = false;
      if (stretching) {
        TSplitObject& state = split[object];
        state.StepTop = object->Top();
        object->SetHeight(free - object->Top());
        if (object->Top() < free) {
          spare = stretching->SplitPart();
          height = state.Remaining;
          more = stretching->HasMoreParts();
        }
      }
      const bool blocked = object->Top() < free;
      if (free >= object->Top() + height && !more) {
        object->SetHeight(height);
      } else if (stretching && blocked) {
        TSplitObject& state = split[object];
        const bool nothingFits = std::abs(spare - object->Height()) < SplitTolerance;
        if (nothingFits && stuck) {
          object->SetHeight(state.Remaining);
          stretching->SplitPart();
          object->SetHeight(free - object->Top());
        } else {
          MoveBelow(object, spare, pending, placed, moved);
          if (nothingFits) {
            object->SetTop(free);
            object->SetHeight(state.Remaining);
          } else {
            part.push_back(object);
            state.Remaining = state.Remaining - object->Height() + spare;
            cut = true;
          }
          continue;
        }
      } else if (stretching ||
                 (object->Height() <= GetPageHeight() - FooterHeight() && !(blocked && stuck))) {
        if (!stretching && blocked) {
          MoveBelow(object, free - object->Top(), pending, placed, moved);
          object->SetTop(free);
        }
        continue;
      }
      part.push_back(object);
      placed[i] = true;
      left = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < pending.size(); ++i)
      if (!placed[i]) pending[kept++] = pending[i];
    pending.resize(kept);

    band->SetHeight(0);
    for (const TvdxComponent* object : part)
      band->SetHeight(std::max(band->Height(), object->Top() + object->Height()));
    if (pending.empty())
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
    if (!pending.empty()) NewColumn();
    TObjectListKeeper::Detach(*band);
    fresh = true;
    for (TvdxComponent* object : pending) {
      object->SetTop(object->Top() - free);
      if (!Is<TvdxStretcheable>(object)) continue;
      const TSplitObject& state = split[object];
      if (!cut && !left && !stepFresh) object->SetTop(state.StepTop);
      if (object->Top() < 0) object->SetTop(0);
      object->SetHeight(state.Remaining);
    }
    free = FreeSpace();
  }
}

void TvdxEngine::MoveBelow(TvdxComponent* object, double amount,
                           const std::vector<TvdxComponent*>& pending,
                           const std::vector<char>& placed,
                           std::unordered_set<TvdxComponent*>& moved) {
  const double bottom = object->Top() + object->Height();
  for (size_t i = 0; i < pending.size(); ++i) {
    TvdxComponent* other = pending[i];
    if (placed[i] || other == object || other->Top() < bottom ||
        !OverlapsHorizontally(object, other) || moved.count(other))
      continue;
    other->SetTop(other->Top() + amount);
    moved.insert(other);
  }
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
