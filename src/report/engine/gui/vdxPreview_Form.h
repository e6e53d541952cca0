// The preview window a report opens when its host placed no preview control: a tool bar over the
// preview control and a status bar, fitted to the report's preview options, with the export menu
// of the filters alive in the program. Built in code on Qt widgets named as the system's form
// named its components; the control does the work, the window only offers it.
#pragma once

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "report/engine/gui/vdxPreview.h"
#include "report/model/vdxInterfaces.h"

class QAction;
class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolButton;

namespace report {

class TvdxComboBox;
class TvdxTBPanel;

// Its control sees it as a TvdxCustomPreviewForm, the report as a TvdxCustomPreviewWindow.
class TvdxPreviewForm : public QWidget,
                        public TvdxCustomPreviewForm,
                        public TvdxCustomPreviewWindow {
public:
  // FormCreate: the hidden window (owner null: the application's) with its captions, zoom items,
  // pictures and the preview control; nothing attached yet.
  explicit TvdxPreviewForm(QWidget* owner = nullptr);
  ~TvdxPreviewForm() override;

  TvdxCustomPreview* PreviewControl() override;
  // Attaches the control, then fits the window to the report's PreviewOptions: maximized, zoom,
  // the buttons Buttons names, the export menu and quick buttons from ExportFilterRegistry(),
  // ReportOptions.Name as caption, the right-click menu.
  void ApplyReportOptions() override;
  void ShowModal() override;
  // Shows the window; it frees itself once closed (FreeOnClose).
  void ShowModeless() override;
  // Closes unless a run feeds the preview (FormCloseQuery).
  void Close() override;
  // The text into status panel 1, or with altPanel into panel 2 (an empty text into an empty
  // panel 2 is skipped); pending window messages run in every case.
  void ShowStatusText(const std::string& text, bool altPanel) override;

  // Enables the store buttons (and their menu items) when no run is under way and there are
  // pages, DesignerB by AllowEdit, and shows the drill-down items when the report has a
  // drill-down group header; the control calls it when a run starts and ends.
  void UpdateControls() override;
  // The control's zoom as round(factor x 100) and "%" in ZoomCB.
  void UpdateZoomText() override;
  void SetCancelCaption(const std::string& caption) override;
  // OutlineB and ThumbB show the panels' state.
  void ShowPanelButtons(bool outlineVisible, bool thumbnailVisible) override;
  // "Page n of m" (or "First pass: page m" during a first pass) in panel 0; PageE shows n.
  void UpdatePageStatus(int pageNo);

  // The button handlers, as the tool bar, the menus and tests run them.
  void ZoomCBClick();
  void PageEEnter();
  void FullScreenBtnClick();
  void CancelBClick();
  void CollapseAllClick();
  void ExpandAllClick();
  void OutlineBClick();
  void ThumbBClick();
  // Runs Export with the filter at position index of the registry, if it is still there.
  void ExportMenuClick(int index);

  TvdxPreview* Preview() const { return FPreview; }
  // Set for a window that frees itself when closed.
  bool FreeOnClose = false;
  bool FullScreenOn = false;
  // The quick export buttons' filters; null when none is registered.
  TvdxCustomExportFilter* PdfFilter = nullptr;
  TvdxCustomExportFilter* EmailFilter = nullptr;

  QWidget* ToolBar = nullptr;
  QToolButton* PrintB = nullptr;
  QToolButton* OpenB = nullptr;
  QToolButton* SaveB = nullptr;
  QToolButton* ExportB = nullptr;
  QToolButton* PdfB = nullptr;
  QToolButton* EmailB = nullptr;
  QToolButton* FindB = nullptr;
  QWidget* Sep1 = nullptr;
  QToolButton* ZoomPlusB = nullptr;
  TvdxTBPanel* Sep3 = nullptr;
  TvdxComboBox* ZoomCB = nullptr;
  QToolButton* ZoomMinusB = nullptr;
  QToolButton* FullScreenBtn = nullptr;
  QWidget* Sep2 = nullptr;
  QToolButton* OutlineB = nullptr;
  QToolButton* ThumbB = nullptr;
  QToolButton* PageSettingsB = nullptr;
  QToolButton* DesignerB = nullptr;
  QWidget* Sep5 = nullptr;
  QToolButton* FirstB = nullptr;
  QToolButton* PriorB = nullptr;
  TvdxTBPanel* Sep4 = nullptr;
  QLineEdit* PageE = nullptr;
  QToolButton* NextB = nullptr;
  QToolButton* LastB = nullptr;
  QToolButton* CancelB = nullptr;
  QStatusBar* StatusBar = nullptr;
  // The three status panels; the first is 200 pixels wide.
  QLabel* StatusPanels[3] = {};
  QMenu* ExportPopup = nullptr;
  QMenu* HiddenMenu = nullptr;
  QAction* Showtemplate1 = nullptr;
  QMenu* RightMenu = nullptr;
  QAction* CollapseMI = nullptr;
  QAction* ExpandMI = nullptr;
  QAction* N1 = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  // A modal window minimized takes the program's other windows with it, since they cannot be
  // used while it is away.
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateToolBar();
  void CreateZoomBox();
  void CreatePageBox();
  void CreateStatusBar();
  void CreateMenus();
  QToolButton* NewButton(const char* name, int image, int caption, int hint);
  QWidget* NewSeparator(const char* name);
  void AddToToolBar(QWidget* widget);
  void ShowButtons();
  void FillExportMenu();
  void BuildRightMenu();
  void SwitchButton(QToolButton* button, bool enabled);
  // FormKeyDown and FormKeyPress: true when the key was taken.
  bool KeyDown(int key, QObject* target);
  void SetDrillDown(bool expand);
  void PostZoomText();

  TvdxPreview* FPreview = nullptr;
  // The right-click menu's items of the tool-bar buttons they repeat.
  std::vector<std::pair<QToolButton*, QAction*>> FMenuItems;
  QEventLoop* FModalLoop = nullptr;
  bool FClosed = false;
  Qt::WindowStates FSavedWindowState;
  Qt::WindowFlags FFlagsBeforeFullScreen;
};

// Installs the preview window as the one reports open without a control of their own (none is
// made without a graphical application); the engine windows' start (vdxEngineGuiLibrary.h)
// calls these.
void RegisterPreviewForm();
void UnregisterPreviewForm();

}  // namespace report
