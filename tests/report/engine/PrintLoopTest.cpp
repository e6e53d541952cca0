// The print loop of the prepared-page store: on a recording printer (what sheets it was asked
// for, with which settings, and what was drawn on each), and on the private print server of the
// CTest fixture, whose jobs are read back with pdfinfo and pdftotext.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "PrintServerDir.h"
#include "dbase/TirvaneDataSet.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxEngineForms.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxForms.h"
#include "support/DbfWriter.h"
#include "support/InstalledPrinters.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::string OrientationName(TPrinterOrientation orientation) {
  return orientation == poLandscape ? "landscape" : "portrait";
}

// A printer that records what the print loop asks of it; each sheet is a recording canvas at
// 600 dpi. Margins 4 mm left, 6 mm top.
class TRecordingPrinter : public TvdxCustomPrinter {
public:
  TRecordingPrinter() : TvdxCustomPrinter("Recorder", "") {
    DpiX = DpiY = 600;
    MatchCanvasToDevice();
    LeftMarginMm = 4;
    TopMarginMm = 6;
    RightMarginMm = BottomMarginMm = 5;
    SetPageGeometry(DMPAPER_A4, 0, 0, poPortrait);
    Calls.clear();
    DeviceInfoLoaded = true;
  }

  void LoadDeviceInfo() override {}
  void AbortJob() override {
    Calls.push_back("AbortJob");
    JobActive = false;
  }
  void StartJob() override {
    if (JobActive) return;
    Calls.push_back("StartJob");
    JobActive = true;
  }
  void StartPage() override {
    if (!JobActive) return;
    Calls.push_back("StartPage");
    Sheets.push_back(std::make_unique<TRecordingCanvas>(600));
    Sheets.back()->SetIsPrinter(true);
  }
  void EndJob() override {
    if (!JobActive) return;
    JobActive = false;
    Calls.push_back(OutputFile.empty() ? "EndJob" : "EndJob into " + OutputFile);
    if (!RefuseJob.empty()) throw EPrinter(RefuseJob);
  }
  void EndPage() override { Calls.push_back("EndPage"); }
  void StartRawJob() override {}
  void EndRawJob() override {}
  void WriteRaw(std::string_view) override {}
  void SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                       TPrinterOrientation orientation) override {
    double width = widthMm, height = heightMm;
    if (paperNumber != CustomPaperSize) LookupPaperSize(paperNumber, width, height);
    const bool turn = orientation == poLandscape && width < height;
    PaperWidthMm = turn ? height : width;
    PaperHeightMm = turn ? width : height;
    PaperNumber = paperNumber;
    PageOrientation = orientation;
    Calls.push_back("Geometry " + IntToStr(paperNumber) + " " + OrientationName(orientation));
  }
  void ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                          TPrinterOrientation orientation, int bin, TvdxDuplexMode duplex,
                          int copies) override {
    SetPageGeometry(paperNumber, widthMm, heightMm, orientation);
    Calls.back() = "Settings " + IntToStr(paperNumber) + " " + OrientationName(orientation) +
                   " bin " + IntToStr(bin) + " duplex " + IntToStr(duplex) + " copies " +
                   IntToStr(copies);
  }
  void ShowPropertiesDialog() override {}
  TCanvas& Canvas() override {
    return JobActive && !Sheets.empty() ? *Sheets.back() : TvdxCustomPrinter::Canvas();
  }

  std::vector<std::string> Calls;
  std::vector<std::unique_ptr<TRecordingCanvas>> Sheets;
  // When set, EndJob fails with this text, as the server refusing the job.
  std::string RefuseJob;
};

// Forms whose print dialog answers as a test says.
class TAnsweringForms : public TvdxEngineForms {
public:
  TAnsweringForms(bool ok, TvdxDuplexMode duplex) : FOk(ok), FDuplex(duplex) {
    FPrevious = SetVdxEngineForms(this);
  }
  ~TAnsweringForms() override { SetVdxEngineForms(FPrevious); }
  bool ExecutePrintDialog(TvdxReport&, TvdxDuplexMode& duplex) override {
    duplex = FDuplex;
    return FOk;
  }

private:
  bool FOk;
  TvdxDuplexMode FDuplex;
  TvdxEngineForms* FPrevious;
};

struct TPageSpec {
  int Paper = DMPAPER_A4;
  double Width = 0, Height = 0;  // for a custom paper
  TvdxDuplexMode Duplex = dmNone;
};

// One prepared page for each page description, without margins: a rectangle over the whole
// paper and the memo "Page n" (10 points) at its top left. Pages of one description share a
// template page.
void BuildPages(TPreparedReport& report, const std::vector<TPageSpec>& specs) {
  struct TTemplate {
    TPageSpec Spec;
    TvdxReportPage* Page;
    TvdxMasterData* Band;
    TvdxMemoView* Memo;
  };
  std::vector<TTemplate> templates;
  const auto templateOf = [&](const TPageSpec& spec) -> TTemplate& {
    for (TTemplate& t : templates)
      if (t.Spec.Paper == spec.Paper && t.Spec.Width == spec.Width &&
          t.Spec.Height == spec.Height && t.Spec.Duplex == spec.Duplex)
        return t;
    TvdxReportPage& page = report.AddTemplatePage();
    if (spec.Paper == CustomPaperSize) {
      page.SetPaperWidth(spec.Width);
      page.SetPaperHeight(spec.Height);
    } else {
      page.SetPaperSize(spec.Paper);
    }
    page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 0;
    page.Duplex = spec.Duplex;
    auto& band = report.AddBand<TvdxMasterData>(page, 0, page.PaperHeight() * PixelsPerMillimetre);
    report.AddShape(band, 0, 0, page.PaperWidth() * PixelsPerMillimetre,
                    page.PaperHeight() * PixelsPerMillimetre, skRectangle);
    TvdxMemoView& memo = report.AddMemo(band, 0, 0, 200, 20, u"");
    templates.push_back({spec, &page, &band, &memo});
    return templates.back();
  };
  for (const TPageSpec& spec : specs) templateOf(spec);
  report.Begin();
  for (size_t i = 0; i < specs.size(); i++) {
    TTemplate& t = templateOf(specs[i]);
    report.NewPage(*t.Page);
    t.Memo->SetText(u"Page " + std::u16string(1, char16_t('1' + i)));
    report.Show(*t.Band, 0);
  }
  report.End();
}

// The "Page n" texts drawn on a sheet, as "n n".
std::string PagesOn(const TRecordingCanvas& sheet) {
  std::string pages;
  for (const std::string& line : sheet.Lines()) {
    const size_t at = line.find("\"Page ");
    if (line.rfind("TextOut ", 0) != 0 || at == std::string::npos) continue;
    const size_t end = line.find('"', at + 6);
    pages += (pages.empty() ? "" : " ") + line.substr(at + 6, end - at - 6);
  }
  return pages;
}

// The rectangles drawn on a sheet, "left,top,right,bottom" each.
std::vector<std::string> RectanglesOn(const TRecordingCanvas& sheet) {
  std::vector<std::string> rects;
  for (const std::string& line : sheet.Lines())
    if (line.rfind("Rectangle ", 0) == 0) rects.push_back(line.substr(10));
  return rects;
}

class PrintLoopTest : public ::testing::Test {
protected:
  PrintLoopTest() {
    std::vector<std::unique_ptr<TvdxCustomPrinter>> printers;
    printers.push_back(std::make_unique<TRecordingPrinter>());
    Printer = static_cast<TRecordingPrinter*>(printers.back().get());
    Installed = std::make_unique<TInstalledPrinters>(std::move(printers), true);
    Options().ShowDialog = false;
  }

  TvdxPrintOptions& Options() { return *Report.Report.PrintOptions(); }
  // The pages on each sheet, "|" between sheets.
  std::string Sheets() const {
    std::string sheets;
    for (size_t i = 0; i < Printer->Sheets.size(); i++)
      sheets += (i ? "|" : "") + PagesOn(*Printer->Sheets[i]);
    return sheets;
  }
  std::string SettingsCalls() const {
    std::string calls;
    for (const std::string& call : Printer->Calls)
      if (call.rfind("Settings", 0) == 0) calls += (calls.empty() ? "" : "; ") + call;
    return calls;
  }

  TPreparedReport Report;
  TRecordingPrinter* Printer = nullptr;
  std::unique_ptr<TInstalledPrinters> Installed;
};

TEST_F(PrintLoopTest, ThePageListOddOrEvenAndReverseChooseThePagesInTheirOrder) {
  BuildPages(Report, std::vector<TPageSpec>(5));
  const struct {
    std::string PageNumbers;
    TvdxPrintPages PrintPages;
    bool Reverse;
    std::string Sheets;
  } cases[] = {
      {"2,4-", ppAll, false, "2|4|5"}, {"2,4-", ppAll, true, "5|4|2"},
      {"", ppEven, false, "2|4"},      {"", ppOdd, true, "5|3|1"},
      {"", ppAll, false, "1|2|3|4|5"}, {"1-2000000000", ppAll, false, "1|2|3|4|5"},
      {"3,9,1", ppAll, false, "3|1"},
  };
  for (const auto& c : cases) {
    Printer->Sheets.clear();
    Options().PageNumbers = c.PageNumbers;
    Options().PrintPages = c.PrintPages;
    Options().Reverse = c.Reverse;
    EXPECT_TRUE(Report.Pages.Print()) << c.PageNumbers;
    EXPECT_EQ(Sheets(), c.Sheets) << c.PageNumbers << " " << c.PrintPages << " " << c.Reverse;
    EXPECT_EQ(Printer->Calls.back(), "EndJob") << c.PageNumbers;
    EXPECT_EQ(Options().PageNumbers, c.PageNumbers);  // the options as they were
  }
}

TEST_F(PrintLoopTest, CollatedDuplexCopiesEachEndOnASheetOfTheirOwn) {
  BuildPages(Report, std::vector<TPageSpec>(3, TPageSpec{DMPAPER_A4, 0, 0, dmVertical}));
  std::vector<int> copies;
  Report.Report.OnPrintPage = [&](TvdxPage*, int copyNo) { copies.push_back(copyNo); };
  Options().Copies = 2;
  Options().Collate = true;
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "1|2|3||1|2|3|");
  EXPECT_EQ(copies, (std::vector<int>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(SettingsCalls(), "Settings 9 portrait bin 7 duplex 1 copies 1");
  EXPECT_EQ(Report.Pages.CurrentCopy, 0);

  const struct {
    int Copies;
    std::string Settings;
  } uncollated[] = {{2, "Settings 9 portrait bin 7 duplex 1 copies 2"},
                    {0, "Settings 9 portrait bin 7 duplex 1 copies 1"}};
  for (const auto& c : uncollated) {
    Printer->Sheets.clear();
    Printer->Calls.clear();
    copies.clear();
    Options().Copies = c.Copies;
    Options().Collate = false;
    ASSERT_TRUE(Report.Pages.Print());
    EXPECT_EQ(Sheets(), "1|2|3") << c.Copies;
    EXPECT_EQ(copies, (std::vector<int>{1, 1, 1})) << c.Copies;
    EXPECT_EQ(SettingsCalls(), c.Settings) << c.Copies;
    EXPECT_EQ(Options().Copies, c.Copies);
  }
}

// With the file cache every printed page goes to the file first and leaves memory again once
// drawn, in the default and the split mode alike: as each page is taken only it is held beside
// the first two, which the engine keeps; a page is read back whole for each copy.
TEST_F(PrintLoopTest, WithTheFileCacheEachPageLeavesMemoryOnceDrawnAndComesBackForTheNextCopy) {
  Report.Report.EngineOptions()->UseFileCache = true;
  BuildPages(Report, std::vector<TPageSpec>(5));
  TvdxXMLItem& pages = Report.Pages.PageDocument.RootItem().FindItem("previewpages");
  std::vector<int> loadedWhileTaken;
  Report.Report.OnPrintPage = [&](TvdxPage*, int) {
    int loaded = 0;
    for (int i = 0; i < pages.Count(); i++) loaded += pages.Items(i).IsLoaded() ? 1 : 0;
    loadedWhileTaken.push_back(loaded);
  };
  for (const TvdxPrintMode mode : {pmDefault, pmSplit}) {
    SCOPED_TRACE(int(mode));
    Printer->Sheets.clear();
    loadedWhileTaken.clear();
    Options().PrintMode = mode;
    Options().Copies = 2;
    Options().Collate = true;
    ASSERT_TRUE(Report.Pages.Print());
    EXPECT_EQ(Sheets(), "1|2|3|4|5|1|2|3|4|5");
    EXPECT_EQ(loadedWhileTaken, (std::vector<int>{2, 2, 3, 3, 3, 2, 2, 3, 3, 3}));
    for (int i = 2; i < pages.Count(); i++) EXPECT_FALSE(pages.Items(i).IsLoaded()) << i;
  }
}

TEST_F(PrintLoopTest, DefaultModeDrawsAtThePrintersResolutionFromItsMarginsAndFollowsThePaper) {
  BuildPages(Report, {TPageSpec{}, TPageSpec{}, TPageSpec{DMPAPER_A5}});
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "1|2|3");
  // A new setting only where the paper changes.
  EXPECT_EQ(SettingsCalls(),
            "Settings 9 portrait bin 7 duplex 0 copies 1; Settings 11 portrait bin 7 duplex 0 "
            "copies 1");
  // -4 mm and -6 mm at 600 dpi; A4 is 210 x 297 mm.
  EXPECT_EQ(RectanglesOn(*Printer->Sheets[0]), (std::vector<std::string>{"-94,-142,4867,6875"}));
  EXPECT_EQ(Report.Pages.DrawScale, 1);
}

// The job is titled with the report's name, or its template's file name without its folders.
TEST_F(PrintLoopTest, TheJobIsTitledWithTheReportsNameOrItsFileName) {
  BuildPages(Report, {TPageSpec{}});
  Report.Report.FileName = "/srv/modelos/fatura.vd3";
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Printer->JobTitle, "fatura.vd3");
  Report.Report.ReportOptions()->Name = "Fatura";
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Printer->JobTitle, "Fatura");
}

TEST_F(PrintLoopTest, ScaleModeStretchesEachAxisToTheSheetAndMemosTakeTheSmallerFactor) {
  BuildPages(Report, {TPageSpec{DMPAPER_A5}, TPageSpec{CustomPaperSize, 0, 100}});
  Options().PrintMode = pmScale;
  Options().PrintOnSheet = DMPAPER_A4;
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Printer->Calls[0], "Geometry 9 portrait");
  EXPECT_EQ(SettingsCalls(), "Settings 9 portrait bin 7 duplex 0 copies 1");
  ASSERT_EQ(Sheets(), "1|2");
  // A5 is 148 x 210 mm: 210/148 across, 297/210 down, onto the A4 sheet.
  EXPECT_EQ(RectanglesOn(*Printer->Sheets[0]), (std::vector<std::string>{"-94,-142,4867,6875"}));
  const auto fontHeight = [](const TRecordingCanvas& sheet) {
    for (const std::string& line : sheet.Lines())
      if (line.rfind("Font ", 0) == 0) return line;
    return std::string();
  };
  // 10 points at 600 dpi: 83 dots unscaled, times 297/210 (the smaller factor) 118.
  EXPECT_NE(fontHeight(*Printer->Sheets[0]).find(" -118 "), std::string::npos)
      << fontHeight(*Printer->Sheets[0]);
  // A page without a width prints as it is.
  EXPECT_NE(fontHeight(*Printer->Sheets[1]).find(" -83 "), std::string::npos)
      << fontHeight(*Printer->Sheets[1]);
  EXPECT_EQ(Report.Pages.DrawScale, 1);
}

TEST_F(PrintLoopTest, JoinModePutsAsManyWholePagesOnASheetAsFitRowByRow) {
  const struct {
    TPageSpec Page;
    int Pages;
    std::string Sheets;
    std::string Settings;
    std::vector<std::string> FirstSheet;
  } cases[] = {
      // A6, 105 x 148 mm: 2 x 2 on A4 portrait.
      {{CustomPaperSize, 105, 148},
       5,
       "1 2 3 4|5",
       "Settings 9 portrait bin 7 duplex 0 copies 1",
       {"-94,-142,2387,3355", "2386,-142,4867,3355", "-94,3354,2387,6851", "2386,3354,4867,6851"}},
      // 120 x 148 mm: one across, two down; a second column would leave the sheet.
      {{CustomPaperSize, 120, 148},
       3,
       "1 2|3",
       "Settings 9 portrait bin 7 duplex 0 copies 1",
       {"-94,-142,2741,3355", "-94,3354,2741,6851"}},
      // 140 x 100 mm: three fit down the sheet, four on the sheet turned.
      {{CustomPaperSize, 140, 100},
       4,
       "1 2 3 4",
       "Settings 9 landscape bin 7 duplex 0 copies 1",
       {"-94,-142,3214,2221", "3213,-142,6521,2221", "-94,2220,3214,4584", "3213,2220,6521,4584"}},
  };
  for (const auto& c : cases) {
    TPreparedReport report;
    BuildPages(report, std::vector<TPageSpec>(size_t(c.Pages), c.Page));
    report.Report.PrintOptions()->ShowDialog = false;
    report.Report.PrintOptions()->PrintMode = pmJoin;
    report.Report.PrintOptions()->PrintOnSheet = DMPAPER_A4;
    Printer->Sheets.clear();
    Printer->Calls.clear();
    ASSERT_TRUE(report.Pages.Print());
    EXPECT_EQ(Sheets(), c.Sheets) << c.Page.Paper;
    EXPECT_EQ(SettingsCalls(), c.Settings) << c.Page.Paper;
    EXPECT_EQ(RectanglesOn(*Printer->Sheets[0]), c.FirstSheet) << c.Page.Paper;
  }
}

TEST_F(PrintLoopTest, JoinModePutsUncollatedCopiesInConsecutiveCellsAndCollatedOnesInRuns) {
  BuildPages(Report, std::vector<TPageSpec>(3, TPageSpec{CustomPaperSize, 105, 148}));
  Options().PrintMode = pmJoin;
  Options().PrintOnSheet = DMPAPER_A4;
  Options().Copies = 2;
  Options().Collate = false;
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "1 1 2 2|3 3");
  Printer->Sheets.clear();
  Options().Collate = true;
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "1 2 3|1 2 3");
  // The list's order; a page past the last ends the print without an empty sheet.
  Printer->Sheets.clear();
  Options().Copies = 1;
  Options().PageNumbers = "3,1,2,3,9,1";
  ASSERT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "3 1 2 3");
}

TEST_F(PrintLoopTest, SplitModeSpreadsALargePageOverSheets) {
  BuildPages(Report, {TPageSpec{DMPAPER_A3}});
  Options().PrintMode = pmSplit;
  Options().PrintOnSheet = DMPAPER_A4;
  ASSERT_TRUE(Report.Pages.Print());
  // A3, 297 x 420 mm, across the sheet turned and down three sheets: each after the first goes
  // on where the one before ended, less the margins, and repeats the overlap of 3 mm.
  EXPECT_EQ(SettingsCalls(), "Settings 9 landscape bin 7 duplex 0 copies 1");
  ASSERT_EQ(Printer->Sheets.size(), 3u);
  const char* expected[] = {"-94,-142,6922,9781", "-94,-4630,6922,5292", "-94,-9260,6922,662"};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(PagesOn(*Printer->Sheets[i]), "1") << i;
    EXPECT_EQ(RectanglesOn(*Printer->Sheets[i]), std::vector<std::string>{expected[i]}) << i;
  }
}

TEST_F(PrintLoopTest,
       WithoutAPrinterOrAValidOneOrWhenCancelledNothingIsPrintedAndPrintAnswersFalse) {
  BuildPages(Report, std::vector<TPageSpec>(2));
  TScriptedUiService ui;
  {
    std::vector<std::unique_ptr<TvdxCustomPrinter>> virtualOnly;
    virtualOnly.push_back(std::make_unique<TvdxVirtualPrinter>("Virtual", ""));
    TInstalledPrinters none(std::move(virtualOnly), false);
    ui.Answers.push_back({});
    EXPECT_FALSE(Report.Pages.Print());
  }
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "No printers installed on your system");

  Printer->DeviceInfoLoaded = false;
  Options().Copies = 3;
  ui.Answers.push_back({});
  EXPECT_FALSE(Report.Pages.Print());
  ASSERT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(ui.Calls[1].Text, "Printer selected is not valid: Recorder");
  Printer->DeviceInfoLoaded = true;

  // A printer listed that the server no longer has.
  {
    std::vector<std::unique_ptr<TvdxCustomPrinter>> gone;
    gone.push_back(std::make_unique<TvdxPrinter>("removed", ""));
    TInstalledPrinters list(std::move(gone), true);
    Options().Printer = "removed";
    ui.Answers.push_back({});
    EXPECT_FALSE(Report.Pages.Print());
  }
  ASSERT_EQ(ui.Calls.size(), 3u);
  EXPECT_EQ(ui.Calls[2].Text, "Printer selected is not valid: removed");

  Options().ShowDialog = true;
  {
    TAnsweringForms cancel(false, dmNone);
    EXPECT_FALSE(Report.Pages.Print());
  }
  EXPECT_TRUE(Printer->Calls.empty());
  EXPECT_EQ(Options().Copies, 3);
  {
    TAnsweringForms ok(true, dmHorizontal);
    EXPECT_TRUE(Report.Pages.Print());
  }
  EXPECT_EQ(Sheets(), "1|2|1|2|1|2");
  EXPECT_EQ(SettingsCalls(), "Settings 9 portrait bin 7 duplex 2 copies 1");
}

TEST_F(PrintLoopTest, BadPageListsPrintNothingAndAPrinterErrorAbortsTheJob) {
  BuildPages(Report, std::vector<TPageSpec>(5));
  std::string events;
  Report.Report.OnPrintReport = [&](TvdxReport*) { events += "print "; };
  Report.Report.OnAfterPrintReport = [&](TvdxReport*) { events += "after "; };
  for (const char* bad : {"a", "1,b", "-", ",", "2-x"}) {
    Options().PageNumbers = bad;
    EXPECT_THROW(Report.Pages.Print(), EConvertError) << bad;
    EXPECT_EQ(Options().PageNumbers, bad);
  }
  for (const char* none : {"5-2", "7-9", "0"}) {
    Options().PageNumbers = none;
    EXPECT_TRUE(Report.Pages.Print()) << none;
  }
  EXPECT_TRUE(Printer->Calls.empty());
  EXPECT_EQ(events, "print after print after print after ");  // not for the lists refused

  events.clear();
  Options().PageNumbers = "";
  Options().PrintToFileName = "sheets.prn";
  Printer->RefuseJob = "The print job could not be sent to printer 'Recorder': refused";
  try {
    Report.Pages.Print();
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "The print job could not be sent to printer 'Recorder': refused");
  }
  EXPECT_FALSE(Printer->JobActive);
  EXPECT_EQ(events, "print after ");
  ASSERT_GE(Printer->Calls.size(), 2u);
  EXPECT_EQ(Printer->Calls[Printer->Calls.size() - 2], "EndJob into sheets.prn");
  EXPECT_EQ(Printer->OutputFile, "");  // the file was for this print only
  EXPECT_EQ(Report.Pages.CurrentCopy, 0);
}

TEST_F(PrintLoopTest, AStopEndsThePrintAndAbortsTheJob) {
  BuildPages(Report, std::vector<TPageSpec>(4));
  Report.Report.OnPrintPage = [&](TvdxPage*, int) {
    if (Printer->Sheets.size() == 1) Report.Report.SetTerminated(true);
  };
  EXPECT_TRUE(Report.Pages.Print());
  EXPECT_EQ(Sheets(), "1|2");
  EXPECT_EQ(Printer->Calls.back(), "AbortJob");
}

// Printing steps the progress once a page is drawn; a Cancel in the progress window then ends
// the print before the next page, in every print mode.
TEST_F(PrintLoopTest, EveryPrintedPageStepsTheProgressAndItsCancelAbortsTheJob) {
  struct TCase {
    TvdxPrintMode Mode;
    std::string Sheets;
    std::string Steps;
  };
  const std::vector<TCase> cases = {
      {pmDefault, "1|2", "1 2 "},
      {pmScale, "1|2", "1 2 "},
      {pmJoin, "1|2", "1 2 "},
      {pmSplit, "1|2", "1 2 "},
  };
  BuildPages(Report, std::vector<TPageSpec>(6));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    Printer->Calls.clear();
    Printer->Sheets.clear();
    Options().PrintMode = c.Mode;
    std::string steps, ends;
    Report.Report.OnProgressStart = [&](TvdxReport*, TvdxProgressType type, int) {
      EXPECT_EQ(type, ptPrinting);
      ends += "start ";
    };
    Report.Report.OnProgressStop = [&](TvdxReport*, TvdxProgressType, int) { ends += "stop"; };
    Report.Report.OnProgress = [&](TvdxReport* report, TvdxProgressType type, int page) {
      EXPECT_EQ(type, ptPrinting);
      steps += std::to_string(page) + " ";
      ASSERT_NE(report->ProgressForm(), nullptr);
      if (page >= 2) report->ProgressForm()->Cancel();
    };
    EXPECT_TRUE(Report.Pages.Print());
    EXPECT_EQ(Sheets(), c.Sheets);
    EXPECT_EQ(steps, c.Steps);
    EXPECT_EQ(ends, "start stop");
    EXPECT_EQ(Printer->Calls.back(), "AbortJob");
    EXPECT_EQ(Report.Report.ProgressForm(), nullptr);
  }
}

// On the test print server.

class PrintServerLoopTest : public ::testing::Test {
protected:
  static inline bool HasServer = false;
  static void SetUpTestSuite() { HasServer = UseTestPrintServer(PrintServerDir); }
  void SetUp() override {
    if (!HasServer) GTEST_SKIP() << "no test print server: run through ctest, which starts it";
    Installed.emplace(Listed(), true);
  }

  // The server's printers as a new list has them.
  static std::vector<std::unique_ptr<TvdxCustomPrinter>> Listed() {
    TvdxPrinters printers;
    return std::move(printers.PrinterObjects);
  }
  TvdxPrinter& Pdf() { return dynamic_cast<TvdxPrinter&>(*GlobalPrinters().PrinterAt(0)); }

  std::optional<TInstalledPrinters> Installed;
};

TEST_F(PrintServerLoopTest, AThreePageReportArrivesAsOneJobWithItsPagesInOrder) {
  // Page n holds the memo "Page n" and, 150 pixels down, a black bar n inches long: the
  // texts show the pages' order to a text extractor, the bars that the drawing follows them.
  // Printed text stays text only where Qt can load fonts, in a GUI application.
  int argc = 1;
  char name[] = "tests";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  TPreparedReport report;
  TvdxReportPage& page = report.AddTemplatePage();
  page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 0;
  auto& band = report.AddBand<TvdxMasterData>(page, 0, 300);
  TvdxMemoView& memo = report.AddMemo(band, 0, 0, 200, 20, u"");
  TvdxShapeView& bar = report.AddShape(band, 0, 150, 96, 48, skRectangle);
  bar.Color = clBlack;
  report.Begin();
  for (int n = 1; n <= 3; n++) {
    report.NewPage(page);
    memo.SetText(u"Page " + std::u16string(1, char16_t('0' + n)));
    bar.SetWidth(96 * n);
    report.Show(band, 0);
  }
  report.End();
  report.Report.PrintOptions()->ShowDialog = false;
  report.Report.ReportOptions()->Name = "Three pages";
  ASSERT_EQ(Pdf().PrinterName, "pdf");
  ASSERT_TRUE(report.Pages.Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[0]), "");
  const std::string out = PrintServerDir + "/out/pdf.out";
  const std::string info = RunTool("pdfinfo -f 1 -l 9 '" + out + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  for (const char* size : {"Page    1 size:  595 x 842 pts", "Page    2 size:  595 x 842 pts",
                           "Page    3 size:  595 x 842 pts"})
    EXPECT_NE(info.find(size), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Three pages"), std::string::npos) << info;
  for (int n = 1; n <= 3; n++) EXPECT_NEAR(DarkRunOnRow(out, n, 18), 10 * n, 1) << n;
  EXPECT_EQ(RunTool("pdftotext '" + out + "' -"), "Page 1\n\n\fPage 2\n\n\fPage 3\n\n\f");
}

TEST_F(PrintServerLoopTest, PagesOfTwoSizesArriveAsTwoJobsWithTheirSizes) {
  TPreparedReport report;
  BuildPages(report, {TPageSpec{}, TPageSpec{DMPAPER_A5}, TPageSpec{DMPAPER_A5}});
  report.Report.PrintOptions()->ShowDialog = false;
  // Each job is read back as soon as it is done, before the next one overwrites the output.
  const std::string out = PrintServerDir + "/out/pdf.out";
  std::vector<std::string> sizes;
  report.Report.OnPrintPage = [&](TvdxPage*, int) {
    if (Pdf().SentJobs.size() != 1 || !sizes.empty()) return;
    ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[0]), "");
    sizes.push_back(RunTool("pdfinfo '" + out + "'"));
  };
  ASSERT_TRUE(report.Pages.Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 2u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[1]), "");
  sizes.push_back(RunTool("pdfinfo '" + out + "'"));
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_NE(sizes[0].find("Page size:       595 x 842 pts"), std::string::npos) << sizes[0];
  EXPECT_NE(sizes[1].find("Page size:       420 x 595 pts"), std::string::npos) << sizes[1];
}

// A program that runs for days, as the service does, prints on a queue the print server gained
// after the program read its printer list, on a print server of the test's own.
TEST_F(PrintServerLoopTest, AReportGoesToAQueueAddedWhileTheProgramRuns) {
  Installed.reset();
  const TListedOwnPrintServer listed;
  const TOwnPrintServer& server = listed.Server;
  ASSERT_NE(server.Address, "") << server.StartOutput;
  int status = -1;
  const std::string said = server.Admin("-p added -E -v file:///dev/null", status);
  ASSERT_EQ(status, 0) << said;
  TPreparedReport report;
  BuildPages(report, {TPageSpec{}});
  report.Report.PrintOptions()->ShowDialog = false;
  report.Report.PrintOptions()->Printer = "added";
  ASSERT_TRUE(report.Pages.Print());
  const std::vector<TTestPrintJob> jobs = TestPrintJobs("added");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(WaitForTestPrintJob("added", jobs[0].Id), "");
}

// A report run over a dBase table prints, as text a reader extracts, the whole of a memo field
// bound to a memo and the object placed on the page outside the bands.
TEST_F(PrintServerLoopTest, AMemoFieldAndAPageObjectArePrintedWhole) {
  int argc = 1;
  char name[] = "tests";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  TScratchFolder folder;
  std::string words;
  for (int n = 1; n <= 60; n++) words += " word" + std::to_string(n);
  TDbfFixture fixture;
  fixture.Version = 0x83;
  fixture.Fields = {{"OBS", 'M', 10}};
  fixture.Rows = {{"First line\r\nSecond" + words}};
  ASSERT_TRUE(WriteDbfFixture(folder.Path + "NOTES.DBF", fixture));
  TTirvaneDataSet table(nullptr);
  table.SetTableName(folder.Path + "NOTES.DBF");

  TEngineReport r(600);
  TvdxDBDataset* link = r.AddLink("Notes", &table);
  auto* body = r.AddBand<TvdxMasterData>("Body", 0, 300);
  body->SetDataSet(link);
  TvdxMemoView* memo = r.AddMemo(body, u"", 0, 300, 0, 700);
  memo->SetDataSet(link);
  memo->DataField = "OBS";
  auto* placed = new TvdxMemoView(r.Page);
  placed->SetName("Placed");
  placed->SetBounds(0, 500, 300, 20);
  placed->SetText(u"Placed on the page");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  table.Close();

  r.Report->PrintOptions()->ShowDialog = false;
  ASSERT_TRUE(r.Report->PreviewPages()->Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[0]), "");
  std::string text;
  for (const char c : RunTool("pdftotext '" + PrintServerDir + "/out/pdf.out' -"))
    if (!std::isspace(static_cast<unsigned char>(c)) || (!text.empty() && text.back() != ' '))
      text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  EXPECT_EQ(text, "First line Second" + words + " Placed on the page ");
}

}  // namespace
