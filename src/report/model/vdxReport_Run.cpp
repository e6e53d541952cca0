// The report's run and output entry points: preparing (with the template kept aside and restored
// afterwards), showing, printing and exporting the prepared pages, opening the designer, and the
// progress of long work. The preview control and window, the store and the designer are reached
// only through their interfaces and factories; nothing here makes a widget or waits for a user.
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

bool ShowsProgressWindow(const TvdxReport& report, TvdxProgressType progressType) {
  return (report.OldStyleProgress || progressType != ptRunning) && report.ShowProgress;
}

}  // namespace

// Preparing compiles the script anew, which frees the statements a running procedure is in.
bool TvdxReport::Busy() const { return FPreparing || FScript->Running || FScript->RunningProgram; }

bool TvdxReport::PrepareReport(bool clearLastReport) {
  if (Busy()) return false;
  const TFlagGuard preparing(FPreparing);
  if (clearLastReport && FPreviewPages) FPreviewPages->Clear();
  FErrors->Clear();
  SetTerminated(false);
  CheckDataSets();
  bool result = false;
  if (FErrors->Count() == 0)
    result = FEngineOptions->DestroyForms ? RunRestoringTemplate() : RunCollectingErrors();
  if (FErrors->Count() > 0) {
    result = false;
    ShowErrors();
  }
  return result;
}

void TvdxReport::CheckDataSets() {
  for (int i = 0; i < FDataSets->Count(); ++i) {
    const TvdxDataSetItem* item = FDataSets->Items(i);
    if (!item->DataSet())
      FErrors->Add(Format(GlobalResources().Get("clDSNotExist"), {item->DataSetName()}));
  }
}

bool TvdxReport::RunCollectingErrors() {
  try {
    return RunPrepared();
  } catch (...) {
    FErrors->Add(CurrentExceptionMessage());
    return false;
  }
}

// The snapshot holds no password, so that reading it back asks for none. The memos' texts are
// kept in a snapshot of their own beside it: a text of megabytes would be escaped into the
// template's and unescaped again, several copies of it at once.
bool TvdxReport::RunRestoringTemplate() {
  const std::string password = FReportOptions->Password;
  const int32_t splitOverlap = FPrintOptions->SplitOverlap;
  std::unique_ptr<TSnapshot> snapshot;
  std::unique_ptr<TSnapshot> texts;
  std::unique_ptr<TvdxKeptMemoTexts> keptTexts;
  try {
    snapshot = std::make_unique<TSnapshot>(*FEngineOptions);
    texts = std::make_unique<TSnapshot>(*FEngineOptions);
    keptTexts = std::make_unique<TvdxKeptMemoTexts>(texts->Stream());
    FReportOptions->Password.clear();
    WriteTemplate(snapshot->Stream(), true, false, false, keptTexts.get());
    FReportOptions->Password = password;
  } catch (...) {
    // A template that could not be kept aside could not be given back: it does not run.
    FReportOptions->Password = password;
    FErrors->Add(CurrentExceptionMessage());
    return false;
  }
  const bool result = RunCollectingErrors();
  RestoreTemplate(snapshot->Stream(), *keptTexts, password, splitOverlap);
  return result;
}

bool TvdxReport::RunPrepared() {
  if (OnBeginDoc) OnBeginDoc(this);
  if (!PrepareScript()) return false;
  if (OnAfterScriptCompile) OnAfterScriptCompile(this);
  if (FScript->MainStatement().Count() > 0) FScript->Execute();
  if (FTerminated || !FEngine || !FEngine->Run()) {
    // The window opened for this run has nothing to show.
    if (PreviewForm) PreviewForm->Close();
    return false;
  }
  if (OnEndDoc) OnEndDoc(this);
  return true;
}

// The run may have changed or freed any object, script handler or dialog form; reading the
// template back replaces them all. Errors keeps the run's lines, joined by the reload's own.
void TvdxReport::RestoreTemplate(TStream& snapshot, TvdxKeptMemoTexts& keptTexts,
                                 const std::string& password, int32_t splitOverlap) {
  TStringList runErrors;
  runErrors.Assign(*FErrors);
  std::string reloadError;
  snapshot.SetPosition(0);
  Reloading = true;
  try {
    LoadTemplate(snapshot, {}, &keptTexts);
  } catch (...) {
    reloadError = CurrentExceptionMessage();
  }
  Reloading = false;
  FReportOptions->Password = password;
  FPrintOptions->SplitOverlap = splitOverlap;
  TStringList reloadErrors;
  reloadErrors.Assign(*FErrors);
  FErrors->Assign(runErrors);
  FErrors->AddStrings(reloadErrors);
  if (!reloadError.empty()) FErrors->Add(reloadError);
}

void TvdxReport::PrepareTimerTick() {
  FPrepareQueued = false;
  PrepareReport(false);
}

void TvdxReport::ShowReport(bool clearLastReport) {
  if (Busy()) return;
  if (clearLastReport && FPreviewPages) FPreviewPages->Clear();
  // Without a control or a window to watch the run, the pages are shown only once they are all
  // there, and only when the run succeeded.
  std::unique_ptr<TvdxCustomPreviewWindow> form;
  if (!FPreview && !OldStyleProgress) form = MakePreviewForm();
  if (OldStyleProgress || (!FPreview && !form)) {
    if (PrepareReport(false)) ShowPreparedReport();
    return;
  }
  if (!FPrepareQueued) {
    FPrepareQueued = true;
    QueueOnMainThread([report = TObjectRef(this)] {
      if (auto* self = static_cast<TvdxReport*>(report.Get())) self->PrepareTimerTick();
    });
  }
  if (form)
    ShowPreviewForm(std::move(form));
  else
    ShowPreparedReport();
}

void TvdxReport::ShowPreparedReport() {
  if (!FPreview) {
    if (std::unique_ptr<TvdxCustomPreviewWindow> form = MakePreviewForm())
      ShowPreviewForm(std::move(form));
    return;
  }
  FPreview->Report = this;
  FPreview->PreviewPages = FPreviewPages.get();
  FPreview->AttachReport();
}

// A modal window is freed here once it closed; its control's destruction detaches it from the
// report, and the window forgets itself as PreviewForm.
void TvdxReport::ShowPreviewForm(std::unique_ptr<TvdxCustomPreviewWindow> form) {
  PreviewForm = form.get();
  FPreview = form->PreviewControl();
  FPreview->Report = this;
  FPreview->PreviewPages = FPreviewPages.get();
  form->ApplyReportOptions();
  if (OnPreview) OnPreview(this);
  if (!FPreviewOptions->Modal) return form.release()->ShowModeless();
  form->ShowModal();
}

void TvdxReport::SetPreview(TvdxCustomPreview* value) {
  if (FPreview && !value) {
    FPreview->Report = nullptr;
    FPreview->PreviewPages = nullptr;
    PreviewForm = nullptr;
  }
  FPreview = value;
  if (!FPreview) return;
  FPreview->Report = this;
  FPreview->PreviewPages = FPreviewPages.get();
  FPreview->AttachReport();
}

bool TvdxReport::Print() { return FPreviewPages && FPreviewPages->Print(); }

bool TvdxReport::Export(TvdxCustomExportFilter* filter) {
  return FPreviewPages && FPreviewPages->Export(filter);
}

void TvdxReport::DesignReport(bool modal, bool mdiChild) {
  if (Designer || !DesignerClass) return;
  FScript->ClearItems(TqsOwnerTag(reinterpret_cast<std::uintptr_t>(this)));
  for (TvdxComponent* object : AllObjects())
    if (dynamic_cast<TvdxCustomDBDataSet*>(object)) object->BeforeRun();
  Modified = false;
  TvdxCustomDesigner* designer = DesignerClass(nullptr, this, false);
  // No window can be made without a graphical application.
  if (!designer) return;
  Designer = designer;
  if (mdiChild) designer->SetMDIChild();
  // The window posts itself its start-up call: it runs once the window's loop is going. The
  // window may be gone by then (a modeless one closed at once).
  QueueOnMainThread([report = TObjectRef(this), designer] {
    auto* self = static_cast<TvdxReport*>(report.Get());
    if (self && self->Designer == designer) designer->StartUp();
  });
  if (!modal) return designer->Show();
  ShowDesignerModal(std::unique_ptr<TvdxCustomDesigner>(designer));
  UiService().ProcessMessages();
}

// The window is freed and forgotten however its modal loop ends.
void TvdxReport::ShowDesignerModal(std::unique_ptr<TvdxCustomDesigner> designer) {
  try {
    designer->ShowModal();
  } catch (...) {
    Designer = nullptr;
    throw;
  }
  Designer = nullptr;
}

bool TvdxReport::DesignPreviewPage() {
  if (Designer || !DesignerClass) return false;
  std::unique_ptr<TvdxCustomDesigner> designer(DesignerClass(nullptr, this, true));
  if (!designer) return false;
  Designer = designer.get();
  // The window's close hands its modified flag to the report.
  ShowDesignerModal(std::move(designer));
  return Modified;
}

void TvdxReport::StartProgress(TvdxProgressType progressType) {
  if (FEngineOptions->ThreadSafe) return;
  if (OnProgressStart) OnProgressStart(this, progressType, 0);
  if (ShowsProgressWindow(*this, progressType)) {
    FProgressForm.reset();
    FProgressForm = std::make_unique<TvdxProgress>();
    FProgressForm->Execute(0, "", true, false);
  }
  if (FPreview && progressType == ptRunning) FPreview->BeginProgress(this, progressType, 0);
  UiService().ProcessMessages();
}

void TvdxReport::UpdateProgress(TvdxProgressType progressType, int progress) {
  if (FEngineOptions->ThreadSafe) return;
  if (OnProgress) OnProgress(this, progressType, progress);
  if (ShowsProgressWindow(*this, progressType) && FProgressForm) {
    const char* resource = progressType == ptExporting      ? "prExporting"
                           : progressType == ptPrinting     ? "prPrinting"
                           : FEngine && !FEngine->FinalPass ? "prRunningFirst"
                                                            : "prRunning";
    FProgressForm->SetMessage(Format(GlobalResources().Get(resource), {progress}));
  }
  if (FPreview && progressType == ptRunning)
    FPreview->StepProgress(this, progressType, progress - 1);
  UiService().ProcessMessages();
  // A Cancel clicked while the messages ran stops the work before its next step.
  if (FProgressForm && FProgressForm->Terminated()) SetTerminated(true);
}

void TvdxReport::StopProgress(TvdxProgressType progressType) {
  if (FEngineOptions->ThreadSafe) return;
  if (OnProgressStop) OnProgressStop(this, progressType, 0);
  if (ShowsProgressWindow(*this, progressType)) FProgressForm.reset();
  if (FPreview && progressType == ptRunning) FPreview->EndProgress(this, progressType, 0);
  UiService().ProcessMessages();
}

void TvdxReport::SetProgressMessage(const std::string& text, bool altPanel) {
  if (FEngineOptions->ThreadSafe) return;
  if (OldStyleProgress && FEngine && FEngine->Running && ShowProgress && FProgressForm)
    FProgressForm->SetMessage(text);
  if (FPreview) FPreview->ShowStatusText(text, altPanel);
  UiService().ProcessMessages();
}

}  // namespace report
