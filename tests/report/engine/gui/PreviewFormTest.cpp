// The preview window offscreen over prepared reports: the buttons the preview options show, the
// export menu and quick buttons from the filter registry, the right-click menu, the zoom and page
// boxes, the status texts, the caption, closing during a run, drill-down, a modal window opened
// by the report, a damaged file opened from the window, and the picture of its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtti/Published.h"
#include "report/engine/gui/vdxPreview.h"
#include "report/engine/gui/vdxPreview_Form.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxResData.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A filter that only notes the exports it was given; its class name is the one a test asks for.
template <const char* FilterClass>
class TNamedFilter : public TvdxCustomExportFilter {
public:
  TNamedFilter() : TvdxCustomExportFilter(nullptr) { ShowDialog = false; }
  static TClass StaticClass() {
    return DefineClass<TNamedFilter, TvdxCustomExportFilter>(FilterClass, [](auto&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string GetExportCaption() const override { return FilterClass + 4; }
  bool Start() override {
    ++Exports;
    return false;
  }
  void ExportObject(TvdxComponent*) override {}
  int Exports = 0;
};

constexpr char PdfName[] = "TvdxPDFExport";
constexpr char MailName[] = "TvdxMailExport";
constexpr char TextName[] = "TvdxTextExport";

struct PreviewFormTest : ::testing::Test {
  TPreparedReport R;
  std::unique_ptr<TvdxPreviewForm> Form = std::make_unique<TvdxPreviewForm>();

  void SetUp() override { R.Report.PreviewOptions()->Maximized = false; }

  // pageCount sample pages in the window, options applied, shown.
  void Open(int pageCount) {
    BuildSampleReport(R, pageCount, 3);
    Attach();
  }
  void Attach() {
    TvdxCustomPreview* control = Form->PreviewControl();
    control->Report = &R.Report;
    control->PreviewPages = &R.Pages;
    Form->ApplyReportOptions();
  }
  void Show() {
    Form->show();
    ASSERT_TRUE(WaitExposed(Form.get()));
  }
  std::vector<std::string> MenuItems(const QMenu* menu) const {
    std::vector<std::string> items;
    for (const QAction* action : menu->actions())
      if (action->isVisible())
        items.push_back(action->isSeparator() ? "-" : QStringToAnsi(action->text()));
    return items;
  }
};

// The widgets each case expects shown; every other tool-bar widget is hidden.
TEST_F(PreviewFormTest, ButtonsFollowThePreviewOptions) {
  ASSERT_EQ(ExportFilterRegistry().Count(), 0);
  const struct {
    TvdxPreviewButtons Buttons;
    bool Designer;
    std::vector<std::string> Shown;
  } cases[] = {
      {{pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit,
        pbNavigator, pbExportQuick},
       false,
       {"PrintB",     "OpenB",         "SaveB", "FindB",    "Sep1",   "ZoomPlusB",     "Sep3",
        "ZoomMinusB", "FullScreenBtn", "Sep2",  "OutlineB", "ThumbB", "PageSettingsB", "Sep5",
        "FirstB",     "PriorB",        "Sep4",  "NextB",    "LastB",  "CancelB"}},
      // Without pbZoom no zoom button, box, full screen or separator; without the page settings
      // and the designer no Sep2.
      {{pbPrint, pbOutline, pbEdit, pbNoClose}, false, {"PrintB", "OutlineB", "ThumbB"}},
      {{pbZoom, pbNoFullScreen, pbEdit},
       true,
       {"Sep1", "ZoomPlusB", "Sep3", "ZoomMinusB", "Sep2", "DesignerB", "CancelB"}},
      {{}, false, {"CancelB"}},
  };
  // The start-up installs the designer window; later tests of this program expect it back.
  const TvdxDesignerClass installed = DesignerClass;
  for (const auto& c : cases) {
    Form = std::make_unique<TvdxPreviewForm>();
    R.Report.PreviewOptions()->Buttons = c.Buttons;
    DesignerClass =
        c.Designer ? +[](TComponent*, TvdxReport*, bool) -> TvdxCustomDesigner* { return nullptr; }
                   : nullptr;
    Attach();
    std::vector<std::string> shown;
    for (QWidget* widget : Form->ToolBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!widget->isHidden()) shown.push_back(QStringToAnsi(widget->objectName()));
    EXPECT_EQ(shown, c.Shown) << shown.size();
  }
  DesignerClass = installed;
}

TEST_F(PreviewFormTest, CaptionsHintsAndTheZoomItemsComeFromTheStringTable) {
  Open(2);
  EXPECT_EQ(QStringToAnsi(Form->windowTitle()), "Preview");
  const std::vector<std::tuple<QToolButton*, const char*, const char*>> buttons = {
      {Form->PrintB, "Print", "Print"},         {Form->OutlineB, "Outline", "Report outline"},
      {Form->DesignerB, "Edit", "Edit Page"},   {Form->LastB, "Last", "Last Page"},
      {Form->FullScreenBtn, "", "Full Screen"}, {Form->PdfB, "", "Export to PDF"},
      {Form->EmailB, "", "Send by E-mail"},     {Form->CancelB, "Close", ""}};
  for (const auto& [button, caption, hint] : buttons) {
    EXPECT_EQ(QStringToAnsi(button->text()), caption) << QStringToAnsi(button->objectName());
    EXPECT_EQ(QStringToAnsi(button->toolTip()), hint) << QStringToAnsi(button->objectName());
  }
  std::vector<std::string> zoom;
  for (int i = 0; i < Form->ZoomCB->count(); ++i)
    zoom.push_back(QStringToAnsi(Form->ZoomCB->itemText(i)));
  EXPECT_EQ(zoom, (std::vector<std::string>{"25%", "50%", "75%", "100%", "150%", "200%",
                                            "Page width", "Whole page"}));
  EXPECT_EQ(QStringToAnsi(Form->ZoomCB->currentText()), "100%");
  EXPECT_EQ(QStringToAnsi(Form->PageE->text()), "1");
  EXPECT_EQ(QStringToAnsi(Form->CollapseMI->text()), "Collapse all");
  EXPECT_EQ(QStringToAnsi(Form->ExpandMI->text()), "Expand all");
}

// A Portuguese table: the window's texts follow it, captions shown whole, and a first-pass text
// without the trailing blank still keeps the number apart.
TEST_F(PreviewFormTest, TranslatedTextsShowWhole) {
  GlobalResources().AddXML(
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="100" Text="Visualização"/><StrRes Name="101" Text="Imprimir"/>)x"
      R"x(<StrRes Name="128" Text="Estrutura"/><StrRes Name="134" Text="Primeira"/>)x"
      R"x(<StrRes Name="clClose" Text="Fechar"/><StrRes Name="clPageOf" Text="Página %d de %d"/>)x"
      R"x(<StrRes Name="clFirstPass" Text="Primeira passagem: página"/>)x"
      R"x(<StrRes Name="zmPageWidth" Text="Largura da página"/></Resources>)x");
  {
    R.Report.PreviewOptions()->ShowCaptions = true;
    Form = std::make_unique<TvdxPreviewForm>();
    Open(3);
    Form->resize(1400, 500);
    Show();
    EXPECT_EQ(Form->windowTitle().toStdString(), "Visualização");
    EXPECT_EQ(Form->CancelB->text().toStdString(), "Fechar");
    EXPECT_EQ(Form->ZoomCB->itemText(6).toStdString(), "Largura da página");
    EXPECT_EQ(Form->StatusPanels[0]->text().toStdString(), "Página 1 de 3");
    TvdxCustomEngine& engine = *R.Report.Engine();
    engine.Running = true;
    Form->UpdatePageStatus(1);
    engine.Running = false;
    EXPECT_EQ(Form->StatusPanels[0]->text().toStdString(), "Primeira passagem: página 3");
    Form->ShowStatusText("http://example.com", false);
    Form->ShowStatusText("Memo1", true);
    ExpectCaptionsWhole(Form.get());
  }
  FreeGlobalResources();
  GlobalResources().AddXML(ClassStringTable());
  GlobalResources().AddXML(DesignerStringTable());
}

// Without filters there is no export button or menu entry; with them the menu lists each in
// registry order, the quick buttons find theirs by class name, and an entry exports through its
// filter.
TEST_F(PreviewFormTest, TheExportMenuAndQuickButtonsComeFromTheFilterRegistry) {
  Open(2);
  EXPECT_TRUE(Form->ExportB->isHidden());
  EXPECT_TRUE(Form->PdfB->isHidden());
  EXPECT_EQ(MenuItems(Form->RightMenu),
            (std::vector<std::string>{"Print", "Open", "Save", "Find", "-", "Zoom In", "Zoom Out",
                                      "Full Screen"}));

  TNamedFilter<TextName> text;
  TNamedFilter<PdfName> pdf;
  TNamedFilter<MailName> mail;
  Form->ApplyReportOptions();
  EXPECT_FALSE(Form->ExportB->isHidden());
  EXPECT_EQ(MenuItems(Form->ExportPopup),
            (std::vector<std::string>{"TextExport...", "PDFExport...", "MailExport..."}));
  EXPECT_EQ(Form->PdfFilter, &pdf);
  EXPECT_EQ(Form->EmailFilter, &mail);
  EXPECT_FALSE(Form->PdfB->isHidden());
  EXPECT_FALSE(Form->EmailB->isHidden());
  EXPECT_EQ(MenuItems(Form->RightMenu),
            (std::vector<std::string>{"Print", "Open", "Save", "Export", "Export to PDF",
                                      "Send by E-mail", "Find", "-", "Zoom In", "Zoom Out",
                                      "Full Screen"}));
  Form->ExportPopup->actions()[1]->trigger();
  Form->EmailB->click();
  EXPECT_EQ(text.Exports + pdf.Exports * 10 + mail.Exports * 100, 110);

  R.Report.PreviewOptions()->Buttons = {pbExportQuick, pbNoEmail};
  Form->ApplyReportOptions();
  EXPECT_TRUE(Form->ExportB->isHidden());
  EXPECT_FALSE(Form->PdfB->isHidden());
  EXPECT_TRUE(Form->EmailB->isHidden());
}

// "150 %" with Enter gives zoom 1.5 and the box shows the zoom applied; a zoom below the
// control's least shows that least; the fitting items set their modes.
TEST_F(PreviewFormTest, TheZoomBoxSetsTheZoomAndShowsTheOneApplied) {
  Open(2);
  Show();
  const struct {
    const char* Typed;
    double Zoom;
    const char* Shown;
  } cases[] = {{"150 %", 1.5, "150%"}, {"10", 0.25, "25%"}, {"", 0.25, "25%"}};
  for (const auto& c : cases) {
    Form->ZoomCB->lineEdit()->setFocus();
    Form->ZoomCB->setEditText(c.Typed);
    QTest::keyClick(Form->ZoomCB->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(Form->Preview()->ZoomFactor, c.Zoom) << c.Typed;
    EXPECT_EQ(QStringToAnsi(Form->ZoomCB->currentText()), c.Shown) << c.Typed;
  }
  Form->ZoomCB->setCurrentIndex(6);
  Form->ZoomCBClick();
  EXPECT_EQ(Form->Preview()->ActiveZoomMode, zmPageWidth);
  Form->ZoomPlusB->click();
  EXPECT_EQ(Form->Preview()->ActiveZoomMode, zmDefault);
}

// The page box admits digits only; Enter goes to the page (clamped by the control), an empty box
// goes nowhere. The status shows the page of the count, during a first pass the pages so far.
TEST_F(PreviewFormTest, PagesShowInTheStatusBarAndThePageBox) {
  Open(5);
  Show();
  Form->NextB->click();
  EXPECT_EQ(QStringToAnsi(Form->StatusPanels[0]->text()), "Page 2 of 5");
  EXPECT_EQ(QStringToAnsi(Form->PageE->text()), "2");
  const struct {
    const char* Typed;
    int Page;
  } cases[] = {{"4", 4}, {"9", 5}, {"", 5}, {"x2", 2}};
  for (const auto& c : cases) {
    Form->PageE->setFocus();
    Form->PageE->clear();
    QTest::keyClicks(Form->PageE, c.Typed);
    QTest::keyClick(Form->PageE, Qt::Key_Return);
    EXPECT_EQ(Form->Preview()->CurrentPageNo, c.Page) << c.Typed;
  }
  TvdxCustomEngine& engine = *R.Report.Engine();
  engine.Running = true;
  engine.FinalPass = false;
  Form->UpdatePageStatus(1);
  EXPECT_EQ(QStringToAnsi(Form->StatusPanels[0]->text()), "First pass: page 5");
  engine.Running = false;

  Form->ShowStatusText("http://example.com", false);
  Form->ShowStatusText("Memo1", true);
  EXPECT_EQ(QStringToAnsi(Form->StatusPanels[1]->text()), "http://example.com");
  EXPECT_EQ(QStringToAnsi(Form->StatusPanels[2]->text()), "Memo1");
  Form->ShowStatusText("", true);
  EXPECT_EQ(QStringToAnsi(Form->StatusPanels[2]->text()), "");
  // Panels 1 and 2 share the width panel 0 leaves.
  Form->resize(1400, 500);
  EXPECT_EQ(Form->StatusPanels[0]->width(), 200);
  EXPECT_EQ(Form->StatusPanels[1]->width(), Form->StatusPanels[2]->width());
  EXPECT_NEAR(Form->StatusPanels[1]->width(), 600, 10);
}

// The report's name is the caption, also after another prepared report was opened; a damaged
// file is named in a message and the pages shown stay.
TEST_F(PreviewFormTest, TheCaptionIsTheReportNameAlsoAfterOpeningAFile) {
  R.Report.ReportOptions()->Name = "Sales";
  Open(3);
  EXPECT_EQ(QStringToAnsi(Form->windowTitle()), "Sales");
  TScratchFolder folder;
  const std::string other = folder.Path + "other.vp3";
  R.Report.ReportOptions()->Name = "Stock";
  R.Pages.SaveToFile(other);
  R.Report.ReportOptions()->Name = "Sales";
  const std::string damaged = folder.Path + "damaged.vp3";
  std::ofstream(damaged) << "<?xml version=\"1.0\"?><preparedreport><page";

  TScriptedUiService ui;
  ui.Answers.push_back({mrOk, other});
  Form->OpenB->click();
  EXPECT_EQ(QStringToAnsi(Form->windowTitle()), "Stock");
  EXPECT_EQ(Form->Preview()->PageCount(), 3);

  ui.Answers.push_back({mrOk, damaged});
  ui.Answers.push_back({mrOk, ""});
  Form->OpenB->click();
  EXPECT_EQ(Form->Preview()->PageCount(), 3);
  EXPECT_EQ(QStringToAnsi(Form->windowTitle()), "Stock");
  ASSERT_EQ(ui.Calls.size(), 3u);
  EXPECT_EQ(ui.Calls[2].Kind, "MessageDlg");
  EXPECT_EQ(ui.Calls[2].Text, "Invalid file format: " + damaged + ".");
}

// While a run feeds the preview the window stays open and Close cancels the run; afterwards it
// closes.
TEST_F(PreviewFormTest, ClosingIsRefusedWhileARunGoesOn) {
  Open(2);
  Show();
  Form->Preview()->BeginProgress(&R.Report, ptRunning, 0);
  Form->Preview()->StepProgress(&R.Report, ptRunning, 0);
  EXPECT_EQ(QStringToAnsi(Form->CancelB->text()), "Cancel");
  EXPECT_FALSE(Form->PrintB->isEnabled());
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());
  QTest::keyClick(Form.get(), Qt::Key_Escape);
  EXPECT_TRUE(R.Report.Terminated());
  Form->Preview()->EndProgress(&R.Report, ptRunning, 0);
  EXPECT_EQ(QStringToAnsi(Form->CancelB->text()), "Close");
  bool told = false;
  R.Report.OnClosePreview = [&](TvdxCustomPreviewWindow* sender) { told = sender == Form.get(); };
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(told);
}

// F11 and the button toggle full screen (no bars, no border, maximized), a double click on the
// page leaves it, and so does Escape, which closes the window only once it is back; Ctrl and the
// wheel anywhere over the preview zoom by a tenth.
TEST_F(PreviewFormTest, FullScreenAndTheWheel) {
  Open(2);
  Show();
  QTest::keyClick(Form.get(), Qt::Key_F11);
  EXPECT_TRUE(Form->FullScreenOn);
  EXPECT_TRUE(Form->ToolBar->isHidden());
  EXPECT_TRUE(Form->StatusBar->isHidden());
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(Form->isMaximized());
  QWidget* page = Form->Preview()->Workspace->viewport();
  QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_FALSE(Form->FullScreenOn);
  EXPECT_FALSE(Form->ToolBar->isHidden());
  EXPECT_FALSE(Form->StatusBar->isHidden());
  EXPECT_FALSE(Form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(Form->isMaximized());
  QTest::keyClick(Form.get(), Qt::Key_F11);
  QTest::keyClick(Form.get(), Qt::Key_Escape);
  EXPECT_FALSE(Form->FullScreenOn);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->ToolBar->isHidden());

  QWheelEvent wheel(QPointF(100, 100), page->mapToGlobal(QPointF(100, 100)), {}, {0, -120},
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);
  EXPECT_DOUBLE_EQ(Form->Preview()->ZoomFactor, 0.9);
}

// Without pages (or during a run) the store's buttons and their menu items are disabled.
TEST_F(PreviewFormTest, StoreButtonsNeedPages) {
  R.Report.PreviewOptions()->Buttons = {pbPrint, pbSave, pbZoom, pbNavigator};
  Attach();
  const QList<QAction*> items = Form->RightMenu->actions();
  auto item = [&](const char* name) {
    for (QAction* action : items)
      if (action->objectName() == name) return action;
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(item("PrintBMI"), nullptr);
  EXPECT_FALSE(Form->PrintB->isEnabled());
  EXPECT_FALSE(item("PrintBMI")->isEnabled());
  EXPECT_FALSE(item("SaveBMI")->isEnabled());
  EXPECT_TRUE(item("ZoomPlusBMI")->isEnabled());
  BuildSampleReport(R, 1, 1);
  Form->UpdateControls();
  EXPECT_TRUE(Form->PrintB->isEnabled());
  EXPECT_TRUE(item("PrintBMI")->isEnabled());
}

// The drill-down items show only for a report with a drill-down group; collapsing and expanding
// fold or unfold every such group and forget the groups toggled, then run the report again (which
// gives it its template anew).
TEST_F(PreviewFormTest, DrillDownItemsShowForDrillDownGroups) {
  Open(2);
  EXPECT_FALSE(Form->CollapseMI->isVisible());
  auto& group =
      R.AddBand<TvdxGroupHeader>(*static_cast<TvdxReportPage*>(R.Report.GetPages(0)), 45, 10);
  group.DrillDown = true;
  group.ExpandDrillDown = true;
  const std::string name = group.Name();
  Form->UpdateControls();
  EXPECT_TRUE(Form->CollapseMI->isVisible());
  EXPECT_TRUE(Form->ExpandMI->isVisible());
  EXPECT_TRUE(Form->N1->isVisible());
  auto expanded = [&] {
    return static_cast<TvdxGroupHeader*>(R.Report.FindObject(name))->ExpandDrillDown;
  };
  TMessageBoxCatcher boxes;
  for (const bool expand : {false, true}) {
    R.Report.DrillState()->Add(name);
    (expand ? Form->ExpandMI : Form->CollapseMI)->trigger();
    EXPECT_EQ(expanded(), expand);
    EXPECT_EQ(R.Report.DrillState()->Count(), 0);
  }
  EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
}

// The report opens a modal window that returns once closed, and frees it.
TEST_F(PreviewFormTest, AModalPreviewReturnsWhenClosed) {
  BuildSampleReport(R, 2, 3);
  R.Report.PreviewOptions()->Modal = true;
  bool shown = false;
  R.Report.OnPreview = [&](TvdxReport*) {
    QTimer::singleShot(0, [&] {
      shown = R.Report.PreviewForm() != nullptr;
      R.Report.PreviewForm()->Close();
    });
  };
  R.Report.ShowPreparedReport();
  EXPECT_TRUE(shown);
  EXPECT_EQ(R.Report.PreviewForm(), nullptr);
  EXPECT_EQ(R.Report.Preview(), nullptr);
}

// Minimizing a modal preview takes the program's other windows off the screen as well, and
// restoring it brings them back; a modeless one goes alone.
TEST_F(PreviewFormTest, AMinimizedModalPreviewTakesTheOtherWindowsAlong) {
  Open(1);
  QWidget other;
  other.show();
  ASSERT_TRUE(WaitExposed(&other));
  Form->showMinimized();
  EXPECT_TRUE(other.isVisible());
  Form->showNormal();
  bool shownWhileDown = true;
  QTimer::singleShot(0, [&] {
    Form->showMinimized();
    QApplication::processEvents();
    shownWhileDown = other.isVisible();
    Form->showNormal();
    QApplication::processEvents();
    Form->Close();
  });
  Form->ShowModal();
  EXPECT_FALSE(shownWhileDown);
  EXPECT_TRUE(other.isVisible());
}

// The page at zoom 1 under the tool bar: the current page's 2-pixel frame left of the sheet, the
// grey around it and the white sheet.
TEST_F(PreviewFormTest, TheGrabbedWindowShowsThePageFrame) {
  Open(2);
  Form->resize(1000, 700);
  Show();
  TvdxPreviewWorkspace* area = Form->Preview()->Workspace;
  const TRect sheet = area->PageLayout.PageRect(0, area->viewport()->width(), false, area->Zoom);
  const QPoint origin = area->viewport()->mapTo(Form.get(), QPoint(0, 0));
  const QImage image = Form->grab().toImage();
  auto pixel = [&](int x, int y) {
    const QRgb rgb = image.pixel(origin.x() + x, origin.y() + y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
  };
  const int y = sheet.Top + 40;
  EXPECT_EQ(pixel(sheet.Left - 1, y), TColor(0x804020));
  EXPECT_EQ(pixel(sheet.Left - 2, y), TColor(0x804020));
  EXPECT_EQ(pixel(sheet.Left - 3, y), TColor(0x808080));
  EXPECT_EQ(pixel(sheet.Left + 5, y), TColor(0xFFFFFF));
}

}  // namespace
