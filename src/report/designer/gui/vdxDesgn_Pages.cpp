// The designer window's operations: showing the report and its pages, the modified state with
// its undo snapshots, new report, pages, open, save, preview, undo and redo, the close question,
// scale and units. Whoever replaces the report's object tree calls LockSelection first and
// ReloadReport or ReloadPages afterwards, so no list holds a freed object.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerFormatBars.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxEditExpr.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxDesgnCommands.h"
#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "script/qs_catalogue.h"
#include "script/qs_script.h"

namespace report {

namespace {

constexpr double vd01cm = PixelsPerMillimetre;
constexpr double vd1cm = 10 * PixelsPerMillimetre;
constexpr double vd01in = 9.6;
constexpr double vd1in = 96;

std::string Res(const char* name) { return GlobalResources().Get(name); }

// The table's text ends with its own blank ("Save changes to ").
std::string SaveChangesQuestion(const std::string& title) {
  return Res("dsSaveChangesTo") + title + "?";
}

int PixelsOf(double millimetres) { return int(std::lround(millimetres * 96 / 25.4)); }

bool IsReportPage(const TvdxComponent* page) {
  return dynamic_cast<const TvdxReportPage*>(page) != nullptr;
}

// The caption strip above each band, by the units' grid.
double BandCaptionHeight(TvdxRulerUnits units, bool shown) {
  if (!shown) return 0;
  switch (units) {
    case ruCM:
      return 5 * vd01cm;
    case ruInches:
      return 2 * vd01in;
    case ruChars:
      return vd1CharY;
    default:
      return 16;
  }
}

// An empty page of the class of page, for a snapshot of it to be loaded into.
TvdxPage* NewPageLike(const TvdxPage* page) {
  if (dynamic_cast<const TvdxDMPPage*>(page)) return new TvdxDMPPage(nullptr);
  return new TvdxReportPage(nullptr);
}

int IndexOfPage(const TvdxReport& report, const TvdxComponent* page) {
  const auto& pages = report.Objects();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == page) return int(i);
  return -1;
}

template <class B>
B* AddBand(TvdxComponent* page, const char* name, double top, double height) {
  auto* band = new B(page);
  band->SetName(name);
  band->SetTop(top);
  band->SetHeight(height);
  return band;
}

}  // namespace

TStrings* TvdxDesignerForm::GetScriptLines() {
  FScriptLines->Assign(CodeMemo->GetLines());
  return FScriptLines.get();
}

void TvdxDesignerForm::StoreScript() { Report->ScriptText()->Assign(*GetScriptLines()); }

void TvdxDesignerForm::ShowScript() {
  CodeMemo->SetSyntax(Report->ScriptLanguage);
  CodeMemo->SetLines(*Report->ScriptText());
}

std::string TvdxDesignerForm::EditExpression(const std::string& expr) {
  return TvdxExprEditorForm(this, Report).Execute(expr);
}

void TvdxDesignerForm::LockSelection() {
  Objects.clear();
  SelectionList.clear();
  Inspector->Model().Lock();
  Inspector->Model().SetSelectedObjects(&SelectionList);
  Page = nullptr;
  // The page and its form may go with the tree; the workspace must not go with them.
  DetachDialogForm();
  Workspace->SuspendInput();
  Workspace->Page = nullptr;
}

void TvdxDesignerForm::RepaintWorkspace() { Workspace->Repaint(); }

void TvdxDesignerForm::MakeEmptyReport() {
  Report->Clear();
  AddEmptyPages();
}

void TvdxDesignerForm::AddEmptyPages() {
  auto* data = new TvdxDataPage(Report);
  data->SetName("Data");
  TvdxReportPage* page =
      Report->DotMatrixReport ? new TvdxDMPPage(Report) : new TvdxReportPage(Report);
  page->SetName("Page1");
  if (!Report->DotMatrixReport) page->LoadPrinterDefaults();
}

void TvdxDesignerForm::ReloadReport() {
  if (Report->GetPagesCount() == 0) AddEmptyPages();
  if (!EditsPreviewPage) Report->CheckDataPage();
  ShowScript();
  CodeMemo->SetModified(false);
  ReloadPages(-2);
  UpdateDataTree();
  UpdateRecentFiles(Report->FileName);
  UpdateCaption();
  FPictures->Clear();
  for (TvdxComponent* object : Report->AllObjects())
    if (auto* view = dynamic_cast<TvdxPictureView*>(object)) FPictures->StorePicture(*view);
  FUndo.ClearUndo();
  SetModified(false);
}

void TvdxDesignerForm::ReloadPages(int index) {
  DetachDialogForm();
  FReloadingTabs = true;
  while (Tabs->count() > 0) Tabs->removeTab(0);
  Tabs->addTab(AnsiToQString(Res("dsCode")));
  const auto& pages = Report->Objects();
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i]->IsDesigning = true;
    Tabs->addTab(PageTabCaption(int(i)));
  }
  FReloadingTabs = false;
  const int count = int(pages.size());
  int chosen = 0;
  if (index == -1) {
    SetPage(nullptr);
    return;
  }
  if (index == -2) {
    chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
      if (!dynamic_cast<const TvdxDataPage*>(pages[size_t(i)])) chosen = i;
    if (chosen < 0) return;
  } else if (index >= 0 && index < count) {
    chosen = index;
  }
  if (count == 0) return;
  if (auto* page = dynamic_cast<TvdxPage*>(pages[size_t(chosen)])) {
    SetPage(page);
  } else {
    Report->Errors()->Add("Page object is not page");
  }
}

QString TvdxDesignerForm::PageTabCaption(int index) const {
  const TvdxComponent* page = Report->Objects()[size_t(index)];
  const auto* reportPage = dynamic_cast<const TvdxReportPage*>(page);
  if (reportPage && reportPage->SubReport()) return AnsiToQString(reportPage->SubReport()->Name());
  if (dynamic_cast<const TvdxDataPage*>(page)) return AnsiToQString(Res("dsData"));
  if (!page->Name().empty()) return AnsiToQString(page->Name());
  return AnsiToQString(Res("dsPage") + std::to_string(index + 1));
}

void TvdxDesignerForm::SetPage(TvdxPage* page) {
  TvdxCustomDesigner::SetPage(page);
  UpdateObjectsToolbar();
  FReloadingTabs = true;
  Tabs->setCurrentIndex(page ? IndexOfPage(*Report, page) + 1 : 0);
  FReloadingTabs = false;
  DetachDialogForm();
  // The workspace takes the page once its objects are listed.
  Workspace->Page = nullptr;
  Panels->setCurrentIndex(page ? 0 : 1);
  if (!page) {
    CodeMemo->setFocus();
    StatusPosition.clear();
    StatusSize.clear();
    UpdateControls();
    return;
  }
  QPalette palette = ScrollContent->palette();
  Workspace->SetPageColor(clWhite);
  if (auto* reportPage = dynamic_cast<TvdxReportPage*>(page)) {
    SetUnits(dynamic_cast<TvdxDMPPage*>(reportPage) ? ruChars : ReportUnits);
    palette.setColor(QPalette::Window, QColorOf(Settings.WorkspaceColor));
  } else if (auto* dialog = dynamic_cast<TvdxDialogPage*>(page)) {
    SetUnits(ruPixels);
    palette.setColor(QPalette::Window, QColorOf(dialog->Color));
    Workspace->SetPageColor(dialog->Color);
    AttachDialogForm(dialog);
  } else if (dynamic_cast<TvdxDataPage*>(page)) {
    SetUnits(ruPixels);
    palette.setColor(QPalette::Window, QColorOf(Settings.WorkspaceColor));
  } else {
    Report->Errors()->Add("Page object is not page");
  }
  ScrollContent->setPalette(palette);
  SetPageGeometry();
  if (isVisible()) ScrollBox->setFocus();
  RefreshPageObjects();
  RestoreTabScroll();
}

void TvdxDesignerForm::SetPageGeometry() {
  FGeometry = {};
  if (auto* page = dynamic_cast<TvdxReportPage*>(Page)) {
    FGeometry.OriginX = 10;
    FGeometry.OriginY = 10;
    FGeometry.Width = PixelsOf(page->PaperWidth());
    FGeometry.Height = PixelsOf(page->PaperHeight()) * (page->LargeDesignHeight ? 5 : 1);
    FGeometry.LeftMargin = PixelsOf(page->LeftMargin);
    FGeometry.TopMargin = PixelsOf(page->TopMargin);
    FGeometry.RightMargin = PixelsOf(page->RightMargin);
    FGeometry.BottomMargin = PixelsOf(page->BottomMargin);
  } else if (Page) {
    FGeometry.Width = int(std::lround(Page->Width()));
    FGeometry.Height = int(std::lround(Page->Height()));
  }
  Workspace->SetPageDimensions(
      FGeometry.Width, FGeometry.Height,
      {FGeometry.LeftMargin, FGeometry.TopMargin, FGeometry.RightMargin, FGeometry.BottomMargin});
  ScrollBox->horizontalScrollBar()->setValue(0);
  ScrollBox->verticalScrollBar()->setValue(0);
  ApplyScale();
}

void TvdxDesignerForm::ApplyScale() {
  // An attached dialog form's window holds the workspace, which fills it whatever the page's
  // geometry put it.
  if (AttachedDialog) {
    if (Workspace->parentWidget() != ScrollContent)
      Workspace->setGeometry(Workspace->parentWidget()->rect());
    return;
  }
  const double scale = IsReportPage(Page) ? FScale : 1;
  ScrollContent->resize(int(std::lround((FGeometry.OriginX * 2 + FGeometry.Width) * scale)),
                        int(std::lround((FGeometry.OriginY * 2 + FGeometry.Height) * scale)));
  Workspace->SetOrigin(
      {int(std::lround(FGeometry.OriginX * scale)), int(std::lround(FGeometry.OriginY * scale))});
  Workspace->SetScale(scale);
  UpdateRulers();
}

void TvdxDesignerForm::AttachDialogForm(TvdxDialogPage* page) {
  TvdxDialogForm& form = *page->Form();
  form.SetBorderStyle(bsSizeable);
  form.OnBoundsChanged = [this, page](TObject*) {
    const TvdxDialogForm& moved = *page->Form();
    page->SetLeft(moved.Left());
    page->SetTop(moved.Top());
    page->SetWidth(moved.Width());
    page->SetHeight(moved.Height());
    SetModified(true);
  };
  form.OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
    if (shift != TShiftState{ssCtrl}) return;
    static constexpr std::pair<char, const char*> commands[] = {
        {'C', "CopyCmd"}, {'V', "PasteCmd"},     {'X', "CutCmd"},  {'Z', "UndoCmd"},
        {'Y', "RedoCmd"}, {'A', "SelectAllCmd"}, {'S', "SaveCmd"},
    };
    for (const auto& [letter, name] : commands) {
      if (key != letter) continue;
      key = 0;
      // Later, not inside the form's key event: undo and redo free the page and its form.
      QTimer::singleShot(0, this, [this, command = name] { FindAction(command)->trigger(); });
      return;
    }
  };
  AttachedDialog = page;
  if (!Application || Application->Headless()) return;
  // The designer's own window, made here rather than by Show so that it belongs to the designer
  // before it is first mapped: the window manager then keeps it above the designer, and it takes
  // input while the designer is modal (a window manager keeps only dialog and tool windows above
  // the window they belong to). It stays where the page places it.
  form.DestroyWidgets();
  form.CreateWidgets(nullptr);
  QWidget* window = form.Widget();
  window->setParent(this, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  Workspace->setParent(window);
  Workspace->setGeometry(window->rect());
  Workspace->show();
  Workspace->raise();
  window->installEventFilter(this);
  form.Show();
  Workspace->setFocus();
}

void TvdxDesignerForm::DetachDialogForm() {
  TvdxDialogPage* page = AttachedDialog;
  AttachedDialog = nullptr;
  if (!page) return;
  TvdxDialogForm& form = *page->Form();
  form.OnBoundsChanged = nullptr;
  form.OnKeyDown = nullptr;
  form.Hide();
  if (Workspace->parentWidget() != ScrollContent) {
    Workspace->setParent(ScrollContent);
    Workspace->show();
  }
  // A run makes the form's window afresh, as a window of its own with its controls linked.
  form.DestroyWidgets();
}

void TvdxDesignerForm::RefreshPageObjects() {
  Objects = Page ? Page->AllObjects() : std::vector<TvdxComponent*>{};
  Objects.push_back(Report);
  if (Page) Objects.push_back(Page);
  SelectionList.assign(1, Page);
  Inspector->Model().SetObjects(Objects);
  Inspector->Model().Unlock();
  Workspace->Page = Page;
  if (Page) Workspace->ResumeInput();
  ApplyWorkspaceGrid();
  Workspace->Repaint();
  SelectionChanged(nullptr);
  ReportTreeForm()->UpdateTree();
}

void TvdxDesignerForm::ConnectWorkspace() {
  Workspace->Objects = &Objects;
  Workspace->SelectionList = &SelectionList;
  Workspace->OnWorkspaceChange = [this](TvdxDesignerWorkspace&) { ObjectModified(Workspace); };
  Workspace->OnEdit = [this](TvdxDesignerWorkspace&) { EditSelectedObject(); };
  Workspace->OnInsert = [this](TvdxDesignerWorkspace&) { InsertObject(); };
  Workspace->OnNotifyPosition = [this](TvdxDesignerWorkspace&, const TvdxFloatRect& r) {
    NotifyPosition(r.Left, r.Top, r.Right, r.Bottom);
  };
  Workspace->OnSelectionChanged = [this](TvdxDesignerWorkspace&) { SelectionChanged(Workspace); };
  Workspace->OnMove = [this](TvdxDesignerWorkspace&) { ScrollContent->update(); };
}

void TvdxDesignerForm::ApplyWorkspaceGrid() {
  Workspace->GridAlign = Settings.GridAlign;
  Workspace->GridLCD = Settings.GridLCD;
  Workspace->FreeBandsPlacement = Settings.FreeBands;
  Workspace->BandsGap = Settings.BandsGap;
  Workspace->ShowBandCaptions = Settings.ShowBandCaptions;
  Workspace->ShowGrid = Settings.ShowGrid;
  Workspace->ShowGuides = Settings.ShowGuides;
  Workspace->DropFields = Settings.DropFields;
  uint8_t type = 0;
  double x = Settings.Grid3, y = Settings.Grid3;
  if (AttachedDialog) {
    type = 3;
    x = y = Settings.Grid4;
  } else if (FUnits == ruCM) {
    type = 1;
    x = y = Settings.Grid1 * vd1cm;
  } else if (FUnits == ruInches) {
    type = 2;
    x = y = Settings.Grid2 * vd1in;
  } else if (FUnits == ruChars) {
    type = 4;
    x = vd1CharX;
    y = vd1CharY;
  }
  Workspace->GridX = x;
  Workspace->GridY = y;
  Workspace->SetGridType(type);
}

void TvdxDesignerForm::SetModified(bool value) { ShowModified(value, true); }

void TvdxDesignerForm::ShowModified(bool value, bool snapshot) {
  TvdxCustomDesigner::SetModified(value);
  StoreScript();
  if (snapshot) {
    FUndo.AddUndo(UndoTarget());
    FUndo.ClearRedo();
  }
  // A formatting control that made the change keeps what the person is choosing in it; Save
  // and Undo follow the change all the same.
  if (FModifiedSender != this)
    UpdateControls();
  else
    UpdateCommandStates();
  // A page renamed in the inspector shows its new name on its tab.
  if (FModifiedSender == Inspector && Page && !SelectionList.empty() &&
      SelectionList.front() == Page) {
    const int index = IndexOfPage(*Report, Page);
    Tabs->setTabText(index + 1, PageTabCaption(index));
  }
  // A dialog or a command may have changed what the workspace and the inspector show.
  if (FModifiedSender != Workspace) Workspace->UpdateView();
  if (FModifiedSender != Inspector) Inspector->Model().UpdateProperties();
  ReportTreeForm()->UpdateTree();
  FModifiedSender = nullptr;
}

TvdxComponent* TvdxDesignerForm::UndoTarget() const {
  if (EditsPreviewPage && Page) return Page;
  return Report;
}

void TvdxDesignerForm::ObjectModified(QObject* sender) {
  FModifiedSender = sender;
  SetModified(true);
}

void TvdxDesignerForm::SelectionChanged(QObject* sender) {
  if (FReloadingTabs) return;
  if (sender != Inspector) Inspector->Model().SetSelectedObjects(&SelectionList);
  if (sender != ReportTree) ReportTreeForm()->UpdateSelection();
  DataTreeForm()->SelectCurrentDataset(SelectionList);
  UpdateControls();
}

void TvdxDesignerForm::EditSelectedObject() {
  if (SelectionList.empty() || !SelectionList.front()) return;
  TvdxComponent* first = SelectionList.front();
  if (first->Restrictions.Contains(rfDontEdit)) return;
  const TvdxComponentEditorClass make = ComponentEditorRegistry().FindEditor(first->ClassType());
  if (!make) return;
  std::unique_ptr<TvdxComponentEditor> editor(make(first, this, nullptr));
  if (editor->HasEditor() && editor->Edit()) {
    SetModified(true);
    if (first == Page) SetPageGeometry();
  }
}

void TvdxDesignerForm::UpdateControls() {
  UpdateCommandStates();
  FFormatBars->UpdateControls();
}

void TvdxDesignerForm::UpdateCommandStates() {
  TvdxCommandContext context{Report,
                             Page,
                             &SelectionList,
                             &Objects,
                             FUndo.UndoCount(),
                             FUndo.RedoCount(),
                             Modified,
                             FClipboard->PasteAvailable()};
  context.DontChangePageOptions = IsRestricted(drDontChangePageOptions);
  context.DontDeletePage = IsRestricted(drDontDeletePage);
  context.DontSaveReport = IsRestricted(drDontSaveReport);
  ApplyCommandStates(CommandStates(context));
  StatusPanel2->setText(AnsiToQString(SelectionStatusText(*Report, SelectionList)));
}

void TvdxDesignerForm::UpdateCaption() { setWindowTitle(AnsiToQString("Vendarolix - " + Title())); }

std::string TvdxDesignerForm::Title() const {
  if (!Report->FileName.empty()) return ExtractFileName(Report->FileName);
  return Res("dsUntitled") + "." + TemplatesExt;
}

bool TvdxDesignerForm::CheckModified() {
  if (!Modified) return true;
  const TModalResult answer =
      UiService().MessageDlg(nullptr, Res("mbConfirm"), SaveChangesQuestion(Title()),
                             mtConfirmation, mbYesNoCancel, TQuestionRisk::Overwrites);
  if (answer == mrCancel) return false;
  return answer != mrYes || SaveReportFile(false, true);
}

void TvdxDesignerForm::NewReport() {
  if (IsRestricted(drDontCreateReport) || !CheckModified()) return;
  const double band = NewBandSize(ReportUnits);
  const double caption = BandCaptionHeight(ReportUnits, Settings.ShowBandCaptions);
  LockSelection();
  Report->Clear();
  auto* data = new TvdxDataPage(Report);
  data->SetName("Data");
  auto* page = new TvdxReportPage(Report);
  page->SetName("Page1");
  ApplyNewReportDefaults();
  AddBand<TvdxReportTitle>(page, "ReportTitle1", caption, band);
  AddBand<TvdxMasterData>(page, "MasterData1", 2 * caption + 2 * band, band);
  auto* footer = AddBand<TvdxPageFooter>(page, "PageFooter1", 3 * caption + 4 * band, band);
  auto* memo = new TvdxMemoView(footer);
  memo->SetName("Memo1");
  memo->SetLeft((page->PaperWidth() - page->LeftMargin - page->RightMargin - 20) * vd01cm);
  memo->SetTop(0);
  memo->SetWidth(2 * vd1cm);
  memo->SetHeight(5 * vd01cm);
  memo->HAlign = haRight;
  memo->SetText(u"[Page#]");
  ReloadPages(-2);
  // The cleared report has no datasets: the tree must not offer the previous report's fields.
  UpdateDataTree();
  UpdateCaption();
  SetModified(false);
}

void TvdxDesignerForm::ApplyNewReportDefaults() {
  auto* page = dynamic_cast<TvdxReportPage*>(Report->GetPages(1));
  TvdxDesigner* component = DesignerComponent();
  Report->ScriptLanguage = component ? component->DefaultScriptLanguage : "PascalScript";
  GetEmptyScript(*Report->ScriptText(), Report->ScriptLanguage);
  ShowScript();
  if (component) {
    page->LeftMargin = component->DefaultLeftMargin;
    page->RightMargin = component->DefaultRightMargin;
    page->TopMargin = component->DefaultTopMargin;
    page->BottomMargin = component->DefaultBottomMargin;
    page->SetPaperSize(component->DefaultPaperSize);
    page->SetOrientation(component->DefaultOrientation);
  } else {
    page->LoadPrinterDefaults();
  }
}

void TvdxDesignerForm::NewPage() {
  if (IsRestricted(drDontCreatePage)) return;
  LockSelection();
  TvdxReportPage* page =
      Report->DotMatrixReport ? new TvdxDMPPage(Report) : new TvdxReportPage(Report);
  page->CreateUniqueName();
  page->LoadPrinterDefaults();
  ReloadPages(Report->GetPagesCount() - 1);
  SetModified(true);
}

void TvdxDesignerForm::NewDialog() {
  if (IsRestricted(drDontCreatePage)) return;
  LockSelection();
  auto* page = new TvdxDialogPage(Report);
  page->CreateUniqueName();
  page->SetLeft(265);
  page->SetTop(150);
  page->SetWidth(300);
  page->SetHeight(200);
  if (TvdxDesigner* component = DesignerComponent()) page->SetFont(component->DefaultFont());
  ReloadPages(Report->GetPagesCount() - 1);
  SetModified(true);
}

void TvdxDesignerForm::DeletePage() {
  if (IsRestricted(drDontDeletePage) || !FindAction("DeletePageCmd")->isEnabled()) return;
  TvdxPage* page = Page;
  LockSelection();
  if (auto* reportPage = dynamic_cast<TvdxReportPage*>(page); reportPage && reportPage->SubReport())
    delete reportPage->SubReport();
  delete page;
  ReloadPages(-2);
  SetModified(true);
}

void TvdxDesignerForm::OpenReportFile(const std::string& fileName, bool useEvent) {
  if (IsRestricted(drDontLoadReport)) return;
  const TvdxSilentModeScope messageBoxes(*Report, simMessageBoxes);
  TvdxDesigner* component = DesignerComponent();
  std::string name = fileName;
  if (name.empty()) {
    if (useEvent && component && component->OnLoadReport) {
      LockSelection();
      if (component->OnLoadReport(Report))
        ReloadReport();
      else
        ReloadPages(-2);
      return;
    }
    TFileDialogOptions options;
    options.Kind = TFileDialogKind::Open;
    options.Filter = GetResourceText(2471);
    options.InitialDir = DesignerDialogFolder(TFileDialogKind::Open, *Report);
    if (!UiService().FileDialog(nullptr, options) || !CheckModified()) return;
    name = options.FileName;
  } else {
    if (!CheckModified()) return;
    if (useEvent && component && component->OnLoadRecentReport) {
      LockSelection();
      if (component->OnLoadRecentReport(Report, name))
        ReloadReport();
      else
        ReloadPages(-2);
      return;
    }
  }
  LockSelection();
  bool loaded = false;
  // The message names the file, and why it could not be read when the system says so.
  std::string failure = Res("dsCantLoad") + "\r\n" + name;
  try {
    loaded = Report->LoadFromFile(name);
  } catch (const std::exception& e) {
    loaded = false;
    failure += std::string("\r\n") + e.what();
  }
  if (!loaded) {
    UiService().MessageDlg(nullptr, Res("mbError"), failure, mtError, {mbOK});
    MakeEmptyReport();
  }
  ReloadReport();
}

bool TvdxDesignerForm::SaveReportFile(bool saveAs, bool useEvent) {
  if (IsRestricted(drDontSaveReport)) return false;
  // A value typed into the inspector is part of what is saved.
  Inspector->Model().SetItemIndex(Inspector->Model().ItemIndex());
  StoreScript();
  Report->ReportOptions()->LastChange = Now();
  TvdxDesigner* component = DesignerComponent();
  if (useEvent && component && component->OnSaveReport) {
    // The host's answer decides: a save it refused leaves the report modified.
    const bool saved = component->OnSaveReport(Report, saveAs);
    if (saved) {
      UpdateRecentFiles(Report->FileName);
      UpdateCaption();
      ShowModified(false, false);
    }
    return saved;
  }
  if (saveAs || Report->FileName.empty()) {
    TFileDialogOptions options;
    options.Kind = TFileDialogKind::Save;
    options.Filter = Res("dsRepFilter");
    options.FileName = Report->FileName;
    options.InitialDir = DesignerDialogFolder(TFileDialogKind::Save, *Report);
    if (!UiService().FileDialog(nullptr, options)) return false;
    std::string name = options.FileName;
    if (ExtractFileExt(name).empty()) name += "." + TemplatesExt;
    Report->ReportOptions()->Compressed = false;
    Report->FileName = name;
  }
  Report->SaveToFile(Report->FileName);
  UpdateRecentFiles(Report->FileName);
  UpdateCaption();
  // A save changes neither history: the first Undo after it takes back the last edit, and what
  // was undone before it can still be redone.
  ShowModified(false, false);
  return true;
}

void TvdxDesignerForm::Preview() {
  if (IsRestricted(drDontPreviewReport)) return;
  Inspector->Model().SetItemIndex(Inspector->Model().ItemIndex());
  // A second run would share the paused run's script, whose statements are held mid-way.
  if (FDebugger->Paused) return FDebugger->Run();
  SaveTabScroll();
  StoreScript();
  if (!Report->PrepareScript()) {
    ShowScriptError();
    return;
  }
  DetachDialogForm();
  const int pageIndex = Page ? IndexOfPage(*Report, Page) : -1;
  TvdxPreviewOptions& preview = *Report->PreviewOptions();
  TvdxEngineOptions& engine = *Report->EngineOptions();
  const bool modal = preview.Modal, destroyForms = engine.DestroyForms, mdi = preview.MDIChild;
  TvdxCustomPreview* control = Report->Preview();
  FUndo.AddUndo(Report);
  Report->SetPreview(nullptr);
  preview.Modal = true;
  engine.DestroyForms = false;
  preview.MDIChild = false;
  try {
    Report->ShowReport(true);
  } catch (...) {
    // The template comes back below all the same; the person is told why the run stopped.
    HandleCurrentException();
  }
  LockSelection();
  // Running may change objects; the template comes back from the snapshot in every case.
  FUndo.Undo(Report);
  Report->Script()->ClearItems(TqsOwnerTag(reinterpret_cast<std::uintptr_t>(Report)));
  Report->SetPreview(control);
  preview.Modal = modal;
  engine.DestroyForms = destroyForms;
  preview.MDIChild = mdi;
  if (pageIndex == -1) {
    ReloadPages(-2);
    SetPage(nullptr);
  } else {
    ReloadPages(pageIndex);
  }
}

void TvdxDesignerForm::ShowScriptError() {
  SetPage(nullptr);
  const TqsScript& script = *Report->Script();
  const TPoint pos = PositionTextToPoint(script.ErrorPosition);
  TvdxSyntaxMemoModel& editor = CodeMemo->Model();
  editor.SetPos(std::max(pos.X, 1), std::max(pos.Y, 1));
  editor.SetErrorText(script.ErrorMessage);
  CodeMemo->setFocus();
  CodeMemo->update();
}

void TvdxDesignerForm::ReplaceEditedPage(TvdxPage* old, TvdxPage* fresh) {
  const int index = IndexOfPage(*Report, old);
  // A snapshot carries the page's contents, not its own name.
  const std::string name = old->Name();
  delete old;
  fresh->SetParent(Report);
  fresh->SetIndex(index);
  fresh->SetName(name);
}

void TvdxDesignerForm::Undo() {
  if (!Page) {
    CodeMemo->Undo();
    return;
  }
  if (FUndo.UndoCount() < 2) return;
  TvdxPage* page = Page;
  int index = IndexOfPage(*Report, page);
  SaveTabScroll();
  LockSelection();
  StoreScript();
  if (!EditsPreviewPage) {
    FUndo.AddRedo(Report);
    FUndo.Undo(Report);
    ShowScript();
  } else {
    TvdxPage* fresh = NewPageLike(page);
    FUndo.AddRedo(page);
    FUndo.Undo(fresh);
    ReplaceEditedPage(page, fresh);
    index = 1;
  }
  ReloadPages(index);
  if (!Modified) FindAction("SaveCmd")->setEnabled(!IsRestricted(drDontSaveReport));
}

void TvdxDesignerForm::Redo() {
  if (!Page || FUndo.RedoCount() < 1) return;
  TvdxPage* page = Page;
  int index = IndexOfPage(*Report, page);
  SaveTabScroll();
  LockSelection();
  if (!EditsPreviewPage) {
    FUndo.Redo(Report);
    FUndo.AddUndo(Report);
    ShowScript();
  } else {
    TvdxPage* fresh = NewPageLike(page);
    FUndo.Redo(fresh);
    FUndo.AddUndo(fresh);
    ReplaceEditedPage(page, fresh);
    index = 1;
  }
  ReloadPages(index);
  // Redone after a save, the template differs from its file again.
  if (!Modified) FindAction("SaveCmd")->setEnabled(!IsRestricted(drDontSaveReport));
}

void TvdxDesignerForm::Cut() {
  if (!Page) {
    CodeMemo->Model().CutToClipboard();
    return;
  }
  FClipboard->Copy();
  // The workspace reports the deletion as a change, which refreshes the inspector and takes the
  // one undo snapshot of the cut.
  Workspace->DeleteObjects();
}

void TvdxDesignerForm::Copy() {
  if (!Page) {
    CodeMemo->Model().CopyToClipboard();
    return;
  }
  FClipboard->Copy();
  FindAction("PasteCmd")->setEnabled(FClipboard->PasteAvailable());
}

void TvdxDesignerForm::Paste() {
  if (!Page) {
    CodeMemo->Model().PasteFromClipboard();
    return;
  }
  FClipboard->Paste();
  Workspace->raise();
  Inspector->Model().SetObjects(Objects);
  SelectionChanged(nullptr);
  Workspace->Repaint();
  TvdxComponent* first = SelectionList.empty() ? nullptr : SelectionList.front();
  // A dataset or another component without a place on the sheet has nowhere to follow the
  // mouse to: it is simply there.
  if (ClassCast<const TvdxDialogComponent>(first)) {
    SetModified(true);
  } else if (first != Page) {
    Workspace->StartPasteDrag();
  }
}

bool TvdxDesignerForm::CloseQuery() {
  // A paused script is held inside this window's run: closing would leave it for ever.
  if (FDebugger->Running) return false;
  StoreScript();
  TvdxDesigner* component = DesignerComponent();
  if ((component && !component->CloseQuery) || !Modified ||
      Report->ComponentState().Contains(csDesigning) || IsRestricted(drDontSaveReport))
    return true;
  const std::string text =
      EditsPreviewPage ? Res("dsSavePreviewChanges") : SaveChangesQuestion(Title());
  const TModalResult answer = UiService().MessageDlg(
      nullptr, Res("mbConfirm"), text, mtConfirmation, mbYesNoCancel, TQuestionRisk::Overwrites);
  if (answer == mrCancel) return false;
  if (EditsPreviewPage) {
    if (answer == mrNo) Modified = false;
    return true;
  }
  if (answer == mrYes && !SaveReportFile(false, true)) return false;
  Modified = answer != mrNo;
  return true;
}

double TvdxDesignerForm::ToDisplayUnits(bool horizontal, double mm) const {
  return MillimetresToUnits(FUnits, horizontal, mm);
}

double TvdxDesignerForm::FromDisplayUnits(bool horizontal, double value) const {
  return UnitsToMillimetres(FUnits, horizontal, value);
}

std::pair<double, double> TvdxDesignerForm::GetDefaultObjectSize() const {
  switch (FUnits) {
    case ruCM:
      return {2.5, 0.5};
    case ruInches:
      return {1, 0.2};
    case ruPixels:
      return {80, 16};
    case ruChars:
      return {10, 1};
  }
  return {0, 0};
}

void TvdxDesignerForm::GetTemplateList(TStrings& list) const {
  list.Clear();
  TvdxDesigner* component = DesignerComponent();
  if (component && component->OnGetTemplateList) {
    component->OnGetTemplateList(&list);
    return;
  }
  std::string folder = Trim(TemplateDir);
  if (folder.empty() || folder == ".")
    folder = Report->ComponentState().Contains(csDesigning) ? GetCurrentDir() : GetModuleFolder();
  folder = IncludeTrailingPathDelimiter(folder);
  TSearchRec rec;
  if (FindFirst(folder + "*." + TemplatesExt, faAnyFile, rec) != 0) return;
  do {
    list.Add(folder + rec.Name);
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

void TvdxDesignerForm::SetScale(double scale) {
  if (scale <= 0) scale = 1;
  if (scale > 20) scale = 20;
  FScale = scale;
  UpdateScaleText(false);
  SetPageGeometry();
}

void TvdxDesignerForm::WheelZoom(int notches) {
  FScale = std::max(0.3, FScale + notches / 20.0);
  UpdateScaleText(true);
  ApplyScale();
  ScrollBox->setFocus();
}

void TvdxDesignerForm::UpdateScaleText(bool twoDecimals) {
  const double percent = FScale * 100;
  const bool whole = std::abs(percent - std::round(percent)) < 1e-9;
  const std::string text = !twoDecimals || whole ? std::to_string(std::lround(percent)) + "%"
                                                 : Format("%.2f", {percent}) + "%";
  ScaleCB->setEditText(AnsiToQString(text));
}

void TvdxDesignerForm::SetUnits(TvdxRulerUnits units) {
  FUnits = units;
  const char* names[] = {"dsCm", "dsInch", "dsPix", "dsChars"};
  StatusPanel0->setText(AnsiToQString(Res(names[units])));
  ApplyWorkspaceGrid();
  UpdateRulers();
  if (!SelectionList.empty()) SelectionChanged(nullptr);
}

void TvdxDesignerForm::NotifyPosition(double left, double top, double width, double height) {
  double fx = 1 / vd1cm, fy = 1 / vd1cm;
  switch (FUnits) {
    case ruCM:
      break;
    case ruInches:
      fx = fy = 1.0 / 96;
      break;
    case ruPixels:
      fx = fy = 1;
      break;
    case ruChars:
      fx = 1 / vd1CharX;
      fy = 1 / vd1CharY;
      break;
  }
  left *= fx;
  top *= fy;
  width *= fx;
  height *= fy;
  if (FUnits == ruChars) {
    left = std::round(left);
    top = std::round(top);
    width = std::round(width);
    height = std::round(height);
  }
  TopRuler->SetPosition(left);
  LeftRuler->SetPosition(top);
  StatusPosition = Format("%f; %f", {left, top});
  const bool pageSelected = SelectionList.size() == 1 && SelectionList.front() == Page;
  StatusSize = pageSelected ? "" : Format("%f; %f", {width, height});
  StatusScale.clear();
  StatusPanel1->update();
}

void TvdxDesignerForm::SaveTabScroll() {
  const int tab = Tabs->currentIndex();
  if (tab < 1 || tab > 254) return;
  FTabScroll[size_t(tab)] = std::to_string(ScrollBox->horizontalScrollBar()->value()) + ":" +
                            std::to_string(ScrollBox->verticalScrollBar()->value());
}

void TvdxDesignerForm::RestoreTabScroll() {
  const int tab = Tabs->currentIndex();
  if (tab < 1 || tab > 254 || FTabScroll[size_t(tab)].empty()) return;
  const std::string& text = FTabScroll[size_t(tab)];
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return;
  ScrollBox->horizontalScrollBar()->setValue(StrToIntDef(text.substr(0, colon), 0));
  ScrollBox->verticalScrollBar()->setValue(StrToIntDef(text.substr(colon + 1), 0));
}

void TvdxDesignerForm::TabChange(int index) {
  if (EditsPreviewPage || FDebugger->Running) {
    FReloadingTabs = true;
    Tabs->setCurrentIndex(Page ? IndexOfPage(*Report, Page) + 1 : 0);
    FReloadingTabs = false;
    return;
  }
  if (!Page && CodeMemo->Modified()) {
    CodeMemo->SetModified(false);
    SetModified(true);
  }
  const auto select = [this](int tab) {
    FReloadingTabs = true;
    Tabs->setCurrentIndex(tab);
    FReloadingTabs = false;
  };
  if (index == 0) {
    if (IsRestricted(drDontEditReportScript)) return select(1);
    SetPage(nullptr);
  } else if (index == 1 && IsRestricted(drDontEditInternalDatasets)) {
    select(2);
  } else if (index >= 1 && index <= Report->GetPagesCount()) {
    if (auto* page = dynamic_cast<TvdxPage*>(Report->GetPages(index - 1))) SetPage(page);
  }
}

void TvdxDesignerForm::MoveTab(int from, int to) {
  if (from < 2 || to < 2 || from == to || EditsPreviewPage) return;
  if (from > Report->GetPagesCount() || to > Report->GetPagesCount()) return;
  FReloadingTabs = true;
  Tabs->moveTab(from, to);
  FReloadingTabs = false;
  Report->GetPages(from - 1)->SetIndex(to - 1);
  SetModified(true);
}

}  // namespace report
