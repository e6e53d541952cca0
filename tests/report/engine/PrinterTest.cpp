// The printer layer: the virtual printer of a system without printers, the device-mode record a
// job's settings go into, and jobs on the private print server of the CTest fixture (see
// tests/platform/printing/cups-test-server.sh).
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "PrintServerDir.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Files.h"
#include "report/engine/vdxPrinter.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"

using namespace report;

namespace {

struct TUnreachableServer {
  TUnreachableServer() { cupsSetServer("127.0.0.1:1"); }
  ~TUnreachableServer() { cupsSetServer(nullptr); }
};

TEST(VirtualPrinterTest, WithoutAServerTheListHoldsOnlyTheVirtualPrinterWithThePaperTable) {
  TUnreachableServer unreachable;
  TvdxPrinters printers;
  EXPECT_FALSE(printers.PhysicalPrintersFound);
  EXPECT_TRUE(printers.PrinterNames.empty());
  ASSERT_EQ(printers.PrinterObjects.size(), 1u);
  TvdxCustomPrinter* printer = printers.GetActivePrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->PrinterName, "Virtual");
  EXPECT_TRUE(printer->DeviceInfoLoaded);
  EXPECT_EQ(printer->DpiY, 600);
  EXPECT_TRUE(printer->Canvas().IsPrinter());
  EXPECT_EQ(printer->Canvas().PixelsPerInchY(), 600);

  ASSERT_EQ(printer->PaperList.size(), 67u);
  EXPECT_EQ(printer->PaperList[0].Name, "Custom");
  EXPECT_EQ(printer->PaperList[0].Number, 256);
  for (size_t i = 1; i < printer->PaperList.size(); i++) {
    const int expected = int(i) < 48 ? int(i) : int(i) + 2;  // 48 and 49 do not exist
    EXPECT_EQ(printer->PaperList[i].Number, expected) << i;
    // The table has no names; lists show the usual one of each size.
    EXPECT_NE(printer->PaperList[i].Name, "") << i;
  }
  EXPECT_EQ(printer->PaperList[1].Name, "Letter");
  EXPECT_EQ(printer->PaperList[9].Name, "A4");
  ASSERT_EQ(printer->BinList.size(), 1u);
  EXPECT_EQ(printer->BinList[0].Name, "Default");
  EXPECT_EQ(printer->BinList[0].Number, 7);

  EXPECT_EQ(printer->PaperByName("(none)"), 256);
  EXPECT_EQ(printer->PaperByName("CUSTOM"), 256);
  EXPECT_EQ(printer->BinByName("Upper tray"), 7);
  EXPECT_EQ(printer->IndexOfPaper(9), 9);
  EXPECT_EQ(printer->IndexOfPaper(48), -1);
  EXPECT_EQ(printer->IndexOfBin(7), 0);

  setenv("LPDEST", "nowhere", 1);
  printers.SetPrinterIndex(-1);
  unsetenv("LPDEST");
  EXPECT_EQ(printers.ActiveIndex, -1);
  EXPECT_EQ(printers.GetActivePrinter(), nullptr);
}

TEST(VirtualPrinterTest, PageGeometryComesFromThePaperTableTurnedByTheOrientation) {
  TvdxVirtualPrinter printer("Virtual", "");
  printer.LoadDeviceInfo();
  struct Case {
    int paper;
    double width, height;
    TPrinterOrientation orientation;
    int number;
    double paperWidth, paperHeight;
  };
  const Case cases[] = {
      {9, 0, 0, poLandscape, 9, 297, 210},
      {9, 0, 0, poPortrait, 9, 210, 297},
      {48, 123, 45, poPortrait, 256, 123, 45},
      {256, 100, 50, poLandscape, 256, 100, 50},
  };
  for (const Case& c : cases) {
    printer.SetPageGeometry(c.paper, c.width, c.height, c.orientation);
    EXPECT_EQ(printer.PaperNumber, c.number) << c.paper;
    EXPECT_EQ(printer.PaperWidthMm, c.paperWidth) << c.paper;
    EXPECT_EQ(printer.PaperHeightMm, c.paperHeight) << c.paper;
    EXPECT_EQ(printer.PageOrientation, c.orientation) << c.paper;
    for (double margin :
         {printer.LeftMarginMm, printer.TopMarginMm, printer.RightMarginMm, printer.BottomMarginMm})
      EXPECT_EQ(margin, 5) << c.paper;
  }
  printer.ApplyPrintSettings(9, 0, 0, poPortrait, 3, dmVertical, 2);
  EXPECT_EQ(printer.ChosenBin, 3);
}

TEST(DeviceModeTest, PrintSettingsGoIntoTheDeviceModeWithTheirFieldFlags) {
  TUnreachableServer unreachable;
  TvdxPrinter printer("pdf", "");
  printer.DefaultDuplex = DMDUP_SIMPLEX;
  printer.DefaultBin = 2;

  printer.ApplyPrintSettings(256, 100, 50, poLandscape, 7, dmNone, 3);
  const TvdxDevMode& mode = printer.DevMode;
  EXPECT_EQ(mode.PaperLength, 1000);
  EXPECT_EQ(mode.PaperWidth, 500);
  EXPECT_EQ(mode.Fields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
  EXPECT_EQ(mode.Fields & DM_DUPLEX, 0u);
  EXPECT_EQ(mode.Duplex, DMDUP_SIMPLEX);
  EXPECT_EQ(mode.Orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode.Copies, 3);
  EXPECT_EQ(mode.DefaultSource, 2);  // the default bin

  struct Case {
    TvdxDuplexMode duplex;
    int chosen;
    int value;
    bool flag;
  };
  const Case cases[] = {{dmSimplex, -1, DMDUP_SIMPLEX, false},
                        {dmVertical, -1, DMDUP_VERTICAL, true},
                        {dmHorizontal, -1, DMDUP_HORIZONTAL, true},
                        {dmSimplex, DMDUP_VERTICAL, DMDUP_VERTICAL, true}};
  for (const Case& c : cases) {
    printer.DevMode.Fields = 0;
    printer.ChosenDuplex = c.chosen;
    printer.ChosenBin = 4;
    printer.ApplyPrintSettings(9, 0, 0, poPortrait, 7, c.duplex, 1);
    EXPECT_EQ(mode.Duplex, c.value) << c.duplex;
    EXPECT_EQ((mode.Fields & DM_DUPLEX) != 0, c.flag) << c.duplex;
    EXPECT_EQ(mode.PaperLength, 0);
    EXPECT_EQ(mode.DefaultSource, 4);  // the chosen bin
  }
}

class PrintServerTest : public ::testing::Test {
protected:
  static inline bool HasServer = false;
  static void SetUpTestSuite() { HasServer = UseTestPrintServer(PrintServerDir); }
  void SetUp() override {
    if (!HasServer) GTEST_SKIP() << "no test print server: run through ctest, which starts it";
  }

  static std::string PdfInfo(const std::string& file) {
    return RunTool("pdfinfo -f 1 -l 9 '" + file + "'");
  }
  // Draws count pages, each a rectangle.
  static void DrawPages(TvdxCustomPrinter& printer, int count) {
    for (int i = 0; i < count; i++) {
      printer.StartPage();
      printer.Canvas().Rectangle(0, 0, 100 + i, 100);
      printer.EndPage();
    }
  }
};

TEST_F(PrintServerTest, TheServersPrintersAreListedWithTheirPapersAndBins) {
  TvdxPrinters printers;
  EXPECT_TRUE(printers.PhysicalPrintersFound);
  ASSERT_EQ(printers.PrinterNames, (std::vector<std::string>{"pdf", "raw"}));
  EXPECT_EQ(printers.ActiveIndex, 0);  // no default: the first printer
  TvdxCustomPrinter& pdf = *printers.PrinterAt(0);
  ASSERT_TRUE(pdf.DeviceInfoLoaded);
  EXPECT_EQ(pdf.PaperByName("A4"), 9);
  EXPECT_EQ(pdf.PaperList[0].Number, 256);
  EXPECT_EQ(pdf.IndexOfPaper(256), 0);  // listed once
  EXPECT_EQ(pdf.BinList[0].Number, 7);
  EXPECT_EQ(pdf.IndexOfBin(7), 0);
  EXPECT_EQ(pdf.BinList.size(), 3u);
  EXPECT_EQ(pdf.DpiY, 600);

  pdf.SetPageGeometry(9, 0, 0, poLandscape);
  EXPECT_EQ(pdf.PaperWidthMm, 297);
  EXPECT_EQ(pdf.PaperHeightMm, 210);

  setenv("LPDEST", "RAW", 1);
  TvdxPrinters withDefault;
  unsetenv("LPDEST");
  EXPECT_EQ(withDefault.ActiveIndex, 1);
}

TEST_F(PrintServerTest, DrawnPagesArriveAsOneJobUntilTheSettingsChange) {
  TvdxPrinter printer("pdf", "");
  printer.LoadDeviceInfo();
  ASSERT_TRUE(printer.DeviceInfoLoaded);
  printer.JobTitle = "Two pages";
  printer.ApplyPrintSettings(9, 0, 0, poPortrait, 7, dmNone, 1);
  printer.StartJob();
  DrawPages(printer, 2);
  printer.EndJob();
  ASSERT_EQ(printer.SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", printer.SentJobs[0]), "");
  const std::string info = PdfInfo(PrintServerDir + "/out/pdf.out");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  for (const char* page : {"Page    1 size:  595 x 842 pts", "Page    2 size:  595 x 842 pts"})
    EXPECT_NE(info.find(page), std::string::npos) << info;

  printer.JobTitle = "Two bins";
  printer.StartJob();
  DrawPages(printer, 1);
  printer.ApplyPrintSettings(9, 0, 0, poPortrait, DMBIN_UPPER, dmNone, 1);
  DrawPages(printer, 1);
  printer.EndJob();
  ASSERT_EQ(printer.SentJobs.size(), 2u);
  EXPECT_LT(printer.SentJobs[0], printer.SentJobs[1]);
  for (int id : printer.SentJobs) ASSERT_EQ(WaitForTestPrintJob("pdf", id), "");
  int titled = 0;
  for (const TTestPrintJob& job : TestPrintJobs("pdf"))
    if (job.Id == printer.SentJobs[0] || job.Id == printer.SentJobs[1])
      titled += job.Title == "Two bins";
  EXPECT_EQ(titled, 2);
  EXPECT_EQ(printer.DevMode.DefaultSource, printer.DefaultBin);  // the job's bin is forgotten
}

TEST_F(PrintServerTest, AJobEndsOnceAndAnAbortedJobSendsNothing) {
  TvdxPrinter printer("pdf", "");
  printer.LoadDeviceInfo();
  const size_t before = TestPrintJobs("pdf").size();
  printer.StartJob();
  DrawPages(printer, 1);
  printer.AbortJob();
  printer.EndJob();
  EXPECT_FALSE(printer.JobActive);
  EXPECT_TRUE(printer.SentJobs.empty());

  printer.StartJob();
  DrawPages(printer, 1);
  printer.EndJob();
  printer.EndJob();
  EXPECT_EQ(printer.SentJobs.size(), 1u);
  EXPECT_EQ(TestPrintJobs("pdf").size(), before + 1);
}

TEST_F(PrintServerTest, APrinterGoneFromTheServerIsNamedInTheError) {
  TvdxPrinter gone("removed", "");
  gone.LoadDeviceInfo();
  EXPECT_FALSE(gone.DeviceInfoLoaded);
  gone.StartJob();
  try {
    gone.StartPage();
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer 'removed' not found");
  }
  gone.AbortJob();
  EXPECT_FALSE(gone.JobActive);
}

TEST_F(PrintServerTest, WithoutAUserThePropertiesDialogChangesNothing) {
  TvdxPrinter printer("pdf", "");
  printer.LoadDeviceInfo();
  const TvdxDevMode before = printer.DevMode;
  printer.ShowPropertiesDialog();
  EXPECT_EQ(printer.ChosenBin, -1);
  EXPECT_EQ(printer.ChosenDuplex, -1);
  EXPECT_EQ(printer.DevMode.DefaultSource, before.DefaultSource);
  EXPECT_EQ(printer.DevMode.PaperSize, before.PaperSize);
}

TEST_F(PrintServerTest, ARawJobsBytesArriveUnchanged) {
  TvdxPrinter printer("raw", "");
  std::string data;
  for (int i = 0; i < 256; ++i) data.push_back(char(i));
  printer.StartRawJob();
  printer.WriteRaw(data.substr(0, 100));
  printer.WriteRaw(data.substr(100));
  printer.EndRawJob();
  ASSERT_EQ(printer.SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("raw", printer.SentJobs[0]), "");
  EXPECT_EQ(ReadFileBytes(PrintServerDir + "/out/raw.out"), data);
}

TEST_F(PrintServerTest, AnOutputFileTakesTheJobsPdfAndTheServerNothing) {
  TvdxPrinter printer("pdf", "");
  printer.LoadDeviceInfo();
  const std::string file = GetTempDir() + "vdx-output-" + std::to_string(getpid()) + ".pdf";
  const size_t before = TestPrintJobs("pdf").size();
  printer.OutputFile = file;
  printer.StartJob();
  DrawPages(printer, 2);
  printer.EndJob();
  EXPECT_TRUE(printer.SentJobs.empty());
  EXPECT_EQ(TestPrintJobs("pdf").size(), before);
  int status = -1;
  const std::string check = RunTool("qpdf --check '" + file + "'", status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(PdfInfo(file).find("Pages:           2"), std::string::npos);
  DeleteFile(file);
}

}  // namespace
