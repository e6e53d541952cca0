// The designer window's command table, from which its actions are made, and the commands beyond
// pages, files, the clipboard and the search: Select All, z-order, the page and tab menus, the
// scale box, the tool windows, help, About, the View options and the dialogs behind the Report
// menu, each opened through a hook. Which commands are enabled is decided by vdxDesgnCommands and
// applied in UpdateControls.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "platform/gui/Menus.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxConnEditorForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerFormatBars.h"
#include "report/designer/gui/vdxDesignerSearch.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxNewItemForm.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxOptionsEditor.h"
#include "report/designer/gui/vdxPageEditorForm.h"
#include "report/designer/gui/vdxReportDataForm.h"
#include "report/designer/gui/vdxReportEditorForm.h"
#include "report/designer/gui/vdxStyleEditorForm.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxTabOrderEditorForm.h"
#include "report/designer/gui/vdxVarEditorForm.h"
#include "report/designer/vdxDesgnCommands.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"

namespace report {

namespace {

// Where each copied component editor item keeps its tag.
constexpr const char* EditorItemTag = "editorTag";

// The Report menu's data dialogs: after OK the report is modified and the data tree shows it.
void EditReportData(TvdxDesignerForm& form, TvdxDesignerRestriction restriction,
                    const std::function<bool()>& dialog) {
  if (IsRestricted(restriction) || !dialog || !dialog()) return;
  form.SetModified(true);
  form.UpdateDataTree();
}

void EditReportStyles(TvdxDesignerForm& form) {
  if (IsRestricted(drDontChangeReportOptions) || !form.ReportStylesDialog ||
      !form.ReportStylesDialog())
    return;
  form.SetModified(true);
  form.Report->Styles()->Apply();
  form.RepaintWorkspace();
}

void EditReportOptions(TvdxDesignerForm& form) {
  if (IsRestricted(drDontChangeReportOptions) || !form.ReportOptionsDialog ||
      !form.ReportOptionsDialog())
    return;
  // The report may print on another printer now, whose fonts the box lists.
  form.FormatBars().FontNameCB->PopulateList();
  form.SetModified(true);
}

// How a command's action starts: enabled; enabled with a check mark to toggle; or disabled until
// the window enables it (Find Next, once a first search ran).
enum class TStart { Enabled, Checkable, Disabled };

// A command of the window: its action's name, which the menus, tool bars, settings and string
// table find it by; its caption until the string table's replaces it; its keys (alternatives
// after "; "); its picture in the main button images (-1: none); how it starts; and what it runs,
// given the check mark it toggled to. Where Run is null the action's toggled signal is followed
// by what it shows (the rulers, the guides, the tool bars).
struct TCommand {
  const char* Name;
  const char* Caption;
  const char* ShortCuts;
  int Image;
  TStart Start;
  void (*Run)(TvdxDesignerForm& form, bool checked);
};

// In the order of the window's action list. Beside Ctrl+C, V and X, the classic editing keys.
constexpr TCommand Commands[] = {
    {"UndoCmd", "Undo", "Ctrl+Z", 8, TStart::Enabled, [](auto& f, bool) { f.Undo(); }},
    {"RedoCmd", "Redo", "Ctrl+Y", 9, TStart::Enabled, [](auto& f, bool) { f.Redo(); }},
    {"CutCmd", "Cut", "Ctrl+X; Shift+Del", 5, TStart::Enabled, [](auto& f, bool) { f.Cut(); }},
    {"CopyCmd", "Copy", "Ctrl+C; Ctrl+Ins", 6, TStart::Enabled, [](auto& f, bool) { f.Copy(); }},
    {"PasteCmd", "Paste", "Ctrl+V; Shift+Ins", 7, TStart::Enabled,
     [](auto& f, bool) { f.Paste(); }},
    {"DeleteCmd", "Delete", "", 51, TStart::Enabled,
     [](auto& f, bool) { f.Workspace->DeleteObjects(); }},
    {"DeletePageCmd", "Delete Page", "", 12, TStart::Enabled,
     [](auto& f, bool) { f.DeletePage(); }},
    {"SelectAllCmd", "Select All", "Ctrl+A", -1, TStart::Enabled,
     [](auto& f, bool) { f.SelectAll(); }},
    {"EditCmd", "Edit...", "", -1, TStart::Enabled, [](auto& f, bool) { f.EditSelectedObject(); }},
    {"BringToFrontCmd", "Bring to Front", "", 14, TStart::Enabled,
     [](auto& f, bool) { f.BringToFront(); }},
    {"SendToBackCmd", "Send to Back", "", 15, TStart::Enabled,
     [](auto& f, bool) { f.SendToBack(); }},
    {"GroupCmd", "Group", "", 94, TStart::Enabled,
     [](auto& f, bool) { f.Workspace->GroupObjects(); }},
    {"UngroupCmd", "Ungroup", "", 16, TStart::Enabled,
     [](auto& f, bool) { f.Workspace->UngroupObjects(); }},
    {"FindCmd", "Find...", "Ctrl+F", -1, TStart::Enabled,
     [](auto& f, bool) { f.Search().Find(false); }},
    {"ReplaceCmd", "Replace...", "Ctrl+R", -1, TStart::Enabled,
     [](auto& f, bool) { f.Search().Find(true); }},
    {"FindNextCmd", "Find Next", "F3", -1, TStart::Disabled,
     [](auto& f, bool) { f.Search().FindAgain(); }},
    {"NewItemCmd", "New...", "", -1, TStart::Enabled,
     [](auto& f, bool) {
       if (!IsRestricted(drDontCreateReport) && f.NewItemDialog) f.NewItemDialog();
     }},
    {"NewReportCmd", "New Report", "", 0, TStart::Enabled, [](auto& f, bool) { f.NewReport(); }},
    {"NewPageCmd", "New Page", "", 10, TStart::Enabled, [](auto& f, bool) { f.NewPage(); }},
    {"NewDialogCmd", "New Dialog", "", 11, TStart::Enabled, [](auto& f, bool) { f.NewDialog(); }},
    {"OpenCmd", "Open...", "Ctrl+O", 1, TStart::Enabled,
     [](auto& f, bool) { f.OpenReportFile("", true); }},
    {"SaveCmd", "Save", "Ctrl+S", 2, TStart::Enabled,
     [](auto& f, bool) { f.SaveReportFile(false, true); }},
    {"SaveAsCmd", "Save As...", "", -1, TStart::Enabled,
     [](auto& f, bool) { f.SaveReportFile(true, true); }},
    {"PageSettingsCmd", "Page Settings...", "", 13, TStart::Enabled,
     [](auto& f, bool) { f.PageSettings(); }},
    {"PreviewCmd", "Preview", "Ctrl+P", 3, TStart::Enabled, [](auto& f, bool) { f.Preview(); }},
    {"ExitCmd", "Exit", "Alt+X", -1, TStart::Enabled, [](auto& f, bool) { f.close(); }},
    {"ReportDataCmd", "Data...", "", 53, TStart::Enabled,
     [](auto& f, bool) { EditReportData(f, drDontEditReportData, f.ReportDataDialog); }},
    {"VariablesCmd", "Variables...", "", 52, TStart::Enabled,
     [](auto& f, bool) { EditReportData(f, drDontEditVariables, f.VariablesDialog); }},
    {"ReportStylesCmd", "Styles...", "", 87, TStart::Enabled,
     [](auto& f, bool) { EditReportStyles(f); }},
    {"ReportOptionsCmd", "Options...", "", -1, TStart::Enabled,
     [](auto& f, bool) { EditReportOptions(f); }},
    {"ShowRulersCmd", "Rulers", "", -1, TStart::Checkable, nullptr},
    {"ShowGuidesCmd", "Guides", "", -1, TStart::Checkable, nullptr},
    {"DeleteGuidesCmd", "Delete Guides", "", -1, TStart::Enabled,
     [](auto& f, bool) { f.DeleteGuides(); }},
    {"OptionsCmd", "Options...", "", -1, TStart::Enabled, [](auto& f, bool) { f.ViewOptions(); }},
    {"HelpContentsCmd", "Help Contents...", "F1", -1, TStart::Enabled,
     [](auto& f, bool) { f.HelpContents(); }},
    {"AboutCmd", "About Vendarolix...", "", -1, TStart::Enabled, [](auto& f, bool) { f.About(); }},
    {"StandardTBCmd", "Standard", "", -1, TStart::Checkable, nullptr},
    {"TextTBCmd", "Text", "", -1, TStart::Checkable, nullptr},
    {"FrameTBCmd", "Frame", "", -1, TStart::Checkable, nullptr},
    {"AlignTBCmd", "Alignment Palette", "", -1, TStart::Checkable, nullptr},
    {"ExtraTBCmd", "Extra Tools", "", -1, TStart::Checkable, nullptr},
    {"InspectorTBCmd", "Object Inspector", "F11", -1, TStart::Checkable,
     [](auto& f, bool on) { f.ShowToolWindow(f.ObjectInspector, on); }},
    {"DataTreeTBCmd", "Data Tree", "", -1, TStart::Checkable,
     [](auto& f, bool on) { f.ShowToolWindow(f.DataTree, on); }},
    {"ReportTreeTBCmd", "Report Tree", "", -1, TStart::Checkable,
     [](auto& f, bool on) { f.ShowToolWindow(f.ReportTree, on); }},
    {"ToolbarsCmd", "Toolbars", "", -1, TStart::Enabled,
     [](auto& f, bool) { f.UpdateToolbarChecks(); }},
};

}  // namespace

void TvdxDesignerForm::CreateActions() {
  TImageList& images = GlobalResources().MainButtonImages();
  for (const TCommand& command : Commands) {
    auto* action = new QAction(command.Caption, this);
    action->setObjectName(command.Name);
    if (*command.ShortCuts)
      action->setShortcuts(
          QKeySequence::listFromString(command.ShortCuts, QKeySequence::NativeText));
    if (command.Image >= 0) action->setIcon(QIcon(ImageListPixmap(images, command.Image)));
    action->setCheckable(command.Start == TStart::Checkable);
    action->setEnabled(command.Start != TStart::Disabled);
    if (command.Run)
      connect(action, &QAction::triggered, this, [this, run = command.Run](bool checked) {
        RunEventHandler([&] { run(*this, checked); });
      });
    addAction(action);
  }
}

void TvdxDesignerForm::CreateCommands() {
  // F11 pressed in a floating inspector toggles it as well.
  ObjectInspector->addAction(FindAction("InspectorTBCmd"));
  auto* toolbarsMenu = menuBar()->findChild<QMenu*>("ToolbarsMI");
  connect(toolbarsMenu, &QMenu::aboutToShow, this,
          [this] { FindAction("ToolbarsCmd")->trigger(); });
  if (auto* connections = findChild<QAction*>("ConnectionsMI")) {
    connections->setEnabled(true);
    connect(connections, &QAction::triggered, this, [this] {
      if (ConnectionsDialog) RunEventHandler([this] { ConnectionsDialog(); });
    });
  }
  connect(new QShortcut(QKeySequence("Ctrl+E"), this), &QShortcut::activated, this,
          [this] { RunEventHandler([this] { TabChange(0); }); });

  // Paste follows the clipboard as it changes, whoever changed it.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    FindAction("PasteCmd")->setEnabled(PasteEnabled(Page, FClipboard->PasteAvailable()));
  });

  ConnectTypedBox(ScaleCB, this, [this](int index, const QString& text) {
    RunEventHandler([this, index, text] { ScaleBoxChosen(index, text); });
  });
  CreatePopupMenus();
  InstallDialogs();
}

void TvdxDesignerForm::CreatePopupMenus() {
  PagePopup = new QMenu(this);
  PagePopup->setObjectName("PagePopup");
  QAction* edit = PagePopup->addAction("Edit...");
  edit->setObjectName("EditMI1");
  connect(edit, &QAction::triggered, this,
          [this] { RunEventHandler([this] { EditSelectedObject(); }); });
  QAction* addChild = PagePopup->addAction("Add child band");
  addChild->setObjectName("AddChildMI");
  connect(addChild, &QAction::triggered, this,
          [this] { RunEventHandler([this] { AddChildBandClick(); }); });
  PagePopup->addSeparator()->setObjectName("SepMI12");
  PagePopup->addSeparator()->setObjectName("SepMI8");
  for (const char* name : {"CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "SelectAllCmd"})
    PagePopup->addAction(FindAction(name));
  PagePopup->addSeparator()->setObjectName("N1");
  PagePopup->addAction(FindAction("BringToFrontCmd"));
  PagePopup->addAction(FindAction("SendToBackCmd"));
  QAction* tabOrder = PagePopup->addAction("Tab Order...");
  tabOrder->setObjectName("TabOrderMI");
  connect(tabOrder, &QAction::triggered, this, [this] {
    RunEventHandler([this] {
      if (!TabOrderDialog) return;
      if (TabOrderDialog()) SetModified(true);
      RefreshPageObjects();
    });
  });
  connect(PagePopup, &QMenu::aboutToShow, this,
          [this] { RunEventHandler([this] { PagePopupPopup(); }); });
  Workspace->PopupMenu = PagePopup;

  TabPopup = new QMenu(this);
  TabPopup->setObjectName("TabPopup");
  for (const char* name : {"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"})
    TabPopup->addAction(FindAction(name));
  Tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Tabs, &QTabBar::customContextMenuRequested, this,
          [this](const QPoint& at) { TabPopup->popup(Tabs->mapToGlobal(at)); });
}

void TvdxDesignerForm::InstallDialogs() {
  PageSettingsDialog = [this](TvdxReportPage& page) {
    // The papers are those of a printer the server still has.
    GlobalPrinters().Refresh();
    TvdxPageEditorForm form(this, page, *GlobalPrinters().GetActivePrinter(), Units());
    return form.ShowModal() == 1;
  };
  OptionsDialog = [this] { return TvdxOptionsEditor(*this).ShowModal() == 1; };
  VariablesDialog = [this] { return TvdxVarEditorForm(this, Report).ShowModal() == 1; };
  ReportDataDialog = [this] {
    const TvdxDesigner* component = DesignerComponent();
    return TvdxReportDataForm(this, *Report, component && component->Standalone).ShowModal() == 1;
  };
  NewItemDialog = [this] { return TvdxNewItemForm(*this).ShowModal() == 1; };
  ConnectionsDialog = [this] {
    TvdxConnEditorForm editor;
    editor.Report = Report;
    return editor.ShowModal() == 1;
  };
  TabOrderDialog = [this] { return TvdxTabOrderEditorForm(*this).ShowModal() == 1; };
  ReportOptionsDialog = [this] { return TvdxReportEditorForm(*this).ShowModal() == 1; };
  ReportStylesDialog = [this] {
    return TvdxStyleEditorForm(this, Report->Styles()).ShowModal() == 1;
  };
}

void TvdxDesignerForm::ApplyCommandStates(const TvdxCommandStates& s) {
  const std::pair<const char*, bool> enabled[] = {
      {"UndoCmd", s.Undo},
      {"RedoCmd", s.Redo},
      {"CutCmd", s.Cut},
      {"CopyCmd", s.Copy},
      {"PasteCmd", s.Paste},
      {"PageSettingsCmd", s.PageSettings},
      {"DeletePageCmd", s.DeletePage},
      {"SaveCmd", s.Save},
      {"DeleteCmd", s.Delete},
      {"BringToFrontCmd", s.Delete},
      {"SendToBackCmd", s.Delete},
      {"SelectAllCmd", s.SelectAll},
      {"EditCmd", s.Edit},
      {"GroupCmd", s.Group},
      {"UngroupCmd", s.Group},
      {"NewItemCmd", !IsRestricted(drDontCreateReport)},
      {"ReportDataCmd", !IsRestricted(drDontEditReportData)},
      {"VariablesCmd", !IsRestricted(drDontEditVariables)},
      {"ReportStylesCmd", !IsRestricted(drDontChangeReportOptions)},
      {"ReportOptionsCmd", !IsRestricted(drDontChangeReportOptions)},
  };
  for (const auto& [name, on] : enabled) FindAction(name)->setEnabled(on);
  findChild<QToolButton*>("SetToGridB")->setEnabled(s.Delete);
  ScaleCB->setEnabled(s.ReportPageTools);
  PagePopup->findChild<QAction*>("TabOrderMI")->setVisible(s.TabOrderVisible);
}

void TvdxDesignerForm::SelectAll() {
  if (!Page) {
    CodeMemo->Model().SelectAll();
    CodeMemo->update();
    return;
  }
  if (!SelectAllObjects(*Page, SelectionList)) return;
  SelectionChanged(nullptr);
  Workspace->Repaint();
}

void TvdxDesignerForm::BringToFront() {
  if (!ChangeZOrder(SelectionList, true)) return;
  RelistPageObjects();
  SetModified(true);
}

void TvdxDesignerForm::SendToBack() {
  if (!ChangeZOrder(SelectionList, false)) return;
  RelistPageObjects();
  SetModified(true);
}

void TvdxDesignerForm::RelistPageObjects() {
  Objects = Page->AllObjects();
  Objects.push_back(Report);
  Objects.push_back(Page);
  Inspector->Model().SetObjects(Objects);
  Workspace->Repaint();
}

void TvdxDesignerForm::DeleteGuides() {
  auto* page = dynamic_cast<TvdxReportPage*>(Page);
  if (!page) return;
  page->ClearGuides();
  Workspace->Repaint();
  SetModified(true);
}

void TvdxDesignerForm::ScaleBoxChosen(int itemIndex, const QString& text) {
  const auto* page = dynamic_cast<const TvdxReportPage*>(Page);
  const std::optional<double> percent =
      ScaleBoxPercent(itemIndex, QStringToAnsi(text), ScrollBox->width(), ScrollBox->height(),
                      page ? page->PaperWidth() : 0, page ? page->PaperHeight() : 0);
  if (!percent) {
    UpdateScaleText(true);
    return;
  }
  SetScale(*percent / 100);
  ScrollBox->setFocus();
}

void TvdxDesignerForm::ShowToolWindow(QWidget* tool, bool visible) {
  TvdxDockSite* site = nullptr;
  for (QWidget* parent = tool->parentWidget(); parent && !site; parent = parent->parentWidget())
    site = dynamic_cast<TvdxDockSite*>(parent);
  if (site && !visible && site->SizeAcross() > 0) site->ExpandedSize = site->SizeAcross();
  tool->setVisible(visible);
  if (site && visible && site->ExpandedSize > 0) site->SetSizeAcross(site->ExpandedSize);
}

void TvdxDesignerForm::UpdateToolbarChecks() {
  for (const auto& [bar, command] : {std::pair{"StandardTB", "StandardTBCmd"},
                                     {"TextTB", "TextTBCmd"},
                                     {"FrameTB", "FrameTBCmd"},
                                     {"AlignTB", "AlignTBCmd"},
                                     {"ExtraToolsTB", "ExtraTBCmd"}})
    FindAction(command)->setChecked(!DockTop->findChild<QToolBar*>(bar)->isHidden());
  FindAction("ExtraTBCmd")
      ->setVisible(!DockTop->findChild<QToolBar*>("ExtraToolsTB")->actions().isEmpty());
  FindAction("InspectorTBCmd")->setChecked(!ObjectInspector->isHidden());
  FindAction("DataTreeTBCmd")->setChecked(!DataTree->isHidden());
  FindAction("ReportTreeTBCmd")->setChecked(!ReportTree->isHidden());
}

void TvdxDesignerForm::HelpContents() {
  const TvdxComponent* first = SelectionList.empty() ? nullptr : SelectionList.front();
  if (!Page)
    GlobalResources().Help("TvdxSyntaxMemo");
  else if (dynamic_cast<TvdxDialogPage*>(Page))
    GlobalResources().Help("TvdxDialogPage");
  else if (dynamic_cast<const TvdxDialogComponent*>(first))
    GlobalResources().Help("TvdxDialogComponent");
  else
    GlobalResources().Help("TvdxDesignerForm");
}

void TvdxDesignerForm::About() {
  QDialog window(this);
  window.setObjectName("vdxAboutForm");
  window.setWindowTitle(AnsiToQString(GetResourceText(2600)));
  auto* column = new QVBoxLayout(&window);
  auto* name = new QLabel("Vendarolix", &window);
  name->setObjectName("NameL");
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  name->setFont(bold);
  auto* kind = new QLabel(AnsiToQString(GetResourceText(2601)), &window);
  auto* version =
      new QLabel(AnsiToQString(GetResourceText(2602) + " " + Report->Version()), &window);
  version->setObjectName("VersionL");
  auto* buttons = new QDialogButtonBox(&window);
  QPushButton* close =
      buttons->addButton(AnsiToQString(GetResourceText(2603)), QDialogButtonBox::AcceptRole);
  close->setObjectName("CloseB");
  connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  for (QWidget* part : {static_cast<QWidget*>(name), static_cast<QWidget*>(kind),
                        static_cast<QWidget*>(version), static_cast<QWidget*>(buttons)})
    column->addWidget(part);
  AboutWindow = &window;
  window.exec();
  AboutWindow = nullptr;
}

void TvdxDesignerForm::ViewOptions() {
  if (!OptionsDialog) return;
  const TvdxRulerUnits before = Settings.Units;
  if (!OptionsDialog()) return;
  if (Settings.Units != before) {
    ReportUnits = Settings.Units;
    if (dynamic_cast<TvdxReportPage*>(Page) && !dynamic_cast<TvdxDMPPage*>(Page))
      SetUnits(Settings.Units);
  }
  // A dialog page's grid is Grid4 whatever the units.
  ApplyWorkspaceGrid();
  Workspace->Repaint();
  CodeMemo->update();
}

void TvdxDesignerForm::PageSettings() {
  auto* page = dynamic_cast<TvdxReportPage*>(Page);
  if (!page || page->IsSubReport() || IsRestricted(drDontChangePageOptions) ||
      !PageSettingsDialog || !PageSettingsDialog(*page))
    return;
  SetModified(true);
  SetPageGeometry();
}

void TvdxDesignerForm::PagePopupPopup() {
  const QList<QAction*> items = PagePopup->actions();
  for (QAction* item : items)
    if (item->property(EditorItemTag).isValid()) delete item;
  TvdxComponent* first = SelectionList.empty() ? nullptr : SelectionList.front();
  const bool childBand = dynamic_cast<TvdxBand*>(first) &&
                         !dynamic_cast<TvdxColumnFooter*>(first) &&
                         !dynamic_cast<TvdxOverlay*>(first);
  PagePopup->findChild<QAction*>("AddChildMI")->setVisible(childBand);
  QAction* edit = PagePopup->findChild<QAction*>("EditMI1");
  QAction* separator = PagePopup->findChild<QAction*>("SepMI12");
  QAction* end = PagePopup->findChild<QAction*>("SepMI8");
  const TvdxComponentEditorClass make =
      first ? ComponentEditorRegistry().FindEditor(first->ClassType()) : nullptr;
  edit->setEnabled(false);
  separator->setVisible(false);
  PagePopup->setDefaultAction(nullptr);
  if (!make) return;
  TPopupMenu menu(nullptr);
  const std::unique_ptr<TvdxComponentEditor> editor(make(first, this, &menu));
  editor->GetMenuItems();
  edit->setEnabled(editor->HasEditor());
  if (editor->HasEditor()) PagePopup->setDefaultAction(edit);
  separator->setVisible(menu.Count() > 0);
  for (int i = 0; i < menu.Count(); ++i) {
    const TMenuItem* item = menu.Items(i);
    // An item "-" divides the editor's items, as in every menu of the designer.
    const bool separator = item->Caption() == "-";
    auto* copy = new QAction(separator ? QString() : AnsiToQString(item->Caption()), PagePopup);
    copy->setProperty(EditorItemTag, item->Tag());
    copy->setSeparator(separator);
    copy->setCheckable(item->Checked());
    copy->setChecked(item->Checked());
    PagePopup->insertAction(end, copy);
    connect(copy, &QAction::triggered, this,
            [this, object = first, tag = item->Tag(), checked = item->Checked()] {
              RunEventHandler([&] {
                if (std::find(Objects.begin(), Objects.end(), object) == Objects.end()) return;
                const TvdxComponentEditorClass again =
                    ComponentEditorRegistry().FindEditor(object->ClassType());
                if (!again) return;
                TPopupMenu scratch(nullptr);
                const std::unique_ptr<TvdxComponentEditor> run(again(object, this, &scratch));
                if (run->Execute(tag, !checked)) SetModified(true);
              });
            });
  }
}

}  // namespace report
