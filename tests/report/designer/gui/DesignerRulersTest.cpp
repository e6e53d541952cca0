// The designer window's rulers: their sizes, the scale, units and mouse position they take from
// the window, and a scale that starts at the printable area's corner and keeps the page's numbers
// while the view scrolls; the Rulers command hides them.
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

TEST(DesignerRulersTest, RulersFollowScaleUnitsScrollingAndThePosition) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  TvdxRuler& top = *form.TopRuler;
  TvdxRuler& left = *form.LeftRuler;
  EXPECT_EQ(top.height(), 22);
  EXPECT_EQ(left.width(), 21);
  EXPECT_EQ(top.Align(), alTop);
  EXPECT_EQ(left.Align(), alLeft);

  form.SetScale(2);
  const TvdxPageGeometry& g = form.PageGeometry();
  const int view = form.ScrollBox->viewport()->x();
  EXPECT_EQ(top.Scale(), 2);
  EXPECT_EQ(left.Scale(), 2);
  EXPECT_EQ(top.Offset(), view + (g.OriginX + g.LeftMargin) * 2);
  EXPECT_EQ(top.Start(), 0);
  EXPECT_EQ(top.Size(), (g.Width - g.LeftMargin - g.RightMargin) * 2);
  EXPECT_EQ(left.Offset(), form.ScrollBox->viewport()->y() + (g.OriginY + g.TopMargin) * 2);

  // Scrolled past the margin: the scale's start stays at the view's edge, counting on.
  form.ScrollBox->horizontalScrollBar()->setValue(300);
  EXPECT_EQ(top.Offset(), view);
  EXPECT_EQ(top.Start(), 300 - (g.OriginX + g.LeftMargin) * 2);

  form.SetUnits(ruInches);
  EXPECT_EQ(top.Units(), ruInches);
  EXPECT_EQ(left.Units(), ruInches);
  form.SetUnits(ruCM);
  form.NotifyPosition(2 * 37.7953, 3 * 37.7953, 10, 10);
  EXPECT_NEAR(top.Position(), 2, 1e-4);
  EXPECT_NEAR(left.Position(), 3, 1e-4);

  QAction* rulers = form.FindAction("ShowRulersCmd");
  rulers->setChecked(false);
  EXPECT_FALSE(top.isVisible());
  EXPECT_FALSE(left.isVisible());
  rulers->setChecked(true);
  EXPECT_TRUE(top.isVisible());
}

}  // namespace
