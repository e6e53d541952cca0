// The printing layer against a private print server (started by the CTest fixture, see
// cups-test-server.sh): its queues listed, the PDF queue's papers, bins and defaults in
// device-mode terms, papers named as a person knows them, page metrics, a raw job arriving byte
// for byte and a two-page job of a custom paper size arriving as a PDF of that size (read by
// pdfinfo), a job whose sender died half-way settled; the print library loaded when first needed,
// a missing one named in the error.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/printing/CupsLibrary.h"
#include "platform/printing/PrinterPaper.h"
#include "platform/printing/Printers.h"
#include "support/RaisedMessage.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"

namespace printers_test {
namespace {

const std::string ServerDir = QUELVIMO_CUPS_TEST_DIR;

std::string JobTitle(const char* printer, int id) {
  for (const TTestPrintJob& job : TestPrintJobs(printer))
    if (job.Id == id) return job.Title;
  return std::string();
}

}  // namespace

class Printing : public ::testing::Test {
protected:
  static inline bool HasServer = false;
  static void SetUpTestSuite() { HasServer = UseTestPrintServer(ServerDir); }

  void SetUp() override {
    if (!HasServer) GTEST_SKIP() << "no test print server: run through ctest, which starts it";
  }
};

TEST_F(Printing, TheServerListsItsQueuesAndHasNoDefaultUnlessOneIsChosen) {
  const std::vector<TPrinterInfo> printers = GetPrinters();
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[0].Name, "pdf");
  EXPECT_EQ(printers[0].DeviceUri, "file://" + ServerDir + "/out/pdf.out");
  EXPECT_EQ(printers[1].Name, "raw");
  EXPECT_EQ(printers[1].DeviceUri, "testfile:" + ServerDir + "/out/raw.out");

  EXPECT_EQ(GetDefaultPrinter(), "");
  setenv("LPDEST", "raw", 1);
  EXPECT_EQ(GetDefaultPrinter(), "raw");
  unsetenv("LPDEST");
}

TEST_F(Printing, AnUnreachableServerHasNoPrintersAndRefusesJobs) {
  struct ServerSwitch {
    ServerSwitch() { cupsSetServer("127.0.0.1:1"); }
    ~ServerSwitch() { cupsSetServer(nullptr); }  // back to the test server of CUPS_SERVER
  } unreachable;
  EXPECT_TRUE(GetPrinters().empty());
  EXPECT_EQ(GetDefaultPrinter(), "");
  EXPECT_THROW(GetPrinterCapabilities("pdf"), EPrinter);
  try {
    PrintRaw("raw", "title", "data");
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    // The reason is the system's text for the failed connection.
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("The print job could not be sent to printer 'raw': ", 0), 0u);
    EXPECT_GT(message.size(), std::strlen("The print job could not be sent to printer 'raw': "));
  }
}

TEST_F(Printing, ThePdfQueueOffersItsDriversPapersBinsAndDuplexInDeviceModeTerms) {
  const TPrinterCapabilities caps = GetPrinterCapabilities("pdf");
  EXPECT_EQ(caps.DpiX, 600);
  EXPECT_EQ(caps.DpiY, 600);
  const struct {
    int Code;
    const char* Name;
    int Width, Height;
  } papers[] = {{DMPAPER_A5, "A5", 1480, 2100},
                {DMPAPER_A4, "A4", 2100, 2970},
                {DMPAPER_LETTER, "Letter", 2159, 2794},
                {DMPAPER_LEGAL, "Legal", 2159, 3556},
                {DMPAPER_A3, "A3", 2970, 4200}};
  ASSERT_EQ(caps.Papers.size(), std::size(papers));
  for (size_t i = 0; i < caps.Papers.size(); ++i) {
    SCOPED_TRACE(papers[i].Name);
    EXPECT_EQ(caps.Papers[i].Code, papers[i].Code);
    EXPECT_EQ(caps.Papers[i].Name, papers[i].Name);
    EXPECT_EQ(caps.Papers[i].Width, papers[i].Width);
    EXPECT_EQ(caps.Papers[i].Height, papers[i].Height);
    EXPECT_EQ(caps.Papers[i].Margins.Left, 423);  // 12 points
    EXPECT_EQ(caps.Papers[i].Margins.Bottom, 423);
  }
  ASSERT_EQ(caps.Bins.size(), 3u);
  EXPECT_EQ(caps.Bins[0].Code, DMBIN_AUTO);
  EXPECT_EQ(caps.Bins[1].Code, DMBIN_UPPER);
  EXPECT_EQ(caps.Bins[1].Name, "Top");
  EXPECT_EQ(caps.Bins[2].Code, DMBIN_MANUAL);
  EXPECT_TRUE(caps.CanDuplex);
  EXPECT_TRUE(caps.CanColor);
  EXPECT_EQ(caps.Resolutions, (std::vector<int>{600, 300}));
  EXPECT_EQ(caps.Defaults.PaperSize, DMPAPER_A4);
  EXPECT_EQ(caps.Defaults.Orientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(caps.Defaults.DefaultSource, DMBIN_AUTO);
  EXPECT_EQ(caps.Defaults.Duplex, DMDUP_SIMPLEX);
  EXPECT_EQ(caps.Defaults.Copies, 1);

  const TPrinterCapabilities raw = GetPrinterCapabilities("raw");
  EXPECT_TRUE(raw.Papers.empty());
  EXPECT_TRUE(raw.Bins.empty());
  EXPECT_EQ(raw.Defaults.PaperSize, DMPAPER_A4);
  EXPECT_EQ(raw.DpiY, 300);
  EXPECT_FALSE(raw.CanColor);
  EXPECT_TRUE(raw.Resolutions.empty());

  try {
    GetPrinterCapabilities("nothere");
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer 'nothere' not found");
  }
}

// A print server of its own, so that the other test programs never see its queue: a queue whose
// papers have no margins names them otherwise than its default paper.
// A server without texts for its papers describes them by their sizes; a list shows the name a
// person knows the paper by, and any text the server gives beyond a size.
TEST(PaperNames, ASizeAloneGivesWayToThePapersName) {
  const struct {
    const char* ServerText;
    const char* Media;
    const char* Shown;
  } cases[] = {
      {"210x297mm", "iso_a4_210x297mm", "A4"},
      {"210 x 297 mm", "iso_a4_210x297mm", "A4"},
      {"8.5 x 11\"", "na_letter_8.5x11in", "Letter"},
      {"", "iso_a5_148x210mm", "A5"},
      {"A4", "iso_a4_210x297mm", "A4"},
      {"Carta", "na_letter_8.5x11in", "Carta"},
      {"A4 (Borderless)", "iso_a4_210x297mm", "A4 (Borderless)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printing_detail::PaperDisplayName(c.ServerText, c.Media), c.Shown) << c.ServerText;
}

TEST_F(Printing, ABorderlessQueuesDefaultPaperIsTheOneItNames) {
  const TOwnPrintServer server;
  ASSERT_NE(server.Address, "") << server.StartOutput;
  int status = -1;
  const std::string added =
      server.Admin(std::string("-p edge -E -v file:///dev/null -P ") +
                       QUELVIMO_PRINTING_TEST_SOURCE + "/test-borderless-printer.ppd",
                   status);
  ASSERT_EQ(status, 0) << added;
  const TPrinterCapabilities caps = GetPrinterCapabilities("edge");
  ASSERT_EQ(caps.Papers.size(), 3u);
  EXPECT_EQ(caps.Papers.front().Code, DMPAPER_A5);
  EXPECT_EQ(caps.Defaults.PaperSize, DMPAPER_A4);
  EXPECT_EQ(caps.CustomMargins.Left, 0);
}

TEST_F(Printing, PageMetricsFollowThePaperTheOrientationAndTheMargins) {
  TPrinterCapabilities caps;
  caps.DpiX = caps.DpiY = 600;
  TPaperInfo a4;
  a4.Code = DMPAPER_A4;
  a4.Width = 2100;
  a4.Height = 2970;
  a4.Margins = {423, 635, 254, 1270};  // 1 mm = 100
  caps.Papers.push_back(a4);
  caps.CustomMargins = {0, 0, 0, 0};
  caps.Defaults.PaperSize = DMPAPER_A4;
  auto mode = [](int paper, int orientation, int width = 0, int length = 0) {
    TDeviceMode m;
    m.PaperSize = paper;
    m.Orientation = orientation;
    m.PaperWidth = width;
    m.PaperLength = length;
    return m;
  };
  const struct {
    const char* Name;
    TDeviceMode Mode;
    TPageMetrics Expected;
  } cases[] = {
      {"A4 portrait",
       mode(DMPAPER_A4, DMORIENT_PORTRAIT),
       {600, 600, 4961, 7016, 100, 150, 4801, 6566}},
      // A quarter turn anticlockwise: the portrait bottom margin is now on the left.
      {"A4 landscape",
       mode(DMPAPER_A4, DMORIENT_LANDSCAPE),
       {600, 600, 7016, 4961, 300, 100, 6566, 4801}},
      {"custom 100 x 150 mm",
       mode(DMPAPER_USER, DMORIENT_PORTRAIT, 1000, 1500),
       {600, 600, 2362, 3543, 0, 0, 2362, 3543}},
      {"a standard size the printer lacks",
       mode(DMPAPER_A5, DMORIENT_PORTRAIT),
       {600, 600, 3496, 4961, 0, 0, 3496, 4961}},
      {"an unknown code",
       mode(999, DMORIENT_PORTRAIT),
       {600, 600, 4961, 7016, 100, 150, 4801, 6566}},
      {"a custom size without its sizes",
       mode(DMPAPER_USER, DMORIENT_PORTRAIT),
       {600, 600, 4961, 7016, 100, 150, 4801, 6566}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPageMetrics m = GetPageMetrics(caps, c.Mode);
    const TPageMetrics& e = c.Expected;
    EXPECT_EQ(m.DpiX, e.DpiX);
    EXPECT_EQ(m.PhysicalWidth, e.PhysicalWidth);
    EXPECT_EQ(m.PhysicalHeight, e.PhysicalHeight);
    EXPECT_EQ(m.OffsetX, e.OffsetX);
    EXPECT_EQ(m.OffsetY, e.OffsetY);
    EXPECT_EQ(m.PrintableWidth, e.PrintableWidth);
    EXPECT_EQ(m.PrintableHeight, e.PrintableHeight);
  }

  int width = 0, height = 0;
  EXPECT_TRUE(LookupPaperSize(4, width, height));
  EXPECT_EQ(width, 4318);
  EXPECT_EQ(height, 2794);
  EXPECT_FALSE(LookupPaperSize(48, width, height));
}

TEST_F(Printing, ARawJobArrivesByteForByte) {
  std::string data;
  for (int i = 0; i < 256; ++i) data.push_back(char(i));
  data +=
      "\x1B@\x1B"
      "E bold\r\n\x0C";
  const int id = PrintRaw("raw", "Boleto \xE0 vista", data);
  ASSERT_GT(id, 0);
  ASSERT_EQ(WaitForTestPrintJob("raw", id), "");
  EXPECT_EQ(ReadFileBytes(ServerDir + "/out/raw.out"), data);
  EXPECT_EQ(JobTitle("raw", id), "Boleto \xC3\xA0 vista");

  try {
    PrintRaw("nothere", "x", data);
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("The print job could not be sent to printer 'nothere': ", 0),
        0u)
        << e.what();
  }
}

TEST_F(Printing, ATwoPageJobOfACustomPaperArrivesWithThatSize) {
  const TPrinterCapabilities caps = GetPrinterCapabilities("pdf");
  TDeviceMode mode = caps.Defaults;
  mode.PaperSize = DMPAPER_USER;
  mode.PaperWidth = 1000;  // 100 x 150 mm
  mode.PaperLength = 1500;
  TPrintJob job(caps, mode, "Two pages");
  EXPECT_EQ(job.Metrics().PhysicalWidth, 2362);
  EXPECT_EQ(job.Canvas().PixelsPerInchY(), 600);
  job.Canvas().Rectangle(0, 0, 1000, 1000);
  job.NewPage();
  EXPECT_EQ(job.PageNumber(), 2);
  job.Canvas().Ellipse(100, 100, 900, 600);
  const int id = job.EndDoc();
  ASSERT_EQ(WaitForTestPrintJob("pdf", id), "");
  EXPECT_THROW(job.Canvas(), EPrinter);

  const std::string info = RunTool("pdfinfo -f 1 -l 2 '" + ServerDir + "/out/pdf.out'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  for (const char* page : {"Page    1 size:", "Page    2 size:"}) {
    const size_t at = info.find(page);
    ASSERT_NE(at, std::string::npos) << info;
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + at + std::strlen(page), "%lf x %lf", &width, &height), 2);
    EXPECT_NEAR(width, 100 / 25.4 * 72, 1.0);
    EXPECT_NEAR(height, 150 / 25.4 * 72, 1.0);
  }
}

TEST_F(Printing, AJobNotEndedNeverReachesThePrinter) {
  const TPrinterCapabilities caps = GetPrinterCapabilities("pdf");
  const size_t before = TestPrintJobs("pdf").size();
  {
    TPrintJob job(caps, caps.Defaults, "Dropped");
    job.Canvas().Rectangle(0, 0, 10, 10);
  }
  EXPECT_EQ(TestPrintJobs("pdf").size(), before);
}

// The state of job id on the test server, as IPP numbers it; 0 when the server lists no such job.
int JobState(const char* printer, int id) {
  for (const TTestPrintJob& job : TestPrintJobs(printer))
    if (job.Id == id) return job.State;
  return 0;
}

// A sender that dies half-way: the server made its job, and got none or part of its document.
int AbandonedJob(bool partOfTheDocument) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              30000, nullptr);
  const int id = cupsCreateJob(http, "pdf", "Abandoned", 0, nullptr);
  if (partOfTheDocument &&
      cupsStartDocument(http, "pdf", id, "Abandoned", CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE)
    cupsWriteRequestData(http, "%PDF-1.4\n", 9);
  httpClose(http);
  return id;
}

// A job is found again by the id its sender was told before the pages travelled: a whole one
// prints, one the server still waits for is cancelled so that it never prints, and the sender's
// own failure at that point cancels the job.
TEST_F(Printing, AJobWhoseSenderDiedIsSettledByWhetherItsPagesAllArrived) {
  const TPrinterCapabilities caps = GetPrinterCapabilities("pdf");
  int told = 0;
  TPrintJob whole(caps, caps.Defaults, "Whole");
  whole.Canvas().Rectangle(0, 0, 10, 10);
  const int id = whole.EndDoc([&](int job) {
    told = job;
    EXPECT_EQ(JobState("pdf", job), IPP_JSTATE_HELD)
        << "the pages were sent before the id was told";
  });
  EXPECT_EQ(told, id);

  TPrintJob refused(caps, caps.Defaults, "Refused");
  int refusedId = 0;
  EXPECT_EQ(MessageOf<Exception>([&] {
              refused.EndDoc([&](int job) {
                refusedId = job;
                throw Exception("no journal");
              });
            }),
            "no journal");

  const struct {
    const char* Sender;
    int Job;
    bool Printed;
    int State;
  } cases[] = {
      {"whole", id, true, IPP_JSTATE_COMPLETED},
      {"failed when told", refusedId, false, IPP_JSTATE_CANCELED},
      {"died before its document", AbandonedJob(false), false, IPP_JSTATE_CANCELED},
      {"died within its document", AbandonedJob(true), false, IPP_JSTATE_CANCELED},
      {"unknown", 999999, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sender);
    EXPECT_EQ(SettleInterruptedJob(c.Job), c.Printed);
    if (c.Printed) {
      ASSERT_EQ(WaitForTestPrintJob("pdf", c.Job), "");
    }
    EXPECT_EQ(JobState("pdf", c.Job), c.State);
  }

  struct ServerSwitch {
    ServerSwitch() { cupsSetServer("127.0.0.1:1"); }
    ~ServerSwitch() { cupsSetServer(nullptr); }
  } unreachable;
  const std::string message = MessageOf<EPrinter>([&] { SettleInterruptedJob(id); });
  EXPECT_EQ(message.rfind("The print server could not settle job " + std::to_string(id) + ": ", 0),
            0u)
      << message;
}

// The print library is loaded when printing first needs it: a library that cannot be loaded, or
// lacks a function the layer calls, is named in the error with the loader's reason.
TEST(PrintLibrary, ALibraryThatCannotServeIsNamedWithTheReason) {
  struct TCase {
    const char* FileName;
    const char* Reason;
  };
  const TCase cases[] = {
      {"libquelvimo-no-such-print-library.so.2", "cannot open shared object file"},
      // The C library loads, but has none of the print functions.
      {"libc.so.6", "undefined symbol: cupsAddOption"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FileName);
    const std::string message =
        MessageOf<EPrinter>([&] { printing_detail::LoadCupsLibrary(c.FileName); });
    EXPECT_EQ(
        message.rfind(std::string("The print library ") + c.FileName + " could not be loaded: ", 0),
        0u)
        << message;
    EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
  }
  const printing_detail::TCupsLibrary& library = printing_detail::Cups();
#define QUELVIMO_CUPS_LOADED(name) EXPECT_NE(library.name, nullptr) << #name;
  QUELVIMO_CUPS_FUNCTIONS(QUELVIMO_CUPS_LOADED)
#undef QUELVIMO_CUPS_LOADED
}

}  // namespace printers_test
