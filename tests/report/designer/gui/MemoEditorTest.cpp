// The memo editor and the system-text dialog through their widgets, on a stand-in designer
// whose expression editor answers from a queue: insertions, Greek text kept through a word-wrap
// toggle, a memo in another character set, the embedded format and highlight written on OK only,
// and the aggregate sample following every change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <vector>

#include "GuiTestSupport.h"
#include "StandInDesigner.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxEditExpr.h"
#include "report/designer/gui/vdxFormatEditorForm.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/designer/gui/vdxMemoEditorForm.h"
#include "report/designer/gui/vdxSysMemoEditorForm.h"
#include "report/designer/gui/vdxUnicodeCtrls.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUnicodeUtils.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// Runs action once on the next modal dialog named name, when it is up.
void WhenDialogAppears(const char* name, std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || modal->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

struct TMemoReport {
  TScratchFolder Scratch;
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  TvdxUserDataSet* Orders = new TvdxUserDataSet(&Report);
  TStandInDesigner Designer{&Report};

  TMemoReport() {
    Band->SetName("MasterData1");
    Memo->SetName("Memo1");
    Orders->SetName("OrdersData");
    Orders->SetUserName("Orders");
    Orders->Fields()->Add("Number");
    Orders->Fields()->Add("Total");
    Report.DataSets()->Add(Orders);
    Designer.Objects = {Band, Memo};
    Report.IniFile = Scratch.Path + "designer.ini";
  }
};

TEST(MemoEditorTest, InsertionsGreekTextAndWordWrapReachTheMemo) {
  TMemoReport r;
  r.Memo->Memo()->SetText(u"[Total]");
  r.Designer.Expressions = {"<Orders.\"Total\">"};
  TvdxMemoEditorForm form(nullptr, r.Designer);
  form.MemoView = r.Memo;
  WhenDialogAppears("vdxMemoEditorForm", [&](QDialog*) {
    EXPECT_EQ(GetWideText(*form.Memo), u"[Total]\n");
    form.Memo->moveCursor(QTextCursor::Start);
    form.Memo->moveCursor(QTextCursor::EndOfLine);
    WhenDialogAppears("vdxFormatEditorForm", [](QDialog* dialog) {
      dialog->findChild<QListWidget*>("CategoryLB")->setCurrentRow(fkNumeric);
      dialog->findChild<QLineEdit*>("FormatE")->setText("%2.2f");
      dialog->findChild<QLineEdit*>("SeparatorE")->setText(",");
      dialog->findChild<QPushButton*>("OkB")->click();
    });
    form.LocalFormatB->click();
    form.Memo->moveCursor(QTextCursor::End);
    form.Memo->insertPlainText(QString::fromUtf16(u"Total: \u03b1\u03b2\u03b3 "));
    form.ExprB->click();
    form.WordWrapB->click();
    EXPECT_EQ(form.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    form.WordWrapB->click();
    EXPECT_EQ(form.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    form.WordWrapB->click();
    QTest::keyClick(form.Memo, Qt::Key_Return, Qt::ControlModifier);
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_TRUE(r.Report.GetIniFile()->ReadBool("Form4.TvdxMemoEditorForm", "WordWrap", false));
  EXPECT_EQ(form.Text, u"[Total #n%2,2f]\nTotal: \u03b1\u03b2\u03b3 [Orders.\"Total\"]");
}

TEST(MemoEditorTest, TheEmbeddedFormatAndHighlightAreWrittenOnOkOnly) {
  for (const bool ok : {false, true}) {
    TMemoReport r;
    TvdxMemoEditorForm form(nullptr, r.Designer);
    form.MemoView = r.Memo;
    WhenDialogAppears("vdxMemoEditorForm", [&](QDialog*) {
      form.FormatTS->findChild<QListWidget*>("CategoryLB")->setCurrentRow(fkBoolean);
      form.FormatTS->findChild<QListWidget*>("FormatLB")->setCurrentRow(1);
      form.HighlightTS->findChild<TvdxComboEdit*>("ConditionE")->setText("Value = 0");
      form.HighlightTS->findChild<QCheckBox*>("ItalicCB")->setChecked(true);
      if (ok)
        form.OkB->click();
      else
        QTest::keyClick(form.Memo, Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), ok ? 1 : 2);
    EXPECT_EQ(r.Memo->DisplayFormat()->Kind, ok ? fkBoolean : fkText);
    EXPECT_EQ(r.Memo->DisplayFormat()->FormatStr, ok ? "No,Yes" : "");
    EXPECT_EQ(r.Memo->Highlight()->Condition, ok ? "Value = 0" : "");
    EXPECT_EQ(r.Memo->Highlight()->Font()->Style().Contains(fsItalic), ok);
  }
}

TEST(MemoEditorTest, AMemoInAnotherCharsetKeepsWhatItsCodePageHolds) {
  const struct {
    TFontCharset Charset;
    bool UseDefault;
    std::u16string Expected;
  } cases[] = {
      {GREEK_CHARSET, false, u"\u03b1\u03b2 ?"},
      {DEFAULT_CHARSET, false, u"\u03b1\u03b2 \u0436"},
      {GREEK_CHARSET, true, u"\u03b1\u03b2 \u0436"},
  };
  for (const auto& c : cases) {
    TMemoReport r;
    r.Memo->Font()->SetCharset(c.Charset);
    r.Memo->UseDefaultCharset = c.UseDefault;
    r.Memo->Memo()->SetText(u"\u03b1\u03b2 \u0436");
    TvdxMemoEditorForm form(nullptr, r.Designer);
    form.MemoView = r.Memo;
    WhenDialogAppears("vdxMemoEditorForm", [&](QDialog*) { form.OkB->click(); });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_EQ(form.Text, c.Expected + u"\n") << c.Charset;
  }
}

TEST(MemoEditorTest, TheAggregateSampleFollowsEveryChange) {
  TMemoReport r;
  TvdxSysMemoEditorForm form(nullptr, r.Designer);
  form.Text() = "[PAGE#]\r\n";
  WhenDialogAppears("vdxSysMemoEditorForm", [&](QDialog*) {
    EXPECT_TRUE(form.SysVariableRB->isChecked());
    EXPECT_EQ(form.SysVariableCB->currentText(), "[PAGE#]");
    EXPECT_EQ(form.SampleL->text().toStdString(), "");
    form.AggregateRB->setChecked(true);
    EXPECT_EQ(form.SampleL->text().toStdString(), "SUM(<Orders.\"Number\">,MasterData1)");
    form.DataBandCB->setCurrentText("MasterData1");
    form.DataFieldCB->setCurrentText("Total");
    form.RunningTotalCB->setChecked(true);
    EXPECT_EQ(form.SampleL->text().toStdString(), "SUM(<Orders.\"Total\">,MasterData1,2)");
    QTest::keyClicks(form.ExpressionE, "<Orders.\"Total\"> * 2");
    EXPECT_EQ(form.SampleL->text().toStdString(), "SUM(<Orders.\"Total\"> * 2,MasterData1,2)");
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(form.Text(), "[SUM(<Orders.\"Total\"> * 2,MasterData1,2)]");
}

// The editors that keep their placement in the report's settings open where a person can use
// them: mapped and active (shown and hidden again before the window manager had mapped it, the
// memo editor stayed unmapped while the designer waited on it), centred on the screen the first
// time with the title bar on the screen, and the next time on the screen again.
void ExpectEditorsOpenCentredExposedAndActive() {
  TMemoReport r;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::vector<QRect> frames;
  const auto look = [&](QWidget* window) {
    EXPECT_TRUE(WaitActive(window));
    const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
    if (folder && frames.empty())
      window->screen()->grabWindow(0).save(QString(folder) + "/memo-editor-screen.png");
    frames.push_back(window->frameGeometry());
    window->close();
  };
  // The designer makes a new editor for each edit.
  for (int time = 0; time < 2; ++time) {
    TvdxMemoEditorForm memo(nullptr, r.Designer);
    memo.MemoView = r.Memo;
    WhenModalAppears(look);
    memo.ShowModal();
    TvdxExprEditorForm expression(nullptr, &r.Report);
    WhenModalAppears(look);
    expression.Execute("");
  }
  ASSERT_EQ(frames.size(), 4u);
  for (int editor = 0; editor < 2; ++editor) {
    const QRect& frame = frames[size_t(editor)];
    SCOPED_TRACE(editor == 0 ? "the memo editor" : "the expression editor");
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height();
    // The frame is known only once shown: the window was centred by its client area.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 10);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 40);
    EXPECT_TRUE(screen.contains(frames[size_t(editor + 2)])) << "opened again off the screen";
  }
}

TEST(MemoEditorTest, TheEditorsOpenCentredExposedAndActive) {
  ExpectEditorsOpenCentredExposedAndActive();
}

// The same under a window manager, which maps and places the windows itself.
TEST(Desktop, TheEditorsOpenCentredExposedAndActive) { ExpectEditorsOpenCentredExposedAndActive(); }

}  // namespace
