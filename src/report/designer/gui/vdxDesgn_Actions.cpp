// The designer window's commands beyond pages, files and the clipboard: Select All, z-order,
// find and replace, the page and tab menus, the scale box, the tool windows, help, About, the
// View options and the dialogs behind the Report menu, each opened through a hook. Which of them
// are enabled is decided by vdxDesgnCommands and applied in UpdateControls.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxConnEditorForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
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
#include "report/engine/gui/vdxSearchDialog.h"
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

std::string Res(const char* name) { return GlobalResources().Get(name); }

// Where each copied component editor item keeps its tag.
constexpr const char* EditorItemTag = "editorTag";

}  // namespace

void TvdxDesignerForm::CreateCommands() {
  const std::pair<const char*, std::function<void()>> handlers[] = {
      {"DeleteCmd", [this] { Workspace->DeleteObjects(); }},
      {"SelectAllCmd", [this] { SelectAll(); }},
      {"EditCmd", [this] { EditSelectedObject(); }},
      {"BringToFrontCmd", [this] { BringToFront(); }},
      {"SendToBackCmd", [this] { SendToBack(); }},
      {"GroupCmd", [this] { Workspace->GroupObjects(); }},
      {"UngroupCmd", [this] { Workspace->UngroupObjects(); }},
      {"FindCmd", [this] { Find(false); }},
      {"ReplaceCmd", [this] { Find(true); }},
      {"FindNextCmd", [this] { FindAgain(); }},
      {"NewItemCmd",
       [this] {
         if (!IsRestricted(drDontCreateReport) && NewItemDialog) NewItemDialog();
       }},
      {"PageSettingsCmd", [this] { PageSettings(); }},
      {"ReportDataCmd",
       [this] {
         if (IsRestricted(drDontEditReportData) || !ReportDataDialog || !ReportDataDialog()) return;
         SetModified(true);
         UpdateDataTree();
       }},
      {"VariablesCmd",
       [this] {
         if (IsRestricted(drDontEditVariables) || !VariablesDialog || !VariablesDialog()) return;
         SetModified(true);
         UpdateDataTree();
       }},
      {"ReportStylesCmd",
       [this] {
         if (IsRestricted(drDontChangeReportOptions) || !ReportStylesDialog ||
             !ReportStylesDialog())
           return;
         SetModified(true);
         Report->Styles()->Apply();
         RepaintWorkspace();
       }},
      {"ReportOptionsCmd",
       [this] {
         if (IsRestricted(drDontChangeReportOptions) || !ReportOptionsDialog ||
             !ReportOptionsDialog())
           return;
         // The report may print on another printer now, whose fonts the box lists.
         FontNameCB->PopulateList();
         SetModified(true);
       }},
      {"DeleteGuidesCmd", [this] { DeleteGuides(); }},
      {"OptionsCmd", [this] { ViewOptions(); }},
      {"HelpContentsCmd", [this] { HelpContents(); }},
      {"AboutCmd", [this] { About(); }},
      {"ToolbarsCmd", [this] { UpdateToolbarChecks(); }},
  };
  for (const auto& [name, handler] : handlers) {
    QAction* action = FindAction(name);
    action->setEnabled(std::string_view(name) != "FindNextCmd");
    connect(action, &QAction::triggered, this,
            [run = handler] { RunEventHandler([&run] { run(); }); });
  }
  const std::pair<const char*, QWidget*> tools[] = {{"InspectorTBCmd", ObjectInspector},
                                                    {"DataTreeTBCmd", DataTree},
                                                    {"ReportTreeTBCmd", ReportTree}};
  for (const auto& [name, tool] : tools) {
    QAction* action = FindAction(name);
    action->setEnabled(true);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this,
            [this, window = tool](bool checked) { ShowToolWindow(window, checked); });
  }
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

  // The keys of the classic editing shortcuts beside Ctrl+C, V and X.
  FindAction("CopyCmd")->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
  FindAction("PasteCmd")->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
  FindAction("CutCmd")->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
  connect(new QShortcut(QKeySequence("Ctrl+E"), this), &QShortcut::activated, this,
          [this] { RunEventHandler([this] { TabChange(0); }); });

  // Paste follows the clipboard as it changes, whoever changed it.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    FindAction("PasteCmd")->setEnabled(PasteEnabled(Page, FClipboard->PasteAvailable()));
  });

  ConnectTypedBox(ScaleCB, [this](int index, const QString& text) {
    RunEventHandler([this, index, text] { ScaleBoxChosen(index, text); });
  });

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

void TvdxDesignerForm::Find(bool replace) {
  TvdxSearchDialog dialog(this);
  dialog.ReplacePanel->setVisible(replace);
  // On a page every search starts at the first object.
  dialog.TopCB->setEnabled(!Page);
  if (!dialog.Execute()) return;
  FSearch.Text = dialog.TextE->text().toStdU16String();
  FSearch.Replacement = dialog.ReplaceE->text().toStdU16String();
  FSearch.MatchCase = dialog.CaseCB->isChecked();
  FSearch.ReplaceMode = replace;
  FSearch.All = false;
  FSearch.Start = 0;
  if (!Page && !dialog.TopCB->isChecked()) FSearch.Start = CodeMemo->Model().GetCaretOffset();
  FindAction("FindNextCmd")->setEnabled(true);
  FindAgain();
}

void TvdxDesignerForm::FindAgain() {
  if (FSearch.Text.empty()) return;
  FSearch.Cancelled = false;
  bool found = false;
  // After All the search goes on to the last match without asking again.
  while (SearchOnce()) {
    found = true;
    if (!FSearch.All || FSearch.Cancelled) break;
  }
  // One change, one undo step, however many replacements All made.
  if (FSearch.Replaced) {
    FSearch.Replaced = false;
    SetModified(true);
  }
  if (!found)
    UiService().MessageDlg(nullptr, Res("mbInfo"),
                           Format(Res("dsTextNotFound"), {WideToAnsi(FSearch.Text)}), mtInformation,
                           {mbOK});
}

bool TvdxDesignerForm::SearchOnce() {
  if (!Page) {
    const std::string text = WideToAnsi(FSearch.Text);
    int position = FSearch.Start;
    if (!CodeMemo->Model().SearchText(text, FSearch.MatchCase, position)) return false;
    if (FSearch.ReplaceMode && ConfirmReplace()) {
      const std::string replacement = WideToAnsi(FSearch.Replacement);
      CodeMemo->Model().SetSelText(replacement);
      // The next search starts after the replacement, never inside it.
      position += int(replacement.size()) - int(text.size());
      FSearch.Replaced = true;
    }
    FSearch.Start = position;
    CodeMemo->update();
    return true;
  }
  const int index = FindMemo(Objects, FSearch.Start, FSearch.Text, FSearch.MatchCase);
  if (index < 0) return false;
  FSearch.Start = index + 1;
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(Objects[size_t(index)]);
  SelectionList.assign(1, memo);
  SelectionChanged(nullptr);
  Workspace->Repaint();
  if (FSearch.ReplaceMode && ConfirmReplace()) {
    memo->SetText(ReplaceEveryOccurrence(memo->GetText(), FSearch.Text, FSearch.Replacement,
                                         FSearch.MatchCase));
    FSearch.Replaced = true;
    Workspace->Repaint();
  }
  return true;
}

bool TvdxDesignerForm::ConfirmReplace() {
  if (FSearch.All) return true;
  const TModalResult answer = UiService().MessageDlg(
      nullptr, Res("mbConfirm"), Format(Res("dsReplace"), {WideToAnsi(FSearch.Text)}),
      mtConfirmation, {mbYes, mbNo, mbCancel, mbAll});
  FSearch.All = answer == mrAll;
  FSearch.Cancelled = answer == mrCancel;
  return answer == mrYes || answer == mrAll;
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
