// Report datasets: navigation over a counted range, user names following names, the global list
// resolving names per report, the listing of enabled datasets and field aliases.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TemplateFixtures.h"
#include "report/model/vdxDataSets.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

struct TNavigationCase {
  TvdxRangeBegin Begin;
  int32_t Count;
  int Nexts;
  int32_t RecNo;
  bool Eof;
  int32_t RecordCount;
};

TEST(DataSetsTest, CountedRangeEndsOnItsLastRow) {
  const TNavigationCase cases[] = {
      {rbFirst, 3, 0, 0, false, 3}, {rbFirst, 3, 2, 2, false, 3}, {rbFirst, 3, 3, 2, true, 3},
      {rbFirst, 3, 5, 2, true, 3},  {rbFirst, 0, 0, 0, true, 0},  {rbCurrent, 3, 0, 0, false, 0},
  };
  for (const TNavigationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " rows, " << c.Nexts << " Next");
    TvdxUserDataSet data(nullptr);
    int nextEvents = 0;
    data.OnNext = [&](TObject*) { ++nextEvents; };
    data.RangeBegin = c.Begin;
    data.RangeEnd = reCount;
    data.RangeEndCount = c.Count;
    data.First();
    for (int i = 0; i < c.Nexts; ++i) data.Next();
    EXPECT_EQ(data.RecNo, c.RecNo);
    EXPECT_EQ(data.Eof(), c.Eof);
    EXPECT_EQ(data.RecordCount(), c.RecordCount);
    EXPECT_EQ(nextEvents, std::min(c.Nexts, std::max(c.Count - 1, 0)));
    data.First();
    EXPECT_EQ(data.Eof(), c.Count == 0);
  }
}

TEST(DataSetsTest, HostDecidesTheEndOfAnOpenRange) {
  TvdxUserDataSet data(nullptr);
  data.First();
  EXPECT_FALSE(data.Eof());
  data.OnCheckEOF = [](TObject*, bool& eof) { eof = true; };
  EXPECT_TRUE(data.Eof());
  EXPECT_EQ(data.RecordCount(), 0);
}

TEST(DataSetsTest, UserNameFollowsTheNameUntilSetApart) {
  TTplReport report(nullptr);
  auto* data = new TvdxUserDataSet(&report);
  data->SetName("UserDataSet1");
  EXPECT_EQ(data->UserName(), "UserDataSet1");
  data->SetName("Customers");
  EXPECT_EQ(data->UserName(), "Customers");
  data->SetUserName("Clients");
  data->SetName("Buyers");
  EXPECT_EQ(data->UserName(), "Clients");

  EXPECT_EQ(MessageOf<Exception>([&] { data->SetUserName("   "); }), "Invalid property value");
  EXPECT_EQ(data->UserName(), "Clients");
  data->SetUserName(" X ");
  EXPECT_EQ(data->UserName(), " X ");
}

TEST(DataSetsTest, ReportsFindTheirOwnDatasetsAndThoseOfForms) {
  TTplReport first(nullptr), second(nullptr);
  TComponent form(nullptr);
  auto* firstOrders = new TvdxUserDataSet(&first);
  firstOrders->SetUserName("Orders");
  auto* secondOrders = new TvdxUserDataSet(&second);
  secondOrders->SetUserName("Orders");
  auto* shared = new TvdxUserDataSet(&form);
  shared->SetUserName("Stock");
  TvdxUserDataSet fallback(nullptr);
  auto* view = new TTplView(&second);

  struct TCase {
    const char* Name;
    const TvdxComponent* Report;
    TvdxDataSet* Expected;
  } cases[] = {
      {"orders", &first, firstOrders}, {"ORDERS", view->GetReport(), secondOrders},
      {"stock", &first, shared},       {"Stock", &second, shared},
      {"Missing", &first, &fallback},  {"Orders", nullptr, &fallback},
      {"", &first, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FindDataSetByUserName(&fallback, c.Name, c.Report), c.Expected);
  }
  delete firstOrders;
  EXPECT_EQ(FindDataSetByUserName(nullptr, "Orders", &first), nullptr);
}

TEST(DataSetsTest, ListingShowsEnabledNamedDatasetsOnly) {
  TComponent form(nullptr);
  auto* on = new TvdxUserDataSet(&form);
  on->SetUserName("OnList");
  auto* off = new TvdxUserDataSet(&form);
  off->SetUserName("OffList");
  off->Enabled = false;
  new TvdxUserDataSet(&form);
  TStringList list;
  ListGlobalDataSets(list);
  EXPECT_EQ(list.IndexOf("OnList") >= 0 ? list.Objects(list.IndexOf("OnList")) : nullptr, on);
  EXPECT_EQ(list.IndexOf("OffList"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
  TTplReport report(nullptr);
  EXPECT_EQ(FindDataSetByUserName(nullptr, "offlist", &report), off);
}

TEST(DataSetsTest, ListIsSafeAcrossThreads) {
  TTplReport report(nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&report] {
      for (int i = 0; i < 200; ++i) {
        TvdxUserDataSet data(nullptr);
        data.SetUserName("Threaded");
        EXPECT_NE(FindDataSetByUserName(nullptr, "threaded", &report), nullptr);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(FindDataSetByUserName(nullptr, "Threaded", &report), nullptr);
}

TEST(DataSetsTest, UserValuesFieldsAndAliases) {
  TvdxUserDataSet data(nullptr);
  data.Fields()->Add("Name");
  data.Fields()->Add("Total");
  EXPECT_TRUE(VarIsNull(data.Value("Name")));
  EXPECT_EQ(data.DisplayText("Name"), u"");
  data.OnGetValue = [](const std::string& name, Variant& value) { value = name + "!"; };
  data.OnNewGetValue = [](TObject*, const std::string&, Variant& value) {
    if (!VarIsNull(value)) value = value.AsString() + "?";
  };
  EXPECT_EQ(data.Value("Name").AsString(), "Name!?");
  EXPECT_EQ(data.DisplayText("Name"), u"");
  EXPECT_EQ(data.FieldsCount(), 2);
  EXPECT_TRUE(data.HasField("total"));
  EXPECT_FALSE(data.HasField("Missing"));

  TvdxCustomDBDataSet db(nullptr);
  db.FieldAliases()->Add("NAME=nome");
  db.FieldAliases()->Add("CITY=Cidade=Town");
  EXPECT_EQ(db.ConvertAlias("Nome"), "NAME");
  EXPECT_EQ(db.ConvertAlias("cidade=town"), "CITY");
  EXPECT_EQ(db.ConvertAlias("Other"), "Other");
  EXPECT_EQ(db.FieldsCount(), 0);
}

}  // namespace
