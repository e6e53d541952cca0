// The data tree's node lists: the no-data text, collapsed datasets kept across designers and
// matched on whole names, sorted and report order, a dataset raising in its field list, the
// variables with the system variables, the functions under named categories with their
// descriptions and without "hidden" categories, class members added once, and the insert text of
// every kind of node.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxDataTree.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxVariables.h"
#include "script/qs_script.h"

using namespace report;

namespace {

// A dataset whose field list fails after its first field, as one over a table that goes away.
class THalfListedDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  void GetFieldList(TStrings& list) override {
    list.Clear();
    list.Add("Id");
    throw Exception("table not found");
  }
};

struct TDataReport {
  TvdxReport Report{nullptr};
  TvdxUserDataSet* Add(const char* alias, std::initializer_list<const char*> fields) {
    auto* dataSet = new TvdxUserDataSet(&Report);
    dataSet->SetName(std::string("DS") + std::to_string(Report.DataSets()->Count()));
    dataSet->SetUserName(alias);
    for (const char* field : fields) dataSet->Fields()->Add(field);
    Report.DataSets()->Add(dataSet);
    return dataSet;
  }
};

int Find(const TvdxDataTreeNodes& nodes, const std::string& text) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].Text == text) return int(i);
  return -1;
}

std::vector<std::string> Texts(const TvdxDataTreeNodes& nodes, int level) {
  std::vector<std::string> texts;
  for (const TvdxDataTreeNode& node : nodes)
    if (node.Level == level) texts.push_back(node.Text);
  return texts;
}

struct TSavedCollapsed {
  std::string Kept = SavedCollapsedDatasets();
  ~TSavedCollapsed() { SavedCollapsedDatasets() = Kept; }
};

TEST(DataTreeTest, AReportWithoutDatasetsShowsTheNoDataText) {
  TvdxReport report{nullptr};
  TvdxDataTree tree(&report);
  tree.Refresh();
  EXPECT_TRUE(tree.NoData);
  EXPECT_TRUE(tree.Data.empty());
  EXPECT_EQ(tree.NoDataText,
            "No data available\r\n\r\nAdd a dataset to the report to see its fields here.");
}

TEST(DataTreeTest, CollapsedDatasetsComeBackInTheNextDesignerMatchedOnWholeNames) {
  TSavedCollapsed saved;
  TDataReport t;
  t.Add("Orders", {"Id"});
  t.Add("XOrders", {"Id"});
  t.Add("Customers", {"Name"});
  {
    TvdxDataTree first(&t.Report);
    first.Refresh();
    first.Collapse(dtData, Find(first.Data, "XOrders"));
    first.Collapse(dtData, Find(first.Data, "Customers"));
    first.Refresh();
    EXPECT_EQ(first.CollapsedDatasets(), "XOrders,Customers,") << "a refresh keeps the state";
    SavedCollapsedDatasets() = first.CollapsedDatasets();
  }
  TvdxDataTree second(&t.Report);
  second.Refresh();
  EXPECT_TRUE(second.Data[size_t(Find(second.Data, "Orders"))].Expanded);
  EXPECT_FALSE(second.Data[size_t(Find(second.Data, "XOrders"))].Expanded);
  EXPECT_FALSE(second.Data[size_t(Find(second.Data, "Customers"))].Expanded);
  EXPECT_TRUE(second.Data[0].Expanded) << "the root";
}

TEST(DataTreeTest, SortedByNameOrInReportOrderAndARaisingDatasetKeepsItsFirstFields) {
  TDataReport t;
  t.Add("Orders", {"Total", "Amount"});
  auto* broken = new THalfListedDataSet(&t.Report);
  broken->SetName("BrokenDS");
  broken->SetUserName("Broken \"quoted\" [\xE1]");
  t.Report.DataSets()->Add(broken);
  t.Add("Customers", {"Name", "City"});
  TvdxDataTree tree(&t.Report);
  tree.Refresh();
  EXPECT_EQ(Texts(tree.Data, 0), std::vector<std::string>{"Data"});
  EXPECT_EQ(Texts(tree.Data, 1),
            (std::vector<std::string>{"Orders", "Broken \"quoted\" [\xE1]", "Customers"}));
  EXPECT_EQ(Texts(tree.Data, 2),
            (std::vector<std::string>{"Total", "Amount", "Id", "Name", "City"}));
  tree.SortByName = true;
  tree.FillDataTree();
  EXPECT_EQ(Texts(tree.Data, 1),
            (std::vector<std::string>{"Broken \"quoted\" [\xE1]", "Customers", "Orders"}));
  EXPECT_EQ(Texts(tree.Data, 2),
            (std::vector<std::string>{"Id", "City", "Name", "Amount", "Total"}));
  EXPECT_EQ(tree.Data[size_t(Find(tree.Data, "City"))].DataSet,
            tree.Data[size_t(Find(tree.Data, "Customers"))].DataSet);
}

TEST(DataTreeTest, VariablesUnderTheirCategoriesThenTheSystemVariables) {
  TvdxReport report{nullptr};
  report.Variables()->SetVariables(" Totals", Variant());
  report.Variables()->SetVariables("Sum", Variant(1));
  TvdxDataTree tree(&report);
  tree.Refresh();
  EXPECT_EQ(Texts(tree.Variables, 1), (std::vector<std::string>{"Totals", "System variables"}));
  EXPECT_EQ(Texts(tree.Variables, 2),
            (std::vector<std::string>{"Sum", "Date", "Time", "Page", "Page#", "TotalPages",
                                      "TotalPages#", "Line", "Line#", "CopyName#"}));
  for (const TvdxDataTreeNode& node : tree.Variables)
    EXPECT_EQ(node.Expanded, node.Level < 2) << node.Text;
}

TEST(DataTreeTest, InsertTextsOfEveryKindOfNode) {
  TDataReport t;
  t.Add("Sales", {"Total"});
  auto noop = [](TObject*, TClass, const std::string&, TqsMethodHelper&) { return Variant(); };
  t.Report.Script()->AddMethod("function Three(a: Integer; b: Integer; c: String): String", noop,
                               "ctOther");
  TvdxDataTree tree(&t.Report);
  tree.Refresh();
  const struct {
    int Tab;
    const char* Node;
    const char* Text;
  } cases[] = {
      {dtData, "Total", "<Sales.\"Total\">"},
      {dtData, "Sales", ""},
      {dtData, "Data", ""},
      {dtVariables, "Page#", "<Page#>"},
      {dtVariables, "System variables", ""},
      {dtFunctions, "IntToStr(i: Integer): String", "IntToStr()"},
      {dtFunctions, "Date: TDateTime", "Date"},
      {dtFunctions, "Three(a: Integer; b: Integer; c: String): String", "Three(,,)"},
      {dtFunctions, "Functions", ""},
      {dtClasses, "Classes", ""},
  };
  for (const auto& c : cases) {
    tree.ShowTab(c.Tab);
    tree.Selected[c.Tab] = Find(tree.Tree(c.Tab), c.Node);
    ASSERT_GE(tree.Selected[c.Tab], 0) << c.Node;
    EXPECT_EQ(tree.GetInsertText(), c.Text) << c.Node;
  }
  tree.ShowTab(dtFunctions);
  tree.Selected[dtFunctions] = Find(tree.Functions, "IntToStr(i: Integer): String");
  EXPECT_EQ(tree.FunctionName(), "function IntToStr(i: Integer): String");
}

TEST(DataTreeTest, FunctionsStandUnderCategoryNamesWithDescriptions) {
  TvdxReport report{nullptr};
  TvdxDataTree tree(&report);
  tree.ShowTab(dtFunctions);
  int functions = 0;
  for (size_t i = 1; i < tree.Functions.size(); ++i) {
    const TvdxDataTreeNode& node = tree.Functions[i];
    if (!node.Item) {
      // A category: its name from the table, never the key.
      EXPECT_FALSE(node.Text.starts_with("ct")) << node.Text;
      continue;
    }
    ++functions;
    tree.Selected[dtFunctions] = int(i);
    const std::string name = node.Text.substr(0, node.Text.find_first_of("(:"));
    EXPECT_NE(tree.FunctionDescription(), name) << node.Text;
    EXPECT_GT(tree.FunctionDescription().size(), 20u) << node.Text;
  }
  EXPECT_GT(functions, 70);
  const struct {
    const char* Category;
    const char* Function;
    const char* Description;
  } cases[] = {
      {"String routines", "Trim(s: String): String",
       "Removes the leading and trailing blanks of a string"},
      {"Date and time", "Now: TDateTime", "Returns the current date and time"},
      {"Conversions", "IntToStr(i: Integer): String", "Converts an integer value to a string"},
      {"Aggregate functions", "SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
       "Returns the sum of the expression over the band's rows"},
  };
  for (const auto& c : cases) {
    const int at = Find(tree.Functions, c.Function);
    ASSERT_GE(at, 0) << c.Function;
    EXPECT_EQ(tree.Functions[size_t(tree.Functions[size_t(at)].Parent)].Text, c.Category);
    tree.Selected[dtFunctions] = at;
    EXPECT_EQ(tree.FunctionDescription(), c.Description);
  }
}

TEST(DataTreeTest, AHiddenCategoryIsLeftOutAndAClassExpandedTwiceListsItsMembersOnce) {
  TvdxReport report{nullptr};
  auto noop = [](TObject*, TClass, const std::string&, TqsMethodHelper&) { return Variant(); };
  report.Script()->AddMethod("function Secret: Integer", noop, "HIDDEN");
  TvdxDataTree tree(&report);
  tree.ShowTab(dtFunctions);
  EXPECT_EQ(Find(tree.Functions, "Secret: Integer"), -1);
  EXPECT_EQ(Find(tree.Functions, "HIDDEN"), -1);
  EXPECT_EQ(tree.Functions[0].Text, "Functions");

  tree.ShowTab(dtClasses);
  ASSERT_GT(tree.Classes.size(), 4u);
  EXPECT_EQ(tree.Classes[0].Text, "Classes");
  EXPECT_EQ(tree.Classes[2].Text, "more...");
  tree.Expand(dtClasses, 1);
  const size_t once = tree.Classes.size();
  EXPECT_NE(tree.Classes[2].Text, "more...");
  tree.Collapse(dtClasses, 1);
  tree.Expand(dtClasses, 1);
  EXPECT_EQ(tree.Classes.size(), once);
  // The nodes after the members still point at their own parents.
  for (size_t i = 1; i < tree.Classes.size(); ++i) {
    const TvdxDataTreeNode& node = tree.Classes[i];
    ASSERT_LT(size_t(node.Parent), i) << node.Text;
    EXPECT_EQ(tree.Classes[size_t(node.Parent)].Level + 1, node.Level) << node.Text;
    if (node.Text == "more...") {
      EXPECT_EQ(size_t(node.Parent), i - 1);
    }
  }
}

}  // namespace
