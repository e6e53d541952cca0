// What the PDF export draws on a page: the operators read back through qpdf's QDF form, a golden
// text for the curved shapes, and the pixels poppler renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PdfTestTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordedPicture.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxChBox.h"
#include "report/model/vdxpngimage.h"
#include "support/MetafileFixtures.h"

using namespace report;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether run appears in lines as consecutive lines.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (line.size() > 100 ? "<" + std::to_string(line.size()) + " bytes>" : line) + "\n";
  return text;
}

// The quantisation values of the JPEG of the first inline image in content; empty when none.
std::vector<int> InlineJpegQuantisation(const std::string& content) {
  const size_t id = content.find("\r\nID ");
  if (id == std::string::npos) return {};
  const std::string jpeg = content.substr(id + 5);
  std::vector<int> values;
  if (jpeg.compare(0, 2, "\xFF\xD8") != 0) return values;
  for (size_t at = 2; at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF;) {
    const uint8_t marker = uint8_t(jpeg[at + 1]);
    const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
    if (marker == 0xDB)
      for (size_t t = at + 4; t < at + 2 + length; t += 65)
        for (size_t i = 1; i <= 64; i++) values.push_back(uint8_t(jpeg[t + i]));
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return values;
}

bool AllOnes(const std::vector<int>& values) {
  return !values.empty() && std::all_of(values.begin(), values.end(), [](int v) { return v == 1; });
}

TvdxFrameTypes AllSides() { return {ftLeft, ftRight, ftTop, ftBottom}; }

struct PdfContentTest : PdfTest {
  // A page template with one band of 200 pixels, shown once on a page of its own.
  TvdxMasterData& NewPageBand(TColor color = clTransparent) {
    TvdxReportPage& page = PdfPage(R);
    page.SetColor(color);
    Pages.push_back(&page);
    auto& band = R.AddBand<TvdxMasterData>(page, 0, 200);
    Bands.push_back(&band);
    return band;
  }
  std::string Export() {
    R.Begin();
    for (size_t i = 0; i < Pages.size(); i++) {
      R.NewPage(*Pages[i]);
      R.Show(*Bands[i], 0);
    }
    R.End();
    return ExportToFile();
  }
  std::vector<TvdxReportPage*> Pages;
  std::vector<TvdxMasterData*> Bands;
};

// One document, one table: each row is a run of operator lines a page must hold.
TEST_F(PdfContentTest, OperatorsOfViewsAndPages) {
  auto& shapes = NewPageBand();
  R.AddShape(shapes, 10, 10, 20, 20, skRectangle).Color = clRed;
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TvdxPictureView& dashed = R.AddPicture(shapes, 40, 10, 8, 8, bitmap);
  dashed.Frame()->Typ = AllSides();
  dashed.Frame()->SetStyle(fsDash);
  dashed.Frame()->SetWidth(2);
  TvdxLineView& arrow = R.AddLine(shapes, 10, 100, 100, 0);
  arrow.ArrowEnd = arrow.ArrowSolid = true;
  TvdxCheckBoxView* unchecked = new TvdxCheckBoxView(&NewPageBand());
  unchecked->CreateUniqueName();
  unchecked->SetBounds(10, 10, 20, 20);
  unchecked->Checked = false;
  unchecked->Frame()->Typ = AllSides();
  NewPageBand(RGB(5, 128, 254));
  NewPageBand(RGB(255, 0, 255));
  const std::string file = Export();
  ASSERT_EQ(QpdfCheck(file), "");

  const std::vector<std::string> page1 = PdfLines(QdfPageContent(file, 1));
  const struct {
    int Page;
    std::vector<std::string> Run;
  } rows[] = {
      {1,
       {"[] 0 d", "0 0 0 RG", "0.75 w", "1.00 0.00 0.00 rg", "7.50 819.75 ", "15.00 15.00 re",
        "B"}},
      {1, {"[12.00 ] 0 d", "1.50 w", "30.00 834.75 m", "36.00 834.75 l", "S", "[12.00 ] 0 d"}},
      {1,
       {"7.50 767.25 m", "82.50 767.25 l", "S", "[] 0 d", "67.50 763.50 m", "82.50 767.25 l",
        "67.50 771.00 l", "1 j", "0 0 0 rg", "b"}},
      {3, {"0.00 w", "0.01 0.50 0.99 RG", "0.01 0.50 0.99 rg", "0.00 0.00 m"}},
      {4,
       {"1 0 1 RG", "1 0 1 rg", "0.00 0.00 m", "595.50 0.00 l", "595.50 842.25 l", "0.00 842.25 l",
        "B"}},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> lines = PdfLines(QdfPageContent(file, row.Page));
    EXPECT_TRUE(HasRun(lines, row.Run)) << "page " << row.Page << ":\n" << JoinLines(lines);
  }
  EXPECT_EQ(std::count(page1.begin(), page1.end(), "[12.00 ] 0 d"), 4);
  EXPECT_EQ(QdfPageContent(file, 2), "");
}

// The base of an arrowhead lies on the line at the arrow's length from the tip; its corners stand
// half the arrow's width off the line.
TEST_F(PdfContentTest, ArrowheadsOfVerticalAndSlantedLines) {
  auto& band = NewPageBand();
  R.AddLine(band, 10, 10, 0, 100).ArrowEnd = true;
  TvdxLineView& slanted = R.AddLine(band, 50, 10, 40, 30);
  slanted.Diagonal = slanted.ArrowStart = true;
  const std::string file = Export();
  const std::vector<std::string> lines = PdfLines(QdfPageContent(file, 1));
  EXPECT_TRUE(HasRun(lines, {"7.50 834.75 m", "7.50 759.75 l", "S", "[] 0 d", "3.75 774.75 m",
                             "7.50 759.75 l", "11.25 774.75 l", "S"}))
      << JoinLines(lines);
  EXPECT_TRUE(HasRun(lines, {"37.50 834.75 m", "67.50 812.25 l", "S", "[] 0 d", "47.25 822.75 m",
                             "37.50 834.75 l", "51.75 828.75 l", "S"}))
      << JoinLines(lines);
}

TEST_F(PdfContentTest, ACheckedBoxDrawsItsMarkAndItsBox) {
  auto* box = new TvdxCheckBoxView(&NewPageBand());
  box->CreateUniqueName();
  box->SetBounds(10, 10, 20, 20);
  box->Frame()->Typ = AllSides();
  Filter.Compressed = false;
  EXPECT_EQ(QdfPageContent(Export(), 1),
            "[] 0 d\r\n0 0 0 RG\r\n1.50 w\r\n1.00 1.00 1.00 rg\r\n"
            "9.38 827.25 m 12.50 823.50 l 18.75 832.61 l\r\n"
            "7.50 834.75 m 22.50 834.75 l 22.50 822.00 l 7.50 822.00 l 7.50 834.75 l\r\n"
            "S\r\n");
}

TEST_F(PdfContentTest, CurvedShapesAsGoldenText) {
  auto& band = NewPageBand();
  R.AddShape(band, 10, 10, 40, 20, skEllipse).Color = clYellow;
  R.AddShape(band, 60, 10, 40, 20, skRoundRectangle).Color = clYellow;
  Filter.Compressed = false;
  const std::string file = Export();
  EXPECT_EQ(QpdfCheck(file), "");
  EXPECT_EQ(QdfPageContent(file, 1),
            "[] 0 d\r\n0 0 0 RG\r\n0.75 w\r\n1.00 1.00 0.00 rg\r\n"
            "37.50 827.25 m\r\n"
            "37.50 823.11 30.78 819.75 22.50 819.75 c\r\n"
            "14.22 819.75 7.50 823.11 7.50 827.25 c\r\n"
            "7.50 831.39 14.22 834.75 22.50 834.75 c\r\n"
            "30.78 834.75 37.50 831.39 37.50 827.25 c\r\n"
            "B\r\n"
            "[] 0 d\r\n0 0 0 RG\r\n0.75 w\r\n1.00 1.00 0.00 rg\r\n"
            "50.61 819.75 m\r\n69.39 819.75 l\r\n"
            "72.20 819.75 75.00 822.55 75.00 825.36 c\r\n75.00 829.14 l\r\n"
            "75.00 831.95 72.20 834.75 69.39 834.75 c\r\n50.61 834.75 l\r\n"
            "47.80 834.75 45.00 831.95 45.00 829.14 c\r\n45.00 825.36 l\r\n"
            "45.00 822.55 47.80 819.75 50.61 819.75 c\r\n"
            "B\r\n");
}

TEST_F(PdfContentTest, PicturesAreInlineJpegsAtTheirScaleAndQuality) {
  auto& band = NewPageBand();
  auto* barcode = new TvdxBarCodeView(&band);
  barcode->CreateUniqueName();
  barcode->SetBounds(10, 10, 100, 40);
  Filter.Quality = 95;
  std::string file = Export();
  std::string content = QdfPageContent(file, 1);
  std::vector<std::string> lines = PdfLines(content);
  const TvdxFloatRect rect = barcode->GetAbsRect();
  const auto w = std::find(lines.begin(), lines.end(), "BI");
  ASSERT_NE(w, lines.end());
  EXPECT_EQ(w[1], "/W " + std::to_string(int(std::nearbyint(2 + 2 * (rect.Right - rect.Left)))));
  EXPECT_EQ(w[6], "/F [/DCT]");
  // "ID", one blank, and the JPEG's first byte.
  EXPECT_NE(content.find("\r\nID \xFF\xD8"), std::string::npos);
  EXPECT_TRUE(AllOnes(InlineJpegQuantisation(content))) << "quality 95 + 5 is 100";
  EXPECT_EQ(QpdfCheck(file), "");
}

TEST_F(PdfContentTest, TheQualityIsBroughtIntoItsRange) {
  auto& band = NewPageBand();
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  R.AddPicture(band, 10, 10, 16, 16, bitmap);
  R.Begin();
  R.NewPage(*Pages[0]);
  R.Show(band, 0);
  R.End();
  for (const int quality : {95, 300, -7}) {
    Filter.Quality = quality;
    const std::vector<int> values =
        InlineJpegQuantisation(QdfPageContent(ExportToFile(std::to_string(quality) + ".pdf"), 1));
    ASSERT_FALSE(values.empty()) << quality;
    EXPECT_EQ(AllOnes(values), quality == 300) << quality;
    if (quality < 0) {
      EXPECT_EQ(*std::max_element(values.begin(), values.end()), 255);
    }
  }
}

// Views from damaged templates: no size or a negative one draws nothing, an unknown class is a
// picture, a system colour is resolved; the file is whole.
TEST_F(PdfContentTest, BadViewsLeaveACompleteFile) {
  auto& band = NewPageBand();
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  R.AddPicture(band, 10, 10, 0, 30, bitmap);
  R.AddPicture(band, 10, 10, -20, 30, bitmap);
  auto* unknown = new TvdxView(&band);
  unknown->SetName("Unknown1");
  unknown->SetBounds(50, 50, 10, 10);
  unknown->Color = clBlue;
  R.AddShape(band, 80, 10, 10, 10, skRectangle).Color = clBtnFace;
  const std::string file = Export();
  EXPECT_EQ(QpdfCheck(file), "");
  const std::string content = QdfPageContent(file, 1);
  const std::vector<std::string> lines = PdfLines(content);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BI"), 1) << JoinLines(lines);
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_TRUE(HasRun(lines, {Filter.ColorText(face) + " rg"})) << JoinLines(lines);
}

TEST_F(PdfContentTest, ColourAndDashTexts) {
  const std::pair<TColor, const char*> colours[] = {{0, "0 0 0"},
                                                    {0xFFFFFF, "1 1 1"},
                                                    {clRed, "1.00 0.00 0.00"},
                                                    {RGB(5, 128, 254), "0.02 0.50 1.00"},
                                                    {clRed, "1.00 0.00 0.00"}};
  for (const auto& [colour, text] : colours) EXPECT_EQ(Filter.ColorText(colour), text);
  const std::pair<TvdxFrameStyle, const char*> dashes[] = {
      {fsSolid, "[] 0 d"},
      {fsDouble, "[] 0 d"},
      {fsDash, "[6.00 ] 0 d"},
      {fsDot, "[2.00 6.00 ] 0 d"},
      {fsDashDot, "[6.00 6.00 2.00 6.00 ] 0 d"},
      {fsDashDotDot, "[6.00 6.00 2.00 6.00 2.00 6.00 ] 0 d"}};
  for (const auto& [style, text] : dashes) EXPECT_EQ(TvdxPDFExport::DashPattern(style, 1), text);
  EXPECT_EQ(TvdxPDFExport::DashPattern(fsDash, 2), "[12.00 ] 0 d");
}

// What poppler shows at 96 dpi, where a point of the page's pixels lands within a pixel of where
// the report put it.
TEST_F(PdfContentTest, PixelsWherePopplerRendersThem) {
  TvdxReportPage& page = R.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  page.SetColor(RGB(200, 220, 255));
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 300);
  R.AddShape(band, 20, 20, 60, 40, skRectangle).Color = clGreen;
  R.AddShape(band, 100, 20, 60, 40, skEllipse).Color = clRed;
  std::unique_ptr<TPNGObject> png = TPNGObject::CreateBlank(2, 8, 32, 32);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) png->SetPixel(x, y, x < 16 ? RGB(30, 160, 90) : RGB(250, 200, 0));
  R.AddPicture(band, 200, 20, 32, 32, *png);
  TvdxPictureView& framed = R.AddPicture(band, 260, 20, 40, 40, *png);
  framed.Frame()->Typ = AllSides();
  framed.Frame()->SetColor(clBlue);
  framed.Frame()->SetWidth(4);
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  const std::string file = ExportToFile();
  const TRenderedPage shown = RenderPage(file, 1);
  ASSERT_EQ(shown.Width, 794);
  const int m = int(10 * 3.77953);
  const struct {
    int X, Y;
    uint32_t Color;
    int Tolerance;
  } points[] = {
      {5, 5, 0xFFFFFF, 0},              // outside the printable area
      {m + 400, m + 600, 0xC6DBFF, 3},  // the page colour, (c x 100) div 256 per channel
      {m + 50, m + 40, 0x008000, 2},    // rectangle
      {m + 130, m + 40, 0xFF0000, 2},   // ellipse's centre
      {m + 101, m + 21, 0xC6DBFF, 3},   // beside the ellipse's curve
      {m + 205, m + 36, 0x1EA05A, 12},  // picture, left half
      {m + 226, m + 36, 0xFAC800, 12},  // picture, right half
      {m + 261, m + 40, 0x0000FF, 2},   // framed picture: its left side
      {m + 270, m + 40, 0x1EA05A, 12},  // and the picture inside
  };
  for (const auto& p : points)
    EXPECT_TRUE(NearColor(shown.At(p.X, p.Y), p.Color, p.Tolerance))
        << p.X << "," << p.Y << ": " << std::hex << shown.At(p.X, p.Y);
}

// The five metafile fixtures, each in a picture view of its own size, drawn into the PDF by
// their own records: the shapes, the bitmap, the clip and the turned text where the files put
// them, as poppler renders the page.
TEST_F(PdfContentTest, MetafilePicturesDrawTheirRecords) {
  using namespace metafile_fixture;
  TvdxMasterData& band = NewPageBand();
  band.SetHeight(400);
  const std::string files[] = {LogoWmf(), ChartEmf(), BitmapWmf(), ClippedEmf(), RotatedEmf()};
  const TPoint places[] = {{0, 0}, {220, 0}, {0, 120}, {220, 120}, {0, 240}};
  for (int i = 0; i < 5; ++i) {
    TRecordedPicture metafile;
    TStringStream stream(files[i]);
    metafile.LoadFromStream(stream);
    R.AddPicture(band, places[i].X, places[i].Y, 200, 100, metafile);
  }
  const TRenderedPage shown = RenderPage(Export(), 1);
  const struct {
    int Picture, X, Y;
    uint32_t Color;
  } points[] = {
      {0, 50, 50, 0x0000FF},   {0, 15, 50, 0x0000FF},   {0, 150, 80, 0xFF0000},
      {0, 5, 5, 0xFFFFFF},     {1, 30, 70, 0xFF0000},
      {1, 70, 40, 0x00FF00},   {1, 180, 30, 0xFFFF00},  {1, 140, 70, 0xFFFFFF},
      {1, 132, 78, 0x0000FF},  {2, 30, 20, 0xFF0000},   {2, 90, 20, 0x0000FF},
      {2, 30, 50, 0x00FF00},   {2, 90, 50, 0xFFFF00},   {2, 120, 30, 0xFFFFFF},
      {3, 10, 10, 0xFFFFFF},   {3, 30, 30, 0xFF0000},   {3, 100, 50, 0xFFFFFF},
      {3, 150, 70, 0xFF0000},  {4, 50, 50, 0x808080},   {4, 50, 35, 0x808080},
      {4, 32, 32, 0xFFFFFF},
  };
  for (const auto& p : points) {
    const int x = places[p.Picture].X + p.X, y = places[p.Picture].Y + p.Y;
    EXPECT_TRUE(NearColor(shown.At(x, y), p.Color, 48))
        << p.Picture << ": " << p.X << "," << p.Y << ": " << std::hex << shown.At(x, y);
  }
  // The chart's thin axis, the logo's word and the turned text, as ink in their boxes and none
  // beside them.
  const auto inked = [&](int picture, TRect box, uint32_t color) {
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x)
        if (NearColor(shown.At(places[picture].X + x, places[picture].Y + y), color, 60))
          return true;
    return false;
  };
  EXPECT_TRUE(inked(1, {8, 40, 13, 60}, 0x000000));
  EXPECT_TRUE(inked(0, {100, 20, 190, 50}, 0x008000));
  EXPECT_TRUE(inked(4, {96, 20, 121, 90}, 0x000000));
  EXPECT_FALSE(inked(4, {125, 60, 200, 100}, 0x000000));
}

// A block-aligned memo spreads every line but the last of its paragraph over the memo's inside
// at its blanks, as the preview does, and a double frame is two lines, each one line's width
// away from the frame's place.
TEST_F(PdfContentTest, BlockLinesFillTheirRoomAndDoubleFramesAreTwoLines) {
  TvdxReportPage& page = R.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 300);
  TvdxMemoView& block = R.AddMemo(band, 20, 20, 300, 120,
                                  u"one two three four five six seven eight nine ten eleven "
                                  u"twelve thirteen fourteen fifteen sixteen seventeen eighteen "
                                  u"nineteen twenty one two three four five six seven end");
  block.HAlign = haBlock;
  TvdxMemoView& framed = R.AddMemo(band, 400, 40, 100, 60, u"");
  framed.Frame()->Typ = AllSides();
  framed.Frame()->SetColor(clBlue);
  framed.Frame()->SetWidth(3);
  framed.Frame()->SetStyle(fsDouble);
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  const std::string file = ExportToFile();

  // Every line's words in their boxes (points); the lines but the last end at the same right
  // edge, the inside's (memo right less twice the gap), and start at the same left.
  const double m = 10 * 72 / 25.4;
  std::vector<std::pair<double, double>> lineEdges;  // per line: left of first, right of last
  double lineY = -1;
  for (const std::string& line : Lines(RunTool("pdftotext -bbox '" + file + "' -"))) {
    const size_t at = line.find("<word xMin=\"");
    if (at == std::string::npos) continue;
    const double xMin = std::stod(line.substr(at + 12));
    const double yMin = std::stod(line.substr(line.find("yMin=\"") + 6));
    const double xMax = std::stod(line.substr(line.find("xMax=\"") + 6));
    if (xMin > m + 400 * 0.75) continue;
    if (std::abs(yMin - lineY) > 1) lineEdges.push_back({xMin, xMax});
    lineY = yMin;
    lineEdges.back().second = xMax;
  }
  ASSERT_GE(lineEdges.size(), 3u) << ::testing::PrintToString(lineEdges);
  for (size_t i = 0; i + 1 < lineEdges.size(); ++i) {
    EXPECT_NEAR(lineEdges[i].first, lineEdges[0].first, 0.1) << i;
    EXPECT_NEAR(lineEdges[i].second, m + (20 + 300 - 2 * block.GapX) * 0.75, 1) << i;
  }
  EXPECT_LT(lineEdges.back().second, m + (20 + 300 - 2 * block.GapX) * 0.75 - 20);

  // Across the top side and across the left side, from 6 pixels outside to 6 inside: a line
  // 3 pixels out, a line 3 pixels in, and nothing on the side's place.
  const TRenderedPage shown = RenderPage(file, 1);
  const int px = int(10 * 3.77953);
  std::string top, left;
  for (int d = -6; d <= 6; ++d) {
    const auto shade = [](uint32_t pixel) {
      return NearColor(pixel, 0x0000FF, 60) ? 'B' : NearColor(pixel, 0xFFFFFF, 60) ? '.' : '?';
    };
    top += shade(shown.At(px + 450, px + 40 + d));
    left += shade(shown.At(px + 400 + d, px + 70));
  }
  // Blue and white runs, what smoothing greys at their edges left out.
  const auto runs = [](const std::string& strip) {
    std::string kept;
    for (const char c : strip)
      if (c != '?' && (kept.empty() || kept.back() != c)) kept += c;
    return kept;
  };
  EXPECT_EQ(runs(top), ".B.B.") << top;
  EXPECT_EQ(runs(left), ".B.B.") << left;
}

}  // namespace
