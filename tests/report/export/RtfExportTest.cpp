// The RTF export: the document's tables, information, sections and rows on small prepared
// reports, the cell texts (escaping, merges, fills, pictures), the header and footer modes, the
// output and what a write error leaves behind; and a two-page document read back by two
// independent RTF readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ExportGridViews.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxOptions.h"
#include "support/FileSizeLimit.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A page without margins.
TvdxReportPage& RtfPage(TPreparedReport& r) {
  TvdxReportPage& page = r.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  return page;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The bytes of the hex lines from position at to the closing brace.
std::string HexBytesAt(const std::string& rtf, size_t at) {
  std::string bytes;
  for (size_t i = at; i + 1 < rtf.size() && rtf[i] != '}';) {
    if (rtf[i] == '\r' || rtf[i] == '\n') {
      i++;
      continue;
    }
    bytes += char(std::stoi(rtf.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return bytes;
}

// The bytes of every PNG picture in the document.
std::vector<std::string> PngPictures(const std::string& rtf) {
  const std::string word = "\\pngblip\r\n";
  std::vector<std::string> pictures;
  for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1))
    pictures.push_back(HexBytesAt(rtf, at + word.size()));
  return pictures;
}

// A BMP file around a DIB whose header and colour table take infoSize bytes.
std::string BmpFile(const std::string& dib, std::uint32_t infoSize) {
  char header[14] = {'B', 'M'};
  PutUInt32LE(header + 2, std::uint32_t(14 + dib.size()));
  PutUInt32LE(header + 10, 14 + infoSize);
  return std::string(header, 14) + dib;
}

// The DIB of an enhanced metafile's stretch-DIB record (after the 88-byte header) as a BMP.
std::string EmfBitmap(const std::string& emf) {
  constexpr size_t Record = 88, Dib = Record + 80;
  if (emf.size() < Dib || GetUInt32LE(emf.data() + Record) != 81) return "not a stretch record";
  const std::uint32_t infoSize = GetUInt32LE(emf.data() + Record + 52);
  const std::uint32_t bitsSize = GetUInt32LE(emf.data() + Record + 60);
  return BmpFile(emf.substr(Dib, infoSize + bitsSize), infoSize);
}

// The DIB of a 16-bit metafile's stretch-DIB record, behind the 18-byte header and five setup
// records, as a BMP; its pictures have 24 bits, no colour table.
std::string WmfBitmap(const std::string& wmf) {
  constexpr size_t Record = 18 + 48, Dib = Record + 28;
  if (wmf.size() < Dib || GetUInt16LE(wmf.data() + Record + 4) != 0x0F43)
    return "not a stretch record";
  const std::string dib = wmf.substr(Dib, GetUInt32LE(wmf.data() + Record) * 2 - 28);
  return BmpFile(dib, GetUInt32LE(dib.data()));
}

// PIL's r, g, b, a of the picture's pixels at (3, 8) and (12, 8).
std::vector<int> Probes(const std::string& bytes, const std::string& file) {
  std::ofstream(file, std::ios::binary) << bytes;
  std::string said =
      RunTool("/usr/bin/python3 " QUELVIMO_PICTURE_CHECK " pixels '" + file + "' 3 8 12 8 2>&1");
  std::replace(said.begin(), said.end(), ',', ' ');
  std::istringstream numbers(said);
  std::vector<int> values;
  for (int value; numbers >> value;) values.push_back(value);
  return values;
}

// pngcheck's verdict on bytes: empty when it accepts them.
std::string PngCheck(const std::string& bytes, const std::string& file) {
  std::ofstream(file, std::ios::binary) << bytes;
  int status = 1;
  const std::string said = RunTool("pngcheck '" + file + "' 2>&1", status);
  return status == 0 ? "" : said;
}

// A cell of a table row: its left and right edge in twips, and whether it goes on with a merge
// from the row above.
struct TRtfCell {
  long long Left;
  long long Right;
  bool Merged;
};

// The rows of the document's tables, each as the cells its header lists. A row writes its header
// twice; the second, inside braces before the row's end, is skipped.
std::vector<std::vector<TRtfCell>> RtfRows(const std::string& rtf) {
  std::vector<std::vector<TRtfCell>> rows;
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
    if (at > 0 && rtf[at - 1] == '{') continue;
    const std::string header = rtf.substr(at, rtf.find("\\pard", at) - at);
    std::vector<TRtfCell>& cells = rows.emplace_back();
    size_t from = 0;
    for (size_t edge = header.find("\\cellx"); edge != std::string::npos;
         edge = header.find("\\cellx", edge + 1)) {
      const bool merged = header.substr(from, edge - from).find("\\clvmrg") != std::string::npos;
      const long long right = std::stoll(header.substr(edge + 6));
      cells.push_back({cells.empty() ? 0 : cells.back().Right, right, merged});
      from = edge + 6;
    }
  }
  return rows;
}

// What LibreOffice makes of an RTF file: the PDF it converts it to, beside it.
std::string LibreOfficePdf(const std::string& folder, const std::string& rtf) {
  int status = 1;
  const std::string said = RunTool("cd '" + folder + "' && HOME='" + folder +
                                       "' soffice --headless --convert-to pdf '" + rtf + "' 2>&1",
                                   status);
  EXPECT_EQ(status, 0) << said;
  return folder + ChangeFileExt(rtf, ".pdf");
}

struct RtfTest : ::testing::Test {
  RtfTest() {
    Filter.ShowDialog = false;
    R.Report.EngineOptions()->NewSilentMode = simSilent;
  }

  std::string ExportToString() {
    TStringStream out;
    Filter.OutputStream = &out;
    const bool done = R.Pages.Export(&Filter);
    Filter.OutputStream = nullptr;
    EXPECT_TRUE(done);
    return out.DataString();
  }

  // One band of height 20 per page holding a memo per text at x = 10, 110, ...
  void Pages(const std::vector<std::vector<std::u16string>>& pages) {
    TvdxReportPage& page = RtfPage(R);
    auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
    std::vector<TvdxMemoView*> memos;
    for (size_t i = 0; i < pages.front().size(); i++)
      memos.push_back(&R.AddMemo(band, 10 + 100 * double(i), 0, 80, 20, u""));
    R.Begin();
    for (const auto& texts : pages) {
      R.NewPage(page);
      for (size_t i = 0; i < memos.size(); i++) memos[i]->SetText(texts[i]);
      R.Show(band, 0);
    }
    R.End();
  }

  TPreparedReport R;
  TvdxRTFExport Filter{nullptr, true};
  TScratchFolder Folder;
};

TEST_F(RtfTest, AOnePageDocumentHasItsTablesInformationSectionAndRow) {
  R.Report.ReportOptions()->Name = "Sales {2024}";
  SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0); });
  Pages({{u"a{b}\\", u"caf\u00E9"}});
  const std::string rtf = ExportToString();
  SetClock({});
  // The background cell's font comes first.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\r\n{\\fonttbl{\\f0\\fcharset0 MS Sans Serif;}"
                      "{\\f1\\fcharset0 Arial;}}\r\n",
                      0),
            0u)
      << rtf;
  EXPECT_NE(rtf.find("{\\info{\\title Sales \\{2024\\}}{\\author Vendarolix}"
                     "{\\creatim\\yr2024\\mo03\\dy05\\hr14\\min07}}\r\n"),
            std::string::npos);
  EXPECT_NE(
      rtf.find("\\sectd\\pgwsxn11926\\pghsxn16867\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\r\n"),
      std::string::npos)
      << rtf;
  // One page: 14.5 twips per pixel.
  EXPECT_NE(rtf.find("\\trowd\\trrh-290\\trgaph15"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" a\\{b\\}\\\\\\cell}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" caf\\u233\\'3f\\cell}"), std::string::npos);
  EXPECT_EQ(Count(rtf, "\\row}"), 1u);
  // The last page's table ends as every page's does.
  EXPECT_TRUE(rtf.ends_with("\\row}\r\n\\pard\\plain\\fs2\\sl-20\\slmult0\\par\r\n}\r\n")) << rtf;
}

// The picture type and the header and footer mode are stored in report files by name.
TEST_F(RtfTest, TheEnumeratedSettingsArePublishedByName) {
  EXPECT_EQ(GetEnumProp(&Filter, "PictureType"), "gpPNG");
  EXPECT_EQ(GetEnumProp(&Filter, "HeaderFooterMode"), "hfText");
  Filter.PictureType = gpJPG;
  Filter.HeaderFooterMode = hfPrint;
  EXPECT_EQ(GetEnumProp(&Filter, "PictureType"), "gpJPG");
  EXPECT_EQ(GetEnumProp(&Filter, "HeaderFooterMode"), "hfPrint");
  EXPECT_EQ(Filter.GetExportCaption(), "RTF file");
  EXPECT_EQ(Filter.DefaultExt, ".rtf");
}

TEST_F(RtfTest, TextConversion) {
  const struct {
    std::u16string Text;
    const char* Rtf;
    bool Justified = false;
  } cases[] = {{u"a{b}", "a\\{b\\}"},
               {u"c:\\x", "c:\\\\x"},
               {u"\u00E9", "\\u233\\'3f"},
               // Code units above 32767 as the signed 16-bit value.
               {u"\uFFFD", "\\u-3\\'3f"},
               {u"\U0001F600", "\\u-10179\\'3f\\u-8704\\'3f"},
               {u"a\r\nb", "a\\line\r\nb"},
               // A justified cell's paragraphs, the later ones without the space before the first.
               {u"a\r\nb", "a\\par\\sb0\r\nb", true},
               // A break that ends the text stays as it is.
               {u"a\r\n", "a\r\n"},
               {u"a\rb\nc", "a\rb\nc"}};
  for (const auto& c : cases) EXPECT_EQ(TvdxRTFExport::EscapeText(c.Text, c.Justified), c.Rtf);
}

// A page's table ends with a paragraph of one point, for which the bottom margin leaves room
// below a page filled to its end; a next page of the same settings is a new table that breaks
// before its first row, a page of other settings starts a section of its own whose first
// paragraph, one twip high, comes before the table.
TEST_F(RtfTest, ThePageBreakComesBeforeTheFirstRowOfTheNextPageWhichIsStillWritten) {
  struct TCase {
    const char* Name;
    double SecondPageMargin;
    // In this order between the two pages' texts.
    std::vector<std::string> Break;
    const char* Absent;
    size_t Sections;
  };
  const TCase cases[] = {
      {"same settings",
       0,
       {"\\pard\\plain\\fs2\\sl-20\\slmult0\\par\r\n\\trowd", "\\pard\\intbl\\pagebb\r\n"},
       "\\sect\r\n",
       1},
      {"other margins",
       10,
       {"\\pard\\plain\\fs2\\sl-20\\slmult0\\sect\r\n\\sectd\\pgwsxn",
        "\\pard\\plain\\fs2\\sl-1\\slmult0\\par\r\n\\trowd"},
       "\\pagebb",
       2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPreparedReport r;
    TvdxReportPage& first = RtfPage(r);
    TvdxReportPage& second = RtfPage(r);
    first.BottomMargin = second.BottomMargin = 10;
    second.LeftMargin = c.SecondPageMargin;
    // Beside "first" and below "wide", the empty cell that the page's background leaves goes
    // on down the page and past its end.
    auto& firstBand = r.AddBand<TvdxMasterData>(first, 0, 40);
    r.AddMemo(firstBand, 0, 0, 120, 20, u"wide");
    r.AddMemo(firstBand, 0, 20, 80, 20, u"first");
    auto& secondBand = r.AddBand<TvdxMasterData>(second, 0, 20);
    r.AddMemo(secondBand, 0, 0, 80, 20, u"second");
    r.Begin();
    r.NewPage(first);
    r.Show(firstBand, 0);
    r.NewPage(second);
    r.Show(secondBand, 0);
    r.End();
    const auto exported = [&r, this] {
      TStringStream out;
      Filter.OutputStream = &out;
      EXPECT_TRUE(r.Pages.Export(&Filter));
      Filter.OutputStream = nullptr;
      return out.DataString();
    };
    Filter.ExportPageBreaks = true;
    const std::string rtf = exported();
    std::vector<std::string> order = {" first\\cell}"};
    order.insert(order.end(), c.Break.begin(), c.Break.end());
    order.push_back(" second\\cell}");
    size_t last = 0;
    for (const std::string& part : order) {
      const size_t at = rtf.find(part, last);
      ASSERT_NE(at, std::string::npos) << part << "\n" << rtf;
      EXPECT_EQ(Count(rtf, part), 1u) << part;
      last = at;
    }
    EXPECT_EQ(Count(rtf, c.Absent), 0u);
    // The second page's table goes on with no merge of the first's: its first row starts every
    // merged cell.
    const size_t secondTable = rtf.find("\\trowd", rtf.find(c.Break.front()));
    const std::string firstRow =
        rtf.substr(secondTable, rtf.find("\\pard", secondTable) - secondTable);
    EXPECT_EQ(Count(firstRow, "\\clvmrg"), 0u) << firstRow;
    // 10 mm less the page end paragraph.
    EXPECT_EQ(Count(rtf, "\\margbsxn545\r\n"), c.Sections);
    const size_t firstText = rtf.find(" first\\cell}");
    // 15 twips per pixel on the first page, 14.5 from the last page on.
    EXPECT_LT(rtf.find("\\trrh-300"), firstText);
    EXPECT_GT(rtf.find("\\trrh-290"), firstText);

    Filter.ExportPageBreaks = false;
    const std::string unbroken = exported();
    EXPECT_EQ(Count(unbroken, "\\sect\r\n"), 0u);
    EXPECT_EQ(Count(unbroken, "\\pagebb"), 0u);
  }
}

TEST_F(RtfTest, ATallMemoIsMergedDownItsRowsAndWhiteCellsHaveNoShading) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 60);
  R.AddMemo(band, 10, 0, 80, 60, u"tall");
  R.AddMemo(band, 90, 0, 80, 20, u"one").Color = clWhite;
  R.AddMemo(band, 90, 20, 80, 20, u"two").Color = clRed;
  R.AddMemo(band, 90, 40, 80, 20, u"three");
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  const std::string rtf = ExportToString();
  // Each row's definitions are written twice: before its cells and in its closing group.
  EXPECT_EQ(Count(rtf, "\\clvmgf"), 2u) << rtf;
  EXPECT_EQ(Count(rtf, "\\clvmrg"), 4u);
  // Two continuations of the tall memo, and in each row the empty cell of the 10 pixels before
  // its first memo.
  EXPECT_EQ(Count(rtf, "{\\fs19\\cell}"), 5u);
  EXPECT_EQ(Count(rtf, "\\cltxlrtb\\cellx150\\"), 6u);
  // Red only: the white memo and the transparent ones give no shading.
  EXPECT_EQ(Count(rtf, "\\clcbpat3"), 2u);
  EXPECT_EQ(Count(rtf, "\\clcbpat"), 2u);
  EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;"
                     "\\red255\\green0\\blue0;}"),
            std::string::npos);
}

TEST_F(RtfTest, HeaderAndFooterModes) {
  TvdxReportPage& page = RtfPage(R);
  page.TopMargin = page.BottomMargin = 10;
  auto& header = R.AddBand<TvdxPageHeader>(page, 0, 20);
  R.AddMemo(header, 10, 0, 80, 20, u"head");
  auto& data = R.AddBand<TvdxMasterData>(page, 20, 20);
  // Wider than the bands' memos: the rows of the bands have a cell of the page's background too.
  R.AddMemo(data, 10, 0, 120, 20, u"body");
  auto& footer = R.AddBand<TvdxPageFooter>(page, 40, 20);
  R.AddMemo(footer, 10, 0, 80, 20, u"foot");
  R.Begin();
  R.NewPage(page);
  R.Show(header, 0);
  R.Show(data, 20);
  R.Show(footer, 40);
  R.End();

  std::string rtf = ExportToString();
  EXPECT_EQ(Count(rtf, "{\\header"), 0u);
  EXPECT_LT(rtf.find(" head\\cell}"), rtf.find(" body\\cell}"));
  EXPECT_LT(rtf.find(" body\\cell}"), rtf.find(" foot\\cell}"));

  Filter.HeaderFooterMode = hfPrint;
  rtf = ExportToString();
  const size_t head = rtf.find("{\\header \r\n");
  const size_t foot = rtf.find("{\\footer \r\n");
  ASSERT_NE(head, std::string::npos) << rtf;
  ASSERT_NE(foot, std::string::npos);
  EXPECT_EQ(Count(rtf, " head\\cell}"), 1u);
  EXPECT_EQ(Count(rtf, " foot\\cell}"), 1u);
  EXPECT_GT(rtf.find(" head\\cell}"), head);
  EXPECT_LT(rtf.find(" head\\cell}"), foot);
  EXPECT_GT(rtf.find(" foot\\cell}"), foot);
  EXPECT_GT(rtf.find(" body\\cell}"), rtf.find("}\r\n", foot));
  // The header and footer stand at the margins, less the room of the page end at the bottom, and
  // end with a paragraph of a twip; the body has the body's row only.
  EXPECT_NE(rtf.find("\\margtsxn565\\margbsxn545\\headery565\\footery545\r\n"), std::string::npos)
      << rtf;
  EXPECT_EQ(Count(rtf, "\\row}\r\n\\pard\\plain\\fs2\\sl-1\\slmult0\\par\r\n}\r\n"), 2u);
  EXPECT_EQ(Count(rtf.substr(rtf.find("\r\n}\r\n", foot)), "\\row}"), 1u) << rtf;

  Filter.HeaderFooterMode = hfNone;
  rtf = ExportToString();
  EXPECT_EQ(Count(rtf, "head"), 0u);
  EXPECT_EQ(Count(rtf, "foot"), 0u);
  EXPECT_EQ(Count(rtf, " body\\cell}"), 1u);
}

TEST_F(RtfTest, HtmlTagsBecomeSwitchesAroundTheirCharacters) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  TvdxMemoView& memo =
      R.AddMemo(band, 10, 0, 200, 20, u"a<b>b{</b><i>\u00E9</i><font color=\"#FF0000\">r</font>");
  memo.AllowHTMLTags = true;
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  const std::string rtf = ExportToString();
  EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;"
                     "\\red255\\green0\\blue0;}"),
            std::string::npos);
  // The run starts from the fill colour; the tag's red is in the table written before.
  EXPECT_NE(rtf.find("\\slmult0 \\cf2 a\\b b\\{\\b0 \\i \\u233\\'3f\\i0 \\cf3 r\\plain\\cell}"),
            std::string::npos)
      << rtf;
}

TEST_F(RtfTest, ALongFontTableIsWrappedAtEntries) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  for (int i = 0; i < 12; i++)
    R.AddMemo(band, 10 + 50 * i, 0, 40, 20, u"x")
        .Font()
        ->SetName("Font Number " + std::to_string(i));
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  const std::string rtf = ExportToString();
  const size_t end = rtf.find("{\\colortbl");
  std::vector<std::string> lines;
  for (size_t at = 0; at < end; at = rtf.find("\r\n", at) + 2)
    lines.push_back(rtf.substr(at, rtf.find("\r\n", at) - at));
  ASSERT_GE(lines.size(), 3u) << rtf;
  EXPECT_EQ(lines[1].rfind("{\\fonttbl{\\f0\\fcharset", 0), 0u);
  for (size_t i = 1; i < lines.size(); i++) {
    EXPECT_LE(lines[i].size(), 255u) << lines[i];
    EXPECT_EQ(lines[i].back(), '}') << lines[i];
  }
  // The twelve and the background cell's.
  EXPECT_EQ(Count(rtf.substr(0, end), ";}"), 13u);
}

// A 16 x 16 picture, red on the left, blue on the right, in every type: the cell's embedding,
// and the picture decoded again shows both halves where they were.
TEST_F(RtfTest, PicturesAreEmbeddedAsPngOrAsAMetafile) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas().Brush().SetColor(clRed);
  bitmap.Canvas().FillRect({0, 0, 8, 16});
  bitmap.Canvas().Brush().SetColor(clBlue);
  bitmap.Canvas().FillRect({8, 0, 16, 16});
  R.AddPicture(band, 10, 2, 16, 16, bitmap);
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();

  const std::string rtf = ExportToString();
  const std::string head =
      "\\picw405\\pich405\\picwgoal241\\pichgoal232\\picscalex98\\picscaley98\\piccropl0\\piccropr0"
      "\\piccropt0\\piccropb0\\pngblip\r\n";
  const size_t at = rtf.find(head);
  ASSERT_NE(at, std::string::npos) << rtf;
  const std::vector<std::string> pictures = PngPictures(rtf);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(PngCheck(pictures[0], Folder.Path + "cell.png"), "");

  const auto same = [](const std::string& bytes) { return bytes; };
  const struct {
    TvdxPictureType Type;
    const char* Head;
    std::function<std::string(const std::string&)> File;
    int Tolerance;
  } types[] = {
      {gpPNG, "\\pngblip\r\n89504E47", same, 0},
      // The metafile types hold the pixels in one stretch-DIB record.
      {gpBMP, "{\\pict\\wmetafile8\\picw405\\pich405\\picbmp\\picbpp4\r\n010009000003", WmfBitmap,
       0},
      {gpEMF, "\\emfblip\r\n01000000", EmfBitmap, 0},
      {gpWMF, "\\pngblip\r\n89504E47", same, 0},
      {gpJPG, "\\jpegblip\r\nFFD8", same, 40},
  };
  for (const auto& t : types) {
    SCOPED_TRACE(t.Head);
    Filter.PictureType = t.Type;
    const std::string document = ExportToString();
    const size_t start = document.find(t.Head);
    ASSERT_NE(start, std::string::npos);
    const std::string embedded = HexBytesAt(document, document.find("\r\n", start) + 2);
    const std::vector<int> probes = Probes(t.File(embedded), Folder.Path + "probe");
    const int expected[] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_EQ(probes.size(), 8u);
    for (size_t i = 0; i < 8; i++) EXPECT_NEAR(probes[i], expected[i], t.Tolerance) << i;
  }
  Filter.ExportPictures = false;
  EXPECT_EQ(Count(ExportToString(), "\\pict"), 0u);
}

// Counts what reaches the file system and the dialog.
class TCountingForms : public TvdxExportForms {
public:
  int ExecuteRTFExportDialog(TvdxRTFExport&) override {
    Calls++;
    return mrOk;
  }
  int Calls = 0;
};

TEST_F(RtfTest, WithAnOutputStreamNoDialogIsShownAndNoFileMade) {
  Pages({{u"x"}});
  TCountingForms forms;
  TScriptedUiService ui;
  TvdxExportForms* previous = SetVdxExportForms(&forms);
  Filter.ShowDialog = true;
  Filter.OpenAfterExport = true;
  Filter.DefaultPath = Folder.Path;
  Filter.FileName = "out.rtf";
  EXPECT_NE(ExportToString().find(" x\\cell}"), std::string::npos);
  SetVdxExportForms(previous);
  EXPECT_EQ(forms.Calls, 0);
  EXPECT_FALSE(FileExists(Folder.Path + "out.rtf"));
  for (const TUiCall& call : ui.Calls) EXPECT_NE(call.Kind, "OpenUrl");

  Filter.ShowDialog = false;
  Filter.OpenAfterExport = false;
  ASSERT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.FileName, Folder.Path + "out.rtf");
  EXPECT_EQ(ReadFileBytes(Filter.FileName).rfind("{\\rtf1\\ansi", 0), 0u);
}

// Progress that the user cancels at once.
class TCancellingUi : public TScriptedUiService {
public:
  class TCancelled : public TUiProgress {
  public:
    void SetPosition(int) override {}
    bool Cancelled() override { return true; }
  };
  std::unique_ptr<TUiProgress> BeginProgress(TComponent*, std::string_view, int) override {
    return std::make_unique<TCancelled>();
  }
};

TEST_F(RtfTest, ACancelledExportStillClosesItsGroups) {
  Pages({{u"x"}});
  Filter.ShowProgress = true;
  Filter.HeaderFooterMode = hfPrint;
  TCancellingUi ui;
  const std::string rtf = ExportToString();
  EXPECT_EQ(Count(rtf, "\\row}"), 0u);
  EXPECT_NE(rtf.find("{\\header \r\n}\r\n{\\footer \r\n}\r\n}\r\n"), std::string::npos) << rtf;
  EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}"));
}

// Takes the first KB, then fails as a full disk does.
class TFullStream : public TMemoryStream {
public:
  int64_t Write(const void* buffer, int64_t count) override {
    if (Size() + count > 1024) throw EWriteError("Stream write error");
    return TMemoryStream::Write(buffer, count);
  }
};

TEST_F(RtfTest, AWriteErrorFailsTheExportAndLeavesNoFile) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < 8; i++) texts.push_back(std::u16string(60, u'x'));
  Pages({texts});
  TFullStream full;
  Filter.OutputStream = &full;
  EXPECT_FALSE(R.Pages.Export(&Filter));
  Filter.OutputStream = nullptr;
  ASSERT_EQ(R.Report.Errors()->Count(), 1);
  EXPECT_NE(R.Report.Errors()->Get(0).find("Stream write error"), std::string::npos);

  // A file the system stops growing at 1 KB, as a full disk does: nothing of it stays, an
  // earlier file of that name is untouched, and the error names the file and the reason. With
  // the pages waiting in a temporary file, that file fills first: the error names it, and it
  // does not stay either.
  TScratchFolder temp;
  SetTempDir(temp.Path);
  Filter.FileName = Folder.Path + "full.rtf";
  const std::pair<bool, std::string> spills[] = {
      {false, "Cannot create file \"" + Filter.FileName + "\"."},
      {true, "Stream write error: " + temp.Path}};
  for (const auto& [fileCache, message] : spills) {
    R.Report.Errors()->Clear();
    Filter.UseFileCache = fileCache;
    std::ofstream(Filter.FileName, std::ios::binary) << "earlier";
    bool done = true;
    {
      TFileSizeLimit full(1024);
      done = R.Pages.Export(&Filter);
    }
    EXPECT_FALSE(done) << fileCache;
    EXPECT_EQ(ReadFileBytes(Filter.FileName), "earlier");
    EXPECT_EQ(Folder.FileCount(), 1);
    EXPECT_EQ(temp.FileCount(), 0);
    EXPECT_EQ(R.Report.Errors()->Count(), 1);
    const std::string error(R.Report.Errors()->Get(0));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  }
  SetTempDir("");

  R.Report.Errors()->Clear();
  Filter.FileName = Folder.Path + "missing/out.rtf";
  EXPECT_FALSE(R.Pages.Export(&Filter));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path + "missing"));
  ASSERT_EQ(R.Report.Errors()->Count(), 1);
  EXPECT_NE(R.Report.Errors()->Get(0).find("out.rtf"), std::string::npos);
}

// The positions of texts in what a reader made of the document: each once, in order.
void ExpectEachOnceInOrder(const std::string& output, const std::vector<std::string>& texts) {
  size_t last = 0;
  for (const std::string& text : texts) {
    EXPECT_EQ(Count(output, text), 1u) << text << " in:\n" << output;
    const size_t at = output.find(text);
    if (at == std::string::npos) continue;
    EXPECT_GE(at, last) << text;
    last = at;
  }
}

// The RTF export's values of the grid's options: a rich-text view's RTF source goes
// into its cell merged into the document's tables (RichTextObjects on, RichAsPlainText off), one
// whose source is empty is an empty cell; a gradient view is a rectangle; a hatched memo is drawn
// (HatchAsPicture on).
TEST_F(RtfTest, ARichViewKeepsItsRtfAGradientIsARectangleAHatchedMemoAPicture) {
  RegisterTestViewClasses();
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 300);
  const auto place = [](TvdxView& view, double left, double top, double width, double height) {
    view.CreateUniqueName();
    view.SetBounds(left, top, width, height);
  };
  auto* rich = new TTestRichView(&band);
  place(*rich, 0, 0, 200, 40);
  rich->RichText = kRichSource;
  auto* empty = new TTestRichView(&band);
  place(*empty, 0, 50, 200, 20);
  auto* filled = new TTestGradientView(&band);
  place(*filled, 0, 80, 100, 20);
  filled->Color = clLime;
  auto* open = new TTestGradientView(&band);
  place(*open, 0, 110, 100, 40);
  TvdxMemoView& hatched = R.AddMemo(band, 0, 160, 100, 20, u"hatched");
  hatched.BrushStyle = bsCross;
  hatched.Color = clYellow;
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  Filter.FileName = Folder.Path + "views.rtf";
  ASSERT_TRUE(R.Pages.Export(&Filter)) << R.Report.Errors()->Text();
  const std::string rtf = ReadFileBytes(Filter.FileName);
  // The rich view's body from its first \\pard on, its font and colour renumbered into the
  // document's tables (Arial is font 1, red colour 3).
  EXPECT_NE(rtf.find("{\\f1\\fcharset0 Arial;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;"
                     "\\red255\\green0\\blue0;\\red0\\green255\\blue0;"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\ql{\\f1\\fs20\\cf2 {\\f1\\fs20 Hello \\b rich\\b0  text\\par\\cf3 red "
                     "line\\par}\r\n\\cell}"),
            std::string::npos)
      << rtf;
  // The rich view without source: an empty cell of its row.
  EXPECT_NE(rtf.find("\\trrh-290\\trgaph15\\clvertalt\\cltxlrtb\\cellx3010\\pard\\intbl\r\n"
                     "\\ql{\\f1\\fs20\\cf2 \\cell}"),
            std::string::npos)
      << rtf;
  // The filled gradient: one cell filled with lime (colour 4), framed on all sides.
  EXPECT_NE(rtf.find("\\clcbpat4\\clvertalt\\clbrdrt\\brdrs\\brdrw20\\brdrcf2\\clbrdrl\\brdrs"
                     "\\brdrw20\\brdrcf2\\clbrdrb\\brdrs\\brdrw20\\brdrcf2\\clbrdrr\\brdrs\\brdrw20"
                     "\\brdrcf2\\cltxlrtb\\cellx1505"),
            std::string::npos)
      << rtf;
  // The open gradient: its left side a column of one pixel (15 twips), its right side the one
  // after x = 100 px, its top and bottom cells from 0 to 100 px with a top border.
  EXPECT_NE(rtf.find("\\clbrdrl\\brdrs\\brdrw20\\brdrcf2\\cltxlrtb\\cellx15\\"), std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\clbrdrl\\brdrs\\brdrw20\\brdrcf2\\cltxlrtb\\cellx1520"), std::string::npos)
      << rtf;
  // The top and bottom rows of one pixel, each defined at its start and again at its end.
  EXPECT_EQ(Count(rtf, "\\trowd\\trrh-14\\trgaph15"), 4u);
  // The hatched memo is a picture, and its text is in no cell.
  EXPECT_EQ(rtf.find("hatched"), std::string::npos);
  EXPECT_EQ(PngPictures(rtf).size(), 1u);
  // A reader sees the rich text.
  const std::string text = RunTool("unrtf --text '" + Filter.FileName + "' 2>/dev/null");
  ExpectEachOnceInOrder(text, {"Hello rich text", "red line"});
}

// A memo turned by 45 degrees in a box too low for its line draws most of the line below the box:
// the picture it becomes holds the whole line. LibreOffice shows the picture with the line's ink
// clear of its edges and as long, along the slant, as the text is wide.
TEST_F(RtfTest, AnObliqueMemoIsAPictureOfItsWholeText) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxReportTitle>(page, 0, 200);
  const std::u16string text = u"Obl\u00EDquo quarenta e cinco";
  TvdxMemoView& memo = R.AddMemo(band, 10, 10, 250, 180, text);
  memo.Font()->SetName("Arial");
  memo.Font()->SetSize(11);
  memo.SetRotation(45);
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  Filter.FileName = Folder.Path + "oblique.rtf";
  ASSERT_TRUE(R.Pages.Export(&Filter));

  const std::string pdf = LibreOfficePdf(Folder.Path, "oblique.rtf");
  RunTool("pdfimages -png '" + pdf + "' '" + Folder.Path + "shown'");
  std::istringstream ink(RunTool("/usr/bin/python3 " QUELVIMO_PICTURE_CHECK " ink '" + Folder.Path +
                                 "shown-000.png'"));
  int width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(ink >> width >> height >> left >> top >> right >> bottom) << ink.str();
  EXPECT_GT(left, 0) << ink.str();
  EXPECT_GT(top, 0) << ink.str();
  EXPECT_LT(right, width) << ink.str();
  EXPECT_LT(bottom, height) << ink.str();
  TMeasureCanvas measure(96);
  measure.Font().SetName("Arial");
  measure.Font().SetSize(11);
  const double slant = measure.TextWidth(text) * std::sqrt(0.5);
  EXPECT_GT(right - left, 0.9 * slant) << ink.str();
  EXPECT_GT(bottom - top, 0.9 * slant) << ink.str();
}

// A label row on a page with margins: two memos on its first line, an EAN-13 and a Code 128
// below, the first reaching left of the memos by its outer digit and the second under both memos;
// the page's background reaches into the margin left of the table. Every row's cell edges go
// rightwards from the margin, a merge goes on only under a cell of the same edges, and
// LibreOffice shows both memos whole and both codes readable.
TEST_F(RtfTest, ALabelRowWithTwoBarcodesUnderTwoMemosIsAWellFormedTable) {
  TvdxReportPage& page = R.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 140);
  R.AddMemo(band, 0, 0, 300, 24, u"Tecido de algod\u00E3o cru");
  R.AddMemo(band, 300, 0, 200, 24, u"EAN 7891234567895");
  auto* ean = new TvdxBarCodeView(&band);
  ean->CreateUniqueName();
  ean->SetBounds(10, 24, 120, 80);
  ean->BarType = bcCodeEAN13;
  ean->Text = "7891234567895";
  auto* code128 = new TvdxBarCodeView(&band);
  code128->CreateUniqueName();
  code128->SetBounds(260, 24, 160, 80);
  code128->BarType = bcCode128B;
  code128->Text = "TEC-0042";
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();
  Filter.FileName = Folder.Path + "label.rtf";
  ASSERT_TRUE(R.Pages.Export(&Filter));

  const std::string rtf = ReadFileBytes(Filter.FileName);
  const std::vector<std::vector<TRtfCell>> rows = RtfRows(rtf);
  ASSERT_FALSE(rows.empty()) << rtf;
  for (size_t r = 0; r < rows.size(); r++) {
    for (const TRtfCell& cell : rows[r]) {
      EXPECT_GT(cell.Right, cell.Left) << "row " << r << "\n" << rtf;
      if (!cell.Merged) continue;
      const bool above =
          r > 0 && std::any_of(rows[r - 1].begin(), rows[r - 1].end(), [&](const TRtfCell& c) {
            return c.Left == cell.Left && c.Right == cell.Right;
          });
      EXPECT_TRUE(above) << "row " << r << " merge at " << cell.Right << "\n" << rtf;
    }
  }
  const std::string pdf = LibreOfficePdf(Folder.Path, "label.rtf");
  const std::string shown = RunTool("pdftotext '" + pdf + "' -");
  ExpectEachOnceInOrder(shown, {"Tecido de algod\u00E3o cru", "EAN 7891234567895"});
  RunTool("pdftoppm -r 300 -png '" + pdf + "' '" + Folder.Path + "label'");
  const std::string codes = RunTool("zbarimg -q '" + Folder.Path + "label-1.png' 2>&1");
  EXPECT_NE(codes.find("EAN-13:7891234567895"), std::string::npos) << codes;
  EXPECT_NE(codes.find("CODE-128:TEC-0042"), std::string::npos) << codes;
}

TEST_F(RtfTest, TwoIndependentReadersShowEveryTextOnceInOrder) {
  TvdxReportPage& page = RtfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  std::vector<TvdxMemoView*> memos;
  for (int i = 0; i < 3; i++) memos.push_back(&R.AddMemo(band, 10 + 100 * i, 0, 80, 20, u""));
  TBitmap bitmap;
  bitmap.SetSize(12, 12);
  bitmap.Canvas().Brush().SetColor(clBlue);
  bitmap.Canvas().FillRect({2, 2, 10, 10});
  R.AddPicture(band, 320, 2, 12, 12, bitmap);
  // Shown on page 2 only: its first row starts with a memo at x = 0.
  auto& zero = R.AddBand<TvdxChild>(page, 0, 20);
  R.AddMemo(zero, 0, 0, 8, 20, u"Z");
  const std::vector<std::vector<std::u16string>> pages = {
      {u"Ana Ara\u00FAjo", u"S\u00E3o Paulo", u"caf\u00E9 {1}"},
      {u"Jos\u00E9 \u00C1vila", u"Bel\u00E9m", u"a\\b"}};
  R.Begin();
  for (size_t p = 0; p < pages.size(); p++) {
    R.NewPage(page);
    if (p == 1) R.Show(zero, 0);
    for (size_t i = 0; i < memos.size(); i++) memos[i]->SetText(pages[p][i]);
    R.Show(band, 0);
  }
  R.End();
  Filter.FileName = Folder.Path + "two.rtf";
  ASSERT_TRUE(R.Pages.Export(&Filter));
  const std::vector<std::string> texts = {
      "Ana Ara\u00FAjo",      "S\u00E3o Paulo", "caf\u00E9 {1}", "Z",
      "Jos\u00E9 \u00C1vila", "Bel\u00E9m",     "a\\b"};
  int status = 1;
  const std::string said =
      RunTool("cd '" + Folder.Path + "' && HOME='" + Folder.Path +
                  "' soffice --headless --convert-to 'txt:Text (encoded):UTF8' two.rtf 2>&1",
              status);
  ASSERT_EQ(status, 0) << said;
  ExpectEachOnceInOrder(ReadFileBytes(Folder.Path + "two.txt"), texts);

  // unrtf writes the pictures it finds beside the document.
  const std::string html = RunTool("cd '" + Folder.Path + "' && unrtf --html two.rtf 2>/dev/null");
  const std::vector<std::string> pictures = PngPictures(ReadFileBytes(Filter.FileName));
  ASSERT_EQ(pictures.size(), 2u);
  for (size_t i = 0; i < pictures.size(); i++)
    EXPECT_EQ(PngCheck(pictures[i], Folder.Path + "p" + std::to_string(i) + ".png"), "");
  ExpectEachOnceInOrder(html, {"Ana Ara&uacute;jo", "S&atilde;o Paulo", "caf&eacute; {1}",
                               "Jos&eacute; &Aacute;vila", "Bel&eacute;m", "a\\b"});
}

}  // namespace
