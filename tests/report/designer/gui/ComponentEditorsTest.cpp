// The component editors of the report objects: which editor the registry gives each class, the
// context-menu items with their check marks per object and selection, what a chosen item changes
// in the selection (restricted objects left alone), and through the designer window a memo edited
// by a double click, a band's Start New Page ticked from its menu and a dialog button's click
// handler made in the script.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "StandInDesigner.h"
#include "WorkspaceUser.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtti/Published.h"
#include "report/designer/HostDesigner.h"
#include "report/designer/gui/vdxCustomEditors.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesgnEditors_Components.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxUnicodeCtrls.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// A button as a concrete dialog control wraps one, with the click event a template names.
class TTestButton : public TvdxDialogControl {
public:
  explicit TTestButton(TComponent* owner) : TvdxDialogControl(owner) {
    SetControl(new TButton(nullptr));
  }
  static TClass StaticClass() {
    return DefineClass<TTestButton, TvdxDialogControl>(
        "TTestButton",
        [](TClassBuilder<TTestButton>& c) { c.Prop("OnClick", &TTestButton::OnClick); });
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string OnClick;
};

// The editor the registry gives object, on designer and menu.
std::unique_ptr<TvdxComponentEditor> EditorOf(TvdxComponent* object, TvdxCustomDesigner& designer,
                                              TPopupMenu& menu) {
  const TvdxComponentEditorClass make = ComponentEditorRegistry().FindEditor(object->ClassType());
  return std::unique_ptr<TvdxComponentEditor>(make ? make(object, &designer, &menu) : nullptr);
}

// The menu's captions, a checked item followed by "+".
std::vector<std::string> Captions(const TPopupMenu& menu) {
  std::vector<std::string> captions;
  for (int i = 0; i < menu.Count(); ++i)
    captions.push_back(menu.Items(i)->Caption() + (menu.Items(i)->Checked() ? "+" : ""));
  return captions;
}

TEST(ComponentEditorsTest, EveryObjectKindGetsItsEditorFromTheRegistry) {
  const struct {
    TClass Object;
    TvdxComponentEditorClass Editor;
  } cases[] = {
      {TvdxReportPage::StaticClass(), MakeComponentEditor<TvdxPageEditor>},
      {TvdxDMPPage::StaticClass(), MakeComponentEditor<TvdxPageEditor>},
      {TvdxView::StaticClass(), MakeComponentEditor<TvdxViewEditor>},
      {TvdxShapeView::StaticClass(), MakeComponentEditor<TvdxViewEditor>},
      {TvdxMemoView::StaticClass(), MakeComponentEditor<TvdxMemoEditor>},
      {TvdxSysMemoView::StaticClass(), MakeComponentEditor<TvdxSysMemoEditor>},
      {TvdxDMPMemoView::StaticClass(), MakeComponentEditor<TvdxMemoEditor>},
      {TvdxLineView::StaticClass(), MakeComponentEditor<TvdxLineEditor>},
      {TvdxDMPLineView::StaticClass(), MakeComponentEditor<TvdxLineEditor>},
      {TvdxPictureView::StaticClass(), MakeComponentEditor<TvdxPictureEditor>},
      {TvdxMasterData::StaticClass(), MakeComponentEditor<TvdxDataBandEditor>},
      {TvdxSubdetailData::StaticClass(), MakeComponentEditor<TvdxDataBandEditor>},
      {TvdxDataBand6::StaticClass(), MakeComponentEditor<TvdxDataBandEditor>},
      {TvdxChild::StaticClass(), MakeComponentEditor<TvdxBandEditor>},
      {TvdxReportTitle::StaticClass(), MakeComponentEditor<TvdxBandEditor>},
      {TvdxGroupFooter::StaticClass(), MakeComponentEditor<TvdxBandEditor>},
      {TvdxHeader::StaticClass(), MakeComponentEditor<TvdxHeaderEditor>},
      {TvdxPageHeader::StaticClass(), MakeComponentEditor<TvdxPageHeaderEditor>},
      {TvdxPageFooter::StaticClass(), MakeComponentEditor<TvdxPageFooterEditor>},
      {TvdxGroupHeader::StaticClass(), MakeComponentEditor<TvdxGroupHeaderEditor>},
      {TvdxColumnHeader::StaticClass(), MakeComponentEditor<TvdxColumnHeaderEditor>},
      {TvdxColumnFooter::StaticClass(), MakeComponentEditor<TvdxColumnFooterEditor>},
      {TvdxOverlay::StaticClass(), MakeComponentEditor<TvdxOverlayEditor>},
      {TTestButton::StaticClass(), MakeComponentEditor<TvdxDialogControlEditor>},
      {TvdxSubreport::StaticClass(), MakeComponentEditor<TvdxSubreportEditor>},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComponentEditorRegistry().FindEditor(c.Object), c.Editor) << c.Object->ClassName();

  // A second start adds no rows, so one teardown leaves the report model's view editor alone.
  RegisterDesignerComponentEditors();
  UnregisterDesignerComponentEditors();
  EXPECT_EQ(ComponentEditorRegistry().FindEditor(TvdxMemoView::StaticClass()),
            MakeComponentEditor<TvdxViewEditor>);
  EXPECT_EQ(ComponentEditorRegistry().FindEditor(TvdxMasterData::StaticClass()), nullptr);
  RegisterDesignerComponentEditors();
  EXPECT_EQ(ComponentEditorRegistry().FindEditor(TvdxMemoView::StaticClass()),
            MakeComponentEditor<TvdxMemoEditor>);
}

struct TMenuReport {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDMPPage* DotMatrix = new TvdxDMPPage(&Report);
  TStandInDesigner Designer{&Report};
};

TEST(ComponentEditorsTest, MenusShowTheItemsOfTheObjectAndSelectionWithTheirMarks) {
  const std::vector<std::string> viewItems = {"Shift+", "Shift When Overlapped", "Visible+",
                                              "Printable+"};
  const auto withViews = [&](std::vector<std::string> items) {
    items.insert(items.end(), viewItems.begin(), viewItems.end());
    return items;
  };
  const std::vector<std::string> memoItems = {"Display Format...",
                                              "Clear Contents",
                                              "-",
                                              "Auto Width",
                                              "Word Wrap+",
                                              "Suppress Repeated Values",
                                              "Hide Zeros",
                                              "Allow Expressions+",
                                              "Allow HTML Tags",
                                              "-",
                                              "Stretch",
                                              "Stretch to Max Height+"};
  std::vector<std::string> dotMatrixMemoItems = memoItems;
  std::erase(dotMatrixMemoItems, "Allow HTML Tags");
  const struct {
    const char* Name;
    // Makes the object the menu is for; a second selected object when second is set.
    std::function<TvdxComponent*(TMenuReport&)> Make;
    bool Second;
    std::vector<std::string> Items;
  } cases[] = {
      {"vertical data band",
       [](TMenuReport& r) {
         auto* band = new TvdxMasterData(r.Page);
         band->Vertical = true;
         band->PrintIfDetailEmpty = true;
         return band;
       },
       false,
       {"Print Child If Invisible", "Start New Page", "Print If Detail Empty+",
        "Footer After Each Row"}},
      {"horizontal data band",
       [](TMenuReport& r) {
         auto* band = new TvdxDetailData(r.Page);
         band->KeepFooter = true;
         band->Stretched = true;
         return band;
       },
       false,
       {"Stretch+", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page", "Print If Detail Empty", "Footer After Each Row", "Keep Detail Together",
        "Keep Footer Together+", "Keep Header Together"}},
      {"two bands", [](TMenuReport& r) { return new TvdxMasterData(r.Page); }, true, {}},
      {"page footer",
       [](TMenuReport& r) { return new TvdxPageFooter(r.Page); },
       false,
       {"Print On First Page+", "Print On Last Page+"}},
      {"page header",
       [](TMenuReport& r) { return new TvdxPageHeader(r.Page); },
       false,
       {"Stretch", "Print Child If Invisible", "Print On First Page+"}},
      {"group footer",
       [](TMenuReport& r) { return new TvdxGroupFooter(r.Page); },
       false,
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible"}},
      {"child band",
       [](TMenuReport& r) { return new TvdxChild(r.Page); },
       false,
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page"}},
      {"group header",
       [](TMenuReport& r) {
         auto* band = new TvdxGroupHeader(r.Page);
         band->ResetPageNumbers = true;
         return band;
       },
       false,
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page", "Keep Together", "Reprint On New Page", "Drill-Down",
        "Reset Page Numbers+"}},
      {"header",
       [](TMenuReport& r) { return new TvdxHeader(r.Page); },
       false,
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page", "Reprint On New Page"}},
      {"column header",
       [](TMenuReport& r) { return new TvdxColumnHeader(r.Page); },
       false,
       {"Stretch"}},
      {"column footer", [](TMenuReport& r) { return new TvdxColumnFooter(r.Page); }, false, {}},
      {"overlay", [](TMenuReport& r) { return new TvdxOverlay(r.Page); }, false, {}},
      {"diagonal line",
       [](TMenuReport& r) {
         auto* line = new TvdxLineView(r.Page);
         line->Diagonal = true;
         return line;
       },
       true, withViews({"Diagonal+", "Stretch"})},
      {"dot-matrix line",
       [](TMenuReport& r) {
         auto* line = new TvdxDMPLineView(r.DotMatrix);
         line->StretchMode = smMaxHeight;
         return line;
       },
       false, withViews({"Stretch+"})},
      {"picture", [](TMenuReport& r) { return new TvdxPictureView(r.Page); }, true,
       withViews({"Auto Size", "Stretch+", "Center", "Keep Aspect Ratio+", "-"})},
      {"memo",
       [](TMenuReport& r) {
         auto* memo = new TvdxMemoView(r.Page);
         memo->StretchMode = smMaxHeight;
         return memo;
       },
       true, withViews(memoItems)},
      {"dot-matrix memo",
       [](TMenuReport& r) {
         auto* memo = new TvdxDMPMemoView(r.DotMatrix);
         memo->StretchMode = smMaxHeight;
         return memo;
       },
       false, withViews(dotMatrixMemoItems)},
      {"subreport",
       [](TMenuReport& r) {
         auto* subreport = new TvdxSubreport(r.Page);
         subreport->PrintOnParent = true;
         return subreport;
       },
       false,
       {"Print On Parent+"}},
      {"page", [](TMenuReport& r) { return r.Page; }, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMenuReport r;
    TPopupMenu menu(nullptr);
    TvdxComponent* object = c.Make(r);
    r.Designer.SelectionList = {object};
    if (c.Second) r.Designer.SelectionList.push_back(c.Make(r));
    std::unique_ptr<TvdxComponentEditor> editor = EditorOf(object, r.Designer, menu);
    ASSERT_NE(editor, nullptr);
    editor->GetMenuItems();
    EXPECT_EQ(Captions(menu), c.Items);
  }
}

TEST(ComponentEditorsTest, ChosenItemsChangeTheSelectionButRestrictedObjects) {
  TMenuReport r;
  auto* group = new TvdxGroupHeader(r.Page);
  auto* lockedBand = new TvdxMasterData(r.Page);
  lockedBand->Restrictions.Include(rfDontModify);
  auto* footer = new TvdxPageFooter(r.Page);
  auto* data = new TvdxMasterData(r.Page);
  auto* line = new TvdxLineView(r.Page);
  auto* dotLine = new TvdxDMPLineView(r.DotMatrix);
  auto* lockedLine = new TvdxLineView(r.Page);
  lockedLine->Restrictions.Include(rfDontModify);
  auto* memo = new TvdxMemoView(r.Page);
  auto* picture = new TvdxPictureView(r.Page);
  auto* subreport = new TvdxSubreport(r.Page);
  memo->ShiftMode = smWhenOverlapped;
  const struct {
    const char* Name;
    TvdxComponent* Object;
    std::vector<TvdxComponent*> Selection;
    int Tag;
    bool Checked;
    bool Result;
    std::function<bool()> Effect;
  } cases[] = {
      {"Reset Page Numbers ticked",
       group,
       {group},
       3,
       true,
       true,
       [&] { return group->ResetPageNumbers && group->StartNewPage; }},
      {"Reset Page Numbers unticked",
       group,
       {group},
       3,
       false,
       true,
       [&] { return !group->ResetPageNumbers && group->StartNewPage; }},
      {"Start New Page off", group, {group}, 14, false, true, [&] { return !group->StartNewPage; }},
      {"a restricted first band",
       data,
       {lockedBand, data},
       14,
       true,
       false,
       [&] { return !lockedBand->StartNewPage && !data->StartNewPage; }},
      {"Keep Detail Together", data, {data}, 2, true, true, [&] { return data->KeepTogether; }},
      {"Print On Last Page",
       footer,
       {footer},
       1,
       false,
       true,
       [&] { return !footer->PrintOnLastPage && footer->PrintOnFirstPage; }},
      {"line Stretch",
       line,
       {line, memo, dotLine, lockedLine},
       1,
       true,
       true,
       [&] {
         return line->StretchMode == smMaxHeight && dotLine->StretchMode == smMaxHeight &&
                lockedLine->StretchMode == smDontStretch && memo->StretchMode == smDontStretch;
       }},
      {"line Diagonal",
       line,
       {line, lockedLine},
       0,
       true,
       true,
       [&] { return line->Diagonal && !lockedLine->Diagonal; }},
      {"Shift on a view shifting when overlapped",
       memo,
       {memo, line},
       50,
       true,
       true,
       [&] { return memo->ShiftMode == smAlways && line->ShiftMode == smAlways; }},
      {"Shift When Overlapped unticked",
       memo,
       {memo},
       51,
       false,
       true,
       [&] { return memo->ShiftMode == smDontShift; }},
      {"memo Stretch",
       memo,
       {memo, line},
       40,
       true,
       true,
       [&] { return memo->StretchMode == smActualHeight && line->StretchMode == smMaxHeight; }},
      {"Hide Zeros", memo, {memo, picture}, 6, true, true, [&] { return memo->HideZeros; }},
      {"picture Center", picture, {picture, memo}, 2, true, true, [&] { return picture->Center; }},
      {"Print On Parent", subreport, {}, 0, true, true, [&] { return subreport->PrintOnParent; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPopupMenu menu(nullptr);
    r.Designer.SelectionList = c.Selection;
    std::unique_ptr<TvdxComponentEditor> editor = EditorOf(c.Object, r.Designer, menu);
    EXPECT_EQ(editor->Execute(c.Tag, c.Checked), c.Result);
    EXPECT_TRUE(c.Effect());
  }
  subreport->Restrictions.Include(rfDontModify);
  TPopupMenu menu(nullptr);
  EXPECT_FALSE(EditorOf(subreport, r.Designer, menu)->Execute(0, false));
  EXPECT_TRUE(subreport->PrintOnParent);
}

TEST(ComponentEditorsTest, ClearContentsAndDisplayFormatReachTheMemosOfTheSelection) {
  TMenuReport r;
  TvdxMemoView* memos[3];
  for (TvdxMemoView*& memo : memos) {
    memo = new TvdxMemoView(r.Page);
    memo->SetText(u"[Total]");
  }
  memos[1]->Restrictions.Include(rfDontModify);
  auto* picture = new TvdxPictureView(r.Page);
  memos[0]->DisplayFormat()->Kind = fkNumeric;
  memos[0]->DisplayFormat()->FormatStr = "%2.2f";
  THostDesigner designer(&r.Report);
  designer.SelectionList = {memos[2], memos[1], picture, memos[0]};
  TPopupMenu menu(nullptr);
  TvdxCustomMemoEditor editor(memos[0], &designer, &menu);

  EXPECT_FALSE(editor.Execute(1, false));
  EXPECT_EQ(memos[2]->DisplayFormat()->Kind, fkText);

  // The dialog starts from the menu's memo's format and changes only the format string.
  designer.DialogOk = true;
  EXPECT_TRUE(editor.Execute(1, false));
  EXPECT_EQ(memos[2]->DisplayFormat()->Kind, fkNumeric);
  EXPECT_EQ(memos[2]->DisplayFormat()->FormatStr, "#,##0.00");
  EXPECT_EQ(memos[0]->DisplayFormat()->FormatStr, "#,##0.00");
  EXPECT_EQ(memos[1]->DisplayFormat()->Kind, fkText);

  EXPECT_TRUE(editor.Execute(2, false));
  EXPECT_EQ(memos[0]->GetText(), u"");
  EXPECT_EQ(memos[1]->GetText(), u"[Total]\r\n");
  EXPECT_EQ(memos[2]->GetText(), u"");
}

TEST(ComponentEditorsTest, DoubleClicksEditMemosAndPicturesThroughTheDesignerWindow) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TMenuReport r;
    THostDesigner designer(&r.Report);
    designer.DialogOk = ok;
    auto* memo = new TvdxMemoView(r.Page);
    memo->SetText(u"[City]");
    memo->DataField = "City";
    auto* picture = new TvdxPictureView(r.Page);
    TPopupMenu menu(nullptr);
    TvdxMemoEditor memoEditor(memo, &designer, &menu);
    TvdxPictureEditor pictureEditor(picture, &designer, &menu);

    EXPECT_EQ(memoEditor.Edit(), ok);
    EXPECT_EQ(memo->GetText(), std::u16string(ok ? u"Edited\r\n" : u"[City]\r\n"));
    EXPECT_EQ(memo->DataField, ok ? "" : "City");
    EXPECT_EQ(pictureEditor.Edit(), ok);
    EXPECT_EQ(picture->Picture()->Width(), ok ? 4 : 0);
  }
}

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  auto* data = new TvdxDataPage(&source);
  data->SetName("Data");
  auto* customers = new TvdxUserDataSet(data);
  customers->SetName("Customers");
  customers->SetUserName("Customers");
  auto* page = new TvdxReportPage(&source);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 120, 700, 120);
  band->SetDataSet(customers);
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(20, 10, 120, 20);
  memo->SetDataSet(customers);
  memo->DataField = "City";
  source.SaveToFile(file);
}

TEST(ComponentEditorsEndToEndTest, AMemoEditedByDoubleClickAndABandTickedFromItsMenuAreSaved) {
  TTemplateOnDisk disk(WriteTemplate);
  {
    TDesignerDriver driver(disk.Report);
    TvdxDesignerForm& form = driver.Form();
    TWorkspaceUser user(form);
    WhenModalAppears([](QWidget* dialog) {
      ASSERT_EQ(dialog->objectName(), "vdxMemoEditorForm");
      auto* memo = dialog->findChild<TUnicodeMemo*>("Memo");
      memo->selectAll();
      QTest::keyClicks(memo, "Cidade");
      dialog->findChild<QPushButton*>("OkB")->click();
    });
    const QPoint inMemo = user.At("Memo1", 60, 10);
    user.Click(inMemo);
    QTest::mouseDClick(&user.W, Qt::LeftButton, {}, inMemo);
    EXPECT_TRUE(form.Modified);

    user.Click(user.At("MasterData1", 400, 60), {}, Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return form.PagePopup->isVisible(); }));
    QAction* startPage = nullptr;
    for (QAction* action : form.PagePopup->actions())
      if (action->text() == "Start New Page") startPage = action;
    ASSERT_NE(startPage, nullptr);
    EXPECT_FALSE(startPage->isChecked());
    startPage->trigger();
    form.PagePopup->close();
    EXPECT_TRUE(driver.Run("SaveCmd"));
    EXPECT_TRUE(driver.Close());
  }
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const auto* memo = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo1"));
  const auto* band = dynamic_cast<const TvdxMasterData*>(saved->FindObject("MasterData1"));
  ASSERT_TRUE(memo && band);
  EXPECT_EQ(memo->GetText(), u"Cidade\r\n");
  EXPECT_EQ(memo->DataField, "");
  EXPECT_TRUE(band->StartNewPage);
}

TEST(ComponentEditorsEndToEndTest, ADialogButtonsClickHandlerIsMadeOnceAndShown) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.ScriptText()->SetText("begin\r\n\r\nend.\r\n");
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("DialogPage1");
  auto* button = new TTestButton(dialog);
  button->SetName("Button1");
  auto* missing = new TTestButton(dialog);
  missing->SetName("Button2");
  missing->OnClick = "CloseForm";
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const auto declarations = [&](const std::string& name) {
    int count = 0;
    TStrings& lines = form.CodeMemo->GetLines();
    for (int i = 0; i < lines.Count(); ++i)
      if (lines.Get(i).starts_with("procedure " + name)) ++count;
    return count;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    form.SetPage(dialog);
    form.SelectionList = {button};
    form.SetModified(false);
    form.EditSelectedObject();
    EXPECT_EQ(button->OnClick, "Button1OnClick");
    EXPECT_EQ(declarations("Button1OnClick"), 1);
    EXPECT_EQ(form.Page, nullptr);
    EXPECT_EQ(form.Panels->currentIndex(), 1);
    EXPECT_EQ(form.Modified, round == 0);
    const TPoint caret = form.CodeMemo->Model().GetPos();
    EXPECT_EQ(form.CodeMemo->GetLines().Get(caret.Y - 2), "begin");
    EXPECT_EQ(caret.X, round == 0 ? 3 : 1);
  }

  // A handler named but missing from the script is made, not left to fail when clicked.
  form.SetPage(dialog);
  form.SelectionList = {missing};
  form.EditSelectedObject();
  EXPECT_EQ(missing->OnClick, "CloseForm");
  EXPECT_EQ(declarations("CloseForm"), 1);
  EXPECT_EQ(form.CodeMemo->Model().GetPos().X, 3);
}

TEST(ComponentEditorsEndToEndTest, AButtonGetsNoHandlerWhereTheScriptCannotTakeOne) {
  // Without a main block no handler can be placed; with the script restricted none may be.
  const struct {
    const char* Script;
    bool Restricted;
  } cases[] = {{"procedure Helper;\r\nbegin\r\nend;\r\n", false}, {"begin\r\n\r\nend.\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Restricted);
    TvdxDesigner component(nullptr);
    if (c.Restricted) component.Restrictions.Include(drDontEditReportScript);
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    report.ScriptText()->SetText(c.Script);
    auto* dialog = new TvdxDialogPage(&report);
    auto* button = new TTestButton(dialog);
    button->SetName("Button1");
    TDesignerDriver driver(report);
    TvdxDesignerForm& form = driver.Form();
    form.SetPage(dialog);
    form.SelectionList = {button};
    form.SetModified(false);
    form.EditSelectedObject();
    EXPECT_EQ(button->OnClick, "");
    EXPECT_EQ(form.CodeMemo->GetLines().Count(), 3);
    EXPECT_FALSE(form.Modified);
  }
}

}  // namespace
