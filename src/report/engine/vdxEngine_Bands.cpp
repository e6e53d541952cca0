// The engine's band output and data runs: preparing a band (events, data, stretching and the
// shift of objects below a grown one), placing it or moving it on when it does not fit, and the
// walk of data bands over their datasets with headers, footers, groups, drill-down, columns,
// keep-together blocks, reprinted headers and outline rows.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/UiService.h"
#include "report/engine/vdxBandOrder.h"
#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

// A dot-matrix memo's bottom frame line takes a character row of its own.
constexpr double CharRowHeight = 17;

bool HasBottomFrameRow(const TvdxComponent* object) {
  auto* memo = ClassCast<TvdxDMPMemoView>(object);
  return memo && memo->Frame()->Typ.Contains(ftBottom);
}

void ResetSuppressOf(const TvdxBand* band) {
  for (TvdxComponent* object : band->Objects())
    if (auto* memo = ClassCast<TvdxCustomMemoView>(object)) memo->ResetSuppress();
}

bool SameValue(const Variant& a, const Variant& b) {
  try {
    return VarCompareValue(a, b) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// ---- band output

void TvdxEngine::ShowBand(TvdxComponent* object) {
  auto* band = ClassCast<TvdxBand>(object);
  if (!band) return;
  if (band->KeepChild) StartKeep(band, 0);
  ShowBandInternal(band);
  auto* data = ClassCast<TvdxDataBand>(band);
  if (band->Child() && (band->Visible() || band->PrintChildIfInvisible) &&
      !(data && data->CurColumn() > 1))
    ShowBand(band->Child());
  if (band->KeepChild) EndKeep(band);
  if (data) AggregateList.AddValue(data, 0);
}

void TvdxEngine::ShowBandByClass(TClass bandClass) {
  if (ActivePage) ShowBand(ActivePage->FindBand(bandClass));
}

void TvdxEngine::ShowBandInternal(TvdxBand* band) {
  if (band->Vertical) {
    ShowVerticalBand(band);
    return;
  }
  const bool cross = IsCrossBand(band) && !Is<TvdxPageHeader>(band);
  std::vector<int> crossStarts;
  if (cross) {
    ShowCrossBand(band);
    crossStarts = CrossPageStarts;
  }
  const bool dataOrGroup = Is<TvdxDataBand>(band) || Is<TvdxGroupHeader>(band);
  if (!ReprintingHeaders && band->Visible() && band->StartNewPage && !ParentOutputBand &&
      (!dataOrGroup || RunOf(band).Line != 1)) {
    PageBreakBand = band;
    if (auto* group = ClassCast<TvdxGroupHeader>(band); group && group->ResetPageNumbers)
      Store().CloseLogicalPageGroup();
    NewPage();
    PageBreakBand = nullptr;
  }
  if (cross) CrossBand = band;
  PrepareBand(band);
  RunOf(band).StretchedHeight = band->Height();
  if (band->Visible()) {
    try {
      OutputBand(band, cross ? &crossStarts : nullptr);
    } catch (...) {
      if (cross) CrossBand = nullptr;
      UnprepareBand(band);
      throw;
    }
    UnprepareBand(band);
  } else if (cross) {
    // A hidden cross band is never unprepared; its cells must not stay for the next row.
    DropAddedObjects(band);
  }
  if (cross) CrossBand = nullptr;
  AggregateList.ResetPrinted(band);
  if (band->Visible()) RunSeparateSubreports(band);
}

void TvdxEngine::OutputBand(TvdxBand* band, const std::vector<int>* crossStarts) {
  auto* data = ClassCast<TvdxDataBand>(band);
  const bool multiColumn = data && data->Columns > 1;
  const bool neverMoves = Is<TvdxOverlay>(band) || Is<TvdxNullBand>(band);
  // Headers reprinted at the top of a new page stay, with the subreports they hold: the next
  // page would begin with them again, without end.
  if (!multiColumn && !neverMoves && !ReprintingHeaders && !ParentOutputBand &&
      band->Height() > FreeSpace()) {
    if (SplitsInstead(band)) {
      if (!band->AllowSplit && RunOf(band).Line > 1 && !band->StartNewPage) {
        ActiveBand = band;
        NewColumn();
      }
      if (KeepActive) EndKeep(band);
      SplitBand(band);
      return;
    }
    if (!KeepActive) RecalcForNewPage(band);
    ActiveBand = band;
    NewColumn();
  }
  // The holder of the objects placed on the page keeps the page's origin.
  if (!Is<TvdxNullBand>(band)) {
    band->SetLeft(multiColumn ? band->Left() + CurX : CurX);
    band->SetTop(CurY);
  }
  // A reprinted header goes on a page once. The bands of a subreport it holds come from
  // another page of the template and print every row.
  if (ParentOutputBand) {
    CollectParentOutput(band);
  } else if (crossStarts) {
    CrossBand = band;
    CrossPageStarts = *crossStarts;
    band->SetLeft(0);
    OutputCrossBand();
  } else if (!ReprintingHeaders || band->Page() != ActivePage || !Store().PageHasBand(band)) {
    Store().AddObject(band);
  }
  CurY += band->Height();
}

void TvdxEngine::PrepareBand(TvdxBand* band) {
  ActiveBand = band;
  BuildShiftLists(*band);
  // The cross band had its events before its vertical bands ran; their cells copied into it
  // hold their data already.
  const bool cross = band == CrossBand;
  if (!cross) {
    Report->CurObject = band->Name();
    band->BeforePrint();
    Report->DoBeforePrint(band);
  }
  FShiftAmounts.clear();
  bool grew = false;
  bool parentSubreports = false;
  const std::vector<TvdxComponent*> objects = band->Objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    auto* view = ClassCast<TvdxReportComponent>(objects[i]);
    if (!view) continue;
    if (auto* subreport = ClassCast<TvdxSubreport>(view); subreport && subreport->PrintOnParent)
      parentSubreports = true;
    if (!cross || int(i) < band->ObjectCount) {
      Report->CurObject = view->Name();
      view->BeforePrint();
      if (!band->Visible()) continue;
      Report->DoBeforePrint(view);
      if (!view->Visible()) continue;
      view->EvaluateData();
      Report->DoNotifyEvent(view, view->OnAfterData);
    }
    if (!band->Visible() || !view->Visible()) continue;
    auto* stretching = ClassCast<TvdxStretcheable>(view);
    if (!stretching || stretching->StretchMode == smDontStretch) continue;
    const double height = stretching->CalcHeight();
    if (height > view->Height()) {
      FShiftAmounts[view] = height - view->Height();
      view->SetHeight(height);
      grew = true;
    }
  }
  if (!band->Visible()) return;
  if (grew) ShiftObjects(band, 0);
  if (parentSubreports) RunParentSubreports(band);

  double lowest = 0;
  const TvdxComponent* lowestObject = nullptr;
  for (const TvdxComponent* object : band->Objects())
    if (object->Top() + object->Height() > lowest) {
      lowest = object->Top() + object->Height();
      lowestObject = object;
    }
  if (HasBottomFrameRow(lowestObject)) lowest += CharRowHeight;
  if (band->Stretched) band->SetHeight(lowest);
  Report->DoNotifyEvent(band, band->OnAfterCalcHeight);
  for (TvdxComponent* object : band->Objects())
    if (auto* stretching = ClassCast<TvdxStretcheable>(object);
        stretching && stretching->StretchMode == smMaxHeight)
      stretching->SetHeight(lowest - stretching->Top() -
                            (HasBottomFrameRow(stretching) ? CharRowHeight : 0));
}

void TvdxEngine::ShiftObjects(TvdxReportComponent* parent, double amount) {
  const bool parentIsBand = Is<TvdxBand>(parent);
  for (TvdxReportComponent* child : parent->MoveChildren) {
    const auto grown = FShiftAmounts.find(child);
    const double own = grown != FShiftAmounts.end() ? grown->second : 0;
    auto* view = ClassCast<TvdxView>(child);
    const TvdxShiftMode mode = view ? view->ShiftMode : smDontShift;
    double passed = amount + own;
    if (mode == smAlways) {
      child->SetTop(child->Top() + amount);
    } else if (mode == smWhenOverlapped) {
      passed = own;
      const double bottom = parent->Top() + parent->Height();
      if (!parentIsBand && child->Top() < bottom) {
        passed = bottom - child->Top() + own;
        child->SetTop(bottom);
      }
    }
    ShiftObjects(child, passed);
    // Only objects that grew have an amount; the others' stays 0 without an entry each.
    if (grown != FShiftAmounts.end()) grown->second = 0;
  }
}

void TvdxEngine::UnprepareBand(TvdxBand* band) {
  const std::vector<TvdxComponent*> objects = band->Objects();
  if (band->Visible())
    for (TvdxComponent* object : objects)
      if (auto* view = ClassCast<TvdxReportComponent>(object)) Report->DoAfterPrint(view);
  const size_t own = band == CrossBand ? size_t(band->ObjectCount) : objects.size();
  for (size_t i = 0; i < std::min(own, objects.size()); ++i)
    if (auto* view = ClassCast<TvdxReportComponent>(objects[i])) view->AfterPrint();
  Report->DoAfterPrint(band);
  band->AfterPrint();
  DropAddedObjects(band);
}

void TvdxEngine::DropAddedObjects(TvdxBand* band) {
  if (band->ObjectCount == -1) return;
  while (int(band->Objects().size()) > band->ObjectCount) delete band->Objects().back();
  band->ObjectCount = -1;
}

void TvdxEngine::RecalcForNewPage(TvdxBand* band) {
  bool suppressing = false;
  for (TvdxComponent* object : band->Objects())
    if (auto* memo = ClassCast<TvdxCustomMemoView>(object); memo && memo->SuppressRepeated) {
      memo->ResetSuppress();
      suppressing = true;
    }
  if (!suppressing || IsCrossBand(band)) return;
  UnprepareBand(band);
  RowNumber = RunOf(band).Line;
  RowNumberThrough = RunOf(band).LineThrough;
  SecondScriptCall = true;
  try {
    PrepareBand(band);
  } catch (...) {
    SecondScriptCall = false;
    throw;
  }
  SecondScriptCall = false;
}

// ---- data runs

bool TvdxEngine::HasDetailRows(const std::vector<TvdxDataBand*>& bands, bool ofPage,
                               bool printAnyway) {
  if (printAnyway) return true;
  if (bands.empty()) return !ofPage;
  for (TvdxDataBand* band : bands) {
    TvdxDataSet* dataSet = DataSetOf(band);
    if (!dataSet) continue;
    Report->DoNotifyEvent(band, band->OnMasterDetail);
    dataSet->First();
    for (; !dataSet->Eof(); dataSet->Next())
      if (HasDetailRows(DetailsOf(band), false, band->PrintIfDetailEmpty)) return true;
  }
  return false;
}

void TvdxEngine::RunBandList(const std::vector<TvdxDataBand*>& bands) {
  // A progress window's cancel reaches the run between band runs; a thread-safe run leaves the
  // windows alone.
  if (!Report->EngineOptions()->ThreadSafe) UiService().ProcessMessages();
  if (Report->Terminated()) return;
  for (TvdxDataBand* band : bands) {
    if (DataSetOf(band)) RunDataBand(band);
    if (Report->Terminated()) return;
    AtFirstBand = false;
  }
}

void TvdxEngine::RunDataBand(TvdxDataBand* band) {
  TvdxDataSet* dataSet = DataSetOf(band);
  TBandRun& run = RunOf(band);
  dataSet->First();
  run.Line = run.LineThrough = 1;
  if (band->Columns > 1) band->SetCurColumn(1);
  ResetSuppressOf(band);
  bool firstRow = true;
  bool shown = false;
  double rowY = CurY;
  int columnStart = 0;
  int footerKeepPosition = 0;
  while (!dataSet->Eof()) {
    if (HasDetailRows(DetailsOf(band), false, band->PrintIfDetailEmpty)) {
      ShowDataRow(band, firstRow, rowY, columnStart, footerKeepPosition);
      shown = true;
      firstRow = false;
    }
    if (!band->GroupBand && band->KeepTogether) EndKeep(band);
    dataSet->Next();
    if ((band->RowCount() != 0 && run.Line > band->RowCount()) || Report->Terminated()) break;
  }
  if (band->Columns > 1) {
    band->SetCurColumn(band->Columns);
    ColumnStep(band, columnStart, rowY);
  }
  if (shown) ShowDataFooter(band, footerKeepPosition);
}

void TvdxEngine::ShowDataRow(TvdxDataBand* band, bool firstRow, double& rowY, int& columnStart,
                             int& footerKeepPosition) {
  TvdxGroupHeader* group = band->GroupBand;
  const bool keepsHeader = band->KeepHeader && band->HeaderBand;
  if (firstRow) {
    if (keepsHeader) {
      if (AtFirstBand) AtFirstBand = !TitleShownFirst;
      HeaderKept = !AtFirstBand;
      StartKeep(band, 0);
    }
    AddReprint(band->HeaderBand);
    ShowBand(band->HeaderBand);
    if (band->KeepTogether) StartKeep(band, 0);
  } else if (!group && band->KeepTogether) {
    StartKeep(band, 0);
  }
  if (group) {
    if (firstRow)
      ShowGroupHeaders(band, group, 0, true);
    else
      CheckGroups(band, group, rowY, columnStart);
  }
  if (band->KeepFooter) footerKeepPosition = Store().CurrentPosition();
  if (band->Columns > 1 && band->CurColumn() == 1) columnStart = Store().CurrentPosition();

  TBandRun& run = RunOf(band);
  rowY = CurY;
  RowNumber = run.Line;
  RowNumberThrough = run.LineThrough;
  ShowBand(band);
  HeaderKept = false;
  for (TObject* listener : BandShownListeners)
    if (auto* component = dynamic_cast<TvdxComponent*>(listener)) component->NotifyBandShown(band);
  if (firstRow && keepsHeader) EndKeep(band);
  RowPath.emplace_back(band->Name(), run.LineThrough);
  ++run.Line;
  ++run.LineThrough;
  ColumnStep(band, columnStart, rowY);
  AddRowOutline(band);
  RunBandList(DetailsOf(band));
  RowPath.pop_back();
  RowOutlineUp(band);
  AtFirstBand = false;
  if (band->FooterAfterEach) ShowBand(band->FooterBand);
}

void TvdxEngine::ShowDataFooter(TvdxDataBand* band, int footerKeepPosition) {
  if (band->GroupBand) ShowGroupFooters(band->GroupBand, 0, band);
  if (KeepActive) RemoveReprint(band->HeaderBand);
  if (!band->FooterAfterEach) {
    if (band->KeepFooter) StartKeep(band, footerKeepPosition);
    FooterKept = true;
    try {
      ShowBand(band->FooterBand);
    } catch (...) {
      FooterKept = false;
      throw;
    }
    if (band->KeepFooter) EndKeep(band);
    FooterKept = false;
  }
  RemoveReprint(band->HeaderBand);
  if (band->GroupBand && band->KeepTogether) EndKeep(band);
}

void TvdxEngine::ShowGroupHeaders(TvdxDataBand* band, TvdxGroupHeader* group, size_t from,
                                  bool firstTime) {
  const std::vector<TvdxGroupHeader*>& nested = group->NestedGroups;
  for (size_t i = from; i < nested.size(); ++i) {
    TBandRun& run = RunOf(nested[i]);
    if (firstTime) {
      run.Line = run.LineThrough = 1;
      ResetSuppressOf(nested[i]);
    } else {
      ++run.Line;
      ++run.LineThrough;
      if (i + 1 < nested.size()) RunOf(nested[i + 1]).Line = 0;
    }
  }
  ApplyDrillDown(band, group);
  for (size_t i = from; i < nested.size(); ++i) {
    TvdxGroupHeader* header = nested[i];
    TBandRun& run = RunOf(header);
    RowNumber = run.Line;
    RowNumberThrough = run.LineThrough;
    Report->CurObject = header->Name();
    run.LastValue = Report->Calc(header->Condition);
    if (header->KeepTogether) StartKeep(header, 0);
    ShowBand(header);
    AddRowOutline(header);
    AddReprint(header);
  }
}

void TvdxEngine::CheckGroups(TvdxDataBand* band, TvdxGroupHeader* group, double rowY,
                             int columnStart) {
  ApplyDrillDown(band, group);
  const std::vector<TvdxGroupHeader*>& nested = group->NestedGroups;
  for (size_t i = 0; i < nested.size(); ++i) {
    Report->CurObject = nested[i]->Name();
    if (SameValue(Report->Calc(nested[i]->Condition), RunOf(nested[i]).LastValue)) continue;
    if (band->Columns > 1) {
      band->SetCurColumn(band->Columns);
      ColumnStep(band, columnStart, rowY);
    }
    // The footers show the group's last row; a dataset that cannot step back shows the current
    // one instead.
    TvdxDataSet* dataSet = DataSetOf(band);
    bool steppedBack = true;
    try {
      dataSet->Prior();
    } catch (const Exception&) {
      steppedBack = false;
    }
    ShowGroupFooters(group, i, band);
    if (steppedBack) dataSet->Next();
    ShowGroupHeaders(band, group, i, false);
    RunOf(band).Line = 1;
    ResetSuppressOf(band);
    return;
  }
}

void TvdxEngine::ShowGroupFooters(TvdxGroupHeader* group, size_t from, TvdxDataBand* band) {
  const std::vector<TvdxGroupHeader*>& nested = group->NestedGroups;
  for (size_t i = nested.size(); i-- > from;) {
    TvdxGroupHeader* header = nested[i];
    if (TvdxBand* footer = header->FooterBand) {
      auto* groupFooter = ClassCast<TvdxGroupFooter>(footer);
      if (groupFooter && groupFooter->HideIfSingleDataRecord && RunOf(band).Line < 3)
        AggregateList.ResetPrinted(footer);
      else
        ShowBand(footer);
    }
    RowOutlineUp(header);
    RemoveReprint(header);
    if (header->KeepTogether) EndKeep(header);
  }
}

void TvdxEngine::ApplyDrillDown(TvdxDataBand* band, TvdxGroupHeader* group) {
  const std::vector<TvdxGroupHeader*>& nested = group->NestedGroups;
  for (size_t i = 0; i < nested.size(); ++i) {
    TvdxGroupHeader* header = nested[i];
    if (!header->DrillDown) continue;
    std::string name;
    for (const auto& [bandName, line] : RowPath)
      name += bandName + "." + std::to_string(line) + ".";
    name += header->Name() + "." + std::to_string(RunOf(header).LineThrough);
    header->DrillName = name;
    bool expanded = Report->DrillState()->IndexOf(name) >= 0;
    if (header->ExpandDrillDown) expanded = !expanded;
    // Each header's own flag decides for its child, nested headers included.
    if (header->Child() && !header->ShowChildIfDrillDown) header->Child()->SetVisible(expanded);
    for (size_t j = i + 1; j < nested.size(); ++j) {
      nested[j]->SetVisible(expanded);
      if (nested[j]->FooterBand) nested[j]->FooterBand->SetVisible(expanded);
    }
    band->SetVisible(expanded);
    if (header->FooterBand && !header->ShowFooterIfDrillDown)
      header->FooterBand->SetVisible(expanded);
    if (!expanded) return;
  }
}

void TvdxEngine::ColumnStep(TvdxDataBand* band, int columnStart, double rowY) {
  if (band->Columns <= 1 || !band->Visible()) return;
  band->MaxY = std::max(band->MaxY, CurY);
  if (band->CurColumn() < band->Columns) {
    CurY = rowY;
  } else if (GetPageHeight() - FooterHeightOf() - band->MaxY > 0.0001 ||
             ActivePage->EndlessHeight) {
    CurY = band->MaxY;
  } else if (KeepActive) {
    NewColumn();
  } else {
    // The row that reached the bottom goes whole to the next column or page.
    const double rowHeight = band->MaxY - rowY;
    Store().CutObjects(columnStart);
    NewColumn();
    Store().PasteObjects(CurX, CurY);
    CurY += rowHeight;
  }
  band->SetCurColumn(band->CurColumn() + 1);
}

// ---- keep-together, reprints and outline

void TvdxEngine::StartKeep(TvdxBand* band, int objectIndex) {
  if (KeepActive || AtFirstBand) return;
  TvdxPreviewPages& store = Store();
  KeepStartY = CurY;
  KeepActive = true;
  KeptBand = band;
  KeepObjectIndex = objectIndex != 0 ? objectIndex : store.CurrentPosition();
  KeepOutlineParent = store.OutlineTree->CurrentItem;
  KeepOutlineFirst = KeepOutlineParent ? KeepOutlineParent->Count() : 0;
  KeepAnchorIndex = store.LastAnchorIndex();
  AggregateList.StartKeeping();
}

void TvdxEngine::EndKeep(TvdxBand* band) {
  if (band == KeptBand) BreakAllKeep();
}

void TvdxEngine::BreakAllKeep() {
  KeepStartY = 0;
  KeepActive = false;
  KeptBand = nullptr;
  AggregateList.EndKeeping();
  HeaderKept = false;
}

void TvdxEngine::AddReprint(TvdxBand* band) {
  if (band && band->Vertical) {
    AddVReprint(band);
    return;
  }
  auto* header = ClassCast<TvdxHeader>(band);
  auto* group = ClassCast<TvdxGroupHeader>(band);
  if ((header && header->ReprintOnNewPage) || (group && group->ReprintOnNewPage))
    ReprintList.Add(band, KeepActive && !header, PageOriginX);
}

void TvdxEngine::RemoveReprint(TvdxBand* band) {
  if (band && band->Vertical)
    RemoveVReprint(band);
  else if (band)
    ReprintList.Remove(band);
}

void TvdxEngine::AddRowOutline(TvdxBand* band) {
  if (band->OutlineText.empty() || !band->Visible()) return;
  Report->CurObject = band->Name();
  const std::string text = VarToStr(Report->Calc(band->OutlineText));
  const double height = band->Stretched ? RunOf(band).StretchedHeight : band->Height();
  Store().OutlineTree->AddItem(text, int(std::lrint(CurY - height)));
}

void TvdxEngine::RowOutlineUp(TvdxBand* band) {
  if (!band->OutlineText.empty()) Store().OutlineTree->LevelUp();
}

void TvdxEngine::AddPageOutline() {
  if (ActivePage->OutlineText.empty()) return;
  Store().OutlineTree->LevelRoot();
  Report->CurObject = ActivePage->Name();
  Store().OutlineTree->AddItem(VarToStr(Report->Calc(ActivePage->OutlineText)), 0);
}

}  // namespace report
