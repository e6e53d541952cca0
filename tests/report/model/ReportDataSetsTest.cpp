// The report's dataset list: names following datasets, lookups among the datasets a report may
// use, the calls around a run and datasets that are freed while listed.
#include <gtest/gtest.h>

#include <string>

#include "TemplateFixtures.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

namespace {

class TCountingDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  void Initialize() override { Log += "I" + UserName(); }
  void Finalize() override { Log += "F" + UserName(); }
  static inline std::string Log;
};

TvdxUserDataSet* NewDataSet(TComponent* owner, const std::string& userName) {
  auto* dataSet = new TvdxUserDataSet(owner);
  dataSet->SetUserName(userName);
  return dataSet;
}

TEST(ReportDataSetsTest, NamesFollowTheDataSetsAndFindTheirOwn) {
  TTplReport report(nullptr);
  TTplReport otherReport(nullptr);
  TvdxUserDataSet* customers = NewDataSet(&report, "Customers");
  NewDataSet(&otherReport, "Orders");
  TvdxUserDataSet* ownOrders = NewDataSet(&report, "Orders");
  TvdxReportDataSets list(&report);

  TvdxDataSetItem* item = list.Add(customers);
  EXPECT_EQ(item->DataSetName(), "Customers");
  customers->SetUserName("Clients");
  EXPECT_EQ(item->DataSetName(), "Clients");

  struct TCase {
    const char* Name;
    TvdxDataSet* Expected;
    const char* NameAfter;
  };
  const TCase cases[] = {
      {"orders", ownOrders, "Orders"},
      {"Missing", customers, "Clients"},
      {"", nullptr, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->SetDataSet(customers);
    item->SetDataSetName(c.Name);
    EXPECT_EQ(item->DataSet(), c.Expected);
    EXPECT_EQ(item->DataSetName(), c.NameAfter);
  }

  // Without a report the name is only kept.
  TvdxReportDataSets loose(nullptr);
  TvdxDataSetItem* kept = loose.Add(nullptr);
  kept->SetDataSetName("Orders");
  EXPECT_EQ(kept->DataSet(), nullptr);
  EXPECT_EQ(kept->DataSetName(), "Orders");
}

TEST(ReportDataSetsTest, FindsByDataSetAndByUserName) {
  TTplReport report(nullptr);
  TvdxUserDataSet* customers = NewDataSet(&report, "Customers");
  TvdxUserDataSet* orders = NewDataSet(&report, "Orders");
  TvdxReportDataSets list(&report);
  list.Add(nullptr);
  TvdxDataSetItem* first = list.Add(customers);
  TvdxDataSetItem* second = list.Add(orders);
  EXPECT_EQ(list.Find("CUSTOMERS"), first);
  EXPECT_EQ(list.Find("orders"), second);
  EXPECT_EQ(list.Find("Other"), nullptr);
  EXPECT_EQ(list.Find(""), nullptr);
  EXPECT_EQ(list.FindByDataSet(orders), second);
  EXPECT_EQ(list.FindByDataSet(nullptr), list.Items(0));
}

TEST(ReportDataSetsTest, RunPreparesAndFinishesEveryListedDataSet) {
  TTplReport report(nullptr);
  auto* a = new TCountingDataSet(&report);
  a->SetUserName("A");
  auto* b = new TCountingDataSet(&report);
  b->SetUserName("B");
  TvdxReportDataSets list(&report);
  list.Add(a);
  list.Add(nullptr);
  list.Add(b);
  TCountingDataSet::Log.clear();
  list.Initialize();
  list.Finalize();
  EXPECT_EQ(TCountingDataSet::Log, "IAIBFAFB");
}

TEST(ReportDataSetsTest, AFreedDataSetLeavesTheList) {
  TTplReport report(nullptr);
  TvdxUserDataSet* customers = NewDataSet(&report, "Customers");
  TvdxUserDataSet* orders = NewDataSet(&report, "Orders");
  TvdxReportDataSets list(&report);
  list.Add(customers);
  list.Add(orders);
  list.Add(customers);
  delete customers;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->DataSet(), orders);

  // An item that let its dataset go no longer follows it.
  list.Items(0)->SetDataSet(nullptr);
  delete orders;
  EXPECT_EQ(list.Count(), 1);

  // A list freed before its datasets leaves them nothing to tell it.
  auto* early = new TvdxReportDataSets(&report);
  TvdxUserDataSet* lasting = NewDataSet(&report, "Lasting");
  early->Add(lasting);
  delete early;
  delete lasting;
}

// A report that keeps to its own list finds by name only the datasets listed there; with the
// global list it finds those of the host's forms too.
TEST(ReportDataSetsTest, ObjectsFindTheGlobalDataSetsOnlyWhenTheReportUsesThem) {
  TComponent form(nullptr);
  TvdxUserDataSet* stock = NewDataSet(&form, "Stock");
  TvdxUserDataSet* orders = NewDataSet(&form, "Orders");
  for (const bool global : {true, false}) {
    SCOPED_TRACE(global);
    TvdxReport report(nullptr);
    report.EngineOptions()->UseGlobalDatasets = global;
    report.DataSets()->Add(orders);
    auto* page = new TvdxReportPage(&report);
    auto* band = new TvdxMasterData(page);
    struct TCase {
      const char* Name;
      TvdxDataSet* Expected;
    } cases[] = {{"orders", orders}, {"Stock", global ? stock : nullptr}, {"Missing", nullptr}};
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      band->SetDataSet(nullptr);
      page->SetDataSet(nullptr);
      band->SetDataSetName(c.Name);
      EXPECT_EQ(band->DataSet(), c.Expected);
      EXPECT_EQ(band->DataSetName(), c.Expected ? c.Expected->UserName() : c.Name);
      page->SetDataSetName(c.Name);
      EXPECT_EQ(page->DataSet(), c.Expected);
    }
  }
}

}  // namespace
