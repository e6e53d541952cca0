// The designer controls' rules before any pixel: the ticks, labels and position mark a ruler
// draws per unit and zoom, the shared colour table with its custom colours, and which cell or
// line style a point of a selector names.
#include <gtest/gtest.h>

#include "report/designer/vdxDesgnCtrls.h"

using namespace report;

namespace {

// Labels 5 pixels wide per digit, as the ruler's small font about measures them.
int FivePerDigit(std::string_view text) { return 5 * int(text.size()); }

// "at|length" for a tick, "at:text" for a label, "@at" for the position mark (Position 0 marks
// the scale's origin).
std::string Describe(const TvdxRulerMarks& marks) {
  std::vector<std::pair<int, std::string>> items;
  for (const TvdxRulerTick& tick : marks.Ticks)
    items.push_back({tick.At, std::to_string(tick.At) + "|" + std::to_string(tick.Length)});
  for (const TvdxRulerLabel& label : marks.Labels)
    items.push_back({label.At, std::to_string(label.At) + ":" + label.Text});
  std::sort(items.begin(), items.end());
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " ") + item.second;
  if (marks.HasPosition) text += " @" + std::to_string(marks.PositionAt);
  return text;
}

struct TRulerCase {
  const char* What;
  TvdxRulerState Ruler;
  std::string Marks;
};

TEST(RulerMarksTest, TicksAndLabelsPerUnitAndZoom) {
  const TRulerCase cases[] = {
      {"cm at 1: half centimetres, no millimetres (37.8 < 41)",
       {.Units = ruCM, .Scale = 1, .Length = 120},
       "19|4 38:1 57|4 76:2 94|4 113:3 @0"},
      {"cm at 2: millimetres too",
       {.Units = ruCM, .Scale = 2, .Length = 120},
       "8|2 15|2 23|2 30|2 38|4 45|2 53|2 60|2 68|2 76:1 83|2 91|2 98|2 106|2 113|4 @0"},
      {"cm at 0.5: only whole centimetres",
       {.Units = ruCM, .Scale = 0.5, .Length = 120},
       "19:1 38:2 57:3 76:4 94:5 113:6 @0"},
      {"inches at 1: every tenth",
       {.Units = ruInches, .Scale = 1, .Length = 120},
       "10|2 19|2 29|2 38|2 48|4 58|2 67|2 77|2 86|2 96:1 106|2 115|2 @0"},
      {"inches at 0.5: a tenth is 4.8 pixels, 48 still leaves room",
       {.Units = ruInches, .Scale = 0.5, .Length = 60},
       "5|2 10|2 14|2 19|2 24|4 29|2 34|2 38|2 43|2 48:1 53|2 58|2 @0"},
      {"pixels at 1: the pixel number, never a 2",
       {.Units = ruPixels, .Scale = 1, .Length = 120},
       "50|4 100:100 @0"},
      {"pixels at 0.5",
       {.Units = ruPixels, .Scale = 0.5, .Length = 120},
       "25|4 50:100 75|4 100:200 @0"},
      {"pixels at 2", {.Units = ruPixels, .Scale = 2, .Length = 220}, "100|4 200:100 @0"},
      {"pixels at 0.2: no 50s (20 < 21), labels at every second hundred",
       {.Units = ruPixels, .Scale = 0.2, .Length = 120},
       "20|6 40:200 60|6 80:400 100|6 @0"},
      {"characters on the top ruler: marks on the middle of the columns",
       {.Units = ruChars, .Scale = 1, .Length = 120},
       "15|6 24:2 34|6 43:4 53|6 63:6 72|6 82:8 91|6 101:10 111|6 120:12 @5"},
      {"characters on the left ruler: rows of 17",
       {.Left = true, .Units = ruChars, .Scale = 1, .Length = 60},
       "25:1 42:2 59:3 @8"},
      {"Start shifts the numbers; nothing before Offset",
       {.Offset = 20, .Start = 38, .Units = ruCM, .Scale = 1, .Length = 120},
       "39|4 58:2 76|4 95:3 114|4 133:4"},
      {"Size ends the scale",
       {.Offset = 20, .Units = ruCM, .Scale = 1, .Size = 60, .Length = 300},
       "39|4 58:1 77|4 @20"},
      {"the position mark",
       {.Units = ruCM, .Scale = 1, .Position = 2.5, .Length = 120},
       "19|4 38:1 57|4 76:2 94|4 113:3 @94"},
      {"a position before Offset has no mark",
       {.Offset = 30, .Start = 40, .Units = ruPixels, .Scale = 1, .Position = 5, .Length = 60},
       "40|4"},
  };
  for (const TRulerCase& c : cases)
    EXPECT_EQ(Describe(RulerMarks(c.Ruler, FivePerDigit)), c.Marks) << c.What;
}

TEST(RulerMarksTest, WideLabelsTakeEverySecondOrFourthMajorMark) {
  const TvdxRulerState ruler{.Units = ruCM, .Scale = 0.5, .Length = 120};
  const struct {
    int DigitWidth;
    std::string Marks;
  } cases[] = {
      {13, "19:1 38:2 57:3 76:4 94:5 113:6 @0"},  // 13 <= 0.7 x 18.9
      {14, "19|6 38:2 57|6 76:4 94|6 113:6 @0"},  // above 0.7 x 18.9
      {29, "19|6 38|6 57|6 76:4 94|6 113|6 @0"},  // above 1.5 x 18.9
  };
  for (const auto& c : cases) {
    auto width = [&](std::string_view text) { return c.DigitWidth * int(text.size()); };
    EXPECT_EQ(Describe(RulerMarks(ruler, width)), c.Marks) << c.DigitWidth;
  }
}

TEST(RulerMarksTest, TicksAreCentredInTheStrip) {
  const TvdxRulerMarks marks = RulerMarks({.Units = ruCM, .Scale = 2, .Length = 160}, FivePerDigit);
  for (const TvdxRulerTick& tick : marks.Ticks)
    EXPECT_EQ(tick.Inset, tick.Length == 2 ? 8 : tick.Length == 4 ? 7 : 6) << tick.At;
}

// A page of a billion centimetres scrolled far in: only the marks the ruler shows are made, at
// once, numbered as the page's.
TEST(RulerMarksTest, OnlyTheShownPartOfAHugeRulerIsWalked) {
  const TvdxRulerMarks marks =
      RulerMarks({.Units = ruCM, .Scale = 1, .Size = 2'000'000'000, .Length = 120}, FivePerDigit);
  // Labels of ten digits take every fourth centimetre.
  EXPECT_EQ(Describe(marks).substr(0, 30), "19|4 38|6 57|4 76:2 94|4 113|6");
  EXPECT_LE(marks.Ticks.size() + marks.Labels.size(), 12u);
  const TvdxRulerMarks far = RulerMarks({.Offset = 0,
                                         .Start = 37'795'276,
                                         .Units = ruCM,
                                         .Scale = 1,
                                         .Size = 2'000'000'000,
                                         .Length = 120},
                                        FivePerDigit);
  ASSERT_FALSE(far.Labels.empty());
  EXPECT_EQ(far.Labels.front().Text, "1000000");
  EXPECT_LE(far.Ticks.size() + far.Labels.size(), 14u);
}

TEST(RulerMarksTest, AScrolledOutOriginStaysAtTheViewsEdge) {
  EXPECT_EQ(RulerPlace(40, 2), (TvdxRulerPlace{40, 0}));
  EXPECT_EQ(RulerPlace(2, 2), (TvdxRulerPlace{2, 0}));
  EXPECT_EQ(RulerPlace(-98, 2), (TvdxRulerPlace{2, 100}));
}

class TSelectorColorsTest : public testing::Test {
protected:
  // The table lives for the process: every test starts from the table as it began.
  void SetUp() override { FSaved = SelectorColors(); }
  void TearDown() override { SelectorColors() = FSaved; }
  TvdxSelectorColors FSaved;
};

TEST_F(TSelectorColorsTest, TheTableAsTheSelectorsStart) {
  const TvdxSelectorColors& colors = SelectorColors();
  EXPECT_EQ(colors[0], clTransparent);
  EXPECT_EQ(colors[11], TColor(0x000000FF));
  EXPECT_EQ(colors[32], clBtnFace);
  EXPECT_EQ(colors[39], TColor(0x00FFF4CC));
  for (int i = 40; i < 48; ++i) EXPECT_EQ(colors[i], clBtnFace) << i;
}

TEST_F(TSelectorColorsTest, ANinthCustomColourDropsTheOldest) {
  for (TColor c = 1; c <= 9; ++c) AddCustomColor(0x00100000 + c);
  const TvdxSelectorColors& colors = SelectorColors();
  for (int i = 40; i < 48; ++i) EXPECT_EQ(colors[i], TColor(0x00100000 + i - 38)) << i;
  EXPECT_EQ(colors[32], clBtnFace) << "the first rows' clBtnFace is no free place";
}

TEST_F(TSelectorColorsTest, AColourAlreadyThereChangesNothing) {
  AddCustomColor(0x00123456);
  const TvdxSelectorColors before = SelectorColors();
  for (TColor present : {TColor(0x00123456), TColor(0x000000FF), clTransparent, clBtnFace}) {
    AddCustomColor(present);
    EXPECT_EQ(SelectorColors(), before) << present;
  }
}

TEST(SelectorPointsTest, ColourCellsAndTheOtherBox) {
  const struct {
    int X, Y, Row, Column;
  } cases[] = {
      {10, 10, 0, 0},  {22, 10, 0, 0},  {23, 23, 1, 1},   {150, 40, 1, 7}, {140, 112, 5, 7},
      {20, 113, 6, 0}, {75, 130, 6, 3}, {-40, -40, 0, 0},  // released outside, the mouse held:
                                                           // still a cell of the table
  };
  for (const auto& c : cases) {
    const TvdxColorCell cell = ColorCellAt(c.X, c.Y);
    EXPECT_EQ(cell.Row, c.Row) << c.X << "," << c.Y;
    EXPECT_EQ(cell.Column, c.Column) << c.X << "," << c.Y;
  }
}

TEST(SelectorPointsTest, LineRows) {
  const struct {
    int Y, Row;
  } cases[] = {{0, 0},  {4, 0},  {5, 0},   {20, 0},  {21, 1}, {37, 2},
               {85, 5}, {90, 5}, {105, 5}, {400, 5}, {-60, 0}};
  for (const auto& c : cases) EXPECT_EQ(LineRowAt(c.Y), c.Row) << c.Y;
}

}  // namespace
