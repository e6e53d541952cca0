// Labels, memos and line breaking, measured with a fixed-width font (Liberation Mono at an em
// of 8 pixels: every character 5 pixels wide) so that the widths of the examples are exact.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Text.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"

using namespace banded;

namespace text_test {

void SetMonoFont(TFont& font) {
  font.SetName("Courier New");
  font.SetHeight(-8);
}

const TFont& MonoFont() {
  static TFont font;
  static const bool ready = (SetMonoFont(font), true);
  static_cast<void>(ready);
  return font;
}

// A text control that prints onto the test's surface instead of a site's.
template <typename T>
class TOnSurface : public T {
public:
  explicit TOnSurface(TRLGraphicSurface& surface) : T(nullptr), FSurface(surface) {
    SetMonoFont(this->Font());
  }
  TRLGraphicSurface* FindParentSurface() override { return &FSurface; }

private:
  TRLGraphicSurface& FSurface;
};

// The report as the controls see it; only its generating state matters here.
class TGeneratingReport : public TRLCustomControl, public TRLReportServices {
public:
  TGeneratingReport() : TRLCustomControl(nullptr) {}
  TRLReportServices* ReportServices() override { return this; }
  bool IsGeneratingReport() const override { return Generating; }
  TRLCustomControl* PriorReport() const override { return nullptr; }
  TRLPrintQuality PrintQuality() const override { return pqFullFeature; }
  bool ShowDesigners() const override { return true; }
  bool ShowTracks() const override { return true; }
  bool Canceled() const override { return false; }
  void FilterText(std::string&, bool&) override {}
  Variant EvaluateForControl(TRLCustomControl&, const std::string&) override { return {}; }

  bool Generating = false;
};

std::vector<const TRLTextObject*> Texts(const TRLGraphicSurface& surface) {
  std::vector<const TRLTextObject*> texts;
  for (int i = 0; i < surface.ObjectCount(); ++i)
    if (surface.Objects(i).Kind() == gkText)
      texts.push_back(static_cast<const TRLTextObject*>(&surface.Objects(i)));
  return texts;
}

TEST(TextLines, NextLineBreaksAtWordsNeverInsideThem) {
  TRLTextMeasure measure(MonoFont());
  ASSERT_EQ(measure.CharWidth(' '), 5) << "the examples need a blank of 5 pixels";
  struct TLine {
    std::string Text;
    bool Wrapped;
    int64_t Width;  // -1: not checked
  };
  struct TCase {
    std::string Text;
    int64_t MaxWidth;
    std::vector<TLine> Lines;
  };
  const std::string words = "aaaaaa bbbbbbbb";  // 30 and 40 pixels
  const TCase cases[] = {
      {words, 75, {{words, false, 75}}},
      {words, 70, {{"aaaaaa ", true, 75}, {"bbbbbbbb", false, 40}}},
      {words, 20, {{"aaaaaa", true, 30}, {"bbbbbbbb", false, 40}}},
      {"a\tb", INT_MAX, {{"a\tb", false, 5 + 40 + 5}}},
      {"AB\r\nC", INT_MAX, {{"AB", false, 10}, {"C", false, 5}}},
      {"AB\rC", INT_MAX, {{"AB", false, 10}, {"C", false, 5}}},
      {"AB\nC", INT_MAX, {{"AB\nC", false, -1}}},
      {"aaaaaa   bbbbbbbb", 40, {{"aaaaaa   ", true, 85}, {"bbbbbbbb", false, 40}}},
  };
  for (const TCase& c : cases) {
    std::vector<TLine> lines;
    std::size_t pos = 0;
    while (pos < c.Text.size()) {
      TLine line;
      NextLine(c.Text, pos, line.Wrapped, line.Text, c.MaxWidth, measure, line.Width);
      lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), c.Lines.size()) << c.Text << " in " << c.MaxWidth;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Text, c.Lines[i].Text) << c.Text << " in " << c.MaxWidth;
      EXPECT_EQ(lines[i].Wrapped, c.Lines[i].Wrapped) << c.Text << " line " << i;
      if (c.Lines[i].Width >= 0) {
        EXPECT_EQ(lines[i].Width, c.Lines[i].Width) << c.Text;
      }
    }
  }
}

TEST(TextLines, JustifiedParagraphKeepsTheJustifyCodeOnWrappedLinesOnly) {
  TRLGraphicSurface surface;
  surface.SetFont(MonoFont());
  const TRect rect{10, 20, 80, 200};
  const TSize size = WrapText("aaaaaa bbbbbbbb cc\r\ndd", surface, taJustify, true, rect);
  const auto texts = Texts(surface);
  ASSERT_EQ(texts.size(), 3u);
  const int lineHeight = TRLTextMeasure(MonoFont()).LineHeight();
  EXPECT_EQ(texts[0]->Text, "aaaaaa ");
  EXPECT_EQ(texts[0]->Alignment, MetaTextAlignmentJustify);
  EXPECT_EQ(texts[1]->Text, "bbbbbbbb cc");
  EXPECT_EQ(texts[1]->Alignment, MetaTextAlignmentLeft);
  EXPECT_EQ(texts[2]->Alignment, MetaTextAlignmentLeft);
  EXPECT_EQ(texts[1]->BoundsRect, (TRect{10, 20 + lineHeight, 80, 20 + 2 * lineHeight}));
  EXPECT_EQ(texts[1]->TextFlags, MetaTextFlagAutoSize | MetaTextFlagKeepWhole);
  EXPECT_EQ(size, (TSize{75, 3 * lineHeight}));
}

TEST(TextLines, LinesStopOnceTheirTopPassesTheRectangle) {
  TRLGraphicSurface surface;
  surface.SetFont(MonoFont());
  const int lineHeight = TRLTextMeasure(MonoFont()).LineHeight();
  WrapText("1\r2\r3\r4\r5", surface, taLeftJustify, true, Rect(0, 0, 50, lineHeight + 1));
  EXPECT_EQ(Texts(surface).size(), 2u) << "the second line starts inside and is drawn whole";
}

// Without word wrap the lines' right edge is the rectangle's, wherever the rectangle stands:
// no right edge at Left + the largest int, and right alignment keeps a sound reference.
TEST(TextLines, UnwrappedLinesAlignToTheRectangleWithoutOverflow) {
  TRLGraphicSurface surface;
  surface.SetFont(MonoFont());
  const TRect rect{2000000000, 0, 2000000100, 100};
  WrapText("aaaaaa bbbbbbbb bbbbbbbb bbbbbbbb", surface, taRightJustify, false, rect);
  const auto texts = Texts(surface);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->BoundsRect.Right, rect.Right);
  EXPECT_EQ(texts[0]->Origin.X, rect.Right - 5 * 33);
}

TEST(TextControls, LabelPlacesItsTextByAlignmentAndLayout) {
  struct TCase {
    TRLTextAlignment Alignment;
    TRLTextLayout Layout;
    int X;  // the text is 15 pixels, measured with its blank 20, the blank 5
    uint8_t AlignmentCode;
  };
  const TCase cases[] = {
      {taLeftJustify, tlTop, 10 + 2, MetaTextAlignmentLeft},
      {taJustify, tlJustify, 10 + 2, MetaTextAlignmentJustify},
      {taRightJustify, tlBottom, 110 - 20 + 2, MetaTextAlignmentRight},
      {taCenter, tlCenter, (10 + 110 - 20) / 2 + 2, MetaTextAlignmentCenter},
  };
  const int h = TRLTextMeasure(MonoFont()).LineHeight();
  for (const TCase& c : cases) {
    TRLGraphicSurface surface;
    TOnSurface<TRLLabel> label(surface);
    label.SetAutoSize(false);
    label.SetBounds(10, 20, 100, 30);
    label.SetAlignment(c.Alignment);
    label.SetLayout(c.Layout);
    label.SetCaption("abc");
    label.Print();
    const auto texts = Texts(surface);
    ASSERT_EQ(texts.size(), 1u);
    const int y = c.Layout == tlBottom ? 50 - h : c.Layout == tlCenter ? (20 + 50 - h) / 2 : 20;
    EXPECT_EQ(texts[0]->Origin, (TPoint{c.X, y})) << c.Alignment;
    EXPECT_EQ(texts[0]->Alignment, c.AlignmentCode);
    EXPECT_EQ(texts[0]->BoundsRect, (TRect{10, 20, 110, 50}));
    EXPECT_EQ(texts[0]->TextFlags, MetaTextFlagKeepWhole) << "clipped without AutoSize";
    EXPECT_EQ(texts[0]->Brush.Style, 2) << "clear brush";
  }
}

TEST(TextControls, LabelMeasuresItsNameAtDesignTimeAndOnlyTheBlankWhileGenerating) {
  TRLGraphicSurface surface;
  TGeneratingReport report;
  TOnSurface<TRLLabel> label(surface);
  label.SetParent(&report);
  label.SetName("Lbl");
  label.SetDesigning(true);
  label.RefreshCaption();
  const int h = TRLTextMeasure(MonoFont()).LineHeight();
  EXPECT_EQ(label.Width(), 4 * 5) << "Name and a blank";
  EXPECT_EQ(label.Height(), h);
  EXPECT_EQ(label.Caption(), "Lbl");
  EXPECT_FALSE(IsStoredProp(&label, "Caption")) << "the default caption is not stored";

  report.Generating = true;
  label.SetCaption("");
  EXPECT_EQ(label.Width(), 5) << "an empty text and its blank";

  report.Generating = false;
  label.SetDesigning(false);
  label.Borders().SetFixedLeft(true);
  label.Borders().SetFixedTop(true);
  label.Borders().SetWidth(2);
  label.SetCaption("ab");
  EXPECT_EQ(label.Width(), 15 + 3);
  EXPECT_EQ(label.Height(), h + 3);
  EXPECT_TRUE(IsStoredProp(&label, "Caption"));
}

TEST(TextControls, CentredAutoSizeLabelKeepsItsCentreWithAnEvenWidth) {
  TRLGraphicSurface surface;
  TOnSurface<TRLLabel> label(surface);
  label.SetAlignment(taCenter);
  label.SetBounds(100, 0, 40, 20);
  label.SetCaption("abcdefghij");  // 50 + 5: odd, becomes 56
  EXPECT_EQ(label.Width(), 56);
  EXPECT_EQ(label.Left(), 100 + (40 - 56) / 2);
}

TEST(TextControls, MemoTextComesFromItsLines) {
  TGeneratingReport report;
  TRLMemo memo(nullptr);
  memo.SetParent(&report);
  memo.SetName("Notes");
  EXPECT_EQ(memo.MakeCaption(), "Notes") << "an empty memo shows its name";
  memo.Lines().Add("one");
  memo.Lines().Add("two");
  EXPECT_EQ(memo.Caption(), "one\r\ntwo\r\n");
  memo.Lines().Clear();
  report.Generating = true;
  EXPECT_EQ(memo.MakeCaption(), "") << "but prints nothing";
}

TEST(TextControls, MemoHeightFollowsItsWrappedText) {
  TRLGraphicSurface surface;
  TOnSurface<TRLMemo> memo(surface);
  const int h = TRLTextMeasure(MonoFont()).LineHeight();
  memo.SetBounds(0, 0, 70, 10);
  memo.Lines().SetText("aaaaaa bbbbbbbb cc\r\n\r\nd");
  EXPECT_EQ(memo.Height(), 4 * h);
  memo.Lines().Clear();
  memo.SetName("");
  memo.AdjustBounds();
  EXPECT_EQ(memo.Height(), h) << "one blank's height";
  memo.Borders().SetFixedTop(true);
  memo.Borders().SetFixedBottom(true);
  memo.Borders().SetWidth(2);
  EXPECT_EQ(memo.Height(), h + 6);
}

TEST(TextControls, MemoPrintsItsLinesInsideItsBorders) {
  TRLGraphicSurface surface;
  TOnSurface<TRLMemo> memo(surface);
  memo.SetAutoSize(false);
  memo.SetBounds(10, 10, 72, 100);
  memo.Borders().SetFixedLeft(true);
  memo.Borders().SetWidth(2);
  memo.SetAlignment(taRightJustify);
  memo.Lines().SetText("aaaaaa bbbbbbbb");
  memo.Print();
  const auto texts = Texts(surface);
  ASSERT_EQ(texts.size(), 2u) << "wraps at 70 inside the border";
  EXPECT_EQ(texts[0]->BoundsRect.Left, 12);
  EXPECT_EQ(texts[0]->Origin.X, 82 - 35);
  EXPECT_EQ(texts[1]->Origin.X, 82 - 40);
}

TEST(TextControls, PublishedByName) {
  TRLMemo memo(nullptr);
  SetPropValue(&memo, "WordWrap", Variant(false));
  SetPropValue(&memo, "Alignment", Variant("taCenter"));
  EXPECT_FALSE(memo.WordWrap());
  EXPECT_EQ(memo.Alignment(), taCenter);
  EXPECT_FALSE(IsStoredProp(&memo, "Behavior")) << "beSiteExpander is the memo's default";
  TRLLabel label(nullptr);
  SetPropValue(&label, "Caption", Variant("Total"));
  EXPECT_EQ(label.Caption(), "Total");
  EXPECT_EQ(GetPropValue(&label, "AutoSize"), Variant(true));
}

}  // namespace text_test
