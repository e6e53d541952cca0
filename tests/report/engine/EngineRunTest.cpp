// The engine run traced band by band (page, name, place, memo texts) over reports of fixed
// band heights: data bands, groups and their totals, page footers and breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "script/qs_script.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

void AddMemoTo(TEngineReport& r, TvdxBand* band, const std::u16string& text) {
  r.AddMemo(band, text);
}

// Sales rows: region, city, amount.
std::vector<std::vector<Variant>> RegionRows() {
  return {{Variant("North"), Variant("Ada"), Variant(10)},
          {Variant("North"), Variant("Ada"), Variant(20)},
          {Variant("North"), Variant("Bel"), Variant(5)},
          {Variant("South"), Variant("Bel"), Variant(7)}};
}

// Two group levels over a master band with a detail band, totals in the group, band and page
// footers.
struct TGroupedReport : TEngineReport {
  explicit TGroupedReport(double height = 400) : TEngineReport(height) {
    Sales = AddTable("Sales", {"Region", "City", "Amount"}, RegionRows());
    Lines = AddTable("Lines", {"Text"}, {{Variant("x")}, {Variant("y")}});
    Region = AddGroup("Region", 10, "Sales.\"Region\"");
    City = AddGroup("City", 20, "Sales.\"City\"");
    Master = AddBand<TvdxMasterData>("Master", 30, 10);
    Master->SetDataSet(Sales);
    AddMemo(Master, u"[Sales.\"Amount\"]");
    Detail = AddBand<TvdxDetailData>("Detail", 40, 10);
    Detail->SetDataSet(Lines);
    AddMemo(Detail, u"[Lines.\"Text\"]");
    CityFooter = AddBand<TvdxGroupFooter>("CityFooter", 50, 10);
    AddMemo(CityFooter, u"[SUM(<Sales.\"Amount\">, Master)]");
    RegionFooter = AddBand<TvdxGroupFooter>("RegionFooter", 60, 10);
    AddMemo(RegionFooter, u"[SUM(<Sales.\"Amount\">, Master)] [COUNT(Master)]");
    Footer = AddBand<TvdxFooter>("Footer", 35, 10);
    AddMemo(Footer, u"[SUM(<Sales.\"Amount\">, Master)]");
    PageFooter = AddBand<TvdxPageFooter>("PageFooter", 300, 10);
    AddMemo(PageFooter, u"[SUM(<Sales.\"Amount\">, Master)]");
  }
  TvdxDBDataset* Sales;
  TvdxDBDataset* Lines;
  TvdxGroupHeader* Region;
  TvdxGroupHeader* City;
  TvdxMasterData* Master;
  TvdxDetailData* Detail;
  TvdxGroupFooter* CityFooter;
  TvdxGroupFooter* RegionFooter;
  TvdxFooter* Footer;
  TvdxPageFooter* PageFooter;
};

TEST(EngineRunTest, GroupsPrintHeadersFootersAndTotalsInOrder) {
  TGroupedReport r;
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // A change of Region closes City, then Region, and opens both again; City alone closes and
  // opens City. Totals restart with their group; the page footer sums the whole page.
  EXPECT_EQ(r.Trace(),
            "1 Region 0,0 |North\n"
            "1 City 0,10 |Ada\n"
            "1 Master 0,20 |10\n"
            "1 Detail 0,30 |x\n"
            "1 Detail 0,40 |y\n"
            "1 Master 0,50 |20\n"
            "1 Detail 0,60 |x\n"
            "1 Detail 0,70 |y\n"
            "1 CityFooter 0,80 |30\n"
            "1 City 0,90 |Bel\n"
            "1 Master 0,100 |5\n"
            "1 Detail 0,110 |x\n"
            "1 Detail 0,120 |y\n"
            "1 CityFooter 0,130 |5\n"
            "1 RegionFooter 0,140 |35 3\n"
            "1 Region 0,150 |South\n"
            "1 City 0,160 |Bel\n"
            "1 Master 0,170 |7\n"
            "1 Detail 0,180 |x\n"
            "1 Detail 0,190 |y\n"
            "1 CityFooter 0,200 |7\n"
            "1 RegionFooter 0,210 |7 1\n"
            "1 Footer 0,220 |42\n"
            "1 PageFooter 0,390 |42\n");
}

// Each template fault is one message naming the band, and no page is prepared.
TEST(EngineRunTest, LinkFaultsNameTheBandAndStopTheRun) {
  struct TCase {
    const char* Name;
    void (*Build)(TEngineReport&);
    const char* Error;
  };
  const TCase cases[] = {
      {"detail above its master",
       [](TEngineReport& r) {
         r.AddBand<TvdxDetailData>("Detail1", 0, 10)->SetRowCount(1);
         r.AddBand<TvdxMasterData>("Master1", 20, 10)->SetRowCount(1);
       },
       "Incorrect band position: Detail1"},
      {"group without a data band below",
       [](TEngineReport& r) {
         r.AddBand<TvdxMasterData>("Master1", 0, 10)->SetRowCount(1);
         r.AddBand<TvdxGroupHeader>("Group1", 20, 10);
       },
       "No data band for the group Group1"},
      {"group footer without its header",
       [](TEngineReport& r) {
         r.AddBand<TvdxMasterData>("Master1", 0, 10)->SetRowCount(1);
         r.AddBand<TvdxGroupFooter>("GroupFooter1", 20, 10);
       },
       "No group header for GroupFooter1"},
      {"footer without a data band above",
       [](TEngineReport& r) {
         r.AddBand<TvdxFooter>("Footer1", 0, 10);
         r.AddBand<TvdxMasterData>("Master1", 20, 10)->SetRowCount(1);
       },
       "Unconnected header/footer Footer1"},
      {"report and page over one dataset",
       [](TEngineReport& r) {
         TvdxDBDataset* rows = r.AddTable("Rows", {"N"}, {{Variant(1)}});
         r.Report->SetDataSet(rows);
         r.Page->SetDataSet(rows);
         r.AddPage(100).SetDataSet(rows);
         r.AddBand<TvdxMasterData>("Master1", 0, 10)->SetRowCount(1);
       },
       "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
      {"page and band over one dataset",
       [](TEngineReport& r) {
         TvdxDBDataset* rows = r.AddTable("Rows", {"N"}, {{Variant(1)}});
         r.Page->SetDataSet(rows);
         r.AddBand<TvdxMasterData>("Master1", 0, 10)->SetDataSet(rows);
       },
       "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEngineReport r;
    c.Build(r);
    EXPECT_FALSE(r.Run());
    EXPECT_EQ(r.Report->Errors()->Text(), std::string(c.Error) + "\r\n");
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_FALSE(r.Report->Engine()->Running);
  }
}

TEST(EngineRunTest, RowCountAndPageCountRepeatBandsAndPages) {
  TEngineReport r;
  r.AddBand<TvdxMasterData>("Three", 0, 10)->SetRowCount(3);
  auto* limited = r.AddBand<TvdxMasterData>("TwoOfFive", 20, 10);
  limited->SetDataSet(r.AddTable(
      "Five", {"N"}, {{Variant(1)}, {Variant(2)}, {Variant(3)}, {Variant(4)}, {Variant(5)}}));
  limited->SetRowCount(2);
  AddMemoTo(r, limited, u"[Five.\"N\"] [Line]");
  r.Page->SetPageCount(2);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Three 0,0\n1 Three 0,10\n1 Three 0,20\n"
            "1 TwoOfFive 0,30 |1 1\n1 TwoOfFive 0,40 |2 2\n"
            "2 Three 0,0\n2 Three 0,10\n2 Three 0,20\n"
            "2 TwoOfFive 0,30 |1 1\n2 TwoOfFive 0,40 |2 2\n");
}

// Every record of the report's dataset runs the pages again.
TEST(EngineRunTest, ReportDatasetRunsThePagesPerRecord) {
  TEngineReport r;
  r.Report->SetDataSet(r.AddTable("Customers", {"Name"}, {{Variant("Ann")}, {Variant("Bob")}}));
  auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 10);
  rows->SetRowCount(1);
  r.AddMemo(rows, u"[Customers.\"Name\"]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Row 0,0 |Ann\n2 Row 0,0 |Bob\n");
}

// Window messages are handled before each band run (the page's, then each row's details) and by
// the run's progress (start, each page, stop), so that a progress window can stop the run; not in
// a thread-safe run.
TEST(EngineRunTest, WindowMessagesAreHandledBetweenBandRuns) {
  for (const bool threadSafe : {false, true}) {
    SCOPED_TRACE(threadSafe);
    TScriptedUiService ui;
    TEngineReport r;
    r.Report->EngineOptions()->ThreadSafe = threadSafe;
    r.AddBand<TvdxMasterData>("Row", 0, 10)->SetRowCount(3);
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(ui.MessagePumps, threadSafe ? 0 : 4 + 3);
  }
}

// Of two data bands at one position the second prints nothing and is named in a warning.
TEST(EngineRunTest, SecondBandAtOnePositionIsLeftOutWithAWarning) {
  TScriptedUiService ui;
  ui.Answers.push_back({});
  TEngineReport r;
  r.AddBand<TvdxMasterData>("First", 10.001, 10)->SetRowCount(1);
  r.AddBand<TvdxMasterData>("Second", 10.004, 10)->SetRowCount(1);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 First 0,0\n");
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Incorrect band position: Second");
}

// Rows of 10 pixels on a page of 100 with a page footer of 20: eight rows a page.
TEST(EngineRunTest, DoublePassKnowsTotalPagesAndKeepsOnlyTheFinalPass) {
  TEngineReport r(100);
  r.Report->EngineOptions()->DoublePass = true;
  auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 10);
  rows->SetRowCount(10);
  r.AddMemo(r.AddBand<TvdxPageFooter>("PageFooter", 50, 20), u"[Page#]");
  std::string footers;
  r.Report->OnBeforePrint = [&](TvdxReportComponent* sender) {
    const TvdxCustomEngine& engine = *r.Report->Engine();
    if (sender->Name() == "PageFooter")
      footers += std::string(engine.FinalPass ? "final" : "first") + " of " +
                 std::to_string(engine.TotalPages) + "; ";
  };
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(footers, "first of 0; first of 0; final of 2; final of 2; ");
  EXPECT_EQ(r.PageCount(), 2);
  const std::string trace = r.Trace();
  EXPECT_NE(trace.find("1 PageFooter 0,80 |1\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("2 PageFooter 0,80 |2\n"), std::string::npos) << trace;
}

// A title shows a field of the header table, whose rows a subreport in it then walks. Each pass
// begins with the table where the run found it: on the record its host stood on, or, closed, on
// its first once opened. The final pass's title shows what the first pass's did.
TEST(EngineRunTest, DoublePassBeginsEachPassWithTheDatasetsWhereTheRunFoundThem) {
  for (const int hostRecord : {0, 2}) {
    SCOPED_TRACE(hostRecord);
    TEngineReport r(400);
    r.Report->EngineOptions()->DoublePass = true;
    TvdxDBDataset* head =
        r.AddTable("Head", {"Name"}, {{Variant("Acme")}, {Variant("Beta")}, {Variant("Zeta")}});
    if (hostRecord > 0) {
      head->DataSet()->Open();
      for (int i = 1; i < hostRecord; ++i) head->DataSet()->Next();
    }
    auto* title = r.AddBand<TvdxReportTitle>("Title", 0, 20);
    r.AddMemo(title, u"[Head.\"Name\"]", 0, 10);
    TvdxReportPage& page = r.AddPage(400);
    auto* walk = r.AddBand<TvdxMasterData>("Walk", 0, 10, &page);
    walk->SetDataSet(head);
    r.AddMemo(walk, u"[Head.\"Name\"]");
    auto* subreport = new TvdxSubreport(title);
    subreport->SetName("WalkPlace");
    subreport->SetBounds(0, 10, 100, 10);
    subreport->SetPage(&page);
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    const char* first = hostRecord == 2 ? "Beta" : "Acme";
    EXPECT_EQ(r.Trace(), "1 Title 0,0 |" + std::string(first) +
                             "\n1 Walk 0,10 |Acme\n1 Walk 0,20 |Beta\n1 Walk 0,30 |Zeta\n");
  }
}

TEST(EngineRunTest, EndlessPageIsAsHighAsItsContentFootersAndMargins) {
  TEngineReport r(100);
  r.Page->EndlessHeight = true;
  r.Page->TopMargin = 10;
  r.Page->BottomMargin = 5;
  r.AddBand<TvdxMasterData>("Row", 0, 10)->SetRowCount(30);
  r.AddBand<TvdxPageFooter>("PageFooter", 50, 15);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  ASSERT_EQ(r.PageCount(), 1);
  int width = 0;
  int height = 0;
  r.Report->PreviewPages()->GetPageSize(0, width, height);
  EXPECT_EQ(height, 372);  // 300 of rows, 15 of footer, 15 mm of margins
  auto* page = dynamic_cast<TvdxReportPage*>(r.Report->PreviewPages()->GetPage(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PaperSize(), CustomPaperSize);
  EXPECT_NE(r.Trace().find("1 PageFooter 0,300\n"), std::string::npos) << r.Trace();
}

TEST(EngineRunTest, PrintOnPreviousPageContinuesBelowTheLowestBand) {
  TEngineReport r;
  r.AddBand<TvdxMasterData>("First", 0, 10)->SetRowCount(3);
  TvdxReportPage& second = r.AddPage(400);
  second.PrintOnPreviousPage = true;
  r.AddBand<TvdxPageHeader>("SecondHeader", 0, 30, &second);
  r.AddBand<TvdxMasterData>("Second", 40, 10, &second)->SetRowCount(2);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 First 0,0\n1 First 0,10\n1 First 0,20\n"
            "1 Second 0,30\n1 Second 0,40\n");
}

// Twenty rows of 10 on pages of 50: four pages, which leave memory for the swap file.
struct TFailingReport : TEngineReport {
  TFailingReport() : TEngineReport(50) {
    Report->EngineOptions()->UseFileCache = true;
    Report->EngineOptions()->MaxMemSize = 0;
    Report->EngineOptions()->TempDir = Folder.Path;
    Report->ScriptLanguage = "PascalScript";
    Report->ScriptText()->SetText(
        "var Stopped: Integer;\r\n"
        "procedure StopIt(Sender: Variant);\r\n"
        "begin\r\n"
        "  Stopped := Stopped + 1;\r\n"
        "end;\r\n"
        "begin\r\n"
        "end.\r\n");
    Report->OnStopReport = "StopIt";
    Rows = AddBand<TvdxMasterData>("Row", 0, 10);
    Rows->SetRowCount(20);
    AddMemo(Rows, u"[Line]");
  }
  Variant Stopped() {
    Variant value;
    Report->DoGetValue("Stopped", value);
    return value;
  }
  TScratchFolder Folder;
  TvdxMasterData* Rows;
};

TEST(EngineRunTest, AnExceptionEndsTheRunCleanly) {
  TFailingReport r;
  r.Report->OnBeforePrint = [&](TvdxReportComponent* sender) {
    if (sender == r.Rows && r.Report->Engine()->RowNumber == 18) throw Exception("Row 18 failed");
  };
  EXPECT_EQ(MessageOf<Exception>([&] { r.Run(); }), "Row 18 failed");
  EXPECT_FALSE(r.Report->Engine()->Running);
  EXPECT_EQ(r.Stopped().AsInteger(), 1);
  EXPECT_EQ(r.PageCount(), 0);
  EXPECT_TRUE(r.Folder.FileCount() == 0);
}

TEST(EngineRunTest, TerminatedStopsAtTheNextRowAndTheRunSucceeds) {
  TFailingReport r;
  r.Report->OnBeforePrint = [&](TvdxReportComponent* sender) {
    if (sender == r.Rows && r.Report->Engine()->RowNumber == 2) r.Report->SetTerminated(true);
  };
  EXPECT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_FALSE(r.Report->Engine()->Running);
  EXPECT_EQ(r.Trace(), "1 Row 0,0 |1\n1 Row 0,10 |2\n");
}

// Bad input ends the run with the error naming what failed; the store keeps no pages or files.
TEST(EngineRunTest, FailingConditionsAndDatasetsNameTheirSource) {
  {
    TFailingReport r;
    auto* group = r.AddBand<TvdxGroupHeader>("ByTen", -10, 10);
    group->Condition = "1 div 0";
    EXPECT_EQ(MessageOf<Exception>([&] { r.Run(); }).rfind("ByTen: ", 0), 0u);
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_TRUE(r.Folder.FileCount() == 0);
    EXPECT_EQ(r.Stopped().AsInteger(), 1);
  }
  {
    TFailingReport r;
    auto* rows = new TvdxUserDataSet(r.Report.get());
    rows->SetName("Broken");
    rows->RangeEnd = reCount;
    rows->RangeEndCount = 20;
    rows->OnNext = [rows](TObject*) {
      if (rows->RecNo == 12) throw Exception("Next failed at 12");
    };
    r.Rows->SetRowCount(0);
    r.Rows->SetDataSet(rows);
    EXPECT_EQ(MessageOf<Exception>([&] { r.Run(); }), "Next failed at 12");
    EXPECT_FALSE(r.Report->Engine()->Running);
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_TRUE(r.Folder.FileCount() == 0);
  }
}

// A total whose brackets do not close gets no accumulator; printing it fails naming its memo.
TEST(EngineRunTest, UnbalancedTotalNamesItsMemo) {
  TFailingReport r;
  TvdxMemoView* memo =
      r.AddMemo(r.AddBand<TvdxFooter>("Footer", 10, 10), u"[SUM(Row.\"Amount\", Row]");
  EXPECT_EQ(MessageOf<Exception>([&] { r.Run(); }).rfind(memo->Name() + ": ", 0), 0u);
  EXPECT_EQ(dynamic_cast<TvdxEngine*>(r.Report->Engine())->AggregateList.Count(), 0);
  EXPECT_EQ(r.PageCount(), 0);
  EXPECT_TRUE(r.Folder.FileCount() == 0);
}

// A dialog page the test shows itself: its answer, and how often it was asked.
class TAnsweringDialogPage : public TvdxPage {
public:
  using TvdxPage::TvdxPage;
  bool IsDialogPage() const override { return true; }
  int ShowModal() override {
    ++Shown;
    return Answer;
  }
  int Answer = 1;
  int Shown = 0;
};

TEST(EngineRunTest, DialogPagesRunBeforeThePagesAndCancelStopsTheRun) {
  for (const int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    TEngineReport r;
    auto* dialog = new TAnsweringDialogPage(r.Report.get());
    dialog->SetName("AskPage");
    new TvdxMemoView(dialog);
    auto* empty = new TAnsweringDialogPage(r.Report.get());
    empty->SetName("EmptyPage");
    dialog->Answer = answer;
    r.AddBand<TvdxMasterData>("Row", 0, 10)->SetRowCount(1);
    EXPECT_EQ(r.Run(), answer == 1);
    EXPECT_EQ(dialog->Shown, 1);
    EXPECT_EQ(empty->Shown, 0);
    EXPECT_EQ(r.PageCount(), answer == 1 ? 1 : 0);
    EXPECT_FALSE(r.Report->Engine()->Running);
  }
}

// Every object of a prepared page: bands by name (the holder of the page's own objects by its
// class) and place, their views by name, place and text or picture size.
std::string PageObjects(TEngineReport& r, int index) {
  std::string out;
  auto place = [](const TvdxComponent* object) {
    return std::to_string(std::lround(object->Left())) + "," +
           std::to_string(std::lround(object->Top()));
  };
  for (TvdxComponent* band : r.Report->PreviewPages()->GetPage(index)->Objects()) {
    out += (band->Name().empty() ? band->ClassName() : band->Name()) + " " + place(band) + ":";
    for (TvdxComponent* view : band->Objects()) {
      out += " " + view->Name() + " " + place(view);
      if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(view))
        out += " " + TrimRight(WideToAnsi(memo->GetText()));
      if (auto* picture = dynamic_cast<TvdxPictureView*>(view);
          picture && picture->Picture()->Graphic())
        out += " picture " + std::to_string(picture->Picture()->Graphic()->Width());
    }
    out += "\n";
  }
  return out;
}

// Objects placed on the page outside the bands print once on every page where they lie; the
// page's events run around its run, and its build procedure (or the host's, which wins) shows
// the bands in place of the run of its data bands. The template keeps the events' names.
TEST(EngineRunTest, PageObjectsPageEventsAndManualBuild) {
  for (const bool hostBuilds : {false, true}) {
    SCOPED_TRACE(hostBuilds);
    TEngineReport r(200);
    r.Page->SetName("Page1");
    r.Report->ScriptLanguage = "PascalScript";
    r.Report->ScriptText()->SetText(
        "var Ended: Integer;\r\n"
        "procedure PageStarts(Sender: Variant);\r\n"
        "begin\r\n"
        "  Note.Text := 'Changed before the page';\r\n"
        "end;\r\n"
        "procedure BuildPage(Sender: Variant);\r\n"
        "begin\r\n"
        "  Engine.ShowBand(Row);\r\n"
        "  Engine.ShowBand(Row);\r\n"
        "end;\r\n"
        "procedure PageEnds(Sender: Variant);\r\n"
        "begin\r\n"
        "  Ended := Ended + 1;\r\n"
        "end;\r\n"
        "begin\r\n"
        "end.\r\n");
    r.Page->OnBeforePrint = "PageStarts";
    r.Page->OnManualBuild = "BuildPage";
    r.Page->OnAfterPrint = "PageEnds";
    r.AddMemo(r.AddBand<TvdxReportTitle>("Title", 0, 20), u"title");
    auto* row = r.AddBand<TvdxMasterData>("Row", 40, 10);
    row->SetRowCount(5);
    r.AddMemo(row, u"row");
    auto* note = new TvdxMemoView(r.Page);
    note->SetName("Note");
    note->SetBounds(10, 150, 100, 20);
    note->SetText(u"placed");
    auto* logo = new TvdxPictureView(r.Page);
    logo->SetName("Logo");
    logo->SetBounds(120, 150, 20, 20);
    TBitmap bitmap;
    bitmap.SetSize(6, 4);
    logo->Picture()->SetGraphic(&bitmap);
    // Placed before the bands: the page's objects keep their order after the run.
    note->SetIndex(0);

    TMemoryStream stream;
    r.Report->SaveToStream(stream);
    const std::string saved(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    for (const char* attribute : {"OnAfterPrint=\"PageEnds\"", "OnBeforePrint=\"PageStarts\"",
                                  "OnManualBuild=\"BuildPage\""})
      EXPECT_NE(saved.find(attribute), std::string::npos) << attribute;
    stream.SetPosition(0);
    r.Report->LoadFromStream(stream);
    ASSERT_EQ(r.Report->Errors()->Count(), 0) << r.Report->Errors()->Text();
    auto* page = dynamic_cast<TvdxReportPage*>(r.Report->FindObject("Page1"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->OnManualBuild, "BuildPage");
    if (hostBuilds)
      r.Report->OnManualBuild = [&](TvdxPage* built) {
        EXPECT_EQ(built, page);
        r.Report->Engine()->ShowBand(r.Report->FindObject("Row"));
      };

    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    ASSERT_EQ(r.PageCount(), 1);
    const std::string rows = hostBuilds ? "Row 0,20: Memo2 0,0 row\n"
                                        : "Row 0,20: Memo2 0,0 row\nRow 0,30: Memo2 0,0 row\n";
    EXPECT_EQ(PageObjects(r, 0),
              "Title 0,0: Memo1 0,0 title\n"
              "TvdxNullBand 0,0: Note 10,150 Changed before the page Logo 120,150 picture 6\n" +
                  rows);
    Variant ended;
    r.Report->DoGetValue("Ended", ended);
    EXPECT_EQ(ended, Variant(1));
    EXPECT_EQ(page->Objects()[0]->Name(), "Note");
    EXPECT_EQ(page->Objects().back()->Name(), "Logo");
    EXPECT_EQ(page->Objects().size(), 4u);
  }
}

// A script's message is a box for the user, through the program's UI service.
TEST(EngineRunTest, ScriptMessagesGoToTheUser) {
  TScriptedUiService ui;
  ui.Answers.push_back({mrOk});
  TEngineReport r;
  r.Report->ScriptLanguage = "PascalScript";
  r.Report->ScriptText()->SetText(
      "begin\r\n  ShowMessage('Sem dados para o relat\xF3rio');\r\nend.\r\n");
  ASSERT_TRUE(r.Report->PrepareScript()) << r.Report->Errors()->Text();
  r.Report->Script()->Execute();
  EXPECT_EQ(ui.Calls, (std::vector<TUiCall>{{"MessageDlg", "", "Sem dados para o relat\xF3rio"}}));
}

}  // namespace
