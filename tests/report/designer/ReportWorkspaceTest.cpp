// The report-aware workspace's rules: guides drawn, hovered, dragged, deleted off the page and
// dropped from rulers (entries that are no number passed over and kept), column lines of a page
// listing fewer positions than columns, snapping within 6 pixels with its alignment hints, the
// zoom, text and format-painter tools, fields dropped from the data tree (names, sizes, bad
// item texts and datasets that raise) and the drop-down field list.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxDesgnWorkspace1.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

namespace {

std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

void SetLines(TStrings& list, std::initializer_list<const char*> lines) {
  list.Clear();
  for (const char* line : lines) list.Add(line);
}

// A dataset whose field widths cannot be asked, as one over a table that will not open.
class TRaisingDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  int32_t DisplayWidth(std::string_view) override { throw Exception("table not found"); }
};

struct TWorkspacePage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxUserDataSet* Customers = new TvdxUserDataSet(&Report);
  TRaisingDataSet* Broken = new TRaisingDataSet(&Report);
  std::vector<TvdxComponent*> Objects;
  std::vector<TvdxComponent*> Selection;

  TWorkspacePage() {
    Page->SetName("Page1");
    Band->SetName("MasterData1");
    Band->SetBounds(0, 100, 700, 60);
    Customers->SetName("CustomersData");
    Customers->SetUserName("Customers");
    SetLines(*Customers->Fields(), {"Name", "City"});
    Broken->SetName("BrokenData");
    Broken->SetUserName("Broken");
    SetLines(*Broken->Fields(), {"Code"});
    Report.DataSets()->Add(Customers);
    Report.DataSets()->Add(Broken);
    Objects.push_back(Band);
  }
  TvdxMemoView* AddMemo(const char* name, TvdxComponent* parent, double l, double t, double w,
                        double h) {
    auto* memo = new TvdxMemoView(parent);
    memo->SetName(name);
    memo->SetBounds(l, t, w, h);
    Objects.push_back(memo);
    return memo;
  }
};

TEST(GuidesTest, DrawnWhereTheyAreAndEntriesThatAreNoNumberPassedOver) {
  TWorkspacePage t;
  SetLines(*t.Page->HGuides(), {"100", "37,5", "abc", "", "1e400", "20.25"});
  EXPECT_EQ(GuideLinePositions(*t.Page->HGuides(), 2), (std::vector<int>{200, 75, 40}));
  // 37.5 x 1.0 rounds to even.
  EXPECT_EQ(GuideLinePositions(*t.Page->HGuides(), 1), (std::vector<int>{100, 38, 20}));
  double d = 0;
  EXPECT_TRUE(SnapToGuide(*t.Page->HGuides(), 18, d));
  EXPECT_DOUBLE_EQ(d, 2.25);
  EXPECT_EQ(Lines(*t.Page->HGuides()),
            (std::vector<std::string>{"100", "37,5", "abc", "", "1e400", "20.25"}));
}

TEST(GuidesTest, HostileEntriesAreUsedWithoutFault) {
  TWorkspacePage t;
  const std::initializer_list<const char*> hostile = {
      "nan", "inf", "-inf", "1e308", "-1e308", "999999,9", "1,2,3", "0x10", " 7 ", "--1", "\x01"};
  for (TStrings* list : {t.Page->HGuides(), t.Page->VGuides(), t.Page->ColumnPositions()})
    SetLines(*list, hostile);
  t.Page->SetColumns(20);
  SetLines(*t.Page->ColumnPositions(), hostile);
  for (double scale : {0.25, 1.0, 20.0}) {
    const std::vector<int> lines = GuideLinePositions(*t.Page->HGuides(), scale);
    EXPECT_EQ(lines.size(), 2u) << "999999,9 and \" 7 \"";
    EXPECT_EQ(ColumnLinePositions(*t.Page, scale).size(), 2u);
    for (double at : {-1e9, 0.0, 7.0, 1e9}) {
      GuideAt(*t.Page, at, at, scale);
      double d = 0;
      SnapToGuide(*t.Page->VGuides(), at, d);
    }
  }
  for (int i = 0; i < int(hostile.size()); ++i) {
    TvdxDragTracker tracker;
    DragGuide(*t.Page, {true, i}, tracker, 1e9, 1e9, true, 4, 4);
    DeleteGuideOffPage(*t.Page, {false, i}, 1000);
  }
  EXPECT_EQ(t.Page->HGuides()->Count(), int(hostile.size()) - 1) << "only 999999,9 went off";
}

TEST(GuidesTest, HoverFindsTheGuideWithinFivePagePixels) {
  TWorkspacePage t;
  SetLines(*t.Page->HGuides(), {"100", "x", "200"});
  SetLines(*t.Page->VGuides(), {"50", "54"});
  const struct {
    double X, Y, Scale;
    TvdxGuideHit Hit;
  } cases[] = {
      {300, 104, 1, {false, 0}},
      {300, 105, 1, {false, -1}},
      {600, 392, 2, {false, 2}},
      {52, 100, 1, {true, 1}},  // both vertical ones are near: the later wins, and over a
                                // horizontal
      {46, 300, 1, {true, 0}},
      {300, 150, 1, {false, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GuideAt(*t.Page, c.X, c.Y, c.Scale), c.Hit) << c.X << "," << c.Y;
}

TEST(GuidesTest, DraggingStepsOnTheGridAndOffThePageDeletes) {
  TWorkspacePage t;
  SetLines(*t.Page->VGuides(), {"100", "200"});
  const TvdxGuideHit second{true, 1};
  TvdxDragTracker tracker{200, 50};
  EXPECT_FALSE(DragGuide(*t.Page, second, tracker, 203, 80, true, 3.77953, 3.77953))
      << "below a step across; down does not count";
  EXPECT_TRUE(DragGuide(*t.Page, second, tracker, 209, 80, true, 3.77953, 3.77953));
  EXPECT_EQ(t.Page->VGuides()->Get(1), "207,55906");
  EXPECT_DOUBLE_EQ(tracker.LastX, 207.55906);
  EXPECT_DOUBLE_EQ(tracker.LastY, 50);
  EXPECT_TRUE(DragGuide(*t.Page, second, tracker, 1, 80, false, 3.77953, 3.77953));
  EXPECT_EQ(t.Page->VGuides()->Get(1), "1");
  SetLines(*t.Page->HGuides(), {"40"});
  EXPECT_TRUE(DragGuide(*t.Page, {false, 0}, tracker, 500, 60, false, 4, 4));
  EXPECT_EQ(t.Page->HGuides()->Get(0), "50");
  EXPECT_EQ(t.Page->VGuides()->Get(1), "1");

  const struct {
    const char* Value;
    bool Deleted;
  } cases[] = {{"2,99", true},   {"3", false}, {"697", false},
               {"697,01", true}, {"-5", true}, {"abc", false}};
  for (const auto& c : cases) {
    SetLines(*t.Page->VGuides(), {"100", c.Value});
    EXPECT_EQ(DeleteGuideOffPage(*t.Page, second, 700), c.Deleted) << c.Value;
    EXPECT_EQ(t.Page->VGuides()->Count(), c.Deleted ? 1 : 2);
    EXPECT_EQ(t.Page->VGuides()->Get(0), "100");
  }
}

TEST(GuidesTest, RulersDropGuidesOnTheGrid) {
  TWorkspacePage t;
  AddGuide(*t.Page, true, 101, 50, 2, false, 4, 4);
  AddGuide(*t.Page, true, 101, 50, 2, true, 4, 4);
  AddGuide(*t.Page, false, 10, 77, 1, true, 3.77953, 3.77953);
  EXPECT_EQ(Lines(*t.Page->VGuides()), (std::vector<std::string>{"50,5", "48"}));
  EXPECT_EQ(Lines(*t.Page->HGuides()), (std::vector<std::string>{"75,5906"}));
}

TEST(ColumnLinesTest, ThePositionsListedAreDrawnAndNoneAtZero) {
  TWorkspacePage t;
  const struct {
    int Columns;
    std::initializer_list<const char*> Positions;
    std::vector<int> Lines;
  } cases[] = {
      {1, {"0", "100"}, {}},        {2, {"0", "100"}, {378}},
      {3, {"0", "50"}, {189}},  // fewer positions than columns: those listed
      {2, {"0", "junk", "80"}, {}}, {3, {"0", "50", "100", "150"}, {189, 378}},
  };
  for (const auto& c : cases) {
    t.Page->SetColumns(c.Columns);
    SetLines(*t.Page->ColumnPositions(), c.Positions);
    EXPECT_EQ(ColumnLinePositions(*t.Page, 1), c.Lines) << c.Columns;
  }
}

TEST(SnappingTest, AMovedMemoSnapsWithinSixPixelsAndShowsItsHints) {
  TWorkspacePage t;
  TvdxMemoView* moved = t.AddMemo("Moved", t.Band, 100, 10, 40, 20);
  t.AddMemo("Other", t.Band, 300, 40, 60, 20);
  SetLines(*t.Page->VGuides(), {"x", "160", "105"});
  SetLines(*t.Page->HGuides(), {"140"});
  TvdxVirtualGuides hints;
  TvdxGuideSnapping snapping{*t.Page->HGuides(), *t.Page->VGuides(), t.Objects, hints};
  const struct {
    double DX, DY, SnappedDX, SnappedDY;
  } cases[] = {
      {3, 0, 5, 0},      // left 103 -> the guide at 105
      {17, 0, 20, 0},    // right 157 -> 160
      {30, 0, 30, 0},    // nothing within 6
      {0, 27, 5, 30},    // top 137 -> 140, and the left edge, 5 from 105, snaps too
      {0, -16, 5, -16},  // bottom 114 is 26 from 140
  };
  for (const auto& c : cases) {
    double dx = c.DX, dy = c.DY;
    SnapMove(snapping, {moved}, dx, dy);
    EXPECT_DOUBLE_EQ(dx, c.SnappedDX) << c.DX << "," << c.DY;
    EXPECT_DOUBLE_EQ(dy, c.SnappedDY) << c.DX << "," << c.DY;
  }
  // The left edge meets the other memo's left edge: a line from its top down to the moved top;
  // none to the moved memo itself.
  double dx = 200, dy = 0;
  SnapMove(snapping, {moved}, dx, dy);
  EXPECT_EQ(hints, (TvdxVirtualGuides{{300, 140, 300, 110}}));
  // Snapped to 140: the bottom (160) meets the band's and the other memo's bottoms, the top the
  // other's top; horizontal hints run from the moved left edge to the other object's left.
  dx = 0, dy = 27;
  SnapMove(snapping, {moved}, dx, dy);
  EXPECT_EQ(hints,
            (TvdxVirtualGuides{{105, 160, 0, 160}, {105, 160, 300, 160}, {105, 140, 300, 140}}));
}

TEST(SnappingTest, TheHintOfASnappedMoveIsPaintedOverTheGuidesAndColumnLines) {
  TWorkspacePage t;
  TvdxMemoView* moved = t.AddMemo("Moved", t.Band, 100, 10, 40, 20);
  t.AddMemo("Other", t.Band, 300, 40, 60, 20);
  SetLines(*t.Page->VGuides(), {"105", "junk"});
  SetLines(*t.Page->HGuides(), {"250"});
  t.Page->SetColumns(2);
  SetLines(*t.Page->ColumnPositions(), {"0", "50"});
  TvdxVirtualGuides hints;
  TvdxGuideSnapping snapping{*t.Page->HGuides(), *t.Page->VGuides(), t.Objects, hints};
  // Moved 3 across, the left edge snaps to the guide at 105; moved 200, it meets Other's left
  // edge, and a hint runs from Other's top up to the moved memo's top.
  double dx = 3, dy = 0;
  SnapMove(snapping, {moved}, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 5);
  dx = 200;
  SnapMove(snapping, {moved}, dx, dy);

  TImageCanvas canvas(400, 300);
  DrawColumnLines(canvas, *t.Page, 1, 300);
  DrawGuides(canvas, *t.Page, 1, 400, 300);
  DrawHints(canvas, hints, 1);
  EXPECT_TRUE(hints.empty()) << "each paint empties the hints";
  const struct {
    int X, Y;
    TColor Color;
  } probes[] = {
      {189, 20, ColumnLineColor}, {190, 20, clWhite},     {105, 20, GuideColor},
      {20, 250, GuideColor},      {300, 125, GuideColor}, {301, 125, clWhite},
      {300, 111, GuideColor},     {300, 109, clWhite},
  };
  for (const auto& p : probes)
    EXPECT_EQ(ColorToRGB(canvas.GetPixel(p.X, p.Y)), ColorToRGB(p.Color)) << p.X << "," << p.Y;
}

TEST(FieldListTest, TheDropDownButtonSitsInTheMemosTopRightCorner) {
  TWorkspacePage t;
  TvdxMemoView* memo = t.AddMemo("Memo1", t.Band, 100, 10, 80, 20);
  TImageCanvas canvas(400, 300);
  DrawDropDownButton(canvas, *memo, 2);
  // The memo's right edge at 360, its top at 220: the button from (344, 222) to (359, 237).
  const struct {
    int X, Y;
    TColor Color;
  } probes[] = {
      {344, 230, clBtnHighlight}, {350, 222, clBtnHighlight}, {359, 230, clBtnShadow},
      {350, 237, clBtnShadow},    {346, 226, clBtnFace},      {351, 229, clBlack},
      {351, 232, clBtnFace},      {343, 230, clWhite},        {360, 230, clWhite},
  };
  for (const auto& p : probes)
    EXPECT_EQ(ColorToRGB(canvas.GetPixel(p.X, p.Y)), ColorToRGB(p.Color)) << p.X << "," << p.Y;
}

TEST(SnappingTest, InsertionAndResizeSnapTheirEdges) {
  TWorkspacePage t;
  TvdxMemoView* memo = t.AddMemo("Memo1", t.Band, 100, 10, 50, 20);
  SetLines(*t.Page->VGuides(), {"200"});
  SetLines(*t.Page->HGuides(), {"160"});
  TvdxVirtualGuides hints;
  TvdxGuideSnapping snapping{*t.Page->HGuides(), *t.Page->VGuides(), t.Objects, hints};
  // An insertion 50 x 20 at (147, 137): its right and bottom edges snap while the button is up.
  double dx = 0, dy = 0;
  SnapInsertion(snapping, {147, 137, 50, 20}, false, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 3);
  EXPECT_DOUBLE_EQ(dy, 3);
  dx = dy = 0;
  SnapInsertion(snapping, {147, 137, 50, 20}, true, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 0);
  EXPECT_DOUBLE_EQ(dy, 0);
  // Handle 5 (right middle) moves only the right edge: 150 + 47 -> 200.
  dx = 47, dy = 25;
  SnapResize(snapping, *memo, 5, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 50);
  EXPECT_DOUBLE_EQ(dy, 25);
  dy = 2;
  SnapBandEdge(*t.Page->HGuides(), *t.Band, dy);
  EXPECT_DOUBLE_EQ(dy, 0) << "the band's bottom already lies on the guide at 160";
}

TEST(ToolsTest, ZoomClicksAndZoomToFit) {
  const auto asIs = [](double s) { return s; };
  const struct {
    double Scale;
    bool Left;
    double Expected;
  } clicks[] = {{0.4, false, 0.4}, {0.5, false, 0.25}, {0.25, false, 0.25},
                {1, false, 0.75},  {2, false, 1},      {3, false, 2},
                {0.5, true, 0.75}, {1, true, 2},       {2.5, true, 3.5}};
  for (const auto& c : clicks) {
    const TvdxZoomRelease zoom =
        ZoomRelease({100, 50, 103, 52}, c.Left, c.Scale, 816, 616, 10, 0, asIs);
    EXPECT_DOUBLE_EQ(zoom.Scale, c.Expected) << c.Scale << " " << c.Left;
  }
  // A click at (100, 50) on a page with a 10 mm left margin, at 1 going to 2: the point comes to
  // the middle of an 816 x 616 view.
  TvdxZoomRelease zoom = ZoomRelease({100, 50, 100, 50}, true, 1, 816, 616, 10, 0, asIs);
  EXPECT_EQ(zoom.ScrollX, int(std::lround((100 + 37.7953) * 2)) - 408);
  EXPECT_EQ(zoom.ScrollY, 100 - 308);
  // A band 200 x 100 at scale 1 in an 816 x 616 view (800 x 600 without the bars): the width
  // decides, and the band's corner comes to the view's corner.
  zoom = ZoomRelease({10, 20, 210, 120}, true, 1, 816, 616, 0, 10, asIs);
  EXPECT_DOUBLE_EQ(zoom.Scale, 4);
  EXPECT_EQ(zoom.ScrollX, 40);
  EXPECT_EQ(zoom.ScrollY, int(std::lround((20 + 37.7953) * 4)));
  zoom = ZoomRelease({10, 20, 110, 320}, false, 2, 816, 616, 0, 0, asIs);
  EXPECT_DOUBLE_EQ(zoom.Scale, 4);
  // The designer bounds the scale; the scroll positions follow the one it set.
  zoom = ZoomRelease({0, 0, 8, 6}, true, 1, 816, 616, 0, 0, [](double) { return 20.0; });
  EXPECT_DOUBLE_EQ(zoom.Scale, 20);
  EXPECT_EQ(zoom.ScrollX, 0);
}

TEST(ToolsTest, CursorsRulerLinesAndThePasteDragsPress) {
  const std::pair<uint8_t, int> cursors[] = {{ToolSelect, 0},
                                             {ToolHand, 150},
                                             {ToolZoom, 151},
                                             {ToolText, crIBeam},
                                             {ToolFormatPainter, 152}};
  for (auto [tool, cursor] : cursors) EXPECT_EQ(ToolCursor(tool), cursor) << int(tool);
  EXPECT_EQ(RulerDragLine(101.7, false, 3.77953, 2), 102);
  EXPECT_EQ(RulerDragLine(101.7, true, 3.77953, 2), 98) << "13 steps of 7.55906";
  EXPECT_EQ(RulerDragLine(7, true, 4, 1), 4);
  EXPECT_EQ(PasteDragPress(100, 51, 2), (TPoint{70, 46}));
}

TEST(ToolsTest, TheTextToolsRectangleAndTheMemoItPicks) {
  const TvdxFloatRect r = TextToolRect({21, 45, 119, 83}, true, 10, 20, 2);
  EXPECT_DOUBLE_EQ(r.Left, 10);
  EXPECT_DOUBLE_EQ(r.Top, 20);
  EXPECT_DOUBLE_EQ(r.Right, 50);
  EXPECT_DOUBLE_EQ(r.Bottom, 40);
  TWorkspacePage t;
  TvdxMemoView* under = t.AddMemo("Under", t.Band, 100, 10, 50, 20);
  TvdxMemoView* over = t.AddMemo("Over", t.Band, 120, 10, 50, 20);
  EXPECT_EQ(MemoUnder(t.Objects, {125, 115, 126, 116}), over);
  EXPECT_EQ(MemoUnder(t.Objects, {101, 115, 102, 116}), under);
  EXPECT_EQ(MemoUnder(t.Objects, {10, 10, 11, 11}), nullptr);
}

TEST(ToolsTest, TheFormatPainterCopiesTheSixPropertiesBothObjectsHave) {
  TWorkspacePage t;
  TvdxMemoView* source = t.AddMemo("Source", t.Band, 10, 10, 50, 20);
  TvdxMemoView* target = t.AddMemo("Target", t.Band, 100, 10, 50, 20);
  TvdxMemoView* locked = t.AddMemo("Locked", t.Band, 200, 10, 50, 20);
  locked->Restrictions.Include(rfDontModify);
  source->Color = clYellow;
  source->BrushStyle = bsBDiagonal;
  source->HAlign = haCenter;
  source->VAlign = vaBottom;
  source->Font()->SetName("Courier New");
  source->Font()->SetSize(14);
  source->Frame()->SetWidth(3);

  EXPECT_EQ(FormatPainterTarget(t.Objects, source, 120, 115), target);
  EXPECT_EQ(FormatPainterTarget(t.Objects, source, 20, 115), nullptr) << "not onto itself";
  EXPECT_EQ(FormatPainterTarget(t.Objects, source, 220, 115), nullptr) << "rfDontModify";
  CopyFormat(*source, *target);
  EXPECT_EQ(target->Color, clYellow);
  EXPECT_EQ(target->BrushStyle, bsBDiagonal);
  EXPECT_EQ(target->HAlign, haCenter);
  EXPECT_EQ(target->VAlign, vaBottom);
  EXPECT_EQ(target->Font()->Name(), "Courier New");
  EXPECT_EQ(target->Font()->Size(), 14);
  EXPECT_DOUBLE_EQ(target->Frame()->Width(), 3);

  // A line as the first selected object has only a frame of the six: the memo keeps the rest.
  auto* line = new TvdxLineView(t.Band);
  line->Color = clRed;
  line->Frame()->SetWidth(2);
  CopyFormat(*line, *target);
  EXPECT_EQ(target->Color, clYellow);
  EXPECT_EQ(target->Font()->Name(), "Courier New");
  EXPECT_DOUBLE_EQ(target->Frame()->Width(), 2);
  EXPECT_EQ(target->HAlign, haCenter);
  EXPECT_EQ(target->VAlign, vaBottom);
}

struct TTreeItem : TvdxDataTreeSource {
  bool DataTab = true;
  std::string Text;
  bool Field = true;
  bool Caption = true;
  bool OnDataTab() const override { return DataTab; }
  std::string ItemText() const override { return Text; }
  bool CreateField() const override { return Field; }
  bool CreateCaption() const override { return Caption; }
};

TEST(DataTreeDropTest, AFieldWithBothBoxesGivesTheBoundMemoAndItsCaptionAbove) {
  TWorkspacePage t;
  TTreeItem item;
  item.Text = "[Customers.\"Name\"]";
  int sampled = 0;
  TvdxFieldDrop drop{t.Page,    false,       {40, 120, 80, 18.9},
                     t.Objects, t.Selection, [&](TvdxCustomMemoView&) { ++sampled; }};
  t.Selection.push_back(t.Band);
  TvdxCustomMemoView* last = DropDataTreeItem(drop, item);
  auto* field = dynamic_cast<TvdxMemoView*>(t.Report.FindObject("CustomersName"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->DataSet(), t.Customers);
  EXPECT_EQ(field->DataField, "Name");
  EXPECT_TRUE(field->IsDesigning);
  EXPECT_DOUBLE_EQ(field->Top(), 120);
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last, field);
  EXPECT_EQ(last->GetText(), u"Name\r\n");
  EXPECT_EQ(last->Name(), "Memo1");
  EXPECT_DOUBLE_EQ(last->Top(), 120 - 18.9) << "one memo height above";
  EXPECT_DOUBLE_EQ(last->Left(), 40);
  EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{field, last}));
  EXPECT_EQ(sampled, 2);

  // The same field again: the name is taken, so a numbered one is made.
  item.Caption = false;
  TvdxFieldDrop again{t.Page, false, {40, 200, 80, 18.9}, t.Objects, t.Selection, nullptr};
  EXPECT_EQ(DropDataTreeItem(again, item)->Name(), "CustomersName1");
}

TEST(DataTreeDropTest, BoxesVariablesAndDotMatrixPages) {
  const struct {
    const char* What;
    bool DataTab, Field, Caption;
    const char* Text;
    std::vector<std::string> Made;  // class, name, text (without the line break)
  } cases[] = {
      {"caption only", true, false, true, "[Customers.\"City\"]", {"TvdxMemoView Memo1 City"}},
      {"neither box", true, false, false, "[Customers.\"City\"]", {}},
      {"a variable", false, false, false, "<Total>", {"TvdxMemoView Total [Total]"}},
      {"a function", false, false, false, "Now", {"TvdxMemoView Now [Now]"}},
      {"one character", false, false, false, "x", {"TvdxMemoView x [x]"}},
      {"one character, no name", false, false, false, "-", {"TvdxMemoView Memo1 [-]"}},
      {"no such dataset", true, true, false, "[Orders.\"Id\"]", {"TvdxMemoView OrdersId "}},
  };
  for (const auto& c : cases) {
    TWorkspacePage t;
    TTreeItem item;
    item.DataTab = c.DataTab;
    item.Field = c.Field;
    item.Caption = c.Caption;
    item.Text = c.Text;
    TvdxFieldDrop drop{t.Page, false, {40, 120, 80, 18.9}, t.Objects, t.Selection, nullptr};
    DropDataTreeItem(drop, item);
    std::vector<std::string> made;
    for (TvdxComponent* o : t.Selection) {
      auto* memo = dynamic_cast<TvdxCustomMemoView*>(o);
      std::u16string text = memo->GetText();
      if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
      made.push_back(std::string(o->ClassName()) + " " + o->Name() + " " +
                     std::string(text.begin(), text.end()));
    }
    EXPECT_EQ(made, c.Made) << c.What;
  }
  TWorkspacePage t;
  auto* page = new TvdxDMPPage(&t.Report);
  TTreeItem item;
  item.Caption = false;
  item.Text = "[Customers.\"Name\"]";
  TvdxFieldDrop drop{page, true, {0, 0, 96, 17}, t.Objects, t.Selection, nullptr};
  EXPECT_NE(dynamic_cast<TvdxDMPMemoView*>(DropDataTreeItem(drop, item)), nullptr);
}

TEST(DataTreeDropTest, WidthsAndNamesFromItemTexts) {
  TWorkspacePage t;
  const struct {
    const char* Text;
    double Width;
  } widths[] = {
      {"[Customers.\"Name\"]", 80},  // a user dataset's fields count as 10 characters
      {"[Broken.\"Code\"]", 80},     // the dataset raises: 10 characters
      {"[Orders.\"Id\"]", 80},       // no such dataset
      {"", 80},
      {"x", 80},
      {"<Total>", 80},
  };
  for (const auto& c : widths)
    EXPECT_DOUBLE_EQ(DroppedFieldWidth(t.Report, c.Text, 8), c.Width) << c.Text;
  EXPECT_DOUBLE_EQ(DroppedFieldWidth(t.Report, "[Customers.\"Name\"]", 3.77953), 79.37013);

  const struct {
    const char* Text;
    const char* Name;
  } names[] = {
      {"[Customers.\"Name\"]", "CustomersName"},
      {"<Total>", "Total"},
      {"[a.\"b\"]", "Memo"},  // "ab" is fewer than two thirds of 7
      {"_x1", "_x1"},
      {"1abc", "abc"},
      {"[1.\"2\"]", "Memo"},
      {"", "Memo"},
      {"é", "Memo"},
  };
  for (const auto& c : names) EXPECT_EQ(MemoNameFor(c.Text), c.Name) << c.Text;
}

TEST(FieldListTest, DataBandMemosOfferTheirDatasetsFields) {
  TWorkspacePage t;
  TvdxMemoView* memo = t.AddMemo("Memo1", t.Band, 100, 10, 80, 20);
  auto* free = t.AddMemo("Free", t.Page, 100, 400, 80, 20);
  EXPECT_EQ(DropDownMemoAt(t.Objects, 150, 115), nullptr) << "the band has no dataset";
  t.Band->SetDataSet(t.Customers);
  const struct {
    double X, Y;
    TvdxMemoView* Memo;
  } cases[] = {{100, 110, memo},
               {176, 130, memo},
               {177, 115, nullptr},
               {150, 131, nullptr},
               {150, 410, nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(DropDownMemoAt(t.Objects, c.X, c.Y), c.Memo) << c.X << "," << c.Y;
  EXPECT_TRUE(OnDropDownButton(*memo, 170, 112));
  EXPECT_FALSE(OnDropDownButton(*memo, 160, 112));
  EXPECT_FALSE(OnDropDownButton(*memo, 170, 127));
  EXPECT_EQ(DropDownFields(*memo), (std::vector<std::string>{"Name", "City"}));
  EXPECT_TRUE(DropDownFields(*free).empty());
  PickDropDownField(*memo, "City");
  EXPECT_EQ(memo->DataSet(), t.Customers);
  EXPECT_EQ(memo->DataField, "City");
}

}  // namespace
