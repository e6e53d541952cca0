// The preview control offscreen over prepared reports: zoom modes and limits, paging, a run's
// progress and refresh interval, rebuilding the report, adding and removing pages, the outline,
// saving and loading prepared reports (a damaged file keeps the pages shown), the keys, the
// window it reports to, and ShowReport reaching it through the report's preview interface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "TestPrinters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/engine/gui/vdxPreview.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "support/PreparedReport.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A style whose scroll bars are 17 pixels wide, as the desktop's usually are.
class TBarStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return 17;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The window as the control sees it: what it was told, in order.
class TFormDouble : public TvdxCustomPreviewForm {
public:
  void UpdateControls() override { Calls.push_back("controls"); }
  void UpdateZoomText() override { Calls.push_back("zoom"); }
  void ShowStatusText(const std::string& text, bool altPanel) override {
    Calls.push_back("status " + std::to_string(altPanel) + " '" + text + "'");
  }
  void SetCancelCaption(const std::string& caption) override {
    Calls.push_back("cancel " + caption);
  }
  void ShowPanelButtons(bool outline, bool thumbnails) override {
    Calls.push_back("panels " + std::to_string(outline) + std::to_string(thumbnails));
  }
  std::vector<std::string> Calls;
};

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct PreviewControlTest : ::testing::Test {
  TPreparedReport R;
  TBarStyle Style;
  TvdxPreview P;
  std::vector<int> Changes;

  // The sample report of pageCount A4 pages (794 x 1123 pixels), shown in a control of
  // width x height.
  void Show(int pageCount, int width = 900, int height = 600) {
    BuildSampleReport(R, pageCount, 3);
    P.Workspace->setStyle(&Style);
    P.ThumbnailWorkspace->setStyle(&Style);
    P.resize(width, height);
    P.show();
    ASSERT_TRUE(WaitExposed(&P));
    P.OnPageChanged = [this](TvdxPreview* sender, int pageNo) {
      EXPECT_EQ(sender, &P);
      Changes.push_back(pageNo);
    };
    // The report's preview, over the pages made here rather than the report's own store.
    R.Report.SetPreview(&P);
    P.PreviewPages = &R.Pages;
    P.AttachReport();
    Changes.clear();
  }

  // The text of the page footer's memo on page index.
  std::u16string Footer(int index) {
    for (TvdxComponent* object : R.Pages.GetPage(index)->AllObjects())
      if (auto* memo = dynamic_cast<TvdxMemoView*>(object);
          memo && memo->GetText().starts_with(u"Page "))
        return memo->GetText();
    return {};
  }

  std::vector<std::string> Outline() {
    std::vector<std::string> texts;
    std::function<void(QTreeWidgetItem*, const std::string&)> walk =
        [&](QTreeWidgetItem* item, const std::string& indent) {
          texts.push_back(indent + item->text(0).toStdString() + " @" +
                          item->data(0, Qt::UserRole).toString().toStdString());
          for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), indent + " ");
        };
    for (int i = 0; i < P.OutlineTree->topLevelItemCount(); ++i)
      walk(P.OutlineTree->topLevelItem(i), "");
    return texts;
  }
};

TEST_F(PreviewControlTest, AttachingTakesThePreviewOptionsAndStandsOnPageOne) {
  R.Report.PreviewOptions()->Zoom = 0.5;
  R.Report.PreviewOptions()->OutlineVisible = true;
  R.Report.PreviewOptions()->OutlineWidth = 150;
  Show(3);
  EXPECT_EQ(P.CurrentPageNo, 1);
  EXPECT_DOUBLE_EQ(P.ZoomFactor, 0.5);
  EXPECT_DOUBLE_EQ(P.Workspace->Zoom, 0.5);
  EXPECT_DOUBLE_EQ(P.ThumbnailWorkspace->Zoom, 0.1);
  EXPECT_TRUE(P.OutlineVisible());
  EXPECT_FALSE(P.ThumbnailVisible());
  EXPECT_EQ(P.OutlineTree->width(), 150);
  EXPECT_EQ(P.Workspace->PageLayout.Count(), 3);
  EXPECT_EQ(P.Workspace->PageLayout.Items(0)->Width, 397);
  EXPECT_EQ(P.ThumbnailWorkspace->PageLayout.Items(0)->Width, 79);
  EXPECT_EQ(Outline().front(), "Page 1 @1");

  // Showing the thumbnails hides the tree, and the other way round; the strip is as wide.
  P.SetThumbnailVisible(true);
  EXPECT_FALSE(P.OutlineVisible());
  EXPECT_EQ(P.ThumbnailWorkspace->width(), 150);
  P.SetOutlineVisible(true);
  EXPECT_FALSE(P.ThumbnailVisible());
  P.SetOutlineVisible(false);
  EXPECT_EQ(P.Workspace->width(), 900);

  // The window hears of the panels and of the zoom each layout gives.
  TFormDouble form;
  P.PreviewForm = &form;
  P.SetThumbnailVisible(true);
  P.SetThumbnailVisible(true);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"panels 01", "zoom", "panels 01"}));

  // Outside a window, right to left mirrors the areas and puts the panel at the right edge.
  P.PreviewForm = nullptr;
  P.setLayoutDirection(Qt::RightToLeft);
  P.AttachReport();
  EXPECT_TRUE(P.Workspace->RightToLeft);
  EXPECT_TRUE(P.ThumbnailWorkspace->RightToLeft);
  P.SetThumbnailVisible(true);
  EXPECT_GT(P.ThumbnailWorkspace->x(), P.Workspace->x() + P.Workspace->width() - 1);
}

TEST_F(PreviewControlTest, ZoomHasALowerLimitAndTheWheelStepsByATenth) {
  Show(2);
  P.SetZoomKind(zmPageWidth);
  P.SetZoomFactor(0.1);
  EXPECT_DOUBLE_EQ(P.ZoomFactor, 0.25);
  EXPECT_EQ(P.ActiveZoomMode, zmDefault);
  P.SetZoomFactor(7.5);
  EXPECT_DOUBLE_EQ(P.Workspace->Zoom, 7.5);

  const struct {
    double From;
    int Delta;
    double To;
  } steps[] = {{0.35, -120, 0.3}, {0.3, -120, 0.3}, {0.25, -1, 0.3}, {1, 120, 1.1}, {1, 0, 1}};
  for (const auto& s : steps) {
    P.ZoomFactor = s.From;
    P.WheelScroll(s.Delta, false, true);
    EXPECT_NEAR(P.ZoomFactor, s.To, 1e-9) << s.From << " " << s.Delta;
  }
  // Without zoom the wheel scrolls the main area by 20 pixels a step.
  P.SetZoomFactor(1);
  P.WheelScroll(-120, false, false);
  P.WheelScroll(-1, false, false);
  EXPECT_EQ(P.Workspace->VertPosition(), 40);
  P.WheelScroll(120, false, false);
  EXPECT_EQ(P.Workspace->VertPosition(), 20);
}

TEST_F(PreviewControlTest, PageWidthAndWholePageFitTheMainArea) {
  Show(2, 900, 600);
  ASSERT_EQ(P.Workspace->width(), 900);
  P.SetZoomKind(zmPageWidth);
  EXPECT_DOUBLE_EQ(P.ZoomFactor, (900.0 - 17 - 26) / 794);
  EXPECT_EQ(P.Workspace->PageLayout.Items(0)->Width, 857);
  // The page is taller than the area is in proportion: the height decides.
  P.SetZoomKind(zmWholePage);
  EXPECT_DOUBLE_EQ(P.ZoomFactor, (600.0 - 26) / 1123);
  P.resize(300, 1000);
  EXPECT_DOUBLE_EQ(P.ZoomFactor, (300.0 - 17 - 26) / 794);
}

TEST_F(PreviewControlTest, GoingToAPageClampsItAndTellsOfIt) {
  Show(3);
  const struct {
    std::function<void()> Go;
    int Page;
  } steps[] = {
      {[&] { P.GoToPage(9); }, 3}, {[&] { P.GoPrior(); }, 2}, {[&] { P.GoFirst(); }, 1},
      {[&] { P.GoPrior(); }, 1},   {[&] { P.GoLast(); }, 3},  {[&] { P.GoToPage(-4); }, 1},
      {[&] { P.GoNext(); }, 2},
  };
  for (const auto& s : steps) {
    s.Go();
    EXPECT_EQ(P.CurrentPageNo, s.Page);
    EXPECT_EQ(P.Workspace->CurrentPage, s.Page);
    EXPECT_EQ(P.ThumbnailWorkspace->CurrentPage, s.Page);
  }
  EXPECT_EQ(Changes, (std::vector<int>{3, 2, 1, 1, 3, 1, 2}));
  // The main area shows the page's top 10 pixels below the view's.
  P.SetZoomFactor(1);
  P.GoToPage(2);
  EXPECT_EQ(P.Workspace->VertPosition(), P.Workspace->PageLayout.Items(1)->Top - 10);
  // The last page cannot scroll to the view's top, where page 2 then stays: page 3 is current.
  P.resize(900, 2000);
  Changes.clear();
  P.GoLast();
  EXPECT_LT(P.Workspace->VertPosition(), P.Workspace->PageLayout.Items(2)->Top - 10);
  EXPECT_EQ(P.CurrentPageNo, 3);
  EXPECT_EQ(Changes, std::vector<int>{3});
}

TEST_F(PreviewControlTest, KeysScrollAndPage) {
  R.Report.PreviewOptions()->Buttons = {};
  Show(3);
  P.SetZoomFactor(1);
  P.setFocus();
  const struct {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int Page;
    int Position;
  } keys[] = {
      {Qt::Key_Down, {}, 1, 8},   {Qt::Key_PageDown, {}, 1, 308},
      {Qt::Key_Up, {}, 1, 300},   {Qt::Key_PageDown, Qt::ControlModifier, 2, 1133},
      {Qt::Key_End, {}, 3, 2266}, {Qt::Key_PageUp, Qt::ControlModifier, 2, 1133},
      {Qt::Key_Home, {}, 1, 0},
  };
  for (const auto& k : keys) {
    QTest::keyClick(&P, Qt::Key(k.Key), k.Modifiers);
    EXPECT_EQ(P.CurrentPageNo, k.Page) << k.Key;
    EXPECT_EQ(P.Workspace->VertPosition(), k.Position) << k.Key;
  }
  // Without the buttons, Ctrl+S asks for nothing (a scripted service would raise on a dialog).
  TScriptedUiService ui;
  QTest::keyClick(&P, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ui.Calls.empty());
}

// A run whose second page comes 3 ms after the first refreshes every 50 pages, one of 12 ms
// every 5; a step before the interval is known refreshes at once.
TEST_F(PreviewControlTest, TheRunsPaceSetsTheRefreshInterval) {
  Show(3);
  TFormDouble form;
  P.PreviewForm = &form;
  // The pace the control measures is the one set plus the time its step took: a case is judged
  // on a turn quick enough to keep the pace at most Slowest, tried again on a loaded machine.
  const struct {
    int Milliseconds;
    int Interval;
    int Slowest;
  } cases[] = {{3, 50, 4}, {7, 20, 9}, {12, 5, 1 << 30}};
  for (const auto& c : cases) {
    const auto pacedInTime = [&] {
      P.ReportRunning = false;
      P.BeginProgress(&R.Report, ptRunning, 0);
      P.StepProgress(&R.Report, ptRunning, 0);
      const std::int64_t start = Now();
      P.ProgressInterval = start - c.Milliseconds;
      P.StepProgress(&R.Report, ptRunning, 1);
      return c.Milliseconds + Now() - start <= c.Slowest;
    };
    ASSERT_TRUE(PumpUntil(pacedInTime)) << "no step of " << c.Milliseconds << " ms came in time";
    EXPECT_TRUE(P.ReportRunning);
    EXPECT_EQ(P.ProgressInterval, c.Interval);
    Changes.clear();
    for (int i = 2; i <= 100; ++i) P.StepProgress(&R.Report, ptRunning, i);
    EXPECT_EQ(int(Changes.size()), 100 / c.Interval) << c.Milliseconds;
  }
  Changes.clear();
  P.BeginProgress(&R.Report, ptRunning, 0);
  P.StepProgress(&R.Report, ptRunning, 7);
  EXPECT_EQ(Changes.size(), 1u);

  form.Calls.clear();
  P.EndProgress(&R.Report, ptRunning, 0);
  EXPECT_FALSE(P.ReportRunning);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"cancel Close", "status 0 ''", "controls"}));
}

// While a run feeds the preview the store is left alone.
TEST_F(PreviewControlTest, StoreCommandsWaitForTheRunToEnd) {
  Show(3);
  TScriptedUiService ui;
  P.ReportRunning = true;
  P.GoToPage(2);
  P.RemoveCurrentPage();
  P.AddEmptyPage();
  P.ClearPreview();
  P.SaveWithDialog();
  P.OpenWithDialog();
  P.PrintReport();
  P.PageSettings();
  EXPECT_EQ(P.PageCount(), 3);
  EXPECT_TRUE(ui.Calls.empty());
  P.ReportRunning = false;
}

TEST_F(PreviewControlTest, RemovingAPageStaysOnThePageThatTakesItsPlace) {
  Show(3);
  P.GoToPage(2);
  P.RemoveCurrentPage();
  EXPECT_EQ(P.PageCount(), 2);
  EXPECT_EQ(P.CurrentPageNo, 2);
  EXPECT_EQ(P.Workspace->PageLayout.Count(), 2);
  EXPECT_EQ(Footer(1).substr(0, 6), u"Page 3");
  P.GoToPage(3);
  P.AddEmptyPage();
  EXPECT_EQ(P.PageCount(), 3);
  EXPECT_EQ(P.CurrentPageNo, 2);
  P.GoLast();
  P.RemoveCurrentPage();
  EXPECT_EQ(P.CurrentPageNo, 2);
  P.RemoveCurrentPage();
  P.RemoveCurrentPage();
  EXPECT_EQ(P.PageCount(), 1);
  EXPECT_EQ(P.CurrentPageNo, 1);
}

TEST_F(PreviewControlTest, SavingClearingAndLoadingGiveTheSamePagesAndOutline) {
  Show(3);
  const std::vector<std::string> outline = Outline();
  ASSERT_EQ(outline.size(), 12u);
  EXPECT_EQ(outline[1], " Row 1 @1");
  TScratchFolder folder;
  TScriptedUiService ui;
  ui.Answers = {{mrOk, folder.Path + "saved"}};
  P.SaveWithDialog();
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Kind, "FileDialog");
  EXPECT_TRUE(std::filesystem::exists(folder.Path + "saved.vp3"));
  EXPECT_FALSE(P.MessagePanel->isVisible());

  P.GoToPage(3);
  P.ClearPreview();
  EXPECT_EQ(P.PageCount(), 0);
  EXPECT_EQ(P.CurrentPageNo, 0);
  EXPECT_EQ(P.Workspace->PageLayout.Count(), 0);
  EXPECT_EQ(P.OutlineTree->topLevelItemCount(), 0);

  ui.Answers = {{mrOk, folder.Path + "saved.vp3"}};
  P.OpenWithDialog();
  EXPECT_EQ(P.PageCount(), 3);
  EXPECT_EQ(P.CurrentPageNo, 1);
  EXPECT_EQ(P.Workspace->PageLayout.Count(), 3);
  EXPECT_EQ(Outline(), outline);
  EXPECT_FALSE(P.UpdatesLocked);
}

// A damaged file raises its error naming the file; the pages shown stay, unlocked.
TEST_F(PreviewControlTest, AFileThatFailsToLoadKeepsThePagesShown) {
  Show(3);
  const std::vector<std::string> outline = Outline();
  TScratchFolder folder;
  const std::string name = folder.Path + "damaged.vp3";
  std::ofstream(name) << "<?xml version=\"1.0\"?><preparedreport><previewpages><page0>"
                         "<b1 nosuchattr=\"1\"/></page0></previewpages></preparedreport>";
  const std::string message = MessageOf<Exception>([&] { P.LoadFromFile(name); });
  EXPECT_NE(message.find("damaged.vp3"), std::string::npos) << message;
  EXPECT_EQ(P.PageCount(), 3);
  EXPECT_EQ(Outline(), outline);
  EXPECT_FALSE(P.UpdatesLocked);
  EXPECT_FALSE(P.Workspace->InputLocked);
  EXPECT_FALSE(P.MessagePanel->isVisible());
  // A missing file changes nothing.
  P.LoadFromFile(folder.Path + "missing.vp3");
  EXPECT_EQ(P.PageCount(), 3);
}

// F3 searches again only once the search dialog was used, even cancelled, and then for the text
// searched before. "0" is in the amounts 10 to 90, three a page.
TEST_F(PreviewControlTest, FindAgainFollowsTheSearchDialog) {
  Show(3);
  TvdxPreviewSearch& search = PreviewSearch();
  search.SearchText = u"0";
  search.TextFound = false;
  P.setFocus();
  QTest::keyClick(&P, Qt::Key_F3);
  EXPECT_FALSE(search.TextFound);
  EXPECT_FALSE(P.FindActive);

  const auto answer = [](const char* text, bool fromTop, const char* button) {
    WhenModalAppears([=](QWidget* modal) {
      modal->findChild<QLineEdit*>("TextE")->setText(text);
      modal->findChild<QCheckBox*>("TopCB")->setChecked(fromTop);
      modal->findChild<QPushButton*>(button)->click();
    });
  };
  P.GoToPage(3);
  answer("0", false, "OkB");
  P.FindWithDialog();
  EXPECT_TRUE(search.TextFound);
  EXPECT_EQ(P.Workspace->SearchPage, 2);  // from the page shown
  answer("0", true, "OkB");
  P.FindWithDialog();
  EXPECT_EQ(P.Workspace->SearchPage, 0);
  const int first = search.LastMatchRecord;
  EXPECT_TRUE(P.FindActive);

  answer("nothing", true, "CancelB");
  P.FindWithDialog();
  EXPECT_EQ(search.SearchText, u"0");
  QTest::keyClick(&P, Qt::Key_F3);
  EXPECT_TRUE(search.TextFound);
  EXPECT_EQ(P.Workspace->SearchPage, 0);
  EXPECT_GT(search.LastMatchRecord, first);
}

// The pages a filter is given, by index.
class TPageFilter : public TvdxCustomExportFilter {
public:
  TPageFilter() : TvdxCustomExportFilter(nullptr, true) { ShowDialog = false; }
  void StartPage(TvdxPage*, int index) override { Pages.push_back(index); }
  void ExportObject(TvdxComponent*) override {}
  std::vector<int> Pages;
};

// The export knows the page shown, for a filter that exports it alone.
TEST_F(PreviewControlTest, ExportingStartsFromThePageShown) {
  Show(3);
  TPageFilter filter;
  filter.CurrentPageOnly = true;
  P.GoToPage(2);
  P.Export(&filter);
  EXPECT_EQ(filter.Pages, std::vector<int>{1});
  filter.CurrentPageOnly = false;
  filter.PageNumbers.clear();
  filter.Pages.clear();
  P.Export(&filter);
  EXPECT_EQ(filter.Pages, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(P.UpdatesLocked);
}

// A file filter without its dialog and with no file named (the service's) asks for the file when
// chosen in the preview, writes there, and is left without a name; Cancel exports nothing, and a
// name its caller set is used as it is.
TEST_F(PreviewControlTest, AFileFilterWithoutDialogOrNameAsksForTheFile) {
  Show(2);
  TPageFilter filter;
  filter.FilterDesc = "Adobe PDF file (*.pdf)|*.pdf";
  filter.DefaultExt = ".pdf";
  std::vector<std::string> names;
  filter.OnBeginExport = [&](TObject*) { names.push_back(filter.FileName); };
  TScriptedUiService ui;
  ui.Answers = {{mrCancel}, {mrOk, "/tmp/chosen.pdf", [](TFileDialogOptions& options) {
                               EXPECT_EQ(options.Kind, TFileDialogKind::Save);
                               EXPECT_EQ(options.Filter, "Adobe PDF file (*.pdf)|*.pdf");
                               EXPECT_EQ(options.DefaultExt, "pdf");
                             }}};
  P.Export(&filter);
  EXPECT_TRUE(filter.Pages.empty());
  P.Export(&filter);
  EXPECT_EQ(filter.Pages, (std::vector<int>{0, 1}));
  EXPECT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(filter.FileName, "");
  filter.FileName = "/tmp/given.pdf";
  P.Export(&filter);
  EXPECT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/chosen.pdf", "/tmp/given.pdf"}));
  EXPECT_EQ(filter.FileName, "/tmp/given.pdf");
}

TEST_F(PreviewControlTest, AClickOnAnOutlineNodeShowsItsPlace) {
  Show(3);
  P.SetZoomFactor(1);
  QTreeWidgetItem* page2 = P.OutlineTree->topLevelItem(1);
  ASSERT_NE(page2, nullptr);
  Q_EMIT P.OutlineTree->itemClicked(page2->child(1), 0);
  EXPECT_EQ(P.CurrentPageNo, 2);
  EXPECT_GT(P.Workspace->VertPosition(), P.Workspace->PageLayout.Items(1)->Top - 10);
  // Collapse all and expand all from the tree's menu.
  P.OutlineMenu->actions()[0]->trigger();
  EXPECT_FALSE(page2->isExpanded());
  P.OutlineMenu->actions()[1]->trigger();
  EXPECT_TRUE(page2->isExpanded());
  EXPECT_EQ(P.OutlineMenu->actions()[0]->text(), "Collapse all");
}

// The panel over the page while a file is saved, in English and in Portuguese.
TEST_F(PreviewControlTest, TheWaitMessageShowsInTheMiddle) {
  Show(1, 600, 400);
  const struct {
    const char* Table;
    const char* Text;
  } languages[] = {
      {nullptr, "Saving file..."},
      {R"(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)"
       R"(<StrRes Name="clSaving" Text="Salvando o arquivo..."/></Resources>)",
       "Salvando o arquivo..."},
  };
  for (const auto& language : languages) {
    if (language.Table) GlobalResources().AddXML(language.Table);
    P.ShowWaitMessage(GlobalResources().Get("clSaving"));
    EXPECT_EQ(P.MessagePanel->geometry(), QRect(170, 108, 260, 75));
    EXPECT_EQ(P.MessageLabel->text(), language.Text);
    ExpectCaptionsWhole(&P);
    const QImage image = P.grab().toImage();
    EXPECT_NE(image.pixel(300, 170), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(300, 300), qRgb(255, 255, 255));
    P.HideWaitMessage();
    EXPECT_FALSE(P.MessagePanel->isVisible());
  }
  FreeGlobalResources();
  GlobalResources().AddXML(ClassStringTable());
  GlobalResources().AddXML(DesignerStringTable());
}

// The designer's window as the preview opens it: it notes the page it was given, as
// "class name left,top" per object, and changes it when told to.
struct TEditSession {
  static inline std::vector<std::string> Objects;
  static inline bool Modify = false;
  static inline bool Fail = false;
};

class TPageDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  void ShowModal() override {
    auto* page = dynamic_cast<TvdxPage*>(Report->GetPages(0));
    if (TEditSession::Fail) throw Exception("the designer failed");
    if (!EditsPreviewPage) {
      TEditSession::Objects.push_back("template of " + std::to_string(Report->GetPagesCount()) +
                                      " with " + std::to_string(page->Objects().size()));
      return;
    }
    for (TvdxComponent* object : page->Objects()) {
      std::string line = object->ClassType()->ClassName() + " " +
                         std::to_string(int(object->Left())) + "," +
                         std::to_string(int(object->Top()));
      if (auto* view = dynamic_cast<TvdxView*>(object))
        line += view->Align == baNone ? "" : " aligned";
      TEditSession::Objects.push_back(line);
    }
    if (!TEditSession::Modify) return;
    for (TvdxComponent* object : page->Objects())
      if (auto* memo = dynamic_cast<TvdxMemoView*>(object)) memo->SetText(u"edited");
    Report->Modified = true;
  }
};

// Editing a page flattens a copy for the designer; only a modified copy replaces the page.
TEST_F(PreviewControlTest, EditingAPageHandsTheDesignerAFlatCopy) {
  Show(2);
  const TvdxDesignerClass previous = DesignerClass;
  DesignerClass = nullptr;
  TEditSession::Objects.clear();
  P.EditPage();
  EXPECT_TRUE(TEditSession::Objects.empty());  // no designer: nothing happens

  DesignerClass = [](TComponent* owner, TvdxReport* report, bool editsPage) -> TvdxCustomDesigner* {
    return new TPageDesigner(owner, report, editsPage);
  };
  TEditSession::Modify = false;
  P.GoToPage(2);
  P.EditPage();
  // The header's title, three rows of two memos and the first row's picture, the footer's text;
  // the bands are gone and the objects stand where they were on the page.
  ASSERT_EQ(TEditSession::Objects.size(), 9u);
  EXPECT_EQ(TEditSession::Objects[0], "TvdxMemoView 0,0");
  EXPECT_EQ(TEditSession::Objects[1], "TvdxMemoView 0,60");
  EXPECT_EQ(TEditSession::Objects.back(), "TvdxMemoView 0,1000");
  EXPECT_EQ(Footer(1).substr(0, 6), u"Page 2");

  TEditSession::Modify = true;
  P.EditPage();
  EXPECT_EQ(Footer(1), u"");
  EXPECT_EQ(Footer(0).substr(0, 6), u"Page 1");
  EXPECT_EQ(P.PageCount(), 2);
  EXPECT_FALSE(P.UpdatesLocked);

  // An edit that fails reaches the caller, which shows it, and leaves the page as it was.
  TEditSession::Fail = true;
  std::string message;
  try {
    P.EditPage();
  } catch (const Exception& e) {
    message = e.Message();
  }
  TEditSession::Fail = false;
  EXPECT_EQ(message, "the designer failed");
  EXPECT_EQ(Footer(1), u"");
  EXPECT_EQ(P.PageCount(), 2);

  // The template: the store's own source page (header, data band, footer), given back after.
  TEditSession::Objects.clear();
  P.ShowTemplate();
  EXPECT_EQ(TEditSession::Objects, std::vector<std::string>{"template of 1 with 3"});
  EXPECT_EQ(R.Pages.SourcePage(0)->Parent(), nullptr);
  EXPECT_EQ(Footer(0).substr(0, 6), u"Page 1");
  DesignerClass = previous;
}

// A report over the engine: A4 pages, one row of a master band with RowCount rows on each.
struct TRowsReport {
  explicit TRowsReport(int rows) {
    auto* page = new TvdxReportPage(Report.get());
    page->SetName("Page1");
    auto* data = new TvdxMasterData(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 0, 200, 600);
    data->SetRowCount(rows);
    Report->EngineOptions()->NewSilentMode = simSilent;
    Report->CheckDataPage();
  }
  std::unique_ptr<TvdxReport> Report = std::make_unique<TvdxReport>(nullptr);
};

TEST(PreviewRunTest, ShowReportRunsIntoTheControlAndARebuildKeepsThePageWhileThereIsOne) {
  TRowsReport r(3);
  TvdxPreview preview;
  TFormDouble form;
  preview.PreviewForm = &form;
  preview.resize(600, 400);
  preview.show();
  r.Report->SetPreview(&preview);
  // While the run goes on the main area gets the sheets as they come, the thumbnails none.
  std::vector<std::string> during;
  preview.OnPageChanged = [&](TvdxPreview*, int) {
    if (preview.ReportRunning)
      during.push_back(std::to_string(preview.Workspace->PageLayout.Count()) + "/" +
                       std::to_string(preview.ThumbnailWorkspace->PageLayout.Count()));
  };
  r.Report->ShowReport();
  CheckSynchronize();
  EXPECT_EQ(during, (std::vector<std::string>{"1/0", "2/0"}));
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_FALSE(preview.ReportRunning);
  EXPECT_EQ(preview.Workspace->PageLayout.Count(), 3);
  EXPECT_EQ(preview.ThumbnailWorkspace->PageLayout.Count(), 3);
  EXPECT_EQ(std::count(form.Calls.begin(), form.Calls.end(), "cancel Cancel"), 1);
  EXPECT_EQ(form.Calls.back(), "controls");

  preview.GoToPage(2);
  preview.RebuildReport();
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.CurrentPageNo, 2);
  preview.GoToPage(3);
  // The run gave the template back as it was before: the band is found anew.
  dynamic_cast<TvdxMasterData&>(*r.Report->FindObject("MasterData1")).SetRowCount(2);
  preview.RebuildReport();
  EXPECT_EQ(preview.PageCount(), 2);
  EXPECT_EQ(preview.CurrentPageNo, 1);
  EXPECT_EQ(preview.Workspace->PageLayout.Count(), 2);
  EXPECT_FALSE(preview.Refreshing);
  EXPECT_FALSE(preview.UpdatesLocked);

  // A report that goes first leaves the control empty, and one that stays loses its preview.
  r.Report.reset();
  EXPECT_EQ(preview.Report, nullptr);
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(preview.Workspace->PageLayout.Count(), 0);
  TRowsReport other(1);
  {
    TvdxPreview gone;
    other.Report->SetPreview(&gone);
  }
  EXPECT_EQ(other.Report->Preview(), nullptr);
}

// The page settings form over the page shown: applied to that page, or to every template page
// and the report prepared again.
TEST(PreviewRunTest, PageSettingsChangeThePageShownOrTheWholeReport) {
  TTestPrinters printers;
  TScratchFolder folder;
  TRowsReport r(3);
  r.Report->IniFile = folder.Path + "settings.ini";
  TvdxPreview preview;
  preview.resize(600, 400);
  preview.show();
  r.Report->SetPreview(&preview);
  r.Report->ShowReport();
  CheckSynchronize();
  ASSERT_EQ(preview.PageCount(), 3);
  const auto sizes = [&] {
    std::vector<std::string> result;
    for (int i = 0; i < preview.PageCount(); ++i) {
      int w = 0, h = 0;
      r.Report->PreviewPages()->GetPageSize(i, w, h);
      result.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    return result;
  };
  const std::vector<std::string> before = sizes();
  const auto answer = [](bool all, const char* button) {
    WhenModalAppears([=](QWidget* modal) {
      modal->findChild<QRadioButton*>("LandscapeRB")->click();
      modal->findChild<QRadioButton*>(all ? "ApplyToAllRB" : "ApplyToCurRB")->setChecked(true);
      modal->findChild<QPushButton*>(button)->click();
    });
  };
  preview.GoToPage(2);
  answer(false, "CancelB");
  preview.PageSettings();
  EXPECT_EQ(sizes(), before);

  answer(false, "OKB");
  preview.PageSettings();
  const std::vector<std::string> one = sizes();
  EXPECT_EQ(one[0], before[0]);
  EXPECT_EQ(before[1], "794x1123");
  EXPECT_EQ(one[1], "1123x794");
  EXPECT_GT(preview.Workspace->PageLayout.Items(1)->Width,
            preview.Workspace->PageLayout.Items(1)->Height);

  answer(true, "OKB");
  preview.PageSettings();
  auto& page = dynamic_cast<TvdxReportPage&>(*r.Report->FindObject("Page1"));
  EXPECT_EQ(page.Orientation(), poLandscape);
  const std::vector<std::string> all = sizes();
  EXPECT_EQ(all.size(), 3u);
  for (const std::string& size : all) EXPECT_EQ(size, one[1]);
}

}  // namespace
