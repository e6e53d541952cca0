// The report designer: the optional component an application sets designer defaults and
// restrictions with, and the designer window that edits a report in place. The window holds the
// edited report's page and selection state and the undo buffer; whatever changes the report goes
// through its operations (SetModified, LockSelection, ReloadReport, ReloadPages), which tests call
// directly. The workspace, inspector, data tree and code editor of later parts plug into it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printing/Printers.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "report/designer/vdxDesgnCtrls.h"
#include "report/designer/vdxDesgnSettings.h"
#include "report/designer/vdxReportPropEditors.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxInterfaces.h"

class QAction;
class QComboBox;
class QDialog;
class QEventLoop;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QVBoxLayout;
class TCustomIniFile;
class TFont;
class TStrings;

enum class TFileDialogKind;

namespace report {

class TvdxSyntaxMemo;
class TDesignerWorkspace;
class TvdxDialogPage;
class TvdxDataTreeForm;
class TvdxDesignerFormatBars;
class TvdxDesignerSearch;
class TvdxDockSite;
class TvdxObjectInspectorForm;
class TvdxRuler;
class TvdxScriptDebugger;
class TvdxWatchForm;
class TvdxScrollBox;
class TvdxPictureCache;
class TvdxReportTreeForm;
class TvdxReport;
struct TvdxCommandStates;

PUBLISHED_ENUM(TvdxDesignerRestriction, drDontInsertObject, drDontDeletePage, drDontCreatePage,
               drDontChangePageOptions, drDontCreateReport, drDontLoadReport, drDontSaveReport,
               drDontPreviewReport, drDontEditVariables, drDontChangeReportOptions,
               drDontEditReportData, drDontShowRecentFiles, drDontEditReportScript,
               drDontEditInternalDatasets);
using TvdxDesignerRestrictions = TSet<TvdxDesignerRestriction>;

// What the preview designer may never do, joined with the application's restrictions.
inline constexpr TvdxDesignerRestrictions PreviewDesignerRestrictions{
    drDontDeletePage,    drDontCreatePage,    drDontCreateReport,       drDontLoadReport,
    drDontPreviewReport, drDontEditVariables, drDontChangeReportOptions};

// Creating one makes it the program's DesignerComponent (the last one created wins); destroying
// any one clears it. Every designer window reads its defaults and restrictions through it.
class TvdxDesigner : public TComponent {
public:
  explicit TvdxDesigner(TComponent* owner);
  ~TvdxDesigner() override;
  // Published: the settings below in their order, and the events that answer nothing, so that
  // the component is made by name and set through property paths as other components are.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool CloseQuery = true;
  std::string DefaultScriptLanguage = "PascalScript";
  // "Arial" 10; owned, set by copy.
  TFont* DefaultFont() const { return FDefaultFont.get(); }
  void SetDefaultFont(const TFont* value);
  // Millimetres, for the first page of a new report.
  double DefaultLeftMargin = 10;
  double DefaultRightMargin = 10;
  double DefaultTopMargin = 10;
  double DefaultBottomMargin = 10;
  int32_t DefaultPaperSize = 9;
  TPrinterOrientation DefaultOrientation = poPortrait;
  std::string OpenDir;
  std::string SaveDir;
  // "vd3"; a leading "." of a longer value is dropped.
  const std::string& TemplatesExt() const { return FTemplatesExt; }
  void SetTemplatesExt(const std::string& value);
  std::string TemplateDir;
  bool Standalone = false;
  TvdxDesignerRestrictions Restrictions;
  bool RTLLanguage = false;
  bool MemoParentFont = false;

  // These three answer whether they did the work, which a published event cannot carry: they
  // are set in code only.
  std::function<bool(TvdxReport* report)> OnLoadReport;
  std::function<bool(TvdxReport* report, const std::string& fileName)> OnLoadRecentReport;
  std::function<bool(TvdxReport* report, bool saveAs)> OnSaveReport;
  std::function<void(TObject* sender)> OnShow;
  std::function<void(TObject* sender)> OnInsertObject;
  std::function<void(TObject* sender)> OnShowStartupScreen;
  std::function<void(TStrings* list)> OnGetTemplateList;

private:
  std::unique_ptr<TFont> FDefaultFont;
  std::string FTemplatesExt = "vd3";
};

// The designer component of the program; null when there is none.
TvdxDesigner* DesignerComponent();
// True only when a designer component exists and its restrictions hold value.
bool IsRestricted(TvdxDesignerRestriction value);
// The folder the designer's open or save dialogs start in: the designer component's OpenDir or
// SaveDir when it gives one, else the folder of the report's file; empty (the dialog's own start)
// when neither does.
std::string DesignerDialogFolder(TFileDialogKind kind, const TvdxReport& report);

// The designer window's tool bars, by object name, in the order the settings store them.
inline constexpr const char* DesignerToolBars[] = {"StandardTB", "TextTB", "FrameTB", "AlignTB",
                                                   "ExtraToolsTB"};

// The place and size of the page on the workspace, in pixels at scale 1.
struct TvdxPageGeometry {
  int OriginX = 0;
  int OriginY = 0;
  int Width = 0;
  int Height = 0;
  int LeftMargin = 0;
  int TopMargin = 0;
  int RightMargin = 0;
  int BottomMargin = 0;
};

// The window is also a component, so that the wizards it starts have it as their owner and find
// their designer and report through it.
class TvdxDesignerForm : public QMainWindow,
                         public TvdxCustomDesigner,
                         public TvdxPropertyEditorHost,
                         public TComponent {
public:
  // The window on report, hidden; the preview designer (editsPreviewPage) swaps in a designer
  // component restricted by PreviewDesignerRestrictions until it closes.
  TvdxDesignerForm(TvdxReport* report, bool editsPreviewPage);
  ~TvdxDesignerForm() override;

  // The nine operations every designer window has.
  void SetModified(bool value) override;
  void SetPage(TvdxPage* page) override;
  TStrings* GetScriptLines() override;
  std::string EditExpression(const std::string& expr) override;
  void LockSelection() override;
  void ReloadPages(int index) override;
  void ReloadReport() override;
  void UpdateDataTree() override;
  void RepaintWorkspace() override;
  void SetMDIChild() override {}
  void ShowModal() override;
  void Show() override;
  void StartUp() override;

  // What the report's property editors ask of the window (vdxDesgn_Editors.cpp).
  bool ScriptEditingRestricted() const override;
  void SetScriptLines(const TStrings& lines) override;
  void SetScriptPos(int column, int line) override;
  bool EditMemoText(TvdxCustomMemoView& memo, std::u16string& text) override;
  bool EditFrame(TvdxFrame& frame) override;
  bool EditPicture(TPicture& picture) override;
  bool EditStrings(TStrings& lines) override;
  bool EditDisplayFormat(TvdxFormat& format) override;

  // What the workspace, inspector and other children report.
  void ObjectModified(QObject* sender);
  void SelectionChanged(QObject* sender);
  void EditSelectedObject();
  // Arms the workspace to insert an object of objectClass (null disarms) made with the palette
  // entry's flags; a plain click gives it the default object size.
  void SetInsertion(TClass objectClass, int flags);
  // The workspace's drawn rectangle becomes a new object of the armed class on the page.
  void InsertObject();
  // The selection or drag rectangle in pixels, for the status bar.
  void NotifyPosition(double left, double top, double width, double height);
  // Enables the commands from the page, the selection and the undo buffer.
  void UpdateControls();
  // UpdateControls without the formatting controls, for a change a formatting control made.
  void UpdateCommandStates();

  // The commands.
  void NewReport();
  void NewPage();
  void NewDialog();
  void DeletePage();
  // A recent file (with fileName) or the open dialog (without one); useEvent lets the designer
  // component's load events do the loading.
  void OpenReportFile(const std::string& fileName, bool useEvent);
  // True when the report was saved; through OnSaveReport, that event's answer.
  bool SaveReportFile(bool saveAs, bool useEvent);
  void Preview();
  void Undo();
  void Redo();
  // On the code page these act on the code editor. Cut and Copy take the selection; Paste puts
  // the designer clipboard's objects on the page and lets them follow the mouse until a click.
  void Cut();
  void Copy();
  void Paste();
  // The close question: true when the window may close.
  bool CloseQuery();
  // The save question asked before the edited report is replaced; false when the user cancelled.
  bool CheckModified();
  // The designer component's script language and text, margins, paper and orientation given to
  // a new report's first report page.
  void ApplyNewReportDefaults();

  // Lengths between millimetres and the current units.
  double ToDisplayUnits(bool horizontal, double millimetres) const;
  double FromDisplayUnits(bool horizontal, double value) const;
  // The width and height of an object inserted by a plain click, in the current units.
  std::pair<double, double> GetDefaultObjectSize() const;
  // Template file names of TemplateDir (or of the component's event), full paths.
  void GetTemplateList(TStrings& list) const;

  // 0 gives 1, above 20 gives 20.
  void SetScale(double scale);
  double Scale() const { return FScale; }
  // Ctrl + wheel: notches of 1/20 in the wheel's direction, never below 0.3.
  void WheelZoom(int notches);
  void SetUnits(TvdxRulerUnits units);
  TvdxRulerUnits Units() const override { return FUnits; }
  // The cache holding the report's pictures under the ImageIndex of their objects.
  TvdxPictureCache& DesignerPictures() const { return *FPictures; }
  TvdxRulerUnits ReportUnits = ruCM;
  // Moves the page of tab from to tab to, as dropping a dragged tab does; the code and data tabs
  // neither move nor take other tabs.
  void MoveTab(int from, int to);
  // A tab chosen by the user.
  void TabChange(int index);
  // Reads and writes the settings store (the report's); the default layout stands in for a
  // fresh or damaged store.
  void LoadSettings(bool useDefaults, bool windowPlacementOnly);
  // The same over a given store (not freed).
  void LoadSettingsFrom(TCustomIniFile& store, bool useDefaults, bool windowPlacementOnly);
  void SaveSettings();
  // Every caption and hint from the designer string table.
  void Localize();
  // Chooses a language file and stores its name in the registry.
  void ChooseLanguage(const std::string& name);
  void UpdateRecentFiles(const std::string& fileName);
  std::string Title() const;

  TvdxUndoBuffer& UndoBuffer() { return FUndo; }
  TvdxClipboard& Clipboard() { return *FClipboard; }
  TvdxDesignerSettings Settings;
  const TvdxPageGeometry& PageGeometry() const { return FGeometry; }
  // The status texts: position, size, scale.
  std::string StatusPosition, StatusSize, StatusScale;
  std::string TemplateDir;
  std::string TemplatesExt;
  // The dialog page whose form is attached: the form shows above the window with the workspace
  // filling it, reports its moves and sizes and runs the editing shortcuts; null when none.
  TvdxDialogPage* AttachedDialog = nullptr;

  QAction* FindAction(const char* name) const;
  QTabBar* Tabs = nullptr;
  QComboBox* ScaleCB = nullptr;
  TvdxSyntaxMemo* CodeMemo = nullptr;
  TvdxScrollBox* ScrollBox = nullptr;
  // Along the scroll box's top (22 pixels high) and left (21 wide), shown with ShowRulersCmd.
  TvdxRuler* TopRuler = nullptr;
  TvdxRuler* LeftRuler = nullptr;
  // The scroll box's content: the workspace colour around the sheet, the margins panel and the
  // workspace.
  QWidget* ScrollContent = nullptr;
  TDesignerWorkspace* Workspace = nullptr;
  QStackedWidget* Panels = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QWidget* StatusPanel1 = nullptr;
  QLabel* StatusPanel2 = nullptr;
  QMainWindow* DockTop = nullptr;
  TvdxDockSite* LeftDockSite1 = nullptr;
  TvdxDockSite* LeftDockSite2 = nullptr;
  TvdxDockSite* RightDockSite = nullptr;
  TvdxDockSite* CodeDockSite = nullptr;
  // The tool windows the settings place; their own contents come with their parts.
  QWidget* ObjectInspector = nullptr;
  TvdxObjectInspectorForm* Inspector = nullptr;
  QWidget* DataTree = nullptr;
  QWidget* ReportTree = nullptr;
  QWidget* WatchList = nullptr;
  QMenu* LanguageMenu = nullptr;
  // The data tree window (DataTree) as what it is.
  TvdxDataTreeForm* DataTreeForm() const;
  TvdxWatchForm* WatchForm() const;

  // The code page (vdxDesgn_Code.cpp): its toolbar, the language box and the debugger the toolbar
  // and keys drive.
  QToolBar* CodeTB = nullptr;
  QComboBox* LangCB = nullptr;
  TvdxScriptDebugger& Debugger() { return *FDebugger; }
  // The language chosen in the box, after the question whether to clear the script.
  void LangCBChange();
  void OpenScriptBClick();
  void SaveScriptBClick();
  void EvaluateBClick();

  // The commands of the Edit, Report, View and Help menus, the context menus and the scale box
  // (vdxDesgn_Actions.cpp).
  void SelectAll();
  void BringToFront();
  void SendToBack();
  // Find, Replace and Find Next.
  TvdxDesignerSearch& Search() { return *FSearch; }
  void DeleteGuides();
  // The scale box's item or typed text; text that is no positive number shows the scale again.
  void ScaleBoxChosen(int itemIndex, const QString& text);
  // A tool window's visibility, with the width of the dock site holding it kept while hidden.
  void ShowToolWindow(QWidget* tool, bool visible);
  // Sets the toolbar and tool window check marks from what is shown.
  void UpdateToolbarChecks();
  void HelpContents();
  void About();
  void ViewOptions();
  void PageSettings();
  // The page menu as it opens: the component editor's items of the first selected object.
  void PagePopupPopup();
  QMenu* PagePopup = nullptr;
  QMenu* TabPopup = nullptr;
  // The dialogs behind the commands, each answering true on OK; while a hook is empty its command
  // does nothing. The commands take their steps after OK themselves.
  std::function<bool(TvdxReportPage& page)> PageSettingsDialog;
  std::function<bool()> ReportDataDialog, VariablesDialog, ReportStylesDialog, ReportOptionsDialog,
      NewItemDialog, TabOrderDialog, ConnectionsDialog, OptionsDialog;
  // The About window while it shows.
  QDialog* AboutWindow = nullptr;

  // The object palette, the band menu and Extra Tools (vdxDesgn_Palette.cpp); the report tree.
  QToolBar* ObjectsTB1 = nullptr;
  QMenu* BandsPopup = nullptr;
  QMenu* ObjectsPopup = nullptr;
  TvdxReportTreeForm* ReportTreeForm() const;
  // The palette's buttons from the object registry and the wizards' Extra Tools buttons; once,
  // when the window is first shown.
  void CreatePalette();
  // The palette's hints and the band menus' captions from the string table, again after a
  // language change.
  void LocalizePalette();
  // The workspace takes the tool whose button is down; an armed insertion is disarmed.
  void SelectToolBClick();
  // Shows the palette buttons the page kind takes and presses the select tool.
  void UpdateObjectsToolbar();
  // Registry entry index chosen from the palette (button: where a category's menu opens) or
  // from a category's menu: an object arms the workspace, a category opens its menu.
  void ObjectsButtonClick(int index, QWidget* button);
  // F6 (forward) and Shift+F6 (back) move the focus round the window's shown panes: the page or
  // the code, the palette, the inspector, the data tree and the report tree.
  void FocusNextPane(bool forward);
  // The band menu's enabling when it opens, and its items by tag.
  void BandsPopupPopup();
  void InsertBandClick(int tag);
  // A child band inserted into the first selected band's child chain, right after it.
  void AddChildBandClick();
  // Runs the wizard of registry entry index, owned by the window; a completed one marks the report
  // modified.
  void RunWizard(int index);

  // The formatting tool bars, the alignment palette and their menus.
  TvdxDesignerFormatBars& FormatBars() { return *FFormatBars; }

protected:
  // Becoming the active window raises the floating tool windows and tool bars above it.
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The band just made is stacked, recorded, selected and edited after insertion when asked.
  void FinishBandInsertion();
  // The code editor's text into the report's script, and back.
  void StoreScript();
  void ShowScript();
  void CreateMenus();
  void CreateToolBars();
  // The tool bars docked at the top in rows, each row holding as many as fit the window's width in
  // their order, so that none hides its buttons behind its extension arrow while another row
  // could show them.
  void WrapToolBars();
  void CreatePanels();
  // The scroll box framed by the two rulers.
  QWidget* CreateRulers();
  // The rulers take the scale, the units and the place of the printable area's corner as the
  // view is scrolled.
  void UpdateRulers();
  void CreateStatusBar();
  void CreateToolWindows();
  // The code toolbar above the editor in column, and the debugger.
  void CreateCodePage(QVBoxLayout* column);
  void CreateDebugger();
  // The code page with the caret at the script's compile error and its message shown.
  void ShowScriptError();
  // The editor's drag and drop, caret and completion callbacks and the data tree's double click.
  void ConnectCodeEditor();
  // text at the caret (replacing a selection), the editor focused.
  void InsertIntoScript(const std::string& text);
  // Runs command when the code page is shown.
  void OnCodePage(const std::function<void()>& command);
  void LiftModality(bool lift);
  void CreateLanguageMenu();
  void FormShow();
  void FormClose();
  void UpdateCaption();
  void ApplyRestrictions();
  void RefreshPageObjects();
  // The tab text of the report's page at index: its subreport's name, "Data", its own name or
  // "Page" and its number.
  QString PageTabCaption(int index) const;
  void SetPageGeometry();
  void ApplyScale();
  // The workspace's events, and its grid from the units and the settings.
  void ConnectWorkspace();
  void ApplyWorkspaceGrid();
  void AttachDialogForm(TvdxDialogPage* page);
  // Hides the attached form, clears its hooks and takes the workspace back into the scroll box.
  void DetachDialogForm();
  // Cleared, then the two pages below.
  void MakeEmptyReport();
  // A data page "Data" and a page "Page1" (dot-matrix in a dot-matrix report).
  void AddEmptyPages();
  void SaveTabScroll();
  void RestoreTabScroll();
  // The target of snapshots: the report, or the preview designer's page.
  TvdxComponent* UndoTarget() const;
  // What every reported change updates; only a change of the template (not a save) takes an
  // undo snapshot and ends the redo list.
  void ShowModified(bool value, bool snapshot);
  // The preview designer's page old gives way to fresh, at its place and under its name.
  void ReplaceEditedPage(TvdxPage* old, TvdxPage* fresh);
  void SettingsPass(TCustomIniFile& ini, bool windowPlacementOnly);
  bool ToolWindowsKeepNames() const;
  void UpdateScaleText(bool twoDecimals);

  // The commands (vdxDesgn_Actions.cpp): the window's actions made from the command table; then,
  // once the window's parts exist, what the commands need of them (the tool windows, the menus,
  // the scale box), the keys beside the actions and the paste state; the page and tab menus; the
  // dialogs behind the commands' hooks.
  void CreateActions();
  void CreateCommands();
  void CreatePopupMenus();
  void InstallDialogs();
  void ApplyCommandStates(const TvdxCommandStates& states);
  // The objects list again after the page's objects changed order, the selection kept.
  void RelistPageObjects();
  std::unique_ptr<TvdxDesignerSearch> FSearch;
  std::unique_ptr<TvdxDesignerFormatBars> FFormatBars;

  TvdxUndoBuffer FUndo;
  std::unique_ptr<TvdxTextClipboard> FTextClipboard;
  std::unique_ptr<TvdxClipboard> FClipboard;
  std::unique_ptr<TvdxPictureCache> FPictures;
  std::vector<std::string> FTabScroll = std::vector<std::string>(256);
  double FScale = 1;
  TvdxRulerUnits FUnits = ruCM;
  TvdxPageGeometry FGeometry;
  QObject* FModifiedSender = nullptr;
  bool FReloadingTabs = false;
  bool FShown = false;
  bool FClosed = false;
  bool FFreeOnClose = false;
  QEventLoop* FModalLoop = nullptr;
  // The application's designer component while the preview designer's own stands in.
  TvdxDesigner* FSavedComponent = nullptr;
  std::unique_ptr<TvdxDesigner> FPreviewComponent;
  std::unique_ptr<TStrings> FScriptLines;
  int FDragTab = -1;
  std::unique_ptr<TvdxScriptDebugger> FDebugger;
  QEventLoop* FPauseLoop = nullptr;
  QPointer<QWidget> FPausedForm;
  // While paused: the modal window the designer window was put under, and that window's own
  // transient parent, given back on resuming.
  QPointer<QWindow> FLiftedModal;
  QPointer<QWindow> FLiftedModalParent;
};

// Installs the designer window as the one reports open (DesignerClass) and the component editors
// of the report objects; the designer windows' start (vdxDesignerGuiLibrary.h) calls these.
void RegisterDesignerForm();
void UnregisterDesignerForm();

}  // namespace report
