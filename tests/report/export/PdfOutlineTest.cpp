// The PDF export's navigation: the document outline and the link annotations, read back through
// qpdf's JSON, which resolves destinations to page positions and decrypts strings.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "PdfTestTools.h"

using namespace report;

namespace {

QJsonObject QpdfJson(const std::string& file, const std::string& options = "") {
  const std::string text = RunTool(
      "qpdf --json=2 --json-key=pages --json-key=outlines "
      "--json-key=qpdf " +
      options + " '" + file + "'");
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// A text string of qpdf's JSON ("u:" text, "b:" hexadecimal bytes) as the text it holds.
std::string JsonText(const QJsonValue& value) {
  const QString text = value.toString();
  if (text.startsWith("b:")) return QByteArray::fromHex(text.mid(2).toLatin1()).toStdString();
  return text.startsWith("u:") ? text.mid(2).toStdString() : text.toStdString();
}

// The outline as "title@page" with sub-items in brackets, items apart by blanks.
std::string OutlineText(const QJsonArray& items) {
  std::string text;
  for (const QJsonValue& value : items) {
    const QJsonObject item = value.toObject();
    if (!text.empty()) text += ' ';
    text += item["title"].toString().toStdString() + "@" +
            std::to_string(item["destpageposfrom1"].toInt());
    const QJsonArray kids = item["kids"].toArray();
    if (!kids.isEmpty()) text += "[" + OutlineText(kids) + "]";
  }
  return text;
}

// The links of page (from 1): "uri <text>" or "page <position from 1> at <top>", in array order.
std::vector<std::string> PageLinks(const QJsonObject& json, int page) {
  std::vector<std::string> pageRefs;
  for (const QJsonValue& value : json["pages"].toArray())
    pageRefs.push_back(value.toObject()["object"].toString().toStdString());
  const QJsonArray qpdf = json["qpdf"].toArray();
  const QJsonObject objects = qpdf.at(1).toObject();
  const auto object = [&](const QJsonValue& ref) -> QJsonValue {
    return objects.value("obj:" + ref.toString()).toObject().value("value");
  };
  std::vector<std::string> links;
  const QJsonObject pageObject =
      object(QString::fromStdString(pageRefs.at(size_t(page - 1)))).toObject();
  for (const QJsonValue& ref : pageObject["/Annots"].toArray()) {
    // A dropped link stays in the array as a null object.
    if (!object(ref).isObject()) continue;
    const QJsonObject annot = object(ref).toObject();
    if (annot.contains("/A")) {
      links.push_back("uri " + JsonText(annot["/A"].toObject()["/URI"]));
      continue;
    }
    const QJsonArray dest = annot["/Dest"].toArray();
    const std::string target = dest[0].toString().toStdString();
    const auto at = std::find(pageRefs.begin(), pageRefs.end(), target);
    links.push_back("page " + std::to_string(at - pageRefs.begin() + 1) + " at " +
                    std::to_string(dest[3].toInt()));
  }
  return links;
}

struct PdfOutlineTest : PdfTest {
  // Three pages of 1123 pixels (842.25 points) with a top margin of 10 mm, anchors "mark1" to
  // "mark3" at 100 pixels; the first page holds one memo per URL, 30 pixels apart.
  void BuildLinks(const std::vector<std::string>& urls) {
    TvdxReportPage& page = PdfPage(R);
    page.TopMargin = 10;
    auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
    TvdxMemoView& memo = R.AddMemo(band, 10, 0, 100, 20, u"x");
    R.Begin();
    for (int p = 1; p <= 3; p++) {
      R.NewPage(page);
      R.Anchor("mark" + std::to_string(p), 100);
      if (p > 1) continue;
      double top = 0;
      for (const std::string& url : urls) {
        memo.URL = url;
        R.Show(band, top);
        top += 30;
      }
    }
    R.End();
  }
};

TEST_F(PdfOutlineTest, TheOutlineOfAllPagesAndOfASelection) {
  BuildSampleReport(R, 3, 2);
  Filter.Outline = true;
  const std::string all = ExportToFile("all.pdf");
  EXPECT_EQ(QpdfCheck(all), "");
  EXPECT_EQ(OutlineText(QpdfJson(all)["outlines"].toArray()),
            "Page 1@1[Row 1@1 Row 2@1] Page 2@2[Row 3@2 Row 4@2] Page 3@3[Row 5@3 Row 6@3]");

  Filter.PageNumbers = "2-3";
  const std::string some = ExportToFile("some.pdf");
  EXPECT_EQ(QpdfCheck(some), "");
  EXPECT_EQ(OutlineText(QpdfJson(some)["outlines"].toArray()),
            "Page 2@1[Row 3@1 Row 4@1] Page 3@2[Row 5@2 Row 6@2]");

  // Encrypted titles read back through the password.
  Filter.UserPassword = "user";
  const std::string encrypted = ExportToFile("encrypted.pdf");
  EXPECT_EQ(QpdfCheck(encrypted, "--password=user"), "");
  EXPECT_EQ(OutlineText(QpdfJson(encrypted, "--password=user")["outlines"].toArray()),
            "Page 2@1[Row 3@1 Row 4@1] Page 3@2[Row 5@2 Row 6@2]");
}

TEST_F(PdfOutlineTest, OutlineObjectsInPreOrderWithTopsInPoints) {
  BuildSampleReport(R, 1, 2);
  Filter.Outline = true;
  Filter.Compressed = false;
  const std::string pdf = ExportToString();
  // 1 page tree, 2 the title's link, 3 content, 4 the memo's font, 5 page, 6 to 10 the font's
  // program, descriptor, maps and CID font, 11 information, 12 the root, 13 "Page 1", 14 and 15
  // its rows, the link written as 2, 16 the catalog. A4 is 842.25 points high.
  for (const char* expected :
       {"12 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 1\r\n/First 13 0 R\r\n/Last 13 0 R\r\n>>",
        "13 0 obj\r\n<<\r\n/Title <FEFF005000610067006500200031>\r\n/Parent 12 0 R\r\n/First 14 "
        "0 R\r\n/Last 15 0 R\r\n/Count 2\r\n/Dest [5 0 R /XYZ 0 842 0]\r\n>>",
        "14 0 obj\r\n<<\r\n/Title <FEFF0052006F007700200031>\r\n/Parent 13 0 R\r\n/Next 15 0 "
        "R\r\n/Dest [5 0 R /XYZ 0 797 0]",
        "15 0 obj\r\n<<\r\n/Title <FEFF0052006F007700200032>\r\n/Parent 13 0 R\r\n/Prev 14 0 "
        "R\r\n/Dest [5 0 R /XYZ 0 782 0]",
        "/PageMode /UseOutlines\r\n/Outlines 12 0 R\r\n"})
    EXPECT_NE(pdf.find(expected), std::string::npos) << expected;
  EXPECT_NE(pdf.find("/Size 17\r\n"), std::string::npos);
}

TEST_F(PdfOutlineTest, NoOutlineItemOnAWrittenPageWritesNoOutline) {
  BuildSampleReport(R, 2, 1);
  Filter.Outline = true;
  Filter.PageNumbers = "9";
  const std::string pdf = ExportToString();
  EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
}

TEST_F(PdfOutlineTest, LinksByUrl) {
  // Tops: page height 842.25 minus the margin offset 0.5 minus 100 x 0.75 for the anchors.
  const struct {
    const char* Url;
    const char* Link;
  } cases[] = {
      {"@3", "page 3 at 842"},
      {"#MARK2", "page 2 at 767"},
      {"https://example.com/a?b=(c)", "uri https://example.com/a?b=(c)"},
      {"https://example.com/a(b", "uri https://example.com/a(b"},
      {"file://c:\\temp\\a b.txt", "uri file://c:\\temp\\a b.txt"},
      {"https://example.com/\xE7\xE3o", "uri https://example.com/%C3%A7%C3%A3o"},
      {"https://example.com/a\tb\x01", "uri https://example.com/a%09b%01"},
      {"@x", nullptr},
      {"@", nullptr},
      {"@0", nullptr},
      {"@99", nullptr},
      {"#nowhere", nullptr},
  };
  std::vector<std::string> urls;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    urls.push_back(c.Url);
    if (c.Link) expected.push_back(c.Link);
  }
  BuildLinks(urls);
  const std::string file = ExportToFile();
  EXPECT_EQ(QpdfCheck(file), "");
  EXPECT_EQ(PageLinks(QpdfJson(file), 1), expected);
  const std::string pdf = ReadFileBytes(file);
  EXPECT_NE(pdf.find("/URI <68747470733A2F2F6578616D706C652E636F6D2F612862>"), std::string::npos);
  EXPECT_NE(pdf.find("/URI (file://c:\\\\temp\\\\a b.txt)"), std::string::npos);
}

TEST_F(PdfOutlineTest, ASelectionDropsJumpsToPagesLeftOutAndEncryptionKeepsTheRest) {
  BuildLinks({"@2", "@3", "https://example.com/x\\y", "#mark3"});
  Filter.PageNumbers = "1,3";
  Filter.UserPassword = "user";
  Filter.Outline = true;
  const std::string file = ExportToFile();
  EXPECT_EQ(QpdfCheck(file, "--password=user"), "");
  const QJsonObject json = QpdfJson(file, "--password=user");
  EXPECT_EQ(
      PageLinks(json, 1),
      (std::vector<std::string>{"page 2 at 842", "uri https://example.com/x\\y", "page 2 at 767"}));
}

TEST_F(PdfOutlineTest, JumpsToPagesTheWalkNeverWroteAreDropped) {
  BuildLinks({"@2", "@1"});
  Filter.Report = &R.Report;
  Filter.PreviewPages = &R.Pages;
  Filter.FileName = Folder.Path + "cancelled.pdf";
  // A walk cancelled after its first page.
  ASSERT_TRUE(Filter.Start());
  TvdxPage* page = R.Pages.GetPage(0);
  Filter.StartPage(page, 0);
  for (TvdxComponent* band : page->Objects()) {
    Filter.ExportObject(band);
    for (TvdxComponent* view : band->Objects()) Filter.ExportObject(view);
  }
  Filter.FinishPage(page, 0);
  Filter.Finish();
  const std::string file = Filter.FileName;
  EXPECT_EQ(QpdfCheck(file), "");
  EXPECT_EQ(PageLinks(QpdfJson(file), 1), (std::vector<std::string>{"page 1 at 842"}));
}

}  // namespace
