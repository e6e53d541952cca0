// Undo in the designer window: one snapshot once a report shows, each change one more, undo and
// redo through the commands; the preview run's snapshot dropped again with the template saved
// byte for byte as before; the preview designer rebuilding its single page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "GuiTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/TestTools.h"

using namespace report;

namespace {

void AddUndoPages(TvdxReport& report) {
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* memo = new TvdxMemoView(page);
  memo->SetName("Memo1");
  memo->SetText(u"first");
}

// Fixed, so that two saves write the same LastChange.
class TFixedClock {
public:
  TFixedClock() {
    SetClock([] { return 46000.5; });
  }
  ~TFixedClock() { SetClock(nullptr); }
};

TEST(DesignerUndoTest, OneSnapshotOnceShownThenUndoAndRedoThroughTheCommands) {
  TvdxReport report(nullptr);
  AddUndoPages(report);
  TDesignerDriver driver(report);
  TvdxUndoBuffer& undo = driver.Form().UndoBuffer();
  EXPECT_EQ(undo.UndoCount(), 1);
  EXPECT_FALSE(driver.Action("UndoCmd")->isEnabled());
  EXPECT_FALSE(driver.Action("RedoCmd")->isEnabled());

  ASSERT_TRUE(driver.Run("NewPageCmd"));
  EXPECT_EQ(undo.UndoCount(), 2);
  EXPECT_EQ(report.GetPagesCount(), 3);
  ASSERT_TRUE(driver.Run("UndoCmd"));
  EXPECT_EQ(TDesignerDriver::PageNames(report), (std::vector<std::string>{"Data", "Page1"}));
  EXPECT_EQ(undo.UndoCount(), 1);
  EXPECT_TRUE(driver.Action("RedoCmd")->isEnabled());
  EXPECT_TRUE(driver.Action("SaveCmd")->isEnabled());
  ASSERT_TRUE(driver.Run("RedoCmd"));
  EXPECT_EQ(report.GetPagesCount(), 3);
  EXPECT_EQ(undo.UndoCount(), 2);
  EXPECT_EQ(undo.RedoCount(), 0);

  ASSERT_TRUE(driver.Run("UndoCmd"));
  ASSERT_TRUE(driver.Run("NewDialogCmd"));
  EXPECT_EQ(undo.RedoCount(), 0);
  EXPECT_FALSE(driver.Action("RedoCmd")->isEnabled());
}

// A save changes neither history: ten edits saved are all undone back to the first file, and all
// redone back to the second, with a save between.
TEST(DesignerUndoTest, ASaveKeepsBothHistories) {
  const TFixedClock clock;
  TvdxReport report(nullptr);
  AddUndoPages(report);
  TDesignerDriver driver(report);
  report.FileName = driver.Folder() + "historia.vd3";
  driver.Form().SetModified(true);
  ASSERT_TRUE(driver.Run("SaveCmd"));
  const std::string original = ReadFileBytes(report.FileName);
  constexpr int Edits = 10;
  for (int i = 1; i <= Edits; ++i) {
    auto* memo = static_cast<TvdxMemoView*>(report.FindObject("Memo1"));
    memo->SetText(u"edit " + std::u16string(1, char16_t('0' + i % 10)));
    memo->SetLeft(memo->Left() + 10);
    driver.Form().SetModified(true);
  }
  ASSERT_TRUE(driver.Run("SaveCmd"));
  const std::string saved = ReadFileBytes(report.FileName);
  ASSERT_NE(saved, original);
  for (int i = 0; i < Edits; ++i) ASSERT_TRUE(driver.Run("UndoCmd")) << i;
  ASSERT_TRUE(driver.Run("SaveCmd"));
  EXPECT_EQ(ReadFileBytes(report.FileName), original);
  for (int i = 0; i < Edits; ++i) ASSERT_TRUE(driver.Run("RedoCmd")) << i;
  EXPECT_FALSE(driver.Action("RedoCmd")->isEnabled());
  ASSERT_TRUE(driver.Run("SaveCmd"));
  EXPECT_EQ(ReadFileBytes(report.FileName), saved);
}

TEST(DesignerUndoTest, PreviewRunsOnASnapshotThatIsDroppedAndTheTemplateSavesAsBefore) {
  const TFixedClock clock;
  TvdxReport report(nullptr);
  AddUndoPages(report);
  // The run's progress window would be the first modal window; the preview is the one wanted.
  report.ShowProgress = false;
  TDesignerDriver driver(report);
  report.FileName = driver.Folder() + "preview.vd3";
  driver.Form().SetModified(true);
  ASSERT_TRUE(driver.Run("SaveCmd"));
  const std::string before = ReadFileBytes(report.FileName);
  const int snapshots = driver.Form().UndoBuffer().UndoCount();

  bool previewShown = false;
  // The preview refuses to close while the run still feeds it, so it is asked until it goes.
  WhenModalAppears([&previewShown](QWidget* window) {
    previewShown = true;
    auto* retry = new QTimer(window);
    QObject::connect(retry, &QTimer::timeout, window, [window] { window->close(); });
    retry->start(20);
  });
  ASSERT_TRUE(driver.Run("PreviewCmd"));
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(driver.Form().UndoBuffer().UndoCount(), snapshots);
  EXPECT_EQ(driver.Form().Page, report.GetPages(1));

  driver.Form().SetModified(true);
  ASSERT_TRUE(driver.Run("SaveCmd"));
  EXPECT_EQ(ReadFileBytes(report.FileName), before);
}

TEST(DesignerUndoTest, PreviewDesignerUndoRebuildsItsPage) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* memo = new TvdxMemoView(page);
  memo->SetName("Memo1");
  TDesignerDriver driver(report, true);
  TvdxDesignerForm& form = driver.Form();
  ASSERT_EQ(form.Page, page);
  EXPECT_EQ(report.GetPagesCount(), 1);  // no data page in the preview designer

  auto* added = new TvdxMemoView(form.Page);
  added->SetName("Memo2");
  form.SetModified(true);
  ASSERT_TRUE(driver.Run("UndoCmd"));
  ASSERT_EQ(report.GetPagesCount(), 1);
  EXPECT_EQ(form.Page, report.GetPages(0));
  EXPECT_EQ(form.Page->Name(), "Page1");
  EXPECT_NE(report.FindObject("Memo1"), nullptr);
  EXPECT_EQ(report.FindObject("Memo2"), nullptr);
  ASSERT_TRUE(driver.Run("RedoCmd"));
  EXPECT_NE(report.FindObject("Memo2"), nullptr);
  EXPECT_EQ(form.Page, report.GetPages(0));
}

}  // namespace
