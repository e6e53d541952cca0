// The report component: the generation loop as a short driver over the pager and skipper steps,
// the page cycle that hands each finished page to the first report's store, the chain of
// reports, the three outputs and the parser hooks that let expressions read fields and
// controls. Pages are drawn by the bands and controls, stored by the page store and turned into
// files or print jobs by the filters; none of that happens here.
#include "banded/RLReport_Report.h"

#include <algorithm>
#include <utility>

#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLMetaFile.h"
#include "banded/RLModules.h"
#include "banded/RLParser.h"
#include "banded/RLPrintParams.h"
#include "banded/RLSpoolFilter.h"
#include "banded/RLUtils.h"
#include "banded/RLWindows.h"
#include "platform/data/DataSource.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlreport_detail {

// Pixels at 96 per inch of a length in millimetres; absurd lengths give absurd but finite pages.
int MillimetresToReportPixels(double mm) {
  return ClampToInt(Round(std::clamp(mm, 0.0, 1e9) * 96.0 / 25.4));
}

int DotsToReportPixels(int32_t dots, int32_t dpi) {
  return ClampToInt(Round(double(dots) * 96.0 / dpi));
}

int WholeMillimetres(double mm) { return ClampToInt(Round(std::clamp(mm, -1e9, 1e9))); }

int OrientationCode(const TRLPageSetup& setup) {
  return setup.Orientation() == TRLPageOrientation::poLandscape ? 2 : 1;
}

// A field as expressions see it: the text of text and blob fields, the value of the others.
Variant FieldVariant(const TField& field) {
  return IsTextField(&field) ? Variant(FieldText(field)) : field.AsVariant();
}

// The generation protocol's end is guaranteed, also when the run fails.
class TRLStoreWork {
public:
  explicit TRLStoreWork(TRLGraphicStorage& store) : FStore(store) { FStore.BeginWork(); }
  ~TRLStoreWork() { FStore.EndWork(); }
  TRLStoreWork(const TRLStoreWork&) = delete;
  TRLStoreWork& operator=(const TRLStoreWork&) = delete;

private:
  TRLGraphicStorage& FStore;
};

// Sets the control being evaluated and clears it again, also when the evaluation fails.
class TRLEvaluationScope {
public:
  TRLEvaluationScope(TRLCustomControl*& slot, TRLCustomControl& control) : FSlot(slot) {
    FSlot = &control;
  }
  ~TRLEvaluationScope() { FSlot = nullptr; }
  TRLEvaluationScope(const TRLEvaluationScope&) = delete;
  TRLEvaluationScope& operator=(const TRLEvaluationScope&) = delete;

private:
  TRLCustomControl*& FSlot;
};

TObject* FindOwnedByName(TObject* owner, const std::string& name) {
  auto* component = dynamic_cast<TComponent*>(owner);
  if (!component) return nullptr;
  for (int i = 0; i < component->ComponentCount(); ++i) {
    TComponent* owned = component->Components(i);
    auto* control = dynamic_cast<TRLCustomControl*>(owned);
    if (SameText(owned->Name(), name) || (control && SameText(control->FriendlyName(), name)))
      return owned;
  }
  return nullptr;
}

void ObjectValueOf(TObject* object, const std::string& property, Variant& result) {
  if (auto* source = dynamic_cast<TDataSource*>(object)) object = source->DataSet();
  if (auto* dataSet = dynamic_cast<TDataSet*>(object)) {
    TField* field = dataSet->Active() ? dataSet->FindField(property) : nullptr;
    if (field) result = FieldVariant(*field);
  } else if (auto* control = dynamic_cast<TRLCustomControl*>(object)) {
    control->GetParserValue(property, result);
  } else if (auto* font = dynamic_cast<TFont*>(object)) {
    result = font->Name() + " " + IntToStr(font->Size());
  }
}

bool AssignToObject(TObject* object, const std::string& property, const Variant& value) {
  auto* control = dynamic_cast<TRLCustomControl*>(object);
  return control && control->SetParserValue(property, value);
}

}  // namespace rlreport_detail

namespace rlreport = rlreport_detail;

// ---------------------------------------------------------------------------------------------
// TRLPreviewOptions

TRLPreviewOptions::TRLPreviewOptions() : Caption(RLMessages().MsgPreview) {}

TClass TRLPreviewOptions::StaticClass() {
  using O = TRLPreviewOptions;
  return DefineClass<O, TPersistent>("TRLPreviewOptions", [](TClassBuilder<O>& c) {
    c.Prop("Defaults", &O::Defaults).Default(pdUseDefaults);
    c.Prop("ShowModal", &O::ShowModal).Default(false);
    c.Prop("FormStyle", &O::FormStyle).Default(fsNormal);
    c.Prop("Position", &O::Position).Default(poScreenCenter);
    c.Prop("WindowState", &O::WindowState).Default(wsMaximized);
    c.Prop("BorderIcons", &O::BorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    c.Prop("HelpFile", &O::HelpFile);
    c.Prop("HelpContext", &O::HelpContext).Default(0);
    c.Prop("Caption", &O::Caption).Stored(&O::IsCaptionStored);
  });
}

bool TRLPreviewOptions::IsCaptionStored() const { return Caption != RLMessages().MsgPreview; }

void TRLPreviewOptions::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLPreviewOptions*>(source);
  if (!other) return TPersistent::Assign(source);
  Defaults = other->Defaults;
  ShowModal = other->ShowModal;
  FormStyle = other->FormStyle;
  Position = other->Position;
  WindowState = other->WindowState;
  BorderIcons = other->BorderIcons;
  HelpFile = other->HelpFile;
  HelpContext = other->HelpContext;
  Caption = other->Caption;
}

TRLPreviewWindowOptions TRLPreviewOptions::WindowOptions() const {
  TRLPreviewWindowOptions options;
  options.FormStyle = FormStyle;
  options.Caption = Caption;
  options.HelpContext = HelpContext;
  options.HelpFile = HelpFile;
  options.BorderIcons = BorderIcons;
  options.WindowState = WindowState;
  options.Position = Position;
  return options;
}

// ---------------------------------------------------------------------------------------------
// Life

TRLCustomReport::TRLCustomReport(TComponent* owner)
    : TRLCustomSkipper(owner),
      FPageSetup(std::make_unique<TRLPageSetup>()),
      FPreviewOptions(std::make_unique<TRLPreviewOptions>()),
      FPages(new TRLGraphicStorage(nullptr)) {
  FPages->AttachUser(this);
  RLPrinter().LoadMetrics(FPrinterMetrics);
  SetPrintEmpty(true);
  Margins().SetDefaults(10, 10, 10, 10);
  SetColor(clWhite);
  Font().SetName("Arial");
  Font().SetSize(10);
  Font().SetStyle(TFontStyles{});
  Font().SetColor(clBlack);
  SetParentFont(false);
  FPageSetup->OnChange = [this](TObject*) { AdjustBounds(); };
  AdjustBounds();
}

// A worker still generating uses the controls and the store: it is told to stop and awaited.
TRLCustomReport::~TRLCustomReport() {
  if (FBackgroundRunning.load()) {
    FPages->StopWaiting();
    // Told to stop because the report goes, the run ends with nobody left to tell.
    AwaitBackgroundRun();
  }
  SetNextReport(nullptr);
  SetPriorReport(nullptr);
  if (FExpressionParser) InstallParserHooks(*FExpressionParser, false);
  FPages->DetachUser(this);
}

TClass TRLCustomReport::StaticClass() {
  return DefineClass<TRLCustomReport, TRLCustomSkipper>("TRLCustomReport",
                                                        [](TClassBuilder<TRLCustomReport>&) {});
}

TRLCustomReport& TRLCustomReport::Master() {
  TRLCustomReport* report = this;
  while (report->FPriorReport) report = report->FPriorReport;
  return *report;
}

bool TRLCustomReport::IsGeneratingReport() const {
  const TRLReportState state = FReportState.load();
  return state == rsWriting || state == rsDataDone;
}

void TRLCustomReport::FilterText(std::string& text, bool& printIt) {
  if (OnFilterText) OnFilterText(this, text, printIt);
}

void TRLCustomReport::Notification(TComponent* component, TOperation operation) {
  TRLCustomSkipper::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FNextReport) FNextReport = nullptr;
  if (component == FPriorReport) FPriorReport = nullptr;
  if (component == FDefaultFilter) FDefaultFilter = nullptr;
  if (component == FExpressionParser) FExpressionParser = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TRLCustomReport::SetPageSetup(const TRLPageSetup* value) {
  if (value) FPageSetup->Assign(value);
}

void TRLCustomReport::SetPreviewOptions(const TRLPreviewOptions* value) {
  if (value) FPreviewOptions->Assign(value);
}

void TRLCustomReport::SetDefaultFilter(TRLCustomPrintFilter* value) {
  if (value == FDefaultFilter) return;
  if (FDefaultFilter) RemoveFreeNotification(FDefaultFilter);
  FDefaultFilter = value;
  if (value) FreeNotification(value);
}

void TRLCustomReport::SetAdjustableMargins(bool value) {
  if (value == FAdjustableMargins) return;
  FAdjustableMargins = value;
  AdjustBounds();
  Invalidate();
}

void TRLCustomReport::SetPrintQuality(TRLPrintQuality value) {
  if (value == FPrintQuality) return;
  FPrintQuality = value;
  InvalidateTree();
}

void TRLCustomReport::SetShowDesigners(bool value) {
  if (value == FShowDesigners) return;
  FShowDesigners = value;
  InvalidateTree();
}

void TRLCustomReport::SetShowTracks(bool value) {
  if (value == FShowTracks) return;
  FShowTracks = value;
  InvalidateTree();
}

void TRLCustomReport::SetShowExplosion(bool value) {
  if (value == FShowExplosion) return;
  FShowExplosion = value;
  InvalidateTree();
}

// ---------------------------------------------------------------------------------------------
// Chaining. Each link has two ends; the setters keep them together, and a report freed leaves
// its chain through them.

bool TRLCustomReport::ComesBefore(const TRLCustomReport* report) const {
  for (const TRLCustomReport* p = FPriorReport; p; p = p->FPriorReport)
    if (p == report) return true;
  return false;
}

void TRLCustomReport::SetNextReport(TRLCustomReport* value) {
  if (value == FNextReport || value == this || (value && ComesBefore(value))) return;
  if (TRLCustomReport* old = FNextReport) {
    FNextReport = nullptr;
    old->SetPriorReport(nullptr);
    RemoveFreeNotification(old);
  }
  FNextReport = value;
  if (!value) return;
  value->SetPriorReport(this);
  FreeNotification(value);
}

void TRLCustomReport::SetPriorReport(TRLCustomReport* value) {
  if (value == FPriorReport) return;
  if (TRLCustomReport* old = FPriorReport) {
    FPriorReport = nullptr;
    old->SetNextReport(nullptr);
    RemoveFreeNotification(old);
  }
  FPriorReport = value;
  if (!value) return;
  value->SetNextReport(this);
  FreeNotification(value);
}

// ---------------------------------------------------------------------------------------------
// Preparing and the generation loop

void TRLCustomReport::ClearPages() {
  FPageSurface.reset();
  FPages->Clear();
  FReportState = rsIdle;
  FCanceled = false;
  FPagesStored = 0;
  CloseOpenSurfaces(*this);
}

// A run that failed or was stopped leaves the surfaces of the page it was drawing open; closed,
// they open afresh (cleared, with statics and headers) on the next run's first page.
void TRLCustomReport::CloseOpenSurfaces(TRLCustomControl& control) {
  if (TRLGraphicSurface* surface = control.SiteSurface()) surface->Close();
  for (int i = 0; i < control.ControlCount(); ++i) CloseOpenSurfaces(*control.Controls(i));
}

void TRLCustomReport::PrepareReport() {
  if (!IsDesigning() && !FForcePrepare && ReportState() != rsIdle) return;
  WaitForBackgroundRun();
  ClearPages();
  FReportState = rsPreparing;
  FPages->MarkPending();
  if (FBackgroundMode)
    StartBackgroundRun();
  else
    GenerateReport();
}

void TRLCustomReport::StartBackgroundRun() {
  FBackgroundError = nullptr;
  FBackgroundRunning.store(true);
  TRLThread* thread = NewWorkerThread(
      [this] {
        try {
          GenerateReport();
        } catch (...) {
          FBackgroundError = std::current_exception();
        }
        FBackgroundRunning.store(false);
        WakeWaiters();
      },
      false, false);
  try {
    thread->Start();
  } catch (...) {
    FBackgroundRunning.store(false);
    FReportState = rsIdle;
    // Ends the pending mark, so that no reader waits for pages that will never come.
    FPages->BeginWork();
    FPages->EndWork();
    throw;
  }
}

// On the main thread the wait runs the worker's queued calls (its bounds changes).
void TRLCustomReport::AwaitBackgroundRun() {
  while (FBackgroundRunning.load()) {
    const uint64_t seen = MainThreadWakeCount();
    if (!FBackgroundRunning.load()) break;
    WaitForMainThreadWork(seen);
  }
}

void TRLCustomReport::WaitForBackgroundRun() {
  AwaitBackgroundRun();
  if (std::exception_ptr error = std::exchange(FBackgroundError, nullptr))
    std::rethrow_exception(error);
}

void TRLCustomReport::GenerateReport() {
  TRLCustomReport& master = Master();
  rlreport::TRLStoreWork work(*master.FPages);
  const TRect bounds = BoundsRect();
  OpenProgress(master);
  try {
    RunReport(master);
  } catch (...) {
    FReportState = rsIdle;
    EndRun(master, bounds);
    throw;
  }
  EndRun(master, bounds);
}

void TRLCustomReport::OpenProgress(TRLCustomReport& master) {
  if (!master.FShowProgress || !IsMainThread() || !RLWindowsAvailable()) return;
  if (this != &master) {
    if (master.FProgress) master.FProgress->NextBar();
    return;
  }
  int bars = 0;
  for (TRLCustomReport* report = this; report; report = report->FNextReport) ++bars;
  FProgress = RLWindows().NewProgressWindow(RLMessages().MsgPreparingReport, bars);
  FProgress->Show();
}

void TRLCustomReport::EndRun(TRLCustomReport& master, const TRect& bounds) {
  if (this == &master) FProgress.reset();
  SetBoundsRect(bounds);
}

void TRLCustomReport::RunReport(TRLCustomReport& master) {
  ClearPages();
  FReportState = rsWriting;
  WriteMacros();
  bool printIt = true;
  if (BeforePrint) BeforePrint(this, printIt);
  if (!printIt) Abort();
  BuildSortedBands();
  RLPrinter().LoadMetrics(FPrinterMetrics);
  BeginPagerRun();
  WalkRecords(master);
  FReportState = rsDataDone;
  PrintEmptyCheck();
  EndPagerRun();
  if (master.Canceled()) {
    FReportState = rsIdle;
    Abort();
  }
  if (AfterPrint) AfterPrint(this);
  if (FNextReport) FNextReport->GenerateReport();
  WriteMacros();
}

void TRLCustomReport::WalkRecords(TRLCustomReport& master) {
  MoveToFirstRecord();
  while (!NoMoreData() && !master.Canceled()) {
    SetRecordAdvanced(false);
    PrintDetailStep();
    if (!RecordAdvanced()) MoveToNextRecord();
  }
}

// Written at the start of a run and again after the chained reports, so that LastPageNumber
// finally counts the pages of the whole chain.
void TRLCustomReport::WriteMacros() {
  RLPrinter().SetJobTitle(FTitle);
  TRLGraphicStorage& store = *FPages;
  store.SetFirstPageNumber(FFirstPageNumber);
  store.SetLastPageNumber(ClampToInt(int64_t(store.PageCount()) + FFirstPageNumber - 1));
  store.SetTitle(FTitle);
  store.SetOrientation(rlreport::OrientationCode(*FPageSetup));
  store.SetPaperWidth(FPageSetup->PaperWidth());
  store.SetPaperHeight(FPageSetup->PaperHeight());
}

void TRLCustomReport::EndPagerRun() {
  TRLCustomSkipper::EndPagerRun();
  FReportState = rsReady;
}

void TRLCustomReport::MoveToFirstRecord() {
  FRecordCount = CountRecords();
  if (TRLProgressWindow* progress = Master().FProgress.get()) progress->SetMax(FRecordCount);
  TRLCustomSkipper::MoveToFirstRecord();
}

void TRLCustomReport::MoveToNextRecord() {
  TRLCustomReport& master = Master();
  if (TRLProgressWindow* progress = master.FProgress.get()) {
    progress->SetPhase(RLMessages().MsgPage + " " +
                       IntToStr(int64_t(master.FFirstPageNumber) + master.FPagesStored));
    progress->Step();
    if (progress->Cancelled()) Abort();
  }
  if (master.FPages->Stopped()) Abort();
  TRLCustomSkipper::MoveToNextRecord();
}

// ---------------------------------------------------------------------------------------------
// The page cycle

TRLGraphicSurface* TRLCustomReport::FindParentSurface() {
  if (!FPageSurface) {
    auto page = std::make_unique<TRLGraphicSurface>();
    page->SetWidth(Width());
    page->SetHeight(Height());
    page->SetOrientation(rlreport::OrientationCode(*FPageSetup));
    page->SetPaperWidth(FPageSetup->PaperWidth());
    page->SetPaperHeight(FPageSetup->PaperHeight());
    page->Open();
    FPageSurface = std::move(page);
  }
  return FPageSurface.get();
}

void TRLCustomReport::PrintStaticContent() {
  TRLCustomSkipper::PrintStaticContent();
  if (OnPageStarting) OnPageStarting(this);
}

void TRLCustomReport::PrintClosingContent() {
  if (OnPageEnding) OnPageEnding(this);
  TRLCustomSkipper::PrintClosingContent();
}

void TRLCustomReport::SiteSurfaceClosed() {
  TRLCustomSkipper::SiteSurfaceClosed();
  TRLCustomReport& master = Master();
  if (FPageSurface) master.FPages->AddSurface(std::move(FPageSurface));
  ++master.FPagesStored;
}

TSize TRLCustomReport::CalcSize() {
  const TSize size{rlreport::MillimetresToReportPixels(FPageSetup->OrientedWidth()),
                   rlreport::MillimetresToReportPixels(FPageSetup->OrientedHeight())};
  SetFixedSize(size.cx, size.cy);
  return size;
}

TRect TRLCustomReport::CalcPaintRect() {
  return Rect(0, 0, rlreport::MillimetresToReportPixels(FPageSetup->OrientedWidth()),
              rlreport::MillimetresToReportPixels(FPageSetup->OrientedHeight()));
}

TRect TRLCustomReport::PrinterMarginsPixels() const {
  const TRLPrinterMetrics& m = FPrinterMetrics;
  if (m.DpiX == 0 || m.DpiY == 0) return TRect{};
  const TRect r = Rect(rlreport::DotsToReportPixels(m.LeftMargin, m.DpiX),
                       rlreport::DotsToReportPixels(m.TopMargin, m.DpiY),
                       rlreport::DotsToReportPixels(m.RightMargin, m.DpiX),
                       rlreport::DotsToReportPixels(m.BottomMargin, m.DpiY));
  if (FPageSetup->Orientation() != TRLPageOrientation::poLandscape) return r;
  return Rect(r.Top, r.Right, r.Bottom, r.Left);
}

TRect TRLCustomReport::PrintableRect() {
  const TRect page = CalcPaintRect();
  return ShrinkRect(page, PrinterMarginsPixels());
}

TRect TRLCustomReport::CalcMarginsPixels() {
  const TRect margins = TRLCustomSkipper::CalcMarginsPixels();
  if (!FAdjustableMargins) return margins;
  const TRect printer = PrinterMarginsPixels();
  return Rect(std::max(margins.Left, printer.Left), std::max(margins.Top, printer.Top),
              std::max(margins.Right, printer.Right), std::max(margins.Bottom, printer.Bottom));
}

void TRLCustomReport::PaintSiteBackground(TCanvas& canvas) {
  TRLCustomSkipper::PaintSiteBackground(canvas);
  const TRect p = PrintableRect();
  const TColor shade = TColor(0xF4F4F4);
  canvas.Pen().SetColor(shade);
  canvas.Pen().SetStyle(psSolid);
  canvas.Brush().SetColor(shade);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Rectangle(Rect(0, 0, p.Left, Height()));
  canvas.Rectangle(Rect(p.Left, 0, Width(), p.Top));
  canvas.Rectangle(Rect(p.Right, p.Top, Width(), Height()));
  canvas.Rectangle(Rect(p.Left, p.Bottom, p.Right, Height()));
}

void TRLCustomReport::PaintDecorations(TCanvas& canvas) {
  TRLCustomSkipper::PaintDecorations(canvas);
  if (FShowDesigners) PaintDesignTag(canvas, "Report " + Name());
}

// ---------------------------------------------------------------------------------------------
// Outputs

void TRLCustomReport::SetupPrintParams() {
  TRLPrintParams& params = PrintParams();
  params.Reset();
  if (ReportState() == rsReady && !IsDesigning() && !FForcePrepare) {
    params.SetMaxPage(FPages->PageCount());
    params.SetToPage(params.MaxPage());
  } else {
    params.SetMaxPage(9999);
  }
  params.SetOrientation(FPageSetup->Orientation());
}

void TRLCustomReport::PrintReport() {
  const bool landscape = FPageSetup->Orientation() == TRLPageOrientation::poLandscape;
  RLPrinter().SetPaperSize(landscape, FPageSetup->ForceEmulation(), FPageSetup->PaperHeight(),
                           FPageSetup->PaperWidth());
  TRLPrintParams& params = PrintParams();
  if (FDefaultFilter && !params.Filter()) params.SetFilter(FDefaultFilter);
  SetupPrintParams();
  if (FPrintDialog) {
    if (!RLWindows().ExecutePrintDialog()) {
      FCanceled = true;
      Abort();
    }
  } else {
    params.ApplyCopies();
  }
  PrepareReport();
  TRLCustomPrintFilter* filter = params.Filter();
  if (!filter) {
    TRLSpoolFilter* spool = DefaultPrintFilter();
    spool->SetShowProgress(FShowProgress);
    filter = spool;
  }
  filter->SetPages(FPages);
  filter->SetFirstPage(params.FromPage());
  filter->SetLastPage(std::min(params.ToPage(), FPages->PageCount()));
  filter->SetCopies(params.Copies());
  filter->SetBackgroundMode(params.BackgroundMode());
  filter->Run();
}

void TRLCustomReport::PreviewReport() {
  TRLPrintParams& params = PrintParams();
  if (FDefaultFilter && !params.Filter()) params.SetFilter(FDefaultFilter);
  const TRLPageSettings shown = StorePageParams();
  PrepareReport();
  const TRLPreviewWindowOptions options = FPreviewOptions->Defaults == pdIgnoreDefaults
                                              ? FPreviewOptions->WindowOptions()
                                              : TRLPreviewWindowOptions(RLPreviewDefaults());
  RLWindows().PreviewPages(*FPages, options);
  // Closing the window stopped a background run; the page setup changes only once it ended.
  WaitForBackgroundRun();
  TakePageParams(shown);
}

TRLCustomReport::TRLPageSettings TRLCustomReport::StorePageParams() {
  TRLPageParams& page = PageParams();
  TRLMargins& m = Margins();
  page.Margins = TRLPageMargins{
      rlreport::WholeMillimetres(m.LeftMargin()), rlreport::WholeMillimetres(m.TopMargin()),
      rlreport::WholeMillimetres(m.RightMargin()), rlreport::WholeMillimetres(m.BottomMargin())};
  page.SetPaperSize(FPageSetup->PaperSize());
  page.SetPageOrientation(FPageSetup->Orientation());
  return TRLPageSettings{page.Margins, page.PaperSize(), page.PageOrientation()};
}

// Only what the user changed in the preview comes back: the margins went there rounded to
// whole millimetres, and a paper that comes back takes its size from the paper table, where the
// page-setup dialog left the size the user typed.
void TRLCustomReport::TakePageParams(const TRLPageSettings& shown) {
  const TRLPageParams& page = PageParams();
  TRLMargins& m = Margins();
  if (page.Margins.Left != shown.Margins.Left) m.SetLeftMargin(page.Margins.Left);
  if (page.Margins.Top != shown.Margins.Top) m.SetTopMargin(page.Margins.Top);
  if (page.Margins.Right != shown.Margins.Right) m.SetRightMargin(page.Margins.Right);
  if (page.Margins.Bottom != shown.Margins.Bottom) m.SetBottomMargin(page.Margins.Bottom);
  const TRLPaperSize paper = page.PaperSize();
  if (paper != shown.PaperSize) {
    FPageSetup->SetPaperSize(paper);
    FPageSetup->SetPaperWidth(PaperTable[paper].Width);
    FPageSetup->SetPaperHeight(PaperTable[paper].Height);
  }
  if (page.PageOrientation() != shown.Orientation)
    FPageSetup->SetOrientation(page.PageOrientation());
}

void TRLCustomReport::SaveReportToFile(const std::string& fileName) {
  PrepareReport();
  // The store's document holds the pages it has, so a background run must have finished first;
  // a filter instead waits for each page as the run stores it, and the run's failure is raised
  // once the filter ran out of pages.
  const bool filtered = SaveFilterByExtension(fileName) != nullptr;
  if (!filtered) WaitForBackgroundRun();
  SavePagesToFile(*FPages, fileName);
  if (filtered) WaitForBackgroundRun();
}

// ---------------------------------------------------------------------------------------------
// Expressions

TRLExpressionParser& TRLCustomReport::Parser() {
  if (FExpressionParser) return *FExpressionParser;
  if (!FOwnParser) {
    FOwnParser = std::make_unique<TRLExpressionParser>(nullptr);
    FOwnParser->SetSearchRoot(Owner());
    InstallParserHooks(*FOwnParser, true);
  }
  return *FOwnParser;
}

void TRLCustomReport::SetExpressionParser(TRLExpressionParser* value) {
  if (value == FExpressionParser) return;
  if (FExpressionParser) {
    InstallParserHooks(*FExpressionParser, false);
    RemoveFreeNotification(FExpressionParser);
  }
  FExpressionParser = value;
  if (!value) return;
  InstallParserHooks(*value, true);
  FreeNotification(value);
}

void TRLCustomReport::InstallParserHooks(TRLExpressionParser& parser, bool install) {
  parser.Hooks = TRLParserHooks{};
  if (!install) return;
  parser.Hooks.IdentifierValue = [this](const std::string& identifier, const Variant&,
                                        Variant& result) { result = FieldValueFor(identifier); };
  parser.Hooks.FindComponent = rlreport::FindOwnedByName;
  parser.Hooks.ObjectValue = rlreport::ObjectValueOf;
  parser.Hooks.AssignObject = rlreport::AssignToObject;
}

Variant TRLCustomReport::FieldValueFor(const std::string& identifier) {
  for (TRLCustomControl* control = FExpressionControl; control; control = control->Parent()) {
    TRLCustomSkipper* skipper = control->AsSkipper();
    TDataSource* source = skipper ? skipper->DataSource() : nullptr;
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    TField* field = dataSet && dataSet->Active() ? dataSet->FindField(identifier) : nullptr;
    if (field) return rlreport::FieldVariant(*field);
  }
  return Variant();
}

Variant TRLCustomReport::EvaluateForControl(TRLCustomControl& control, const std::string& text) {
  TRLExpressionParser& parser = Parser();
  rlreport::TRLEvaluationScope scope(FExpressionControl, control);
  return parser.EvaluateText(text);
}

// ---------------------------------------------------------------------------------------------
// TRLReport

TClass TRLReport::StaticClass() {
  return DefineClass<TRLReport, TRLCustomReport>("TRLReport", [](TClassBuilder<TRLReport>& c) {
    using R = TRLReport;
    using C = TRLCustomControl;
    using P = TRLCustomPager;
    using S = TRLCustomSkipper;
    PublishControlProperties(c);
    PublishSiteProperties(c);
    c.Prop("AdjustableMargins", &R::AdjustableMargins, &R::SetAdjustableMargins).Default(false);
    c.Prop("AllowedBands", &P::AllowedBands, &R::SetAllowedBands).Default(TRLBandTypes{});
    c.Prop("BackgroundMode", &R::BackgroundMode, &R::SetBackgroundMode).Default(false);
    c.Prop("BeforePrint", &C::BeforePrint);
    c.Prop("Color", &R::Color, &R::SetColor).TypeName("TColor").Stored(&R::IsColorStored);
    c.Prop("DataSource", &S::DataSource, &S::SetDataSource);
    c.Prop("DefaultFilter", &R::DefaultFilter, &R::SetDefaultFilter);
    c.Prop("ExpressionParser", &R::ExpressionParser, &R::SetExpressionParser);
    c.Prop("FirstPageNumber", &R::FirstPageNumber, &R::SetFirstPageNumber).Default(1);
    c.Prop("FooterMeasuring", &P::FooterMeasuring, &P::SetFooterMeasuring).Default(fmNone);
    c.Prop("ForceMinBands", &P::ForceMinBands, &P::SetForceMinBands).Default(false);
    c.Prop("ForcePrepare", &R::ForcePrepare, &R::SetForcePrepare).Default(true);
    c.Prop("MaxBands", &P::MaxBands, &P::SetMaxBands).Default(0);
    c.Prop("MinBands", &P::MinBands, &P::SetMinBands).Default(0);
    c.Prop("NextReport", &R::NextReport, &R::SetNextReport);
    c.Prop("PageSetup", &R::PageSetupProperty, &R::SetPageSetup);
    c.Prop("ParentColor", &C::ParentColor, &C::SetParentColor).Default(false);
    c.Prop("ParentFont", &C::ParentFont, &C::SetParentFont).Default(false);
    c.Prop("PreviewOptions", &R::PreviewOptionsProperty, &R::SetPreviewOptions);
    c.Prop("PrintDialog", &R::PrintDialog, &R::SetPrintDialog).Default(true);
    c.Prop("PrintEmpty", &S::PrintEmpty, &S::SetPrintEmpty).Default(true);
    c.Prop("PrintQuality", &R::PrintQuality, &R::SetPrintQuality).Default(pqFullFeature);
    c.Prop("RecordRange", &S::RecordRange, &S::SetRecordRange).Default(rrAllRecords);
    c.Prop("RangeCount", &S::RangeCount, &S::SetRangeCount).Stored(&R::IsRangeCountStored);
    c.Prop("ShowDesigners", &R::ShowDesigners, &R::SetShowDesigners).Default(true);
    c.Prop("ShowExplosion", &R::ShowExplosion, &R::SetShowExplosion).Default(false);
    c.Prop("ShowProgress", &R::ShowProgress, &R::SetShowProgress).Default(true);
    c.Prop("ShowTracks", &R::ShowTracks, &R::SetShowTracks).Default(true);
    c.Prop("Title", &R::Title, &R::SetTitle);
    c.Prop("OnDataCount", &S::OnDataCount);
    c.Prop("OnDataRecord", &S::OnDataRecord);
    c.Prop("OnFilterText", &R::OnFilterText);
    c.Prop("OnNeedData", &S::OnNeedData);
    c.Prop("OnPageEnding", &R::OnPageEnding);
    c.Prop("OnPageStarting", &R::OnPageStarting);
  });
}

void TRLReport::SetAllowedBands(TRLBandTypes value) {
  const TRLBandTypes previous = AllowedBands();
  TRLCustomReport::SetAllowedBands(value);
  if (IsLoading() || !IsDesigning()) return;
  for (int i = 0; i < BandTypeCount; ++i) {
    const auto type = TRLBandType(i);
    if (value.Contains(type) && !previous.Contains(type))
      CreateBandOfType(type);
    else if (!value.Contains(type) && previous.Contains(type))
      FreeBandOfType(type);
  }
}

}  // namespace banded
