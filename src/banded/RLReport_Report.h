// The report component: the root of a banded report, a skipper that owns its paper and a page
// store, runs the generation loop that turns bands over records into stored pages, and offers
// the three outputs (preview, print, save to a file). Reports chain through NextReport into one
// store. The bands, pagers and filters it drives live in their own modules; it draws nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "banded/RLPreviewSetup.h"
#include "banded/RLPrinters.h"
#include "banded/RLReport_Pagers.h"
#include "banded/RLSaveParams.h"
#include "banded/RLTypes.h"
#include "platform/rtti/Enumerations.h"

namespace banded {

class TRLCustomPrintFilter;
class TRLExpressionParser;
class TRLGraphicStorage;
class TRLGraphicSurface;
class TRLProgressWindow;

PUBLISHED_ENUM(TRLPreviewOptionsDefaults, pdUseDefaults, pdIgnoreDefaults);

// Where a report stands: Writing and DataDone count as generating for its controls.
enum TRLReportState : uint8_t { rsIdle, rsPreparing, rsWriting, rsDataDone, rsReady };

// How the preview window of a report is shown when Defaults is pdIgnoreDefaults; otherwise the
// library-wide defaults apply. Assigning copies every field.
class TRLPreviewOptions : public TPersistent {
public:
  // The defaults: library defaults used, normal and maximized at the screen centre, with the
  // message table's preview text as caption.
  TRLPreviewOptions();

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Copies another preview options object; anything else raises the assignment error.
  void Assign(const TObject* source) override;
  // The window settings these options give.
  TRLPreviewWindowOptions WindowOptions() const;

  TRLPreviewOptionsDefaults Defaults = pdUseDefaults;
  // Stored and copied only: a report's preview is always modal.
  bool ShowModal = false;
  TFormStyle FormStyle = fsNormal;
  TPosition Position = poScreenCenter;
  TWindowState WindowState = wsMaximized;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  std::string HelpFile;
  int HelpContext = 0;
  std::string Caption;

private:
  bool IsCaptionStored() const;
};

// Pages are pixels at 96 per inch of the oriented paper. Main thread only, except that with
// BackgroundMode the generation runs on a worker thread: then the page store is the only object
// shared, and the report's controls must stay as they are until the run has ended.
class TRLCustomReport : public TRLCustomSkipper, public TRLReportServices {
public:
  // An A4 portrait report of 10 mm margins in Arial 10 on white, printing when empty, with
  // its own ownerless page store.
  explicit TRLCustomReport(TComponent* owner);
  // Waits for a background run (told to stop), leaves its chain and its page store.
  ~TRLCustomReport() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // -- Answers to the controls ---------------------------------------------------------------
  TRLReportServices* ReportServices() override { return this; }
  bool IsGeneratingReport() const override;
  TRLCustomControl* PriorReport() const override { return FPriorReport; }
  TRLPrintQuality PrintQuality() const override { return FPrintQuality; }
  bool ShowDesigners() const override { return FShowDesigners; }
  bool ShowTracks() const override { return FShowTracks; }
  bool Canceled() const override { return FCanceled.load(); }
  void FilterText(std::string& text, bool& printIt) override;
  // Evaluates text with ExpressionControl := control for the time of the evaluation.
  Variant EvaluateForControl(TRLCustomControl& control, const std::string& text) override;

  // -- Outputs -------------------------------------------------------------------------------
  // Makes the store hold the report's pages: nothing when ForcePrepare is off, the report is
  // not being designed and a run was started before; otherwise a new run, on a worker thread
  // with BackgroundMode (returning at once), else here. The silent abort ends a run that
  // BeforePrint refused or that was cancelled or stopped. What ends a background run (an error,
  // the silent abort) is raised, once, by the next call that waits for the run to end:
  // PreviewReport once its window closed, SaveReportToFile, or the next PrepareReport.
  void PrepareReport();
  // One run of this report and of its chained reports into the master's store.
  void GenerateReport();
  // Prepares and shows the pages in a modal preview window. The page parameters go to the
  // preview; those the user changed there come back once a background run, which closing the
  // window stops, has ended. Raises without a display.
  void PreviewReport();
  // Prepares and prints through the print parameters' filter, else the default print filter,
  // after the print dialog when PrintDialog is on (Cancel sets Canceled and ends with the silent
  // abort). Reached through Print.
  void PrintReport();
  // Prepares and writes the pages through SavePagesToFile: with the save filter of the file's
  // extension, or, when no filter claims it, as the page store's own document.
  void SaveReportToFile(const std::string& fileName);
  // Resets the library-wide print parameters for this report.
  void SetupPrintParams();
  // No page surface, an empty store, the Idle state, Canceled off and no pages stored; surfaces
  // an interrupted run left open are closed, so the next page opens in full.
  void ClearPages();

  // -- State ---------------------------------------------------------------------------------
  TRLReportState ReportState() const { return FReportState.load(); }
  // The report's own store; a chain's pages are in the store of its first report.
  TRLGraphicStorage& Pages() const { return *FPages; }
  // Pages this report's runs handed to the store (counted on the first report of a chain).
  int PagesStored() const { return FPagesStored; }
  // The control whose expression is being evaluated; null otherwise.
  TRLCustomControl* ExpressionControl() const { return FExpressionControl; }
  // ExpressionParser when set, else the report's own parser, made on first call with the
  // report's owner as the root of its component search.
  TRLExpressionParser& Parser();

  // -- Properties ----------------------------------------------------------------------------
  TRLPageSetup& PageSetup() { return *FPageSetup; }
  // Copies the given page setup (null: no change).
  void SetPageSetup(const TRLPageSetup* value);
  TRLPreviewOptions& PreviewOptions() { return *FPreviewOptions; }
  void SetPreviewOptions(const TRLPreviewOptions* value);
  TRLCustomReport* NextReport() const { return FNextReport; }
  // Links value after this report (its former prior report lets go of it). Nothing happens for
  // the current next report, for this report itself, or for a report that comes before this
  // one in its chain, since the chain would never end.
  void SetNextReport(TRLCustomReport* value);
  TRLCustomPrintFilter* DefaultFilter() const { return FDefaultFilter; }
  void SetDefaultFilter(TRLCustomPrintFilter* value);
  TRLExpressionParser* ExpressionParser() const { return FExpressionParser; }
  // The previous parser loses the report's hooks, the new one gets them.
  void SetExpressionParser(TRLExpressionParser* value);
  bool AdjustableMargins() const { return FAdjustableMargins; }
  void SetAdjustableMargins(bool value);
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }
  int FirstPageNumber() const { return FFirstPageNumber; }
  void SetFirstPageNumber(int value) { FFirstPageNumber = value; }
  bool ForcePrepare() const { return FForcePrepare; }
  void SetForcePrepare(bool value) { FForcePrepare = value; }
  bool PrintDialog() const { return FPrintDialog; }
  void SetPrintDialog(bool value) { FPrintDialog = value; }
  bool ShowExplosion() const { return FShowExplosion; }
  // These four repaint the report and every control inside it.
  void SetPrintQuality(TRLPrintQuality value);
  void SetShowDesigners(bool value);
  void SetShowTracks(bool value);
  void SetShowExplosion(bool value);
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool value) { FShowProgress = value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string_view value) { FTitle = value; }

  std::function<void(TObject* sender)> OnPageStarting;
  std::function<void(TObject* sender)> OnPageEnding;
  TRLBeforeTextEvent OnFilterText;

  // -- Page cycle and layout -----------------------------------------------------------------
  // The page surface, made and opened with the paper's macros when there is none.
  TRLGraphicSurface* FindParentSurface() override;
  // The oriented paper in pixels, which also becomes the fixed size.
  TSize CalcSize() override;
  TRect CalcPaintRect() override;
  // The margins in pixels, with AdjustableMargins never inside the printer's borders.
  TRect CalcMarginsPixels() override;
  // The report's whole print run.
  void InternalPrint() override { PrintReport(); }
  // Adds the Ready state.
  void EndPagerRun() override;
  // Progress, then the skipper's step; MoveToNextRecord also ends the run with the silent abort
  // when the progress window was cancelled or the store was told to stop.
  void MoveToFirstRecord() override;
  void MoveToNextRecord() override;
  // The background picture, then the printer's unprintable borders shaded.
  void PaintSiteBackground(TCanvas& canvas) override;
  void PaintDecorations(TCanvas& canvas) override;

protected:
  void PrintStaticContent() override;
  void PrintClosingContent() override;
  void SiteSurfaceClosed() override;
  void Notification(TComponent* component, TOperation operation) override;

  TRLPageSetup* PageSetupProperty() const { return FPageSetup.get(); }
  TRLPreviewOptions* PreviewOptionsProperty() const { return FPreviewOptions.get(); }
  bool IsRangeCountStored() const { return RecordRange() == rrNextN; }

private:
  // The page parameters as a preview was given them.
  struct TRLPageSettings {
    TRLPageMargins Margins;
    TRLPaperSize PaperSize;
    TRLPageOrientation Orientation;
  };

  TRLCustomReport& Master();
  void SetPriorReport(TRLCustomReport* value);
  bool ComesBefore(const TRLCustomReport* report) const;
  void StartBackgroundRun();
  // Waits for a background run to end; WaitForBackgroundRun then raises what ended it.
  void AwaitBackgroundRun();
  void WaitForBackgroundRun();
  void OpenProgress(TRLCustomReport& master);
  void EndRun(TRLCustomReport& master, const TRect& bounds);
  void RunReport(TRLCustomReport& master);
  void WalkRecords(TRLCustomReport& master);
  void WriteMacros();
  void CloseOpenSurfaces(TRLCustomControl& control);
  TRect PrinterMarginsPixels() const;
  TRect PrintableRect();
  void InstallParserHooks(TRLExpressionParser& parser, bool install);
  Variant FieldValueFor(const std::string& identifier);
  TRLPageSettings StorePageParams();
  void TakePageParams(const TRLPageSettings& shown);

  std::unique_ptr<TRLPageSetup> FPageSetup;
  std::unique_ptr<TRLPreviewOptions> FPreviewOptions;
  TRLGraphicStorage* FPages;
  std::unique_ptr<TRLGraphicSurface> FPageSurface;
  std::atomic<TRLReportState> FReportState{rsIdle};
  std::atomic<bool> FCanceled{false};
  std::atomic<bool> FBackgroundRunning{false};
  // What ended the last background run, until a wait raises it; written by the worker before
  // FBackgroundRunning goes false.
  std::exception_ptr FBackgroundError;
  int FPagesStored = 0;
  int FRecordCount = 0;
  TRLCustomReport* FPriorReport = nullptr;
  TRLCustomReport* FNextReport = nullptr;
  TRLCustomPrintFilter* FDefaultFilter = nullptr;
  TRLExpressionParser* FExpressionParser = nullptr;
  std::unique_ptr<TRLExpressionParser> FOwnParser;
  TRLCustomControl* FExpressionControl = nullptr;
  TRLPrinterMetrics FPrinterMetrics;
  // The master's progress window while a run on the main thread shows one.
  std::unique_ptr<TRLProgressWindow> FProgress;

  bool FAdjustableMargins = false;
  bool FBackgroundMode = false;
  int FFirstPageNumber = 1;
  bool FForcePrepare = true;
  bool FPrintDialog = true;
  TRLPrintQuality FPrintQuality = pqFullFeature;
  bool FShowDesigners = true;
  bool FShowTracks = true;
  bool FShowExplosion = false;
  bool FShowProgress = true;
  std::string FTitle;
};

// The published report.
class TRLReport : public TRLCustomReport {
public:
  explicit TRLReport(TComponent* owner) : TRLCustomReport(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Stores the set; while designing (not loading) a band is made for every type that joins it
  // and the band of every type that leaves it is freed.
  void SetAllowedBands(TRLBandTypes value);
};

}  // namespace banded
