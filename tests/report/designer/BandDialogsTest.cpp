// The data band and group dialogs' steps on a report with two datasets: the dataset choice and
// the record count, the break condition read as a field or an expression, and the outline text
// a user wrote kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/StringList.h"
#include "report/designer/UserDataSets.h"
#include "report/designer/vdxEditDataBand.h"
#include "report/designer/vdxEditGroup.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

namespace {

struct TBandReport {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxGroupHeader* Header = new TvdxGroupHeader(Page);
  TvdxUserDataSet* Orders = AddUserDataSet(Report, "OrdersData", "Orders", {"Number", "Total"});
  TvdxUserDataSet* Customers =
      AddUserDataSet(Report, "CustomersData", "Customers", {"Name", "City"});
};

TEST(BandDialogsTest, ADatasetChoiceResetsTheCountAndNotAssignedKeepsIt) {
  TBandReport r;
  r.Band->SetDataSet(r.Orders);
  r.Band->SetRowCount(5);
  TvdxDataBandEditorModel model;
  model.Show(*r.Band, r.Report);
  ASSERT_EQ(model.Entries.size(), 3u);
  EXPECT_EQ(model.Entries[0].Name, "[not assigned]");
  EXPECT_EQ(model.Entries[1].Name, "Customers");
  EXPECT_EQ(model.Index, 2);
  EXPECT_EQ(model.Records, 5);

  model.Choose(0);
  EXPECT_EQ(model.Records, 5);
  model.HideOk(*r.Band);
  EXPECT_EQ(r.Band->DataSet(), nullptr);
  EXPECT_EQ(r.Band->RowCount(), 5);

  model.Choose(1);
  EXPECT_EQ(model.Records, 0);
  model.Records = 3;
  model.HideOk(*r.Band);
  EXPECT_EQ(r.Band->DataSet(), r.Customers);
  EXPECT_EQ(r.Band->RowCount(), 3);
}

TEST(BandDialogsTest, TheConditionOpensOnTheFieldOrTheExpression) {
  const struct {
    std::string Condition;
    bool ByField;
    const char* DataSet;
    const char* Field;
  } cases[] = {
      {"", true, "Orders", ""},
      {"Customers.\"City\"", true, "Customers", "City"},
      {"Suppliers.\"City\"", false, "", ""},
      {"Customers.\"City\" + 1", false, "", ""},
      {"Customers.\"City", false, "", ""},
      {"UpperCase(<Customers.\"City\">)", false, "", ""},
      {std::string(10000, 'x'), false, "", ""},
      {"Customers.\"" + std::string(10000, '"'), false, "", ""},
  };
  for (const auto& c : cases) {
    TBandReport r;
    r.Header->Condition = c.Condition;
    TvdxGroupEditorModel model;
    model.Show(*r.Header, r.Report);
    EXPECT_EQ(model.ByField, c.ByField) << c.Condition.substr(0, 40);
    if (c.ByField) {
      EXPECT_EQ(model.DataSet, c.DataSet);
      EXPECT_EQ(model.Field, c.Field);
      EXPECT_EQ(model.Fields.size(), 2u);
    } else {
      EXPECT_EQ(model.Expression, c.Condition);
    }
  }
}

TEST(BandDialogsTest, OkWritesTheConditionAndTheOptions) {
  TBandReport r;
  r.Header->Condition = "Orders.\"Number\"";
  TvdxGroupEditorModel model;
  model.Show(*r.Header, r.Report);
  model.ChooseDataSet("Nowhere", r.Report);
  EXPECT_TRUE(model.Fields.empty());
  model.ChooseDataSet("Customers", r.Report);
  model.Field = "Name";
  model.StartNewPage = model.DrillDown = model.ResetPageNumbers = true;
  model.HideOk(*r.Header);
  EXPECT_EQ(r.Header->Condition, "Customers.\"Name\"");
  EXPECT_TRUE(r.Header->StartNewPage && r.Header->DrillDown && r.Header->ResetPageNumbers);
  EXPECT_FALSE(r.Header->KeepTogether);

  model.ByField = false;
  model.Expression = "<Orders.\"Total\"> > 100";
  model.HideOk(*r.Header);
  EXPECT_EQ(r.Header->Condition, "<Orders.\"Total\"> > 100");
}

TEST(BandDialogsTest, TheOutlineTextAUserWroteIsKept) {
  const struct {
    const char* Outline;
    bool Checked;
    const char* Written;
  } cases[] = {
      {"", true, "Customers.\"City\""},
      {"  ", true, "Customers.\"City\""},
      {"Orders.\"Number\"", true, "Customers.\"City\""},
      {"'Customer ' + <Customers.\"Name\">", true, "'Customer ' + <Customers.\"Name\">"},
      {"'Customer ' + <Customers.\"Name\">", false, ""},
      {"Orders.\"Number\"", false, ""},
  };
  for (const auto& c : cases) {
    TBandReport r;
    r.Header->Condition = "Orders.\"Number\"";
    r.Header->OutlineText = c.Outline;
    TvdxGroupEditorModel model;
    model.Show(*r.Header, r.Report);
    EXPECT_EQ(model.Outline, !std::string(c.Outline).empty() && c.Outline[0] != ' ');
    model.ChooseDataSet("Customers", r.Report);
    model.Field = "City";
    model.Outline = c.Checked;
    model.HideOk(*r.Header);
    EXPECT_EQ(r.Header->OutlineText, c.Written) << c.Outline;
  }
}

}  // namespace
