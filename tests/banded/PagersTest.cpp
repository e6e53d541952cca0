// Pagers, skippers and groups driven onto a page store through the stand-in report: pages,
// band order per page, headers and footers, band limits, completion, record walks and groups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BandedTestReport.h"
#include "banded/RLConsts.h"
#include "platform/rtl/Exceptions.h"
#include "support/RowsDataSet.h"

using namespace banded;

namespace pagers_test {

std::vector<std::vector<Variant>> NumberedRows(int count) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({Variant(std::to_string(i))});
  return rows;
}

// Count of log entries per page ("tag...@page:top"), for entries whose tag starts with prefix.
std::map<int, int> PerPage(const std::vector<std::string>& log, char prefix) {
  std::map<int, int> counts;
  for (const std::string& entry : log) {
    if (entry[0] != prefix) continue;
    const size_t at = entry.find('@');
    ++counts[std::stoi(entry.substr(at + 1))];
  }
  return counts;
}

// The band frames on a stored page, as type letter and top, in drawing order.
std::vector<std::string> FramesOnPage(TRLGraphicStorage& store, int page) {
  static const char letters[] = "HTCDcSF";
  std::vector<std::string> frames;
  std::shared_ptr<TRLGraphicSurface> surface = store.FetchSurface(page);
  for (int i = 0; i < surface->ObjectCount(); ++i) {
    auto* fill = dynamic_cast<TRLFillRectObject*>(&surface->Objects(i));
    if (!fill) continue;
    for (int type = 0; type < BandTypeCount; ++type)
      if (fill->Brush.Color == ToMetaColor(BandTestColor(TRLBandType(type))))
        frames.push_back(std::string(1, letters[type]) + std::to_string(fill->BoundsRect.Top));
  }
  return frames;
}

// A report over a dataset of numbered records, with the dataset's parts kept alive.
struct TReportOverData {
  explicit TReportOverData(int records, int height = 300)
      : Data(nullptr, {"N"}, NumberedRows(records)), Source(nullptr), Report(nullptr, 400, height) {
    Source.SetDataSet(&Data);
    Data.Open();
    Report.SetDataSource(&Source);
  }
  TRowsDataSet Data;
  TDataSource Source;
  TBandedTestReport Report;
  std::vector<std::string> Log;
};

TEST(BandedPager, HundredRecordsWithHeaderDetailAndFooter) {
  TReportOverData r(100);
  NewLoggedBand(&r.Report, &r.Report, btHeader, 20, "H", r.Log, r.Report);
  NewLoggedBand(&r.Report, &r.Report, btDetail, 25, "D", r.Log, r.Report);
  NewLoggedBand(&r.Report, &r.Report, btFooter, 15, "F", r.Log, r.Report);
  r.Report.Generate();

  // 300 pixels less a 15-pixel footer leave 285: a header of 20 and ten details of 25.
  ASSERT_EQ(r.Report.Store.PageCount(), 10);
  std::vector<std::string> expected;
  for (int page = 1; page <= 10; ++page) {
    const std::string at = "@" + std::to_string(page) + ":";
    expected.push_back("H" + at + "0");
    for (int i = 0; i < 10; ++i)
      expected.push_back("D" + std::to_string((page - 1) * 10 + i + 1) + at +
                         std::to_string(20 + 25 * i));
    expected.push_back("F" + at + "285");
  }
  EXPECT_EQ(r.Log, expected);

  std::vector<std::string> frames = {"H0"};
  for (int i = 0; i < 10; ++i) frames.push_back("D" + std::to_string(20 + 25 * i));
  frames.push_back("F285");
  for (int page = 0; page < 10; ++page)
    EXPECT_EQ(FramesOnPage(r.Report.Store, page), frames) << "page " << page + 1;
}

TEST(BandedPager, TitleOnceHeadersOnEveryPage) {
  TReportOverData r(25);
  NewLoggedBand(&r.Report, &r.Report, btTitle, 30, "T", r.Log, r.Report);
  NewLoggedBand(&r.Report, &r.Report, btHeader, 20, "H", r.Log, r.Report);
  NewLoggedBand(&r.Report, &r.Report, btDetail, 25, "D", r.Log, r.Report);
  r.Report.Generate();

  std::vector<std::string> headers;
  for (const std::string& entry : r.Log)
    if (entry[0] != 'D') headers.push_back(entry);
  EXPECT_EQ(headers, (std::vector<std::string>{"H@1:0", "T@1:20", "H@2:0", "H@3:0"}));
  EXPECT_EQ(PerPage(r.Log, 'D'), (std::map<int, int>{{1, 10}, {2, 11}, {3, 4}}));
}

TEST(BandedPager, BandLimitsPerPage) {
  struct TCase {
    const char* Name;
    int Records, MaxBands, MinBands;
    bool ForceMinBands;
    TRLPageBreaking Breaking;
    std::map<int, int> Details;
  };
  const TCase cases[] = {
      {"MaxBands 3", 10, 3, 0, false, pbNone, {{1, 3}, {2, 3}, {3, 3}, {4, 1}}},
      // Every detail asks for a new page, refused until five are on the page.
      {"forced MinBands 5", 7, 0, 5, true, pbBeforePrint, {{1, 5}, {2, 2}}},
      // The first detail of a page has nothing before it to break from.
      {"break before each", 3, 0, 0, false, pbBeforePrint, {{1, 1}, {2, 1}, {3, 1}}},
      {"break after each", 3, 0, 0, false, pbAfterPrint, {{1, 1}, {2, 1}, {3, 1}}},
  };
  for (const TCase& c : cases) {
    TReportOverData r(c.Records);
    r.Report.SetMaxBands(c.MaxBands);
    r.Report.SetMinBands(c.MinBands);
    r.Report.SetForceMinBands(c.ForceMinBands);
    TRLBand* detail = NewLoggedBand(&r.Report, &r.Report, btDetail, 25, "D", r.Log, r.Report);
    detail->SetPageBreaking(c.Breaking);
    r.Report.Generate();
    EXPECT_EQ(PerPage(r.Log, 'D'), c.Details) << c.Name;
    EXPECT_EQ(r.Report.Store.PageCount(), int(c.Details.size())) << c.Name;
  }
}

TEST(BandedPager, CompletionFillsTheLastPageWithBlankDetails) {
  TReportOverData r(17, 400);
  r.Report.SetMaxBands(10);
  TRLBand* detail = NewLoggedBand(&r.Report, &r.Report, btDetail, 25, "D", r.Log, r.Report);
  detail->SetCompletion(ctMaxBands);
  std::map<int, int> blanks;
  detail->AfterPrint = [&](TObject*) {
    if (detail->IsCompleting()) ++blanks[r.Report.PageNumber()];
  };
  r.Report.Generate();
  EXPECT_EQ(r.Report.Store.PageCount(), 2);
  EXPECT_EQ(blanks, (std::map<int, int>{{2, 3}}));
}

// A completion band that cannot make progress (no height, or a band count the page cannot
// hold) stops instead of printing forever.
TEST(BandedPager, CompletionEndsWhenThePageTakesNoMore) {
  struct TCase {
    TRLCompletionType Kind;
    int Height, MaxBands;
  };
  for (const TCase& c : {TCase{ctFullPage, 0, 0}, TCase{ctMaxBands, 25, 50}}) {
    TReportOverData r(2);
    r.Report.SetMaxBands(c.MaxBands);
    TRLBand* detail = NewLoggedBand(&r.Report, &r.Report, btDetail, c.Height, "D", r.Log, r.Report);
    detail->SetCompletion(c.Kind);
    r.Report.Generate();
    EXPECT_LE(r.Report.Store.PageCount(), 2) << c.Kind;
    EXPECT_LT(r.Log.size(), 30u) << c.Kind;
  }
}

TEST(BandedPager, GroupOnTwoFieldsBreaksWhereEitherChanges) {
  // "1" + "23" and "12" + "3" read the same when simply joined; they are different groups.
  TRowsDataSet data(nullptr, {"A", "B", "N"},
                    {{Variant("x"), Variant("1"), Variant("1")},
                     {Variant("x"), Variant("1"), Variant("2")},
                     {Variant("x"), Variant("2"), Variant("3")},
                     {Variant("y"), Variant("2"), Variant("4")},
                     {Variant("1"), Variant("23"), Variant("5")},
                     {Variant("12"), Variant("3"), Variant("6")},
                     {Variant("12"), Variant("3"), Variant("7")}});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  data.Open();
  TBandedTestReport report(nullptr, 400, 600);
  report.SetDataSource(&source);
  auto* group = new TRLCustomGroup(&report);
  group->SetParent(&report);
  group->SetKeyFieldNames("A;;B");
  std::vector<std::string> log;
  NewLoggedBand(&report, group, btHeader, 10, "G", log, report);
  TRLBand* detail = NewLoggedBand(&report, group, btDetail, 10, "D", log, report);
  detail->AfterPrint = [&](TObject*) { log.push_back(data.FieldByName("N").AsString()); };
  report.Generate();

  std::string groups;
  for (const std::string& entry : log) groups += entry[0] == 'G' ? "|" : entry;
  EXPECT_EQ(groups, "|12|3|4|5|67");
  EXPECT_EQ(report.DetailCount(), 7) << "group details reach the report";
}

TEST(BandedPager, RecordWalks) {
  struct TCase {
    const char* Name;
    TRLRecordRange Range;
    int RangeCount, StartAt;
    // Action for the n-th call of OnDataRecord (from 0), else raUseIt.
    std::vector<TRLRecordAction> Actions;
    const char* Printed;
  };
  const TCase cases[] = {
      {"all, from the first", rrAllRecords, 0, 3, {}, "1/1/1 2/2/1 3/3/1 4/4/1 5/5/1 6/6/1"},
      {"next three from the current", rrNextN, 3, 3, {}, "4/1/1 5/2/1 6/3/1"},
      {"current only", rrCurrentOnly, 0, 2, {raUseAndRetain}, "3/1/1"},
      {"until end from the current", rrUntilEof, 0, 4, {}, "5/1/1 6/2/1"},
      {"retained twice",
       rrAllRecords,
       0,
       0,
       {raUseAndRetain, raUseAndRetain},
       "1/1/1 1/1/2 1/1/3 2/2/1 3/3/1 4/4/1 5/5/1 6/6/1"},
      {"ignored", rrAllRecords, 0, 0, {raUseIt, raIgnoreIt, raIgnoreIt}, "1/1/1 4/2/1 5/3/1 6/4/1"},
  };
  for (const TCase& c : cases) {
    TReportOverData r(6);
    for (int i = 0; i < c.StartAt; ++i) r.Data.Next();
    r.Report.SetRecordRange(c.Range);
    r.Report.SetRangeCount(c.RangeCount);
    int calls = 0;
    r.Report.OnDataRecord = [&](TObject*, int, int, bool&, TRLRecordAction& action) {
      if (size_t(calls) < c.Actions.size()) action = c.Actions[size_t(calls)];
      ++calls;
    };
    TRLBand* detail = NewLoggedBand(&r.Report, &r.Report, btDetail, 10, "D", r.Log, r.Report);
    std::string printed;
    detail->AfterPrint = [&](TObject*) {
      printed += (printed.empty() ? "" : " ") + r.Data.FieldByName("N").AsString() + "/" +
                 std::to_string(r.Report.RecNo()) + "/" + std::to_string(r.Report.CopyNo());
    };
    r.Report.Generate();
    EXPECT_EQ(printed, c.Printed) << c.Name;
  }
}

TEST(BandedPager, EmptyReportStillMakesAPage) {
  TBandedTestReport report(nullptr);
  std::vector<std::string> log;
  NewLoggedBand(&report, &report, btHeader, 20, "H", log, report);
  NewLoggedBand(&report, &report, btSummary, 20, "S", log, report);
  report.Generate();
  EXPECT_EQ(report.Store.PageCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"H@1:0", "S@1:20"}));
}

TEST(BandedPager, MissingPartsRaiseNamedErrors) {
  TReportOverData r(2);
  auto* group = new TRLCustomGroup(&r.Report);
  group->SetName("Grp");
  group->SetParent(&r.Report);
  group->SetKeyFieldNames("N;Missing");
  EXPECT_THROW(
      {
        try {
          r.Report.Generate();
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), RLMessages().MsgNotFound + ": Grp.DataField \"Missing\"");
          throw;
        }
      },
      Exception);

  TRLCustomSkipper orphan(nullptr);
  orphan.SetName("Lone");
  EXPECT_THROW(
      {
        try {
          orphan.Print();
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), RLMessages().MsgNotFound + ": Lone.ParentReport");
          throw;
        }
      },
      Exception);
}

}  // namespace pagers_test
