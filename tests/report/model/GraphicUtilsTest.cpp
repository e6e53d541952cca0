// Tag records, character widths, hyphenation and the text layout of memos.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/RecordingCanvas.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxUnicodeUtils.h"

using namespace report;

namespace {

std::unique_ptr<TWideStrings> Lines(std::initializer_list<std::u16string_view> lines) {
  auto result = std::make_unique<TWideStrings>();
  for (auto line : lines) result->Add(line);
  return result;
}

std::unique_ptr<TFont> ArialFont(int size = 10) {
  auto font = std::make_unique<TFont>();
  font->SetPixelsPerInch(96);
  font->SetName("Arial");
  font->SetSize(size);
  font->SetColor(clBlack);
  return font;
}

// A layout of lines in a rectangle of width x height pixels at 96 dpi, scale 1.
struct TLayout {
  TvdxDrawText text;
  explicit TLayout(int width, int height = 1000, bool tags = false, bool wordBreak = false,
                   double lineSpacing = 2, int rotation = 0) {
    text.UseFont(*ArialFont());
    text.SetLayoutOptions(true, tags, false, wordBreak, true, true, rotation);
    text.SetScaleAndRects(1, 1, 1, TRect{0, 0, width, height}, TRect{0, 0, width, height});
    text.SetSpacings(0, 0, lineSpacing);
  }
  std::vector<std::u16string> Layout(std::initializer_list<std::u16string_view> lines) {
    text.LayoutText(*Lines(lines));
    std::vector<std::u16string> out;
    for (int i = 0; i < text.WrappedLineCount(); ++i) out.push_back(text.WrappedLine(i));
    return out;
  }
};

TEST(TagsTest, ParseLineRecordsFormattingPerCharacter) {
  struct TCase {
    std::u16string_view Text;
    std::u16string_view Plain;
    std::vector<int> CharPos;
    std::vector<bool> RunStart;
    std::vector<TColor> Colors;
    std::vector<unsigned> Styles;
  };
  const TCase cases[] = {
      {u"a<b>b</b>c", u"abc", {1, 5, 10}, {false, true, true}, {0, 0, 0}, {0, 1, 0}},
      {u"<font color=\"#FF0000\">x</font>", u"x", {23}, {true}, {255}, {0}},
      {u"<font color=red>x</font>y", u"xy", {17, 25}, {true, true}, {clRed, 0}, {0, 0}},
      {u"<font color=\"red\">x", u"<font color=\"red\">x", {}, {}, {}, {}},
      {u"<font color=\"#GG0000\">x", u"<font color=\"#GG0000\">x", {}, {}, {}, {}},
      {u"<p>x</q>", u"<p>x</q>", {}, {}, {}, {}},
      {u"<b></b>", u" ", {8}, {false}, {0}, {0}},
      {u"<B>a</B><I>b", u"ab", {4, 12}, {true, true}, {0, 0}, {1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
    TvdxHTMLTagsList list;
    list.ResetToDefaults(clBlack, 10, {});
    std::u16string text(c.Text);
    list.ParseLine(text);
    EXPECT_EQ(text, c.Plain);
    ASSERT_EQ(list.GetCount(), 1);
    TvdxHTMLTags& tags = list.GetItems(0);
    ASSERT_EQ(tags.GetCount(), int(text.size()));
    for (size_t i = 0; i < c.CharPos.size(); ++i) {
      EXPECT_EQ(tags.GetItems(int(i)).CharPos, c.CharPos[i]) << i;
      EXPECT_EQ(!tags.GetItems(int(i)).SameAsPrev, c.RunStart[i]) << i;
      EXPECT_EQ(tags.GetItems(int(i)).FontColor, c.Colors[i]) << i;
      EXPECT_EQ(tags.GetItems(int(i)).FontStyle.Bits(), c.Styles[i]) << i;
    }
  }
}

TEST(TagsTest, SubscriptIsSmallerAndMeasuresTwoThirds) {
  TvdxDrawText layout;
  layout.UseFont(*ArialFont(12));
  TCanvas& canvas = layout.LayoutCanvas();
  TvdxHTMLTagsList list;
  list.ResetToDefaults(clBlack, 12, {});
  std::u16string text = u"H<sub>2</sub>O";
  list.ParseLine(text);
  ASSERT_EQ(text, u"H2O");
  const TvdxHTMLTag& digit = list.GetItems(0).GetItems(1);
  EXPECT_EQ(digit.FontSize, 8);
  EXPECT_EQ(digit.SubScript, 1);
  EXPECT_TRUE(digit.Reduced);
  std::vector<int> widths;
  list.GetCharWidths(widths, text, false, 0, 0, canvas);
  const int full = canvas.TextWidth(u"2");
  EXPECT_EQ(widths[1], int(std::lrint(full / 1.5)));
}

TEST(TagsTest, LongLinesMeasureWholly) {
  TvdxDrawText layout;
  layout.UseFont(*ArialFont());
  TvdxHTMLTagsList list;
  list.ResetToDefaults(clBlack, 10, {});
  std::u16string text(40000, u'i');
  list.ParseLine(text);
  std::vector<int> widths;
  const int total = list.GetCharWidths(widths, text, true, 0, 0, layout.LayoutCanvas());
  ASSERT_EQ(widths.size(), text.size());
  EXPECT_EQ(widths.back(), total);
  EXPECT_EQ(total, layout.LayoutCanvas().TextWidth(text));
}

TEST(HyphenationTest, CyrillicWordsBreakAfterVowels) {
  EXPECT_EQ(HyphenPositions(u"\u043A\u043E\u0440\u043E\u0432\u0430"), (std::vector<int>{2, 4}));
  EXPECT_TRUE(HyphenPositions(u"\u043A\u043E\u0442").empty());
  EXPECT_TRUE(HasVowel(u"\u041A\u041E"));
  EXPECT_FALSE(HasVowel(u"\u041E"));
  // "ко|ро|ва": five letters of room fit "коро".
  EXPECT_EQ(WordBreakPart(u"x \u043A\u043E\u0440\u043E\u0432\u0430", 3, 8),
            u"\u043A\u043E\u0440\u043E");
  EXPECT_EQ(WordBreakPart(u"x \u043A\u043E\u0440\u043E\u0432\u0430", 3, 4), u"");
}

TEST(LayoutTest, WrapsLinesByTheRules) {
  TLayout probe(1000);
  probe.Layout({u"abcdef"});
  const double abc = probe.text.GetTextWidth();
  {
    TLayout l(100);
    EXPECT_EQ(l.Layout({u""}), (std::vector<std::u16string>{u" "}));
    EXPECT_EQ(l.text.LineMarks(0), 3);
  }
  {
    TLayout l(1);
    EXPECT_EQ(l.Layout({u"W"}), (std::vector<std::u16string>{u"W"}));
  }
  {
    TLayout l(1);
    EXPECT_EQ(l.Layout({u"WWW"}), (std::vector<std::u16string>{u"W", u"W", u"W"}));
  }
  {
    // The exact fit: laid out at exactly the width of the text.
    TLayout l(int(std::lrint(abc)));
    ASSERT_NEAR(std::fmod(abc * 6.25, 1.0), 0.0, 1e-9);
    const auto lines = l.Layout({u"abcdef"});
    EXPECT_EQ(lines.size(), 1u);
  }
  {
    TLayout l(int(abc) + 2);
    const auto lines = l.Layout({u"abcdef abcdef abcdef"});
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"abcdef", u"abcdef", u"abcdef"}));
    EXPECT_EQ(l.text.LineMarks(0), 1);
    EXPECT_EQ(l.text.LineMarks(1), 0);
    EXPECT_EQ(l.text.LineMarks(2), 2);
  }
}

TEST(LayoutTest, WordBreakHyphenatesAtTheLastFittingPosition) {
  const std::u16string word = u"\u043a\u043e\u0440\u043e\u0432\u0430";
  TLayout probe(1000, 1000, true);
  probe.Layout({word + u" <b>" + word.substr(0, 3) + u"</b>"});
  const int width = int(std::ceil(probe.text.GetTextWidth())) + 1;
  TLayout l(width, 1000, true, true);
  const auto lines = l.Layout({word + u" <b>" + word + u"</b>"});
  EXPECT_EQ(lines,
            (std::vector<std::u16string>{word + u" " + word.substr(0, 2) + u"-", word.substr(2)}));
  // The hyphen has a record of its own, in the hyphenated part's formatting.
  TvdxHTMLTags& first = l.text.Tags().GetItems(0);
  ASSERT_EQ(first.GetCount(), int(lines[0].size()));
  EXPECT_TRUE(first.GetItems(first.GetCount() - 1).FontStyle.Contains(fsBold));
  EXPECT_FALSE(l.text.Tags().GetItems(1).GetItems(0).SameAsPrev);
  // Cut after the hyphenated line: the kept text ends in the hyphen, the rest goes on bold.
  TLayout cut(width, int(l.text.GetLineHeight() * 1.5), true, true);
  cut.Layout({word + u" <b>" + word + u"</b>"});
  bool paraBreak = false;
  EXPECT_EQ(cut.text.CutOverflow(paraBreak),
            u"<font color=\"#000000\"><b>" + word.substr(2) + u"</b>\r\n");
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(cut.text.GetFittingText(), word + u" <b>" + word.substr(0, 2) + u"-");
  TLayout off(width, 1000, true, false);
  EXPECT_EQ(off.Layout({word + u" <b>" + word + u"</b>"}),
            (std::vector<std::u16string>{word, word}));
}

TEST(LayoutTest, ManyLinesKeepTheirRecords) {
  std::u16string text;
  for (int i = 0; i < 400; ++i) text += i % 7 ? u"word " : u"<i>word</i> ";
  TLayout l(60, 100000, true);
  const auto lines = l.Layout({text});
  ASSERT_GT(lines.size(), 100u);
  int records = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    TvdxHTMLTags& tags = l.text.Tags().GetItems(int(k));
    // A wrapped line keeps the record of the blank it was broken at.
    EXPECT_GE(tags.GetCount(), int(lines[k].size()));
    EXPECT_LE(tags.GetCount(), int(lines[k].size()) + 1);
    records += tags.GetCount();
  }
  EXPECT_EQ(records, 400 * 5);
}

TEST(LayoutTest, HeightsAndSpareHeight) {
  TLayout l(200, 1000, false, false, -2);
  l.Layout({u"a", u"b", u"c"});
  const double pitch = l.text.GetLineHeight();
  EXPECT_DOUBLE_EQ(l.text.GetTextHeight(), 3 * pitch + 2);
  // Lines that fill the rectangle exactly leave 0.0001, not 0: a pitch of 16 in a rectangle of
  // 16 pixels (its height counts one more).
  TLayout probe(200, 15, false, false, 0);
  probe.Layout({u"a"});
  const double spacing = 16 - probe.text.GetLineHeight();
  TLayout exact(200, 15, false, false, spacing);
  exact.Layout({u"a"});
  ASSERT_EQ(exact.text.GetLineHeight(), 16);
  EXPECT_DOUBLE_EQ(exact.text.GetSpareHeight(), 0.0001);
  TLayout spare(200, 20, false, false, spacing);
  spare.Layout({u"a"});
  EXPECT_DOUBLE_EQ(spare.text.GetSpareHeight(), 5);
}

// Laid out without the formatting records, or only counted, a text gives the lines, marks and
// height of its whole layout, also where formatting opened on one line widens the next and where
// lines are empty.
TEST(LayoutTest, LinesWithoutRecordsAndTheMeasuredHeightAreThoseOfTheWholeLayout) {
  const std::vector<std::vector<std::u16string_view>> texts = {
      {},
      {u"", u"", u"x"},
      {u"one two three four five six seven eight nine ten eleven twelve thirteen"},
      {u"<b>bold opens here", u"and widens these words so that they wrap",
       u"</b>plain words after it all"},
  };
  const auto linesAndMarks = [](const TvdxDrawText& text) {
    std::vector<std::pair<std::u16string, int>> out;
    for (int i = 0; i < text.WrappedLineCount(); ++i)
      out.emplace_back(text.WrappedLine(i), text.LineMarks(i));
    return out;
  };
  for (const bool tags : {false, true})
    for (const auto& text : texts) {
      auto lines = std::make_unique<TWideStrings>();
      for (auto line : text) lines->Add(line);
      TLayout l(150, 1000, tags);
      l.text.LayoutText(*lines);
      const auto whole = linesAndMarks(l.text);
      const double height = l.text.GetTextHeight();
      l.text.LayoutLinesOnly(*lines);
      EXPECT_EQ(linesAndMarks(l.text), whole) << tags << " " << text.size();
      EXPECT_EQ(l.text.MeasureTextHeight(*lines), height) << tags << " " << text.size();
      EXPECT_EQ(l.text.WrappedLineCount(), 0);
    }
}

// Laid out within a band, a text keeps the lines of its whole layout that reach into the band,
// each at its index with its marks, and no line more than a pitch away from it; lines laid out
// from the bottom or the centre are placed by the whole text's count, and turned text is kept
// whole.
TEST(LayoutTest, LinesWithinABandAreTheWholeLayoutsLinesThatReachIntoIt) {
  auto lines = std::make_unique<TWideStrings>();
  for (char digit = 'a'; digit < 'm'; ++digit)
    lines->Add(u"paragraph " + std::u16string(1, char16_t(digit)) + u" of words that wrap in turn");
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    TvdxVAlign Align;
    TvdxLineBand Band;
    int Rotation;
  };
  const std::vector<TCase> cases{
      {vaTop, {100, 140}, 0},    {vaTop, {300, 320}, 0},    {vaTop, {-inf, 90}, 0},
      {vaTop, {5000, inf}, 0},   {vaBottom, {100, 140}, 0}, {vaBottom, {-inf, 0}, 0},
      {vaCenter, {100, 140}, 0}, {vaCenter, {110, 111}, 0}, {vaTop, {-inf, inf}, 0},
      {vaTop, {100, 140}, 90},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.Align) << " " << c.Band.Top << " " << c.Band.Bottom << " " << c.Rotation);
    TLayout l(150, 1000, false, false, 2, c.Rotation);
    l.text.SetScaleAndRects(1, 1, 1, TRect{0, 100, 150, 140}, TRect{0, 100, 150, 140});
    l.text.LayoutText(*lines);
    std::vector<std::pair<std::u16string, int>> whole;
    for (int i = 0; i < l.text.WrappedLineCount(); ++i)
      whole.emplace_back(l.text.WrappedLine(i), l.text.LineMarks(i));
    const double pitch = l.text.GetLineHeight();
    const double room = 40;
    const double spare = room - double(whole.size()) * pitch;
    const double offset = 100 + (c.Align == vaBottom ? spare : c.Align == vaCenter ? spare / 2 : 0);
    l.text.LayoutLinesOnly(*lines, c.Align, c.Band);
    EXPECT_EQ(l.text.LineCount(), whole.size());
    const size_t first = l.text.FirstKeptLine();
    const size_t end = first + size_t(l.text.WrappedLineCount());
    ASSERT_LE(end, whole.size());
    for (size_t i = first; i < end; ++i) {
      EXPECT_EQ(l.text.WrappedLine(int(i - first)), whole[i].first) << i;
      EXPECT_EQ(l.text.LineMarks(int(i - first)), whole[i].second) << i;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
      const double top = offset + double(i) * pitch;
      const bool reaches = top <= c.Band.Bottom && top + pitch >= c.Band.Top;
      const bool near = top <= c.Band.Bottom + pitch && top + 2 * pitch >= c.Band.Top;
      const bool kept = i >= first && i < end;
      if (c.Rotation != 0) {
        EXPECT_TRUE(kept) << i;
      } else {
        if (reaches) {
          EXPECT_TRUE(kept) << i;
        }
        if (!near) {
          EXPECT_FALSE(kept) << i;
        }
      }
    }
  }
}

TEST(LayoutTest, CutOverflowReopensFormattingAndKeepsTheFittingText) {
  TLayout probe(200);
  probe.Layout({u"x"});
  const double pitch = probe.text.GetLineHeight();
  TLayout l(200, int(pitch * 1.5), true);
  l.Layout({u"plain", u"<font color=\"#FF0000\"><b>red bold</b></font> tail"});
  bool paraBreak = true;
  const std::u16string rest = l.text.CutOverflow(paraBreak);
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(rest,
            u"<font color=\"#FF0000\"><b><font color=\"#FF0000\"><b>red bold</b></font> "
            u"tail\r\n");
  EXPECT_EQ(l.text.GetFittingText(), u"plain\r\n");
  EXPECT_EQ(l.text.WrappedLineCount(), 1);
}

TEST(LayoutTest, CutInsideAParagraphReportsTheBreak) {
  TLayout probe(1000);
  probe.Layout({u"abcdef"});
  const double pitch = probe.text.GetLineHeight();
  TLayout l(int(probe.text.GetTextWidth()) + 2, int(pitch * 1.5), true);
  l.Layout({u"abcdef <b>abcdef</b>"});
  bool paraBreak = false;
  const std::u16string rest = l.text.CutOverflow(paraBreak);
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(rest, u"<font color=\"#000000\"><b><b>abcdef</b>\r\n");
  EXPECT_EQ(l.text.GetFittingText(), u"abcdef ");
}

// Keeps the text runs a layout draws.
class TRunCanvas : public TvdxMeasureCanvas {
public:
  struct TRun {
    int X, Y;
    std::u16string Text;
    int Width;
  };
  explicit TRunCanvas(int ppi) : TvdxMeasureCanvas(ppi) {}
  std::vector<TRun> Runs;

protected:
  void DoText(const TTextRun& run) override {
    Runs.push_back({run.X, run.Y, std::u16string(run.Text), run.Width});
  }
};

std::vector<TRunCanvas::TRun> Rendered(std::u16string_view text, int ppi, double scale,
                                       const TRect& device, int rotation, TvdxHAlign align,
                                       int layoutWidth = 200) {
  TvdxDrawText layout;
  layout.UseFont(*ArialFont());
  layout.SetLayoutOptions(true, false, false, false, false, true, rotation);
  layout.SetScaleAndRects(scale, scale, 1, TRect{0, 0, layoutWidth, 100}, device);
  layout.SetSpacings(0, 0, 2);
  layout.LayoutText(*Lines({text}));
  TRunCanvas canvas(ppi);
  layout.Render(canvas, align, vaTop);
  return canvas.Runs;
}

TEST(RenderTest, OriginAndLineLengthByRotation) {
  const TRect r{100, 100, 300, 200};
  TvdxDrawText probe;
  probe.UseFont(*ArialFont());
  const int h = int(std::lrint((2 * 6.25 + probe.LayoutCanvas().TextMetrics().Height) / 6.25));
  const int oblique = int(std::lrint((200 - std::sqrt(0.5) * h) / std::sqrt(0.5)));
  struct TCase {
    int Rotation;
    TvdxHAlign Align;
    // The expected origin from the drawn run's width t.
    std::function<TPoint(int t)> Origin;
  };
  const TCase cases[] = {
      {0, haLeft,
       [](int) {
         return TPoint{100, 100};
       }},
      {45, haLeft,
       [&](int) {
         return TPoint{100, 100 + int(std::lrint(std::sqrt(0.5) * oblique))};
       }},
      {90, haLeft,
       [](int) {
         return TPoint{100, 200};
       }},
      {180, haLeft,
       [](int) {
         return TPoint{300, 200};
       }},
      {270, haLeft,
       [](int) {
         return TPoint{300, 100};
       }},
      // Right alignment shows the line length: 200 across, 100 up or down.
      {0, haRight,
       [](int t) {
         return TPoint{100 + 200 - t, 100};
       }},
      {90, haRight,
       [](int t) {
         return TPoint{99, 200 - (100 - t + 1)};
       }},
      {180, haRight,
       [](int t) {
         return TPoint{300 - (200 - t + 1) - 1, 200};
       }},
      {270, haRight,
       [](int t) {
         return TPoint{299, 100 + (100 - t + 1)};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rotation);
    SCOPED_TRACE(int(c.Align));
    const auto runs = Rendered(u"Ab", 96, 1, r, c.Rotation, c.Align);
    ASSERT_EQ(runs.size(), 1u);
    const TPoint expected = c.Origin(runs[0].Width);
    EXPECT_EQ(runs[0].X, expected.X);
    EXPECT_EQ(runs[0].Y, expected.Y);
  }
}

TEST(RenderTest, WysiwygLineCoversTheSameFractionAtAnyResolution) {
  const std::u16string_view text = u"The quick brown fox jumps over";
  const auto low = Rendered(text, 96, 1, TRect{0, 0, 200, 50}, 0, haLeft);
  const double scale = 300 / 96.0;
  const auto high = Rendered(text, 300, scale, TRect{0, 0, 625, 156}, 0, haLeft);
  ASSERT_EQ(low.size(), 1u);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_NEAR(low[0].Width / 200.0, high[0].Width / 625.0, 0.006);
}

TEST(RenderTest, BlockAlignmentFillsAllButTheLastLine) {
  TLayout probe(1000);
  probe.Layout({u"aaa bbb"});
  const int width = int(probe.text.GetTextWidth()) + 3;
  const auto runs = Rendered(u"aaa bbb ccc ddd", 96, 1, TRect{0, 0, width, 100}, 0, haBlock, width);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Width, width);
  EXPECT_EQ(runs[1].X, 0);
  EXPECT_LT(runs[1].Width, width);
}

}  // namespace
