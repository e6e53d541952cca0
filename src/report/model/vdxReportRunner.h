// TvdxReportRunner, the report's run and output: preparing with the template kept aside and
// restored, showing the pages in a preview control or window, printing, exporting, opening the
// designer, and the progress of long work, with the state they keep between calls (the preview
// control and window, the designer window, the progress window, the preview's drill-down
// groups). The report owns one and hands these calls to it, so that the model's header carries no
// preview, progress or designer state. Nothing here makes a widget: windows come from the
// installed factories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/StringList.h"
#include "report/model/vdxInterfaces.h"

class TStream;

namespace report {

class TvdxCustomDesigner;
class TvdxCustomExportFilter;
class TvdxKeptMemoTexts;
class TvdxProgress;
class TvdxReport;

class TvdxReportRunner {
public:
  // report owns the runner.
  explicit TvdxReportRunner(TvdxReport& report);
  ~TvdxReportRunner();
  TvdxReportRunner(const TvdxReportRunner&) = delete;
  TvdxReportRunner& operator=(const TvdxReportRunner&) = delete;

  // The report's entry points of the same names; their contracts are the report's.
  bool PrepareReport(bool clearLastReport);
  void PrepareTimerTick();
  void ShowReport(bool clearLastReport);
  void ShowPreparedReport();
  bool Print();
  bool Export(TvdxCustomExportFilter* filter);
  void DesignReport(bool modal, bool mdiChild);
  bool DesignPreviewPage();
  TvdxCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TvdxCustomPreview* value);
  void StartProgress(TvdxProgressType progressType);
  void UpdateProgress(TvdxProgressType progressType, int progress);
  void StopProgress(TvdxProgressType progressType);
  TvdxProgress* ProgressForm() const { return FProgressForm.get(); }
  void SetProgressMessage(const std::string& text, bool altPanel);
  TvdxCustomPreviewWindow* PreviewForm() const { return FPreviewForm; }
  void SetPreviewForm(TvdxCustomPreviewWindow* value) { FPreviewForm = value; }
  TvdxCustomDesigner* Designer() const { return FDesigner; }
  void SetDesigner(TvdxCustomDesigner* value) { FDesigner = value; }
  TStringList& DrillState() { return FDrillState; }

private:
  bool Busy() const;
  void ShowPreviewForm(std::unique_ptr<TvdxCustomPreviewWindow> form);
  void ShowDesignerModal(std::unique_ptr<TvdxCustomDesigner> designer);
  void CheckDataSets();
  bool RunCollectingErrors();
  bool RunRestoringTemplate();
  bool RunPrepared();
  void RestoreTemplate(TStream& snapshot, TvdxKeptMemoTexts& keptTexts, const std::string& password,
                       int32_t splitOverlap);

  TvdxReport& FReport;
  TvdxCustomPreview* FPreview = nullptr;
  TvdxCustomPreviewWindow* FPreviewForm = nullptr;
  TvdxCustomDesigner* FDesigner = nullptr;
  TStringList FDrillState;
  std::unique_ptr<TvdxProgress> FProgressForm;
  // A prepare is queued on the main thread and has not run yet.
  bool FPrepareQueued = false;
  // A run is under way: its script and engine must not be prepared again from inside it.
  bool FPreparing = false;
};

}  // namespace report
