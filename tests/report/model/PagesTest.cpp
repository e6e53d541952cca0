// Report pages: paper sizes and pixels, orientation turning the margins, columns, the printer's
// defaults and bands laid out over the printable area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Format.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxXMLSerializer.h"

using namespace report;

namespace {

struct TMargins {
  double Left, Right, Top, Bottom;
};

void ExpectMargins(const TvdxReportPage& page, TMargins expected) {
  EXPECT_EQ(page.LeftMargin, expected.Left);
  EXPECT_EQ(page.RightMargin, expected.Right);
  EXPECT_EQ(page.TopMargin, expected.Top);
  EXPECT_EQ(page.BottomMargin, expected.Bottom);
}

TEST(PagesTest, ANewPageIsA4PortraitInPixels) {
  TvdxReportPage page(nullptr);
  EXPECT_EQ(page.PaperSize(), 9);
  EXPECT_EQ(page.PaperWidth(), 210);
  EXPECT_EQ(page.PaperHeight(), 297);
  EXPECT_EQ(page.Orientation(), poPortrait);
  EXPECT_EQ(page.Width(), 794);
  EXPECT_EQ(page.Height(), 1123);
  ExpectMargins(page, {0, 0, 0, 0});
  EXPECT_EQ(page.BaseName(), "Page");
  EXPECT_EQ(page.GetObjectCaption(), "Report page");
}

TEST(PagesTest, PaperSizesFollowTheTableAndTheOrientation) {
  struct TCase {
    const char* What;
    void (*Apply)(TvdxReportPage&);
    int32_t Size;
    double Width, Height;
  };
  const TCase cases[] = {
      {"A3", [](TvdxReportPage& p) { p.SetPaperSize(8); }, 8, 297, 420},
      {"letter", [](TvdxReportPage& p) { p.SetPaperSize(1); }, 1, 215.9, 279.4},
      {"A5 in landscape",
       [](TvdxReportPage& p) {
         p.SetOrientation(poLandscape);
         p.SetPaperSize(11);
       },
       11, 210, 148},
      {"a number the table lacks keeps the size", [](TvdxReportPage& p) { p.SetPaperSize(250); },
       250, 210, 297},
      {"a width set directly is a custom paper",
       [](TvdxReportPage& p) { p.SetPaperWidth(100); }, 256, 100, 297},
      {"custom paper then 256 changes nothing else",
       [](TvdxReportPage& p) {
         p.SetPaperHeight(150.123456789);
         p.SetPaperSize(256);
       },
       256, 210, 150.12345679},
      {"SetSizeAndDimensions", [](TvdxReportPage& p) { p.SetSizeAndDimensions(256, 80, 120); },
       256, 80, 120},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TvdxReportPage page(nullptr);
    c.Apply(page);
    EXPECT_EQ(page.PaperSize(), c.Size);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), c.Width);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), c.Height);
    EXPECT_EQ(page.Width(), std::round(c.Width * 3.77953));
    EXPECT_EQ(page.Height(), std::round(c.Height * 3.77953));
  }
}

TEST(PagesTest, LandscapeTurnsTheMarginsAndBack) {
  TvdxReportPage page(nullptr);
  page.LeftMargin = 10;
  page.RightMargin = 20;
  page.TopMargin = 5;
  page.BottomMargin = 15;
  page.SetOrientation(poLandscape);
  ExpectMargins(page, {5, 15, 20, 10});
  EXPECT_EQ(page.PaperWidth(), 297);
  EXPECT_EQ(page.Width(), 1123);
  EXPECT_EQ(page.Height(), 794);
  page.SetOrientation(poLandscape);
  ExpectMargins(page, {5, 15, 20, 10});
  page.SetOrientation(poPortrait);
  ExpectMargins(page, {10, 20, 5, 15});
  EXPECT_EQ(page.Width(), 794);
}

TEST(PagesTest, ColumnsShareTheWidthBetweenTheMargins) {
  TvdxReportPage page(nullptr);
  page.LeftMargin = page.RightMargin = 10;
  page.SetColumns(3);
  EXPECT_DOUBLE_EQ(page.ColumnWidth, 190.0 / 3);
  ASSERT_EQ(page.ColumnPositions()->Count(), 3);
  EXPECT_EQ(page.ColumnPositions()->Get(0), "0");
  EXPECT_EQ(page.ColumnPositions()->Get(1), FloatToStr(190.0 / 3));
  EXPECT_EQ(page.ColumnPositions()->Get(2), FloatToStr(2 * (190.0 / 3)));
  page.SetColumns(0);
  EXPECT_EQ(page.ColumnPositions()->Count(), 0);
}

TEST(PagesTest, PageCountIgnoresValuesBelowOne) {
  TvdxReportPage page(nullptr);
  page.SetPageCount(3);
  page.SetPageCount(0);
  page.SetPageCount(-2);
  EXPECT_EQ(page.PageCount(), 3);
}

TEST(PagesTest, PrinterDefaultsGiveTenMillimetreMargins) {
  // The virtual printer's defaults, not those of whatever printer the start-up list asks.
  SetPrinterDefaultsFunc(nullptr);
  TvdxReportPage page(nullptr);
  page.SetPaperWidth(100);
  page.LoadPrinterDefaults();
  ExpectMargins(page, {10, 10, 10, 10});
  EXPECT_EQ(page.PaperSize(), 9);
  EXPECT_EQ(page.Width(), 794);

  SetPrinterDefaultsFunc([] { return TvdxPrinterDefaults{1, 215.9, 279.4, poLandscape}; });
  page.LoadPrinterDefaults();
  SetPrinterDefaultsFunc(nullptr);
  EXPECT_EQ(page.PaperSize(), 1);
  EXPECT_EQ(page.Orientation(), poLandscape);
  EXPECT_EQ(page.Width(), std::round(215.9 * 3.77953));
  ExpectMargins(page, {10, 10, 10, 10});
}

TEST(PagesTest, BandsTakeAColumnExceptThePageWideOnes) {
  TvdxReportPage page(nullptr);
  page.LeftMargin = page.RightMargin = 10;
  page.TopMargin = page.BottomMargin = 20;
  page.SetColumns(2);
  auto* header = new TvdxPageHeader(&page);
  auto* data = new TvdxMasterData(&page);
  auto* vertical = new TvdxMasterData(&page);
  vertical->Vertical = true;
  vertical->SetTop(100);
  data->SetLeft(5);
  page.AlignChildren();
  EXPECT_DOUBLE_EQ(header->Width(), 190 * 3.77953);
  EXPECT_DOUBLE_EQ(data->Width(), 95 * 3.77953);
  EXPECT_DOUBLE_EQ(vertical->Height(), 257 * 3.77953 - 100);
  EXPECT_EQ(page.Width(), 794);
  EXPECT_EQ(page.Height(), 1123);

  page.SetColumns(1);
  page.AlignChildren();
  EXPECT_DOUBLE_EQ(data->Width(), 190 * 3.77953 - 5);
  EXPECT_EQ(page.FindBand(TvdxDataBand::StaticClass()), data);
  EXPECT_EQ(page.FindBand(TvdxPageFooter::StaticClass()), nullptr);
}

TEST(PagesTest, PaperTravelsInItsAttributes) {
  TvdxReportPage page(nullptr);
  page.SetOrientation(poLandscape);
  page.SetPaperSize(8);
  page.LeftMargin = 12.5;
  page.SetColumns(2);
  page.HGuides()->Add("40");
  TvdxXMLSerializer serializer(nullptr);
  const std::string attributes = serializer.ObjectToAttributes(&page, "", nullptr);

  TvdxReportPage copy(nullptr);
  serializer.AttributesToObject(attributes, &copy);
  EXPECT_EQ(serializer.LoadErrors.Count(), 0) << serializer.LoadErrors.Text();
  EXPECT_EQ(copy.PaperSize(), 8);
  EXPECT_EQ(copy.Orientation(), poLandscape);
  EXPECT_EQ(copy.PaperWidth(), 420);
  EXPECT_EQ(copy.PaperHeight(), 297);
  EXPECT_EQ(copy.LeftMargin, 12.5);
  EXPECT_EQ(copy.Columns(), 2);
  EXPECT_EQ(copy.ColumnPositions()->Text(), page.ColumnPositions()->Text());
  EXPECT_EQ(copy.HGuides()->Text(), "40\r\n");
  EXPECT_EQ(copy.Width(), page.Width());

  // A custom size stays custom whatever the order of the values.
  page.SetPaperWidth(123.5);
  TvdxReportPage custom(nullptr);
  serializer.AttributesToObject(serializer.ObjectToAttributes(&page, "", nullptr), &custom);
  EXPECT_EQ(custom.PaperSize(), 256);
  EXPECT_EQ(custom.PaperWidth(), 123.5);
  EXPECT_EQ(custom.PaperHeight(), 297);
}

TEST(PagesTest, SubreportAndPageLinksClearFromEitherSide) {
  TvdxReportPage parent(nullptr);
  auto* page = new TvdxReportPage(nullptr);
  auto* other = new TvdxReportPage(nullptr);
  auto* subreport = new TvdxSubreport(&parent);
  subreport->SetPage(page);
  EXPECT_EQ(page->SubReport(), subreport);
  EXPECT_TRUE(page->IsSubReport());

  subreport->SetPage(other);
  EXPECT_FALSE(page->IsSubReport());
  EXPECT_EQ(other->SubReport(), subreport);

  delete other;
  EXPECT_EQ(subreport->Page(), nullptr);

  subreport->SetPage(page);
  delete subreport;
  EXPECT_FALSE(page->IsSubReport());
  delete page;
}

TEST(PagesTest, BackgroundFillsThePrintableAreaUnlessSwitchedOff) {
  struct TCase {
    bool Visible, Printable, Printing, Drawn;
  };
  const TCase cases[] = {
      {true, true, false, true},   {true, false, false, true}, {true, true, true, true},
      {true, false, true, false},  {false, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Visible << c.Printable << c.Printing);
    TvdxReportPage page(nullptr);
    page.LeftMargin = 10;
    page.TopMargin = 20;
    page.RightMargin = 10;
    page.BottomMargin = 20;
    page.SetColor(clYellow);
    page.BackPictureVisible = c.Visible;
    page.BackPicturePrintable = c.Printable;
    page.IsPrinting = c.Printing;
    TRecordingCanvas canvas(96);
    page.DrawBackground(canvas, 1, 1, 0, 0);
    EXPECT_EQ(canvas.Text().find("FillRect 38,76,756,1047") != std::string::npos, c.Drawn)
        << canvas.Text();
  }
}

TEST(PagesTest, DataPageIsAThousandPixelsSquare) {
  TvdxDataPage page(nullptr);
  EXPECT_EQ(page.Width(), 1000);
  EXPECT_EQ(page.Height(), 1000);
  EXPECT_EQ(page.BaseName(), "DataPage");
  TvdxXMLSerializer serializer(nullptr);
  EXPECT_NE(serializer.ObjectToAttributes(&page, "", nullptr).find(" Width=\"1000\""),
            std::string::npos);
}

TEST(PagesTest, PageDataSetIsForgottenWhenFreed) {
  TvdxReportPage page(nullptr);
  auto* data = new TvdxUserDataSet(nullptr);
  data->SetUserName("Rows");
  page.SetDataSet(data);
  EXPECT_EQ(page.DataSetName(), "Rows");
  delete data;
  EXPECT_EQ(page.DataSet(), nullptr);
  EXPECT_EQ(page.DataSetName(), "Rows");
  page.SetDataSetName("");
  EXPECT_EQ(page.DataSetName(), "");
}

}  // namespace
