// A metafile drawn on its canvas, as a script draws one, saved as an EMF file: read back by our
// own player and rendered by LibreOffice (through a page printed to PDF and poppler's rasteriser),
// both show the drawing: its shapes' colours where they
// lie, its text, its picture, and its clip region.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Files.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace metafile_writer_test {
namespace {

constexpr int Width = 240, Height = 160;
constexpr std::uint32_t White = 0xFFFFFF, Yellow = 0xFFFF00, Blue = 0x0000FF, Red = 0xFF0000,
                        Green = 0x00A000, Magenta = 0xFF00FF, Grey = 0x808080, Black = 0x000000;

// TColor is 0x00BBGGRR.
TColor ColorOf(std::uint32_t rgb) {
  return TColor((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

void Draw(TCanvas& canvas) {
  canvas.Pen().SetColor(clBlack);
  canvas.Brush().SetColor(ColorOf(Yellow));
  canvas.Rectangle(10, 10, 110, 70);
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(14);
  canvas.Font().SetColor(clBlack);
  canvas.TextOut(20, 30, "Quelvimo");

  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetColor(ColorOf(Blue));
  canvas.Ellipse(130, 10, 230, 70);

  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetColor(ColorOf(Red));
  canvas.Pen().SetWidth(3);
  canvas.MoveTo(10, 90);
  canvas.LineTo(110, 90);

  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetColor(ColorOf(Green));
  const TPoint triangle[] = {{130, 150}, {180, 90}, {230, 150}};
  canvas.Polygon(triangle);

  TBitmap picture;
  picture.SetSize(4, 4);
  picture.Canvas().Brush().SetColor(ColorOf(Magenta));
  picture.Canvas().FillRect({0, 0, 4, 4});
  canvas.StretchDraw({20, 110, 60, 150}, &picture);

  // Clipped to its left half, the grey square shows only there.
  canvas.SetClipRect({70, 100, 90, 150});
  canvas.Brush().SetColor(ColorOf(Grey));
  canvas.FillRect({70, 110, 110, 150});
  canvas.ResetClip();
}

struct TProbe {
  const char* What;
  int X, Y;
  std::uint32_t Rgb;
};
const TProbe Probes[] = {
    {"rectangle", 90, 20, Yellow}, {"ellipse", 180, 40, Blue},    {"line", 60, 90, Red},
    {"polygon", 180, 135, Green},  {"picture", 40, 130, Magenta}, {"fill", 80, 130, Grey},
    {"clipped", 100, 130, White},  {"page", 120, 80, White},
};

bool Near(std::uint32_t pixel, std::uint32_t rgb) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 48) return false;
  return true;
}

// Checks a rendering of the picture, whatever its size: each probe at its place scaled, and the
// text's dark pixels inside the rectangle.
void ExpectDrawing(const QImage& image, const char* reader) {
  ASSERT_FALSE(image.isNull()) << reader;
  const double sx = double(image.width()) / Width, sy = double(image.height()) / Height;
  for (const TProbe& probe : Probes) {
    const QRgb pixel = image.pixel(int(probe.X * sx), int(probe.Y * sy));
    EXPECT_TRUE(Near(pixel & 0xFFFFFF, probe.Rgb))
        << reader << ": " << probe.What << " is " << std::hex << (pixel & 0xFFFFFF);
  }
  int dark = 0;
  for (int y = int(28 * sy); y < int(55 * sy); ++y)
    for (int x = int(20 * sx); x < int(105 * sx); ++x) dark += Near(image.pixel(x, y), Black);
  EXPECT_GT(dark, int(40 * sx * sy)) << reader << ": the text";
}

QImage ToQImage(const TPixelImage& pixels) {
  QImage image(pixels.Width, pixels.Height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.Height; ++y)
    for (int x = 0; x < pixels.Width; ++x) image.setPixel(x, y, pixels.Row(y)[x] | 0xFF000000);
  return image;
}

// An RTF document of one page the picture's size, holding the EMF file and nothing else.
std::string PageOfPicture(const std::string& emf) {
  const auto twips = [](int pixels) { return std::to_string(pixels * 15); };
  const auto hundredths = [](int pixels) { return std::to_string(pixels * 2540 / 96); };
  std::string hex;
  for (const char c : emf) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return "{\\rtf1\\ansi\\paperw" + twips(Width) + "\\paperh" + twips(Height) +
         "\\margl0\\margr0\\margt0\\margb0 {\\pict\\emfblip\\picw" + hundredths(Width) + "\\pich" +
         hundredths(Height) + "\\picwgoal" + twips(Width) + "\\pichgoal" + twips(Height) + " " +
         hex + "}}";
}

TEST(MetafileWriter, ADrawnMetafileIsSavedAsAnEmfThatReadersShowAsDrawn) {
  TScratchFolder folder;
  const std::string file = folder.Path + "drawing.emf";
  TRecordedPicture drawn;
  drawn.SetWidth(Width);
  drawn.SetHeight(Height);
  Draw(drawn.Canvas());
  const TPixelImage expected = drawn.ToImage();
  ExpectDrawing(ToQImage(expected), "the drawing itself");
  drawn.SaveToFile(file);

  // Our player: the same size, and all but the odd pixel of smoothed edges alike.
  TPicture read;
  read.LoadFromFile(file);
  ASSERT_NE(dynamic_cast<TRecordedPicture*>(read.Graphic()), nullptr);
  ASSERT_EQ(read.Width(), Width);
  ASSERT_EQ(read.Height(), Height);
  const TPixelImage played = read.Graphic()->ToImage();
  ExpectDrawing(ToQImage(played), "our player");
  int different = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      different += !Near(played.Row(y)[x] & 0xFFFFFF, expected.Row(y)[x] & 0xFFFFFF);
  EXPECT_LT(different, Width * Height / 50);

  // LibreOffice's word processor (the one its packages here carry) reads the file as the picture
  // of a page of the picture's size, which it prints to PDF.
  std::ofstream(folder.Path + "drawing.rtf") << PageOfPicture(ReadFileBytes(file));
  int status = 1;
  const std::string said =
      RunTool("cd '" + folder.Path + "' && HOME='" + folder.Path +
                  "' soffice --headless --convert-to pdf drawing.rtf 2>&1 && pdftoppm -r 96 -png "
                  "-singlefile drawing.pdf drawing 2>&1",
              status);
  ASSERT_EQ(status, 0) << said;
  QImage shown(QString::fromStdString(folder.Path + "drawing.png"));
  ExpectDrawing(shown.convertToFormat(QImage::Format_RGB32), "LibreOffice");
}

}  // namespace
}  // namespace metafile_writer_test
