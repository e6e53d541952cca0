// The barcode encoder: module strings and error texts of the symbologies, check digits, the
// wide-bar ratio, and drawing onto an offscreen page that a real reader (zbarimg) decodes at 0
// and 90 degrees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "report/model/vdxBarcode.h"
#include "report/model/vdxpngimage.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

using namespace report;

namespace {

// Element widths 1-4, bar first, written as module codes; blanks separate the symbols.
std::string Bars(std::string_view widths) {
  std::string result;
  for (char w : widths)
    if (w != ' ') result += char((result.size() % 2 == 0 ? '5' : '0') + (w - '1'));
  return result;
}

// One module per bit, 1 a bar; blanks separate the characters.
std::string Modules(std::string_view bits) {
  std::string result;
  for (char b : bits)
    if (b != ' ') result += b == '1' ? '5' : '0';
  return result;
}

std::string Encode(TvdxBarcode& code) {
  try {
    return code.EncodeModules();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// The module string another text gives in another symbology.
std::string EncodedAs(TvdxBarcodeType type, const std::string& text) {
  TvdxBarcode code(nullptr);
  code.Typ = type;
  code.Text = text;
  return code.EncodeModules();
}

struct TEncodeCase {
  TvdxBarcodeType Type;
  std::string Text;
  bool Checksum;
  double Ratio;
  std::string Expected;   // the module string, or the error text
  std::string TextAfter;  // Text after encoding (empty: unchanged)
  int Width;              // the symbol's width in modules (0: not checked)
};

TEST(BarcodeEncoder, ModuleStringsAndErrorTexts) {
  const TEncodeCase cases[] = {
      // Twelve digits get their check digit, stored in Text.
      {bcCodeEAN13, "123456789012", true, 2,
       Modules("101 0010011 0111101 0011101 0110001 0000101 0010001 01010 "
               "1001000 1110100 1110010 1100110 1101100 1001000 101"),
       "1234567890128", 95},
      {bcCodeEAN13, "12345678901234", false, 2, "Invalid Text len (EAN13)", "", 0},
      {bcCodeEAN13, "12A", false, 2, "Barcode must be numeric", "", 0},
      // Lower-case letters have no Code 39 pattern: refused, not left out of the symbol.
      {bcCode39, "abc", false, 2, "TvdxBarcode:Code39 bad character <a>", "", 0},
      {bcCode39, "A\tB", false, 2, "TvdxBarcode:Code39 bad character <#9>", "", 0},
      {bcCode39Extended, "abc", false, 2, EncodedAs(bcCode39, "+A+B+C"), "", 0},
      {bcCode39Extended, "a\xE9", false, 2, "TvdxBarcode:Code39 Extended bad character <\xE9>", "",
       0},
      {bcCode93Extended, "\x80", false, 2, "TvdxBarcode:Code93 Extended bad character <\x80>", "",
       0},
      {bcCode128C, "123", false, 2, Bars("211232 222122 312131 211331 2331112"), "0123", 0},
      {bcCode128C, "12x4", false, 2, "TvdxBarcode:Code128C bad character <x>", "", 0},
      {bcCode128A, "ab", false, 2, "TvdxBarcode:Code128A bad character <a>", "", 0},
      // The values 65 and 66; at ratio 5 the widths are 1, 5, 7 and 10 modules.
      {bcCode128B, "ab", false, 5, Bars("211214 121124 121421 114113 2331112"), "", 117},
      {bcCodeEAN128C, "&FNC1;1234", false, 2,
       Bars("211232 411131 411131 112232 131123 141221 2331112"), "", 0},
      // An odd digit count after a leading FNC1 is padded in front of the digits.
      {bcCodeEAN128C, "&FNC1;123", false, 2,
       Bars("211232 411131 411131 222122 312131 131141 2331112"), "&FNC1;0123", 0},
      // 34 mod 4 = 2: parity G L; 33: L G. Checksum adds nothing.
      {bcCodeUPC_Supp2, "34", true, 2, Modules("1011 0100001 01 0100011"), "", 0},
      {bcCodeUPC_Supp2, "33", true, 2, Modules("1011 0111101 01 0100001"), "", 0},
      // The two check characters "+" and "6" always follow the data.
      {bcCode93, "TEST93", false, 2,
       Bars("111141 211221 221211 211122 211221 141111 111411 113121 121311 1111411"), "", 0},
      {bcCode93, "a", false, 2, "TvdxBarcode:Code93 bad Data <a>", "", 0},
      // Ratio 5 is taken as 3: narrow 1, wide 3.
      {bcCode_2_5_interleaved, "12", false, 5, "50506051505061605", "", 27},
      // A lone last digit cannot be interleaved; with Checksum the check digit pairs it.
      {bcCode_2_5_interleaved, "123", false, 2, "Invalid Text len (2_5_interleaved)", "", 0},
      // MSI doubles from the rightmost digit: "1234567" gets 4, not 9.
      {bcCodeMSI, "1234567", false, 2,
       "605151516051516051515160605160515151605160"
       "516060515160606051605151515",
       "", 0},
      {bcCodeCodabar, "1", false, 2,
       "5061515"
       "0"
       "5050615"
       "0"
       "5151506",
       "", 0},
      {bcCodeCodabar, "12x", false, 2, "TvdxBarcode:Codebar bad character <x>", "", 0},
      // Start, "1", the check character of value 1, stop.
      {bcCode39, "1", true, 2,
       "515060605"
       "0"
       "605150506"
       "0"
       "605150506"
       "0"
       "515060605",
       "", 0},
      {bcCode_2_5_industrial, "1", false, 2,
       "55055050"
       "6050505060"
       "55050550",
       "", 0},
      {bcCode_2_5_matrix, "1", false, 2,
       "705050"
       "60506"
       "0"
       "70505",
       "", 0},
      {bcCodePostNet, "1", true, 2,
       "51"
       "A1A1A15151"
       "5",
       "", 0},
      {bcCodeUPC_A, "1234567890123", false, 2, "Invalid Text len (UPC_A)", "", 0},
      {bcCodeEAN8, "123456789", true, 2, "Invalid Text len (EAN8)", "", 0},
  };
  for (const TEncodeCase& c : cases) {
    TvdxBarcode code(nullptr);
    code.Typ = c.Type;
    code.Text = c.Text;
    code.Checksum = c.Checksum;
    code.Ratio = c.Ratio;
    EXPECT_EQ(Encode(code), c.Expected) << BarcodeTypeData(c.Type).Name << " " << c.Text;
    EXPECT_EQ(code.Text, c.TextAfter.empty() ? c.Text : c.TextAfter) << c.Text;
    if (c.Width != 0) {
      EXPECT_EQ(code.Width(), c.Width) << c.Text;
    }
  }
}

TEST(BarcodeEncoder, CheckDigitsStoredInText) {
  struct TCheckCase {
    TvdxBarcodeType Type;
    std::string Text;
    std::string TextAfter;
  };
  const TCheckCase cases[] = {
      {bcCodeEAN13, "123456789012", "1234567890128"},
      {bcCodeUPC_A, "03600029145", "036000291452"},
      // Of twelve digits the last is computed again.
      {bcCodeUPC_A, "036000291459", "036000291452"},
      // The UPC-E check digit is the one of the expanded UPC-A number 0 12345 00006.
      {bcCodeUPC_E0, "123456", "1234565"},
      // Number system 1: 1 12345 00006.
      {bcCodeUPC_E1, "123456", "1234562"},
      {bcCode_2_5_interleaved, "123", "1236"},
      {bcCodeUPC_Supp5, "52495", "524951"},
  };
  for (const TCheckCase& c : cases) {
    TvdxBarcode code(nullptr);
    code.Typ = c.Type;
    code.Text = c.Text;
    code.Checksum = true;
    const std::string first = code.EncodeModules();
    EXPECT_EQ(code.Text, c.TextAfter) << BarcodeTypeData(c.Type).Name;
    // Encoding the stored text again gives the same symbol.
    EXPECT_EQ(code.EncodeModules(), first) << BarcodeTypeData(c.Type).Name;
    EXPECT_EQ(code.Text, c.TextAfter) << BarcodeTypeData(c.Type).Name;
  }
}

TEST(BarcodeEncoder, ModuleWidthsAndInternalErrors) {
  TvdxBarcode code(nullptr);
  code.Ratio = 5;
  // Code 128 takes the ratio as it is: widths 1, 5, 7 and 10.
  code.Typ = bcCode128B;
  code.Width();
  int width = 0;
  TBarLineType kind;
  std::string widths;
  for (char c : {'5', '6', '7', '8'}) {
    code.ModuleWidth(c, width, kind);
    widths += std::to_string(width) + " ";
  }
  EXPECT_EQ(widths, "1 5 7 10 ");
  code.ModuleWidth('C', width, kind);
  EXPECT_EQ(kind, blShortBar);
  EXPECT_EQ(MessageOf<Exception>([&] { code.ModuleWidth('4', width, kind); }),
            "TvdxBarcode: internal Error");

  code.Typ = TvdxBarcodeType(23);
  EXPECT_EQ(MessageOf<Exception>([&] { code.EncodeModules(); }), "TvdxBarcode: wrong BarcodeType");
}

// Bars on the offscreen page: black where a bar is, the spaces painted white, rotation turning
// the bars across.
TEST(BarcodeDrawing, BarsThroughTheModuleTransform) {
  TvdxBarcode code(nullptr);
  code.Typ = bcCode39;
  code.Text = "1";
  const int w = code.Width();
  TImageCanvas canvas(w * 2 + 20, 200);
  canvas.Brush().SetColor(clRed);
  canvas.FillRect(TRect{0, 0, canvas.Image().width(), 200});
  code.DrawBarcode(canvas, TRect{10, 10, 10 + 2 * w, 110}, false);
  EXPECT_EQ(canvas.GetPixel(10, 10), clBlack);
  EXPECT_EQ(canvas.GetPixel(11, 109), clBlack);
  EXPECT_EQ(canvas.GetPixel(12, 50), clWhite);  // "*" starts bar, wide space
  EXPECT_EQ(canvas.GetPixel(9, 50), clRed);
  EXPECT_EQ(canvas.GetPixel(10 + 2 * w, 50), clRed);
  EXPECT_EQ(code.Height, 50);

  TImageCanvas turned(200, w * 2 + 20);
  code.Angle = 90;
  code.DrawBarcode(turned, TRect{10, 10, 110, 10 + 2 * w}, false);
  // Read from the bottom up: the start bar lies along the bottom edge.
  EXPECT_EQ(turned.GetPixel(50, 9 + 2 * w), clBlack);
  EXPECT_EQ(turned.GetPixel(50, 7 + 2 * w), clWhite);

  // An angle that is no number draws upright; nothing is drawn into an empty rectangle or at a
  // module width of 0.
  TImageCanvas odd(w * 2 + 20, 200);
  code.Angle = std::nan("");
  code.DrawBarcode(odd, TRect{10, 10, 10 + 2 * w, 110}, true);
  EXPECT_EQ(odd.GetPixel(10, 10), clBlack);
  code.DrawBarcode(odd, TRect{10, 10, 10, 110}, true);
  code.Modul = 0;
  code.DrawBarcode(odd, TRect{10, 10, 10 + 2 * w, 110}, true);
}

// The human-readable line lies on the side the bottom of the symbol turns to, in a font scaled
// with the symbol and turned with it.
TEST(BarcodeDrawing, TextBandFollowsTheRotation) {
  struct TTurnCase {
    int Angle;
    std::string Side;
  };
  const TTurnCase cases[] = {{0, "bottom"}, {90, "right"}, {180, "top"}, {270, "left"}};
  for (const TTurnCase& c : cases) {
    TvdxBarcode code(nullptr);
    code.Typ = bcCode39;
    code.Text = "1";
    code.Angle = c.Angle;
    const int length = 2 * code.Width();
    const bool side = c.Angle == 90 || c.Angle == 270;
    const TRect rect{0, 0, side ? 100 : length, side ? length : 100};
    TRecordingCanvas canvas;
    code.DrawBarcode(canvas, rect, true);
    std::string font;
    TPoint at{-1, -1};
    for (const std::string& line : canvas.Lines()) {
      if (line.starts_with("Font ")) font = line;
      if (line.starts_with("TextOut ")) std::sscanf(line.c_str(), "TextOut %d,%d", &at.X, &at.Y);
    }
    EXPECT_TRUE(font.starts_with("Font \"Arial\" -24 ")) << font;
    EXPECT_TRUE(font.ends_with(" " + std::to_string(c.Angle * 10))) << font;
    const std::string found = at.Y > 60            ? "bottom"
                              : at.X > 60          ? "right"
                              : at.Y < 40 && !side ? "top"
                              : at.X < 40          ? "left"
                                                   : "middle";
    EXPECT_EQ(found, c.Side) << c.Angle << ": " << at.X << "," << at.Y;
  }
}

// What zbarimg prints for an image, one "TYPE:data" line per symbol.
std::string RunZbar(const std::string& file, const std::string& switches) {
  // zbarimg's own complaints (a missing session bus) stay out of the answer.
  std::string result = RunTool("(zbarimg -q " + switches + " '" + file + "' 2>/dev/null)");
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

struct TZbarCase {
  TvdxBarcodeType Type;
  std::string Text;
  bool Checksum;
  std::string Decoded;
};

// Each symbology drawn with its text at 0 and 90 degrees on a PNG picture, saved by our encoder,
// decodes to the text with the check digits.
TEST(BarcodeDrawing, ZbarDecodesEachSymbology) {
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "zbarimg is missing (Debian zbar-tools): the pictures are not decoded";
  // zbar reports UPC-A as EAN-13 and leaves Codabar and Code 93 off unless asked.
  const std::string switches = "-Supca.enable -Supce.enable -Scodabar.enable -Scode93.enable";
  const TZbarCase cases[] = {
      {bcCodeEAN13, "123456789012", true, "EAN-13:1234567890128"},
      {bcCodeEAN8, "1234567", true, "EAN-8:12345670"},
      {bcCodeUPC_A, "03600029145", true, "UPC-A:036000291452"},
      {bcCodeUPC_E0, "123456", true, "UPC-E:01234565"},
      {bcCode39, "CODE 39", false, "CODE-39:CODE 39"},
      {bcCode93, "TEST93", false, "CODE-93:TEST93"},
      {bcCode128A, "CODE 128", false, "CODE-128:CODE 128"},
      {bcCode128B, "Code 128", false, "CODE-128:Code 128"},
      {bcCode128C, "12345678", false, "CODE-128:12345678"},
      {bcCode_2_5_interleaved, "1234567", true, "I2/5:12345670"},
      {bcCodeCodabar, "123456", false, "Codabar:A123456B"},
  };
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("report_barcode_" + std::to_string(getpid()) + ".png"))
                               .string();
  for (const TZbarCase& c : cases) {
    for (int angle : {0, 90}) {
      TvdxBarcode code(nullptr);
      code.Typ = c.Type;
      code.Text = c.Text;
      code.Checksum = c.Checksum;
      code.Angle = angle;
      // Three pixels a module, bars 120 pixels long and a quiet zone of 40 all round, drawn on
      // the picture's own canvas as the exports draw, marked as 300 dpi (11,811 per metre).
      const int length = code.Width() * 3;
      const int across = 160;
      const int margin = 40;
      const bool side = angle == 90;
      auto page = TPNGObject::CreateBlank(COLOR_RGB, 8, 2 * margin + (side ? across : length),
                                          2 * margin + (side ? length : across));
      auto* phys = page->InsertChunkOfClass<TChunkpHYs>();
      phys->PPUnitX = phys->PPUnitY = 11811;
      phys->UnitType = 1;
      TCanvas& canvas = page->Canvas();
      canvas.Brush().SetColor(clWhite);
      canvas.FillRect(TRect{0, 0, page->Width(), page->Height()});
      code.DrawBarcode(canvas,
                       TRect{margin, margin, margin + (side ? across : length),
                             margin + (side ? length : across)},
                       true);
      page->SaveToFile(file);
      EXPECT_EQ(RunZbar(file, switches), c.Decoded)
          << BarcodeTypeData(c.Type).Name << " at " << angle;
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
