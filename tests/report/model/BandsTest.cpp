// The band classes: the child chain refusing cycles, the band-kind table and titles, a data
// band's columns and row count, and the attributes the prepared pages keep of bands.
#include <gtest/gtest.h>

#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDataSets.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

TEST(BandsTest, ChildChainsNeverLoop) {
  TvdxChild a(nullptr), b(nullptr), c(nullptr);
  EXPECT_EQ(MessageOf<Exception>([&] { a.SetChild(&a); }), "Circular reference is not allowed");
  EXPECT_EQ(a.Child(), nullptr);
  a.SetChild(&b);
  EXPECT_EQ(MessageOf<Exception>([&] { b.SetChild(&a); }), "Circular reference is not allowed");
  EXPECT_EQ(b.Child(), nullptr);
  b.SetChild(&c);
  EXPECT_EQ(b.Child(), &c);
  EXPECT_EQ(MessageOf<Exception>([&] { c.SetChild(&a); }), "Circular reference is not allowed");
  {
    TvdxChild d(nullptr);
    c.SetChild(&d);
  }
  EXPECT_EQ(c.Child(), nullptr) << "a freed child is forgotten";
}

TEST(BandsTest, KindIndexAndTitle) {
  struct TCase {
    std::unique_ptr<TvdxBand> Band;
    int Index;
    const char* Title;
  };
  TCase cases[] = {
      {std::make_unique<TvdxGroupFooter>(nullptr), 13, "GroupFooter"},
      {std::make_unique<TvdxOverlay>(nullptr), 17, "Overlay"},
      {std::make_unique<TvdxReportTitle>(nullptr), 0, "ReportTitle"},
      {std::make_unique<TvdxNullBand>(nullptr), 0, "Null"},
      {std::make_unique<TvdxDataBand>(nullptr), 0, "Data"},
      {std::make_unique<TvdxMasterData>(nullptr), 6, "MasterData"},
      {std::make_unique<TvdxDataBand6>(nullptr), 11, "Data6"},
      {std::make_unique<TvdxColumnFooter>(nullptr), 16, "ColumnFooter"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(c.Band->BandKindIndex(), c.Index);
    EXPECT_EQ(c.Band->GetBandTitle(), c.Title);
  }
}

TEST(BandsTest, ColumnsAndRowCount) {
  TvdxMasterData band(nullptr);
  band.Columns = 3;
  band.ColumnWidth = 100;
  band.ColumnGap = 10;
  band.SetCurColumn(2);
  EXPECT_EQ(band.Left(), 110);
  band.MaxY = 50;
  band.SetCurColumn(4);
  EXPECT_EQ(band.CurColumn(), 1);
  EXPECT_EQ(band.Left(), 0);
  EXPECT_EQ(band.MaxY, 0);

  band.SetRowCount(5);
  TvdxUserDataSet& rows = *band.VirtualDataSet();
  int printed = 0;
  for (rows.First(); !rows.Eof(); rows.Next()) ++printed;
  EXPECT_EQ(printed, 5);
}

TEST(BandsTest, Captions) {
  EXPECT_EQ(TvdxChild(nullptr).GetObjectCaption(), "Band object");
  EXPECT_EQ(TvdxDetailData(nullptr).GetObjectCaption(), "Data band");
}

TEST(BandsTest, DefaultsOfPageBands) {
  TvdxPageHeader header(nullptr);
  TvdxPageFooter footer(nullptr);
  EXPECT_TRUE(header.PrintOnFirstPage);
  EXPECT_TRUE(footer.PrintOnFirstPage);
  EXPECT_TRUE(footer.PrintOnLastPage);
}

TEST(BandsTest, PreparedPageAttributes) {
  TvdxGroupHeader band(nullptr), reference(nullptr);
  band.SetTop(0);
  band.DrillName = "a<b";
  EXPECT_EQ(band.DiffAttributes(&reference), " t=\"0\"");
  band.DrillDown = true;
  EXPECT_EQ(band.DiffAttributes(&reference), " t=\"0\" DrillName=\"a&#60;b\"");
  band.SetLeft(5);
  band.SetTop(7.5);
  band.SetHeight(20);
  EXPECT_EQ(band.DiffAttributes(&reference).substr(0, 21), " l=\"5\" t=\"7,5\" h=\"20\"");
  band.SetTop(0);
  EXPECT_EQ(band.DiffAttributes(&reference).substr(0, 14), " l=\"5\" t=\"0\" h");
}

}  // namespace
