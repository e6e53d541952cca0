// The PDF export's document skeleton: numbering, cross-reference table, catalog and information,
// the output's file name and stream, repeatable output, and what an error leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "PdfTestTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "report/export/vdxExportPDF_Pipeline.h"
#include "report/export/vdxmd5.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "support/FileSizeLimit.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// One page holding one rectangle.
void OneShapePage(TPreparedReport& r, int pages = 1) {
  TvdxReportPage& page = PdfPage(r);
  auto& band = r.AddBand<TvdxMasterData>(page, 0, 40);
  r.AddShape(band, 10, 10, 20, 20, skRectangle);
  r.Begin();
  for (int i = 0; i < pages; i++) {
    r.NewPage(page);
    r.Show(band, 0);
  }
  r.End();
}

// The offset at which "n 0 obj" begins.
size_t ObjectOffset(const std::string& pdf, int n) {
  const std::string header = std::to_string(n) + " 0 obj\r\n";
  for (size_t at = pdf.find(header); at != std::string::npos; at = pdf.find(header, at + 1))
    if (at == 0 || pdf[at - 1] == '\n') return at;
  return std::string::npos;
}

std::string ObjectText(const std::string& pdf, int n) {
  const size_t at = ObjectOffset(pdf, n);
  return at == std::string::npos ? "" : pdf.substr(at, pdf.find("endobj", at) - at);
}

// The cross-reference table's offsets in object order, from object 1.
std::vector<size_t> XrefOffsets(const std::string& pdf) {
  const std::vector<std::string> lines = PdfLines(pdf.substr(pdf.rfind("\r\nxref\r\n") + 2));
  std::vector<size_t> offsets;
  for (size_t i = 3; i < lines.size() && lines[i] != "trailer"; ++i)
    offsets.push_back(std::stoul(lines[i].substr(0, 10)));
  return offsets;
}

TEST_F(PdfTest, TheConstructorsDefaultsAndTexts) {
  TvdxPDFExport filter(nullptr);
  EXPECT_EQ(filter.FilterDesc, "Adobe PDF file (*.pdf)|*.pdf");
  EXPECT_EQ(filter.DefaultExt, ".pdf");
  EXPECT_EQ(filter.GetExportCaption(), "PDF file");
  EXPECT_EQ(filter.Author, u"Vendarolix");
  EXPECT_EQ(filter.Subject, u"Vendarolix PDF export");
  EXPECT_EQ(filter.Quality, 95);
  EXPECT_EQ(filter.ProtectionFlags(), (TvdxPDFEncBits{ePrint, eModify, eCopy, eAnnot}));
  EXPECT_TRUE(filter.Compressed);
  EXPECT_TRUE(filter.HTMLTags);
  EXPECT_FALSE(filter.PrintScaling);
}

TEST_F(PdfTest, AnExportOfNoPageIsACompleteDocument) {
  OneShapePage(R);
  Filter.PageNumbers = "9";
  const std::string file = ExportToFile();
  EXPECT_EQ(QpdfCheck(file), "");
  const std::string pdf = ReadFileBytes(file);
  EXPECT_NE(ObjectText(pdf, 1).find("/Kids [\r\n]\r\n/Count 0\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Title <FEFF>\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/DisplayDocTitle"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseNone\r\n/ViewerPreferences <<\r\n/PrintScaling /None\r\n>>\r\n"
                     ">>\r\nendobj"),
            std::string::npos);
}

TEST_F(PdfTest, OnePageNumbersItsObjectsInWritingOrder) {
  OneShapePage(R);
  Filter.Title = u"Sales";
  const std::string pdf = ExportToString();
  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.5\r\n");
  EXPECT_NE(ObjectText(pdf, 1).find("/Type /Pages\r\n/Kids [3 0 R \r\n]\r\n/Count 1"),
            std::string::npos);
  EXPECT_NE(ObjectText(pdf, 2).find("<< /Filter /FlateDecode /Length "), std::string::npos);
  const std::string page = ObjectText(pdf, 3);
  EXPECT_EQ(page,
            "3 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n/MediaBox [0 0 595.50 842.25 ]\r\n"
            "/Resources <<\r\n/Font << >>\r\n>>\r\n/Contents 2 0 R\r\n>>\r\n");
  EXPECT_NE(ObjectText(pdf, 4).find("/Title <FEFF00530061006C00650073>\r\n"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, 4).find("/CreationDate (D:20240305140709)\r\n"
                                    "/ModDate (D:20240305140709)\r\n"),
            std::string::npos);
  EXPECT_NE(ObjectText(pdf, 5).find("/Type /Catalog\r\n/Pages 1 0 R\r\n"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, 5).find("/DisplayDocTitle true"), std::string::npos);

  const size_t xref = pdf.find("\r\nxref\r\n") + 2;
  const std::vector<std::string> lines = PdfLines(pdf.substr(xref));
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[1], "0 6");
  EXPECT_EQ(lines[2], "0000000000 65535 f");
  for (int n = 1; n <= 5; n++) {
    EXPECT_EQ(lines[size_t(n) + 2].size() + 2, 20u);
    EXPECT_EQ(std::stoul(lines[size_t(n) + 2].substr(0, 10)), ObjectOffset(pdf, n)) << n;
  }
  EXPECT_EQ(lines[8], "trailer");
  EXPECT_EQ(lines[10], "/Size 6");
  EXPECT_EQ(lines[11], "/Root 5 0 R");
  EXPECT_EQ(lines[12], "/Info 4 0 R");
  const std::string id = MD5String(PdfFixedGuid);
  EXPECT_EQ(lines[13], "/ID [<" + id + "><" + id + ">]");
  EXPECT_EQ(lines[16], std::to_string(xref));
  EXPECT_EQ(lines[17], "%%EOF");
}

// More pages than wait for their streams at once, each naming itself, plain and encrypted: the
// pages follow each other in the document and in the page tree as drawn, and every object of
// the cross-reference table begins at its offset.
TEST_F(PdfTest, ManyPagesComeOutInTheirOrderAtTheirOffsets) {
  constexpr int Pages = 11;
  TvdxReportPage& page = PdfPage(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 40);
  TvdxMemoView& memo = R.AddMemo(band, 10, 10, 200, 20, u"");
  R.Begin();
  for (int i = 1; i <= Pages; i++) {
    memo.SetText(u"Sheet " + Utf8ToWide(std::to_string(i)));
    R.NewPage(page);
    R.Show(band, 0);
  }
  R.End();
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted);
    Filter.UserPassword = encrypted ? "u" : "";
    const std::string file = ExportToFile(encrypted ? "encrypted.pdf" : "plain.pdf");
    EXPECT_EQ(QpdfCheck(file, encrypted ? "--password=u" : ""), "");
    const std::string pdf = ReadFileBytes(file);
    const std::vector<size_t> offsets = XrefOffsets(pdf);
    ASSERT_GT(offsets.size(), size_t(2 * Pages));
    for (size_t n = 1; n <= offsets.size(); n++)
      EXPECT_EQ(offsets[n - 1], ObjectOffset(pdf, int(n))) << n;
    // 2 content and 3 the font reserved with the first page, 4 that page; then two a page.
    std::string kids = "/Kids [4 0 R ";
    for (int i = 1; i < Pages; i++) kids += std::to_string(4 + 2 * i) + " 0 R ";
    EXPECT_NE(ObjectText(pdf, 1).find(kids + "\r\n]"), std::string::npos) << ObjectText(pdf, 1);
    for (int i = 1; i < Pages; i++)
      EXPECT_LT(ObjectOffset(pdf, 3 + 2 * i), ObjectOffset(pdf, 4 + 2 * i));
    const std::string text = RunTool("pdftotext -upw u '" + file + "' -");
    size_t at = 0;
    for (int i = 1; i <= Pages; i++) {
      at = text.find("Sheet " + std::to_string(i) + "\n", at);
      EXPECT_NE(at, std::string::npos) << i << "\n" << text;
    }
  }
}

// The worker takes the pages in the order given and makes each stream object of that page's
// draft; the first is held until the test lets it go.
TEST(PdfPagePipeline, PagesComeBackInTheOrderGivenWithTheirErrors) {
  TvdxPDFPagePipeline pipeline;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  const auto page = [](int index) {
    TvdxPDFPagePipeline::TPage made;
    made.Index = index;
    made.PageObject = "page " + std::to_string(index);
    made.Draft.Ops = "content " + std::to_string(index);
    return made;
  };
  const auto stream = [](const TvdxPDFPageDraft& draft, std::string& made) {
    made += "stream of " + draft.Ops;
  };
  pipeline.Add(page(0), [open, stream](const TvdxPDFPageDraft& draft, std::string& made) {
    open.wait();
    stream(draft, made);
  });
  pipeline.Add(page(1), stream);
  pipeline.Add(page(2), [](const TvdxPDFPageDraft&, std::string& made) {
    made += "half a stream";
    throw Exception("no memory for page 2");
  });
  pipeline.Add(page(3), stream);
  EXPECT_FALSE(pipeline.TakeOldest(false)) << "the first page's stream is not made yet";
  EXPECT_EQ(pipeline.Count(), 4u);
  gate.set_value();
  for (int index = 0; index < 4; index++) {
    SCOPED_TRACE(index);
    std::optional<TvdxPDFPagePipeline::TPage> taken = pipeline.TakeOldest(true);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Index, index);
    EXPECT_EQ(taken->PageObject, "page " + std::to_string(index));
    if (index != 2) {
      EXPECT_EQ(taken->StreamObject, "stream of content " + std::to_string(index));
      EXPECT_FALSE(taken->Error);
      pipeline.Recycle(std::move(*taken));
      continue;
    }
    EXPECT_EQ(taken->StreamObject, "");
    ASSERT_TRUE(taken->Error);
    try {
      std::rethrow_exception(taken->Error);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "no memory for page 2");
    }
  }
  EXPECT_FALSE(pipeline.TakeOldest(true));
  // Rooms given back come out empty, and a page that fills one holds only its own stream.
  EXPECT_EQ(pipeline.SpareDraft().Ops, "");
  // A lone page is not worth waking the worker for until the walk waits for it.
  pipeline.Add(page(4), stream);
  const std::optional<TvdxPDFPagePipeline::TPage> lone = pipeline.TakeOldest(true);
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->StreamObject, "stream of content 4");
  // Pages never taken go with the pipeline.
  for (int index = 5; index < 40; index++)
    pipeline.Add(page(index),
                 [](const TvdxPDFPageDraft&, std::string& made) { made.assign(1000, 's'); });
}

TEST_F(PdfTest, AFixedIdentifierAndClockMakeTheSameBytes) {
  OneShapePage(R, 2);
  const std::string first = ExportToString();
  EXPECT_EQ(ExportToString(), first);
  Filter.NewGuidText = NewRandomGuidText;
  const std::string random = ExportToString();
  EXPECT_NE(random, first);
  EXPECT_EQ(random.size(), first.size());
  const std::string guid = NewRandomGuidText();
  EXPECT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.find_first_not_of("{}-0123456789ABCDEF"), std::string::npos);
}

TEST_F(PdfTest, AFileNameWithoutFolderGoesToTheDefaultPath) {
  OneShapePage(R);
  Filter.FileName = "report.pdf";
  Filter.DefaultPath = Folder.Path.substr(0, Folder.Path.size() - 1);
  EXPECT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.FileName, Folder.Path + "report.pdf");
  EXPECT_EQ(QpdfCheck(Folder.Path + "report.pdf"), "");
}

TEST_F(PdfTest, AnOutputStreamTakesTheDocumentAndStaysOpen) {
  OneShapePage(R);
  TScriptedUiService ui;
  TStringStream out;
  Filter.OutputStream = &out;
  Filter.FileName = "report.pdf";
  Filter.DefaultPath = Folder.Path;
  Filter.OpenAfterExport = true;
  EXPECT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(Folder.FileCount(), 0);
  EXPECT_TRUE(ui.Calls.empty());
  out.WriteBuffer("%", 1);
  EXPECT_EQ(out.DataString().substr(0, 8), "%PDF-1.5");
  EXPECT_EQ(out.DataString().substr(out.DataString().size() - 8), "%%EOF\r\n%");
}

TEST_F(PdfTest, OpenAfterExportOpensTheFileThroughTheUiService) {
  OneShapePage(R);
  TScriptedUiService ui;
  ui.Answers.push_back({});
  Filter.OpenAfterExport = true;
  const std::string file = ExportToFile();
  EXPECT_EQ(ui.Calls, (std::vector<TUiCall>{{"OpenUrl", "", file}}));
  EXPECT_EQ(QpdfCheck(file), "");
}

TEST_F(PdfTest, NothingToWriteToExportsNothing) {
  OneShapePage(R);
  EXPECT_FALSE(R.Pages.Export(&Filter));
  EXPECT_EQ(Folder.FileCount(), 0);
}

TEST_F(PdfTest, ExportToTempLeavesOnlyThePdf) {
  OneShapePage(R);
  Filter.ExportToTemp = true;
  EXPECT_TRUE(R.Pages.Export(&Filter));
  const std::string pdf = Filter.FileName;
  EXPECT_EQ(ExtractFileExt(pdf), ".pdf");
  EXPECT_EQ(QpdfCheck(pdf), "");
  EXPECT_FALSE(FileExists(ChangeFileExt(pdf, ".tmp")));
  std::filesystem::remove(pdf);

  R.Report.FileName = "/somewhere/sales.vd3";
  EXPECT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.FileName, GetTempFolder() + "sales.pdf");
  std::filesystem::remove(Filter.FileName);
}

// Five pages whose third holds a view whose picture would not fit in memory.
void PagesFailingOnTheThird(TPreparedReport& r) {
  TvdxReportPage& page = PdfPage(r);
  auto& band = r.AddBand<TvdxMasterData>(page, 0, 40);
  r.AddShape(band, 10, 10, 20, 20, skRectangle);
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  TvdxPictureView& picture = r.AddPicture(band, 0, 0, 20, 20, bitmap);
  picture.SetName("Huge");
  r.Begin();
  for (int i = 1; i <= 5; i++) {
    picture.SetWidth(i == 3 ? 12000 : 20);
    picture.SetHeight(i == 3 ? 12000 : 20);
    r.NewPage(page);
    r.Show(band, 0);
  }
  r.End();
}

// An export that does not reach its end (an error on page 3 of 5, a cancel, a full disk) puts
// no file under the output's name and leaves an earlier file of that name as it was; the error
// names the view, or the file and the system's reason. Only the whole document replaces it.
TEST_F(PdfTest, AnExportThatStopsEarlyKeepsTheEarlierFile) {
  PagesFailingOnTheThird(R);
  const std::string file = Folder.Path + "out.pdf";
  const auto earlier = [&] {
    std::ofstream(file, std::ios::binary) << "earlier";
    R.Report.Errors()->Clear();
  };
  const auto kept = [&] {
    EXPECT_EQ(ReadFileBytes(file), "earlier");
    EXPECT_EQ(Folder.FileCount(), 1) << "a temporary file was left";
  };

  earlier();
  ExportToFile();
  kept();
  ASSERT_EQ(R.Report.Errors()->Count(), 1);
  EXPECT_NE(R.Report.Errors()->Get(0).find("\"Huge\""), std::string::npos);

  earlier();
  R.Report.Errors()->Clear();
  Filter.OnBeginExport = [&](TObject*) { R.Report.SetTerminated(true); };
  EXPECT_TRUE(R.Pages.Export(&Filter));
  Filter.OnBeginExport = nullptr;
  kept();
  EXPECT_EQ(R.Report.Errors()->Count(), 0);

  // Into a caller's stream the walk still completes the document with the pages it wrote.
  TStringStream out;
  Filter.OutputStream = &out;
  R.Report.Errors()->Clear();
  EXPECT_FALSE(R.Pages.Export(&Filter));
  Filter.OutputStream = nullptr;
  EXPECT_EQ(out.DataString().substr(out.DataString().size() - 7), "%%EOF\r\n");
}

// A disk that fills in the middle of the pages or at the last bytes of the document.
TEST_F(PdfTest, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
  OneShapePage(R, 400);
  const size_t whole = ExportToString().size();
  ASSERT_GT(whole, 2 * 65536u) << "the pages are flushed to the file more than once";
  const std::string file = Folder.Path + "out.pdf";
  for (const rlim_t room : {rlim_t(2000), rlim_t(whole - 10)}) {
    SCOPED_TRACE(room);
    std::ofstream(file, std::ios::binary) << "earlier";
    R.Report.Errors()->Clear();
    bool done = true;
    {
      TFileSizeLimit full(room);
      Filter.FileName = file;
      done = R.Pages.Export(&Filter);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(ReadFileBytes(file), "earlier");
    EXPECT_EQ(Folder.FileCount(), 1) << "a temporary file was left";
    ASSERT_EQ(R.Report.Errors()->Count(), 1);
    const std::string error(R.Report.Errors()->Get(0));
    EXPECT_EQ(error.rfind("Cannot create file \"" + file + "\". Stream write error: ", 0), 0u)
        << error;
    EXPECT_NE(error.find(": File too large"), std::string::npos) << error;
  }
}

}  // namespace
