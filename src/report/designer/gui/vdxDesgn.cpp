// The designer component and the designer window's construction: menus, tool bars, the panels,
// the status bar and the tool windows, built in code under the system's component names so that
// the settings store and the string table find them; the actions come from the command table of
// vdxDesgn_Actions.cpp. The window's operations live in vdxDesgn_Pages.cpp, its settings and
// texts in vdxDesgn_Settings.cpp.
#include "report/designer/gui/vdxDesgn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgnEditors_Components.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerFormatBars.h"
#include "report/designer/gui/vdxDesignerSearch.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxWatchForm.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

TvdxDesigner* GDesignerComponent = nullptr;

struct TMenuInfo {
  const char* Name;
  const char* Title;
  // Action names, "-" for a separator, "SepMI11" and "SepMI4" for the recent files' bounds.
  const char* Items;
};

constexpr TMenuInfo MenuTable[] = {
    {"FileMenu", "&File",
     "NewItemCmd,NewReportCmd,NewPageCmd,NewDialogCmd,-,OpenCmd,SaveCmd,SaveAsCmd,-,PreviewCmd,"
     "PageSettingsCmd,SepMI11,SepMI4,ExitCmd"},
    {"EditMenu", "&Edit",
     "UndoCmd,RedoCmd,-,CutCmd,CopyCmd,PasteCmd,DeleteCmd,DeletePageCmd,SelectAllCmd,GroupCmd,"
     "UngroupCmd,EditCmd,-,FindCmd,ReplaceCmd,FindNextCmd,-,BringToFrontCmd,SendToBackCmd"},
    {"ReportMenu", "&Report", "ReportDataCmd,VariablesCmd,ReportStylesCmd,ReportOptionsCmd"},
    {"ViewMenu", "&View",
     "ToolbarsMI,-,ShowRulersCmd,ShowGuidesCmd,DeleteGuidesCmd,-,OptionsCmd,ConnectionsMI"},
    {"HelpMenu", "&Help", "HelpContentsCmd,-,AboutCmd"},
};

constexpr const char* ToolbarsMenuItems =
    "StandardTBCmd,TextTBCmd,FrameTBCmd,AlignTBCmd,ExtraTBCmd,InspectorTBCmd,DataTreeTBCmd,"
    "ReportTreeTBCmd";

// Button name and action name pairs of the Standard tool bar; "-" is a separator.
constexpr const char* StandardButtons =
    "NewB:NewReportCmd,OpenB:OpenCmd,SaveB:SaveCmd,PreviewB:PreviewCmd,-,NewPageB:NewPageCmd,"
    "NewDialogB:NewDialogCmd,DeletePageB:DeletePageCmd,PageSettingsB:PageSettingsCmd,-,"
    "VariablesB:VariablesCmd,-,CutB:CutCmd,CopyB:CopyCmd,PasteB:PasteCmd,-,UndoB:UndoCmd,"
    "RedoB:RedoCmd,-,GroupB:GroupCmd,UngroupB:UngroupCmd,-";

std::vector<std::string> SplitList(const char* text) {
  std::vector<std::string> items;
  std::string item;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == 0) {
      items.push_back(item);
      item.clear();
      if (*p == 0) break;
    } else {
      item += *p;
    }
  }
  return items;
}

// The owner-drawn status panel: the position with picture 62, the size with picture 63.
class TStatusPositionPanel : public QWidget {
public:
  TStatusPositionPanel(TvdxDesignerForm* form, QWidget* parent) : QWidget(parent), FForm(form) {
    setObjectName("StatusPanel1");
    setFixedWidth(280);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TImageList& images = GlobalResources().MainButtonImages();
    const int textY = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
    const int imageY = (height() - 16) / 2;
    if (!FForm->StatusPosition.empty()) {
      painter.drawPixmap(2, imageY, ImageListPixmap(images, 62));
      painter.drawText(20, textY, AnsiToQString(FForm->StatusPosition));
    }
    if (!FForm->StatusSize.empty()) {
      painter.drawPixmap(110, imageY, ImageListPixmap(images, 63));
      painter.drawText(130, textY, AnsiToQString(FForm->StatusSize));
    }
    if (!FForm->StatusScale.empty())
      painter.drawText(110, textY, AnsiToQString(FForm->StatusScale));
  }

private:
  TvdxDesignerForm* FForm;
};

}  // namespace

TvdxDesigner::TvdxDesigner(TComponent* owner)
    : TComponent(owner), FDefaultFont(std::make_unique<TFont>()) {
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetSize(10);
  GDesignerComponent = this;
}

TvdxDesigner::~TvdxDesigner() { GDesignerComponent = nullptr; }

TClass TvdxDesigner::StaticClass() {
  return DefineClass<TvdxDesigner, TComponent>("TvdxDesigner", [](TClassBuilder<TvdxDesigner>& c) {
    using D = TvdxDesigner;
    c.Prop("CloseQuery", &D::CloseQuery).Default(true);
    c.Prop("DefaultScriptLanguage", &D::DefaultScriptLanguage);
    c.Prop("DefaultFont", &D::DefaultFont, &D::SetDefaultFont);
    c.Prop("DefaultLeftMargin", &D::DefaultLeftMargin);
    c.Prop("DefaultRightMargin", &D::DefaultRightMargin);
    c.Prop("DefaultTopMargin", &D::DefaultTopMargin);
    c.Prop("DefaultBottomMargin", &D::DefaultBottomMargin);
    c.Prop("DefaultPaperSize", &D::DefaultPaperSize).Default(9);
    c.Prop("DefaultOrientation", &D::DefaultOrientation).Default(poPortrait);
    c.Prop("OpenDir", &D::OpenDir);
    c.Prop("SaveDir", &D::SaveDir);
    c.Prop("TemplatesExt", &D::TemplatesExt, &D::SetTemplatesExt);
    c.Prop("TemplateDir", &D::TemplateDir);
    c.Prop("Standalone", &D::Standalone).Default(false);
    c.Prop("Restrictions", &D::Restrictions)
        .Default(TvdxDesignerRestrictions{})
        .TypeName("TvdxDesignerRestrictions");
    c.Prop("RTLLanguage", &D::RTLLanguage).Default(false);
    c.Prop("MemoParentFont", &D::MemoParentFont).Default(false);
    c.Prop("OnShow", &D::OnShow);
    c.Prop("OnInsertObject", &D::OnInsertObject);
    c.Prop("OnShowStartupScreen", &D::OnShowStartupScreen);
    c.Prop("OnGetTemplateList", &D::OnGetTemplateList);
  });
}

void TvdxDesigner::SetDefaultFont(const TFont* value) {
  if (value) FDefaultFont->Assign(*value);
}

void TvdxDesigner::SetTemplatesExt(const std::string& value) {
  FTemplatesExt = value.size() > 1 && value[0] == '.' ? value.substr(1) : value;
}

TvdxDesigner* DesignerComponent() { return GDesignerComponent; }

bool IsRestricted(TvdxDesignerRestriction value) {
  return GDesignerComponent && GDesignerComponent->Restrictions.Contains(value);
}

// A host that sets no folders gets the template's own: a template opened from a folder is saved
// beside it and its neighbours are offered, wherever the process happens to run.
std::string DesignerDialogFolder(TFileDialogKind kind, const TvdxReport& report) {
  if (GDesignerComponent) {
    const std::string& folder =
        kind == TFileDialogKind::Open ? GDesignerComponent->OpenDir : GDesignerComponent->SaveDir;
    if (!folder.empty()) return folder;
  }
  return ExtractFilePath(report.FileName);
}

TvdxDesignerForm::TvdxDesignerForm(TvdxReport* report, bool editsPreviewPage)
    : TvdxCustomDesigner(report, editsPreviewPage),
      TComponent(nullptr),
      FSearch(std::make_unique<TvdxDesignerSearch>(*this)),
      FFormatBars(std::make_unique<TvdxDesignerFormatBars>(*this)),
      FPictures(std::make_unique<TvdxPictureCache>()),
      FScriptLines(std::make_unique<TStringList>()) {
  setObjectName("vdxDesignerForm");
  setWindowTitle("Designer");
  resize(1057, 610);
  TemplatesExt = GDesignerComponent ? GDesignerComponent->TemplatesExt() : "vd3";
  FUndo.DesignerPictures = FPictures.get();
  FTextClipboard = std::make_unique<TvdxSystemTextClipboard>();
  FClipboard = std::make_unique<TvdxClipboard>(*this, *FTextClipboard);
  FClipboard->DesignerPictures = FPictures.get();
  RegisterScriptTemplates();
  CreateActions();
  CreateMenus();
  CreatePanels();
  CreateToolBars();
  CreateStatusBar();
  CreateToolWindows();
  CreateCommands();
  for (const bool forward : {true, false}) {
    auto* paneKey = new QShortcut(QKeySequence(forward ? "F6" : "Shift+F6"), this);
    connect(paneKey, &QShortcut::activated, this, [this, forward] { FocusNextPane(forward); });
  }
  if (EditsPreviewPage) {
    FSavedComponent = GDesignerComponent;
    const TvdxDesignerRestrictions joined =
        PreviewDesignerRestrictions +
        (FSavedComponent ? FSavedComponent->Restrictions : TvdxDesignerRestrictions{});
    FPreviewComponent = std::make_unique<TvdxDesigner>(nullptr);
    FPreviewComponent->Restrictions = joined;
  }
}

TvdxDesignerForm::~TvdxDesignerForm() {
  // The inspector's editors ask the window for its units and script; while the window goes,
  // the focus leaving the inspector must not make them ask.
  if (Inspector) Inspector->Model().Lock();
  DetachDialogForm();
  if (FPreviewComponent) {
    FPreviewComponent.reset();
    GDesignerComponent = FSavedComponent;
  }
  if (Report && Report->Designer() == this) Report->SetDesigner(nullptr);
}

QAction* TvdxDesignerForm::FindAction(const char* name) const {
  return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TvdxDesignerForm::CreateMenus() {
  for (const TMenuInfo& info : MenuTable) {
    QMenu* menu = menuBar()->addMenu(info.Title);
    menu->setObjectName(info.Name);
    for (const std::string& item : SplitList(info.Items)) {
      if (item == "-") {
        menu->addSeparator();
      } else if (item == "SepMI11" || item == "SepMI4") {
        QAction* separator = menu->addSeparator();
        separator->setObjectName(AnsiToQString(item));
        separator->setVisible(item == "SepMI4");
      } else if (item == "ToolbarsMI") {
        QMenu* toolbars = menu->addMenu("Toolbars");
        toolbars->setObjectName("ToolbarsMI");
        for (const std::string& name : SplitList(ToolbarsMenuItems))
          toolbars->addAction(FindAction(name.c_str()));
      } else if (item == "ConnectionsMI") {
        QAction* connections = menu->addAction("Connections...");
        connections->setObjectName("ConnectionsMI");
        connections->setVisible(false);
        connections->setEnabled(false);
      } else {
        menu->addAction(FindAction(item.c_str()));
      }
    }
  }
}

void TvdxDesignerForm::CreatePanels() {
  DockTop = new QMainWindow(this);
  DockTop->setObjectName("DockTop");
  DockTop->setWindowFlags(Qt::Widget);
  DockTop->installEventFilter(this);
  auto* central = new QWidget(DockTop);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const auto newSite = [this, central](const char* name, Qt::Edge side) {
    auto* site = new TvdxDockSite(central, side);
    site->setObjectName(name);
    site->DesignerForm = this;
    return site;
  };
  LeftDockSite1 = newSite("LeftDockSite1", Qt::LeftEdge);
  LeftDockSite2 = newSite("LeftDockSite2", Qt::LeftEdge);
  RightDockSite = newSite("RightDockSite", Qt::RightEdge);

  auto* middle = new QWidget(central);
  auto* column = new QVBoxLayout(middle);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Tabs = new QTabBar(middle);
  Tabs->setObjectName("Tabs");
  Tabs->setFixedHeight((logicalDpiY() > 96 ? 25 : 21) + 2);
  Tabs->installEventFilter(this);
  connect(Tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (!FReloadingTabs) RunEventHandler([this, index] { TabChange(index); });
  });
  Panels = new QStackedWidget(middle);
  Panels->setObjectName("Panels");
  ScrollBox = new TvdxScrollBox(Panels);
  ScrollBox->setObjectName("ScrollBox");
  ScrollContent = new QWidget();
  ScrollContent->setObjectName("ScrollContent");
  ScrollContent->setAutoFillBackground(true);
  Workspace = new TDesignerWorkspace(this, ScrollContent);
  ScrollBox->setWidget(ScrollContent);
  ScrollBox->viewport()->installEventFilter(this);
  ScrollContent->installEventFilter(this);
  ConnectWorkspace();
  auto* codePanel = new QWidget(Panels);
  codePanel->setObjectName("CodePanel");
  auto* codeColumn = new QVBoxLayout(codePanel);
  codeColumn->setContentsMargins(0, 0, 0, 0);
  codeColumn->setSpacing(0);
  CodeMemo = new TvdxSyntaxMemo(codePanel);
  CodeMemo->setObjectName("CodeMemo");
  // An edit on the code page makes the window modified at once; its undo snapshot waits until
  // the page is left.
  CodeMemo->Model().OnChange = [this] {
    TvdxCustomDesigner::SetModified(true);
    FindAction("SaveCmd")->setEnabled(!IsRestricted(drDontSaveReport));
  };
  CodeDockSite = new TvdxDockSite(codePanel, Qt::BottomEdge);
  CodeDockSite->setObjectName("CodeDockSite");
  CodeDockSite->DesignerForm = this;
  codeColumn->addWidget(CodeMemo, 1);
  codeColumn->addWidget(CodeDockSite);
  CreateCodePage(codeColumn);
  Panels->addWidget(CreateRulers());
  Panels->addWidget(codePanel);
  column->addWidget(Tabs);
  column->addWidget(Panels, 1);

  row->addWidget(LeftDockSite1);
  row->addWidget(LeftDockSite2);
  row->addWidget(middle, 1);
  row->addWidget(RightDockSite);
  DockTop->setCentralWidget(central);
  setCentralWidget(DockTop);
}

void TvdxDesignerForm::CreateToolBars() {
  const auto newBar = [this](const char* name, const char* caption) {
    QToolBar* bar = DockTop->addToolBar(caption);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    return bar;
  };
  QToolBar* standard = newBar("StandardTB", "Standard");
  for (const std::string& item : SplitList(StandardButtons)) {
    if (item == "-") {
      standard->addSeparator();
      continue;
    }
    const size_t colon = item.find(':');
    QAction* action = FindAction(item.substr(colon + 1).c_str());
    standard->addAction(action);
    standard->widgetForAction(action)->setObjectName(AnsiToQString(item.substr(0, colon)));
  }
  const std::pair<const char*, int> gridButtons[] = {
      {"ShowGridB", 31}, {"AlignToGridB", 32}, {"SetToGridB", 30}};
  for (const auto& [name, image] : gridButtons) {
    auto* button = new QToolButton(standard);
    button->setObjectName(name);
    button->setIcon(QIcon(ImageListPixmap(GlobalResources().MainButtonImages(), image)));
    button->setCheckable(std::string_view(name) != "SetToGridB");
    button->setEnabled(std::string_view(name) != "SetToGridB");
    standard->addWidget(button);
  }
  // The two check buttons are the settings themselves: the options dialog and the stored
  // settings set them, and the workspace follows at once.
  connect(standard->findChild<QToolButton*>("ShowGridB"), &QToolButton::toggled, this,
          [this](bool on) {
            Settings.ShowGrid = on;
            Workspace->SetShowGrid(on);
          });
  connect(standard->findChild<QToolButton*>("AlignToGridB"), &QToolButton::toggled, this,
          [this](bool on) {
            Settings.GridAlign = on;
            Workspace->GridAlign = on;
          });
  ScaleCB = new QComboBox(standard);
  ScaleCB->setObjectName("ScaleCB");
  ScaleCB->setEditable(true);
  ScaleCB->setMinimumContentsLength(6);
  standard->addWidget(ScaleCB);
  QToolBar* text = newBar("TextTB", "Text");
  QToolBar* frame = newBar("FrameTB", "Frame");
  QToolBar* align = newBar("AlignTB", "Alignment Palette");
  FFormatBars->Create(text, frame, align);
  newBar("ExtraToolsTB", "Extra Tools");
  for (const char* name : DesignerToolBars) {
    auto* bar = DockTop->findChild<QToolBar*>(name);
    const std::string command =
        std::string_view(name) == "ExtraToolsTB"
            ? "ExtraTBCmd"
            : std::string(name).replace(std::string(name).size() - 2, 2, "TBCmd");
    QAction* toggle = FindAction(command.c_str());
    connect(toggle, &QAction::toggled, bar, [this, bar](bool on) {
      bar->setVisible(on);
      WrapToolBars();
    });
  }
}

void TvdxDesignerForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  StatusPanel0 = new QLabel(bar);
  StatusPanel0->setObjectName("StatusPanel0");
  // At least 100 pixels; wider where the units' name asks for more, as at high resolutions.
  StatusPanel0->setMinimumWidth(100);
  StatusPanel0->installEventFilter(this);
  StatusPanel1 = new TStatusPositionPanel(this, bar);
  StatusPanel2 = new QLabel(bar);
  StatusPanel2->setObjectName("StatusPanel2");
  bar->addWidget(StatusPanel0);
  bar->addWidget(StatusPanel1);
  bar->addWidget(StatusPanel2, 1);
  // Texts grow with the screen's dots per inch; the panels keep their widths and the bar takes
  // the taller text.
  if (logicalDpiY() > 96) bar->setFixedHeight(24);
}

void TvdxDesignerForm::CreateToolWindows() {
  Inspector = new TvdxObjectInspectorForm(this);
  ObjectInspector = Inspector;
  Inspector->Model().OnValueChanged = [this](TvdxObjectInspector*) {
    ObjectModified(Inspector);
    RepaintWorkspace();
  };
  Inspector->Model().OnObjectChosen = [this](TvdxObjectInspector*) {
    SelectionChanged(Inspector);
    RepaintWorkspace();
  };
  DataTree = new TvdxDataTreeForm(this);
  Workspace->DataTree = DataTreeForm();
  Workspace->DataTreeView = DataTree;
  ReportTree = new TvdxReportTreeForm(this);
  WatchList = new TvdxWatchForm(this);
  ConnectCodeEditor();
}

void TvdxDesignerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShown) return;
  FShown = true;
  RunEventHandler([this] { FormShow(); });
}

// The showing steps that exist so far, in their order: initial state, texts, scale box items,
// settings, the report, the window's placement, the component's last word.
void TvdxDesignerForm::FormShow() {
  FScale = 1;
  FTabScroll.assign(256, "");
  Report->SelectPrinter();
  ApplyRestrictions();
  CreateLanguageMenu();
  Localize();
  ScaleCB->clear();
  for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"}) ScaleCB->addItem(item);
  ScaleCB->addItem(AnsiToQString(GlobalResources().Get("zmPageWidth")));
  ScaleCB->addItem(AnsiToQString(GlobalResources().Get("zmWholePage")));
  // The tool bar's box keeps a small text where the screen's texts grow.
  if (logicalDpiY() > 96) {
    QFont font = ScaleCB->font();
    font.setPixelSize(11);
    ScaleCB->setFont(font);
  }
  LoadSettings(false, false);
  CreatePalette();
  ReloadReport();
  LoadSettings(false, true);
  if (QAction* connections = findChild<QAction*>("ConnectionsMI"))
    connections->setVisible(GDesignerComponent && GDesignerComponent->Standalone);
  if (GDesignerComponent) {
    TemplateDir = GDesignerComponent->TemplateDir;
    if (GDesignerComponent->OnShow) GDesignerComponent->OnShow(nullptr);
  }
  if (TemplateDir.empty()) TemplateDir = Report->GetApplicationFolder();
}

void TvdxDesignerForm::ApplyRestrictions() {
  const std::pair<const char*, TvdxDesignerRestriction> table[] = {
      {"DeletePageCmd", drDontDeletePage}, {"NewPageCmd", drDontCreatePage},
      {"NewDialogCmd", drDontCreatePage},  {"NewReportCmd", drDontCreateReport},
      {"OpenCmd", drDontLoadReport},       {"SaveCmd", drDontSaveReport},
      {"SaveAsCmd", drDontSaveReport},     {"PreviewCmd", drDontPreviewReport},
  };
  for (const auto& [name, restriction] : table)
    FindAction(name)->setEnabled(!IsRestricted(restriction));
}

void TvdxDesignerForm::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  if (FClosed) return;
  QEventLoop loop;
  FModalLoop = &loop;
  loop.exec();
  FModalLoop = nullptr;
}

void TvdxDesignerForm::Show() {
  FFreeOnClose = true;
  setAttribute(Qt::WA_DeleteOnClose);
  show();
}

void TvdxDesignerForm::StartUp() {
  if (Settings.ShowStartup && GDesignerComponent && GDesignerComponent->OnShowStartupScreen)
    GDesignerComponent->OnShowStartupScreen(nullptr);
}

void TvdxDesignerForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && FModalLoop) {
    // The windows a modal designer blocks would stay on the screen, unusable: the program goes
    // down with it and comes back with it, as with the modal preview.
    FollowModalWindowState(*this);
    return;
  }
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // Tool windows belong to the designer (the window manager keeps them above it); raising them
  // as well brings back those another window of the program covered, without activating them.
  std::vector<QWidget*> tools = {ObjectInspector, DataTree, ReportTree};
  for (const char* name : DesignerToolBars) tools.push_back(DockTop->findChild<QToolBar*>(name));
  for (QWidget* tool : tools)
    if (tool->isWindow() && tool->isVisible()) tool->raise();
}

void TvdxDesignerForm::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  RunEventHandler([&] { mayClose = CloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  FClosed = true;
  RunEventHandler([this] { FormClose(); });
  if (FModalLoop) FModalLoop->quit();
}

void TvdxDesignerForm::FormClose() {
  SaveSettings();
  DetachDialogForm();
  if (FPreviewComponent) {
    FPreviewComponent.reset();
    GDesignerComponent = FSavedComponent;
  }
  Report->Modified = Modified;
  Report->SetDesigner(nullptr);
}

bool TvdxDesignerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Tabs) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int tab = Tabs->tabAt(mouse->position().toPoint());
    if (press && mouse->button() == Qt::LeftButton) {
      FDragTab = tab;
    } else if (release && FDragTab >= 0) {
      const int from = FDragTab;
      FDragTab = -1;
      if (tab >= 0 && tab != from) {
        RunEventHandler([this, from, tab] { MoveTab(from, tab); });
        return true;
      }
    }
    return false;
  }
  if (watched == StatusPanel0 && event->type() == QEvent::MouseButtonDblClick) {
    if (FUnits == ruChars || dynamic_cast<TvdxDataPage*>(Page) || AttachedDialog) return false;
    const TvdxRulerUnits next = FUnits == ruCM ? ruInches : FUnits == ruInches ? ruPixels : ruCM;
    SetUnits(next);
    ReportUnits = next;
    return true;
  }
  if (AttachedDialog && watched == AttachedDialog->Form()->Widget() &&
      event->type() == QEvent::Resize) {
    Workspace->setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
  }
  if (event->type() == QEvent::Wheel && Page) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int notches = wheel->angleDelta().y() / 120;
    if (wheel->modifiers() & Qt::ControlModifier) {
      WheelZoom(notches);
    } else {
      QScrollBar* bar = ScrollBox->verticalScrollBar();
      bar->setValue(bar->value() - notches * 16);
    }
    return true;
  }
  if (watched == DockTop && event->type() == QEvent::Resize) WrapToolBars();
  return QMainWindow::eventFilter(watched, event);
}

void TvdxDesignerForm::WrapToolBars() {
  const int room = DockTop->width();
  int used = 0;
  for (const char* name : DesignerToolBars) {
    auto* bar = DockTop->findChild<QToolBar*>(name);
    if (!bar || bar->isHidden() || bar->isFloating() ||
        DockTop->toolBarArea(bar) != Qt::TopToolBarArea)
      continue;
    const int width = bar->sizeHint().width();
    const bool newRow = used > 0 && used + width > room;
    if (newRow != DockTop->toolBarBreak(bar)) {
      if (newRow)
        DockTop->insertToolBarBreak(bar);
      else
        DockTop->removeToolBarBreak(bar);
    }
    used = newRow ? width : used + width;
  }
}

namespace {

TvdxCustomDesigner* MakeDesignerForm(TComponent*, TvdxReport* report, bool editsPreviewPage) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return new TvdxDesignerForm(report, editsPreviewPage);
}

}  // namespace

void RegisterDesignerForm() {
  RegisterDesignerComponentEditors();
  RegisterClass(TvdxDesigner::StaticClass());
  DesignerClass = MakeDesignerForm;
}

void UnregisterDesignerForm() {
  DesignerClass = nullptr;
  UnRegisterClass(TvdxDesigner::StaticClass());
  UnregisterDesignerComponentEditors();
}

}  // namespace report
