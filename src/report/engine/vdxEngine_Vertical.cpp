// Vertical bands: columns from datasets of their own across the horizontal bands they cross.
// The objects of a horizontal band that lie within a vertical band move into it for the run;
// showing the horizontal band (the cross band) walks the vertical bands and copies their cells
// into it at the current X, and the filled band goes out over pages side by side.
#include <string>
#include <unordered_map>
#include <vector>

#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

constexpr double EdgeTolerance = 0.0001;

bool LiesWithin(const TvdxComponent* object, const TvdxBand* band) {
  return object->Left() >= band->Left() - EdgeTolerance &&
         object->Left() + object->Width() <= band->Left() + band->Width() + EdgeTolerance;
}

bool IsFooter(const TvdxBand* band) {
  return ClassCast<TvdxFooter>(band) || ClassCast<TvdxGroupFooter>(band);
}

}  // namespace

// ---- linking

void TvdxEngine::MoveIntoVerticalBands(TvdxReportPage* page) {
  std::vector<TvdxBand*> verticals;
  for (TvdxComponent* object : page->Objects())
    if (auto* band = ClassCast<TvdxBand>(object); band && band->Vertical) verticals.push_back(band);
  if (verticals.empty()) return;
  for (TvdxComponent* object : page->Objects()) {
    auto* band = ClassCast<TvdxBand>(object);
    if (!band || band->Vertical || Is<TvdxOverlay>(band)) continue;
    for (TvdxBand* vertical : verticals) {
      // Cells leave the band in its order, so each stands where it stood less those gone before.
      const std::vector<TvdxComponent*> objects = band->Objects();
      int moved = 0;
      for (size_t i = 0; i < objects.size(); ++i) {
        TvdxComponent* cell = objects[i];
        if (!LiesWithin(cell, vertical)) continue;
        FMovedObjects.push_back({cell, band, int(i) - moved++, cell->Left()});
        FCameFrom[cell] = band;
        cell->SetParent(vertical);
        cell->SetLeft(cell->Left() - vertical->Left());
        FCrossBands.insert(band);
      }
    }
  }
}

void TvdxEngine::RestoreCrossBandObjects() {
  for (auto moved = FMovedObjects.rbegin(); moved != FMovedObjects.rend(); ++moved) {
    moved->Object->SetParent(moved->From);
    moved->Object->SetIndex(moved->Index);
    moved->Object->SetLeft(moved->Left);
  }
  FMovedObjects.clear();
  FCameFrom.clear();
  FCrossBands.clear();
}

// A cell of a vertical data band is printed by the horizontal band it fills; one of a vertical
// footer by that footer.
void TvdxEngine::SetCellPrintingBands() {
  std::unordered_map<std::string, std::vector<TvdxBand*>> from;
  for (const TMovedObject& moved : FMovedObjects) from[moved.Object->Name()].push_back(moved.From);
  for (int i = 0; i < AggregateList.Count(); ++i) {
    TvdxAggregateItem* item = AggregateList.Items(i);
    const auto cells = from.find(item->SourceMemoName);
    if (cells == from.end()) continue;
    for (TvdxBand* band : cells->second)
      if (!IsFooter(item->PrintingBand)) item->PrintingBand = band;
  }
}

// ---- the run across a horizontal band

void TvdxEngine::ShowCrossBand(TvdxBand* band) {
  const double savedX = CurX;
  Report->CurObject = band->Name();
  band->BeforePrint();
  Report->DoBeforePrint(band);
  CurX = 0;
  RunCrossBand(band);
  CurX = savedX;
  RowNumber = RunOf(band).Line;
  RowNumberThrough = RunOf(band).LineThrough;
  Store().AddMode = true;
}

void TvdxEngine::RunCrossBand(TvdxBand* band) {
  TvdxPreviewPages& store = Store();
  CrossBand = band;
  band->ObjectCount = int(band->Objects().size());
  band->AllowSplit = false;
  const int page = store.CurrentPageIndex;
  VReprintList.clear();
  CrossPageStarts = {0};
  CurVColumn = 0;
  RunVerticalBandList(ActivePage->VerticalDataBands);
  CrossPageStarts.push_back(int(band->Objects().size()));
  store.CurrentPageIndex = page;
}

void TvdxEngine::RunVerticalBandList(const std::vector<TvdxDataBand*>& bands) {
  if (Report->Terminated()) return;
  for (TvdxDataBand* band : bands) {
    if (DataSetOf(band)) RunVerticalDataBand(band);
    if (Report->Terminated()) return;
  }
}

void TvdxEngine::RunVerticalDataBand(TvdxDataBand* band) {
  TvdxDataSet* dataSet = DataSetOf(band);
  TBandRun& run = RunOf(band);
  dataSet->First();
  run.Line = run.LineThrough = 1;
  RowNumber = RowNumberThrough = 1;
  for (TvdxComponent* object : band->Objects())
    if (auto* memo = ClassCast<TvdxCustomMemoView>(object)) memo->ResetSuppress();
  bool firstRow = true;
  while (!dataSet->Eof()) {
    if (firstRow) {
      ShowBand(band->HeaderBand);
      AddVReprint(band->HeaderBand);
    }
    if (TvdxGroupHeader* group = band->GroupBand) {
      if (firstRow)
        ShowGroupHeaders(band, group, 0, true);
      else
        CheckGroups(band, group, 0, 0);
    }
    RowNumber = run.Line;
    RowNumberThrough = run.LineThrough;
    ShowBand(band);
    for (TObject* listener : BandShownListeners)
      if (auto* component = dynamic_cast<TvdxComponent*>(listener))
        component->NotifyBandShown(band);
    ++run.Line;
    ++run.LineThrough;
    firstRow = false;
    RunVerticalBandList(DetailsOf(band));
    if (band->FooterAfterEach) ShowBand(band->FooterBand);
    dataSet->Next();
    if ((band->RowCount() != 0 && run.Line > band->RowCount()) || Report->Terminated()) break;
  }
  if (band->GroupBand) ShowGroupFooters(band->GroupBand, 0, band);
  if (firstRow) return;
  RemoveVReprint(band->HeaderBand);
  if (!band->FooterAfterEach) ShowBand(band->FooterBand);
}

void TvdxEngine::ShowVerticalBand(TvdxBand* band) {
  auto* data = ClassCast<TvdxDataBand>(band);
  if (data) ++CurVColumn;
  ActiveBand = IsFooter(band) ? band : CrossBand;
  Report->CurObject = band->Name();
  band->BeforePrint();
  Report->DoBeforePrint(band);
  if (band->Visible() && CrossBand) {
    // A band wider than the page stays on the page it begins: on a new one it would begin
    // another without end, one header shown again wider than the page showing the next.
    if (PageWidth < CurX + band->Width() && CurX > EdgeTolerance) {
      if (ActivePage->EndlessWidth)
        PageWidth += band->Width();
      else
        NextVerticalPage();
    }
    const std::vector<TvdxComponent*> cells = band->Objects();
    for (TvdxComponent* object : cells) {
      const auto from = FCameFrom.find(object);
      auto* cell = ClassCast<TvdxReportComponent>(object);
      if (!cell || from == FCameFrom.end() || from->second != CrossBand) continue;
      Report->CurObject = cell->Name();
      cell->BeforePrint();
      Report->DoBeforePrint(cell);
      cell->EvaluateData();
      Report->DoNotifyEvent(cell, cell->OnAfterData);
      TvdxComponent* copy = CopyOf(cell, CrossBand);
      copy->SetLeft(copy->Left() + CurX);
      cell->AfterPrint();
    }
    CurX += band->Width();
  }
  Report->CurObject = band->Name();
  Report->DoAfterPrint(band);
  band->AfterPrint();
  if (data) {
    if (auto* crossData = ClassCast<TvdxDataBand>(CrossBand))
      AggregateList.AddValue(crossData, CurVColumn);
  } else if (IsFooter(band)) {
    AggregateList.ResetPrinted(band);
  }
}

// The next page side by side: the one after the current page when there is one, else a new
// one; the vertical headers begin it again.
void TvdxEngine::NextVerticalPage() {
  TvdxPreviewPages& store = Store();
  if (store.CurrentPageIndex + 1 < store.GetPageCount()) {
    ++store.CurrentPageIndex;
  } else {
    store.AddMode = true;
    store.AddPage(ActivePage);
  }
  CurX = 0;
  CrossPageStarts.push_back(int(CrossBand->Objects().size()));
  for (TvdxBand* header : std::vector<TvdxBand*>(VReprintList)) ShowBand(header);
}

void TvdxEngine::OutputCrossBand() {
  TvdxPreviewPages& store = Store();
  const int page = store.CurrentPageIndex;
  const double savedX = CurX;
  const double savedY = CurY;
  store.AddMode = false;
  TvdxBand* band = CrossBand;
  const std::vector<TvdxComponent*> all = band->Objects();
  const std::vector<int> starts = CrossPageStarts;
  // Each object leaving the band leaves its list: the list is walked as it was.
  const auto empty = [band] {
    for (TvdxComponent* object : std::vector<TvdxComponent*>(band->Objects()))
      object->SetParent(nullptr);
  };
  const auto restore = [&] {
    empty();
    for (TvdxComponent* object : all) object->SetParent(band);
  };
  try {
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
      empty();
      for (int i = starts[k]; i < starts[k + 1]; ++i) all[size_t(i)]->SetParent(band);
      store.AddObject(band);
      // A single page goes on with the rows below; the last of several gets its footers now.
      if (k + 2 == starts.size()) {
        if (k > 0) EndPage();
      } else {
        SuppressHeaderReprint = true;
        NewPage();
        SuppressHeaderReprint = false;
      }
    }
  } catch (...) {
    SuppressHeaderReprint = false;
    restore();
    throw;
  }
  restore();
  store.CurrentPageIndex = page;
  CurY = savedY;
  CurX = savedX;
  store.AddMode = true;
}

void TvdxEngine::AddVReprint(TvdxBand* band) {
  auto* header = ClassCast<TvdxHeader>(band);
  auto* group = ClassCast<TvdxGroupHeader>(band);
  if ((header && header->ReprintOnNewPage) || (group && group->ReprintOnNewPage))
    VReprintList.push_back(band);
}

void TvdxEngine::RemoveVReprint(TvdxBand* band) {
  if (band) std::erase(VReprintList, band);
}

}  // namespace report
