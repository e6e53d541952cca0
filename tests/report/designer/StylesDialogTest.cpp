// The style dialog's working copy: names given and refused, the selection after each change,
// style files written with their own extension and read back, a damaged one keeping the copy,
// and the sample painted through the platform canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxEditStyle.h"
#include "report/model/vdxClass_Views.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::string Joined(const TvdxStyleEditorModel& model) {
  std::string text;
  for (const std::string& name : model.Names()) text += (text.empty() ? "" : ",") + name;
  return text + " @" + std::to_string(model.Selected());
}

TEST(StylesDialogTest, NamesAndTheSelectionFollowEachChange) {
  TvdxStyleEditorModel model;
  model.Show(TvdxStyles(nullptr));
  EXPECT_EQ(Joined(model), " @-1");
  EXPECT_FALSE(model.ButtonsEnabled());
  model.Delete();

  const struct {
    void (*Step)(TvdxStyleEditorModel&);
    const char* Want;
  } steps[] = {
      {[](TvdxStyleEditorModel& m) { m.Add(); }, "Style1 @0"},
      {[](TvdxStyleEditorModel& m) { m.Add(); }, "Style1,Style2 @1"},
      {[](TvdxStyleEditorModel& m) { m.Add(); }, "Style1,Style2,Style3 @2"},
      {[](TvdxStyleEditorModel& m) { m.Select(1), m.Delete(); }, "Style1,Style3 @1"},
      {[](TvdxStyleEditorModel& m) { m.Add(); }, "Style1,Style3,Style2 @2"},
      {[](TvdxStyleEditorModel& m) { m.Delete(); }, "Style1,Style3 @1"},
      {[](TvdxStyleEditorModel& m) { m.Select(7); }, "Style1,Style3 @1"},
      {[](TvdxStyleEditorModel& m) { m.Select(0), m.Rename("Heading"); }, "Heading,Style3 @0"},
  };
  for (const auto& s : steps) {
    s.Step(model);
    EXPECT_EQ(Joined(model), s.Want);
    EXPECT_TRUE(model.ButtonsEnabled()) << s.Want;
  }
  try {
    model.Rename("STYLE3");
    ADD_FAILURE() << "a duplicate was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Duplicate name");
  }
  EXPECT_EQ(Joined(model), "Heading,Style3 @0");
}

TEST(StylesDialogTest, FilesTakeTheirExtensionAndTheReportOnlyTheAppliedCopy) {
  TScratchFolder folder;
  TvdxStyles report(nullptr);
  report.Add()->SetName("Kept");
  TvdxStyleEditorModel model;
  model.Show(report);
  model.Add();
  model.Current()->Color = clRed;
  EXPECT_EQ(report.Count(), 1) << "the working copy only";

  EXPECT_EQ(model.Save(folder.Path + "x.txt"), folder.Path + "x.vk3");
  EXPECT_TRUE(std::filesystem::exists(folder.Path + "x.vk3"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path + "x.txt"));

  TvdxStyleEditorModel loaded;
  loaded.Show(TvdxStyles(nullptr));
  loaded.Load(folder.Path + "x.vk3");
  EXPECT_EQ(Joined(loaded), "Kept,Style1 @0");
  EXPECT_EQ(loaded.Styles().Items(1)->Color, clRed);

  std::ofstream(folder.Path + "bad.vk3") << "<style><item";
  try {
    loaded.Load(folder.Path + "bad.vk3");
    ADD_FAILURE() << "a damaged file was read";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(folder.Path + "bad.vk3"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Joined(loaded), "Kept,Style1 @0");

  loaded.ApplyTo(report);
  EXPECT_EQ(report.Count(), 2);
  EXPECT_EQ(report.Items(1)->Color, clRed);
}

TEST(StylesDialogTest, TheSampleIsTheStyledMemoCentredInAGreyOutline) {
  TvdxStyles styles(nullptr);
  TvdxStyleItem* style = styles.Add();
  style->Color = clYellow;
  TvdxFrame frame;
  frame.Typ = {ftLeft, ftRight, ftTop, ftBottom};
  frame.SetColor(clBlue);
  style->SetFrame(&frame);

  TImageCanvas empty(300, 100);
  PaintStyleSample(empty, 300, 100, nullptr);
  EXPECT_EQ(ColorToRGB(empty.GetPixel(0, 0)), 0x808080);
  EXPECT_EQ(ColorToRGB(empty.GetPixel(299, 99)), 0x808080);
  EXPECT_EQ(ColorToRGB(empty.GetPixel(150, 50)), ColorToRGB(clWindow));

  TImageCanvas canvas(300, 100);
  PaintStyleSample(canvas, 300, 100, style);
  // The memo's fill around the centre (gaps of 20 and 10 keep text off its edges), its frame
  // somewhere left and above the centre, symmetric about it.
  EXPECT_NE(ColorToRGB(canvas.GetPixel(150, 50)), ColorToRGB(clWindow));
  int left = -1;
  for (int x = 1; x < 150 && left < 0; ++x)
    if (ColorToRGB(canvas.GetPixel(x, 50)) == ColorToRGB(clBlue)) left = x;
  ASSERT_GT(left, 1) << "no frame left of the centre";
  int right = -1;
  for (int x = 298; x > 150 && right < 0; --x)
    if (ColorToRGB(canvas.GetPixel(x, 50)) == ColorToRGB(clBlue)) right = x;
  EXPECT_LE(std::abs((left + right) - 299), 2) << left << ".." << right;
  int top = -1;
  for (int y = 1; y < 50 && top < 0; ++y)
    if (ColorToRGB(canvas.GetPixel(left + 5, y)) == ColorToRGB(clBlue)) top = y;
  int bottom = -1;
  for (int y = 98; y > 50 && bottom < 0; --y)
    if (ColorToRGB(canvas.GetPixel(left + 5, y)) == ColorToRGB(clBlue)) bottom = y;
  ASSERT_GT(top, 1) << "the memo is as high as its one line";
  EXPECT_LE(std::abs((top + bottom) - 99), 2) << top << ".." << bottom;
  EXPECT_EQ(ColorToRGB(canvas.GetPixel(left + 3, top + 3)), ColorToRGB(clYellow));
  EXPECT_EQ(ColorToRGB(canvas.GetPixel(0, 50)), 0x808080);
}

}  // namespace
