// Metafile files read into the recorded picture and played by our own player: the pixels the
// five fixture pictures draw, the records it skips and counts, damaged files refused with the
// place of the damage, and the file written back as it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "support/MetafileFixtures.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace {

using namespace metafile_fixture;

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF, Yellow = 0xFFFF00, Grey = 0x808080, DarkGreen = 0x008000;

bool Near(std::uint32_t pixel, std::uint32_t rgb) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 48) return false;
  return true;
}

// Whether some pixel of the box (right and bottom excluded) is near the colour.
bool Inked(const TPixelImage& image, const TRect& box, std::uint32_t rgb) {
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x)
      if (Near(image.Row(y)[x] & 0xFFFFFF, rgb)) return true;
  return false;
}

std::unique_ptr<TRecordedPicture> Loaded(const std::string& bytes) {
  auto picture = std::make_unique<TRecordedPicture>();
  TStringStream stream(bytes);
  picture->LoadFromStream(stream);
  return picture;
}

struct TPixelCheck {
  int X, Y;
  std::uint32_t Rgb;
};
struct TInkCheck {
  TRect Box;
  std::uint32_t Rgb;
  bool Present;
};
struct TPictureCase {
  const char* Name;
  std::string Bytes;
  int Skipped;
  std::vector<TPixelCheck> Pixels;
  std::vector<TInkCheck> Ink;
};

// The bitmap record with its source rectangle moved and sized near the integers' end.
std::string FarSourceBitmapEmf() {
  std::string file = BitmapEmf();
  for (std::size_t field : {88u + 32u, 88u + 40u}) file.replace(field, 4, "\xF0\xFF\xFF\x7F");
  return file;
}

TEST(PictureMetafile, DrawsEachFixtureWhereItsRecordsSay) {
  const TPictureCase cases[] = {
      {"logo", LogoWmf(), 1,
       {{50, 50, Blue}, {15, 50, Blue}, {50, 85, Blue}, {5, 5, White}, {92, 92, White},
        {150, 80, Red}, {150, 78, Red}, {195, 80, White}},
       {{{100, 20, 190, 50}, DarkGreen, true}, {{0, 0, 200, 18}, DarkGreen, false}}},
      {"chart", ChartEmf(), 0,
       {{10, 50, Black}, {60, 95, Black}, {30, 70, Red}, {30, 45, White}, {70, 40, Green},
        {50, 40, White}, {180, 30, Yellow}, {140, 70, White}, {140, 30, White},
        {132, 78, Blue}, {188, 78, White}},
       {}},
      {"bitmap wmf", BitmapWmf(), 0,
       {{30, 20, Red}, {90, 20, Blue}, {30, 50, Green}, {90, 50, Yellow}, {5, 5, White},
        {120, 30, White}},
       {}},
      {"bitmap emf", BitmapEmf(), 0,
       {{120, 50, Red}, {180, 50, Blue}, {120, 80, Green}, {180, 80, Yellow}, {100, 50, White}},
       {}},
      {"bitmap source outside the bitmap", FarSourceBitmapEmf(), 0, {{120, 50, White}}, {}},
      {"clipped", ClippedEmf(), 0,
       {{10, 10, White}, {30, 30, Red}, {100, 50, White}, {150, 70, Red}, {190, 90, White},
        {100, 30, Red}},
       {}},
      {"rotated", RotatedEmf(), 0,
       {{50, 50, Grey}, {50, 35, Grey}, {32, 32, White}, {75, 50, Grey}, {80, 80, White}},
       {{{96, 20, 121, 90}, Black, true}, {{125, 60, 200, 100}, Black, false}}},
  };
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto picture = Loaded(c.Bytes);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(picture->SkippedRecords(), c.Skipped);
    const TPixelImage image = picture->ToImage();
    for (const TPixelCheck& p : c.Pixels)
      EXPECT_TRUE(Near(image.Row(p.Y)[p.X] & 0xFFFFFF, p.Rgb))
          << "(" << p.X << ", " << p.Y << ") is " << std::hex << (image.Row(p.Y)[p.X] & 0xFFFFFF);
    for (const TInkCheck& ink : c.Ink)
      EXPECT_EQ(Inked(image, ink.Box, ink.Rgb), ink.Present)
          << ink.Box.Left << "," << ink.Box.Top << "," << ink.Box.Right << "," << ink.Box.Bottom;
  }
}

TEST(PictureMetafile, StretchesOntoTheTargetInsideItsClip) {
  const auto picture = Loaded(ChartEmf());
  TBitmap bitmap;
  bitmap.SetSize(500, 300);
  TCanvas& canvas = bitmap.Canvas();
  canvas.SetClipRect({0, 0, 300, 300});
  canvas.Pen().SetColor(clRed);
  picture->Draw(canvas, {100, 100, 500, 300});
  const TPixelImage image = bitmap.ToImage();
  // The red bar at twice the size, shifted by (100, 100); the pie lies beyond the clip.
  EXPECT_TRUE(Near(image.Row(240)[160] & 0xFFFFFF, Red));
  EXPECT_TRUE(Near(image.Row(100 + 120)[100 + 140] & 0xFFFFFF, Green));
  EXPECT_TRUE(Near(image.Row(100 + 60)[100 + 360] & 0xFFFFFF, White));
  EXPECT_EQ(canvas.Pen().Color(), clRed);
  EXPECT_EQ(*canvas.ClipRegion(), (std::vector<TRect>{TRect{0, 0, 300, 300}}));
}

// One figure of a 16-bit file (logical units 10 to the pixel) in a blue brush, with a null pen
// or the one-pixel black pen; words are the record's parameters as the file stores them.
std::string OneFigureWmf(bool pen, std::uint16_t function, std::initializer_list<int> words) {
  TWmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {1000, 2000});
  w.Record(0x02FC, {0, 0x0000, 0x00FF, 0}).Record(0x012D, {0});
  w.Record(0x02FA, {pen ? 0 : 5, 0, 0, 0, 0}).Record(0x012D, {1});
  w.Record(function, words);
  return w.Finish();
}

// The smallest box holding every pixel that is not white, right and bottom included.
TRect InkedBox(const TPixelImage& image) {
  TRect box{image.Width, image.Height, -1, -1};
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if (!Near(image.Row(y)[x] & 0xFFFFFF, White)) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

// Every figure covers its box with the right and bottom edges left out, with or without an
// outline: an ellipse, a rounded rectangle or a pie without a pen is as wide as the rectangle
// around it, and a pen-less polygon fills from its left and top edges on.
TEST(PictureMetafile, FiguresCoverTheirBoxLessItsRightAndBottomEdges) {
  struct TCase {
    const char* Name;
    bool Pen;
    std::uint16_t Function;
    std::initializer_list<int> Words;
    TRect Inked;
  };
  const TCase cases[] = {
      {"rectangle", false, 0x041B, {500, 600, 100, 100}, {10, 10, 59, 49}},
      {"outlined rectangle", true, 0x041B, {500, 600, 100, 100}, {10, 10, 59, 49}},
      {"ellipse", false, 0x0418, {900, 1200, 100, 700}, {70, 10, 119, 89}},
      {"outlined ellipse", true, 0x0418, {900, 1200, 100, 700}, {70, 10, 119, 89}},
      {"rounded rectangle", false, 0x061C, {200, 200, 500, 1900, 100, 1300}, {130, 10, 189, 49}},
      {"outlined rounded rectangle", true, 0x061C, {200, 200, 500, 1900, 100, 1300},
       {130, 10, 189, 49}},
      // The top-right quarter of the ellipse in (130, 55, 190, 95).
      {"pie", false, 0x081A, {550, 1600, 750, 1900, 950, 1900, 550, 1300}, {160, 55, 189, 74}},
      // The upper half of the ellipse in (10, 10, 70, 90), closed along y = 50.
      {"chord", false, 0x0830, {500, 100, 500, 700, 900, 700, 100, 100}, {10, 10, 69, 49}},
      {"outlined chord", true, 0x0830, {500, 100, 500, 700, 900, 700, 100, 100}, {10, 10, 69, 50}},
      // A triangle over (10, 60), (60, 60), (35, 95): its tip narrows below a pixel at row 94.
      {"polygon", false, 0x0324, {3, 100, 600, 600, 600, 350, 950}, {10, 60, 59, 93}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect box = InkedBox(Loaded(OneFigureWmf(c.Pen, c.Function, c.Words))->ToImage());
    EXPECT_EQ(box, c.Inked) << box.Left << "," << box.Top << "," << box.Right << ","
                            << box.Bottom;
  }
}

TEST(PictureMetafile, RefusesDamagedFilesSayingWhere) {
  const std::string chart = ChartEmf();
  const std::string logo = LogoWmf();
  std::string hugeCount = TEmfWriter().Record(3, {0, 0, 10, 10, 0x40000000, 1, 2}).Finish();
  std::string pastEnd = logo;
  pastEnd[40] = char(0xFF);  // the first record's size in words
  std::string shortRecord = TWmfWriter().Record(0x0418, {1, 2}).Finish();
  std::string noFrame = chart;
  for (int i = 24; i < 40; ++i) noFrame[std::size_t(i)] = 0;
  std::string secondHeader = chart;
  secondHeader.replace(88, 4, std::string("\1\0\0\0", 4));
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"text", "just some text, long enough to be anything at all but a metafile, really",
       "neither a placeable WMF nor an EMF file"},
      {"truncated", chart.substr(0, chart.size() - 30),
       "record at offset 572 runs past the end of the file"},
      {"size past the end", pastEnd, "record at offset 40 runs past the end of the file"},
      {"count past the record", hugeCount, "record at offset 88 counts more items than it holds"},
      {"short record", shortRecord, "record at offset 40 is too short for its contents"},
      {"empty frame", noFrame, "the picture's frame is empty"},
      {"second header", secondHeader, "a second header at offset 88"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto picture = Loaded(LogoWmf());
    TStringStream stream(c.Bytes);
    try {
      picture->LoadFromStream(stream);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), std::string("Metafile is not valid: ") + c.Message);
    }
    EXPECT_EQ(picture->SkippedRecords(), 1);  // unchanged
  }
}

TEST(PictureMetafile, FilesReadByExtensionAndWrittenBackWhole) {
  TScratchFolder folder;
  const std::string emf = folder.Path + "chart.EMF", wmf = folder.Path + "logo.wmf";
  {
    TFileStream out(emf, fmCreate);
    out.WriteBuffer(ChartEmf().data(), std::int64_t(ChartEmf().size()));
  }
  TPicture container;
  container.LoadFromFile(emf);
  ASSERT_NE(dynamic_cast<TRecordedPicture*>(container.Graphic()), nullptr);
  EXPECT_EQ(container.Width(), 200);
  container.Graphic()->SaveToFile(emf + ".copy");
  EXPECT_EQ(ReadFileBytes(emf + ".copy"), ChartEmf());

  // Stored pictures of metafiles name the class they always named.
  EXPECT_NE(TPicture::FindByClassName("TMetafile"), nullptr);
  EXPECT_NE(TPicture::FindByExtension("wmf"), nullptr);

  // An empty picture has no file form, and a failed save leaves no file behind.
  TRecordedPicture empty;
  empty.Canvas().Rectangle(0, 0, 5, 5);
  EXPECT_THROW(empty.SaveToFile(wmf), EInvalidGraphicOperation);
  EXPECT_FALSE(FileExists(wmf));
}

}  // namespace
