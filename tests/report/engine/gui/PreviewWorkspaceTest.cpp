// The preview's page area offscreen over prepared reports: the row layout and the page under a
// point, the page a scroll makes current, the text search from match to match and page to page,
// clicks and double clicks reaching the store (mirrored right to left), the hand drag, and the
// painted background, frames and highlight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "report/engine/gui/vdxPreview.h"
#include "report/model/vdxInterfaces.h"
#include "support/PreparedReport.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// ---- the layout

TEST(PageListTest, RowsAreFilledCentredAndMeasured) {
  const struct {
    std::vector<int> Widths;
    int Available;
    std::vector<TPoint> Places;
    TSize Extent;
  } cases[] = {
      {{}, 300, {}, {0, 0}},
      // A sheet wider than the room still gets a row, shifted by the gap alone.
      {{500, 100}, 300, {{10, 10}, {110, 60}}, {510, 100}},
      // 3 x 100 + 3 gaps end at 330: (330 - 330 + 10) / 2 + 10 = 15.
      {{100, 100, 100}, 330, {{15, 10}, {125, 10}, {235, 10}}, {330, 50}},
      {{100, 100, 100}, 319, {{64, 10}, {174, 10}, {119, 60}}, {220, 100}},
  };
  for (const auto& c : cases) {
    TvdxPageList list;
    for (int width : c.Widths) list.AppendPage(width, 40, 1);
    EXPECT_EQ(list.ArrangeRows(c.Available), int(c.Widths.size()));
    std::vector<TPoint> places;
    for (int i = 0; i < list.Count(); ++i)
      places.push_back({list.Items(i)->Left, list.Items(i)->Top});
    EXPECT_EQ(places, c.Places) << c.Available;
    EXPECT_EQ(list.ContentExtent(), c.Extent) << c.Available;
  }
}

TEST(PageListTest, PagesAtAPointAndTheirRectangles) {
  TvdxPageList list;
  for (int i = 0; i < 3; ++i) list.AppendPage(794, 1123, 0.1);
  list.ArrangeRows(80);  // one per row: tops 10, 132, 254; heights 112, a fifth 22
  const struct {
    int Y, X, Page;
  } cases[] = {
      {-13, 0, -1}, {-12, 0, 0},  {5, 20, -1},  {109, 0, 0},
      {110, 0, 1},  {232, 0, 2},  {130, 0, 1},  // without x the next page already counts
      {130, 20, 0}, {125, 20, 0}, {140, 20, 1}, {140, 300, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(list.PageAt(c.Y, c.X), c.Page) << c.Y << "," << c.X;
  EXPECT_EQ(list.PageRect(1, 200, false, 0.1), (TRect{10, 132, 89, 244}));
  EXPECT_EQ(list.PageRect(1, 200, true, 0.1), (TRect{111, 132, 190, 244}));
  // Outside the sheets: an A4 sheet, centred when it fits.
  EXPECT_EQ(list.PageRect(3, 1000, false, 1), (TRect{103, 10, 897, 1133}));
  EXPECT_EQ(list.PageRect(-1, 500, false, 1), (TRect{10, 10, 804, 1133}));
}

// ---- the area over a report

// The preview control as the area sees it: it moves both areas to a page as the real one does,
// and notes the pages it was asked for.
class TPreviewDouble : public TvdxCustomPreview {
public:
  void AttachReport() override {}
  void LockView() override {}
  void UnlockView() override {}
  void RebuildReport() override {}
  void BeginProgress(TObject*, TvdxProgressType, int) override {}
  void StepProgress(TObject*, TvdxProgressType, int) override {}
  void EndProgress(TObject*, TvdxProgressType, int) override {}
  void GoToPage(int pageNo) override {
    Pages.push_back(pageNo);
    Area->CurrentPage = pageNo;
    Area->RevealPage(pageNo);
  }

  TvdxPreviewWorkspace* Area = nullptr;
  std::vector<int> Pages;
};

struct PreviewWorkspaceTest : ::testing::Test {
  TPreparedReport R;
  TvdxPreviewWorkspace W;
  TPreviewDouble Preview;
  std::vector<std::string> Clicks;

  // Pages without margins, each a band of three memos 300 x 20 one under the other with the
  // texts given (empty ones left out), the first one linking to firstURL.
  void Build(const std::vector<std::vector<std::u16string>>& pages,
             const std::string& firstURL = "") {
    TvdxReportPage& page = R.AddTemplatePage();
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    auto& band = R.AddBand<TvdxMasterData>(page, 0, 100);
    std::vector<TvdxMemoView*> memos;
    for (int i = 0; i < 3; ++i) memos.push_back(&R.AddMemo(band, 0, 20.0 * i, 300, 20, u""));
    memos[0]->URL = firstURL;
    R.Begin();
    for (const auto& texts : pages) {
      R.NewPage(page);
      for (size_t i = 0; i < memos.size(); ++i) {
        memos[i]->SetText(i < texts.size() ? texts[i] : u"");
        memos[i]->SetVisible(i < texts.size());
      }
      R.Show(band, 0);
    }
    R.End();
    R.Report.OnClickObject = [this](TvdxView* view, TMouseButton, TShiftState, bool&) {
      Clicks.push_back("click " + view->Name());
    };
    R.Report.OnDblClickObject = [this](TvdxView* view, TMouseButton, TShiftState, bool&) {
      Clicks.push_back("double " + view->Name());
    };
  }

  // The area shown at width x height without frame or bars, laid out as the preview does.
  void Show(double zoom, int width, int height, int rowWidth) {
    W.SetBorderStyle(false);
    W.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    W.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    W.resize(width, height);
    W.show();
    ASSERT_TRUE(WaitExposed(&W));
    W.PreparedPages = &R.Pages;
    W.OwnerPreview = &Preview;
    Preview.Area = &W;
    W.Zoom = zoom;
    W.ClearSheets();
    for (int i = 0; i < R.Pages.GetPageCount(); ++i) {
      int w = 0, h = 0;
      R.Pages.GetPageSize(i, w, h);
      W.AddSheet(w, h);
    }
    W.ArrangeSheets(rowWidth);
    W.UpdateScrollRanges();
  }

  QImage Grab() { return W.viewport()->grab().toImage(); }
};

TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb rgb = image.pixel(x, y);
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TEST_F(PreviewWorkspaceTest, AnEmptyAreaIsBackgroundAndIgnoresTheMouse) {
  Build({});
  Show(1, 200, 150, 174);
  EXPECT_EQ(W.PageLayout.ContentExtent(), (TSize{0, 0}));
  QTest::mouseClick(W.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_TRUE(Preview.Pages.empty());
  EXPECT_FALSE(W.Dragging);
  const QImage image = Grab();
  for (const QPoint p : {QPoint(0, 0), QPoint(100, 75), QPoint(199, 149)})
    EXPECT_EQ(PixelAt(image, p.x(), p.y()), TColor(0x808080));
}

// Sheets of 79 x 112 one per row, tops 10, 132, 254 ...: a sheet whose top has come within a
// fifth of its height (22) below the view's top is current, and the area stays where it was put.
// Revealing a page or a place on it scrolls this area.
TEST_F(PreviewWorkspaceTest, AScrollMakesThePageAtTheTopCurrentWithoutScrollingAgain) {
  Build({{u"1"}, {u"2"}, {u"3"}, {u"4"}, {u"5"}});
  Show(0.1, 120, 200, 80);
  const struct { int Position, Page; } cases[] = {{109, 1}, {110, 2}, {231, 2}, {232, 3}, {0, 1}};
  for (const auto& c : cases) {
    Preview.Pages.clear();
    W.SetVScrollPos(c.Position);
    EXPECT_EQ(Preview.Pages, std::vector<int>{c.Page}) << c.Position;
    EXPECT_EQ(W.VertPosition(), c.Position);
    EXPECT_EQ(W.ViewOrigin.Y, c.Position);
  }
  W.RevealPage(4);
  EXPECT_EQ(W.VertPosition(), 376 - 10);
  // A place on a page: 40 pixels below its top margin (none here) at zoom 0.1.
  W.RevealPosition(2, 40);
  EXPECT_EQ(W.VertPosition(), 132 + 4 - 10);
  W.RevealPosition(2, 0);
  EXPECT_EQ(W.VertPosition(), 132 - 10);
  W.RevealPosition(6, 40);
  EXPECT_EQ(W.VertPosition(), 132 - 10);
}

TEST_F(PreviewWorkspaceTest, SearchingGoesFromMatchToMatchThenToLaterPages) {
  Build({{u"an apple", u"no fruit", u"apple pie"}, {u"cherry"}, {u"Äpfel und APPLES"}});
  Show(1, 400, 300, 374);
  TScriptedUiService ui;
  ui.Answers = {{mrOk, ""}, {mrOk, ""}};
  TvdxPreviewSearch& search = PreviewSearch();
  search.SearchText = u"Apple";
  search.SearchCaseSensitive = false;
  search.LastMatchRecord = -1;
  W.SearchPage = 0;
  const struct {
    bool Found;
    int Page;
    int Top;  // of the matching run, in page pixels
  } steps[] = {{true, 0, 0}, {true, 0, 40}, {true, 2, 0}, {false, 3, 0}, {false, 3, 0}};
  for (const auto& step : steps) {
    W.SearchNext();
    EXPECT_EQ(search.TextFound, step.Found);
    EXPECT_EQ(W.SearchPage, step.Page);
    if (step.Found) {
      EXPECT_GE(search.FoundRect.Top, step.Top);
      EXPECT_LT(search.FoundRect.Top, step.Top + 20);
      EXPECT_GT(search.FoundRect.Width(), 0);
    }
  }
  // Once past the last page, every search reports it.
  ASSERT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(ui.Calls[0].Text, "Text not found");

  // Unicode upper case, and the exact case when asked for.
  const struct {
    std::u16string Text;
    bool CaseSensitive;
    int Page;
  } cases[] = {{u"äPFEL", false, 2}, {u"äPFEL", true, 3}, {u"APPLES", true, 2}};
  for (const auto& c : cases) {
    ui.Answers.push_back({mrOk, ""});
    search.SearchText = c.Text;
    search.SearchCaseSensitive = c.CaseSensitive;
    search.LastMatchRecord = -1;
    W.SearchPage = 0;
    W.SearchNext();
    EXPECT_EQ(W.SearchPage, c.Page);
  }
}

// The match's rows, a pixel wider on either side, are inverted (XOR with white) once found.
TEST_F(PreviewWorkspaceTest, AMatchBelowTheViewIsScrolledInAndInverted) {
  Build({{u"top"}, {u"middle"}, {u"", u"", u"bottom"}});
  Show(0.5, 300, 200, 274);  // one sheet of 397 x 562 per row at left 10, tops 10, 582, 1154
  TvdxPreviewSearch& search = PreviewSearch();
  search.SearchText = u"bottom";
  search.SearchCaseSensitive = false;
  search.LastMatchRecord = -1;
  W.SearchPage = 0;
  W.SearchNext();
  ASSERT_TRUE(search.TextFound);
  ASSERT_EQ(W.SearchPage, 2);
  const TRect match{int(std::lround(search.FoundRect.Left * 0.5)),
                    int(std::lround(search.FoundRect.Top * 0.5)),
                    int(std::lround(search.FoundRect.Right * 0.5)),
                    int(std::lround(search.FoundRect.Bottom * 0.5))};
  EXPECT_EQ(W.VertPosition(), 1154 + (match.Top + match.Bottom) / 2 - 100);
  EXPECT_EQ(W.HorzPosition(), 0);

  const QImage found = Grab();
  search.TextFound = false;
  const QImage plain = Grab();
  const int left = 10 + match.Left - 1;
  const int top = 1154 - W.VertPosition() + match.Top;
  const int bottom = 1154 - W.VertPosition() + match.Bottom;
  for (int y = top - 1; y <= bottom + 1; ++y)
    for (int x = left - 1; x <= 10 + match.Right + 1; ++x) {
      const bool inverted = y >= top && y <= bottom && x >= left && x <= 10 + match.Right;
      const TColor expected =
          inverted ? TColor(PixelAt(plain, x, y) ^ 0xFFFFFF) : PixelAt(plain, x, y);
      ASSERT_EQ(PixelAt(found, x, y), expected) << x << "," << y;
    }
}

// The page a match is on becomes current, also where the view's top still shows the page before;
// a match out of view comes to the view's middle. One sheet of 397 x 562 per row at tops 10, 582,
// 1154; each match is its page's first line.
TEST_F(PreviewWorkspaceTest, AMatchsPageBecomesCurrentAndAMatchOutOfViewComesToTheMiddle) {
  Build({{u"one"}, {u"two"}, {u"three"}});
  Show(0.5, 300, 200, 274);
  TvdxPreviewSearch& search = PreviewSearch();
  search.SearchCaseSensitive = false;
  const struct {
    const char16_t* Text;
    int Height;
    int Page;
    bool Scrolls;
  } cases[] = {
      {u"three", 500, 3, true},  // centred, the view's top is on page 2
      {u"two", 200, 2, true},
      {u"two", 700, 2, false},  // already in view below page 1's top
  };
  for (const auto& c : cases) {
    W.resize(300, c.Height);
    W.SetVScrollPos(0);
    Preview.Pages.clear();
    search.SearchText = c.Text;
    search.LastMatchRecord = -1;
    W.SearchPage = 0;
    W.SearchNext();
    ASSERT_TRUE(search.TextFound);
    const int sheetTop = 10 + 572 * (c.Page - 1);
    const int middle = sheetTop + int(std::lround(search.FoundRect.Top * 0.5) +
                                      std::lround(search.FoundRect.Bottom * 0.5)) /
                                      2;
    EXPECT_EQ(W.VertPosition(), c.Scrolls ? middle - c.Height / 2 : 0) << c.Height;
    ASSERT_FALSE(Preview.Pages.empty()) << c.Height;
    EXPECT_EQ(Preview.Pages.back(), c.Page) << c.Height;
  }
}

// Sheets of 79 x 112 at lefts 68, 157, 246 in a view 400 wide; the first memo of each is 30 x 2
// at its top-left corner. Right to left, the first sheet is at the right edge.
TEST_F(PreviewWorkspaceTest, ClicksReachThePageUnderTheMouseMirroredRightToLeft) {
  Build({{u"one"}, {u"two"}, {u"three"}});
  Show(0.1, 400, 200, 374);
  W.OnMouseDown = [this](TvdxPreviewWorkspace&, TMouseButton, TShiftState, int x, int y) {
    Clicks.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  W.OnClick = [this] { Clicks.push_back("area click"); };
  const struct {
    bool RightToLeft;
    bool Thumbnail;
    Qt::MouseButton Button;
    QPoint At;
    std::vector<int> Pages;
    std::vector<std::string> Clicks;
  } cases[] = {
      {false, false, Qt::LeftButton, {80, 11}, {1}, {"down 80,11", "area click", "click Memo1"}},
      {true, false, Qt::LeftButton, {80, 11}, {3}, {"down 80,11", "area click", "click Memo1"}},
      {true, false, Qt::LeftButton, {260, 11}, {1}, {"down 260,11", "area click", "click Memo1"}},
      {true, false, Qt::RightButton, {180, 11}, {2}, {"down 180,11", "area click"}},
      // On the sheet beside its memos, and in the thumbnail strip, which only moves the page.
      {true, false, Qt::LeftButton, {80, 60}, {3}, {"down 80,60", "area click"}},
      {true, true, Qt::LeftButton, {80, 11}, {3}, {"down 80,11"}},
  };
  for (const auto& c : cases) {
    W.RightToLeft = c.RightToLeft;
    W.ThumbnailMode = c.Thumbnail;
    W.LastClickTime = 0;
    Preview.Pages.clear();
    Clicks.clear();
    QTest::mouseClick(W.viewport(), c.Button, {}, c.At);
    EXPECT_EQ(Preview.Pages, c.Pages) << c.At.x() << (c.RightToLeft ? " mirrored" : "");
    EXPECT_EQ(Clicks, c.Clicks) << c.At.x() << (c.RightToLeft ? " mirrored" : "");
  }
}

// The sheet is at 157, 10; its first memo, a link, covers 30 x 2 pixels at its corner.
TEST_F(PreviewWorkspaceTest, HoveringShowsTheCursorTheStoreChooses) {
  Build({{u"link", u"text"}}, "https://example.com");
  Show(0.1, 400, 200, 374);
  QTest::mouseMove(W.viewport(), QPoint(170, 11));
  EXPECT_EQ(W.viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(W.viewport(), QPoint(170, 60));
  EXPECT_EQ(W.viewport()->cursor().shape(), Qt::BitmapCursor);  // the report's hand
  W.ThumbnailMode = true;
  QTest::mouseMove(W.viewport(), QPoint(170, 11));
  EXPECT_EQ(W.viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(PreviewWorkspaceTest, ASecondClickWithinTheDoubleClickTimeIsADoubleClick) {
  Build({{u"one"}});
  Show(0.1, 400, 200, 374);
  // A minute, so that a busy machine still clicks twice within it.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(W.viewport(), Qt::LeftButton, {}, QPoint(170, 11));
  EXPECT_EQ(Clicks, (std::vector<std::string>{"click Memo1", "double Memo1", "click Memo1"}));
  W.LastClickTime -= 60001;
  QTest::mouseClick(W.viewport(), Qt::LeftButton, {}, QPoint(170, 11));
  EXPECT_EQ(Clicks.back(), "click Memo1");
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);

  // The desktop's own double click reaches the preview from the main area only.
  W.OnDblClick = [this] { Clicks.push_back("area double"); };
  for (bool thumbnail : {false, true}) {
    W.ThumbnailMode = thumbnail;
    Clicks.clear();
    QTest::mouseDClick(W.viewport(), Qt::LeftButton, {}, QPoint(170, 11));
    EXPECT_EQ(std::count(Clicks.begin(), Clicks.end(), "area double"), thumbnail ? 0 : 1);
  }
}

TEST_F(PreviewWorkspaceTest, TheHandDragsTheViewUnlessInputIsLocked) {
  Build({{u"one"}});
  Show(1, 400, 300, 374);
  QTest::mousePress(W.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(W.viewport(), QPoint(90, 80));
  QTest::mouseMove(W.viewport(), QPoint(70, 75));
  QTest::mouseRelease(W.viewport(), Qt::LeftButton, {}, QPoint(70, 75));
  EXPECT_EQ(W.HorzPosition(), 30);
  EXPECT_EQ(W.VertPosition(), 25);
  EXPECT_EQ(W.ViewOrigin, (TPoint{30, 25}));
  EXPECT_FALSE(W.Dragging);
  W.InputLocked = true;
  QTest::mousePress(W.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(W.viewport(), QPoint(50, 50));
  QTest::mouseRelease(W.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(W.ViewOrigin, (TPoint{30, 25}));
}

// Two sheets of 79 x 112 at lefts 63 and 152, top 10, the first one current.
TEST_F(PreviewWorkspaceTest, TheImageShowsTheBackgroundTheFramesAndTheSheets) {
  Build({{u"one"}, {u"two"}});
  Show(0.1, 300, 200, 274);
  const QImage image = Grab();
  const TColor grey = 0x808080, black = 0, white = 0xFFFFFF, active = 0x804020;
  const struct {
    int X, Y;
    TColor Color;
  } pixels[] = {
      {5, 5, grey},      {147, 60, grey},    {299, 199, grey},                      // background
      {152, 60, black},  {230, 60, black},   {190, 10, black},  {190, 122, black},  // frame 2
      {151, 60, grey},   {231, 60, grey},    {190, 9, grey},    {190, 123, grey},
      {190, 100, white}, {153, 60, white},   {229, 121, white},                  // sheet 2
      {63, 60, black},   {62, 60, active},   {61, 60, active},  {60, 60, grey},  // current
      {141, 60, black},  {142, 60, active},  {143, 60, active}, {144, 60, grey},
      {100, 10, black},  {100, 9, active},   {100, 8, active},  {100, 7, grey},
      {100, 122, black}, {100, 123, active}, {100, 124, grey},
  };
  for (const auto& p : pixels) EXPECT_EQ(PixelAt(image, p.X, p.Y), p.Color) << p.X << "," << p.Y;
  W.InputLocked = true;
  EXPECT_EQ(PixelAt(Grab(), 190, 100), grey);
}

}  // namespace
