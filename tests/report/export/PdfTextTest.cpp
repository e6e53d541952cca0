// Memo text in the PDF export: the fonts as pdffonts lists them, the text pdftotext reads back,
// the operators that place each line, and the lock order against a thread laying out memos.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>

#include "PdfTestTools.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxExportPDF_Emitter.h"
#include "report/export/vdxExportPDF_Fonts.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxGraphicUtils.h"

using namespace report;

namespace {

const std::u16string Hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";

struct PdfTextTest : PdfTest {
  PdfTextTest() {
    TvdxReportPage& page = PdfPage(R);
    Page = &page;
    Band = &R.AddBand<TvdxMasterData>(page, 0, 400);
  }
  TvdxMemoView& Memo(double left, double top, double width, double height,
                     const std::u16string& text, const std::string& font = "Arial",
                     TFontStyles style = {}, int size = 10) {
    TvdxMemoView& memo = R.AddMemo(*Band, left, top, width, height, text);
    memo.Font()->SetName(font);
    memo.Font()->SetStyle(style);
    memo.Font()->SetSize(size);
    return memo;
  }
  // The band shown on as many pages as asked.
  void Prepare(int pages = 1) {
    R.Begin();
    for (int i = 0; i < pages; ++i) {
      R.NewPage(*Page);
      R.Show(*Band, 0);
    }
    R.End();
  }
  std::string Export(int pages = 1) {
    Prepare(pages);
    return ExportToFile();
  }
  // The memo fonts of the issue: Times New Roman bold italic, Arial, underlined Arial, Tahoma
  // (DejaVu Sans, which forms "fi" and "fl") and a Hebrew line read right to left.
  void FontMemos() {
    Memo(10, 10, 300, 20, u"Relat\u00F3rio de Concei\u00E7\u00E3o", "Times New Roman",
         {fsBold, fsItalic});
    Memo(10, 40, 300, 20, u"financeiro fluxo", "Arial");
    Memo(10, 70, 300, 20, u"Relat\u00F3rio sublinhado", "Arial", {fsUnderline});
    Memo(10, 100, 300, 20, u"financeiro fluxo", "Tahoma");
    Memo(10, 130, 300, 20, Hebrew, "Arial").RTLReading = true;
  }

  TvdxReportPage* Page = nullptr;
  TvdxMasterData* Band = nullptr;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// pdffonts' rows: name, then the columns type, encoding, emb, sub, uni.
std::vector<std::vector<std::string>> FontRows(const std::string& file,
                                               const std::string& options = "") {
  const std::vector<std::string> lines =
      SplitLines(RunTool("pdffonts " + options + " '" + file + "'"));
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string> row{lines[i].substr(0, 37)};
    row[0].erase(row[0].find_last_not_of(' ') + 1);
    std::istringstream rest(lines[i].substr(37));
    for (std::string word; rest >> word;) row.push_back(word);
    rows.push_back(row);
  }
  return rows;
}

std::string Utf8(const std::u16string& text) { return WideToUtf8(text); }

bool EndsWith(const std::string& line, const std::string& op) {
  return line.size() >= op.size() && line.compare(line.size() - op.size(), op.size(), op) == 0;
}

// Where each text line of the content starts, "x y" in points, in order: "Td" moves from the
// start of the line before, from the origin at "BT".
std::vector<std::string> TextStarts(const std::vector<std::string>& lines) {
  std::vector<std::string> starts;
  int64_t x = 0, y = 0;
  for (const std::string& line : lines) {
    if (line == "BT") {
      x = y = 0;
    } else if (EndsWith(line, " Td")) {
      std::istringstream step(line);
      double dx = 0, dy = 0;
      step >> dx >> dy;
      x += std::llround(dx * 100);
      y += std::llround(dy * 100);
    } else if (EndsWith(line, " Tj")) {
      starts.push_back(vdxpdf::Number(double(x) / 100) + " " + vdxpdf::Number(double(y) / 100));
    }
  }
  return starts;
}

TEST_F(PdfTextTest, EveryFontIsAnEmbeddedSubsetWithAMapBackToTheText) {
  FontMemos();
  Filter.Compressed = false;
  const std::string file = Export(2);
  EXPECT_EQ(QpdfCheck(file), "");

  const auto rows = FontRows(file);
  const std::vector<std::string> names{"Times#20New#20Roman,BoldItalic", "Arial", "Arial",
                                       "Tahoma"};
  ASSERT_EQ(rows.size(), names.size()) << RunTool("pdffonts '" + file + "'");
  std::set<std::string> tags;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i][0]);
    ASSERT_GE(rows[i].size(), 7u);
    // pdffonts shows the name's "#20" as a blank.
    std::string shown = names[i];
    for (size_t at; (at = shown.find("#20")) != std::string::npos;) shown.replace(at, 3, " ");
    const std::string tag = rows[i][0].substr(0, 6);
    EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_EQ(rows[i][0].substr(6), "+" + shown);
    tags.insert(tag);
    EXPECT_EQ(rows[i][1] + " " + rows[i][2], "CID TrueType");
    EXPECT_EQ(rows[i][3], "Identity-H");
    EXPECT_EQ(rows[i][4] + rows[i][5] + rows[i][6], "yesyesyes");
  }
  // Arial and underlined Arial are two subsets of one face, told apart by their tags.
  EXPECT_EQ(tags.size(), 4u);

  // poppler brackets a right-to-left line in embedding marks (U+202B, U+202C).
  std::string text = RunTool("pdftotext -f 1 -l 1 '" + file + "' -");
  for (const char* mark : {"\u202B", "\u202C"})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  for (const std::u16string& line :
       {std::u16string(u"Relat\u00F3rio de Concei\u00E7\u00E3o"),
        std::u16string(u"financeiro fluxo"), std::u16string(u"Relat\u00F3rio sublinhado"), Hebrew})
    EXPECT_NE(text.find(Utf8(line) + "\n"), std::string::npos) << Utf8(line) << "\n" << text;
  // "financeiro fluxo" twice: once in Arial, once in Tahoma with its ligatures.
  size_t count = 0;
  for (size_t at = 0; (at = text.find("financeiro fluxo\n", at)) != std::string::npos; ++at)
    ++count;
  EXPECT_EQ(count, 2u) << text;

  // Every glyph is listed once in its width array, although both pages use them all.
  const std::string pdf = ReadFileBytes(file);
  for (size_t at = 0; (at = pdf.find("/W [ ", at)) != std::string::npos;) {
    const size_t end = pdf.find("\r\n]", at);
    std::istringstream entries(pdf.substr(at + 5, end - at - 5));
    std::set<int> ids;
    int id = 0;
    std::string width;
    while (entries >> id >> width) EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_FALSE(ids.empty());
    at = end;
  }
}

TEST_F(PdfTextTest, EmbeddedFontsPutTheWholeFaceInAlsoEncrypted) {
  Memo(10, 10, 300, 20, u"Relat\u00F3rio", "Arial");
  Prepare();
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted);
    Filter.EmbeddedFonts = !encrypted;
    Filter.EmbedFontsIfProtected = encrypted;
    Filter.UserPassword = encrypted ? "secret" : "";
    const std::string file = ExportToFile(encrypted ? "encrypted.pdf" : "plain.pdf");
    const std::string password = encrypted ? "--password=secret" : "";
    EXPECT_EQ(QpdfCheck(file, password), "");
    const auto rows = FontRows(file, "-upw secret");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Arial");
    EXPECT_EQ(rows[0][4] + rows[0][5] + rows[0][6], "yesnoyes");
    const std::string text = RunTool("pdftotext -upw secret '" + file + "' -");
    EXPECT_NE(text.find(Utf8(u"Relat\u00F3rio")), std::string::npos) << text;
    const TFontFacePtr face = GetFontFace("Arial", {});
    const std::string pdf = ReadFileBytes(file);
    EXPECT_GT(pdf.size(), face->FaceData().size() / 3);
    // 1 page tree, 2 content, 3 Type0 (reserved), 4 page; then 5 font program, 6 descriptor,
    // 7 ToUnicode, 8 CID system info, 9 CID font, 10 information, 11 catalog.
    EXPECT_NE(pdf.find("3 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile2 5 0 R"), std::string::npos);
    EXPECT_NE(pdf.find("/Size 12\r\n/Root 11 0 R\r\n/Info 10 0 R"), std::string::npos);
  }
}

TEST_F(PdfTextTest, OddTextStaysReadableAndTheFileValid) {
  std::u16string longLine(10000, u'x');
  Memo(10, 10, 300, 100, u"tab\tbell\a lone\xD800 end \U0001F600 \u4E2D", "Arial");
  Memo(10, 120, 300, 20, longLine, "Arial").WordWrap = false;
  Memo(10, 150, 300, 20, u"odd name", "A (b) <c> [d] {e} /f% #g \xE7");
  const std::string file = Export();
  EXPECT_EQ(QpdfCheck(file), "");
  const std::string text = RunTool("pdftotext '" + file + "' -");
  EXPECT_NE(text.find("lone"), std::string::npos) << text;
  EXPECT_NE(text.find("odd name"), std::string::npos) << text;
  const auto rows = FontRows(file);
  ASSERT_EQ(rows.size(), 2u);
}

// The placement of memo lines: one run of content lines per case.
TEST_F(PdfTextTest, MemoLinesArePlacedAsThePreviewPlacesThem) {
  Filter.Compressed = false;
  // A single left-aligned line starts at X(L + 3.1) with its baseline at Y(T + LH).
  TvdxMemoView& plain = Memo(100, 20, 200, 40, u"Plain");
  // Rotated by 90 degrees about the memo's centre.
  TvdxMemoView& rotated = Memo(100, 80, 40, 200, u"Up");
  rotated.SetRotation(90);
  // Ruled lines: three in a memo 3.5 line pitches high.
  TvdxMemoView& ruled = Memo(300, 20, 100, 1, u"");
  ruled.Underlines = true;
  // An underlined font: 1.2 points below the baseline, 0.8 points wide.
  Memo(300, 200, 100, 20, u"Under", "Arial", {fsUnderline});
  // Right-aligned with CharSpacing 2 and a shadow width that shrinks the space.
  TvdxMemoView& right = Memo(500, 20, 100, 20, u"R", "Arial");
  right.HAlign = haRight;
  right.CharSpacing = 2;
  // Centred within W - 4 although the shadow is off.
  Memo(500, 100, 100, 20, u"C", "Arial").HAlign = haCenter;
  // A drop shadow inside the view along its right and bottom edges; the fill leaves it out.
  TvdxMemoView& shadowed = Memo(300, 300, 100, 50, u"");
  shadowed.Frame()->DropShadow = true;
  shadowed.Color = clWhite;
  // An empty line writes no text object but takes its pitch.
  Memo(100, 300, 200, 60, u"A\r\n\r\nB");

  TvdxDrawText::Acquire();
  TvdxDrawText& layout = SharedDrawText();
  layout.UseFont(*plain.Font());
  layout.SetSpacings(0, 0, plain.LineSpacing);
  const double lh = layout.GetLineHeight();
  TvdxDrawText::Release();
  ruled.SetHeight(3.5 * lh);

  const std::string file = Export();
  const std::vector<std::string> lines = PdfLines(QdfPageContent(file, 1));
  const auto has = [&](const std::vector<std::string>& run) {
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
  };
  const auto num = [](double value) { return vdxpdf::Number(value); };
  const double pageHeight = Page->Height() * 0.75;
  const auto X = [](double x) { return x * 0.75; };
  const auto Y = [&](double y) { return pageHeight - y * 0.75; };

  const std::vector<std::string> starts = TextStarts(lines);
  const auto startsAt = [&](double x, double y) {
    return std::count(starts.begin(), starts.end(), num(x) + " " + num(y)) == 1;
  };
  EXPECT_TRUE(has({"/F0 10 Tf", "0 0 0 rg", "BT", num(X(103.1)) + " " + num(Y(20 + lh)) + " Td"}))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has({"0.00 1.00 -1.00 0.00 " + num(X(120)) + " " + num(Y(180)) + " cm"}));
  int rules = 0;
  for (const std::string& line : lines)
    if (line.size() > 4 && line.compare(line.size() - 2, 2, " m") == 0 &&
        line.rfind(num(X(300)) + " ", 0) == 0)
      ++rules;
  EXPECT_EQ(rules, 3);
  // The underline of "Under": its baseline y, 1.2 below, solid whatever dash a frame set before.
  const double underY = Y(200 + 1 - 1 + lh);
  EXPECT_TRUE(has({"[] 0 d", "0.80 w", num(X(303.1)) + " " + num(underY - 1.2) + " m"}));
  // "R": width from its glyph, the right edge at 500 + 3.1 + (100 - 4 - 4), plus 1.5 points.
  const TScaledFont arial(GetFontFace("Arial", {}), 1000);
  const auto width = [&](char32_t ch) {
    return arial.GlyphWidth(arial.Face()->GlyphIndex(ch)) * 10.0 / 1000 / 0.75;
  };
  const double rWidth = width(U'R') + 1.5 / 0.75;
  EXPECT_TRUE(has({"1.50 Tc"}));
  EXPECT_TRUE(startsAt(X(503.1 + 92 - rWidth) + 1.5, Y(20 + lh)));

  EXPECT_TRUE(startsAt(X(503.1 + (92 - width(U'C')) / 2), Y(100 + lh)));
  EXPECT_TRUE(startsAt(X(103.1), Y(300 + lh)));
  EXPECT_TRUE(startsAt(X(103.1), Y(300 + 3 * lh)));
  EXPECT_EQ(starts.size(), 8u) << ::testing::PrintToString(starts);
  EXPECT_TRUE(has({num(X(396)) + " " + num(Y(350)) + " 3.00 34.50 re", "B",
                   num(X(304)) + " " + num(Y(350)) + " 72.00 3.00 re", "B", "1 1 1 rg",
                   num(X(300)) + " " + num(Y(346)) + " 72.00 34.50 re", "f"}));

  // pdftotext puts the first word's left edge at X(L + 3.1).
  const std::string bbox = RunTool("pdftotext -bbox '" + file + "' -");
  const size_t word = bbox.find(">Plain<");
  ASSERT_NE(word, std::string::npos) << bbox;
  const size_t xMin = bbox.rfind("xMin=\"", word);
  EXPECT_NEAR(std::stod(bbox.substr(xMin + 6)), X(103.1), 0.05);
}

// A memo whose lines lie well inside it is drawn without a clip, which would cut nothing; one
// whose text runs out of it, a turned one and one with ruled lines keep theirs.
TEST_F(PdfTextTest, OnlyMemosWhoseInkMayReachOutAreClipped) {
  struct TCase {
    const char* Name;
    double Width;
    std::function<void(TvdxMemoView&)> Set;
    bool Clipped;
  };
  const std::vector<TCase> cases{
      {"short line in a wide memo", 300, [](TvdxMemoView&) {}, false},
      {"unwrapped line wider than its memo", 30, [](TvdxMemoView& m) { m.WordWrap = false; }, true},
      {"turned text", 300, [](TvdxMemoView& m) { m.SetRotation(90); }, true},
      {"ruled lines", 300, [](TvdxMemoView& m) { m.Underlines = true; }, true},
  };
  double top = 10;
  for (const TCase& c : cases) {
    c.Set(Memo(10, top, c.Width, 60, u"Total of the order"));
    top += 80;
  }
  const std::vector<std::string> lines = PdfLines(QdfPageContent(Export(), 1));
  // Whether each memo's text is shown inside a clip: the lines of one clipped memo share its
  // clip, and each unclipped memo here is one line.
  std::vector<bool> clipped;
  size_t clip = 0;  // the line of the innermost clip's "q", 0 outside any
  size_t lastClip = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "q" && i + 2 < lines.size() && lines[i + 2] == "W") clip = i;
    if (lines[i] == "Q") clip = 0;
    if (!EndsWith(lines[i], " Tj") || (clip != 0 && clip == lastClip)) continue;
    clipped.push_back(clip != 0);
    lastClip = clip;
  }
  ASSERT_EQ(clipped.size(), cases.size()) << ::testing::PrintToString(lines);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(clipped[i], cases[i].Clipped) << cases[i].Name;
}

// A text running far out of its box of one line is shown inside the memo's clip: the lines the
// clip may show, the same for each memo, in order from the first, one pitch below the one before,
// whether the clip came from the memo's settings or from its first line that reached out, and an
// underline under each.
TEST_F(PdfTextTest, ATextOverflowingItsBoxShowsItsLinesInsideTheClip) {
  struct TCase {
    const char* Name;
    std::function<void(TvdxMemoView&)> Set;
    bool Underlined;
  };
  const std::vector<TCase> cases{
      {"plain", [](TvdxMemoView&) {}, false},
      {"underlined", [](TvdxMemoView& m) { m.Font()->SetStyle({fsUnderline}); }, true},
      {"ruled, clipped before its lines", [](TvdxMemoView& m) { m.Underlines = true; }, false},
  };
  std::u16string text;
  for (int i = 1; i <= 12; ++i) text += u"Line " + AnsiToWide(std::to_string(i)) + u"\r\n";
  double top = 10;
  for (const TCase& c : cases) {
    c.Set(Memo(10, top, 300, 16, text));
    top += 120;
  }
  const std::string file = Export();
  const std::vector<std::string> lines = PdfLines(QdfPageContent(file, 1));
  // The lines each clip shows ("Tj") and strokes ("l").
  std::vector<size_t> shown;
  std::vector<size_t> strokes;
  bool inClip = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "q" && i + 2 < lines.size() && lines[i + 2] == "W") {
      shown.push_back(0);
      strokes.push_back(0);
      inClip = true;
    }
    if (lines[i] == "Q") inClip = false;
    if (inClip && EndsWith(lines[i], " Tj")) ++shown.back();
    if (inClip && EndsWith(lines[i], " l")) ++strokes.back();
  }
  ASSERT_EQ(shown.size(), cases.size()) << ::testing::PrintToString(lines);
  const size_t n = shown[0];
  EXPECT_GE(n, 3u);
  EXPECT_LT(n, 12u);
  const std::vector<std::string> all = TextStarts(lines);
  ASSERT_EQ(all.size(), 3 * n);
  const std::string read = RunTool("pdftotext -layout '" + file + "' -");
  for (size_t k = 1; k <= 12; ++k)
    EXPECT_EQ(read.find("Line " + std::to_string(k) + "\n") != std::string::npos, k <= n) << k;
  for (size_t m = 0; m < cases.size(); ++m) {
    SCOPED_TRACE(cases[m].Name);
    EXPECT_EQ(shown[m], n);
    if (cases[m].Underlined) {
      EXPECT_EQ(strokes[m], n);
    }
    std::vector<double> ys;
    for (size_t k = 0; k < n; ++k) {
      std::istringstream at(all[m * n + k]);
      double x = 0, y = 0;
      at >> x >> y;
      ys.push_back(y);
    }
    for (size_t k = 2; k < ys.size(); ++k) EXPECT_NEAR(ys[k - 1] - ys[k], ys[0] - ys[1], 0.011);
    EXPECT_GT(ys[0] - ys[1], 8);
  }
}

// A long text in a box of two lines is written only near the box, yet the page shows what the
// whole text showed: the same image as the lines about the box alone, placed where the whole
// text places them (the first, the last or the middle ones as the memo is aligned), each line
// different so that a line shown in another's place would be seen.
TEST_F(PdfTextTest, ALongTextInASmallBoxShowsWhatItsClipLetsThrough) {
  const int count = 400;
  const auto lineText = [](int i) {
    return u"Row " + AnsiToWide(std::to_string(i)) + u" of the long text " +
           std::u16string(size_t(i % 7 + 1), u'W');
  };
  const auto text = [&](int from, int end) {
    std::u16string out;
    for (int i = from; i < end; ++i) out += lineText(i) + u"\r\n";
    return out;
  };
  // The lines about the box, which reach a little beyond it whatever the alignment.
  const struct {
    TvdxVAlign Align;
    int From;
    int End;
  } cases[] = {{vaTop, 0, 4}, {vaBottom, count - 4, count}, {vaCenter, 198, 202}};
  std::vector<TvdxMemoView*> memos;
  double top = 20;
  for (const auto& c : cases) {
    TvdxMemoView& memo = Memo(10, top, 300, 30, text(0, count));
    memo.VAlign = c.Align;
    memos.push_back(&memo);
    top += 120;
  }
  const std::string whole = Export();
  const std::vector<std::string> lines = PdfLines(QdfPageContent(whole, 1));
  EXPECT_LT(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return EndsWith(line, " Tj"); }),
            3 * 12);
  // A second run adds a page showing the lines about the box alone after the first.
  for (size_t m = 0; m < memos.size(); ++m) memos[m]->SetText(text(cases[m].From, cases[m].End));
  Prepare();
  const std::string about = ExportToFile("about.pdf");
  const auto image = [&](const std::string& pdf, int page) {
    const std::string name = pdf + std::to_string(page);
    const std::string at = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    RunTool("pdftoppm -r 150 -gray -singlefile" + at + " '" + pdf + "' '" + name + "'");
    return ReadFileBytes(name + ".pgm");
  };
  const std::string shown = image(whole, 1);
  ASSERT_GT(shown.size(), 1000u);
  EXPECT_TRUE(shown == image(about, 1));
  EXPECT_TRUE(shown == image(about, 2));
  // The lines about the box do show, inside it.
  const std::string read = RunTool("pdftotext '" + whole + "' -");
  EXPECT_NE(read.find("Row 1 "), std::string::npos) << read;
}

// A line met again is drawn from the run kept for it, but only in the same reading direction:
// with Hebrew and Latin mixed, the direction decides the glyphs' order.
TEST_F(PdfTextTest, ALineMetAgainKeepsItsGlyphsForItsDirection) {
  const std::u16string mixed = u"\u05E9\u05DC\u05D5\u05DD abc";
  Memo(10, 10, 300, 20, mixed);
  Memo(10, 40, 300, 20, mixed).RTLReading = true;
  Memo(10, 70, 300, 20, mixed);
  Memo(10, 100, 300, 20, mixed).RTLReading = true;
  std::vector<std::string> shown;
  for (const std::string& line : PdfLines(QdfPageContent(Export(), 1)))
    if (line.size() > 3 && line.compare(line.size() - 3, 3, " Tj") == 0) shown.push_back(line);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_EQ(shown[3], shown[1]);
}
// Lines recurring among thousands of unique ones, past the bound of kept runs more than once:
// a line found again, kept or shaped anew, gives the run it gave first, and the glyphs recorded
// are those of the lines mapped.
TEST(PdfFont, ALineRecurringAmongUniqueOnesKeepsItsRun) {
  TFont font;
  font.SetName("Arial");
  TvdxPDFFont pdfFont(font, 0);
  const std::u16string recurring[] = {u"9876543210", u"Order total"};
  std::vector<TvdxPDFGlyphRun> first;
  for (const std::u16string& line : recurring) first.push_back(pdfFont.MapText(line, false));
  const std::vector<std::uint16_t> glyphs = pdfFont.UsedGlyphs();
  for (int i = 0; i < 20000; ++i) {
    const TvdxPDFGlyphRun& unique = pdfFont.MapText(Utf8ToWide(std::to_string(i)), false);
    ASSERT_EQ(unique.GlyphCount, std::to_string(i).size()) << i;
    // Not met for more than twice the bound, then every few lines.
    if (i < 9000 || i % 97 != 0) continue;
    for (size_t k = 0; k < std::size(recurring); ++k) {
      const TvdxPDFGlyphRun& again = pdfFont.MapText(recurring[k], false);
      ASSERT_EQ(again.Shown, first[k].Shown) << i;
      ASSERT_EQ(again.Width, first[k].Width) << i;
      ASSERT_EQ(again.GlyphCount, first[k].GlyphCount) << i;
    }
  }
  // The digits were among the first lines' glyphs already.
  EXPECT_EQ(pdfFont.UsedGlyphs(), glyphs);
}

// Every object of the document but the font programs, whose bytes the subsetter's version
// decides, with CR LF as LF: the page contents, the fonts' widths and maps back to the text.
std::string ObjectsButFontPrograms(const std::string& pdf) {
  const std::string end = "endobj\r\n";
  std::string text;
  size_t at = pdf.find('\n') + 1;
  for (size_t next;
       pdf.compare(at, 4, "xref") != 0 && (next = pdf.find(end, at)) != std::string::npos;
       at = next + end.size()) {
    const std::string_view object(pdf.data() + at, next + end.size() - at);
    if (object.find("/Length1") != std::string_view::npos) continue;
    for (const char c : object)
      if (c != '\r') text += c;
  }
  return text;
}

// Memos of every kind the PDF draws as text, over two pages so that lines recur: each
// alignment, turned text, spread lines, tags, symbols, right-to-left text, decorations, clips.
// The document's objects must stay those recorded in tests/data/pdf_export (see its README),
// with font subsets and with whole faces.
TEST_F(PdfTextTest, EveryKindOfMemoKeepsItsRecordedObjects) {
  struct TCase {
    std::u16string Text;
    const char* Font;
    TFontStyles Style;
    std::function<void(TvdxMemoView&)> Set;
  };
  const std::u16string spread =
      u"O relat\u00F3rio mensal de vendas por regi\u00E3o e cidade, com os "
      u"totais de cada pedido e a m\u00E9dia do per\u00EDodo.";
  const std::vector<TCase> cases{
      {u"Esquerda topo", "Arial", {}, [](TvdxMemoView&) {}},
      {u"Direita meio",
       "Arial",
       {fsBold},
       [](TvdxMemoView& m) {
         m.HAlign = haRight;
         m.VAlign = vaCenter;
         m.CharSpacing = 1;
       }},
      {u"Centro base",
       "Times New Roman",
       {fsItalic},
       [](TvdxMemoView& m) {
         m.HAlign = haCenter;
         m.VAlign = vaBottom;
       }},
      {spread, "Arial", {}, [](TvdxMemoView& m) { m.HAlign = haBlock; }},
      {spread,
       "Courier New",
       {},
       [](TvdxMemoView& m) {
         m.HAlign = haBlock;
         m.ParagraphGap = 12;
         m.GapX = 5;
         m.GapY = 3;
       }},
      {Hebrew + u" abc",
       "Arial",
       {},
       [](TvdxMemoView& m) {
         m.HAlign = haBlock;
         m.RTLReading = true;
       }},
      {u"Girado 90", "Arial", {}, [](TvdxMemoView& m) { m.SetRotation(90); }},
      {u"Girado 45 direita",
       "Arial",
       {},
       [](TvdxMemoView& m) {
         m.SetRotation(45);
         m.HAlign = haRight;
         m.VAlign = vaBottom;
       }},
      {u"Girado 180 centro",
       "Arial",
       {},
       [](TvdxMemoView& m) {
         m.SetRotation(180);
         m.HAlign = haCenter;
         m.VAlign = vaCenter;
       }},
      {u"Girado 300", "Arial", {}, [](TvdxMemoView& m) { m.SetRotation(300); }},
      {u"<b>negrito</b> e <i>it\u00E1lico</i> &amp; mais",
       "Arial",
       {},
       [](TvdxMemoView& m) { m.AllowHTMLTags = true; }},
      {u"<b>sem tags</b>", "Arial", {}, [](TvdxMemoView&) {}},
      {u"Sublinhado riscado",
       "Arial",
       {fsUnderline, fsStrikeOut},
       [](TvdxMemoView& m) { m.Font()->SetColor(clRed); }},
      {u"financeiro fluxo",
       "Tahoma",
       {},
       [](TvdxMemoView& m) { m.Font()->SetColor(clTransparent); }},
      {u"\u00F0\u00F1\u00F2 abc", "Wingdings", {}, [](TvdxMemoView&) {}},
      {u"Sombra e fundo",
       "Arial",
       {},
       [](TvdxMemoView& m) {
         m.Frame()->DropShadow = true;
         m.Color = RGB(220, 230, 240);
       }},
      {u"Moldura dupla",
       "Arial",
       {},
       [](TvdxMemoView& m) {
         m.Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom};
         m.Frame()->SetStyle(fsDouble);
         m.Frame()->SetWidth(2);
         m.Frame()->LeftLine()->Width = 4;
       }},
      {u"Pautado\r\n\r\nlinhas", "Arial", {}, [](TvdxMemoView& m) { m.Underlines = true; }},
      {u"Uma linha longa demais que passa da borda do memo",
       "Arial",
       {},
       [](TvdxMemoView& m) { m.WordWrap = false; }},
      {u"Esquerda topo", "Arial", {}, [](TvdxMemoView& m) { m.HAlign = haRight; }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    TvdxMemoView& memo = Memo(10 + 350 * double(i % 2), 10 + 38 * double(i / 2), 160, 34, c.Text,
                              c.Font, c.Style, i % 3 == 0 ? 8 : 10);
    c.Set(memo);
  }
  // Tags in a memo that allows them leave the text path with this on.
  Filter.HTMLTags = false;
  Filter.Compressed = false;
  Prepare(2);
  std::string objects;
  for (const bool whole : {false, true}) {
    Filter.EmbeddedFonts = whole;
    objects += ObjectsButFontPrograms(ExportToString());
    objects += "\n";
  }
  const std::string golden = QUELVIMO_TEST_DATA "/pdf_export/memo_objects.txt";
  if (std::getenv("QUELVIMO_RECORD_GOLDEN")) std::ofstream(golden, std::ios::binary) << objects;
  const std::string expected = ReadFileBytes(golden);
  ASSERT_FALSE(expected.empty()) << golden;
  // The first line that differs is named, past a stream's length, which differs before it.
  const std::vector<std::string> want = SplitLines(expected);
  const std::vector<std::string> got = SplitLines(objects);
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i)
    if (got[i] != want[i] && got[i].rfind("<< /Length ", 0) != 0) {
      ADD_FAILURE() << "line " << i + 1 << ": " << got[i] << "\ninstead of: " << want[i];
      break;
    }
  EXPECT_TRUE(objects == expected) << "the objects differ from " << golden;
}

// Whole files byte for byte, plain, compressed and encrypted: memos in two fonts, one with a
// link whose address needs escapes, a shape, a line and a picture over two pages with an
// outline and a title out of ASCII. Numbers, strings, object headers, streams and the
// cross-reference table must stay what readers were given: the files recorded in
// tests/data/pdf_export (see its README) stay those files.
TEST_F(PdfTextTest, WholeDocumentsKeepTheirRecordedBytes) {
  Memo(10, 10, 300, 20, u"Relat\u00F3rio (mensal) \\ vendas", "Times New Roman", {fsBold}).URL =
      "http://example.com/a(b)\\c";
  Memo(10, 40, 300, 20, u"financeiro fluxo 1/3", "Arial");
  R.AddShape(*Band, 10, 70, 40, 20, skRectangle).Color = clRed;
  R.AddLine(*Band, 10, 100, 100, 0);
  TBitmap bitmap;
  bitmap.SetSize(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) bitmap.SetPixel(x, y, TColor(x * 40 + y * 9000));
  R.AddPicture(*Band, 60, 70, 6, 4, bitmap);
  R.Begin();
  for (int n = 1; n <= 2; ++n) {
    R.NewPage(*Page);
    R.OutlineItem("P\xC3\xA1gina " + std::to_string(n) + " (de 2)", 10 * n);
    R.OutlineUp();
    R.Show(*Band, 0);
  }
  R.End();
  Filter.Outline = true;
  Filter.Title = u"T\u00EDtulo (um)";
  Filter.EmbedFontsIfProtected = false;
  struct TCase {
    const char* File;
    bool Compressed;
    const char* Password;
  };
  for (const TCase& c : {TCase{"plain.pdf", false, ""}, TCase{"compressed.pdf", true, ""},
                         TCase{"encrypted.pdf", true, "senha"}}) {
    SCOPED_TRACE(c.File);
    Filter.Compressed = c.Compressed;
    Filter.UserPassword = c.Password;
    const std::string bytes = ExportToString();
    const std::string golden = std::string(QUELVIMO_TEST_DATA "/pdf_export/whole_") + c.File;
    if (std::getenv("QUELVIMO_RECORD_GOLDEN")) std::ofstream(golden, std::ios::binary) << bytes;
    const std::string expected = ReadFileBytes(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
    EXPECT_TRUE(bytes == expected)
        << "the file differs from " << golden << " at byte " << (differ.first - bytes.begin());
  }
}

// The export takes the layout lock before its own: a thread laying memos out meanwhile ends.
TEST_F(PdfTextTest, AThreadLayingOutMemosDuringAnExportEnds) {
  for (int i = 0; i < 50; ++i)
    Memo(10, 5 + 7 * i, 300, 7, u"linha " + Utf8ToWide(std::to_string(i)));
  TvdxMemoView& other = Memo(10, 380, 100, 20, u"texto que quebra em v\u00E1rias linhas");
  Prepare();
  std::atomic<bool> stop = false;
  auto layout = std::async(std::launch::async, [&] {
    int rounds = 0;
    for (; !stop; ++rounds) other.CalcHeight();
    return rounds;
  });
  for (int i = 0; i < 5; ++i) ExportToFile("run" + std::to_string(i) + ".pdf");
  stop = true;
  ASSERT_EQ(layout.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_GT(layout.get(), 0);
}

}  // namespace
