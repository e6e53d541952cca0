// The drop-down field list of a data-band memo: where it opens, what it lists and marks, a pick
// binding the memo, and the popup freeing itself once closed.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

struct TFieldsPage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxUserDataSet* Customers = new TvdxUserDataSet(&Report);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  QWidget Workspace;

  TFieldsPage() {
    Customers->SetUserName("Customers");
    Customers->Fields()->Add("Name");
    Customers->Fields()->Add("City");
    Band->SetDataSet(Customers);
    Band->SetBounds(0, 100, 700, 60);
    Workspace.setGeometry(50, 60, 600, 400);
    Workspace.show();
  }
};

TEST(FieldsListTest, ListsTheBandsFieldsUnderTheButtonAndAPickBindsTheMemo) {
  TFieldsPage t;
  t.Memo->SetBounds(100, 10, 80, 20);
  t.Memo->DataField = "City";
  int picked = 0;
  QPointer<TvdxPopupForm> popup = OpenFieldsList(&t.Workspace, *t.Memo, 2, [&] { ++picked; });
  EXPECT_EQ(popup->geometry(),
            QRect(t.Workspace.mapToGlobal(QPoint(360 - 140, 220 + 18)), QSize(140, 162)));
  auto* list = popup->findChild<QListWidget*>("FieldsList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Name");
  EXPECT_EQ(list->item(1)->text(), "City");
  EXPECT_EQ(list->currentRow(), 1);

  const QRect name = list->visualItemRect(list->item(0));
  EXPECT_EQ(name.height(), 16);
  // Each field after the field picture: its frame at the item's left.
  const QImage image = list->viewport()->grab().toImage();
  EXPECT_LT(qGray(image.pixel(name.left() + 1, name.top() + 8)), 80);
  EXPECT_GT(qGray(image.pixel(name.left() + 17, name.top() + 8)), 200);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(t.Memo->DataSet(), t.Customers);
  EXPECT_EQ(t.Memo->DataField, "Name");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());
}

TEST(FieldsListTest, AMemoNearTheLeftEdgeOpensItAtZero) {
  TFieldsPage t;
  t.Memo->SetBounds(10, 0, 50, 20);
  TvdxPopupForm* popup = OpenFieldsList(&t.Workspace, *t.Memo, 1, nullptr);
  EXPECT_EQ(popup->pos(), t.Workspace.mapToGlobal(QPoint(0, 118)));
  popup->close();
}

}  // namespace
