// The Excel export filter: its published settings and their checks, its caption and ShowModal,
// the file it names and the compound file it writes with its summary streams, read by olefile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxExportBIFF.h"
#include "report/model/vdxReport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

namespace {

TEST(BiffExportTest, DefaultsAndPublishedSettings) {
  TvdxBIFFExport filter(nullptr, true);
  EXPECT_EQ(filter.GetExportCaption(), "Excel 97/2000/XP file");
  EXPECT_EQ(filter.DefaultExt, ".xls");
  EXPECT_EQ(filter.ChunkSize(), 0);
  EXPECT_EQ(filter.RowHeightScale(), 1);
  EXPECT_EQ(filter.ParallelPages(), 0);
  EXPECT_EQ(filter.Inaccuracy, 10);
  EXPECT_TRUE(filter.GridLines && filter.Pictures && filter.ExportFormulas);
  EXPECT_FALSE(filter.SingleSheet || filter.FitPages || filter.DeleteEmptyRows);
  // Scripts and templates reach the checked settings through their setters.
  SetOrdProp(&filter, "ParallelPages", 4);
  SetFloatProp(&filter, "RowHeightScale", 1.5);
  SetOrdProp(&filter, "ChunkSize", 30);
  EXPECT_EQ(filter.ParallelPages(), 4);
  EXPECT_EQ(filter.RowHeightScale(), 1.5);
  EXPECT_EQ(filter.ChunkSize(), 30);
  EXPECT_THROW(SetOrdProp(&filter, "ParallelPages", 65), Exception);
  EXPECT_EQ(filter.ParallelPages(), 4);
}

TEST(BiffExportTest, SettersRejectValuesOutOfRange) {
  struct TCase {
    const char* Name;
    std::function<void(TvdxBIFFExport&)> Set;
    const char* Error;  // empty: accepted
  };
  const std::vector<TCase> cases = {
      {"ParallelPages 0", [](TvdxBIFFExport& f) { f.SetParallelPages(0); }, ""},
      {"ParallelPages 64", [](TvdxBIFFExport& f) { f.SetParallelPages(64); }, ""},
      {"ParallelPages 65", [](TvdxBIFFExport& f) { f.SetParallelPages(65); },
       "Invalid value of ParallelPages property: 65"},
      {"ParallelPages -1", [](TvdxBIFFExport& f) { f.SetParallelPages(-1); },
       "Invalid value of ParallelPages property: -1"},
      {"password 255", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(255, u'a')); }, ""},
      {"password 256", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(256, u'a')); },
       "Attempting to set a password of 256 characters. The maximum allowed length of a password "
       "is 255 characters."},
      {"ChunkSize 0", [](TvdxBIFFExport& f) { f.SetChunkSize(0); }, ""},
      {"ChunkSize -1", [](TvdxBIFFExport& f) { f.SetChunkSize(-1); },
       "Chunk size must be a non negative integer value."},
      {"RowHeightScale 0.01", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0.01); }, ""},
      {"RowHeightScale 0", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0); },
       "RowHeightScale must be positive"},
      {"RowHeightScale -2", [](TvdxBIFFExport& f) { f.SetRowHeightScale(-2); },
       "RowHeightScale must be positive"},
  };
  for (const TCase& c : cases) {
    TvdxBIFFExport filter(nullptr, true);
    try {
      c.Set(filter);
      EXPECT_STREQ(c.Error, "") << c.Name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Error) << c.Name;
      // A rejected value leaves the setting as it was.
      EXPECT_EQ(filter.ParallelPages(), 0);
      EXPECT_EQ(filter.Password(), u"");
      EXPECT_EQ(filter.ChunkSize(), 0);
      EXPECT_EQ(filter.RowHeightScale(), 1);
    }
  }
}

TEST(BiffExportTest, ShowModalWithAnOutputStreamAsksNothing) {
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  TMemoryStream out;
  filter.OutputStream = &out;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_TRUE(ui.Calls.empty());
}

// The streams of a compound file and its summary properties as olefile reads them.
std::string OleSummary(const std::string& file) {
  int status = 0;
  std::string listing = RunTool(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "ole=olefile.OleFileIO(sys.argv[1])\n"
      "print(sorted('/'.join(p).replace(chr(5),'^') for p in ole.listdir()))\n"
      "m=ole.get_metadata()\n"
      "for k in ('title','subject','author','keywords','last_saved_by','revision_number',"
      "'creating_application','comments','create_time','last_saved_time','security',"
      "'category','company','manager'):\n"
      " v=getattr(m,k)\n"
      " print(k, v.decode('cp1252') if isinstance(v, bytes) else v)\" '" +
          file + "' 2>&1",
      status);
  if (status != 0) listing += "(status " + std::to_string(status) + ")";
  return listing;
}

TEST(BiffExportTest, StartNamesTheFileAndRefusesChunksOnOneSheet) {
  TScratchFolder folder;
  TvdxBIFFExport filter(nullptr, true);
  EXPECT_FALSE(filter.Start());
  filter.FileName = "caixa.xls";
  filter.DefaultPath = folder.Path;
  ASSERT_TRUE(filter.Start());
  EXPECT_EQ(filter.FileName, folder.Path + "caixa.xls");
  EXPECT_FALSE(filter.SuppressPageHeadersFooters);
  filter.Finish();

  filter.SingleSheet = true;
  filter.SetChunkSize(50);
  try {
    filter.Start();
    ADD_FAILURE() << "chunks on a single sheet were accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SingleSheet must be False when exporting to chunks");
  }
  filter.SetChunkSize(0);
  ASSERT_TRUE(filter.Start());
  EXPECT_TRUE(filter.SuppressPageHeadersFooters);
  filter.Finish();

  // In the temporary folder, named after the report.
  TvdxReport report(nullptr);
  report.FileName = "/data/reports/Fechamento.vd3";
  filter.Report = &report;
  filter.ExportToTemp = true;
  ASSERT_TRUE(filter.Start());
  EXPECT_EQ(ExtractFileName(filter.FileName), "Fechamento.xls");
  filter.Finish();
  DeleteFile(filter.FileName);
}

TEST(BiffExportTest, FinishWritesTheWorkbookAndTheSummaryStreams) {
  TScratchFolder folder;
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowProgress = false;
  filter.FileName = folder.Path + "resumo.xls";
  filter.Title = "Fechamento de mar\xe7o";
  filter.Author = "Jo\xe3o";
  filter.Keywords = "caixa";
  filter.Revision = "3";
  filter.AppName = "Quelvimo";
  filter.Comment = "Conferido";
  filter.Category = "Financeiro";
  filter.Company = "Vendarolix";
  filter.CreationTime = EncodeDate(2026, 3, 31) + EncodeTime(17, 45, 0, 0);
  filter.OpenAfterExport = true;
  ui.Answers.push_back({mrOk, ""});
  ASSERT_TRUE(filter.Start());
  filter.Finish();
  EXPECT_EQ(ui.Calls.at(0), (TUiCall{"OpenUrl", "", filter.FileName}));
  EXPECT_EQ(OleSummary(filter.FileName),
            "['Workbook', '^DocumentSummaryInformation', '^SummaryInformation']\n"
            "title Fechamento de mar\xc3\xa7o\n"
            "subject None\n"
            "author Jo\xc3\xa3o\n"
            "keywords caixa\n"
            "last_saved_by Jo\xc3\xa3o\n"
            "revision_number 3\n"
            "creating_application Quelvimo\n"
            "comments Conferido\n"
            "create_time 2026-03-31 17:45:00\n"
            "last_saved_time 2026-03-31 17:45:00\n"
            "security 0\n"
            "category Financeiro\n"
            "company Vendarolix\n"
            "manager None\n");

  // Into a stream: nothing opened, and the stream is left open.
  TMemoryStream out;
  filter.OutputStream = &out;
  ASSERT_TRUE(filter.Start());
  filter.Finish();
  EXPECT_EQ(ui.Calls.size(), 1u);
  EXPECT_GT(out.Size(), 0);
  out.WriteBuffer("x", 1);
}

}  // namespace
