// The report's three screen cursors: drawn pictures with their hot spots, and the arrow for any
// other number.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "report/model/gui/vdxCursors.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

TEST(CursorsTest, TheReportsCursorsAreDrawnWithTheirHotSpots) {
  struct TCase {
    int Id;
    QPoint HotSpot;
  };
  for (const TCase& c :
       {TCase{crHand, {10, 2}}, TCase{crZoom, {12, 12}}, TCase{crFormat, {2, 30}}}) {
    SCOPED_TRACE(c.Id);
    const QCursor cursor = ReportCursor(c.Id);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), c.HotSpot);
    const QImage image = cursor.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    int black = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 64) ++black;
    EXPECT_GT(black, 20);
  }
  EXPECT_EQ(ReportCursor(149).shape(), Qt::ArrowCursor);
}

}  // namespace
