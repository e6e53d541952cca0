// A long export and a long print started from the preview window, as a person sees them: the
// progress window counts the pages, the preview still paints meanwhile (it is resized while the
// work runs), and the progress window's Cancel stops the work within a page, leaving no file
// (the person is told) and no print job. Offscreen, and again on the private desktop (Xvfb with a
// window manager), where each leaves a screenshot for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../PrintServerDir.h"
#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/engine/gui/vdxPreview.h"
#include "report/engine/gui/vdxPreview_Form.h"
#include "report/export/vdxExportPDF.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "support/InstalledPrinters.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestPrintServer.h"

using namespace report;

namespace {

constexpr int PageCount = 5000;

// Counts the paint events of one window's widgets.
class TPaintCounter : public QObject {
public:
  explicit TPaintCounter(QWidget* window) : FWindow(window) { qApp->installEventFilter(this); }
  ~TPaintCounter() override { qApp->removeEventFilter(this); }
  int Paints = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == FWindow) ++Paints;
    return false;
  }

private:
  QWidget* FWindow;
};

// What the person did and saw while the work ran.
struct TWatched {
  int ShownPage = 0;
  int PaintsWhileRunning = 0;
  int LastStep = 0;
  std::string Message;
};

// Watches the progress window while the work runs (its steps let the timer in): once it counts
// past page 5 the preview is resized; once the preview painted again and the count passed page
// 30, the screen is grabbed into screenshot (when named) and Cancel is clicked.
class TCancellingUser {
public:
  TCancellingUser(QWidget& preview, const std::string& screenshot)
      : FPreview(preview), FPaints(&preview), FScreenshot(screenshot) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
    FTimer.start(5);
  }
  TWatched Seen;

private:
  void Look() {
    if (Seen.ShownPage) return;
    QLabel* message = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible())
        if (auto* label = window->findChild<QLabel*>("LMessage")) message = label;
    if (!message) return;
    const std::string text = QStringToAnsi(message->text());
    const int page = std::atoi(text.substr(text.rfind(' ') + 1).c_str());
    if (page > 5 && FPaintsAtResize < 0) {
      FPaintsAtResize = FPaints.Paints;
      FPreview.resize(FPreview.width() + 40, FPreview.height());
    }
    if (page <= 30 || FPaintsAtResize < 0 || FPaints.Paints == FPaintsAtResize) return;
    Seen.PaintsWhileRunning = FPaints.Paints - FPaintsAtResize;
    Seen.Message = text;
    if (!FScreenshot.empty())
      QGuiApplication::primaryScreen()->grabWindow(0).save(AnsiToQString(FScreenshot));
    Seen.ShownPage = page;
    QTest::mouseClick(message->window()->findChild<QPushButton*>("CancelB"), Qt::LeftButton);
  }

  QWidget& FPreview;
  TPaintCounter FPaints;
  std::string FScreenshot;
  int FPaintsAtResize = -1;
  QTimer FTimer;
};

struct PreviewCancelTest : ::testing::Test {
  static inline std::unique_ptr<TPreparedReport> R;
  std::unique_ptr<TvdxPreviewForm> Form;
  TScratchFolder Folder;

  static void SetUpTestSuite() {
    R = std::make_unique<TPreparedReport>();
    BuildSampleReport(*R, PageCount, 3);
  }
  static void TearDownTestSuite() { R.reset(); }

  void SetUp() override {
    R->Report.PreviewOptions()->Maximized = false;
    Steps().clear();
    R->Report.OnProgress = [](TvdxReport*, TvdxProgressType, int page) { Steps().push_back(page); };
    Form = std::make_unique<TvdxPreviewForm>();
    TvdxCustomPreview* control = Form->PreviewControl();
    control->Report = &R->Report;
    control->PreviewPages = &R->Pages;
    Form->ApplyReportOptions();
    Form->resize(700, 500);
    Form->show();
    ASSERT_TRUE(WaitExposed(Form.get()));
  }
  void TearDown() override { R->Report.OnProgress = nullptr; }

  static std::vector<int>& Steps() {
    static std::vector<int> steps;
    return steps;
  }
  TvdxPreview& Preview() { return dynamic_cast<TvdxPreview&>(*Form->PreviewControl()); }
  static std::string Shot(const char* name) {
    const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
    return folder && QGuiApplication::platformName() == "xcb" ? std::string(folder) + "/" + name
                                                              : std::string();
  }

  // What a cancelled run shows: the window counted pages and painted, and the work stopped
  // within a page of the one shown when Cancel was clicked.
  static void ExpectStoppedWithinAPage(const TWatched& seen, const char* counting) {
    ASSERT_GT(seen.ShownPage, 30) << "Cancel was never clicked";
    EXPECT_EQ(seen.Message, counting + std::to_string(seen.ShownPage));
    EXPECT_GT(seen.PaintsWhileRunning, 0);
    ASSERT_FALSE(Steps().empty());
    EXPECT_LE(Steps().back(), seen.ShownPage + 1);
    EXPECT_LT(Steps().back(), PageCount);
  }
};

void RunExport(PreviewCancelTest& t, const std::string& screenshot) {
  const std::string file = t.Folder.Path + "long.pdf";
  TvdxPDFExport pdf(nullptr, true);
  pdf.ShowDialog = false;
  pdf.ShowProgress = true;
  pdf.FileName = file;
  TMessageBoxCatcher boxes;
  TCancellingUser user(*t.Form, screenshot);
  t.Preview().Export(&pdf);
  PreviewCancelTest::ExpectStoppedWithinAPage(user.Seen, "Exporting page ");
  EXPECT_EQ(boxes.Texts,
            std::vector<std::string>{"The export was cancelled: " + file + " was not written"});
  EXPECT_TRUE(std::filesystem::is_empty(t.Folder.Path)) << "no file, whole or partial";
  EXPECT_TRUE(t.Form->isEnabled());
}

void RunPrint(PreviewCancelTest& t, const std::string& screenshot) {
  if (!UseTestPrintServer(PrintServerDir)) GTEST_SKIP() << "no test print server";
  TvdxPrinters listed;
  TInstalledPrinters installed(std::move(listed.PrinterObjects), true);
  auto& pdf = dynamic_cast<TvdxPrinter&>(*GlobalPrinters().PrinterAt(0));
  ASSERT_EQ(pdf.PrinterName, "pdf");
  t.R->Report.PrintOptions()->ShowDialog = false;
  TCancellingUser user(*t.Form, screenshot);
  t.Preview().PrintReport();
  PreviewCancelTest::ExpectStoppedWithinAPage(user.Seen, "Printing page ");
  EXPECT_TRUE(pdf.SentJobs.empty()) << "the job was aborted, not sent";
  EXPECT_TRUE(t.Form->isEnabled());
}

TEST_F(PreviewCancelTest, ALongExportCountsPaintsAndCancelsWithinAPage) {
  RunExport(*this, Shot("preview-export-cancel.png"));
}

TEST_F(PreviewCancelTest, ALongPrintCountsPaintsAndCancelsWithinAPage) {
  RunPrint(*this, Shot("preview-print-cancel.png"));
}

}  // namespace
