// The data band, group, frame and lines dialogs through their widgets: the dataset list's
// picture at (2, 1) and text at 22, the count reset by a dataset, the group's outline text kept,
// the frame's buttons and width boxes, and the lines dialog's keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "StandInDesigner.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDataBandEditorForm.h"
#include "report/designer/gui/vdxEditStrings.h"
#include "report/designer/gui/vdxFrameEditorForm.h"
#include "report/designer/gui/vdxGroupEditorForm.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

namespace {

struct TBandReport {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxGroupHeader* Header = new TvdxGroupHeader(Page);
  TvdxUserDataSet* Orders = new TvdxUserDataSet(&Report);
  TStandInDesigner Designer{&Report};

  TBandReport() {
    Orders->SetName("OrdersData");
    Orders->SetUserName("Orders");
    Orders->Fields()->Add("Number");
    Orders->Fields()->Add("Total");
    Report.DataSets()->Add(Orders);
  }
};

TEST(BandFrameDialogsTest, TheDatasetListDrawsItsPictureAndText) {
  TBandReport r;
  r.Band->SetRowCount(7);
  TvdxDataBandEditorForm form(nullptr, *r.Band, r.Report);
  form.FormShow();
  form.DatasetsLB->setCurrentRow(-1);
  form.Window()->show();
  const QImage image = form.DatasetsLB->viewport()->grab().toImage();
  const QRect first = form.DatasetsLB->visualItemRect(form.DatasetsLB->item(0));
  const QRect second = form.DatasetsLB->visualItemRect(form.DatasetsLB->item(1));
  const QRgb background = image.pixel(first.right() - 1, first.top());
  const auto inkIn = [&](int left, int right, const QRect& item) {
    for (int x = left; x <= right; ++x)
      for (int y = item.top(); y <= item.bottom(); ++y)
        if (image.pixel(x, y) != background) return true;
    return false;
  };
  // The first entry has no picture; the others have it from x = 2, and every text starts at 22.
  EXPECT_FALSE(inkIn(0, 21, first));
  EXPECT_TRUE(inkIn(22, 40, first));
  EXPECT_FALSE(inkIn(0, 1, second));
  EXPECT_TRUE(inkIn(2, 17, second));
  EXPECT_FALSE(image.pixel(5, second.top()) != background &&
               image.pixel(5, second.top() + 1) == background);
  form.Window()->hide();
}

TEST(BandFrameDialogsTest, ADatasetChoiceResetsTheCountAndOkWritesIt) {
  TBandReport r;
  r.Band->SetRowCount(7);
  TvdxDataBandEditorForm form(nullptr, *r.Band, r.Report);
  WhenModalAppears([&](QWidget*) {
    EXPECT_EQ(form.RecordsUD->value(), 7);
    form.DatasetsLB->setCurrentRow(1);
    EXPECT_EQ(form.RecordsUD->value(), 0);
    form.RecordsUD->setValue(3);
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(r.Band->DataSet(), r.Orders);
  EXPECT_EQ(r.Band->RowCount(), 3);
}

TEST(BandFrameDialogsTest, TheGroupDialogOpensOnItsChoiceAndKeepsAWrittenOutline) {
  TBandReport r;
  r.Header->Condition = "Orders.\"Total\"";
  r.Header->OutlineText = "'Total ' + <Orders.\"Total\">";
  TvdxGroupEditorForm form(nullptr, *r.Header, r.Designer);
  WhenModalAppears([&](QWidget*) {
    EXPECT_TRUE(form.DataFieldRB->isChecked());
    EXPECT_EQ(form.DataFieldCB->currentText(), "Total");
    EXPECT_FALSE(form.ExpressionE->isEnabled());
    EXPECT_TRUE(form.OutlineCB->isChecked());
    form.DataFieldCB->setCurrentText("Number");
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(r.Header->Condition, "Orders.\"Number\"");
  EXPECT_EQ(r.Header->OutlineText, "'Total ' + <Orders.\"Total\">");

  r.Header->Condition = std::string(10000, '(');
  TvdxGroupEditorForm expression(nullptr, *r.Header, r.Designer);
  WhenModalAppears([&](QWidget*) {
    EXPECT_TRUE(expression.ExpressionRB->isChecked());
    EXPECT_FALSE(expression.DataSetCB->isEnabled());
    expression.CancelB->click();
  });
  EXPECT_EQ(expression.ShowModal(), 2);
}

TEST(BandFrameDialogsTest, FrameButtonsAndWidthBoxesActOnTheFrame) {
  TvdxFrameEditorForm form;
  form.Frame().LeftLine()->Width = 2;
  TMessageBoxCatcher messages;
  WhenModalAppears([&](QWidget*) {
    EXPECT_EQ(form.FrameLineCB->currentIndex(), 1);
    EXPECT_EQ(form.FrameWidthCB->currentText(), "2");
    form.FrameTopB->click();
    form.FrameAllB->click();
    form.FrameNoB->click();
    EXPECT_FALSE(form.FrameTopB->isChecked());
    form.FrameLineCB->setCurrentIndex(2);
    form.FrameWidthCB->setEditText("1,5");
    QTest::keyClick(form.FrameWidthCB->lineEdit(), Qt::Key_Return);
    form.ShadowWidthCB->setEditText("wide");
    QTest::keyClick(form.ShadowWidthCB->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.ShadowWidthCB->currentText(), "4");
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(form.Frame().Typ, TvdxFrameTypes{});
  EXPECT_EQ(form.Frame().RightLine()->Width, 1.5);
  EXPECT_EQ(form.Frame().ShadowWidth, 4);
}

TEST(BandFrameDialogsTest, CtrlEnterAndEscapeCloseTheLinesDialog) {
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Result;
  } cases[] = {{Qt::Key_Return, Qt::ControlModifier, 1},
               {Qt::Key_Escape, Qt::NoModifier, 2},
               {Qt::Key_Enter, Qt::ControlModifier, 1}};
  for (const auto& c : cases) {
    TvdxStringsEditorForm form;
    form.Memo->setPlainText("one\ntwo");
    WhenModalAppears([&](QWidget*) {
      QTest::keyClick(form.Memo, Qt::Key_Return);
      EXPECT_TRUE(form.Window()->isVisible());
      QTest::keyClick(form.Memo, c.Key, c.Modifiers);
    });
    EXPECT_EQ(form.ShowModal(), c.Result);
    EXPECT_EQ(form.Memo->toPlainText().count('\n'), 2);
  }
}

}  // namespace
