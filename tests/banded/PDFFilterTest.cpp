// The PDF filter: number and string syntax, the document's objects found through its own
// cross-reference stream and object streams (read here independently of the writer), the
// content operators of each drawing object, fonts, images, the Info dictionary and the file
// handling. Every file written is checked by qpdf; pdftotext, pdffonts and pdfinfo read texts,
// fonts and titles back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BandedTestReport.h"
#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter.h"
#include "banded/RLReport.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/pdf/PdfSyntax.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "support/TestTools.h"

using namespace banded;

namespace pdffilter_test {

std::string Real(double value) {
  std::string text;
  pdf::AppendReal(text, value, 4);
  return text;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Where each text of a content stream starts and what it shows: "x y (text)". A "Td" moves from
// the start of the text before, from the origin at "BT".
std::vector<std::string> TextStarts(const std::string& content) {
  std::vector<std::string> starts;
  std::istringstream lines(content);
  int64_t x = 0, y = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BT") {
      x = y = 0;
    } else if (line.size() > 3 && line.compare(line.size() - 3, 3, " Td") == 0) {
      std::istringstream step(line);
      double dx = 0, dy = 0;
      step >> dx >> dy;
      x += std::llround(dx * 10000);
      y += std::llround(dy * 10000);
    } else if (line.size() > 3 && line.compare(line.size() - 3, 3, " Tj") == 0) {
      starts.push_back(Real(double(x) / 10000) + " " + Real(double(y) / 10000) + " " +
                       line.substr(0, line.size() - 3));
    }
  }
  return starts;
}

// A PDF read through its cross-reference stream, as a viewer would find objects: a stream at its
// offset in the file, a dictionary at its place in the object stream that holds it. Every entry
// is checked against what it points at: an offset must start its object, an object stream must
// list the object at the entry's index, and the dictionaries of an object stream must follow
// each other from its first offset to its end.
class TPdfReader {
public:
  // An entry of the cross-reference stream: its type and two fields.
  struct TEntry {
    int Type = 0;
    uint64_t Field2 = 0;
    uint64_t Field3 = 0;
  };

  explicit TPdfReader(std::string bytes) : Bytes(std::move(bytes)) {
    const size_t startxref = Bytes.rfind("startxref\r\n");
    EXPECT_NE(startxref, std::string::npos);
    if (startxref == std::string::npos) return;
    const size_t xref = std::stoul(Bytes.substr(startxref + 11));
    const std::string header = ObjectAt(xref);
    EXPECT_NE(header.find(" 0 obj <<\r\n/Type/XRef\r\n/Size "), std::string::npos) << header;
    Size = std::stoi(header.substr(header.find("/Size ") + 6));
    std::istringstream w(header.substr(header.find("/W [ ") + 5));
    int widths[3] = {};
    w >> widths[0] >> widths[1] >> widths[2];
    EXPECT_EQ(widths[0], 1);
    const std::string data = StreamData(header);
    const size_t row = size_t(widths[0] + widths[1] + widths[2]);
    EXPECT_EQ(data.size(), row * size_t(Size));
    for (size_t at = 0; at + row <= data.size(); at += row) {
      TEntry entry;
      size_t field = at;
      entry.Type = uint8_t(data[field++]);
      for (int i = 0; i < widths[1]; ++i) entry.Field2 = entry.Field2 << 8 | uint8_t(data[field++]);
      for (int i = 0; i < widths[2]; ++i) entry.Field3 = entry.Field3 << 8 | uint8_t(data[field++]);
      Entries.push_back(entry);
    }
    EXPECT_EQ(Entries.at(0).Type, 0);
    EXPECT_EQ(Entries.at(size_t(std::stoi(header))).Field2, xref);
    for (int n = 1; n < int(Entries.size()); ++n) CheckEntry(n);
  }

  // An object's text: from "n 0 obj" to "endobj" and its line end for an object of its own, the
  // dictionary and its line end for one in an object stream.
  std::string Object(int n) const {
    const TEntry& entry = Entries.at(size_t(n));
    if (entry.Type == 1) return ObjectAt(entry.Field2);
    EXPECT_EQ(entry.Type, 2) << "object " << n;
    const std::vector<std::pair<int, std::string>>& packed = Packed(int(entry.Field2));
    return entry.Field3 < packed.size() ? packed[entry.Field3].second : std::string();
  }

  // The bytes of a stream object's data, checked against the length its dictionary gives,
  // inflated when the stream is deflated.
  std::string Stream(int n) const {
    EXPECT_EQ(Entries.at(size_t(n)).Type, 1) << "object " << n;
    return StreamData(Object(n));
  }

  // The numbers and dictionaries an object stream holds, in its order. Each dictionary must
  // start at its offset and end where the next one starts.
  const std::vector<std::pair<int, std::string>>& Packed(int stream) const {
    const auto known = FPacked.find(stream);
    if (known != FPacked.end()) return known->second;
    std::vector<std::pair<int, std::string>>& objects = FPacked[stream];
    const std::string header = Object(stream);
    EXPECT_NE(header.find("/Type/ObjStm\r\n"), std::string::npos) << "object " << stream;
    const int count = std::stoi(header.substr(header.find("/N ") + 3));
    const size_t first = std::stoul(header.substr(header.find("/First ") + 7));
    const std::string data = StreamData(header);
    std::istringstream index(data.substr(0, first));
    std::vector<std::pair<int, size_t>> places(static_cast<size_t>(count));
    for (auto& [number, offset] : places) EXPECT_TRUE(index >> number >> offset);
    if (!places.empty()) {
      EXPECT_EQ(places[0].second, 0u) << "object stream " << stream;
    }
    for (size_t i = 0; i < places.size(); ++i) {
      const size_t start = first + places[i].second;
      const size_t end = i + 1 < places.size() ? first + places[i + 1].second : data.size();
      EXPECT_LE(start, end) << "object stream " << stream;
      const std::string text = data.substr(start, end - std::min(start, end));
      EXPECT_EQ(text.rfind("<<\r\n", 0), 0u) << text;
      EXPECT_EQ(text.substr(std::max<size_t>(text.size(), 4) - 4), ">>\r\n") << text;
      objects.emplace_back(places[i].first, text);
    }
    return objects;
  }

  // The page objects in page order, found as a reader finds them, through the page tree from
  // its root (object 3). Every kid must name its node as its parent, and every node must count
  // the pages under it.
  std::vector<int> Kids() const {
    std::vector<int> pages;
    AddPagesUnder(3, pages);
    return pages;
  }

  void AddPagesUnder(int node, std::vector<int>& pages) const {
    const std::string text = Object(node);
    const size_t before = pages.size();
    std::istringstream list(text.substr(text.find("/Kids [ ") + 8));
    for (int number = 0; list >> number;) {
      std::string zero, r;
      list >> zero >> r;
      const std::string kid = Object(number);
      EXPECT_NE(kid.find("/Parent " + std::to_string(node) + " 0 R\r\n"), std::string::npos)
          << "object " << number;
      if (kid.find("/Type/Pages\r\n") != std::string::npos)
        AddPagesUnder(number, pages);
      else
        pages.push_back(number);
    }
    EXPECT_NE(text.find("/Count " + std::to_string(pages.size() - before) + "\r\n"),
              std::string::npos)
        << "node " << node;
  }

  std::string PageContents(int index) const {
    const std::string page = Object(Kids().at(size_t(index)));
    return Stream(std::stoi(page.substr(page.find("/Contents ") + 10)));
  }

  std::string Bytes;
  std::vector<TEntry> Entries;
  int Size = 0;

private:
  std::string ObjectAt(size_t offset) const {
    const size_t end = Bytes.find("endobj\r\n", offset);
    return Bytes.substr(offset, end == std::string::npos ? end : end + 8 - offset);
  }

  static std::string StreamData(const std::string& object) {
    const size_t lengthAt = object.find("/Length ");
    const size_t start = object.find(">>\r\nstream\r\n") + 12;
    const size_t end = object.rfind("endstream\r\n");
    EXPECT_EQ(object.substr(lengthAt, object.find("\r\n", lengthAt) - lengthAt),
              "/Length " + std::to_string(end - start));
    const std::string data = object.substr(start, end - start);
    return object.find("/Filter /FlateDecode\r\n") < start ? ZlibInflate(data) : data;
  }

  // An object of its own starts at its offset with its number; one in an object stream is
  // listed there with its number at the entry's index.
  void CheckEntry(int n) const {
    const TEntry& entry = Entries[size_t(n)];
    const std::string number = std::to_string(n);
    if (entry.Type == 1) {
      EXPECT_EQ(Bytes.compare(entry.Field2, number.size() + 6, number + " 0 obj"), 0)
          << "object " << n;
      EXPECT_EQ(entry.Field3, 0u) << "object " << n;
      return;
    }
    ASSERT_EQ(entry.Type, 2) << "object " << n;
    ASSERT_LT(entry.Field2, Entries.size()) << "object " << n;
    ASSERT_EQ(Entries[entry.Field2].Type, 1) << "object " << n;
    const std::vector<std::pair<int, std::string>>& packed = Packed(int(entry.Field2));
    ASSERT_LT(entry.Field3, packed.size()) << "object " << n;
    EXPECT_EQ(packed[entry.Field3].first, n)
        << "object stream " << entry.Field2 << " at " << entry.Field3;
  }

  mutable std::map<int, std::vector<std::pair<int, std::string>>> FPacked;
};

// A store of A4 portrait pages (794 x 1123 pixels), a PDF filter on it and a folder of its own.
class PDFFilter : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pdffilter-XXXXXX").string();
    Folder = mkdtemp(pattern.data());
    SetClock([] { return EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 0); });
    Store = new TRLGraphicStorage(&Owner);
    ClearStore();
    Filter = std::make_unique<TRLPDFFilter>(nullptr);
    Filter->SetShowProgress(false);
    Filter->SetPages(Store);
    Filter->SetFileName(Path("out.pdf"));
  }
  void TearDown() override {
    Filter.reset();
    SetClock({});
    std::filesystem::remove_all(Folder);
  }

  // An empty store of A4 portrait pages.
  void ClearStore() {
    Store->Clear();
    Store->SetOrientation(1);
    Store->SetPaperWidth(210);
    Store->SetPaperHeight(297);
  }

  std::string Path(const std::string& name) const { return Folder + "/" + name; }

  static std::unique_ptr<TRLGraphicSurface> NewPage(int width = 794, int height = 1123) {
    auto page = std::make_unique<TRLGraphicSurface>();
    page->SetWidth(width);
    page->SetHeight(height);
    return page;
  }

  // Runs the filter over the store's pages and reads the file, which qpdf must find sound.
  TPdfReader Write() {
    Filter->Run();
    int status = 0;
    const std::string report = RunTool("qpdf --check '" + Filter->FileName() + "'", status);
    EXPECT_EQ(status, 0) << report;
    return TPdfReader(ReadFileBytes(Filter->FileName()));
  }

  // The content stream of a one-page document with what draw puts on its page.
  std::string ContentOf(const std::function<void(TRLGraphicSurface&)>& draw) {
    auto page = NewPage();
    draw(*page);
    Store->AddSurface(std::move(page));
    return Write().PageContents(0);
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::string Folder;
  TComponent Owner{nullptr};
  TRLGraphicStorage* Store = nullptr;
  std::unique_ptr<TRLPDFFilter> Filter;
};

void SetText(TRLGraphicSurface& page, const char* fontName, int size, TFontStyles style = {}) {
  page.Font().SetName(fontName);
  page.Font().SetSize(size);
  page.Font().SetStyle(style);
  page.Font().SetColor(clBlack);
}

std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor color) {
  auto bitmap = NewBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, color);
  return bitmap;
}

// ---------------------------------------------------------------------------------------------

// The dictionaries go into one object stream in the order they were written; the content stream,
// the object stream and the cross-reference stream stand on their own, and the entries give the
// offsets in the fewest bytes that hold them.
TEST_F(PDFFilter, OnePageWithOneStandardFontIsObjectsOneToSixInTheirStreams) {
  auto page = NewPage();
  SetText(*page, "Helvetica", 12);
  page->AddText(TRect{8, 23, 108, 123}, 10, 23, "Hello", 1, 1, 5);
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();

  EXPECT_EQ(pdf.Bytes.substr(0, 10), "%PDF-1.5\r\n");
  ASSERT_EQ(pdf.Size, 9);
  EXPECT_EQ(pdf.Object(1), "<<\r\n/CreationDate(D:20240102030405)\r\n>>\r\n");
  EXPECT_EQ(pdf.Object(2), "<<\r\n/Type/Catalog\r\n/Pages 3 0 R\r\n>>\r\n");
  EXPECT_EQ(pdf.Object(3),
            "<<\r\n/Type/Pages\r\n/Count 1\r\n/MediaBox [ 0 0 595.5 842.25 ]\r\n"
            "/Kids [ 4 0 R ]\r\n>>\r\n");
  EXPECT_EQ(pdf.Object(4),
            "<<\r\n/Type/Page\r\n/Parent 3 0 R\r\n/Resources <<\r\n"
            "/Font <<\r\n/F1 6 0 R\r\n>>\r\n>>\r\n/Contents 5 0 R\r\n>>\r\n");
  EXPECT_EQ(pdf.Object(5).rfind("5 0 obj <<\r\n/Length ", 0), 0u);
  // The baseline sits the font's descent (4 pixels at 12 points) above the box's lower edge.
  EXPECT_EQ(pdf.PageContents(0),
            "0 0 0 rg\r\n/F1 12 Tf\r\nBT\r\n7.5 753 Td\r\n(Hello) Tj\r\nET\r\n");
  EXPECT_EQ(pdf.Object(6),
            "<<\r\n/Type/Font/Subtype/Type1/Name/F1/BaseFont/Helvetica"
            "/Encoding/WinAnsiEncoding\r\n>>\r\n");
  EXPECT_EQ(pdf.Object(7).rfind("7 0 obj <<\r\n/Type/ObjStm\r\n/N 5\r\n/First ", 0), 0u);
  const std::string xref = pdf.Object(8);
  EXPECT_EQ(xref.rfind("8 0 obj <<\r\n/Type/XRef\r\n/Size 9\r\n/W [ 1 2 1 ]\r\n/Root 2 0 R\r\n"
                       "/Info 1 0 R\r\n/Length ",
                       0),
            0u);
  const struct {
    int Type;
    uint64_t Field2;
    uint64_t Field3;
  } entries[] = {{0, 0, 0},
                 {2, 7, 0},
                 {2, 7, 1},
                 {2, 7, 4},
                 {2, 7, 2},
                 {1, pdf.Bytes.find("5 0 obj"), 0},
                 {2, 7, 3},
                 {1, pdf.Bytes.find("7 0 obj"), 0},
                 {1, pdf.Bytes.find("8 0 obj"), 0}};
  for (size_t n = 0; n < std::size(entries); ++n) {
    EXPECT_EQ(pdf.Entries.at(n).Type, entries[n].Type) << "object " << n;
    EXPECT_EQ(pdf.Entries.at(n).Field2, entries[n].Field2) << "object " << n;
    EXPECT_EQ(pdf.Entries.at(n).Field3, entries[n].Field3) << "object " << n;
  }
  const std::string tail = "endstream\r\nendobj\r\nstartxref\r\n" +
                           std::to_string(pdf.Bytes.find("8 0 obj")) + "\r\n%%EOF\r\n";
  EXPECT_EQ(pdf.Bytes.substr(pdf.Bytes.size() - std::min(pdf.Bytes.size(), tail.size())), tail);
}

TEST_F(PDFFilter, EmptyStoreGivesAPageTreeWithoutKids) {
  const TPdfReader pdf = Write();
  EXPECT_EQ(pdf.Size, 6);
  EXPECT_EQ(pdf.Object(3),
            "<<\r\n/Type/Pages\r\n/Count 0\r\n/MediaBox [ 0 0 595.5 842.25 ]\r\n"
            "/Kids [ ]\r\n>>\r\n");
}

// Document height 1123 pixels: y = (1123 - pixels) x 0.75.
TEST_F(PDFFilter, WritesTheOperatorsOfEachObjectKind) {
  const TRect box{8, 23, 108, 123};  // 6 750 75 75 in points
  const std::vector<TPoint> triangle{{8, 123}, {108, 123}, {58, 23}};
  auto pen = [](uint8_t style, int width, TRLMetaColor color = {}) {
    return TRLMetaPen{color, 5, style, width};
  };
  auto brush = [](uint8_t style, TRLMetaColor color = {}) { return TRLMetaBrush{color, style}; };
  auto shape = [&](TRLGraphicSurface& page, bool ellipse, TRLMetaPen p, TRLMetaBrush b) {
    TRLShapeObject& object = ellipse
                                 ? static_cast<TRLShapeObject&>(page.NewObject<TRLEllipseObject>())
                                 : page.NewObject<TRLRectangleObject>();
    object.BoundsRect = box;
    object.Pen = p;
    object.Brush = b;
  };
  auto polygon = [&](TRLGraphicSurface& page, TRLMetaPen p, TRLMetaBrush b) {
    auto& object = page.NewObject<TRLPolygonObject>();
    object.Points = triangle;
    object.Pen = p;
    object.Brush = b;
  };
  auto line = [&](TRLGraphicSurface& page, TRLMetaPen p) {
    auto& object = page.NewObject<TRLLineObject>();
    object.FromPoint = {8, 123};
    object.ToPoint = {108, 123};
    object.Pen = p;
  };
  const std::string polygonPath = "6 750 m \r\n81 750 l \r\n43.5 825 l \r\n";
  struct TCase {
    const char* Name;
    std::function<void(TRLGraphicSurface&)> Draw;
    std::string Content;
  };
  const std::vector<TCase> cases{
      {"pixel",
       [](TRLGraphicSurface& page) {
         auto& pixel = page.NewObject<TRLPixelObject>();
         pixel.BoundsRect = TRect{4, 23, 5, 24};
         pixel.Color = TRLMetaColor{255, 0, 51};
       },
       "0 w\r\n0 J\r\n1 0 0.2 rg\r\n3 824.25 0.75 0.75 re\r\nf\r\n"},
      {"line", [&](TRLGraphicSurface& page) { line(page, pen(1, 1)); },
       "0.75 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n6 750 m\r\n81 750 l\r\nS\r\n"},
      {"line with a clear pen", [&](TRLGraphicSurface& page) { line(page, pen(6, 3)); },
       "0 w\r\n0 J\r\n0 0 0 RG\r\n6 750 m\r\n81 750 l\r\nn\r\n"},
      {"rectangle",
       [&](TRLGraphicSurface& page) {
         shape(page, false, pen(2, 2, {255, 255, 255}), brush(1, {0, 0, 255}));
       },
       "1.5 w\r\n0 J\r\n[3] 0 d\r\n1 1 1 RG\r\n0 0 1 rg\r\n6 750 75 75 re\r\nf\r\n"},
      {"rectangle with a clear brush",
       [&](TRLGraphicSurface& page) { shape(page, false, pen(3, 0), brush(2)); },
       "0 w\r\n0 J\r\n[1] 0 d\r\n0 0 0 RG\r\n0 0 0 rg\r\n6 750 75 75 re\r\nn\r\n"},
      {"fill rectangle",
       [&](TRLGraphicSurface& page) {
         auto& fill = page.NewObject<TRLFillRectObject>();
         fill.BoundsRect = box;
         fill.Brush = brush(1, {0, 128, 0});
       },
       "0 w\r\n0 0.502 0 rg\r\n6 750 75 75 re\r\nf\r\n"},
      {"fill rectangle with a clear brush",
       [&](TRLGraphicSurface& page) {
         auto& fill = page.NewObject<TRLFillRectObject>();
         fill.BoundsRect = box;
         fill.Brush = brush(2);
       },
       "0 w\r\n0 0 0 rg\r\n6 750 75 75 re\r\nn\r\n"},
      {"polygon",
       [&](TRLGraphicSurface& page) {
         polygon(page, pen(4, 4), brush(1, {255, 0, 0}));
       },
       "3 w\r\n0 J\r\n[2 1] 0 d\r\n0 0 0 RG\r\n1 0 0 rg\r\n" + polygonPath + "b\r\n"},
      {"polygon with a clear pen",
       [&](TRLGraphicSurface& page) { polygon(page, pen(6, 1), brush(1)); },
       "0 w\r\n0 J\r\n0 0 0 RG\r\n0 0 0 rg\r\n" + polygonPath + "f\r\n"},
      {"polygon with a clear brush",
       [&](TRLGraphicSurface& page) { polygon(page, pen(7, 1), brush(2)); },
       "0.75 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n0 0 0 rg\r\n" + polygonPath + "s\r\n"},
      {"polygon with neither", [&](TRLGraphicSurface& page) { polygon(page, pen(6, 1), brush(2)); },
       "0 w\r\n0 J\r\n0 0 0 RG\r\n0 0 0 rg\r\n" + polygonPath + "n\r\n"},
      {"line drawn as a dashed polygon of two points",
       [&](TRLGraphicSurface& page) {
         auto& object = page.NewObject<TRLPolygonObject>();
         object.Points = {{8, 123}, {108, 123}};
         object.Pen = pen(4, 1);
         object.Brush = brush(1, {255, 255, 255});
       },
       "0.75 w\r\n0 J\r\n[2 1] 0 d\r\n0 0 0 RG\r\n1 1 1 rg\r\n6 750 m \r\n81 750 l \r\nS\r\n"},
      {"polygon without points",
       [&](TRLGraphicSurface& page) { page.NewObject<TRLPolygonObject>().Pen = pen(1, 0); },
       "0 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n0 0 0 rg\r\n"},
      {"polyline",
       [&](TRLGraphicSurface& page) {
         auto& polyline = page.NewObject<TRLPolylineObject>();
         polyline.Points = {{8, 123}, {108, 123}};
         polyline.Pen = pen(5, 1);
       },
       "0.75 w\r\n0 J\r\n[3 5] 6 d\r\n0 0 0 RG\r\n6 750 m \r\n81 750 l \r\nS\r\n"},
      {"clip rectangle",
       [&](TRLGraphicSurface& page) {
         page.SetClipRect(box);
         line(page, pen(1, 1));
         page.ResetClipRect();
       },
       "q\r\n6 750 75 75 re\r\nW n\r\n0.75 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n6 750 m\r\n"
       "81 750 l\r\nS\r\nQ\r\n"},
      {"clip left open",
       [&](TRLGraphicSurface& page) {
         page.SetClipRect(box);
         line(page, pen(6, 3));
       },
       "q\r\n6 750 75 75 re\r\nW n\r\n0 w\r\n0 J\r\n0 0 0 RG\r\n6 750 m\r\n81 750 l\r\nn\r\nQ\r\n"},
      {"clips around nothing",
       [&](TRLGraphicSurface& page) {
         page.SetClipRect(box);
         page.SetClipRect(box);
         page.AddText(box, 10, 23, "", 1, 1, 0);
         page.ResetClipRect();
         page.ResetClipRect();
         page.SetClipRect(box);
       },
       ""},
      {"clip reset without a clip", [](TRLGraphicSurface& page) { page.ResetClipRect(); }, ""},
      {"text clipped to its rectangle",
       [&](TRLGraphicSurface& page) {
         SetText(page, "Courier", 10);
         page.Font().SetColor(TColor(0x0000FF));
         page.AddText(TRect{8, 23, 58, 123}, 10, 23, "a(b)\\c\td\xE7", 1, 1, 0);
       },
       "1 0 0 rg\r\n/F1 10 Tf\r\nq\r\n6 750 37.5 75 re\r\nW n\r\nBT\r\n7.5 752.25 Td\r\n"
       "(a\\(b\\)\\\\c\\011d\xE7) Tj\r\nET\r\nQ\r\n"},
      {"text that fits its rectangle with room to spare",
       [&](TRLGraphicSurface& page) {
         SetText(page, "Courier New", 10);
         page.AddText(box, 10, 23, "ab", 1, 1, 0);
       },
       "0 0 0 rg\r\n/F1 10 Tf\r\nBT\r\n7.5 753 Td\r\n(ab) Tj\r\nET\r\n"},
      {"text that would touch its rectangle's left edge",
       [&](TRLGraphicSurface& page) {
         SetText(page, "Courier New", 10);
         page.AddText(box, 8, 23, "ab", 1, 1, 0);
       },
       "0 0 0 rg\r\n/F1 10 Tf\r\nq\r\n6 750 75 75 re\r\nW n\r\nBT\r\n6 753 Td\r\n"
       "(ab) Tj\r\nET\r\nQ\r\n"},
      {"text without characters",
       [&](TRLGraphicSurface& page) {
         SetText(page, "Courier New", 10);
         page.AddText(box, 10, 23, "", 1, 1, 0);
       },
       ""},
      {"image",
       [&](TRLGraphicSurface& page) {
         page.AddStretchedImage(box, SolidBitmap(1, 1, clRed).get(), false);
       },
       "q\r\n1 0 0 1 6 750 cm\r\n75 0 0 75 0 0 cm\r\n"
       "BI /W 1 /H 1 /CS [/I /RGB 0 <FF0000>] /BPC 1 /F /AHx ID\r\n00\r\n>\r\nEI\r\nQ\r\n"},
      {"image without a picture",
       [](TRLGraphicSurface& page) { page.AddImage(4, 4, nullptr, false); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearStore();
    EXPECT_EQ(ContentOf(c.Draw), c.Content);
  }
}

// Pen, colours and font already in force are not set again, and what a clip's save set is
// forgotten when the clip ends.
TEST_F(PDFFilter, LeavesOutStateAlreadyInForceUntilItsSaveEnds) {
  const TRect box{8, 23, 108, 123};
  const std::string content = ContentOf([&](TRLGraphicSurface& page) {
    const auto line = [&page] {
      auto& object = page.NewObject<TRLLineObject>();
      object.FromPoint = {8, 123};
      object.ToPoint = {108, 123};
      object.Pen = TRLMetaPen{{}, 5, 1, 1};
    };
    const auto text = [&page, &box] {
      SetText(page, "Courier New", 10);
      page.Font().SetColor(TColor(0x0000FF));
      page.AddText(box, 10, 23, "x", 1, 1, 0);
    };
    line();
    line();
    page.SetClipRect(box);
    text();
    text();
    page.ResetClipRect();
    text();
    line();
  });
  const std::string lineOps = "6 750 m\r\n81 750 l\r\nS\r\n";
  const std::string textOps = "BT\r\n7.5 753 Td\r\n(x) Tj\r\n";
  const std::string textState = "1 0 0 rg\r\n/F1 10 Tf\r\n";
  EXPECT_EQ(content, "0.75 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n" + lineOps + lineOps +
                         "q\r\n6 750 75 75 re\r\nW n\r\n" + textState + textOps +
                         "0 0 Td\r\n(x) Tj\r\nET\r\nQ\r\n" + textState + textOps + "ET\r\n" +
                         lineOps);
}

TEST_F(PDFFilter, DrawsAnEllipseAsOneClosedPathOfThirtySixPoints) {
  const std::string content = ContentOf([](TRLGraphicSurface& page) {
    auto& ellipse = page.NewObject<TRLEllipseObject>();
    ellipse.BoundsRect = TRect{8, 23, 108, 123};
    ellipse.Pen = TRLMetaPen{{}, 5, 1, 1};
  });
  const size_t path = content.find("0 0 0 rg\r\n") + 10;
  EXPECT_EQ(content.substr(0, path), "0.75 w\r\n0 J\r\n[] 0 d\r\n0 0 0 RG\r\n0 0 0 rg\r\n");
  const std::string line = content.substr(path);
  EXPECT_EQ(line.substr(0, 11), "81 787.5 m ");
  EXPECT_NE(line.find(" 43.5 750 l "), std::string::npos);
  EXPECT_EQ(CountOf(line, " l "), 35u);
  EXPECT_EQ(line.substr(line.size() - 6), " l b\r\n");
  EXPECT_EQ(CountOf(line, "\r\n"), 1u);
}

TEST_F(PDFFilter, PlacesTextsByAlignmentWithMacrosExpanded) {
  Store->SetTitle("Relat\xF3rio");
  const TRect box{100, 200, 400, 220};
  auto page = NewPage();
  SetText(*page, "Arial", 10);
  page->AddText(box, 150, 200, "{Title}", MetaTextAlignmentLeft, 1, 5);
  page->AddText(box, 150, 200, "Total: 1.234,56", MetaTextAlignmentRight, 1, 5);
  page->AddText(box, 150, 200, "Centro", MetaTextAlignmentCenter, 1, 5);
  Store->AddSurface(std::move(page));
  const std::string content = Write().PageContents(0);

  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  const int right = 400 - TextExtent("Total: 1.234,56", font).cx;
  const int center = (100 + 400 - TextExtent("Centro", font).cx) / 2;
  // The baseline sits the font's descent (3 pixels at 10 points) above the box's lower edge.
  const std::string y = " " + Real((1123 - 220 + 3) * 0.75);
  EXPECT_EQ(TextStarts(content),
            (std::vector<std::string>{Real(150 * 0.75) + y + " (Relat\xF3rio)",
                                      Real(right * 0.75) + y + " (Total: 1.234,56)",
                                      Real(center * 0.75) + y + " (Centro)"}))
      << content;
}

TEST_F(PDFFilter, APageOfAnotherSizeHasItsOwnMediaBoxButFlipsWithTheDocumentHeight) {
  auto page = NewPage(400, 200);
  page->SetClipRect(TRect{0, 0, 4, 123});
  page->NewObject<TRLFillRectObject>().BoundsRect = TRect{0, 0, 4, 123};
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();
  EXPECT_NE(pdf.Object(pdf.Kids()[0]).find("/MediaBox [ 0 0 300 150 ]"), std::string::npos);
  EXPECT_EQ(pdf.PageContents(0).rfind("q\r\n0 750 3 92.25 re\r\nW n\r\n0 w\r\n", 0), 0u);
}

TEST_F(PDFFilter, SharesFontEntriesByNameIgnoringCaseAndByExactStyle) {
  auto page = NewPage();
  const struct {
    const char* Name;
    TFontStyles Style;
  } texts[] = {{"Helvetica", {}},
               {"HELVETICA", {}},
               {"Helvetica", {fsBold}},
               {"Times New Roman", {fsItalic}},
               {"Arial", {fsBold}},
               {"arial", {fsBold}},
               {"Arial", {fsBold, fsItalic, fsUnderline, fsStrikeOut}}};
  for (const auto& text : texts) {
    SetText(*page, text.Name, 9, text.Style);
    page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
  }
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();

  // A font in force is not set again.
  std::istringstream content(pdf.PageContents(0));
  std::vector<std::string> fontsSet;
  for (std::string line; std::getline(content, line);)
    if (line.find(" Tf") != std::string::npos) fontsSet.push_back(line);
  EXPECT_EQ(fontsSet, (std::vector<std::string>{"/F1 9 Tf\r", "/F2 9 Tf\r", "/F3 9 Tf\r",
                                                "/F4 9 Tf\r", "/F5 9 Tf\r"}));
  // Fonts 6-10 in order of first use, a descriptor after each TrueType font.
  EXPECT_NE(pdf.Object(pdf.Kids()[0])
                .find("/Font <<\r\n/F1 6 0 R\r\n/F2 7 0 R\r\n/F3 8 0 R\r\n/F4 9 0 R\r\n"
                      "/F5 10 0 R\r\n>>"),
            std::string::npos);
  EXPECT_EQ(pdf.Object(7).rfind("<<\r\n/Type/Font/Subtype/Type1/Name/F2/BaseFont/Helvetica/", 0),
            0u);
  EXPECT_NE(pdf.Object(8).find("/BaseFont/TimesNewRoman,Italic\r\n"), std::string::npos);
  EXPECT_NE(pdf.Object(8).find("/FontDescriptor 11 0 R\r\n"), std::string::npos);
  EXPECT_NE(pdf.Object(9).find("/FontDescriptor 12 0 R\r\n"), std::string::npos);
  EXPECT_NE(pdf.Object(10).find("/BaseFont/Arial,BoldItalic,Underline,StrikeOut\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.Object(13).find("/FontName/Arial,BoldItalic,Underline,StrikeOut\r\n"),
            std::string::npos);
  EXPECT_EQ(pdf.Size, 16);

  int status = 0;
  const std::string fonts = RunTool("pdffonts '" + Filter->FileName() + "'", status);
  EXPECT_EQ(status, 0) << fonts;
  const std::pair<std::string, std::string> listed[] = {{"\nHelvetica ", "Type 1"},
                                                        {"\nTimesNewRoman,Italic ", "TrueType"},
                                                        {"\nArial,Bold ", "TrueType"}};
  for (const auto& [name, type] : listed) {
    const size_t line = fonts.find(name);
    ASSERT_NE(line, std::string::npos) << name << "\n" << fonts;
    EXPECT_NE(fonts.substr(line, fonts.find('\n', line + 1) - line).find(type), std::string::npos)
        << fonts;
  }
}

TEST_F(PDFFilter, DescribesTrueTypeFontsByTheirMeasuredWidthsAndMetrics) {
  auto page = NewPage();
  SetText(*page, "Arial", 9);
  page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();
  const std::string font = pdf.Object(6);
  EXPECT_NE(font.find("/FirstChar 32\r\n/LastChar 255\r\n/Widths [\r\n"), std::string::npos);
  const size_t begin = font.find("/Widths [\r\n") + 11;
  std::istringstream lines(font.substr(begin, font.find("]\r\n", begin) - begin));
  std::vector<size_t> perLine;
  for (std::string line; std::getline(lines, line);) perLine.push_back(CountOf(line, " "));
  EXPECT_EQ(perLine, (std::vector<size_t>{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 8}));
  EXPECT_EQ(font.substr(begin, 12), "278 278 355 ");  // blank, "!" and '"'
  EXPECT_NE(font.find("/FontDescriptor 7 0 R\r\n/Encoding/WinAnsiEncoding\r\n>>\r\n"),
            std::string::npos);
  const std::string descriptor = pdf.Object(7);
  for (const char* line : {"/FontName/Arial\r\n", "/Flags 32\r\n", "/MissingWidth 0\r\n",
                           "/StemV 73\r\n/StemH 73\r\n/ItalicAngle 0\r\n", "/Ascent 905\r\n",
                           "/Descent -212\r\n", "/CapHeight 688\r\n"})
    EXPECT_NE(descriptor.find(line), std::string::npos) << line << "\n" << descriptor;
}

// The metric-compatible fonts give the widths of the families they stand in for.
TEST(PDFFontMetrics, MeasuresInThousandthsOfAnEm) {
  struct TCase {
    const char* Name;
    uint8_t Style;
    unsigned char Code;
    int Width;
  };
  for (const TCase& c : std::vector<TCase>{{"Arial", 0, 'A', 667},
                                           {"Arial", 1, 'A', 722},
                                           {"Courier New", 0, 'A', 600},
                                           {"Times New Roman", 0, 'A', 722},
                                           {"Arial", 0, 0xE7, 500},
                                           {"Arial", 0, 0x80, 556}}) {
    const TRLMetaFontMetrics metrics = GetFontMetrics(c.Name, c.Style);
    EXPECT_EQ(metrics.Widths[c.Code], c.Width) << c.Name << " " << int(c.Code);
  }
  const TRLMetaFontMetrics italic = GetFontMetrics("Arial", 2);
  EXPECT_EQ(italic.Descriptor.ItalicAngle, -12);
  EXPECT_LT(italic.Descriptor.FontBBox.Bottom, 0);
  EXPECT_GT(italic.Descriptor.FontBBox.Top, italic.Descriptor.Ascent / 2);
}

// Codes of a symbol font Linux lacks are named after the characters the font draws for them,
// in the font that has them, so a reader shows (and extracts) the scissors, not a quote.
TEST_F(PDFFilter, NamesSymbolFontCodesAfterTheirCharactersInTheFontThatHasThem) {
  auto page = NewPage();
  SetText(*page, "Wingdings", 14);
  page->AddText(TRect{40, 40, 700, 80}, 40, 40, "\"\xFC", 1, 1, 5);
  SetText(*page, "Symbol", 14);
  page->AddText(TRect{40, 100, 700, 140}, 40, 100, "ap", 1, 1, 5);
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();
  const std::string wingdings = pdf.Object(6);
  for (const char* part : {"/BaseFont/DejaVuSans\r\n",
                           "/Encoding <</Type/Encoding/BaseEncoding/WinAnsiEncoding/Differences [",
                           "\r\n33/uni270F\r\n34/uni2702\r\n35/uni2701\r\n", "252/uni2714\r\n"})
    EXPECT_NE(wingdings.find(part), std::string::npos) << part << "\n" << wingdings;
  EXPECT_EQ(wingdings.find("\r\n48/"), std::string::npos);
  const TRLMetaFontMetrics metrics = GetFontMetrics("Wingdings", 0);
  EXPECT_NE(metrics.Widths['"'], GetFontMetrics("DejaVu Sans", 0).Widths['"']);
  int status = 0;
  const std::string fonts = RunTool("pdffonts '" + Filter->FileName() + "'", status);
  EXPECT_EQ(status, 0) << fonts;
  EXPECT_NE(fonts.find("\nDejaVuSans "), std::string::npos) << fonts;
  const std::string text = RunTool("pdftotext '" + Filter->FileName() + "' -", status);
  EXPECT_NE(text.find("\u2702\u2714"), std::string::npos) << text;
  EXPECT_NE(text.find("\u03B1\u03C0"), std::string::npos) << text;
}

TEST_F(PDFFilter, TextsReadBackWithTheirAccents) {
  auto page = NewPage();
  SetText(*page, "Arial", 12);
  page->AddText(TRect{40, 40, 700, 60}, 40, 40, "Emiss\xE3o do boleto: a\xE7\xE3o", 1, 1, 5);
  SetText(*page, "Helvetica", 12);
  page->AddText(TRect{40, 80, 700, 100}, 40, 80,
                "Cobran\xE7"
                "a registrada",
                1, 1, 5);
  Store->AddSurface(std::move(page));
  Write();
  int status = 0;
  const std::string text = RunTool("pdftotext '" + Filter->FileName() + "' -", status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("Emiss\xC3\xA3o do boleto: a\xC3\xA7\xC3\xA3o"), std::string::npos) << text;
  EXPECT_NE(text.find("Cobran\xC3\xA7"
                      "a registrada"),
            std::string::npos)
      << text;
}

// A bitmap whose pixel (x, y) is colorOf(x, y).
std::unique_ptr<TBitmap> PaintedBitmap(int width, int height,
                                       const std::function<TColor(int, int)>& colorOf) {
  auto bitmap = NewBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, colorOf(x, y));
  return bitmap;
}

// Pictures the page store holds once are known by their number, on pages read back from its file
// and on pages still in its cache alike. A small picture met for the first time goes into the
// page's content inline; met again, it becomes one image that every later page names: a logo
// shared by the pages is one image, and every page's own picture stays inline on its page. Each
// page's resources name the images it draws and no other page's, and a page without text names
// no font.
TEST_F(PDFFilter, StoredPicturesAreWrittenOncePerPicture) {
  const auto logo = PaintedBitmap(20, 20, [](int x, int y) { return TColor((x * 12) << 8 | y); });
  for (int n = 0; n < 12; ++n) {
    const auto own = PaintedBitmap(20, 20, [n](int x, int y) { return TColor(x + y + 7 * n); });
    auto page = NewPage();
    page->AddImage(10, 10, logo.get(), false);
    page->AddImage(10, 40, own.get(), false);
    Store->AddSurface(std::move(page));
  }
  const TPdfReader pdf = Write();
  EXPECT_EQ(CountOf(pdf.Bytes, "/Subtype/Image"), 1u);
  std::set<std::string> owns;
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    const std::string content = pdf.PageContents(n);
    const std::string object = pdf.Object(pdf.Kids()[size_t(n)]);
    EXPECT_EQ(object.find("/Font"), std::string::npos) << object;
    const size_t own = content.rfind("BI ");
    ASSERT_NE(own, std::string::npos);
    owns.insert(content.substr(own, content.find("EI", own) - own));
    if (n == 0) {
      EXPECT_EQ(CountOf(content, "BI "), 2u);
      EXPECT_EQ(object.find("/XObject"), std::string::npos) << object;
      continue;
    }
    EXPECT_EQ(CountOf(content, "BI "), 1u);
    EXPECT_LT(content.find("/Image1 Do"), own);
    EXPECT_NE(object.find("/XObject <<\r\n/Image1 "), std::string::npos) << object;
    EXPECT_EQ(CountOf(object, " 0 R\r\n"), 3u) << object;  // parent, logo and contents
  }
  EXPECT_EQ(owns.size(), 12u);
}

// A picture drawn inline on the first page is one image object from the second page on.
TEST_F(PDFFilter, WritesALogoOnManyPagesOnce) {
  const auto logo = SolidBitmap(3, 2, clNavy);
  for (int n = 0; n < 100; ++n) {
    auto page = NewPage();
    page->AddImage(10, 10, logo.get(), false);
    page->AddImage(10, 10, nullptr, false);
    Store->AddSurface(std::move(page));
  }
  const TPdfReader pdf = Write();
  EXPECT_EQ(CountOf(pdf.Bytes, "/Subtype/Image"), 1u);
  EXPECT_EQ(pdf.Kids().size(), 100u);
  EXPECT_NE(pdf.PageContents(0).find(
                "BI /W 3 /H 2 /CS [/I /RGB 0 <000080>] /BPC 1 /F /AHx ID\r\n00\r\n00\r\n>\r\nEI"),
            std::string::npos);
  for (int n : {1, 57, 99}) {
    EXPECT_NE(pdf.PageContents(n).find("/Image1 Do"), std::string::npos);
    EXPECT_NE(pdf.Object(pdf.Kids()[size_t(n)]).find("/XObject <<\r\n/Image1 6 0 R\r\n>>"),
              std::string::npos);
  }
  EXPECT_NE(pdf.Object(6).find("/ColorSpace [/Indexed/DeviceRGB 0 <000080>]"), std::string::npos);
  EXPECT_EQ(pdf.Stream(6), std::string(2, '\0'));
}

// A 1-bit bitmap with the given colour table: every third column in the first colour.
std::unique_ptr<TBitmap> OneBitBitmap(int width, const std::vector<TColor>& palette) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf1bit);
  bitmap->SetSize(width, 1);
  bitmap->SetPalette(palette);
  uint8_t* row = bitmap->ScanLine(0);
  std::fill_n(row, bitmap->BytesPerScanLine(), uint8_t(0xFF));
  for (int x = 0; x < width; x += 3) row[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
  return bitmap;
}

// data with bits flipped near its end so that its CRC-32 stays the same: the CRC is linear in
// the flipped bits, so among any 33 of them some set leaves it unchanged.
std::string SameCrcOtherBytes(std::string data) {
  const uint32_t crc = TextCRC32(data);
  std::vector<std::pair<uint32_t, uint64_t>> rows;  // (change of the CRC, bits flipped)
  for (int bit = 0; bit < 33; ++bit) {
    const size_t at = data.size() - 1 - size_t(bit);
    data[at] = char(data[at] ^ 1);
    std::pair<uint32_t, uint64_t> row{TextCRC32(data) ^ crc, uint64_t(1) << bit};
    data[at] = char(data[at] ^ 1);
    for (const auto& [change, bits] : rows)
      if ((row.first ^ change) < row.first) row = {row.first ^ change, row.second ^ bits};
    if (row.first == 0) {
      for (int b = 0; b < 33; ++b)
        if (row.second >> b & 1) data[data.size() - 1 - size_t(b)] ^= 1;
      return data;
    }
    rows.push_back(row);
    std::sort(rows.begin(), rows.end(), std::greater<>());
  }
  return data;
}

// Thousands of different barcodes in one batch make equal CRCs likely: two pictures with the
// same CRC-32 are still two pictures, each drawn inline the first time and an image of its own
// the second.
TEST_F(PDFFilter, TwoPicturesWithTheSameCrcAreBothWritten) {
  const auto picture =
      PaintedBitmap(8, 8, [](int x, int y) { return TColor((x * 31 + y * 7) << 8); });
  auto page = NewPage();
  page->AddImage(0, 0, picture.get(), false);
  const std::string first = static_cast<TRLImageObject&>(page->Objects(0)).Data;
  const std::string second = SameCrcOtherBytes(first);
  ASSERT_NE(second, first);
  ASSERT_EQ(TextCRC32(second), TextCRC32(first));
  page->NewObject<TRLImageObject>().Data = second;
  page->NewObject<TRLImageObject>().Data = first;
  page->NewObject<TRLImageObject>().Data = second;
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();
  EXPECT_EQ(CountOf(pdf.Bytes, "/Subtype/Image"), 2u);
  const std::string content = pdf.PageContents(0);
  EXPECT_EQ(CountOf(content, "BI "), 2u);
  EXPECT_EQ(CountOf(content, "/Image1 Do"), 1u);
  EXPECT_EQ(CountOf(content, "/Image2 Do"), 1u);
}

// The batch writer takes pages straight from a report, their pictures' bytes with no stored
// picture behind them. Logos of one size shown in turn, as a batch of slips of several banks
// shows them, are one image each from their second page on, and each page names its own.
TEST_F(PDFFilter, APageWriterTellsPicturesOfOneSizeApart) {
  std::vector<std::unique_ptr<TBitmap>> logos;
  for (TColor color : {clNavy, clMaroon, clGreen})
    logos.push_back(
        PaintedBitmap(20, 10, [color](int x, int y) { return (x + y) % 3 ? color : clWhite; }));
  {
    TRLPDFPageWriter writer(Path("logos.pdf"), 794, 1123, TRLPDFFilterDocumentInfo());
    for (int n = 0; n < 9; ++n) {
      auto page = NewPage();
      page->AddImage(10, 10, logos[size_t(n % 3)].get(), false);
      writer.DrawPage(*page);
    }
    writer.Finish();
  }
  const TPdfReader pdf(ReadFileBytes(Path("logos.pdf")));
  EXPECT_EQ(CountOf(pdf.Bytes, "/Subtype/Image"), 3u);
  for (int n = 0; n < 9; ++n) {
    const std::string content = pdf.PageContents(n);
    if (n < 3)
      EXPECT_NE(content.find("BI "), std::string::npos) << "page " << n + 1;
    else
      EXPECT_NE(content.find("/Image" + std::to_string(n % 3 + 1) + " Do"), std::string::npos)
          << "page " << n + 1 << ": " << content;
  }
}

// Each picture is written in the smallest exact form of its colours, inline on the first page
// that shows it (hexadecimal samples, a row a line) and deflated in an image object on the
// second: rows start on a byte, samples narrower than a byte fill it from the high bit, colour
// tables are sorted.
TEST_F(PDFFilter, WritesEachPictureInTheSmallestExactFormOfItsColours) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TBitmap> Picture;
    std::string ColorSpace;
    std::string InlineColorSpace;
    int Bits;
    std::string Data;
  };
  TCase cases[] = {
      {"one pixel", SolidBitmap(1, 1, TColor(0x123456)), " [/Indexed/DeviceRGB 0 <563412>]",
       "[/I /RGB 0 <563412>]", 1, std::string(1, '\0')},
      {"black and white",
       PaintedBitmap(10, 2, [](int x, int y) { return (x + y) % 2 ? clWhite : clBlack; }),
       "/DeviceGray", "/G", 1, "\x55\x40\xAA\x80"},
      {"three greys", PaintedBitmap(5, 1, [](int x, int) { return TColor(0x010101 * (x % 3)); }),
       " [/Indexed/DeviceGray 2 <000102>]", "[/I /G 2 <000102>]", 2, "\x18\x40"},
      {"five colours", PaintedBitmap(5, 1, [](int x, int) { return TColor(0x000010 * (x + 1)); }),
       " [/Indexed/DeviceRGB 4 <100000200000300000400000500000>]",
       "[/I /RGB 4 <100000200000300000400000500000>]", 4, "\x01\x23\x40"},
      {"twenty greys", PaintedBitmap(20, 1, [](int x, int) { return TColor(0x010101 * x); }),
       "/DeviceGray", "/G", 8,
       std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                   "\x10\x11\x12\x13",
                   20)},
      {"many colours", PaintedBitmap(300, 1, [](int x, int) { return TColor(x); }), "/DeviceRGB",
       "/RGB", 8, ""},
      {"1-bit bitmap", OneBitBitmap(10, {clBlack, clWhite}), "/DeviceGray", "/G", 1, "\x6D\x80"},
      {"1-bit bitmap, white first", OneBitBitmap(10, {clWhite, clBlack}), "/DeviceGray", "/G", 1,
       "\x92\x40"},
      {"1-bit bitmap in colours", OneBitBitmap(2, {clRed, clBlue}),
       " [/Indexed/DeviceRGB 1 <FF00000000FF>]", "[/I /RGB 1 <FF00000000FF>]", 1, "\x40"},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearStore();
    for (int n = 0; n < 2; ++n) {
      auto page = NewPage();
      page->AddImage(0, 0, c.Picture.get(), false);
      Store->AddSurface(std::move(page));
    }
    const TPdfReader pdf = Write();
    const int width = c.Picture->Width(), height = c.Picture->Height();
    const std::string image = pdf.Object(6);
    EXPECT_NE(image.find("/Width " + std::to_string(width) + "\r\n/Height " +
                         std::to_string(height) + "\r\n/ColorSpace" + c.ColorSpace +
                         "\r\n/BitsPerComponent " + std::to_string(c.Bits) + "\r\n/Length "),
              std::string::npos)
        << image.substr(0, 200);
    const std::string shown = pdf.PageContents(0);
    std::string inlined = "BI /W " + std::to_string(width) + " /H " + std::to_string(height) +
                          " /CS " + c.InlineColorSpace + " /BPC " + std::to_string(c.Bits) +
                          " /F /AHx ID\r\n";
    EXPECT_NE(shown.find(inlined), std::string::npos) << shown;
    if (c.Data.empty()) continue;
    EXPECT_EQ(pdf.Stream(6), c.Data);
    const size_t row = c.Data.size() / size_t(height);
    for (size_t i = 0; i < c.Data.size(); ++i) {
      inlined += "0123456789ABCDEF"[uint8_t(c.Data[i]) >> 4];
      inlined += "0123456789ABCDEF"[uint8_t(c.Data[i]) & 15];
      if ((i + 1) % row == 0) inlined += "\r\n";
    }
    EXPECT_NE(shown.find(inlined + ">\r\nEI\r\n"), std::string::npos) << shown;
  }
}

// A picture that pdfimages wrote (PBM for 1 bit, PPM for the rest), as 0xRRGGBB colours, rows top
// to bottom.
struct TPnmPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Colors;
};

TPnmPicture ReadPnm(const std::string& fileName) {
  std::istringstream file(ReadFileBytes(fileName));
  std::string magic;
  TPnmPicture picture;
  int maxValue = 1;
  file >> magic >> picture.Width >> picture.Height;
  if (magic == "P6") file >> maxValue;
  file.get();
  const std::string data(std::istreambuf_iterator<char>(file), {});
  const size_t rowBytes = (size_t(picture.Width) + 7) / 8;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      const size_t i = size_t(y) * size_t(picture.Width) + size_t(x);
      if (magic == "P4") {
        const bool black =
            uint8_t(data.at(size_t(y) * rowBytes + size_t(x) / 8)) & (0x80 >> (x % 8));
        picture.Colors.push_back(black ? 0x000000 : 0xFFFFFF);
      } else {
        picture.Colors.push_back(uint32_t(uint8_t(data.at(3 * i))) << 16 |
                                 uint32_t(uint8_t(data.at(3 * i + 1))) << 8 |
                                 uint8_t(data.at(3 * i + 2)));
      }
    }
  return picture;
}

// What a viewer decodes is the picture, pixel for pixel, in each form, inline and as an image
// object; one file per image, in the order of the pages.
TEST_F(PDFFilter, PicturesReadBackPixelForPixel) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TBitmap> Picture;
    const char* Extension;
  };
  TCase cases[] = {
      {"black and white",
       PaintedBitmap(37, 5, [](int x, int y) { return (x / 3 + y) % 2 ? clWhite : clBlack; }),
       ".pbm"},
      {"colour logo",
       PaintedBitmap(40, 12, [](int x, int y) { return TColor(0x0711 * x + 0x130000 * y + 0x20); }),
       ".ppm"},
      {"logo of five colours",
       PaintedBitmap(31, 7, [](int x, int y) { return TColor(0x203040 * ((x + y) % 5)); }), ".ppm"},
      {"grey ramp",
       PaintedBitmap(64, 3, [](int x, int y) { return TColor(0x010101 * (x * 4 + y)); }), ".ppm"},
      {"barcode", OneBitBitmap(405, {clBlack, clWhite}), ".pbm"},
  };
  for (TCase& c : cases)
    for (int n = 0; n < 2; ++n) {
      auto page = NewPage();
      page->AddImage(0, 0, c.Picture.get(), false);
      Store->AddSurface(std::move(page));
    }
  Write();
  int status = 0;
  const std::string report =
      RunTool("pdfimages '" + Filter->FileName() + "' '" + Path("img") + "'", status);
  ASSERT_EQ(status, 0) << report;
  for (size_t n = 0; n < 2 * std::size(cases); ++n) {
    const TCase& c = cases[n / 2];
    SCOPED_TRACE(std::string(c.Name) + (n % 2 ? " as an object" : " inline"));
    const std::string number = std::to_string(n);
    const TPnmPicture read =
        ReadPnm(Path("img-" + std::string(3 - number.size(), '0') + number + c.Extension));
    ASSERT_EQ(read.Width, c.Picture->Width()) << testing::PrintToString(FolderEntries());
    ASSERT_EQ(read.Height, c.Picture->Height());
    const TPixelImage expected = c.Picture->ToImage();
    for (size_t i = 0; i < read.Colors.size(); ++i)
      ASSERT_EQ(read.Colors[i], expected.Pixels[i] & 0xFFFFFF) << "pixel " << i;
  }
}

// The largest pictures still write, and readers take them.
TEST_F(PDFFilter, WritesAPictureOfTenThousandByTenThousandPixels) {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf1bit);
  picture->SetSize(10000, 10000);
  picture->ScanLine(5000)[10] = 0;
  auto page = NewPage();
  page->AddImage(0, 0, picture.get(), false);
  Store->AddSurface(std::move(page));
  Write();
  const std::string list = RunTool("pdfimages -list '" + Filter->FileName() + "'");
  EXPECT_NE(list.find("10000 10000  gray    1   1"), std::string::npos) << list;
}

// An icon of two pixels, the first transparent, the second opaque red.
std::string TwoPixelIcon() {
  std::string file("\0\0\1\0\1\0", 6);
  file += std::string("\2\1\0\0\1\0\x20\0", 8) + std::string("\x34\0\0\0\x16\0\0\0", 8);
  std::string header(40, '\0');
  header[0] = 40;
  header[4] = 2;
  header[8] = 2;
  header[12] = 1;
  header[14] = 32;
  file += header;
  file += std::string("\0\0\0\0\0\0\xFF\xFF", 8);
  file += std::string("\x80\0\0\0", 4);
  return file;
}

TEST_F(PDFFilter, DrawsAnIconOnWhite) {
  TIcon icon;
  TStringStream stream(TwoPixelIcon());
  icon.LoadFromStream(stream);
  auto page = NewPage();
  page->AddImage(0, 0, &icon, false);
  Store->AddSurface(std::move(page));
  const TPdfReader pdf = Write();
  EXPECT_NE(pdf.PageContents(0).find("/CS [/I /RGB 1 <FF0000FFFFFF>] /BPC 1 /F /AHx ID\r\n80\r\n"),
            std::string::npos);
}

TEST_F(PDFFilter, EscapesTheInfoTextsAndWritesDatesAsPdfDates) {
  TRLPDFFilterDocumentInfo info;
  info.Title = "Boleto (2\xAA via))";
  info.Subject =
      "Cobran\xE7"
      "a";
  info.Author = "Tesouraria";
  info.KeyWords = "boleto\\banco";
  info.Creator = "Quelvimo";
  info.Producer = "Quelvimo PDF";
  info.ModDate = 1;
  Filter->SetDocumentInfo(&info);
  EXPECT_EQ(Filter->DocumentInfo().ModDate, 0);
  Filter->DocumentInfo().ModDate = EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58, 0);
  Store->AddSurface(NewPage());
  const TPdfReader pdf = Write();
  EXPECT_EQ(pdf.Object(1),
            "<<\r\n/CreationDate(D:20240102030405)\r\n/Title(Boleto \\(2\xAA via\\)\\))\r\n"
            "/Subject(Cobran\xE7"
            "a)\r\n/Author(Tesouraria)\r\n/Keywords(boleto\\\\banco)\r\n"
            "/Creator(Quelvimo)\r\n/Producer(Quelvimo PDF)\r\n/ModDate(D:20231231235958)\r\n"
            ">>\r\n");
  int status = 0;
  const std::string report = RunTool("pdfinfo '" + Filter->FileName() + "'", status);
  EXPECT_NE(report.find("Boleto (2\xC2\xAA via))"), std::string::npos) << report;

  Filter->SetDocumentInfo(nullptr);
  EXPECT_EQ(Filter->DocumentInfo().Title, "");
  EXPECT_EQ(Filter->DocumentInfo().Producer, "");
  EXPECT_NE(Filter->DocumentInfo().ModDate, 0);
}

// A whole file byte for byte: texts in a standard and a TrueType font, every shape, a picture
// met once and a logo met on every page, a page of its own size and escaped Info texts, over
// enough pages that the dictionaries fill more than one object stream. Numbers, strings, names,
// object headers, deflated streams and the cross-reference stream must stay what readers were
// given: the file recorded in tests/data/banded_pdf (see its README) stays that file.
TEST_F(PDFFilter, AWholeDocumentKeepsItsRecordedBytes) {
  TRLPDFFilterDocumentInfo info;
  info.Title = "Boleto (2\xAA via)";
  info.KeyWords = "boleto\\banco";
  info.ModDate = EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58, 0);
  Filter->SetDocumentInfo(&info);
  const auto logo = PaintedBitmap(20, 20, [](int x, int y) { return TColor((x * 12) << 8 | y); });
  for (int n = 0; n < 120; ++n) {
    auto page = n == 3 ? NewPage(1123, 794) : NewPage();
    page->AddImage(10, 10, logo.get(), false);
    SetText(*page, "Helvetica", 12);
    page->AddText(TRect{40, 40, 700, 60}, 40, 40, "P\xE1gina (" + std::to_string(n) + ")", 1, 1, 5);
    SetText(*page, "Arial", 10, {fsBold});
    page->AddText(TRect{40, 80, 700, 100}, 40, 80, "Emiss\xE3o: a\xE7\xE3o 1/3", 2, 1, 5);
    auto& line = page->NewObject<TRLLineObject>();
    line.FromPoint = {8, 123};
    line.ToPoint = {108, 123 + n};
    line.Pen = TRLMetaPen{{0, 0, 255}, 5, 2, 3};
    auto& ellipse = page->NewObject<TRLEllipseObject>();
    ellipse.BoundsRect = TRect{8, 140, 108, 190};
    ellipse.Pen = TRLMetaPen{{}, 5, 1, 1};
    ellipse.Brush = TRLMetaBrush{{255, 0, 0}, 1};
    auto& polygon = page->NewObject<TRLPolygonObject>();
    polygon.Points = {{8, 223}, {108, 223}, {58, 200}};
    polygon.Pen = TRLMetaPen{{}, 5, 4, 2};
    polygon.Brush = TRLMetaBrush{{0, 128, 0}, 1};
    if (n == 0) {
      const auto own = PaintedBitmap(30, 17, [](int x, int y) { return TColor(x * 7 + y * 1000); });
      page->AddImage(200, 200, own.get(), false);
    }
    Store->AddSurface(std::move(page));
  }
  Write();
  const std::string bytes = ReadFileBytes(Filter->FileName());
  const std::string golden = QUELVIMO_TEST_DATA "/banded_pdf/document.pdf";
  if (std::getenv("QUELVIMO_RECORD_GOLDEN")) std::ofstream(golden, std::ios::binary) << bytes;
  const std::string expected = ReadFileBytes(golden);
  ASSERT_FALSE(expected.empty()) << golden;
  const auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
  EXPECT_TRUE(bytes == expected) << "the file differs from " << golden << " at byte "
                                 << (differ.first - bytes.begin());
}

TEST_F(PDFFilter, StartsEveryDocumentWithTheDefaultSettings) {
  EXPECT_EQ(Filter->DefaultExt(), ".pdf");
  EXPECT_EQ(Filter->DisplayName(), RLMessages().MsgPdfDocument);
  SetStrProp(Filter.get(), "DocumentInfo.Title", "Boletos");
  EXPECT_EQ(Filter->DocumentInfo().Title, "Boletos");
  EXPECT_EQ(GetStrProp(Filter.get(), "FileName"), Filter->FileName());
  EXPECT_EQ(GetEnumProp(Filter.get(), "FontEncoding"), "feWinAnsiEncoding");
  EXPECT_EQ(GetSetProp(Filter.get(), "ViewerOptions"), "voRegular");

  auto page = NewPage();
  SetText(*page, "Helvetica", 9);
  page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
  SetText(*page, "Arial", 9);
  page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
  Store->AddSurface(std::move(page));
  Filter->SetFontEncoding(feMacRomanEncoding);
  Filter->SetForceASCII(true);
  Filter->SetViewerOptions(TRLPDFFilterViewerOptions{voHideToolBar, voFitWindow});
  Filter->SetPageMode(pmFullScreen);
  Filter->SetFullPageMode(pmThumbs);
  Filter->SetPageLayout(plTwoColumnLeft);
  const TPdfReader pdf = Write();
  EXPECT_EQ(Filter->FontEncoding(), feWinAnsiEncoding);
  EXPECT_FALSE(Filter->ForceASCII());
  EXPECT_EQ(Filter->ViewerOptions(), TRLPDFFilterViewerOptions{voRegular});
  EXPECT_EQ(Filter->PageMode(), pmRegular);
  EXPECT_EQ(Filter->FullPageMode(), pmRegular);
  EXPECT_EQ(Filter->PageLayout(), plRegular);
  EXPECT_NE(pdf.Object(6).find("/BaseFont/Helvetica/Encoding/WinAnsiEncoding\r\n"),
            std::string::npos);
}

// Settings changed inside a document reach the font dictionaries.
TEST_F(PDFFilter, WritesTheFontEncodingInForceAtTheEnd) {
  struct TCase {
    TRLPDFFilterFontEncoding Encoding;
    bool ForceASCII;
    const char* Type1;
    const char* TrueTypeEnd;
  };
  for (const TCase& c :
       std::vector<TCase>{{feMacRomanEncoding, true,
                           "/Helvetica/FirstChar 0/LastChar 255/Encoding/MacRomanEncoding\r\n",
                           " 0 R\r\n/Encoding/MacRomanEncoding\r\n>>\r\n"},
                          {feNoEncoding, false, "/Helvetica\r\n>>\r\n", " 0 R\r\n\r\n>>\r\n"}}) {
    auto page = NewPage();
    SetText(*page, "Helvetica", 9);
    page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
    SetText(*page, "Arial", 9);
    page->AddText(TRect{0, 0, 100, 20}, 0, 0, "x", 1, 1, 5);
    Filter->BeginDoc();
    Filter->SetFontEncoding(c.Encoding);
    Filter->SetForceASCII(c.ForceASCII);
    Filter->DrawPage(*page);
    Filter->EndDoc();
    const TPdfReader pdf(ReadFileBytes(Filter->FileName()));
    EXPECT_NE(pdf.Object(6).find(c.Type1), std::string::npos) << pdf.Object(6);
    EXPECT_NE(pdf.Object(7).find(c.TrueTypeEnd), std::string::npos) << pdf.Object(7);
    int status = 0;
    const std::string report = RunTool("qpdf --check '" + Filter->FileName() + "'", status);
    EXPECT_EQ(status, 0) << report;
  }
}

TEST_F(PDFFilter, AFolderThatCannotTakeTheFileFailsAtTheStart) {
  const std::string missing = Path("missing/out.pdf");
  Filter->SetFileName(missing);
  Store->AddSurface(NewPage());
  try {
    Filter->Run();
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file \"" + missing + "\". No such file or directory");
  }
  Filter->SetFileName(Folder);
  EXPECT_THROW(Filter->Run(), EFCreateError);
  EXPECT_TRUE(FolderEntries().empty());
}

// A page or a document that fails leaves neither a partial file nor a temporary one; an older
// file stays.
TEST_F(PDFFilter, AFailedExportKeepsTheOlderFileAndLeavesNothingElse) {
  std::ofstream(Path("out.pdf")) << "older";
  Store->AddSurface(NewPage());
  auto damaged = NewPage();
  damaged->NewObject<TRLImageObject>().Data = "BMPnot a bitmap";
  Store->AddSurface(std::move(damaged));
  EXPECT_THROW(Filter->Run(), EInvalidGraphic);
  EXPECT_EQ(ReadFileBytes(Path("out.pdf")), "older");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"out.pdf"});

  Filter->SetLastPage(1);
  const TPdfReader pdf = Write();
  EXPECT_EQ(pdf.Kids().size(), 1u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"out.pdf"});

  Filter->DocumentInfo().ModDate = 1e20;
  EXPECT_THROW(Filter->Run(), EConvertError);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"out.pdf"});

  Filter->DocumentInfo().ModDate = 0;
  Filter->BeginDoc();
  Filter.reset();
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"out.pdf"});
}

// Pages handed over one at a time give the filter's file for the same pages. The file takes its
// name only when Finish completes it; a writer dropped unfinished, or whose page failed, leaves
// nothing behind and an earlier file of that name as it was. A name that is not a regular file
// is refused before anything is written.
TEST_F(PDFFilter, APageWriterWritesTheFiltersFileAndNamesItOnlyAtTheEnd) {
  auto page = NewPage();
  SetText(*page, "Helvetica", 10);
  page->AddText(TRect{10, 10, 200, 30}, 10, 10, "one page", MetaTextAlignmentLeft,
                MetaTextLayoutTop, MetaTextFlagAutoSize);
  Store->AddSurface(std::move(page));
  Write();
  const std::string filtered = ReadFileBytes(Path("out.pdf"));
  const int width = Store->OrientedWidthPixels(), height = Store->OrientedHeightPixels();
  {
    TRLPDFPageWriter writer(Path("begun.pdf"), width, height, TRLPDFFilterDocumentInfo());
    writer.DrawPage(*Store->GetPage(0));
    EXPECT_FALSE(std::filesystem::exists(Path("begun.pdf")));
    writer.Finish();
  }
  EXPECT_EQ(ReadFileBytes(Path("begun.pdf")), filtered);
  {
    TRLPDFPageWriter unfinished(Path("begun.pdf"), width, height, TRLPDFFilterDocumentInfo());
    unfinished.DrawPage(*Store->GetPage(0));
  }
  {
    TRLPDFPageWriter broken(Path("begun.pdf"), width, height, TRLPDFFilterDocumentInfo());
    auto damaged = NewPage();
    damaged->NewObject<TRLImageObject>().Data = "BMPnot a bitmap";
    EXPECT_THROW(broken.DrawPage(*damaged), EInvalidGraphic);
    EXPECT_TRUE(broken.Broken());
    EXPECT_THROW(broken.Finish(), EWriteError);
  }
  EXPECT_EQ(ReadFileBytes(Path("begun.pdf")), filtered);
  ASSERT_EQ(::mkfifo(Path("fifo.pdf").c_str(), 0600), 0);
  try {
    TRLPDFPageWriter writer(Path("fifo.pdf"), width, height, TRLPDFFilterDocumentInfo());
    ADD_FAILURE() << "a FIFO was taken as the output";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + Path("fifo.pdf") +
                               "\". It exists and is not a regular file");
  }
  std::vector<std::string> entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"begun.pdf", "fifo.pdf", "out.pdf"}));
}

// The first 64 pages hang from the root, as a short document's always did; the others from
// nodes of 64 kids, and nodes from nodes when there are more than 64 of them, so that a reader
// finds one page of a batch of thousands without reading a list of thousands. Each page is
// found in its place, by the test's reader and by the poppler tools.
TEST_F(PDFFilter, ALongDocumentHasABalancedPageTree) {
  constexpr int Pages = 64 + 64 * 64 + 5;
  for (int n = 0; n < Pages; ++n) {
    auto page = NewPage();
    if (n % 1000 == 999 || n == Pages - 1) {
      SetText(*page, "Helvetica", 10);
      page->AddText(TRect{10, 10, 200, 30}, 10, 10, "page " + std::to_string(n + 1),
                    MetaTextAlignmentLeft, MetaTextLayoutTop, MetaTextFlagAutoSize);
    }
    Store->AddSurface(std::move(page));
  }
  const TPdfReader pdf = Write();
  const std::vector<int> kids = pdf.Kids();
  ASSERT_EQ(kids.size(), size_t(Pages));
  EXPECT_NE(pdf.Object(kids[63]).find("/Parent 3 0 R"), std::string::npos);
  EXPECT_EQ(pdf.Object(kids[64]).find("/Parent 3 0 R"), std::string::npos);
  EXPECT_EQ(CountOf(pdf.Object(3), " 0 R"), 64u + 2u);
  // A reader looking for one page parses one object stream of at most 100 dictionaries.
  std::map<uint64_t, size_t> held;
  for (const TPdfReader::TEntry& entry : pdf.Entries)
    if (entry.Type == 2) ++held[entry.Field2];
  for (const auto& [stream, count] : held) EXPECT_LE(count, 100u) << "object stream " << stream;
  for (int n : {1000, 2000, Pages}) {
    EXPECT_NE(pdf.PageContents(n - 1).find("(page " + std::to_string(n) + ") Tj"),
              std::string::npos);
    int status = 0;
    const std::string text = RunTool("pdftotext -f " + std::to_string(n) + " -l " +
                                         std::to_string(n) + " '" + Path("out.pdf") + "' -",
                                     status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("page " + std::to_string(n)), std::string::npos) << text;
  }
}

// Pages handed to the writer's thread make the same file, byte for byte, as pages drawn in
// turn: more pages than the queue holds, each with its texts, a logo met on every page and a
// barcode of its own. A queued page that fails raises its error in a later call, drops the
// pages after it and leaves no file; a writer dropped with pages still queued leaves nothing.
TEST_F(PDFFilter, QueuedPagesMakeTheFileOfPagesDrawnInTurn) {
  const auto logo = SolidBitmap(40, 20, clNavy);
  const auto page = [&logo](int n) {
    auto surface = std::shared_ptr<TRLGraphicSurface>(NewPage());
    SetText(*surface, n % 3 == 0 ? "Courier New" : "Helvetica", 8 + n % 5);
    surface->AddText(TRect{10, 10, 300, 30}, 10, 10, "slip " + std::to_string(n),
                     MetaTextAlignmentRight, MetaTextLayoutTop, 0);
    surface->AddImage(10, 40, logo.get(), false);
    const auto barcode = PaintedBitmap(
        60 + n, 12, [n](int x, int) { return (x * (n + 3)) % 7 < 3 ? clBlack : clWhite; });
    surface->AddImage(10, 80, barcode.get(), false);
    return surface;
  };
  constexpr int Pages = 25;
  const int width = Store->OrientedWidthPixels(), height = Store->OrientedHeightPixels();
  {
    TRLPDFPageWriter writer(Path("drawn.pdf"), width, height, TRLPDFFilterDocumentInfo());
    for (int n = 0; n < Pages; ++n) writer.DrawPage(*page(n));
    writer.Finish();
  }
  {
    TRLPDFPageWriter writer(Path("queued.pdf"), width, height, TRLPDFFilterDocumentInfo());
    for (int n = 0; n < Pages; ++n) writer.QueuePage(page(n));
    writer.Finish();
  }
  const std::string drawn = ReadFileBytes(Path("drawn.pdf"));
  EXPECT_EQ(TPdfReader(drawn).Kids().size(), size_t(Pages));
  EXPECT_EQ(CountOf(drawn, "/Subtype/Image"), 1u);
  EXPECT_TRUE(ReadFileBytes(Path("queued.pdf")) == drawn);

  {
    TRLPDFPageWriter broken(Path("queued.pdf"), width, height, TRLPDFFilterDocumentInfo());
    broken.QueuePage(page(0));
    auto damaged = std::shared_ptr<TRLGraphicSurface>(NewPage());
    damaged->NewObject<TRLImageObject>().Data = "BMPnot a bitmap";
    try {
      broken.QueuePage(damaged);
      for (int n = 1; n < 100; ++n) broken.QueuePage(page(n));
      broken.Finish();
      ADD_FAILURE() << "the damaged page's error was lost";
    } catch (const EInvalidGraphic&) {
    }
    EXPECT_TRUE(broken.Broken());
    broken.QueuePage(page(1));
    EXPECT_THROW(broken.Finish(), EWriteError);
  }
  {
    TRLPDFPageWriter dropped(Path("dropped.pdf"), width, height, TRLPDFFilterDocumentInfo());
    for (int n = 0; n < Pages; ++n) dropped.QueuePage(page(n));
  }
  std::vector<std::string> entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"drawn.pdf", "queued.pdf"}));
  EXPECT_TRUE(ReadFileBytes(Path("queued.pdf")) == drawn);
}

}  // namespace pdffilter_test
