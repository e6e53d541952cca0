// The aggregates of a run: which calls of which bands get an accumulator, and the values they
// give over real rows as the engine feeds them (rows in, footer printed, footer reset).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "report/engine/vdxAggregate.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxVariables.h"
#include "support/EngineDouble.h"
#include "support/RaisedMessage.h"
#include "support/RowsDataSet.h"

using namespace report;

namespace {

// Sales rows: group, amount (Null in row 3), paid flag.
const std::vector<std::vector<Variant>> SalesRows = {
    {Variant("A"), Variant(10), Variant(true)},  {Variant("A"), Variant(20), Variant(false)},
    {Variant("A"), Null(), Variant(true)},       {Variant("B"), Variant(5), Variant(true)},
    {Variant("B"), Variant(-7), Variant(false)},
};

// A page with a master band over Sales, its group, footer, page footer and summary, linked as
// the engine links them before a run; the report's script is prepared.
class AggregateTest : public ::testing::Test {
protected:
  AggregateTest()
      : FOldEngine(
            SetEngineFactory([](TvdxReport* r) { return std::make_unique<TTestEngine>(r); })),
        FOldPages(SetPreviewPagesFactory(
            [](TvdxReport* r) { return std::make_unique<TTestPreviewPages>(r); })),
        Report(std::make_unique<TvdxReport>(nullptr)),
        Rows(nullptr, {{"Grp", ftString, 10}, {"Amount", ftInteger}, {"Paid", ftBoolean}},
             int(SalesRows.size()), [](int row, int column) { return SalesRows[row][column]; }) {
    Page = new TvdxReportPage(Report.get());
    Page->SetName("Page1");
    Sales = new TvdxDBDataset(Report.get());
    Sales->SetName("SalesLink");
    Sales->SetUserName("Sales");
    Sales->SetDataSet(&Rows);
    Report->DataSets()->Add(Sales);
    Master = Make<TvdxMasterData>("MasterData1");
    Master->SetDataSet(Sales);
    Group = Make<TvdxGroupHeader>("GroupHeader1");
    GroupFooter = Make<TvdxGroupFooter>("GroupFooter1");
    Footer = Make<TvdxFooter>("Footer1");
    PageFooter = Make<TvdxPageFooter>("PageFooter1");
    Summary = Make<TvdxReportSummary>("ReportSummary1");
    Page->DataBands = {Master};
    Master->FooterBand = Footer;
    Master->GroupBand = Group;
    Group->NestedGroups = {Group};
    Group->FooterBand = GroupFooter;
    Aggregates = std::make_unique<TvdxAggregateList>(Report.get());
  }
  ~AggregateTest() override {
    Aggregates.reset();
    Report.reset();
    SetEngineFactory(FOldEngine);
    SetPreviewPagesFactory(FOldPages);
  }

  template <class TBand>
  TBand* Make(const std::string& name) {
    auto* band = new TBand(Page);
    band->SetName(name);
    return band;
  }
  TvdxMemoView* AddMemo(TvdxBand* band, const std::u16string& text) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName("Memo" + std::to_string(++FMemos));
    memo->SetText(text);
    return memo;
  }
  void Register() {
    ASSERT_TRUE(Report->PrepareScript()) << Report->Errors()->Text();
    Aggregates->RegisterPage(Page);
    Sales->Initialize();
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (int i = 0; i < Aggregates->Count(); ++i) {
      const TvdxAggregateItem* item = Aggregates->Items(i);
      calls.push_back(item->CallText + " in " + item->PrintingBand->Name() + " of " +
                      item->DataBand->Name());
    }
    return calls;
  }
  // Runs the rows; at the end of each group reads the group footer's value and resets it.
  std::vector<std::string> GroupValues(const std::string& name, const std::string& expression,
                                       int flags) {
    std::vector<std::string> values;
    Sales->First();
    while (!Sales->Eof()) {
      const Variant group = Sales->Value("Grp");
      Aggregates->AddValue(Master, 0);
      Sales->Next();
      if (Sales->Eof() || Sales->Value("Grp") != group) {
        values.push_back(
            VarToStr(Aggregates->GetValue(GroupFooter, 0, flags, nullptr, expression, name)));
        Aggregates->ResetPrinted(GroupFooter);
      }
    }
    return values;
  }

  TvdxEngineFactory FOldEngine;
  TvdxPreviewPagesFactory FOldPages;
  std::unique_ptr<TvdxReport> Report;
  TRowsDataSet Rows;
  TvdxReportPage* Page;
  TvdxDBDataset* Sales;
  TvdxMasterData* Master;
  TvdxGroupHeader* Group;
  TvdxGroupFooter* GroupFooter;
  TvdxFooter* Footer;
  TvdxPageFooter* PageFooter;
  TvdxReportSummary* Summary;
  std::unique_ptr<TvdxAggregateList> Aggregates;
  int FMemos = 0;
};

TEST_F(AggregateTest, CallsOfFootersAndSummariesAreFoundOthersAreNot) {
  Report->Variables()->SetVariables("Total", Variant("SUM(<Sales.\"Amount\">, MasterData1, 2)"));
  Report->Variables()->SetVariables("Outer", Variant("Total"));
  AddMemo(GroupFooter, u"Sum [SUM(<Sales.\"Amount\">)] avg [ AVG( <Sales.\"Amount\"> , , 1) ]");
  AddMemo(Footer, u"[COUNT(MasterData1,1)] [IIF(MAX(<Sales.\"Amount\">) > 0, 'x', 'y')]");
  AddMemo(PageFooter, u"[Outer] ['SUM(1)'] [MIN((<Sales.\"Amount\">))] [sum(1, Nowhere, 3, 2)]");
  AddMemo(Summary, u"[COUNT(]");
  AddMemo(Master, u"[SUM(<Sales.\"Amount\">)]");
  AddMemo(Group, u"[COUNT()]");
  TvdxMemoView* off = AddMemo(Footer, u"[COUNT()]");
  off->AllowExpressions = false;
  TvdxMemoView* angle = AddMemo(Summary, u"<COUNT()> [COUNT()]");
  angle->ExpressionDelimiters = "<,>";
  Register();
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "COUNT(MasterData1,1) in Footer1 of MasterData1",
                         "MAX(<Sales.\"Amount\">) in Footer1 of MasterData1",
                         "SUM(<Sales.\"Amount\">) in GroupFooter1 of MasterData1",
                         "AVG( <Sales.\"Amount\"> , , 1) in GroupFooter1 of MasterData1",
                         "SUM(<Sales.\"Amount\">, MasterData1, 2) in PageFooter1 of MasterData1",
                         "MIN((<Sales.\"Amount\">)) in PageFooter1 of MasterData1",
                         "sum(1, Nowhere, 3, 2) in PageFooter1 of MasterData1",
                         "COUNT() in ReportSummary1 of MasterData1",
                     }));
  const TvdxAggregateItem* avg = Aggregates->Items(3);
  EXPECT_EQ(avg->Kind, akAvg);
  EXPECT_EQ(avg->Expression, "<Sales.\"Amount\">");
  EXPECT_TRUE(avg->CountInvisible);
  EXPECT_FALSE(avg->RunningTotal);
  const TvdxAggregateItem* total = Aggregates->Items(4);
  EXPECT_TRUE(total->RunningTotal);
  EXPECT_TRUE(total->PrintedOnPageFooter);
  // A fourth argument takes the second's place, leaving the flags 3; the unknown band "2"
  // follows the default.
  const TvdxAggregateItem* odd = Aggregates->Items(6);
  EXPECT_EQ(odd->Expression, "1");
  EXPECT_TRUE(odd->CountInvisible);
  EXPECT_TRUE(odd->RunningTotal);
}

TEST_F(AggregateTest, ValuesPerGroup) {
  AddMemo(GroupFooter,
          u"[SUM(<Sales.\"Amount\">)] [SUM(<Sales.\"Amount\">,,2)] [AVG(<Sales.\"Amount\">)] "
          u"[MIN(<Sales.\"Amount\">)] [MAX(<Sales.\"Amount\">)] [COUNT()] [SUM(<Sales.\"Paid\">)] "
          u"[AVG(<Sales.\"Missing\">)]");
  Report->EngineOptions()->ConvertNulls = false;
  Register();
  struct Case {
    const char* name;
    const char* expression;
    int flags;
    std::vector<std::string> expected;
  } cases[] = {
      {"SUM", "<Sales.\"Amount\">", 0, {"30", "-2"}},
      // A running total goes on across groups.
      {"SUM", " <sales.\"amount\"> ", 2, {"30", "28"}},
      // The Null row is not averaged.
      {"AVG", "<Sales.\"Amount\">", 0, {"15", "-1"}},
      {"MIN", "<Sales.\"Amount\">", 0, {"10", "-7"}},
      {"MAX", "<Sales.\"Amount\">", 0, {"20", "5"}},
      {"COUNT", "", 0, {"3", "2"}},
      // True counts as 1.
      {"SUM", "<Sales.\"Paid\">", 0, {"2", "1"}},
      {"AVG", "<Sales.\"Missing\">", 0, {"0", "0"}},
      // No item prints it with these flags, or in this band: Null.
      {"SUM", "<Sales.\"Amount\">", 1, {"", ""}},
  };
  for (const Case& c : cases) {
    Aggregates->ClearAll();
    EXPECT_EQ(GroupValues(c.name, c.expression, c.flags), c.expected) << c.name << c.expression;
  }
  EXPECT_TRUE(VarIsNull(Aggregates->GetValue(Footer, 0, 0, nullptr, "", "COUNT")));
}

TEST_F(AggregateTest, EachExpressionIsEvaluatedOnceARowForAllItsTotals) {
  int evaluations = 0;
  Report->OnGetValue = [&evaluations](const std::string& name, Variant& value) {
    if (name != "Rate") return;
    ++evaluations;
    value = Variant(3);
  };
  AddMemo(GroupFooter, u"[SUM(<Rate>)] [MAX(<Rate>)]");
  AddMemo(Footer, u"[SUM(<Rate>)] [SUM(<Sales.\"Amount\"> + <Sales.\"Amount\">)]");
  AddMemo(Summary, u"[SUM(<Rate>)] [SUM(<Sales.\"Amount\">)] [COUNT()]");
  Register();
  for (Sales->First(); !Sales->Eof(); Sales->Next()) Aggregates->AddValue(Master, 0);
  EXPECT_EQ(evaluations, 5);
  struct Case {
    TvdxBand* band;
    const char* name;
    const char* expression;
    Variant expected;
  } cases[] = {
      {GroupFooter, "SUM", "<Rate>", Variant(15)},
      {GroupFooter, "MAX", "<Rate>", Variant(3)},
      {Footer, "SUM", "<Rate>", Variant(15)},
      // Two fields in one expression are the expression's, not a field read.
      {Footer, "SUM", "<Sales.\"Amount\"> + <Sales.\"Amount\">", Variant(56)},
      {Summary, "SUM", "<Rate>", Variant(15)},
      {Summary, "SUM", "<Sales.\"Amount\">", Variant(28)},
      {Summary, "COUNT", "", Variant(5)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Aggregates->GetValue(c.band, 0, 0, nullptr, c.expression, c.name), c.expected)
        << c.band->Name() << " " << c.expression;
}

TEST_F(AggregateTest, InvisibleBandsCountOnlyWithFlagOne) {
  AddMemo(Footer, u"[COUNT(MasterData1)] [COUNT(MasterData1, 1)]");
  Register();
  Master->SetVisible(false);
  for (Sales->First(); !Sales->Eof(); Sales->Next()) Aggregates->AddValue(Master, 0);
  EXPECT_EQ(Aggregates->GetValue(Footer, 0, 0, Master, "", "COUNT"), Variant(0));
  EXPECT_EQ(Aggregates->GetValue(Footer, 0, 1, Master, "", "COUNT"), Variant(5));
}

TEST_F(AggregateTest, ColumnsOfAnyNumberKeepTheirOwnTotals) {
  AddMemo(Footer, u"[SUM(<Sales.\"Amount\">)] [COUNT()]");
  Register();
  const int columns[] = {1, 2, 1, 1000, 5000};
  Sales->First();
  for (int column : columns) {
    Aggregates->AddValue(Master, column);
    Sales->Next();
  }
  struct Case {
    int column;
    Variant sum;
    Variant count;
  } cases[] = {{1, Variant(10), Variant(2)},
               {2, Variant(20), Variant(1)},
               {1000, Variant(5), Variant(1)},
               {5000, Variant(-7), Variant(1)},
               {7, Variant(0), Variant(0)}};
  for (const Case& c : cases) {
    EXPECT_EQ(Aggregates->GetValue(Footer, c.column, 0, nullptr, "<Sales.\"Amount\">", "SUM"),
              c.sum)
        << c.column;
    EXPECT_EQ(Aggregates->GetValue(Footer, c.column, 0, nullptr, "", "COUNT"), c.count) << c.column;
  }
  Aggregates->ResetPrinted(Footer);
  EXPECT_TRUE(Aggregates->Items(0)->ColumnTotals.empty());
}

TEST_F(AggregateTest, KeptRowsCountOnThePageWhereTheBlockPrints) {
  AddMemo(PageFooter, u"[SUM(<Sales.\"Amount\">)]");
  AddMemo(Footer, u"[SUM(<Sales.\"Amount\">)]");
  Register();
  auto pageSum = [&] {
    return Aggregates->GetValue(PageFooter, 0, 0, nullptr, "<Sales.\"Amount\">", "SUM");
  };
  Sales->First();
  Aggregates->AddValue(Master, 0);  // 10 on page 1
  Aggregates->StartKeeping();
  Sales->Next();
  Aggregates->AddValue(Master, 0);  // 20, kept
  Sales->Next();
  Aggregates->AddValue(Master, 0);  // Null, kept
  // The block moves: page 1's footer has only the row before it.
  EXPECT_EQ(pageSum(), Variant(10));
  Aggregates->ResetPrinted(PageFooter);
  Aggregates->EndKeeping();
  EXPECT_EQ(pageSum(), Variant(20));
  EXPECT_EQ(Aggregates->GetValue(Footer, 0, 0, nullptr, "<Sales.\"Amount\">", "SUM"), Variant(30));
  // Undoing the last row of the footer's item.
  Sales->Next();
  Aggregates->AddValue(Master, 0);
  Aggregates->UndoLast(Master);
  EXPECT_EQ(Aggregates->GetValue(Footer, 0, 0, nullptr, "<Sales.\"Amount\">", "SUM"), Variant(30));
}

TEST_F(AggregateTest, VariableCyclesRaiseTheReportsExpressionError) {
  // Through a whole name, as the report evaluates it, and through a word of an expression.
  AddMemo(Footer, u"[Loop]");
  Report->Variables()->SetVariables("Other", Variant("Loop"));
  for (const char* loop : {"Other", "Other + 1"}) {
    Report->Variables()->SetVariables("Loop", Variant(loop));
    ASSERT_TRUE(Report->PrepareScript()) << Report->Errors()->Text();
    const std::string message =
        MessageOf<EvdxExpressionError>([&] { Aggregates->RegisterPage(Page); });
    EXPECT_EQ(message, "Memo1: Error in expression 'Loop': Stack overflow") << loop;
    EXPECT_GE(Report->Errors()->IndexOf(message), 0) << loop;
  }
  // The report's own evaluation gives the same error.
  Report->Variables()->SetVariables("Loop", Variant("Other"));
  Report->CurObject = "Memo2";
  EXPECT_EQ(MessageOf<EvdxExpressionError>([&] { Report->Calc("Loop"); }),
            "Memo2: Error in expression 'Loop': Stack overflow");
}

TEST_F(AggregateTest, DeeplyNestedBracketsAreNotLookedInto) {
  auto nested = [](int depth) {
    return std::u16string(size_t(depth), u'(') + u"SUM(1)" + std::u16string(size_t(depth), u')');
  };
  AddMemo(Footer, u"[" + nested(150) + u"] [" + nested(100000) + u"] [(<" + nested(3) + u">)]");
  Register();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SUM(1) in Footer1 of MasterData1",
                                               "SUM(1) in Footer1 of MasterData1"}));
}

TEST_F(AggregateTest, ErrorsOfTheExpressionNameTheMemo) {
  AddMemo(Footer, u"[SUM(1 div 0 + <Sales.\"Amount\">)]");
  Register();
  Sales->First();
  const std::string message =
      MessageOf<EvdxExpressionError>([&] { Aggregates->AddValue(Master, 0); });
  EXPECT_EQ(message.rfind("Memo1: ", 0), 0u) << message;
}

}  // namespace
