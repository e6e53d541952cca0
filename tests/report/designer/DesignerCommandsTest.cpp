// The designer's command rules on a report with a data page, a report page with a band and two
// memos, a dialog page and a dot-matrix page: which commands each page kind and selection allow,
// the status text, the scale box, Select All, z-order and find and replace over memos.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/designer/vdxDesgnCommands.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

namespace {

// A page that is neither a report nor a data page, as a dialog page is to the rules.
class TFormPage : public TvdxPage {
public:
  using TvdxPage::TvdxPage;
};

struct TCommandReport {
  TvdxReport Report{nullptr};
  TvdxDataPage* Data = new TvdxDataPage(&Report);
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxMemoView* Memo1 = AddMemo(Band, "Memo1", u"Total [Orders.\"Total\"]");
  TvdxMemoView* Memo2 = AddMemo(Band, "Memo2", u"Second");
  TvdxMemoView* Free = AddMemo(Page, "Memo3", u"On the page");
  TFormPage* Dialog = new TFormPage(&Report);
  TvdxDMPPage* DotMatrix = new TvdxDMPPage(&Report);
  TvdxUserDataSet* Orders = new TvdxUserDataSet(&Report);

  TCommandReport() {
    Band->SetName("MasterData1");
    Orders->SetName("OrdersData");
    Orders->SetUserName("Orders");
    Report.DataSets()->Add(Orders);
  }
  static TvdxMemoView* AddMemo(TvdxComponent* parent, const char* name, std::u16string text) {
    auto* memo = new TvdxMemoView(parent);
    memo->SetName(name);
    memo->SetText(text);
    return memo;
  }
  // The window's objects list of page.
  std::vector<TvdxComponent*> ObjectsOf(TvdxPage* page) {
    std::vector<TvdxComponent*> objects;
    if (page) objects = page->AllObjects();
    objects.push_back(&Report);
    if (page) objects.push_back(page);
    return objects;
  }
};

// The enabled commands as words, in a fixed order.
std::string Enabled(const TvdxCommandStates& s) {
  std::string words;
  const std::pair<bool, const char*> all[] = {{s.Undo, "Undo"},
                                              {s.Redo, "Redo"},
                                              {s.Cut, "Cut"},
                                              {s.Copy, "Copy"},
                                              {s.Paste, "Paste"},
                                              {s.PageSettings, "PageSettings"},
                                              {s.DeletePage, "DeletePage"},
                                              {s.Save, "Save"},
                                              {s.Delete, "Delete"},
                                              {s.SelectAll, "SelectAll"},
                                              {s.Edit, "Edit"},
                                              {s.Group, "Group"},
                                              {s.ReportPageTools, "Tools"},
                                              {s.TabOrderVisible, "TabOrder"}};
  for (const auto& [on, word] : all)
    if (on) words += words.empty() ? word : std::string(" ") + word;
  return words;
}

TEST(DesignerCommandsTest, EachPageKindSelectionAndRestrictionEnablesItsCommands) {
  TCommandReport r;
  enum TWhich { Code, ReportPage, DataPage, DialogPage, DotMatrixPage };
  struct TCase {
    const char* Name;
    TWhich Which;
    std::vector<TvdxComponent*> Selection;
    int Undo, Redo;
    bool Modified, Clipboard, DontPageOptions, DontDeletePage, DontSave;
    const char* Expected;
  };
  const TCase cases[] = {
      {"code page keeps Paste without objects",
       Code,
       {},
       1,
       1,
       true,
       false,
       false,
       false,
       false,
       "Undo Cut Copy Paste Save SelectAll"},
      {"report page, nothing selected",
       ReportPage,
       {},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "PageSettings DeletePage SelectAll Tools"},
      {"only the page selected",
       ReportPage,
       {r.Page},
       2,
       1,
       false,
       true,
       false,
       false,
       false,
       "Undo Redo Paste PageSettings DeletePage SelectAll Edit Tools"},
      {"one memo",
       ReportPage,
       {r.Memo1},
       1,
       0,
       true,
       false,
       false,
       false,
       false,
       "Cut Copy PageSettings DeletePage Save Delete SelectAll Edit Group Tools"},
      {"two objects",
       ReportPage,
       {r.Memo1, r.Free},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "Cut Copy PageSettings DeletePage Delete SelectAll Group Tools"},
      {"a band",
       ReportPage,
       {r.Band},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "Cut Copy PageSettings DeletePage Delete SelectAll Edit Group Tools"},
      {"the report in the inspector",
       ReportPage,
       {&r.Report},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "Cut Copy PageSettings DeletePage Delete SelectAll Edit Tools"},
      {"restrictions",
       ReportPage,
       {r.Memo1},
       1,
       0,
       true,
       false,
       true,
       true,
       true,
       "Cut Copy Delete SelectAll Edit Group Tools"},
      {"data page never deleted",
       DataPage,
       {r.Data},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "Edit"},
      {"dialog page",
       DialogPage,
       {r.Dialog},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "DeletePage Edit TabOrder"},
      {"dot-matrix page",
       DotMatrixPage,
       {r.DotMatrix},
       1,
       0,
       false,
       false,
       false,
       false,
       false,
       "PageSettings DeletePage Edit Tools"},
  };
  for (const TCase& c : cases) {
    TvdxPage* pages[] = {nullptr, r.Page, r.Data, r.Dialog, r.DotMatrix};
    TvdxPage* page = pages[c.Which];
    const std::vector<TvdxComponent*> objects = r.ObjectsOf(page);
    TvdxCommandContext context{&r.Report, page,   &c.Selection, &objects,
                               c.Undo,    c.Redo, c.Modified,   c.Clipboard};
    context.DontChangePageOptions = c.DontPageOptions;
    context.DontDeletePage = c.DontDeletePage;
    context.DontSaveReport = c.DontSave;
    EXPECT_EQ(Enabled(CommandStates(context)), c.Expected) << c.Name;
  }
}

TEST(DesignerCommandsTest, DeletePageNeedsThreePagesAndNoAncestorPage) {
  TvdxReport report{nullptr};
  new TvdxDataPage(&report);
  auto* page = new TvdxReportPage(&report);
  const std::vector<TvdxComponent*> selection{page}, objects{&report, page};
  TvdxCommandContext context{&report, page, &selection, &objects};
  EXPECT_FALSE(CommandStates(context).DeletePage) << "a data page and one report page";
  EXPECT_FALSE(CommandStates(context).SelectAll) << "an empty page has nothing to select";
  new TvdxReportPage(&report);
  EXPECT_TRUE(CommandStates(context).DeletePage);
  page->IsInherited = true;
  EXPECT_FALSE(CommandStates(context).DeletePage);
}

TEST(DesignerCommandsTest, StatusTextNamesTheBindingTextAliasOrCondition) {
  TCommandReport r;
  auto* bound = TCommandReport::AddMemo(r.Band, "Memo4", u"ignored");
  bound->SetDataSet(r.Orders);
  bound->DataField = "Total";
  auto* longMemo = TCommandReport::AddMemo(r.Page, "Memo5", std::u16string(200, u'x'));
  auto* header = new TvdxGroupHeader(r.Page);
  header->SetName("GroupHeader1");
  header->Condition = "[Orders.\"Customer\"]";
  auto* plainBand = new TvdxDataBand(r.Page);
  plainBand->SetName("MasterData2");
  r.Band->SetDataSet(r.Orders);
  const std::pair<std::vector<TvdxComponent*>, std::string> cases[] = {
      {{bound}, "Memo4: Orders.\"Total\""},
      {{r.Memo2}, "Memo2: Second"},
      {{longMemo}, "Memo5: " + std::string(128, 'x')},
      {{r.Band}, "MasterData1: Orders"},
      {{plainBand}, "MasterData2"},
      {{header}, "GroupHeader1: [Orders.\"Customer\"]"},
      {{r.Page}, "Page1"},
      {{r.Memo1, r.Memo2}, ""},
      {{}, ""},
  };
  r.Page->SetName("Page1");
  for (const auto& [selection, expected] : cases)
    EXPECT_EQ(SelectionStatusText(r.Report, selection), expected);
}

TEST(DesignerCommandsTest, ScaleBoxFitsThePageAndIgnoresTextThatIsNoPositiveNumber) {
  struct TCase {
    int Item;
    const char* Text;
    int Width, Height;
    std::optional<double> Percent;
  };
  const TCase cases[] = {
      {ScalePageWidthItem, "Page width", 1000, 600, 121},
      // 580 / 1122.5 is below 980 / 793.7: the height decides.
      {ScaleWholePageItem, "Whole page", 1000, 600, 52},
      {ScaleWholePageItem, "Whole page", 400, 2000, 48},
      {3, "100%", 1000, 600, 100},
      {-1, " 1 5 0 % ", 1000, 600, 150},
      {-1, "62,5", 1000, 600, 62.5},
      {-1, "", 1000, 600, std::nullopt},
      {-1, "%", 1000, 600, std::nullopt},
      {-1, "abc", 1000, 600, std::nullopt},
      {-1, "1e999", 1000, 600, std::nullopt},
      {-1, "-5", 1000, 600, std::nullopt},
      {-1, "0", 1000, 600, std::nullopt},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ScaleBoxPercent(c.Item, c.Text, c.Width, c.Height, 210, 297), c.Percent) << c.Text;
}

TEST(DesignerCommandsTest, SelectAllTakesTheBandThenTheMemosBandThenThePage) {
  TCommandReport r;
  auto* empty = new TvdxChild(r.Page);
  struct TCase {
    std::vector<TvdxComponent*> Selection;
    std::vector<TvdxComponent*> Expected;
  };
  const TCase cases[] = {
      {{r.Band}, {r.Memo1, r.Memo2}},
      {{r.Memo2}, {r.Memo1, r.Memo2}},
      {{r.Free}, {r.Band, r.Free, empty}},
      {{r.Memo1, r.Free}, {r.Band, r.Free, empty}},
      // An empty band has nothing to select: the selection stays.
      {{empty}, {empty}},
  };
  for (const TCase& c : cases) {
    std::vector<TvdxComponent*> selection = c.Selection;
    EXPECT_EQ(SelectAllObjects(*r.Page, selection), c.Selection != c.Expected);
    EXPECT_EQ(selection, c.Expected);
  }
}

TEST(DesignerCommandsTest, ZOrderMovesMovableReportObjectsOnly) {
  TCommandReport r;
  auto* third = TCommandReport::AddMemo(r.Band, "Memo6", u"");
  third->Restrictions = {rfDontMove};
  using TList = std::vector<TvdxComponent*>;
  EXPECT_TRUE(ChangeZOrder({r.Memo1}, true));
  EXPECT_EQ(r.Band->Objects(), (TList{r.Memo2, third, r.Memo1}));
  EXPECT_TRUE(ChangeZOrder({r.Memo1, third}, false));
  EXPECT_EQ(r.Band->Objects(), (TList{r.Memo1, r.Memo2, third}));
  EXPECT_FALSE(ChangeZOrder({third, r.Page}, true)) << "locked, or no report object";
  EXPECT_EQ(r.Band->Objects(), (TList{r.Memo1, r.Memo2, third}));
}

TEST(DesignerCommandsTest, FindAndReplaceTakeTheTextLiterallyWithTheirCaseRules) {
  struct TCase {
    std::u16string Text, What, With;
    bool MatchCase;
    bool Found;
    std::u16string Replaced;
  };
  const TCase cases[] = {
      {u"Total total TOTAL", u"total", u"Sum", false, true, u"Sum Sum Sum"},
      {u"Total total TOTAL", u"total", u"Sum", true, true, u"Total Sum TOTAL"},
      {u"ação AÇÃO", u"ação", u"x", false, true, u"x x"},
      {u"a", u"a", u"aa", false, true, u"aa"},
      {u"aaa", u"a", u"aa", false, true, u"aaaaaa"},
      {u"[a.*]+ a", u".*", u"-", false, true, u"[a-]+ a"},
      {u"(x)|^$", u"|^$", u"", false, true, u"(x)"},
      {u"abc", u"d", u"x", false, false, u"abc"},
      {u"abc", u"", u"x", false, false, u"abc"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ContainsText(c.Text, c.What, c.MatchCase), c.Found);
    EXPECT_EQ(ReplaceEveryOccurrence(c.Text, c.What, c.With, c.MatchCase), c.Replaced);
  }
  TCommandReport r;
  const std::vector<TvdxComponent*> objects = r.ObjectsOf(r.Page);
  const int second = FindMemo(objects, 0, u"SECOND", false);
  ASSERT_GE(second, 0);
  EXPECT_EQ(objects[size_t(second)], r.Memo2);
  EXPECT_EQ(FindMemo(objects, second + 1, u"second", false), -1);
  EXPECT_EQ(FindMemo(objects, 0, u"SECOND", true), -1);
}

}  // namespace
