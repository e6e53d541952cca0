// The print filter's geometry (where a page lands on the paper, how it is scaled into printer
// dots) on a recording canvas, and the printer wrapper and print filter with no printer at all
// (a print server that cannot be reached). Printing to a real queue is in PrintingTest.cpp.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLPrinters.h"
#include "banded/RLSpoolFilter.h"
#include "platform/graphics/RecordingCanvas.h"

using namespace banded;

namespace spool_filter_test {

TEST(SpoolFilter, ThePrintRectPutsThePagesCornerOnThePapersCorner) {
  TRLPrinterMetrics portrait{600, 600, 4961, 7016, 100, 120, 0, 0, 4861, 6896};
  TRLPrinterMetrics landscape{600, 600, 7016, 4961, 100, 0, 0, 90, 6926, 4861};
  struct TCase {
    const char* Name;
    TRLPrinterMetrics Metrics;
    int Orientation;
    double Width, Height;
    TRect Expected;
  } cases[] = {
      {"A4 portrait", portrait, 1, 210, 297, TRect{-100, -120, 4861, 6896}},
      // Across by the bottom margin, down by the left one, as the metrics report them.
      {"A4 landscape", landscape, 2, 210, 297, TRect{-90, -100, 6926, 4861}},
      {"no paper size", portrait, 1, 0, 0, TRect{-100, -120, -100, -120}},
      {"an orientation code other than 2 is portrait", portrait, 0, 210, 297,
       TRect{-100, -120, 4861, 6896}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TRLSpoolFilter::CalcPrintRect(c.Metrics, c.Orientation, c.Width, c.Height),
              c.Expected);
  }
}

std::vector<std::string> LinesStartingWith(const TRecordingCanvas& canvas,
                                           const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : canvas.Lines())
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

TEST(SpoolFilter, PagesAreScaledIntoThePrintRectAndPensFromTwoPixelsUp) {
  for (auto [width, expected] : {std::pair{1, 1}, std::pair{3, 18}}) {
    TRLGraphicSurface page;
    page.SetWidth(100);
    page.SetHeight(100);
    auto& line = page.NewObject<TRLLineObject>();
    line.FromPoint = TPoint{0, 40};
    line.ToPoint = TPoint{100, 40};
    line.Pen.Width = width;
    TRecordingCanvas canvas(600);
    TRLSpoolFilter::PlayPage(page, canvas, TRect{0, 0, 625, 625});  // 6.25 dots per pixel
    EXPECT_EQ(
        LinesStartingWith(canvas, "Pen "),
        std::vector<std::string>{"Pen clBlack " + std::to_string(expected) + " psSolid pmCopy"});
    EXPECT_EQ(LinesStartingWith(canvas, "Line "), std::vector<std::string>{"Line 0,250,625,250"});
  }
}

TEST(SpoolFilter, APageWithoutSizeIsDrawnUnscaledAndClippedToThePrintRect) {
  TRLGraphicSurface page;
  auto& rectangle = page.NewObject<TRLRectangleObject>();
  rectangle.BoundsRect = TRect{10, 10, 20, 20};
  TRecordingCanvas canvas(600);
  TRLSpoolFilter::PlayPage(page, canvas, TRect{-100, -120, 4861, 6896});
  EXPECT_EQ(LinesStartingWith(canvas, "Rectangle "),
            std::vector<std::string>{"Rectangle -90,-110,-80,-100"});
  EXPECT_EQ(LinesStartingWith(canvas, "Clip"),
            (std::vector<std::string>{"Clip none", "Clip -100,-120,4861,6896", "Clip none"}));
}

// The print server is pointed at a port nobody listens on: no printers at all.
class NoPrinter : public ::testing::Test {
protected:
  void SetUp() override {
    cupsSetServer("127.0.0.1:1");
    RLPrinter().Refresh();
  }
  void TearDown() override {
    cupsSetServer(nullptr);
    RLPrinter().Refresh();
  }
};

TEST_F(NoPrinter, SelectingAPrinterFailsWhileMetricsFallBackToALetterPage) {
  TRLPrinterWrapper& printer = RLPrinter();
  EXPECT_TRUE(printer.Printers().empty());
  const std::function<void()> calls[] = {
      [&] { printer.ValidPrinter(); },
      [&] { printer.PrinterIndex(); },
      [&] { printer.PrinterName(); },
      [&] { printer.Copies(); },
      [&] { printer.SetPaperSize(false, false, 297, 210); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), "There is no default printer currently selected");
    }
  }
  printer.SetPrinterIndex(0);
  TRLPrinterMetrics m;
  printer.LoadMetrics(m);
  EXPECT_EQ(m.DpiX, 300);
  EXPECT_EQ(m.DpiY, 300);
  EXPECT_EQ(m.PhysicalWidth, 2550);
  EXPECT_EQ(m.PhysicalHeight, 3300);
  EXPECT_EQ(m.LeftMargin, 75);
  EXPECT_EQ(m.BottomMargin, 75);
  EXPECT_EQ(m.PrintableWidth, 2400);
  EXPECT_EQ(m.PrintableHeight, 3150);
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
}

TEST_F(NoPrinter, DamagedPaperSizesAreRefusedBeforeThePrinterIsAsked) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (auto [width, height, message] :
       {std::tuple{-1.0, 297.0, "Invalid paper size -1 x 297 mm"},
        std::tuple{210.0, nan, "Invalid paper size 210 x NAN mm"},
        std::tuple{1e20, 297.0, "Invalid paper size 1E20 x 297 mm"}}) {
    try {
      RLPrinter().SetPaperSize(false, false, height, width);
      ADD_FAILURE() << message;
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST_F(NoPrinter, APrintEndsWithTheErrorAndNoJobLeftOpen) {
  TComponent owner(nullptr);
  auto* store = new TRLGraphicStorage(&owner);
  store->SetPaperWidth(210);
  store->SetPaperHeight(297);
  store->AddSurface(std::make_unique<TRLGraphicSurface>());
  TRLSpoolFilter filter(nullptr);
  filter.SetShowProgress(false);
  filter.SetPages(store);
  EXPECT_THROW(filter.Run(), EPrinter);
  EXPECT_FALSE(RLPrinter().Printing());
}

}  // namespace spool_filter_test
