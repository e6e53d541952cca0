// The report: the root of a template's object tree (its children are its pages) with its
// datasets, variables, styles and option objects, the list of errors a load or a run collects,
// reading and writing templates (streams and files, the template password), the settings store,
// and the engine and prepared pages that the engine library makes for it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Mouse.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"

class TIniFile;
class TqsCustomVariable;
class TqsScript;

namespace report {

class TvdxProgress;
class TvdxExpressionCache;
class TvdxReportDataSets;
class TvdxReportRunner;
class TvdxStyles;
class TvdxVariables;
class TvdxView;
class TvdxXMLItem;
class TvdxXMLSerializer;

class TvdxReport : public TvdxComponent {
public:
  // Empty, as Clear leaves it; the engine and prepared pages come from the factories installed.
  explicit TvdxReport(TComponent* owner);
  ~TvdxReport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool IsReport() const override { return true; }
  std::string GetObjectCaption() const override;

  // Frees the pages and objects and resets what a template sets: datasets, variables, styles,
  // the options' template parts, the script and its language, the system variables' names and
  // three of the script events, and the file name, so that the emptied report is saved under a
  // name asked for. IniFile, EnabledDataSets, Errors and OnReportPrint stay.
  void Clear() override;
  // Reads a template; what it could not read becomes lines of Errors, reported together at the
  // end. The running program's own settings survive: of the engine options only ConvertNulls,
  // IgnoreDevByZero and DoublePass come from the template, of the preview options only the
  // outline, cache and thumbnail settings; IniFile, OldStyleProgress, ShowProgress and StoreInDFM
  // stay. A template with a password asks for it (unless ThreadSafe or Reloading); a refused one
  // leaves the report cleared.
  void LoadFromStream(TStream& stream) override;
  // Writes the template with its password shifted; inherited objects as "inherited" elements
  // unless useRealClassNames.
  void SaveToStream(TStream& stream, bool saveChildren = true, bool saveDefaultValues = false,
                    bool useRealClassNames = false) override;
  // Clears the report, then reads fileName (found ignoring case) when it exists; without it,
  // false, unless exceptionIfNotFound, which lets the file's opening error through.
  bool LoadFromFile(const std::string& fileName, bool exceptionIfNotFound = false);
  // Replaces fileName only once the whole template is written: a save that fails leaves the old
  // file as it was. An absolute ParentReport is first made relative to fileName's folder.
  void SaveToFile(const std::string& fileName);
  // Adds a data page, first among the pages, to a template that has none, and moves every data
  // component onto it, 64 pixels apart from Left 60 at Top 20.
  void CheckDataPage();

  // The settings store the designer, preview and dialogs keep their settings in; a name that
  // begins with "\Software\" is that key of the user's registry file, any other a file of that
  // name. The caller frees it.
  std::unique_ptr<TIniFile> GetIniFile() const;
  // The current folder while designing, else the program's folder; with a trailing "/".
  std::string GetApplicationFolder() const;
  // Makes PrintOptions.Printer the current printer when the printer layer knows it.
  void SelectPrinter();
  // The object a written object of this report is compared with: none without ParentTemplate,
  // ParentTemplate itself for the report's own name, else ParentTemplate's object of that name.
  TvdxComponent* FindAncestorObject(std::string_view name) const;

  // The template this one inherits from (a file name, relative to the folder of FileName, else
  // of GetApplicationFolder, unless it begins with "/"). Setting it loads that template into the
  // report (OnLoadTemplate does the loading when assigned), marks everything inherited and keeps
  // a copy of it as ParentTemplate; an empty name clears the inherited marks. A parent that
  // cannot be read, or that leads back to a file of the chain, raises an Exception naming it; the
  // report is then left empty and keeps the name.
  const std::string& ParentReport() const { return FParentReport; }
  void SetParentReport(const std::string& value);
  // name made relative to the folder of fileName (a folder name ending in "/" is that folder)
  // when it begins with "/"; otherwise name.
  static std::string RelativeParentName(const std::string& name, const std::string& fileName);
  // The parent as loaded (pages with custom paper), for comparison when writing; null without
  // a ParentReport.
  TvdxReport* ParentTemplate() const { return FParentTemplate.get(); }
  // Loads templateName as the parent and merges the report's own objects and script into it.
  // Objects whose names the template has: inheritMode 0 asks (VdxForms().AskInheritError), 1
  // drops them, 2 gives them new names. The report's script stays active with the template's
  // commented out below it. False, with the report as it was, for the report's own file, a
  // cancelled question or a template that cannot be read (a line of Errors).
  bool InheritFromTemplate(const std::string& templateName, int inheritMode = 0);
  // Keeps a loaded element of an inherited object the report lacks because its parent could not
  // be read: the report's own objects inside it have nothing to load into, and are written back
  // in place (parentName: the object it stood in) while the parent stays unread.
  void KeepUnplacedItem(const TvdxXMLItem& item, const std::string& parentName);
  // The host's loader of parent templates: given the report and the ParentReport value.
  std::function<void(TvdxReport* report, const std::string& templateName)> OnLoadTemplate;

  int GetPagesCount() const { return int(Objects().size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..GetPagesCount()-1.
  TvdxComponent* GetPages(int index) const;
  // The dataset of the first DataSets item whose dataset's user name is name (ASCII letters
  // ignoring case); null when none.
  TvdxDataSet* GetDataset(std::string_view name) const;
  // Empty for null; the user name for a dataset in DataSets, else "clDSNotIncl".
  std::string GetAlias(const TvdxDataSet* dataSet) const;
  // Clears list and adds (user name, dataset) of every DataSets item with a dataset; onlyDB
  // leaves user datasets out.
  void GetDatasetList(TStrings& list, bool onlyDB = false) const;
  // The global dataset list when the engine options use it, else EnabledDataSets.
  void GetAvailableDatasets(TStrings& list) const;

  std::string Version() const { return FVersion; }
  // Always keeps the format's version.
  void SetVersion(const std::string&) {}
  TvdxDataSet* DataSet() const { return FDataSetLink.DataSet(); }
  void SetDataSet(TvdxDataSet* value) { FDataSetLink.SetDataSet(value); }
  std::string DataSetName() const { return FDataSetLink.Name(); }
  void SetDataSetName(const std::string& value) { FDataSetLink.SetName(value); }
  bool DotMatrixReport = false;
  std::string IniFile = "\\Software\\Vendarolixco";
  bool OldStyleProgress = false;
  bool ShowProgress = true;
  bool StoreInDFM = true;
  std::string ScriptLanguage;
  TStringList* ScriptText() const { return FScriptLines.get(); }
  void SetScriptText(TStringList* value) { FScriptLines->Assign(*value); }
  // Names of script procedures.
  std::string OnRunDialogs;
  std::string OnStartReport;
  std::string OnStopReport;
  std::string OnReportPrint;

  TvdxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TvdxEngineOptions* value) { FEngineOptions->Assign(value); }
  TvdxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TvdxPreviewOptions* value) { FPreviewOptions->Assign(value); }
  TvdxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TvdxPrintOptions* value) { FPrintOptions->Assign(value); }
  TvdxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TvdxReportOptions* value) { FReportOptions->Assign(value); }

  // The datasets the template uses (stored, through the streamed property "Datasets"), and
  // those a host enables when the global list is not used (neither stored nor cleared).
  TvdxReportDataSets* DataSets() const { return FDataSets.get(); }
  TvdxReportDataSets* EnabledDataSets() const { return FEnabledDataSets.get(); }
  // Stored as "Variables" and "Style".
  TvdxVariables* Variables() const { return FVariables.get(); }
  TvdxStyles* Styles() const { return FStyles.get(); }
  // Copies the set (null empties it) and gives every memo its style again.
  void SetStyles(const TvdxStyles* value);
  // "Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#", "CopyName#".
  TStringList* SysVariables() const { return FSysVariables.get(); }
  // Drill-down groups the user toggled in the preview; neither stored nor cleared.
  TStringList* DrillState() const;
  // Made by the factories the engine library installs; null before that.
  TvdxCustomEngine* Engine() const { return FEngine.get(); }
  TvdxCustomPreviewPages* PreviewPages() const { return FPreviewPages.get(); }

  // One line per problem a load or a run met, sorted, each text once; reported together.
  TStringList* Errors() const { return FErrors.get(); }
  // Reports Errors as one text: the "errors occurred" heading, CR LF, the file the lines are
  // about and CR LF when one is named, then the lines.
  void ShowErrors(std::string_view file = {});

  // The file LoadFromFile read last.
  std::string FileName;
  TvdxXMLSerializer* CurrentSerializer = nullptr;
  // Set when the template was changed in the designer.
  bool Modified = false;
  // On while a run restores its template: the password is not asked for.
  bool Reloading = false;
  // The designer window while one is open; told when a dataset of the report goes. A window
  // opened over the report by other means than DesignReport sets itself here, and every window
  // forgets itself when it goes.
  TvdxCustomDesigner* Designer() const;
  void SetDesigner(TvdxCustomDesigner* value);
  // Given the connection string of the connection the template names (ReportOptions).
  std::function<void(const std::string& connectionString)> OnSetConnection;
  // The host's editor of a connection string (the connections dialog's "..."): given the
  // current string, answers the edited one. Unassigned, the button does nothing.
  std::function<std::string(const std::string& connectionString)> OnConnectionStringEdit;

  // The report's script: every registered binding module, then, once PrepareScript ran, the
  // report's objects, "Report", "Engine", "Outline", "Value", "Self" and the report functions.
  TqsScript* Script() const { return FScript.get(); }
  TvdxExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
  // Registers the report with its script and compiles ScriptText in ScriptLanguage; a compile
  // that fails adds "Script error at <position>: <message>" to Errors and answers false.
  bool PrepareScript();
  // The value of a name or expression (ANSI text), evaluated in script (null: the report's).
  // An expression that fails raises EvdxExpressionError: from printing (fromScript off) its
  // text is prefixed with CurObject and added to Errors once; from a script or a tool it begins
  // with "clErrorInExp" and Errors is left alone. A division by zero is no error with
  // IgnoreDevByZero.
  Variant Calc(const std::string& expression, TqsScript* script = nullptr, bool fromScript = false);
  // Looks name up without compiling anything: a dataset field, a system variable, the host's
  // OnGetValue/OnNewGetValue, a report variable (a one-line text is an expression), a global
  // variable, a variable of the script. False when none knows it; result is then Null.
  bool DoGetValue(const std::string& name, Variant& result);
  // Splits <dataset user name>."<field>" at the first point followed by a quote; a name
  // without that pair gives null and an empty field.
  void GetDatasetAndField(const std::string& name, TvdxDataSet*& dataSet, std::string& field) const;
  // The script variables "Value" (a memo's data value) and "Self" (the view being printed).
  void SetScriptValue(const Variant& value);
  void SetScriptSelf(TvdxView* view);
  // The object being printed, named in the errors its expressions raise.
  std::string CurObject;
  // Report variables are evaluated (and scanned for aggregates) this deep inside one another;
  // deeper is a cycle, which must end in an error naming the variable, not in an exhausted
  // stack.
  static constexpr int MaxVariableDepth = 64;
  // Raises the expression error of a variable that names itself, directly or through others.
  [[noreturn]] void RaiseVariableCycle(const std::string& name);
  // The host's answers for names the report does not know, asked before the variables.
  TvdxGetValueEvent OnGetValue;
  TvdxNewGetValueEvent OnNewGetValue;

  // Script events. A notify event runs procName with obj, a parameter event with params (var
  // parameters written back into it); either only when forced or while the engine runs.
  void DoNotifyEvent(TObject* obj, const std::string& procName, bool force = false);
  void DoParamEvent(const std::string& procName, Variant& params, bool force = false);
  // The host's OnBeforePrint (OnAfterPrint), then obj's script procedure of that name.
  void DoBeforePrint(TvdxReportComponent* obj);
  void DoAfterPrint(TvdxReportComponent* obj);
  std::function<void(TvdxReportComponent* sender)> OnBeforePrint;
  std::function<void(TvdxReportComponent* sender)> OnAfterPrint;
  // A picture bound to a blob field found there bytes that are no picture it can read: the row
  // prints without it, and this hears the picture and why (the run goes on either way).
  std::function<void(TvdxView* sender, const std::string& reason)> OnPictureUnreadable;
  // Host events of printing: before the pages go to the printer, for each page printed in the
  // default, scale and split modes (with the copy it is, 1 when the device makes the copies),
  // and after the pages went.
  std::function<void(TvdxReport* sender)> OnPrintReport;
  std::function<void(TvdxPage* page, int copyNo)> OnPrintPage;
  // Set, the host builds each page's content itself (through the engine's ShowBand) in place
  // of the run of the page's data bands and of the page's own OnManualBuild procedure.
  std::function<void(TvdxPage* page)> OnManualBuild;
  std::function<void(TvdxReport* sender)> OnAfterPrintReport;
  // The preview control showing the pages; null while none does.
  TvdxCustomPreview* Preview() const;
  // The window ShowPreparedReport opened, while it is open; the window forgets itself here when
  // it goes.
  TvdxCustomPreviewWindow* PreviewForm() const;
  void SetPreviewForm(TvdxCustomPreviewWindow* value);
  // Fired once a preview window is set up, before it shows; and when it closes (the window as
  // sender).
  std::function<void(TvdxReport* sender)> OnPreview;
  std::function<void(TvdxCustomPreviewWindow* sender)> OnClosePreview;
  // Detaches the control shown so far when value is null; a new control is pointed at the report
  // and its pages and told to attach. The caller keeps ownership.
  void SetPreview(TvdxCustomPreview* value);
  // A progress text: the progress window's message while an old-style run shows one, and the
  // preview's status bar (the second panel, or the third with altPanel); then pending window
  // messages run. Nothing when ThreadSafe.
  void SetProgressMessage(const std::string& text, bool altPanel = false);

  // Runs the report into its prepared pages (emptied first with clearLastReport): the datasets
  // are checked, the template kept aside (with DestroyForms; in a "vd" file of TempDir with
  // UseFileCache), the script compiled and its main block run, then the engine; the template is
  // restored from what was kept, whatever happened. True when the engine completed the run and
  // no error was collected; otherwise the errors are reported after "clErrors" by the silent mode
  // (simReThrow raises them once the template is back). Called while the report's run or its
  // script is under way (a script's Report.ShowReport, in the main block or a preview click's
  // procedure), it answers false and touches nothing.
  bool PrepareReport(bool clearLastReport = true);
  // The deferred prepare ShowReport queues: PrepareReport without clearing the pages.
  void PrepareTimerTick();
  // Prepares the report and shows its pages. With a preview control and without
  // OldStyleProgress the preview is attached first and the run is queued on the main thread, so
  // that the pages appear as the engine writes them; otherwise the report is prepared at once and
  // shown only when that succeeded.
  void ShowReport(bool clearLastReport = true);
  // Points the preview control at the report and its pages. Without one the installed factory
  // opens a preview window around a control of its own, modal or not as PreviewOptions say
  // (fired OnPreview before it shows); without a window (no factory, or none can be shown) the
  // pages stay in the store: a run without a user writes them out itself.
  void ShowPreparedReport();
  // The store's print loop and export walk over the prepared pages; false when a dialog was
  // cancelled or the work failed.
  bool Print();
  bool Export(TvdxCustomExportFilter* filter);
  // Opens the designer window over the report (nothing while one is open or no designer is
  // registered); modal: returns once it closed and was freed; otherwise it frees itself.
  void DesignReport(bool modal = true, bool mdiChild = false);
  // The designer over one prepared page, modal; true when it left the report modified. False at
  // once while a designer is open or none is registered.
  bool DesignPreviewPage();

  // Long work (preparing, exporting, printing) tells the host through the events, a progress
  // window (old-style or not ptRunning, when ShowProgress) and, while preparing, the preview;
  // each lets pending window messages run. Nothing when ThreadSafe. A progress window's cancel
  // terminates the report.
  virtual void StartProgress(TvdxProgressType progressType);
  // progress is a page number.
  virtual void UpdateProgress(TvdxProgressType progressType, int progress);
  virtual void StopProgress(TvdxProgressType progressType);
  // The progress window while one is shown.
  TvdxProgress* ProgressForm() const;

  using TvdxProgressEvent =
      std::function<void(TvdxReport* sender, TvdxProgressType progressType, int progress)>;
  TvdxProgressEvent OnProgressStart;
  TvdxProgressEvent OnProgress;
  TvdxProgressEvent OnProgressStop;
  // Around a run: before the script is prepared, after it compiled, after the engine completed.
  std::function<void(TvdxReport* sender)> OnBeginDoc;
  std::function<void(TvdxReport* sender)> OnAfterScriptCompile;
  std::function<void(TvdxReport* sender)> OnEndDoc;
  // The user clicked obj on a prepared page: obj's OnPreviewClick (OnPreviewDblClick with
  // dblClick) script procedure gets (obj, button, shift as its bit mask, modified) and may set
  // modified, then the host's OnClickObject (OnDblClickObject). Modified true: the page changed.
  void DoPreviewClick(TvdxView* obj, TMouseButton button, TShiftState shift, bool& modified,
                      bool dblClick);
  using TvdxClickObjectEvent =
      std::function<void(TvdxView* obj, TMouseButton button, TShiftState shift, bool& modified)>;
  TvdxClickObjectEvent OnClickObject;
  TvdxClickObjectEvent OnDblClickObject;
  // The mouse is over obj on a prepared page.
  std::function<void(TvdxView* obj)> OnMouseOverObject;
  // Set while a run is to stop; setting it also stops the running script.
  bool Terminated() const { return FTerminated; }
  void SetTerminated(bool value);

  // The streamed properties "Datasets", "Variables" and "Style": item attribute lists while
  // the report writes itself as a template, the platform's collection form otherwise.
  void DefineProperties(TFiler& filer) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void ValidateRename(TComponent* component, std::string_view curName,
                      std::string_view newName) override;

private:
  // LoadFromStream of the template in file (empty for a stream of no file), which the reported
  // errors name; of a snapshot, with the memo texts kept out of it.
  void LoadTemplate(TStream& stream, std::string_view file, TvdxKeptMemoTexts* keptTexts = nullptr);
  // SaveToStream, with the memo texts kept out of the document when keptTexts is given.
  void WriteTemplate(TStream& stream, bool saveChildren, bool saveDefaultValues,
                     bool useRealClassNames, TvdxKeptMemoTexts* keptTexts);
  void DoClear();
  // Inheritance (vdxClass_Inherit.cpp).
  void LoadParent(const std::string& value);
  std::string ResolveParentPath(const std::string& value) const;
  void MakeParentTemplate(const std::string& path);
  void MarkInherited(bool value);
  void WriteUnplacedItems(TComponent* component, TvdxXMLItem& item) const;
  // A copy of everything this report holds, as objects of its own (no parent), made with the
  // same settings; the password is not asked for.
  std::unique_ptr<TvdxReport> NewCopy(const std::string& fileName);
  // Back to a template this report wrote (with its parent, reloaded).
  void RestoreFrom(TStream& snapshot);

  const std::string FVersion = "4.13.1";
  std::unique_ptr<TvdxReportDataSets> FDataSets;
  std::unique_ptr<TvdxVariables> FVariables;
  std::unique_ptr<TvdxEngineOptions> FEngineOptions;
  std::unique_ptr<TvdxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TvdxPrintOptions> FPrintOptions;
  std::unique_ptr<TvdxReportOptions> FReportOptions;
  std::unique_ptr<TStringList> FScriptLines;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TvdxStyles> FStyles;
  std::unique_ptr<TStringList> FSysVariables;
  std::unique_ptr<TvdxReportDataSets> FEnabledDataSets;
  // Declared before the engine, the pages and the script, so that it outlives them: their
  // destruction may still ask the report for its preview or its drill-down state.
  std::unique_ptr<TvdxReportRunner> FRunner;
  TvdxDataSetLink FDataSetLink{*this};
  std::unique_ptr<TvdxCustomEngine> FEngine;
  std::unique_ptr<TvdxCustomPreviewPages> FPreviewPages;
  std::unique_ptr<TqsScript> FScript;
  std::unique_ptr<TvdxExpressionCache> FExpressionCache;
  TqsCustomVariable* FValueVariable = nullptr;
  TqsCustomVariable* FSelfVariable = nullptr;
  bool FTerminated = false;
  // How deep report variables are being evaluated inside one another, and who asked.
  int FVariableDepth = 0;
  bool FCalcFromScript = false;
  std::string FParentReport;
  std::unique_ptr<TvdxReport> FParentTemplate;
  // The templates whose parents are being loaded, outermost first: a parent among them is a
  // loop. While it is not empty, loads leave Errors to the outermost one.
  std::vector<std::string> FParentChain;
  std::vector<std::pair<std::string, std::unique_ptr<TvdxXMLItem>>> FUnplacedItems;

  Variant SystemVariable(const std::string& name) const;
  Variant MacroFunction(const std::string& name, Variant& params);
  [[noreturn]] void RaiseExpressionError(std::string text, bool fromScript);

  friend class TvdxReportRunner;
};

// By the report's silent mode: an error box, nothing, or an Exception carrying text.
void ShowReportError(const TvdxReport* report, std::string_view text);

// The report's silent mode is mode while this lives, then the one it had again; the designer
// loads templates so, showing their errors whatever the host set.
class TvdxSilentModeScope {
public:
  TvdxSilentModeScope(TvdxReport& report, TvdxSilentMode mode)
      : FOptions(*report.EngineOptions()), FSaved(FOptions.NewSilentMode) {
    FOptions.NewSilentMode = mode;
  }
  ~TvdxSilentModeScope() { FOptions.NewSilentMode = FSaved; }
  TvdxSilentModeScope(const TvdxSilentModeScope&) = delete;
  TvdxSilentModeScope& operator=(const TvdxSilentModeScope&) = delete;

private:
  TvdxEngineOptions& FOptions;
  TvdxSilentMode FSaved;
};

// The template password as stored: each character code less 10, modulo 256; and back.
std::string ShiftPassword(std::string_view password);
std::string UnshiftPassword(std::string_view password);

// Installed by the engine library at start-up: the engine and the prepared pages a new report
// makes for itself. Until then reports have neither. Each setter returns the factory it replaced.
using TvdxEngineFactory = std::function<std::unique_ptr<TvdxCustomEngine>(TvdxReport*)>;
using TvdxPreviewPagesFactory = std::function<std::unique_ptr<TvdxCustomPreviewPages>(TvdxReport*)>;
TvdxEngineFactory SetEngineFactory(TvdxEngineFactory factory);
TvdxPreviewPagesFactory SetPreviewPagesFactory(TvdxPreviewPagesFactory factory);
// Installed by the engine's windows library: the preview window of a report that has no preview
// control, or null where no window can be shown. Returns the factory it replaced.
using TvdxPreviewFormFactory = std::function<std::unique_ptr<TvdxCustomPreviewWindow>(TvdxReport*)>;
TvdxPreviewFormFactory SetPreviewFormFactory(TvdxPreviewFormFactory factory);

// The variables every report shares (the script's "vdxGlobalVariables"), made on first use and
// freed by the model's teardown.
TvdxVariables& GlobalVariables();
void FreeGlobalVariables();

// The screen cursors of the report's preview and designer.
inline constexpr int crHand = 150;
inline constexpr int crZoom = 151;
inline constexpr int crFormat = 152;

}  // namespace report
