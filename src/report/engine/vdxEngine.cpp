// The engine run as a whole: the checks and band links before it, dialog pages, the passes and
// the loops over report-dataset records, report pages and page copies, and the page and column
// breaks with the bands printed at the top and bottom of every page and column. Band output and
// data runs are in vdxEngine_Bands.cpp.
#include "report/engine/vdxEngine.h"

#include <cmath>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxBandOrder.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// The modal result of a dialog page closed with Cancel.
constexpr int DialogCancelled = 2;

std::vector<TvdxReportPage*> ReportPages(const TvdxReport& report) {
  std::vector<TvdxReportPage*> pages;
  for (TvdxComponent* object : report.Objects())
    if (auto* page = ClassCast<TvdxReportPage>(object)) pages.push_back(page);
  return pages;
}

TvdxBand* FindBandOf(const TvdxReportPage* page, TClass cls) {
  return page ? ClassCast<TvdxBand>(page->FindBand(cls)) : nullptr;
}

double ChainHeight(const TvdxBand* band) {
  double height = 0;
  for (const TvdxBand* b = band; b; b = b->Child()) height += b->Height();
  return height;
}

}  // namespace

TvdxDataSet* DataSetOf(const TvdxDataBand* band) {
  if (band->DataSet()) return band->DataSet();
  return band->RowCount() > 0 ? band->VirtualDataSet() : nullptr;
}

std::vector<TvdxDataBand*> DetailsOf(const TvdxBand* band) {
  std::vector<TvdxDataBand*> details;
  for (TvdxBand* sub : band->SubBands)
    if (auto* data = ClassCast<TvdxDataBand>(sub)) details.push_back(data);
  return details;
}

TvdxEngine::TvdxEngine(TvdxReport* report) : TvdxCustomEngine(report), AggregateList(report) {}

TvdxEngine::~TvdxEngine() = default;

TvdxPreviewPages& TvdxEngine::Store() const {
  auto* store = dynamic_cast<TvdxPreviewPages*>(PreviewPages);
  if (!store) throw Exception("The report has no prepared-page store");
  return *store;
}

// ---- heights

double TvdxEngine::FooterHeightOf() const {
  double height = 0;
  if (const TvdxBand* footer = FindBandOf(ActivePage, TvdxColumnFooter::StaticClass()))
    height += footer->Height();
  // The summary on the last page does not make room for a page footer that will not print there.
  if (auto* footer =
          ClassCast<TvdxPageFooter>(FindBandOf(ActivePage, TvdxPageFooter::StaticClass()));
      footer && !(PrintingSummary && AtLastPage && !footer->PrintOnLastPage))
    height += footer->Height();
  return height;
}

double TvdxEngine::GetPageHeight() const {
  if (ActivePage && ActivePage->EndlessHeight) return FooterHeightOf() + CurY;
  return PageHeight;
}

double TvdxEngine::HeaderHeight() {
  return ChainHeight(FindBandOf(ActivePage, TvdxColumnHeader::StaticClass())) +
         ChainHeight(FindBandOf(ActivePage, TvdxPageHeader::StaticClass()));
}

double TvdxEngine::FooterHeight() { return FooterHeightOf(); }

double TvdxEngine::FreeSpace() {
  if (ActivePage && ActivePage->EndlessHeight) return 1000000;
  if (LastPageFooterHeight != 0) return GetPageHeight() - LastPageFooterHeight - CurY;
  return GetPageHeight() - FooterHeightOf() - CurY;
}

Variant TvdxEngine::AggregateValue(const std::string& name, const std::string& expression,
                                   TvdxComponent* band, int flags) {
  return AggregateList.GetValue(ActiveBand, CurVColumn, flags, ClassCast<TvdxDataBand>(band),
                                expression, name);
}

// ---- the run

bool TvdxEngine::Run() {
  bool prepared = false;
  try {
    Report->StartProgress(ptRunning);
    if (InitializeRun()) {
      try {
        Report->DataSets()->Initialize();
        Report->DoNotifyEvent(Report, Report->OnStartReport);
        if (RunDialogPages()) {
          RunPasses();
          prepared = true;
        }
      } catch (...) {
        // The run's own error is the one the caller hears of.
        try {
          Report->DoNotifyEvent(Report, Report->OnStopReport);
        } catch (...) {
          // The event handler's error would hide the run's own, rethrown below.
        }
        throw;
      }
      Report->DoNotifyEvent(Report, Report->OnStopReport);
    }
  } catch (...) {
    try {
      FinishRun();
      // The pages of a failed run are no report: they go, with the files that held them.
      Store().Clear();
    } catch (...) {
      // The run's own error is the one the caller hears of; a second one while cleaning up
      // would hide it.
    }
    throw;
  }
  FinishRun();
  return prepared;
}

bool TvdxEngine::InitializeRun() {
  LastPageFooterHeight = 0;
  TvdxPreviewPages& store = Store();
  store.Initialize();
  store.AddMode = true;
  StartDate = Date();
  StartTime = Now();
  Running = true;
  KeepActive = false;
  KeptBand = nullptr;
  CurVColumn = 0;
  CrossBand = nullptr;
  ParentOutputBand = nullptr;
  FRunningSubreportPages.clear();
  AggregateList.Clear();
  FBandRuns.clear();
  RowPath.clear();
  for (TvdxReportPage* page : ReportPages(*Report)) {
    LinkPageBands(page, false);
    LinkPageBands(page, true);
  }
  CheckDataSets();
  return Report->Errors()->Count() == 0;
}

void TvdxEngine::CheckDataSets() {
  TvdxDataSet* reportDataSet = Report->DataSet();
  for (TvdxReportPage* page : ReportPages(*Report)) {
    if (reportDataSet && reportDataSet == page->DataSet()) {
      Report->Errors()->Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
      return;
    }
    for (TvdxDataBand* band : page->DataBands) {
      TvdxDataSet* dataSet = DataSetOf(band);
      if (reportDataSet && dataSet == reportDataSet) {
        Report->Errors()->Add("Cannot use the same dataset for Report.DataSet and Band.DataSet");
        break;
      }
      if (page->DataSet() && dataSet == page->DataSet()) {
        Report->Errors()->Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
        break;
      }
    }
  }
}

void TvdxEngine::FinishRun() {
  Running = false;
  RestoreCrossBandObjects();
  try {
    Report->DataSets()->Finalize();
  } catch (...) {
    Store().Finish();
    Report->StopProgress(ptRunning);
    throw;
  }
  Store().Finish();
  Report->StopProgress(ptRunning);
}

bool TvdxEngine::RunDialogPages() {
  if (!Trim(Report->OnRunDialogs).empty()) {
    Variant params = VarArrayOf({Variant(true)});
    Report->DoParamEvent(Report->OnRunDialogs, params);
    return params.GetElement(0).AsBoolean();
  }
  for (TvdxComponent* object : Report->Objects()) {
    auto* page = ClassCast<TvdxPage>(object);
    if (!page || !page->IsDialogPage() || !page->Visible() || page->Objects().empty()) continue;
    const int result = OnRunDialog ? OnRunDialog(page) : page->ShowModal();
    if (result == DialogCancelled) return false;
  }
  return true;
}

void TvdxEngine::RunPasses() {
  TvdxPreviewPages& store = Store();
  for (TvdxReportPage* page : ReportPages(*Report)) {
    ActivePage = page;
    store.AddTemplatePage(page);
    AggregateList.RegisterPage(page);
  }
  SetCellPrintingBands();
  FinalPass = !GetDoublePass();
  TotalPages = 0;
  store.StartPass();
  Report->DataSets()->MarkStart();
  RunReportLoop();
  if (!GetDoublePass()) return;
  TotalPages = store.GetPageCount();
  store.CurrentPageIndex = TotalPages - 1;
  store.DropFirstPassPages();
  AggregateList.ClearAll();
  FBandRuns.clear();
  FinalPass = true;
  // What the bands print outside their own runs (a title's field of a table a subreport walked)
  // reads the records the first pass read.
  Report->DataSets()->ReturnToStart();
  RunReportLoop();
}

void TvdxEngine::RunReportLoop() {
  OnFirstTemplatePage = true;
  TvdxDataSet* dataSet = Report->DataSet();
  if (!dataSet) {
    RunAllPages();
    return;
  }
  dataSet->First();
  while (!dataSet->Eof() && !Report->Terminated()) {
    RunAllPages();
    dataSet->Next();
  }
}

void TvdxEngine::RunAllPages() {
  for (TvdxReportPage* page : ReportPages(*Report)) {
    ActivePage = page;
    if (!page->IsSubReport() && page->Visible()) RunReportPage(page);
    if (Report->Terminated()) return;
    OnFirstTemplatePage = false;
  }
}

void TvdxEngine::RunReportPage(TvdxReportPage* page) {
  // A subreport's page runs inside its band, on the pages of the page that holds it.
  if (page->IsSubReport()) {
    RunBandList(page->DataBands);
    return;
  }
  AtFirstBand = true;
  Report->DoNotifyEvent(page, page->OnBeforePrint);
  if (TvdxDataSet* dataSet = page->DataSet()) {
    dataSet->First();
    while (!dataSet->Eof() && !Report->Terminated()) {
      RunPageInstance();
      dataSet->Next();
    }
  } else {
    for (int copy = 0; copy < page->PageCount() && !Report->Terminated(); ++copy) RunPageInstance();
  }
  Report->DoNotifyEvent(page, page->OnAfterPrint);
}

void TvdxEngine::RunPageInstance() {
  TvdxReportPage* page = ActivePage;
  if (!HasDetailRows(page->DataBands, true, Report->EngineOptions()->PrintIfEmpty)) return;
  BeginPageRun();
  PrintPageObjects();
  if (Report->OnManualBuild)
    Report->OnManualBuild(page);
  else if (!Trim(page->OnManualBuild).empty())
    Report->DoNotifyEvent(page, page->OnManualBuild);
  else
    RunBandList(page->DataBands);
  AtLastPage = true;
  if (page->EndlessHeight || page->EndlessWidth) {
    if (page->EndlessHeight) PageHeight = FooterHeightOf() + CurY;
    const double height =
        page->EndlessHeight
            ? PageHeight + (page->TopMargin + page->BottomMargin) * PixelsPerMillimetre
            : page->PaperHeight() * PixelsPerMillimetre;
    ResizeEndlessPage(height);
  }
  EndPage();
  AtLastPage = false;
}

void TvdxEngine::ResizeEndlessPage(double height) {
  const TvdxReportPage* page = ActivePage;
  const double width =
      page->EndlessWidth ? (page->LeftMargin + page->RightMargin) * PixelsPerMillimetre + PageWidth
                         : page->PaperWidth() * PixelsPerMillimetre;
  Store().ResizePreparedPage(ActivePage, width, height);
}

void TvdxEngine::BeginPageRun() {
  TvdxReportPage* page = ActivePage;
  TvdxPreviewPages& store = Store();
  TvdxBand* title = FindBandOf(page, TvdxReportTitle::StaticClass());
  TvdxBand* pageHeader = FindBandOf(page, TvdxPageHeader::StaticClass());
  ReprintList.Clear();
  for (TvdxBand* band :
       page->TitleBeforeHeader ? std::vector{title, pageHeader} : std::vector{pageHeader, title})
    if (band) ReprintList.Add(band, false, 0);
  PageHeight = (page->PaperHeight() - page->TopMargin - page->BottomMargin) * PixelsPerMillimetre;
  PageWidth = (page->PaperWidth() - page->LeftMargin - page->RightMargin) * PixelsPerMillimetre;
  CurX = CurY = PageOriginX = 0;
  CurColumn = 1;
  AtFirstPage = true;
  AtLastPage = false;
  store.OutlineTree->LevelRoot();
  if (page->ResetPageNumbers) store.CloseLogicalPageGroup();
  if (store.GetPageCount() > 0 && page->PrintOnPreviousPage) {
    store.CurrentPageIndex = store.GetPageCount() - 1;
    if (OnFirstTemplatePage) store.RunFirstPage = store.CurrentPageIndex;
    CurY = store.LowestBandBottom(0);
    ReprintList.Remove(title);
    ShowBand(title);
  } else {
    StartPreparedPage();
  }
  ColumnsTopY = CurY;
  if (TvdxBand* columnHeader = FindBandOf(page, TvdxColumnHeader::StaticClass())) {
    ShowBand(columnHeader);
    ReprintList.Add(columnHeader, false, PageOriginX);
  }
  ReprintList.Remove(title);
  AddPageOutline();
}

void TvdxEngine::PrintPageObjects() {
  TvdxReportPage* page = ActivePage;
  std::vector<std::pair<TvdxComponent*, int>> placed;
  for (size_t i = 0; i < page->Objects().size(); ++i)
    if (!Is<TvdxBand>(page->Objects()[i])) placed.push_back({page->Objects()[i], int(i)});
  if (placed.empty()) return;
  // A band of the page holds them for the run: their places, fonts and report stay theirs.
  auto* holder = new TvdxNullBand(page);
  holder->SetBounds(0, 0, PageWidth, GetPageHeight());
  for (const auto& [object, index] : placed) object->SetParent(holder);
  const double savedY = CurY;
  auto giveBack = [&] {
    CurY = savedY;
    for (const auto& [object, index] : placed) {
      object->SetParent(page);
      object->SetIndex(index);
    }
    delete holder;
  };
  try {
    holder->AlignChildren();
    ShowBand(holder);
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
}

// ---- pages and columns

void TvdxEngine::StartPreparedPage() {
  LastPageFooterHeight = 0;
  Store().AddPage(ActivePage);
  // Taken here, before a title's subreport may run on to further pages.
  if (OnFirstTemplatePage && AtFirstPage) Store().RunFirstPage = Store().CurrentPageIndex;
  Report->UpdateProgress(ptRunning, Store().CurrentPageIndex + 1);
  CurY = 0;
  if (auto* overlay = ClassCast<TvdxOverlay>(FindBandOf(ActivePage, TvdxOverlay::StaticClass()));
      overlay && !overlay->PrintOnTop) {
    ShowBand(overlay);
    CurY = 0;
  }
  const double savedX = CurX;
  ColumnsTopY = 0;
  ReprintHeaders();
  CurX = savedX;
}

void TvdxEngine::ReprintHeaders() {
  const int page = Store().CurrentPageIndex;
  for (int i = 0; i < ReprintList.Count(); ++i) {
    TvdxHeaderListItem* item = ReprintList.Items(i);
    TvdxBand* band = item->ReprintBand;
    CurX = item->ReprintX;
    if (!band || band == PageBreakBand) continue;
    if (auto* header = ClassCast<TvdxPageHeader>(band);
        header && AtFirstPage && !header->PrintOnFirstPage) {
      if (!header->PrintChildIfInvisible || !header->Child()) continue;
      band = header->Child();
    }
    // A block that moves brings the headers it holds along. One that stays where it began (it
    // would not fit an empty page) or that moved already brings none: its header is reprinted.
    if (KeepActive &&
        ((Is<TvdxHeader>(band) && HeaderKept) || (item->AddedWhileKept && !FooterKept)))
      continue;
    if (Is<TvdxHeader>(band) && (SuppressHeaderReprint || band == BreakingBand)) continue;
    if (Is<TvdxGroupHeader>(band) && SuppressHeaderReprint) continue;

    const int row = RowNumber;
    const int rowThrough = RowNumberThrough;
    RowNumber = RunOf(band).Line;
    RowNumberThrough = RunOf(band).LineThrough;
    band->Overflow = true;
    ReprintingHeaders = true;
    ReprintingPageHeader = Is<TvdxPageHeader>(item->ReprintBand);
    if (Is<TvdxReportTitle>(band)) item->ReprintBand = nullptr;
    try {
      ShowBand(band);
    } catch (...) {
      band->Overflow = ReprintingHeaders = ReprintingPageHeader = false;
      throw;
    }
    // Columns begin below the page header and its child bands, which printed with it.
    if (ReprintingPageHeader) ColumnsTopY = CurY;
    if (Is<TvdxReportTitle>(band) && AtFirstBand) TitleShownFirst = true;
    band->Overflow = ReprintingHeaders = ReprintingPageHeader = false;
    RowNumber = row;
    RowNumberThrough = rowThrough;
    // A title whose subreport ran on over pages started the next page, which printed the rest
    // of the list at its top.
    if (Store().CurrentPageIndex != page) return;
  }
}

void TvdxEngine::EndPage() {
  if (!PrintingSummary) PrintColumnFooter();
  if (!AtLastPage) {
    CurX = PageOriginX;
    CurColumn = 1;
  }
  if (AtLastPage && !PrintingSummary) PrintSummary();
  if (auto* footer =
          ClassCast<TvdxPageFooter>(FindBandOf(ActivePage, TvdxPageFooter::StaticClass()))) {
    CurY = GetPageHeight() - footer->Height();
    LastPageFooterHeight =
        AtLastPage && footer->PrintOnLastPage && !PrintingSummary ? footer->Height() : 0;
    PrintBottomBand(footer);
  }
  if (auto* overlay = ClassCast<TvdxOverlay>(FindBandOf(ActivePage, TvdxOverlay::StaticClass()));
      overlay && overlay->PrintOnTop) {
    CurY = 0;
    PrintBottomBand(overlay);
  }
  AtFirstPage = false;
}

void TvdxEngine::PrintSummary() {
  PrintingSummary = true;
  try {
    const double startY = CurY;
    TvdxBand* summary = FindBandOf(ActivePage, TvdxReportSummary::StaticClass());
    ShowBand(summary);
    if (summary && ActivePage->EndlessHeight) {
      PageHeight += CurY - startY;
      ResizeEndlessPage(GetPageHeight() +
                        (ActivePage->TopMargin + ActivePage->BottomMargin) * PixelsPerMillimetre);
    }
  } catch (...) {
    PrintingSummary = false;
    throw;
  }
  PrintingSummary = false;
}

void TvdxEngine::PrintPreparedBand(TvdxBand* band, double left,
                                   const std::function<bool()>& wanted) {
  PrepareBand(band);
  try {
    if (band->Visible() && wanted()) {
      band->SetLeft(left);
      band->SetTop(CurY);
      Store().AddObject(band);
      CurY += band->Height();
    }
  } catch (...) {
    UnprepareBand(band);
    throw;
  }
  UnprepareBand(band);
}

void TvdxEngine::PrintBottomBand(TvdxBand* band) {
  if (!band) return;
  auto* footer = ClassCast<TvdxPageFooter>(band);
  // Left out, a page footer keeps its totals for the page that prints it.
  const bool leftOut = footer && ((AtFirstPage && !footer->PrintOnFirstPage) ||
                                  (AtLastPage && !footer->PrintOnLastPage && !PrintingSummary));
  PrintPreparedBand(band, 0, [&] { return !leftOut && !Store().PageHasBand(band); });
  if (!leftOut) AggregateList.ResetPrinted(band);
}

void TvdxEngine::PrintColumnFooter() {
  TvdxBand* band = FindBandOf(ActivePage, TvdxColumnFooter::StaticClass());
  if (!band) return;
  PrintPreparedBand(band, CurX - PageOriginX, [] { return true; });
  AggregateList.ResetPrinted(band);
}

void TvdxEngine::NewPage() {
  TvdxPreviewPages& store = Store();
  if (KeptBand && CurY - KeepStartY + KeptBand->Height() > GetPageHeight() - FooterHeightOf()) {
    KeepActive = false;
    AggregateList.EndKeeping();
  }
  TvdxBand* travellingHeader = nullptr;
  if (KeepActive) {
    if (FooterKept)
      if (auto* data = ClassCast<TvdxDataBand>(KeptBand)) AggregateList.UndoLast(data);
    store.CutObjects(KeepObjectIndex);
    auto* data = ClassCast<TvdxDataBand>(ActiveBand);
    if (std::abs(store.LowestBandBottom(0) - CurY) >= 0.0001 && data) {
      travellingHeader = data->HeaderBand;
      RemoveReprint(travellingHeader);
    }
  }
  BreakingBand = ActiveBand;
  EndPage();
  if (ActivePage->EndlessHeight) {
    if (auto* last = ClassCast<TvdxReportPage>(store.GetPage(store.GetPageCount() - 1))) {
      last->SetSizeAndDimensions(
          CustomPaperSize,
          PageWidth / PixelsPerMillimetre + ActivePage->LeftMargin + ActivePage->RightMargin,
          (FooterHeightOf() + CurY) / PixelsPerMillimetre + ActivePage->TopMargin +
              ActivePage->BottomMargin);
      store.ReplacePage(store.GetPageCount() - 1, last);
    }
  }
  StartPreparedPage();
  BreakingBand = nullptr;
  if (KeepActive) {
    MoveKeptBlock(0, 1);
    CurY = store.LowestBandBottom(0);
    if (FooterKept)
      if (auto* data = ClassCast<TvdxDataBand>(KeptBand)) AggregateList.AddValue(data, 0);
    AddReprint(travellingHeader);
  }
  KeepActive = false;
  HeaderKept = false;
  KeepStartY = 0;
  AddPageOutline();
}

// The cut block goes back at (x, CurY) with its outline items and anchors; pageStep is 1 when
// it moved to a new page and 0 when it stayed on its page in another column.
void TvdxEngine::MoveKeptBlock(double x, int pageStep) {
  TvdxPreviewPages& store = Store();
  AggregateList.EndKeeping();
  store.PasteObjects(x, CurY);
  const int top = int(std::lrint(CurY));
  if (KeepOutlineParent)
    store.OutlineTree->OffsetItemsFrom(*KeepOutlineParent, KeepOutlineFirst, top, pageStep);
  store.OffsetAnchors(KeepAnchorIndex, top, pageStep);
}

void TvdxEngine::NewColumn() {
  if (CurColumn >= ActivePage->Columns()) {
    NewPage();
    return;
  }
  TvdxPreviewPages& store = Store();
  if (KeepActive) {
    if (FooterKept)
      if (auto* data = ClassCast<TvdxDataBand>(KeptBand)) AggregateList.UndoLast(data);
    store.CutObjects(KeepObjectIndex);
    CurY = store.LowestBandBottom(0);
  }
  BreakingBand = ActiveBand;
  PrintColumnFooter();
  StartNextColumn();
  BreakingBand = nullptr;
  if (KeepActive) {
    MoveKeptBlock(CurX, 0);
    CurY = store.LowestBandBottom(CurX);
    if (FooterKept)
      if (auto* data = ClassCast<TvdxDataBand>(KeptBand)) AggregateList.AddValue(data, 0);
  }
  KeepActive = false;
  HeaderKept = false;
}

double TvdxEngine::ColumnX(int column) const {
  const TStringList& positions = *ActivePage->ColumnPositions();
  return column - 1 < positions.Count()
             ? StrToFloatLoose(positions.Get(column - 1)) * PixelsPerMillimetre
             : 0;
}

void TvdxEngine::StartNextColumn() {
  ++CurColumn;
  const double x = ColumnX(CurColumn);
  CurY = ColumnsTopY;
  for (int i = 0; i < ReprintList.Count(); ++i) {
    const TvdxHeaderListItem* item = ReprintList.Items(i);
    CurX = item->ReprintX + x;
    TvdxBand* band = item->ReprintBand;
    if (!band || Is<TvdxPageHeader>(band) || band == BreakingBand ||
        (KeepActive && (item->AddedWhileKept || HeaderKept)))
      continue;
    for (TvdxBand* b = band; b;) {
      b->Overflow = true;
      try {
        PrintPreparedBand(b, CurX, [] { return true; });
      } catch (...) {
        b->Overflow = false;
        throw;
      }
      b->Overflow = false;
      b = b->Visible() || b->PrintChildIfInvisible ? b->Child() : nullptr;
    }
  }
  CurX = PageOriginX + x;
}

// ---- linking the bands of a page

void TvdxEngine::AddError(const std::string& resource, const TvdxBand* band) {
  Report->Errors()->Add(GlobalResources().Get(resource) + " " + band->Name());
}

void TvdxEngine::LinkPageBands(TvdxReportPage* page, bool vertical) {
  page->AlignChildren();
  std::vector<TvdxDataBand*>& topLevel = vertical ? page->VerticalDataBands : page->DataBands;
  topLevel.clear();
  for (TvdxComponent* object : page->Objects()) {
    auto* band = ClassCast<TvdxBand>(object);
    if (!band || band->Vertical != vertical) continue;
    BuildShiftLists(*band);
    band->SubBands.clear();
    if (auto* data = ClassCast<TvdxDataBand>(band)) {
      data->HeaderBand = data->FooterBand = nullptr;
      data->GroupBand = nullptr;
      if (!data->DataSet() && data->RowCount() > 0) data->VirtualDataSet()->Initialize();
    } else if (auto* group = ClassCast<TvdxGroupHeader>(band)) {
      group->NestedGroups.clear();
      group->FooterBand = nullptr;
    }
  }
  if (!vertical) MoveIntoVerticalBands(page);
  std::vector<TvdxBand*> list = SortBandsByPosition(*page, vertical);
  LinkGroups(list);
  LinkHeadersAndFooters(list);
  for (size_t at = 0; at < list.size();) {
    auto* master = ClassCast<TvdxMasterData>(list[at]);
    if (!master) {
      ++at;
      continue;
    }
    list.erase(list.begin() + long(at));
    if (DataSetOf(master)) topLevel.push_back(master);
    LinkDetails(master, list, at);
  }
  for (const TvdxBand* band : list) AddError("enBandPos", band);
}

void TvdxEngine::LinkGroups(std::vector<TvdxBand*>& list) {
  for (size_t i = 0; i < list.size();) {
    auto* first = ClassCast<TvdxGroupHeader>(list[i]);
    if (!first) {
      ++i;
      continue;
    }
    size_t next = i;
    for (; next < list.size() && Is<TvdxGroupHeader>(list[next]); ++next)
      first->NestedGroups.push_back(static_cast<TvdxGroupHeader*>(list[next]));
    if (auto* data = next < list.size() ? ClassCast<TvdxDataBand>(list[next]) : nullptr)
      data->GroupBand = first;
    else
      AddError("enUnconnGroup", first);
    i = next;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!Is<TvdxGroupFooter>(list[i])) continue;
    for (size_t k = i; k-- > 0;)
      if (auto* header = ClassCast<TvdxGroupHeader>(list[k])) {
        header->FooterBand = list[i];
        list[k] = list[i] = nullptr;
        break;
      }
  }
  std::vector<TvdxBand*> rest;
  for (TvdxBand* band : list) {
    if (!band || Is<TvdxGroupHeader>(band)) continue;
    if (Is<TvdxGroupFooter>(band))
      AddError("enUnconnGFooter", band);
    else
      rest.push_back(band);
  }
  list = std::move(rest);
}

void TvdxEngine::LinkHeadersAndFooters(std::vector<TvdxBand*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    auto* data = ClassCast<TvdxDataBand>(list[i]);
    if (!data) continue;
    if (i > 0 && Is<TvdxHeader>(list[i - 1])) {
      data->HeaderBand = list[i - 1];
      list[i - 1] = nullptr;
    }
    if (i + 1 < list.size() && Is<TvdxFooter>(list[i + 1])) {
      data->FooterBand = list[i + 1];
      list[i + 1] = nullptr;
    }
  }
  std::vector<TvdxBand*> rest;
  for (TvdxBand* band : list) {
    if (!band) continue;
    if (Is<TvdxHeader>(band) || Is<TvdxFooter>(band))
      AddError("enUnconnHeader", band);
    else
      rest.push_back(band);
  }
  list = std::move(rest);
}

// The bands after master one level deeper become its details, each collecting its own, until a
// band of master's level or above.
void TvdxEngine::LinkDetails(TvdxDataBand* master, std::vector<TvdxBand*>& list, size_t& at) {
  const int level = master->BandKindIndex();
  while (at < list.size()) {
    const int kind = list[at]->BandKindIndex();
    if (kind <= level) return;
    if (kind != level + 1) {
      ++at;
      continue;
    }
    auto* detail = static_cast<TvdxDataBand*>(list[at]);
    list.erase(list.begin() + long(at));
    if (DataSetOf(detail)) master->SubBands.push_back(detail);
    if (!Is<TvdxDataBand6>(detail)) LinkDetails(detail, list, at);
  }
}

}  // namespace report
