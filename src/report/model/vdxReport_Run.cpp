// TvdxReportRunner, the report's run and output: preparing (with the template kept aside and
// restored afterwards), showing, printing and exporting the prepared pages, opening the designer,
// and the progress of long work; then the report's entry points that hand them to it. The preview
// control and window, the store and the designer are reached only through their interfaces and
// factories; nothing here makes a widget or waits for a user.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FlagGuard.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxReportRunner.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXMLSerializer.h"
#include "script/qs_script.h"
#include "script/qs_statements.h"

namespace report {

namespace {

// The message of the exception being handled, for the report's Errors.
std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

// A part of the template as it was before a run: in memory, or in a temporary file that goes with
// it.
class TSnapshot {
public:
  explicit TSnapshot(const TvdxEngineOptions& options) {
    if (!options.UseFileCache) {
      FStream = std::make_unique<TMemoryStream>();
      return;
    }
    FFileName = NewTempFileNameIn(options.TempDir);
    try {
      FStream = std::make_unique<TFileStream>(FFileName, fmCreate);
    } catch (...) {
      DeleteFile(FFileName);
      throw;
    }
  }
  ~TSnapshot() {
    FStream.reset();
    if (!FFileName.empty()) DeleteFile(FFileName);
  }
  TSnapshot(const TSnapshot&) = delete;
  TSnapshot& operator=(const TSnapshot&) = delete;

  TStream& Stream() { return *FStream; }

private:
  std::string FFileName;
  std::unique_ptr<TStream> FStream;
};

TvdxPreviewFormFactory& PreviewFormFactory() {
  static TvdxPreviewFormFactory factory;
  return factory;
}

// A preview window from the installed factory; null where none can be shown.
std::unique_ptr<TvdxCustomPreviewWindow> MakePreviewForm(TvdxReport& report) {
  return PreviewFormFactory() ? PreviewFormFactory()(&report) : nullptr;
}

bool ShowsProgressWindow(const TvdxReport& report, TvdxProgressType progressType) {
  return (report.OldStyleProgress || progressType != ptRunning) && report.ShowProgress;
}

}  // namespace

TvdxPreviewFormFactory SetPreviewFormFactory(TvdxPreviewFormFactory factory) {
  return std::exchange(PreviewFormFactory(), std::move(factory));
}

TvdxReportRunner::TvdxReportRunner(TvdxReport& report) : FReport(report) {}

TvdxReportRunner::~TvdxReportRunner() = default;

// Preparing compiles the script anew, which frees the statements a running procedure is in.
bool TvdxReportRunner::Busy() const {
  return FPreparing || FReport.FScript->Running || FReport.FScript->RunningProgram;
}

bool TvdxReportRunner::PrepareReport(bool clearLastReport) {
  if (Busy()) return false;
  const TFlagGuard preparing(FPreparing);
  if (clearLastReport && FReport.FPreviewPages) FReport.FPreviewPages->Clear();
  FReport.FErrors->Clear();
  FReport.SetTerminated(false);
  CheckDataSets();
  bool result = false;
  if (FReport.FErrors->Count() == 0)
    result = FReport.FEngineOptions->DestroyForms ? RunRestoringTemplate() : RunCollectingErrors();
  if (FReport.FErrors->Count() > 0) {
    result = false;
    FReport.ShowErrors();
  }
  return result;
}

void TvdxReportRunner::CheckDataSets() {
  for (int i = 0; i < FReport.FDataSets->Count(); ++i) {
    const TvdxDataSetItem* item = FReport.FDataSets->Items(i);
    if (!item->DataSet())
      FReport.FErrors->Add(Format(GlobalResources().Get("clDSNotExist"), {item->DataSetName()}));
  }
}

bool TvdxReportRunner::RunCollectingErrors() {
  try {
    return RunPrepared();
  } catch (...) {
    FReport.FErrors->Add(CurrentExceptionMessage());
    return false;
  }
}

// The snapshot holds no password, so that reading it back asks for none. The memos' texts are
// kept in a snapshot of their own beside it: a text of megabytes would be escaped into the
// template's and unescaped again, several copies of it at once.
bool TvdxReportRunner::RunRestoringTemplate() {
  const std::string password = FReport.FReportOptions->Password;
  const int32_t splitOverlap = FReport.FPrintOptions->SplitOverlap;
  std::unique_ptr<TSnapshot> snapshot;
  std::unique_ptr<TSnapshot> texts;
  std::unique_ptr<TvdxKeptMemoTexts> keptTexts;
  try {
    snapshot = std::make_unique<TSnapshot>(*FReport.FEngineOptions);
    texts = std::make_unique<TSnapshot>(*FReport.FEngineOptions);
    keptTexts = std::make_unique<TvdxKeptMemoTexts>(texts->Stream());
    FReport.FReportOptions->Password.clear();
    FReport.WriteTemplate(snapshot->Stream(), true, false, false, keptTexts.get());
    FReport.FReportOptions->Password = password;
  } catch (...) {
    // A template that could not be kept aside could not be given back: it does not run.
    FReport.FReportOptions->Password = password;
    FReport.FErrors->Add(CurrentExceptionMessage());
    return false;
  }
  const bool result = RunCollectingErrors();
  RestoreTemplate(snapshot->Stream(), *keptTexts, password, splitOverlap);
  return result;
}

bool TvdxReportRunner::RunPrepared() {
  if (FReport.OnBeginDoc) FReport.OnBeginDoc(&FReport);
  if (!FReport.PrepareScript()) return false;
  if (FReport.OnAfterScriptCompile) FReport.OnAfterScriptCompile(&FReport);
  if (FReport.FScript->MainStatement().Count() > 0) FReport.FScript->Execute();
  if (FReport.FTerminated || !FReport.FEngine || !FReport.FEngine->Run()) {
    // The window opened for this run has nothing to show.
    if (FPreviewForm) FPreviewForm->Close();
    return false;
  }
  if (FReport.OnEndDoc) FReport.OnEndDoc(&FReport);
  return true;
}

// The run may have changed or freed any object, script handler or dialog form; reading the
// template back replaces them all. Errors keeps the run's lines, joined by the reload's own.
void TvdxReportRunner::RestoreTemplate(TStream& snapshot, TvdxKeptMemoTexts& keptTexts,
                                       const std::string& password, int32_t splitOverlap) {
  TStringList runErrors;
  runErrors.Assign(*FReport.FErrors);
  std::string reloadError;
  snapshot.SetPosition(0);
  FReport.Reloading = true;
  try {
    FReport.LoadTemplate(snapshot, {}, &keptTexts);
  } catch (...) {
    reloadError = CurrentExceptionMessage();
  }
  FReport.Reloading = false;
  FReport.FReportOptions->Password = password;
  FReport.FPrintOptions->SplitOverlap = splitOverlap;
  TStringList reloadErrors;
  reloadErrors.Assign(*FReport.FErrors);
  FReport.FErrors->Assign(runErrors);
  FReport.FErrors->AddStrings(reloadErrors);
  if (!reloadError.empty()) FReport.FErrors->Add(reloadError);
}

void TvdxReportRunner::PrepareTimerTick() {
  FPrepareQueued = false;
  PrepareReport(false);
}

void TvdxReportRunner::ShowReport(bool clearLastReport) {
  if (Busy()) return;
  if (clearLastReport && FReport.FPreviewPages) FReport.FPreviewPages->Clear();
  // Without a control or a window to watch the run, the pages are shown only once they are all
  // there, and only when the run succeeded.
  std::unique_ptr<TvdxCustomPreviewWindow> form;
  if (!FPreview && !FReport.OldStyleProgress) form = MakePreviewForm(FReport);
  if (FReport.OldStyleProgress || (!FPreview && !form)) {
    if (PrepareReport(false)) ShowPreparedReport();
    return;
  }
  if (!FPrepareQueued) {
    FPrepareQueued = true;
    QueueOnMainThread([report = TObjectRef(&FReport)] {
      if (auto* self = static_cast<TvdxReport*>(report.Get())) self->PrepareTimerTick();
    });
  }
  if (form)
    ShowPreviewForm(std::move(form));
  else
    ShowPreparedReport();
}

void TvdxReportRunner::ShowPreparedReport() {
  if (!FPreview) {
    if (std::unique_ptr<TvdxCustomPreviewWindow> form = MakePreviewForm(FReport))
      ShowPreviewForm(std::move(form));
    return;
  }
  FPreview->Report = &FReport;
  FPreview->PreviewPages = FReport.FPreviewPages.get();
  FPreview->AttachReport();
}

// A modal window is freed here once it closed; its control's destruction detaches it from the
// report, and the window forgets itself as the report's PreviewForm.
void TvdxReportRunner::ShowPreviewForm(std::unique_ptr<TvdxCustomPreviewWindow> form) {
  FPreviewForm = form.get();
  FPreview = form->PreviewControl();
  FPreview->Report = &FReport;
  FPreview->PreviewPages = FReport.FPreviewPages.get();
  form->ApplyReportOptions();
  if (FReport.OnPreview) FReport.OnPreview(&FReport);
  if (!FReport.FPreviewOptions->Modal) return form.release()->ShowModeless();
  form->ShowModal();
}

void TvdxReportRunner::SetPreview(TvdxCustomPreview* value) {
  if (FPreview && !value) {
    FPreview->Report = nullptr;
    FPreview->PreviewPages = nullptr;
    FPreviewForm = nullptr;
  }
  FPreview = value;
  if (!FPreview) return;
  FPreview->Report = &FReport;
  FPreview->PreviewPages = FReport.FPreviewPages.get();
  FPreview->AttachReport();
}

bool TvdxReportRunner::Print() { return FReport.FPreviewPages && FReport.FPreviewPages->Print(); }

bool TvdxReportRunner::Export(TvdxCustomExportFilter* filter) {
  return FReport.FPreviewPages && FReport.FPreviewPages->Export(filter);
}

void TvdxReportRunner::DesignReport(bool modal, bool mdiChild) {
  if (FDesigner || !DesignerClass) return;
  FReport.FScript->ClearItems(TqsOwnerTag(reinterpret_cast<std::uintptr_t>(&FReport)));
  for (TvdxComponent* object : FReport.AllObjects())
    if (dynamic_cast<TvdxCustomDBDataSet*>(object)) object->BeforeRun();
  FReport.Modified = false;
  TvdxCustomDesigner* designer = DesignerClass(nullptr, &FReport, false);
  // No window can be made without a graphical application.
  if (!designer) return;
  FDesigner = designer;
  if (mdiChild) designer->SetMDIChild();
  // The window posts itself its start-up call: it runs once the window's loop is going. The
  // window may be gone by then (a modeless one closed at once).
  QueueOnMainThread([report = TObjectRef(&FReport), designer] {
    auto* self = static_cast<TvdxReport*>(report.Get());
    if (self && self->Designer() == designer) designer->StartUp();
  });
  if (!modal) return designer->Show();
  ShowDesignerModal(std::unique_ptr<TvdxCustomDesigner>(designer));
  UiService().ProcessMessages();
}

// The window is freed and forgotten however its modal loop ends.
void TvdxReportRunner::ShowDesignerModal(std::unique_ptr<TvdxCustomDesigner> designer) {
  try {
    designer->ShowModal();
  } catch (...) {
    FDesigner = nullptr;
    throw;
  }
  FDesigner = nullptr;
}

bool TvdxReportRunner::DesignPreviewPage() {
  if (FDesigner || !DesignerClass) return false;
  std::unique_ptr<TvdxCustomDesigner> designer(DesignerClass(nullptr, &FReport, true));
  if (!designer) return false;
  FDesigner = designer.get();
  // The window's close hands its modified flag to the report.
  ShowDesignerModal(std::move(designer));
  return FReport.Modified;
}

void TvdxReportRunner::StartProgress(TvdxProgressType progressType) {
  if (FReport.FEngineOptions->ThreadSafe) return;
  if (FReport.OnProgressStart) FReport.OnProgressStart(&FReport, progressType, 0);
  if (ShowsProgressWindow(FReport, progressType)) {
    FProgressForm.reset();
    FProgressForm = std::make_unique<TvdxProgress>();
    FProgressForm->Execute(0, "", true, false);
  }
  if (FPreview && progressType == ptRunning) FPreview->BeginProgress(&FReport, progressType, 0);
  UiService().ProcessMessages();
}

void TvdxReportRunner::UpdateProgress(TvdxProgressType progressType, int progress) {
  if (FReport.FEngineOptions->ThreadSafe) return;
  if (FReport.OnProgress) FReport.OnProgress(&FReport, progressType, progress);
  if (ShowsProgressWindow(FReport, progressType) && FProgressForm) {
    const char* resource = progressType == ptExporting                      ? "prExporting"
                           : progressType == ptPrinting                     ? "prPrinting"
                           : FReport.FEngine && !FReport.FEngine->FinalPass ? "prRunningFirst"
                                                                            : "prRunning";
    FProgressForm->SetMessage(Format(GlobalResources().Get(resource), {progress}));
  }
  if (FPreview && progressType == ptRunning)
    FPreview->StepProgress(&FReport, progressType, progress - 1);
  UiService().ProcessMessages();
  // A Cancel clicked while the messages ran stops the work before its next step.
  if (FProgressForm && FProgressForm->Terminated()) FReport.SetTerminated(true);
}

void TvdxReportRunner::StopProgress(TvdxProgressType progressType) {
  if (FReport.FEngineOptions->ThreadSafe) return;
  if (FReport.OnProgressStop) FReport.OnProgressStop(&FReport, progressType, 0);
  if (ShowsProgressWindow(FReport, progressType)) FProgressForm.reset();
  if (FPreview && progressType == ptRunning) FPreview->EndProgress(&FReport, progressType, 0);
  UiService().ProcessMessages();
}

void TvdxReportRunner::SetProgressMessage(const std::string& text, bool altPanel) {
  if (FReport.FEngineOptions->ThreadSafe) return;
  if (FReport.OldStyleProgress && FReport.FEngine && FReport.FEngine->Running &&
      FReport.ShowProgress && FProgressForm)
    FProgressForm->SetMessage(text);
  if (FPreview) FPreview->ShowStatusText(text, altPanel);
  UiService().ProcessMessages();
}

// The report's run and output are its runner's.
bool TvdxReport::PrepareReport(bool clearLastReport) {
  return FRunner->PrepareReport(clearLastReport);
}
void TvdxReport::PrepareTimerTick() { FRunner->PrepareTimerTick(); }
void TvdxReport::ShowReport(bool clearLastReport) { FRunner->ShowReport(clearLastReport); }
void TvdxReport::ShowPreparedReport() { FRunner->ShowPreparedReport(); }
bool TvdxReport::Print() { return FRunner->Print(); }
bool TvdxReport::Export(TvdxCustomExportFilter* filter) { return FRunner->Export(filter); }
void TvdxReport::DesignReport(bool modal, bool mdiChild) { FRunner->DesignReport(modal, mdiChild); }
bool TvdxReport::DesignPreviewPage() { return FRunner->DesignPreviewPage(); }
TvdxCustomPreview* TvdxReport::Preview() const { return FRunner->Preview(); }
void TvdxReport::SetPreview(TvdxCustomPreview* value) { FRunner->SetPreview(value); }
void TvdxReport::StartProgress(TvdxProgressType progressType) {
  FRunner->StartProgress(progressType);
}
void TvdxReport::UpdateProgress(TvdxProgressType progressType, int progress) {
  FRunner->UpdateProgress(progressType, progress);
}
void TvdxReport::StopProgress(TvdxProgressType progressType) {
  FRunner->StopProgress(progressType);
}
TvdxProgress* TvdxReport::ProgressForm() const { return FRunner->ProgressForm(); }
TvdxCustomPreviewWindow* TvdxReport::PreviewForm() const { return FRunner->PreviewForm(); }
void TvdxReport::SetPreviewForm(TvdxCustomPreviewWindow* value) { FRunner->SetPreviewForm(value); }
TvdxCustomDesigner* TvdxReport::Designer() const { return FRunner->Designer(); }
void TvdxReport::SetDesigner(TvdxCustomDesigner* value) { FRunner->SetDesigner(value); }
TStringList* TvdxReport::DrillState() const { return &FRunner->DrillState(); }
void TvdxReport::SetProgressMessage(const std::string& text, bool altPanel) {
  FRunner->SetProgressMessage(text, altPanel);
}

}  // namespace report
