// What the report knows of the engine, the prepared pages, their outline, the export filters, the
// designer window, its wizards and the preview control: abstract classes whose concrete kinds
// live with the engine, the exports and the designer, so the model does not depend on them. The
// designer window and the preview control are widgets: their concrete classes derive from a
// platform form or control and from the interface here, so the model links no widgets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class TStream;
class TStrings;

namespace report {

class TvdxComponent;
class TvdxCustomOutline;
class TvdxCustomPreviewPages;
class TvdxPage;
class TvdxReport;
class TvdxXMLItem;

class TvdxCustomEngine : public TPersistent {
public:
  explicit TvdxCustomEngine(TvdxReport* report) : Report(report) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual double GetPageHeight() const { return PageHeight; }
  void SetPageHeight(double value) { PageHeight = value; }
  virtual void EndPage() = 0;
  // Abandons every pending keep-together block.
  virtual void BreakAllKeep() {}
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void ShowBand(TvdxComponent* band) = 0;
  virtual void ShowBandByClass(TClass bandClass) = 0;
  virtual double HeaderHeight() = 0;
  virtual double FooterHeight() = 0;
  virtual double FreeSpace() = 0;
  // Name is SUM, AVG, MIN, MAX or COUNT; expression is empty for COUNT.
  virtual Variant AggregateValue(const std::string& name, const std::string& expression,
                                 TvdxComponent* band, int flags) = 0;
  // Runs the report into the prepared pages; true when it was prepared.
  virtual bool Run() = 0;

  // Follows the report's engine option at every read.
  bool GetDoublePass() const;
  // The script's Engine.StopReport: the report is terminated and its script stops.
  void StopReport();

  TvdxReport* const Report;
  // Told of each band shown; emptied before every run.
  std::vector<TObject*> BandShownListeners;
  TvdxCustomPreviewPages* PreviewPages = nullptr;
  bool Running = false;
  int32_t RowNumber = 0;
  int32_t RowNumberThrough = 0;

  int32_t CurColumn = 0;
  int32_t CurVColumn = 0;
  double CurX = 0;
  double CurY = 0;
  bool FinalPass = false;
  double PageHeight = 0;
  double PageWidth = 0;
  TDateTime StartDate = 0;
  TDateTime StartTime = 0;
  int32_t TotalPages = 0;
  bool SecondScriptCall = false;
};

class TvdxCustomOutline : public TPersistent {
public:
  explicit TvdxCustomOutline(TvdxCustomPreviewPages* previewPages) : PreviewPages(previewPages) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual int ItemCount() = 0;
  virtual void AddItem(const std::string& text, int top) = 0;
  virtual void EnterItem(int index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int index, std::string& text, int& page, int& top) = 0;
  // Items are elements of the prepared pages' XML document; null stands for no item.
  virtual void OffsetItems(TvdxXMLItem* from, int newTop) = 0;
  virtual TvdxXMLItem* CurrentPosition() = 0;

  TvdxCustomEngine* GetEngine() const;

  TvdxCustomPreviewPages* const PreviewPages;
};

// The store of prepared pages. The operations the report itself calls are declared here; the
// store's page-building operations come with its concrete class.
class TvdxCustomPreviewPages : public TObject {
public:
  explicit TvdxCustomPreviewPages(TvdxReport* report) : Report(report) {}
  ~TvdxCustomPreviewPages() override;

  virtual int GetPageCount() = 0;
  // The page rebuilt for drawing and exporting.
  virtual TvdxPage* GetPage(int index) = 0;
  virtual void GetPageSize(int index, int& width, int& height) = 0;
  virtual void Clear() = 0;
  virtual int LogicalPageNumber() = 0;
  virtual int LogicalPageTotal() = 0;
  virtual bool Print() = 0;
  virtual bool Export(class TvdxCustomExportFilter* filter) = 0;
  // The script's Engine.AddAnchor and Engine.GetAnchorPage: an anchor at the engine's CurY on
  // the current page; the page (from 1) of the last anchor of that text, 1 when there is none.
  virtual void AddAnchor(const std::string& text) = 0;
  virtual int GetAnchorPage(const std::string& text) = 0;

  TvdxReport* const Report;
  TvdxCustomEngine* Engine = nullptr;
  // Made by the concrete store, freed with it.
  std::unique_ptr<TvdxCustomOutline> Outline;
  // The page being written; -1 while there is none.
  int CurrentPageIndex = -1;
  // On: the next AddPage appends a page; off: it reuses the next page when there is one.
  bool AddMode = false;
  // The first page of the current run, from which page numbers count when no logical numbers
  // were kept.
  int RunFirstPage = 0;
  // The page the preview shows, from 1.
  int PreviewPageNo = 0;
};

// The designer window as the report and the component editors see it. The window itself is a
// platform form of the designer that also derives from this.
class TvdxCustomDesigner {
public:
  TvdxCustomDesigner(TvdxReport* report, bool editsPreviewPage)
      : Report(report), EditsPreviewPage(editsPreviewPage) {}
  virtual ~TvdxCustomDesigner() = default;
  TvdxCustomDesigner(const TvdxCustomDesigner&) = delete;
  TvdxCustomDesigner& operator=(const TvdxCustomDesigner&) = delete;

  // Stores the flag; true also marks the report modified.
  virtual void SetModified(bool value);
  virtual void SetPage(TvdxPage* page) { Page = page; }
  // The script text being edited.
  virtual TStrings* GetScriptLines() = 0;
  // The expression editor over expr: the edited text, or empty when the user cancels.
  virtual std::string EditExpression(const std::string& expr) = 0;
  // Empties Objects and SelectionList and refreshes the inspector.
  virtual void LockSelection() = 0;
  virtual void ReloadPages(int index) = 0;
  // Reads the whole report into the window again after it was loaded or replaced.
  virtual void ReloadReport() = 0;
  // Replaces the report: replace runs between LockSelection and ReloadReport, and the report it
  // leaves names no file. The window reloads also when replace raises; the exception then goes on.
  void ReplaceReport(const std::function<void()>& replace);
  // Rebuilds the data tree; the report calls it when one of its datasets goes.
  virtual void UpdateDataTree() = 0;
  virtual void RepaintWorkspace() = 0;
  // The window as DesignReport opens it: an MDI child of the main window; shown modally (returns
  // once it closed); shown modelessly with its own taskbar button, freeing itself when closed.
  virtual void SetMDIChild() = 0;
  virtual void ShowModal() = 0;
  virtual void Show() = 0;
  // Queued by DesignReport before the window shows: the host's designer start hook, for a window
  // that edits a whole report.
  virtual void StartUp() = 0;

  TvdxReport* const Report;
  // The window edits one prepared page of the preview.
  const bool EditsPreviewPage;
  TvdxPage* Page = nullptr;
  std::vector<TvdxComponent*> Objects;
  std::vector<TvdxComponent*> SelectionList;
  bool Modified = false;
  std::string MemoFontName;
  int32_t MemoFontSize = 0;
  bool UseObjectFont = false;
};

// A wizard of the designer's new-item list; lives for one Execute.
class TvdxCustomWizard : public TComponent {
public:
  // owner is the designer window; its report is the one the wizard works on.
  explicit TvdxCustomWizard(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The caption in the designer's new-item list.
  virtual std::string GetDescription() const { return {}; }
  // Runs the wizard; true when it completed and changed the report.
  virtual bool Execute() = 0;

  TvdxCustomDesigner* const Designer;
  TvdxReport* const Report;
};

PUBLISHED_ENUM(TvdxProgressType, ptRunning, ptExporting, ptPrinting);

// The preview control as the report sees it; the control itself is a platform control of the
// preview that also derives from this.
class TvdxCustomPreview {
public:
  virtual ~TvdxCustomPreview() = default;
  // Takes over the report's preview options and pages once Report and PreviewPages are set.
  virtual void AttachReport() = 0;
  virtual void LockView() = 0;
  virtual void UnlockView() = 0;
  // Prepares the report again, keeping the view where it is.
  virtual void RebuildReport() = 0;
  // The report reports ptRunning only; StepProgress gets the page number minus one.
  virtual void BeginProgress(TObject* sender, TvdxProgressType progressType, int progress) = 0;
  virtual void StepProgress(TObject* sender, TvdxProgressType progressType, int progress) = 0;
  virtual void EndProgress(TObject* sender, TvdxProgressType progressType, int progress) = 0;

  // What the prepared pages ask of the preview when the user points at or clicks a page, and
  // around an export; the control's window shows the status texts in its status bar.
  // Shows page pageNo (from 1), or that page scrolled to top (pixels from its printable area).
  virtual void GoToPage(int /*pageNo*/) {}
  virtual void ShowPosition(int /*pageNo*/, int /*top*/) {}
  // The short part of an object's hint as the control's hint, shown; HideReportHint hides it.
  // Asked only while UseReportHints is on.
  virtual void ShowReportHint(const std::string& /*hint*/) {}
  virtual void HideReportHint() {}
  // The shown page changed (a click wrote it back); repaint it.
  virtual void InvalidatePage() {}
  // Text in the window's status bar: the second panel, or the third with altPanel.
  virtual void ShowStatusText(const std::string& /*text*/, bool /*altPanel*/) {}
  virtual void HideWaitMessage() {}

  TvdxReport* Report = nullptr;
  TvdxCustomPreviewPages* PreviewPages = nullptr;
  // Objects' hints show in the control.
  bool UseReportHints = true;
};

// The window the report opens around a preview control of its own when the host placed none
// (the engine's windows library makes it); what the report asks of it.
class TvdxCustomPreviewWindow {
public:
  virtual ~TvdxCustomPreviewWindow() = default;
  // The window's control; the report takes it as its Preview.
  virtual TvdxCustomPreview* PreviewControl() = 0;
  // Attaches the control and fits buttons, menus, zoom and caption to the report's options.
  virtual void ApplyReportOptions() = 0;
  // Shows the window modally; returns once it closed. The caller frees it.
  virtual void ShowModal() = 0;
  // Shows the window and returns; the window frees itself when closed.
  virtual void ShowModeless() = 0;
  // Closes the window as its close button does, unless a run is feeding it.
  virtual void Close() = 0;
  // Text in the status bar: the second panel, or the third with altPanel.
  virtual void ShowStatusText(const std::string& text, bool altPanel) = 0;
};

using TvdxBeginExportEvent = std::function<void(TObject* sender)>;

// The base of the export filters. Each filter joins the program-wide filter list for its whole
// life unless it is made with noRegistration, as a filter made for one quick export is.
class TvdxCustomExportFilter : public TComponent {
public:
  explicit TvdxCustomExportFilter(TComponent* owner, bool noRegistration = false);
  ~TvdxCustomExportFilter() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The caption in export menus.
  virtual std::string GetExportCaption() const { return {}; }
  // The settings dialog; anything but 1 (OK) ends the export with nothing written.
  virtual int ShowModal() { return 1; }
  // Opens the output; false ends the export before any page.
  virtual bool Start() { return true; }
  virtual void ExportObject(TvdxComponent* obj) = 0;
  // Runs once after the last page whenever Start answered true; also after an error or a
  // cancel, with WalkStopped set.
  virtual void Finish() {}
  virtual void FinishPage(TvdxPage* /*page*/, int /*index*/) {}
  virtual void StartPage(TvdxPage* /*page*/, int /*index*/) {}

  bool NoRegistration() const { return FNoRegistration; }

  bool ShowDialog = true;
  std::string FileName;
  bool ExportNotPrintable = false;
  bool UseFileCache = true;
  std::string DefaultPath;
  bool ShowProgress = true;
  bool OverwritePrompt = false;
  TDateTime CreationTime = 0;
  bool DataOnly = false;
  TvdxBeginExportEvent OnBeginExport;

  TvdxReport* Report = nullptr;
  // The store whose pages the walk hands over (its outline and anchors); set by the walk.
  TvdxCustomPreviewPages* PreviewPages = nullptr;
  // When set the filter writes here instead of a file.
  TStream* OutputStream = nullptr;
  // Set by the page walk when an error or a cancel ended it before the last page, for Finish:
  // the pages so far are no complete export, so no file of them takes the output's name. A
  // caller's OutputStream still gets a document of the pages so far.
  bool WalkStopped = false;
  // A file in the temporary folder, no dialog and nothing opened afterwards.
  bool ExportToTemp = false;
  bool CurrentPageOnly = false;
  // Such as "1,3-5,8-"; empty means every page.
  std::string PageNumbers;
  bool SuppressPageHeadersFooters = false;
  // The file-type filter text and default extension a filter takes from its texts.
  std::string FilterDesc;
  std::string DefaultExt;

private:
  const bool FNoRegistration;
};

}  // namespace report
