#include <gtest/gtest.h>

#include <vector>

#include "TemplateRoundTrip.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxChBox.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

bool IsInk(TColor color) {
  return (color & 0xFF) < 0x60 && ((color >> 8) & 0xFF) < 0x60 && ((color >> 16) & 0xFF) < 0x60;
}

int InkPixels(TImageCanvas& page, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += IsInk(page.GetPixel(x, y));
  return count;
}

TEST(CheckBoxViewTest, RegisteredWithTheDesignerAndByName) {
  RegisterVdxClass();
  EXPECT_EQ(FindClass("TvdxCheckBoxView"), TvdxCheckBoxView::StaticClass());
  const TvdxObjectCollection& registry = ObjectRegistry();
  int found = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    const TvdxObjectItem& item = registry.GetItems(i);
    if (item.ClassRef != TvdxCheckBoxView::StaticClass()) continue;
    ++found;
    EXPECT_EQ(item.ImageIndex, 24);
    EXPECT_EQ(item.Kind, 2);
    EXPECT_EQ(item.ButtonBmp, nullptr);
  }
  EXPECT_EQ(found, 1);
}

TEST(CheckBoxViewTest, NewBoxIsAFiveMillimetreBlackCross) {
  TvdxCheckBoxView box(nullptr);
  EXPECT_DOUBLE_EQ(box.Width(), 5 * 3.77953);
  EXPECT_DOUBLE_EQ(box.Height(), 5 * 3.77953);
  EXPECT_TRUE(box.Checked);
  EXPECT_EQ(box.CheckStyle, csCross);
  EXPECT_EQ(box.UncheckStyle, usEmpty);
  EXPECT_EQ(box.CheckColor, clBlack);
  EXPECT_EQ(box.Color, clTransparent);
  EXPECT_EQ(box.GetObjectCaption(), "CheckBox object");

  // The symbol font's glyph 0xFB (the canvas writes its Unicode form, U+2718), a character as
  // high as the box, in CheckColor, centred and clipped to the box.
  TRecordingCanvas recording;
  box.Draw(recording, 1, 1, 0, 0);
  const std::string drawn = recording.Text();
  EXPECT_NE(drawn.find("Font \"Wingdings\" -19 [] clBlack"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Brush clWhite bsClear\nTextOut 1,0 clipped 0,0,19,19 \"\u2718\""),
            std::string::npos)
      << drawn;

  // Four times as large, so that the probes land well inside the strokes.
  box.SetLeft(5);
  box.SetTop(5);
  TImageCanvas page(100, 100);
  box.Draw(page, 4, 4, 0, 0);
  const int left = 20, size = int(5 * 3.77953 * 4);
  EXPECT_TRUE(IsInk(page.GetPixel(left + size / 2, left + size / 2)));
  EXPECT_GT(InkPixels(page, left, left, left + size, left + size), size * 4);
  // Nothing outside the box, and no background inside it.
  EXPECT_EQ(InkPixels(page, 0, 0, 100, left - 1), 0);
  EXPECT_EQ(InkPixels(page, 0, left + size + 2, 100, 100), 0);
  EXPECT_EQ(page.GetPixel(left + 1, left + 1), clWhite);
}

TEST(CheckBoxViewTest, UncheckedEmptyDrawsBackgroundAndFrameOnly) {
  TvdxCheckBoxView box(nullptr);
  box.Checked = false;
  box.Color = clYellow;
  box.Frame()->Typ = {ftLeft, ftTop, ftRight, ftBottom};
  box.SetBounds(10, 10, 40, 40);
  TImageCanvas page(60, 60);
  box.Draw(page, 1, 1, 0, 0);
  EXPECT_EQ(page.GetPixel(30, 30), clYellow);
  EXPECT_EQ(page.GetPixel(12, 12), clYellow);
  EXPECT_EQ(page.GetPixel(10, 30), clBlack);
  EXPECT_EQ(page.GetPixel(30, 10), clBlack);
  EXPECT_EQ(InkPixels(page, 12, 12, 49, 49), 0);
}

TEST(CheckBoxViewTest, LineMarksTakeTheFrameWidth) {
  struct TCase {
    bool Checked;
    int Style;
    double FrameWidth;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {true, csLineCross, 0, {"Line 10,10,50,50", "Line 10,50,50,10"}},
      {false, usLineCross, 2,
       {"Line 9,10,49,50", "Line 10,10,50,50", "Line 9,50,49,10", "Line 10,50,50,10"}},
      {true, csPlus, 0, {"Line 13,30,48,30", "Line 30,13,30,48"}},
      {true, csPlus, 2,
       {"Line 13,29,48,29", "Line 13,30,48,30", "Line 29,13,29,48", "Line 30,13,30,48"}},
      {false, usMinus, 0, {"Line 13,30,48,30"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + (c.Checked ? " checked" : " unchecked") + " width " +
                 std::to_string(c.FrameWidth));
    TvdxCheckBoxView box(nullptr);
    box.SetBounds(10, 10, 40, 40);
    box.Checked = c.Checked;
    if (c.Checked)
      box.CheckStyle = TvdxCheckStyle(c.Style);
    else
      box.UncheckStyle = TvdxUncheckStyle(c.Style);
    box.CheckColor = clRed;
    box.Frame()->SetWidth(c.FrameWidth);
    TRecordingCanvas canvas;
    box.Draw(canvas, 1, 1, 0, 0);
    const std::string text = canvas.Text();
    std::vector<std::string> lines;
    for (const std::string& line : canvas.Lines())
      if (line.starts_with("Line ") || line.starts_with("TextOut ")) lines.push_back(line);
    EXPECT_EQ(lines, c.Lines) << text;
  }
  // The pixels of a two-pixel minus in CheckColor.
  TvdxCheckBoxView box(nullptr);
  box.SetBounds(10, 10, 40, 40);
  box.Checked = false;
  box.UncheckStyle = usMinus;
  box.CheckColor = clRed;
  box.Frame()->SetWidth(2);
  TImageCanvas page(60, 60);
  box.Draw(page, 1, 1, 0, 0);
  EXPECT_EQ(page.GetPixel(30, 29), clRed);
  EXPECT_EQ(page.GetPixel(30, 30), clRed);
  EXPECT_EQ(page.GetPixel(30, 28), clWhite);
  EXPECT_EQ(page.GetPixel(30, 31), clWhite);
}

// A dataset with one Boolean field whose value the test sets.
class TPaidFlagDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  Variant Value(std::string_view field) override { return field == "PAGO" ? Flag : Variant(Null()); }
  Variant Flag;
};

TEST(CheckBoxViewTest, StateFromAFieldOrAnExpression) {
  TvdxReport report(nullptr);
  auto* box = new TvdxCheckBoxView(&report);
  auto* data = new TPaidFlagDataSet(&report);
  box->SetDataSet(data);
  box->DataField = "PAGO";
  data->Flag = Null();
  box->EvaluateData();
  EXPECT_FALSE(box->Checked);
  data->Flag = true;
  box->EvaluateData();
  EXPECT_TRUE(box->Checked);

  box->SetDataSet(nullptr);
  box->Expression = "1 = 2";
  box->EvaluateData();
  EXPECT_FALSE(box->Checked);
  box->Expression = "2 > 1";
  box->EvaluateData();
  EXPECT_TRUE(box->Checked);
}

TEST(CheckBoxViewTest, TemplateRoundTripsByteForByte) {
  TvdxReport report(nullptr);
  report.SetName("Report1");
  auto* plain = new TvdxCheckBoxView(&report);
  plain->SetName("CheckBox1");
  auto* styled = new TvdxCheckBoxView(&report);
  styled->SetName("CheckBox2");
  styled->SetBounds(30, 40, 20, 20);
  styled->Checked = false;
  styled->CheckStyle = csPlus;
  styled->UncheckStyle = usMinus;
  styled->CheckColor = clRed;
  styled->Expression = "<Pago> = 'S'";
  const std::string text = ReportTemplateText(report);
  EXPECT_NE(text.find("CheckStyle=\"csCross\""), std::string::npos) << text;
  EXPECT_NE(text.find("UncheckStyle=\"usMinus\""), std::string::npos) << text;
  EXPECT_NE(text.find("Checked=\"False\""), std::string::npos) << text;

  ExpectWellFormedXML(text);

  TvdxReport loaded(nullptr);
  EXPECT_EQ(ReadReportTemplate(loaded, text), "");
  auto* back = dynamic_cast<TvdxCheckBoxView*>(loaded.FindObject("CheckBox2"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->UncheckStyle, usMinus);
  EXPECT_EQ(ReportTemplateText(loaded), text);
}

}  // namespace
