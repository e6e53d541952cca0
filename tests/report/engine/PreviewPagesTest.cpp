#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxXMLSerializer.h"
#include "support/PreparedReport.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::string ObjectText(TvdxComponent* object) {
  TvdxXMLSerializer serializer(nullptr);
  return serializer.WriteComponentText(object);
}

// Every object below the page with its name and stored attributes, one per line.
std::string ObjectsText(TvdxComponent* page) {
  std::string text;
  for (TvdxComponent* object : page->AllObjects())
    text += object->Name() + ": " + ObjectText(object) + "\n";
  return text;
}

std::unique_ptr<TBitmap> Bitmap(TColor color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(4, 4);
  bitmap->SetPixel(1, 1, color);
  return bitmap;
}

TColor PixelOf(TvdxComponent* object) {
  auto* view = dynamic_cast<TvdxPictureView*>(object);
  auto* bitmap = view ? dynamic_cast<TBitmap*>(view->Picture()->Graphic()) : nullptr;
  return bitmap ? bitmap->GetPixel(1, 1) : clNone;
}

struct PreviewPagesTest : ::testing::Test {
  TPreparedReport R;

  TvdxXMLItem& PageElement(int index) {
    return R.Pages.PageDocument.RootItem().FindItem("previewpages").Items(index);
  }

  // A page with one master-data band holding the memo "[Name]", the run begun on its first page.
  std::pair<TvdxMasterData*, TvdxMemoView*> BeginOneMemoRun() {
    TvdxReportPage& page = R.AddTemplatePage();
    auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
    TvdxMemoView& memo = R.AddMemo(data, 10, 0, 200, 20, u"[Name]");
    R.Begin();
    R.NewPage(page);
    return {&data, &memo};
  }
};

TEST_F(PreviewPagesTest, AChangedMemoIsStoredUnderItsAliasWithOnlyWhatChanged) {
  const auto [data, memo] = BeginOneMemoRun();
  memo->SetText(u"Ann & Bob");
  R.Show(*data, 100);

  TvdxXMLItem& element = PageElement(0);
  EXPECT_EQ(element.TagName, "page0");
  ASSERT_EQ(element.Count(), 1);
  EXPECT_EQ(element.Items(0).TagName, "b1");
  EXPECT_EQ(element.Items(0).AttrText, "t=\"100\"");
  ASSERT_EQ(element.Items(0).Count(), 1);
  EXPECT_EQ(element.Items(0).Items(0).TagName, "m1");
  EXPECT_EQ(element.Items(0).Items(0).AttrText, "u=\"Ann &#38; Bob\"");
  EXPECT_EQ(R.Pages.NameDictionary.GetSourceName("m1"), "Page0.Memo1");
  EXPECT_EQ(R.Pages.AliasOf(memo), "m1");
  EXPECT_EQ(R.Pages.TemplateOf(R.Pages.SourceOf(memo)), memo);
}

TEST_F(PreviewPagesTest, GetPageRebuildsEveryKindOfViewAsItWasAdded) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& band = R.AddBand<TvdxMasterData>(page, 40, 120);
  TvdxMemoView& memo = R.AddMemo(band, 10, 0, 200, 20, u"template");
  TvdxLineView& line = R.AddLine(band, 0, 30, 300, 0);
  TvdxShapeView& shape = R.AddShape(band, 320, 0, 50, 50, skRectangle);
  R.AddPicture(band, 400, 0, 4, 4, *Bitmap(clRed));
  auto* whole = new TvdxView(&band);
  whole->SetName("Box");
  whole->SetBounds(500, 0, 40, 40);
  ASSERT_TRUE(whole->StoredWhole);
  R.Begin();
  R.NewPage(page);

  memo.SetText(u"Zoë, line 1\r\nline 2");
  memo.SetLeft(12.5);
  memo.HAlign = haRight;
  TFont font;
  font.Assign(*memo.Font());
  font.SetSize(14);
  memo.SetFont(&font);
  line.URL = "@2";
  shape.Shape = skEllipse;
  shape.Color = clYellow;
  whole->Color = clBlue;
  whole->Frame()->Typ = TvdxFrameTypes{ftLeft, ftTop};
  auto* registered = new TvdxMemoView(&band);
  registered->CreateUniqueName();
  registered->SetBounds(0, 60, 100, 20);
  R.Pages.AddTemplateObject(registered);
  registered->SetText(u"registered at run time");
  auto* unregistered = new TvdxMemoView(&band);
  unregistered->SetBounds(0, 90, 100, 20);
  unregistered->SetText(u"never a source object");
  const std::string expected = ObjectsText(&band);
  R.Show(band, 200);
  R.End();

  const TvdxXMLItem& stored = PageElement(0).Items(0);
  ASSERT_EQ(stored.Count(), 7);
  EXPECT_EQ(stored.Items(6).TagName, "TvdxMemoView");
  TvdxPage* rebuilt = R.Pages.GetPage(0);
  ASSERT_NE(rebuilt, nullptr);
  ASSERT_EQ(rebuilt->Objects().size(), 1u);
  TvdxComponent* rebuiltBand = rebuilt->Objects()[0];
  EXPECT_EQ(rebuiltBand->Top(), 200);
  EXPECT_EQ(ObjectsText(rebuiltBand), expected);
  EXPECT_EQ(PixelOf(rebuiltBand->Objects()[3]), clRed);
}

// A long text printed as the template holds it is rebuilt sharing the lines of the memo its page
// object was made from, which hold it already, as read back from its attribute ("&quot;" as a
// quote); a text that differs is rebuilt from the page as before.
TEST(PreviewPagesLongTextTest, AMemoPrintedAsTheTemplateHoldsItSharesTheTemplatesLines) {
  std::u16string text;
  while (text.size() < 70000) text += u"a line of the template's long text\r\n";
  const std::u16string quoted = u"&quot;" + text.substr(6);
  const struct {
    const char* Name;
    std::u16string Template;
    std::u16string Printed;
    std::u16string Rebuilt;
    bool Shared;
  } cases[] = {
      {"as the template holds it", text, text, text, true},
      {"one character changed", text, u"A" + text.substr(1), u"A" + text.substr(1), false},
      {"a reference read back as a quote", quoted, quoted, u"\"" + text.substr(6), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPreparedReport r;
    TvdxReportPage& page = r.AddTemplatePage();
    auto& band = r.AddBand<TvdxMasterData>(page, 40, 20);
    TvdxMemoView& memo = r.AddMemo(band, 10, 0, 200, 20, c.Template);
    r.Begin();
    r.NewPage(page);
    const auto* source = dynamic_cast<const TvdxMemoView*>(r.Pages.SourceOf(&memo));
    memo.SetText(c.Printed);
    r.Show(band, 100);
    r.End();
    const auto* rebuilt =
        dynamic_cast<const TvdxMemoView*>(r.Pages.GetPage(0)->Objects()[0]->Objects()[0]);
    ASSERT_TRUE(source && rebuilt);
    EXPECT_TRUE(rebuilt->GetText() == c.Rebuilt);
    EXPECT_EQ(rebuilt->Memo()->SharesLines(*source->Memo()), c.Shared);
  }
}

TEST_F(PreviewPagesTest, TheFirstPassOfADoublePassRunKeepsOnlyTheBaseDifferences) {
  R.Report.EngineOptions()->DoublePass = true;
  const auto [band, memo] = BeginOneMemoRun();
  memo->SetText(u"first pass");
  memo->SetWidth(300);
  R.Show(*band, 100);
  EXPECT_EQ(PageElement(0).Items(0).Items(0).AttrText, "w=\"300\"");

  R.Engine.FinalPass = true;
  R.Show(*band, 120);
  EXPECT_EQ(PageElement(0).Items(1).Items(0).AttrText, "w=\"300\" u=\"first pass\"");
}

// The first pass stores no memo texts: its pages rebuilt show the template's texts as the
// source objects' attributes read back, empty lines at the end, quotes and lone surrogates alike.
TEST(PreviewPagesFirstPassTest, RebuiltPagesShowTheTemplatesMemoTexts) {
  const struct {
    std::u16string Text;
    std::u16string Shown;
  } cases[] = {
      {u"one\r\n\r\nthree\r\n\r\n", u"one\r\n\r\nthree\r\n\r\n"},
      {u"Tom &quot;T&quot; & Co", u"Tom \"T\" & Co\r\n"},
      {u"a\xD800z \U0001F600", u"a\xFFFDz \U0001F600\r\n"},
  };
  for (const auto& c : cases) {
    TPreparedReport r;
    r.Report.EngineOptions()->DoublePass = true;
    TvdxReportPage& page = r.AddTemplatePage();
    auto& band = r.AddBand<TvdxMasterData>(page, 40, 60);
    r.AddMemo(band, 10, 0, 200, 60, c.Text);
    r.Begin();
    r.NewPage(page);
    r.Show(band, 100);

    TvdxPage* rebuilt = r.Pages.GetPage(0);
    ASSERT_NE(rebuilt, nullptr);
    auto* memo = dynamic_cast<TvdxMemoView*>(rebuilt->AllObjects().back());
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->GetText() == c.Shown) << WideToUtf8(c.Text);
  }
}

TEST_F(PreviewPagesTest, PastMaxMemSizeOnlyTheFirstTwoAndTheLastPageStayInMemory) {
  TScratchFolder folder;
  R.Report.EngineOptions()->UseFileCache = true;
  R.Report.EngineOptions()->MaxMemSize = 0;
  R.Report.EngineOptions()->TempDir = folder.Path;
  BuildSampleReport(R, 5, 3);

  for (int i = 0; i < 5; i++)
    EXPECT_EQ(PageElement(i).IsLoaded(), i == 0 || i == 1 || i == 4) << "page " << i + 1;
  const std::string swapFile = R.Pages.PageDocument.TempFileName();
  EXPECT_EQ(swapFile.rfind(folder.Path, 0), 0u) << swapFile;
  EXPECT_TRUE(FileExists(swapFile));

  TPreparedReport inMemory;
  BuildSampleReport(inMemory, 5, 3);
  EXPECT_EQ(ObjectsText(R.Pages.GetPage(2)), ObjectsText(inMemory.Pages.GetPage(2)));
  EXPECT_EQ(PixelOf(R.Pages.GetPage(2)->Objects()[1]->Objects()[2]), clRed);

  R.Pages.Clear();
  EXPECT_FALSE(FileExists(swapFile));
  EXPECT_EQ(R.Pages.GetPageCount(), 0);
  EXPECT_EQ(R.Pages.GetPage(0), nullptr);
  EXPECT_EQ(R.Pages.CurrentPageIndex, -1);
}

// The bounds of the memory an element and its subtree hold: at least the item itself, at most
// twice the item and its texts with an allocator's header on each block.
struct TMemoryBounds {
  int64_t Least = 0;
  int64_t Most = 0;
  void Add(const TvdxXMLItem& element) {
    Least += int64_t(sizeof(TvdxXMLItem));
    Most += 2 * int64_t(sizeof(TvdxXMLItem) + element.TagName.size() + element.AttrText.size()) + 64;
    for (int i = 0; i < element.Count(); i++) Add(element.Items(i));
  }
};

TEST_F(PreviewPagesTest, PagesLeaveMemoryWhenTheirElementsReallyTakeMaxMemSize) {
  TScratchFolder folder;
  R.Report.EngineOptions()->UseFileCache = true;
  R.Report.EngineOptions()->MaxMemSize = 1;
  R.Report.EngineOptions()->TempDir = folder.Path;
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  TvdxMemoView& name = R.AddMemo(data, 10, 0, 200, 20, u"");
  TvdxMemoView& amount = R.AddMemo(data, 220, 0, 100, 20, u"");
  R.Begin();
  TMemoryBounds held;
  for (int p = 0; p < 200; p++) {
    TMemoryBounds before;
    for (int i = 0; i < R.Pages.GetPageCount(); i++) before.Add(PageElement(i));
    R.NewPage(page);
    if (p > 2 && !PageElement(2).IsLoaded()) {
      held = before;
      break;
    }
    for (int row = 0; row < 100; row++) {
      name.SetText(u"Customer " + Utf8ToWide(IntToStr(p * 100 + row)) + u" of São Paulo");
      amount.SetText(Utf8ToWide(IntToStr(p * 1000 + row)) + u",25");
      R.Show(data, 40 + row * 20);
    }
  }
  R.End();

  constexpr int64_t Limit = 1048576;
  ASSERT_GT(held.Most, 0) << "no page left memory";
  EXPECT_LE(held.Least, Limit);
  EXPECT_GE(held.Most, Limit);
}

TEST_F(PreviewPagesTest, AReusedPageThatLeftMemoryIsReadBackBeforeObjectsJoinIt) {
  R.Report.EngineOptions()->UseFileCache = true;
  R.Report.EngineOptions()->MaxMemSize = 0;
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  R.Begin();
  for (int i = 0; i < 5; i++) {
    R.NewPage(page);
    R.Show(data, 40);
  }
  ASSERT_FALSE(PageElement(2).IsLoaded());
  R.Pages.CurrentPageIndex = 1;
  R.NewPage(page);
  EXPECT_EQ(R.Pages.CurrentPageIndex, 2);
  EXPECT_EQ(R.Pages.GetPageCount(), 5);
  R.Show(data, 80);
  R.End();

  TvdxPage* reused = R.Pages.GetPage(2);
  ASSERT_EQ(reused->Objects().size(), 2u);
  EXPECT_EQ(reused->Objects()[0]->Top(), 40);
  EXPECT_EQ(reused->Objects()[1]->Top(), 80);
}

TEST_F(PreviewPagesTest, GetPageIsCachedWhileViewedAndFreshWhileTheEngineRuns) {
  BuildSampleReport(R, 3, 2);
  TvdxPage* page = R.Pages.GetPage(1);
  R.Pages.GetPage(0);
  EXPECT_EQ(R.Pages.GetPage(1), page);

  R.Engine.Running = true;
  TvdxPage* fresh = R.Pages.GetPage(1);
  EXPECT_NE(fresh, page);
  EXPECT_EQ(ObjectsText(fresh), ObjectsText(page));
}

TEST_F(PreviewPagesTest, APageDroppedFromTheCacheLeavesMemoryAgain) {
  R.Report.EngineOptions()->UseFileCache = true;
  R.Report.EngineOptions()->MaxMemSize = 0;
  R.Report.PreviewOptions()->PagesInCache = 1;
  BuildSampleReport(R, 4, 1);
  R.Pages.GetPage(2);
  EXPECT_TRUE(PageElement(2).IsLoaded());
  R.Pages.GetPage(1);
  EXPECT_FALSE(PageElement(2).IsLoaded());
  EXPECT_EQ(ObjectsText(R.Pages.GetPage(2)), ObjectsText(R.Pages.GetPage(2)));
}

TEST_F(PreviewPagesTest, LogicalPageNumbersFollowTheirGroups) {
  struct Case {
    const char* name;
    bool doublePass;
    bool resetAfterSecond;
    std::vector<std::pair<int, int>> numberAndTotal;
  };
  const Case cases[] = {
      {"one pass", false, false, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {"one pass, reset", false, true, {{1, 2}, {2, 2}, {1, 0}, {2, 0}}},
      {"double pass", true, false, {{1, 4}, {2, 4}, {3, 4}, {4, 4}}},
      {"double pass, reset", true, true, {{1, 2}, {2, 2}, {1, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    TPreparedReport report;
    report.Report.EngineOptions()->DoublePass = c.doublePass;
    TvdxReportPage& page = report.AddTemplatePage();
    report.Begin();
    const auto run = [&] {
      for (int i = 0; i < 4; i++) {
        if (i == 2 && c.resetAfterSecond) report.Pages.CloseLogicalPageGroup();
        report.NewPage(page);
      }
    };
    run();
    if (c.doublePass) {
      report.Pages.DropFirstPassPages();
      report.Engine.FinalPass = true;
      run();
    }
    for (int i = 0; i < 4; i++) {
      report.Pages.CurrentPageIndex = i;
      EXPECT_EQ(report.Pages.LogicalPageNumber(), c.numberAndTotal[i].first) << c.name << i;
      EXPECT_EQ(report.Pages.LogicalPageTotal(), c.numberAndTotal[i].second) << c.name << i;
    }
  }
}

TEST_F(PreviewPagesTest, WithoutLogicalNumbersPagesCountFromTheRunsFirstPage) {
  R.Pages.CurrentPageIndex = 4;
  R.Pages.RunFirstPage = 2;
  R.Engine.TotalPages = 7;
  EXPECT_EQ(R.Pages.LogicalPageNumber(), 3);
  EXPECT_EQ(R.Pages.LogicalPageTotal(), 5);
}

TEST_F(PreviewPagesTest, PastedObjectsMoveSoThatTheFirstLandsAtThePoint) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& header = R.AddBand<TvdxPageHeader>(page, 0, 20);
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  R.Begin();
  R.NewPage(page);
  R.Show(header, 0);
  data.SetLeft(10);
  R.Show(data, 500);
  R.Show(data, 520);
  data.SetLeft(0);
  R.Show(data, 540);

  EXPECT_EQ(R.Pages.CutObjects(1), 1);
  EXPECT_EQ(R.Pages.CurrentPosition(), 1);
  R.Pages.PasteObjects(0, 40);
  TvdxXMLItem& element = PageElement(0);
  ASSERT_EQ(element.Count(), 4);
  const std::pair<const char*, const char*> moved[] = {{"0", "40"}, {"0", "60"}, {"-10", "80"}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(element.Items(i + 1).Prop("l"), moved[i].first) << i;
    EXPECT_EQ(element.Items(i + 1).Prop("t"), moved[i].second) << i;
  }
  EXPECT_EQ(R.Pages.PageDocument.RootItem().IndexOfName("cutted"), -1);
  R.Pages.PasteObjects(0, 0);
  EXPECT_EQ(element.Count(), 4);
}

TEST_F(PreviewPagesTest, TheFinalPassFindsAnchorsOfTheFirstPass) {
  R.Report.EngineOptions()->DoublePass = true;
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  R.Begin();
  for (int i = 0; i < 3; i++) {
    R.NewPage(page);
    R.Show(data, 40);
    R.OutlineItem("Page", 0);
    R.OutlineUp();
  }
  R.Anchor("Total", 120.4);
  R.Pages.DropFirstPassPages();
  EXPECT_EQ(R.Pages.GetPageCount(), 0);
  EXPECT_EQ(R.Pages.CurrentPageIndex, -1);
  R.Engine.FinalPass = true;
  R.NewPage(page);
  R.OutlineItem("Again", 0);

  EXPECT_EQ(R.Pages.GetAnchorPage("TOTAL"), 3);
  EXPECT_EQ(R.Pages.FindAnchorItem("total")->Prop("top"), "120");
  EXPECT_EQ(R.Pages.GetAnchorPage("missing"), 1);
  EXPECT_EQ(R.Pages.FindAnchorItem("missing"), nullptr);
  TvdxXMLItem& outline = R.Pages.PageDocument.RootItem().FindItem("outline");
  ASSERT_EQ(outline.Count(), 1);
  EXPECT_EQ(outline.Items(0).Prop("text"), "Again");
}

TEST_F(PreviewPagesTest, DroppingALaterPassKeepsWhatCameBeforeIt) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  R.Begin();
  R.NewPage(page);
  R.Show(data, 40);
  R.OutlineItem("kept", 0);
  R.OutlineUp();
  R.Pages.StartPass();
  R.Show(data, 60);
  R.OutlineItem("dropped", 0);
  R.NewPage(page);
  R.Pages.DropFirstPassPages();

  EXPECT_EQ(R.Pages.GetPageCount(), 1);
  EXPECT_EQ(PageElement(0).Count(), 1);
  EXPECT_EQ(R.Pages.CurrentPageIndex, 0);
  TvdxXMLItem& outline = R.Pages.PageDocument.RootItem().FindItem("outline");
  ASSERT_EQ(outline.Count(), 1);
  EXPECT_EQ(outline.Items(0).Prop("text"), "kept");
  R.OutlineItem("next", 0);
  EXPECT_EQ(outline.Count(), 2);
}

TEST_F(PreviewPagesTest, AnchorsAfterAKeptBlockMoveToTheNextPage) {
  TvdxReportPage& page = R.AddTemplatePage();
  R.Begin();
  R.NewPage(page);
  R.Anchor("a", 10);
  const int kept = R.Pages.LastAnchorIndex();
  R.Anchor("b", 700);
  R.Anchor("c", 720);
  R.Anchor("B", 730);
  R.Pages.OffsetAnchors(kept, 30);

  EXPECT_EQ(R.Pages.LastAnchorIndex(), 3);
  const std::tuple<const char*, const char*, const char*> expected[] = {
      {"a", "0", "10"}, {"b", "1", "30"}, {"c", "1", "50"}, {"B", "1", "60"}};
  TvdxXMLItem& anchors = R.Pages.PageDocument.RootItem().FindItem("anchors");
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(anchors.Items(i).Prop("text"), std::get<0>(expected[i]));
    EXPECT_EQ(anchors.Items(i).Prop("page"), std::get<1>(expected[i]));
    EXPECT_EQ(anchors.Items(i).Prop("top"), std::get<2>(expected[i]));
  }
  EXPECT_EQ(R.Pages.FindAnchorItem("b"), &anchors.Items(3));
}

TEST_F(PreviewPagesTest, BandsOfTheCurrentPageGiveItsLowestBottom) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& header = R.AddBand<TvdxPageHeader>(page, 0, 40);
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 50);
  auto& column = R.AddBand<TvdxDetailData>(page, 40, 30);
  column.SetLeft(300);
  auto& footer = R.AddBand<TvdxPageFooter>(page, 1000, 30);
  auto& overlay = R.AddBand<TvdxOverlay>(page, 0, 2000);
  auto& summary = R.AddBand<TvdxReportSummary>(page, 0, 20);
  TvdxReportPage& second = R.AddTemplatePage();
  auto& otherFooter = R.AddBand<TvdxPageFooter>(second, 1000, 30);
  R.Begin();
  R.NewPage(page);
  EXPECT_FALSE(R.Pages.PageHasBand(&footer));
  for (TvdxBand* band : {static_cast<TvdxBand*>(&header), static_cast<TvdxBand*>(&data)})
    R.Show(*band, band->Top());
  R.Show(column, 40);
  R.Show(footer, 1000);
  R.Show(overlay, 0);

  const std::pair<double, double> lowest[] = {{0, 90}, {300, 70}, {300.0005, 70}, {150, 40}};
  for (const auto& [x, bottom] : lowest) EXPECT_EQ(R.Pages.LowestBandBottom(x), bottom) << x;
  EXPECT_TRUE(R.Pages.PageHasBand(&data));
  EXPECT_FALSE(R.Pages.PageHasBand(&summary));
  EXPECT_TRUE(R.Pages.PageHasBand(&otherFooter));

  R.NewPage(page);
  EXPECT_EQ(R.Pages.LowestBandBottom(0), 0);
  R.Pages.AppendedLastY = 321;
  EXPECT_EQ(R.Pages.LowestBandBottom(0), 321);
}

TEST_F(PreviewPagesTest, AppendReportAddsItsPagesWholeWithAnchorsAndOutline) {
  BuildSampleReport(R, 2, 2);
  TPreparedReport other;
  BuildSampleReport(other, 3, 1);
  R.Pages.AppendReport(other.Pages);

  ASSERT_EQ(R.Pages.GetPageCount(), 5);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(PageElement(2 + i).TagName, "TvdxReportPage");
    EXPECT_FALSE(PageElement(2 + i).CanUnload);
    EXPECT_EQ(ObjectsText(R.Pages.GetPage(2 + i)), ObjectsText(other.Pages.GetPage(i)));
  }
  int width = 0, height = 0;
  R.Pages.GetPageSize(4, width, height);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(794, 1123));
  EXPECT_EQ(R.Pages.GetAnchorPage("page3"), 5);
  EXPECT_EQ(R.Pages.GetAnchorPage("page2"), 4);
  TvdxXMLItem& outline = R.Pages.PageDocument.RootItem().FindItem("outline");
  ASSERT_EQ(outline.Count(), 5);
  EXPECT_EQ(outline.Items(4).Prop("text"), "Page 3");
  EXPECT_EQ(outline.Items(4).Prop("page"), "4");
  EXPECT_EQ(outline.Items(4).Items(0).Prop("page"), "4");
  EXPECT_EQ(R.Pages.AppendedLastY, 80);
}

TEST_F(PreviewPagesTest, PagesAreInsertedDeletedReplacedAndResized) {
  BuildSampleReport(R, 2, 1);
  R.Pages.InsertEmptyPage(1);
  ASSERT_EQ(R.Pages.GetPageCount(), 3);
  EXPECT_EQ(PageElement(1).TagName, "page0");
  EXPECT_TRUE(R.Pages.GetPage(1)->Objects().empty());
  R.Pages.DeletePage(1);
  ASSERT_EQ(R.Pages.GetPageCount(), 2);

  const std::string second = ObjectsText(R.Pages.GetPage(1));
  R.Pages.ReplacePage(0, R.Pages.GetPage(1));
  EXPECT_EQ(PageElement(0).TagName, "TvdxReportPage");
  EXPECT_EQ(ObjectsText(R.Pages.GetPage(0)), second);

  int width = 0, height = 0;
  for (int outside : {-1, 2}) {
    R.Pages.GetPageSize(outside, width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0, 0)) << outside;
  }

  TPreparedReport single;
  BuildSampleReport(single, 1, 1);
  single.Pages.DeletePage(0);
  EXPECT_EQ(single.Pages.GetPageCount(), 1);
}

TEST_F(PreviewPagesTest, AnEndlessPageTakesTheSizeItGrewTo) {
  TvdxReportPage& page = R.AddTemplatePage();
  R.Begin();
  R.NewPage(page);
  R.NewPage(page);
  R.Pages.ResizePreparedPage(&page, 800, 2000);
  R.End();

  for (int i = 0; i < 2; i++) {
    int width = 0, height = 0;
    R.Pages.GetPageSize(i, width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(800, 2000));
    auto* rebuilt = dynamic_cast<TvdxReportPage*>(R.Pages.GetPage(i));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->PaperSize(), 256);
    EXPECT_EQ(rebuilt->PaperWidth(), 211.67);
    EXPECT_EQ(rebuilt->PaperHeight(), 529.17);
  }
}

TEST_F(PreviewPagesTest, DamagedPageElementsRaiseAnErrorNamingThePage) {
  struct Case {
    const char* pageTag;
    const char* objectTag;
    const char* message;
  };
  const Case cases[] = {
      {"page7", "b1", "Invalid file format (page 2)"},
      {"pagex", "b1", "Invalid file format (page 2)"},
      {"page-1", "b1", "Invalid file format (page 2)"},
      {"page0", "zz9", "Invalid file format (page 2)"},
      {"page0", "TObject", "Invalid file format (page 2)"},
      {"page0", "TvdxMemoView", "(no exception)"},
  };
  BuildSampleReport(R, 2, 1);
  for (const Case& c : cases) {
    TvdxXMLItem& element = PageElement(1);
    element.TagName = c.pageTag;
    element.Items(0).TagName = c.objectTag;
    EXPECT_EQ(MessageOf<Exception>([&] { R.Pages.GetPage(1); }), c.message) << c.pageTag;
  }
}

TEST_F(PreviewPagesTest, ATemplateObjectFreedDuringTheRunLeavesNoLink) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  TvdxMemoView* memo = &R.AddMemo(data, 0, 0, 100, 20, u"x");
  R.Begin();
  TvdxComponent* memoSource = R.Pages.SourceOf(memo);
  TvdxComponent* bandSource = R.Pages.SourceOf(&data);
  ASSERT_NE(memoSource, nullptr);
  delete memo;
  EXPECT_EQ(R.Pages.TemplateOf(memoSource), nullptr);
  EXPECT_EQ(R.Pages.TemplateOf(bandSource), &data);
  R.End();
  EXPECT_EQ(R.Pages.TemplateOf(bandSource), nullptr);
  EXPECT_EQ(R.Pages.SourceOf(&data), nullptr);
  EXPECT_EQ(R.Pages.AliasOf(bandSource), "b1");
}

TEST_F(PreviewPagesTest, APictureIsCachedOncePerChange) {
  TvdxReportPage& page = R.AddTemplatePage();
  auto& data = R.AddBand<TvdxMasterData>(page, 40, 20);
  TvdxPictureView& picture = R.AddPicture(data, 0, 0, 4, 4, *Bitmap(clRed));
  R.Begin();
  R.NewPage(page);
  R.Show(data, 40);
  R.Show(data, 60);
  picture.Picture()->SetGraphic(Bitmap(clBlue).get());
  R.Show(data, 80);
  R.End();

  EXPECT_EQ(R.Pages.PictureStore.Count(), 2);
  TvdxPage* rebuilt = R.Pages.GetPage(0);
  const TColor expected[] = {clRed, clRed, clBlue};
  for (int i = 0; i < 3; i++) EXPECT_EQ(PixelOf(rebuilt->Objects()[i]->Objects()[0]), expected[i]);
}

TEST(ReportEngineStartUpTest, PagesTakeTheCurrentPrintersDefaults) {
  const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  ASSERT_NE(printer, nullptr);
  TvdxReportPage page(nullptr);
  page.LoadPrinterDefaults();
  EXPECT_EQ(page.PaperSize(), printer->DeviceInfoLoaded ? printer->DefaultPaper : 9);
  EXPECT_EQ(page.PaperWidth(), printer->DeviceInfoLoaded ? printer->DefaultPaperWidth : 210);
}

}  // namespace

// The test main's start-up installed the engine library: a report gets this store, and its
// printer option picks the current printer only when the list holds that name.
TEST(ReportEngineStartUpTest, ReportsGetTheStoreAndSelectOnlyListedPrinters) {
  TvdxReport report(nullptr);
  EXPECT_NE(dynamic_cast<TvdxPreviewPages*>(report.PreviewPages()), nullptr);

  TvdxPrinters& printers = GlobalPrinters();
  const int before = printers.ActiveIndex;
  report.PrintOptions()->Printer = "no such printer";
  report.SelectPrinter();
  EXPECT_EQ(printers.ActiveIndex, before);

  const int last = static_cast<int>(printers.PrinterObjects.size()) - 1;
  report.PrintOptions()->Printer = printers.PrinterAt(last)->PrinterName;
  report.SelectPrinter();
  EXPECT_EQ(printers.ActiveIndex, last);
  printers.SetPrinterIndex(before);
}
