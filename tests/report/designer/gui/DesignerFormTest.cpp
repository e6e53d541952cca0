// The designer window's life and operations: the ways in (and the refusals), page-less reports,
// the preview designer's restrictions, the close question, scale and wheel, page tabs, the
// template list, new reports in every unit, captions, unit conversions, status texts and a
// template that fails to load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <fstream>

#include "GuiTestSupport.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxStyleEditorForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A report with a data page and the named report pages.
void AddPages(TvdxReport& report, std::initializer_list<const char*> names) {
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  for (const char* name : names) {
    auto* page = new TvdxReportPage(&report);
    page->SetName(name);
  }
}

TEST(DesignerFormTest, DesignReportOpensOneWindowOnlyWithAClassAndFillsPageLessReports) {
  TScratchFolder scratch;
  {
    TvdxReport report(nullptr);
    const TvdxDesignerClass saved = DesignerClass;
    DesignerClass = nullptr;
    report.DesignReport(true, false);
    DesignerClass = saved;
    EXPECT_EQ(report.Designer(), nullptr);
    EXPECT_EQ(report.GetPagesCount(), 0);
  }
  {
    TvdxReport report(nullptr);
    TDesignerDriver driver(report);
    TvdxCustomDesigner* first = report.Designer();
    report.DesignReport(true, false);  // returns at once: the report has its window
    EXPECT_EQ(report.Designer(), first);
  }
  const struct {
    bool DotMatrix;
    const char* PageClass;
  } cases[] = {{false, "TvdxReportPage"}, {true, "TvdxDMPPage"}};
  for (const auto& c : cases) {
    TvdxReport report(nullptr);
    report.IniFile = scratch.Path + "designer.ini";
    report.DotMatrixReport = c.DotMatrix;
    std::vector<std::string> names;
    std::string pageClass;
    DesignModally(report, [&](TvdxDesignerForm&) {
      names = TDesignerDriver::PageNames(report);
      pageClass = report.GetPages(1)->ClassName();
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Data", "Page1"})) << c.PageClass;
    EXPECT_EQ(pageClass, c.PageClass);
    EXPECT_EQ(report.Designer(), nullptr);
  }
}

TEST(DesignerFormTest, PreviewDesignerJoinsItsRestrictionsAndGivesTheComponentBack) {
  EXPECT_EQ(PreviewDesignerRestrictions.Mask(), 950u);
  const struct {
    bool WithComponent;
    uint32_t Expected;
  } cases[] = {{false, 950}, {true, 950 | (1u << drDontSaveReport)}};
  for (const auto& c : cases) {
    std::unique_ptr<TvdxDesigner> application;
    if (c.WithComponent) {
      application = std::make_unique<TvdxDesigner>(nullptr);
      application->Restrictions = {drDontSaveReport};
    }
    TvdxReport report(nullptr);
    AddPages(report, {"Page1"});
    {
      TDesignerDriver driver(report, true);
      ASSERT_NE(DesignerComponent(), nullptr);
      EXPECT_EQ(DesignerComponent()->Restrictions.Mask(), c.Expected);
      EXPECT_FALSE(driver.Action("NewPageCmd")->isEnabled());
      EXPECT_TRUE(driver.Close());
    }
    EXPECT_EQ(DesignerComponent(), application.get());
  }
}

TEST(DesignerFormTest, CloseQuestionDecidesTheReportsModifiedFlag) {
  const struct {
    TModalResult Answer;
    bool SaveRefused;
    bool Closes;
    bool Modified;
  } cases[] = {
      {mrNo, false, true, false},
      {mrYes, false, true, true},
      {mrCancel, false, false, true},
      // A host that refuses the save keeps the window open and the report modified.
      {mrYes, true, false, true},
  };
  for (const auto& c : cases) {
    TvdxReport report(nullptr);
    AddPages(report, {"Page1"});
    TDesignerDriver driver(report);
    report.FileName = driver.Folder() + "close.vd3";
    std::unique_ptr<TvdxDesigner> host;
    if (c.SaveRefused) {
      host = std::make_unique<TvdxDesigner>(nullptr);
      host->OnSaveReport = [](TvdxReport*, bool) { return false; };
    }
    driver.Form().SetModified(true);
    TScriptedUiService ui;
    ui.Answers.push_back({c.Answer, ""});
    EXPECT_EQ(driver.Close(), c.Closes) << c.Answer;
    ASSERT_EQ(ui.Calls.size(), 1u);
    EXPECT_EQ(ui.Calls[0].Text, "Save changes to close.vd3?");
    if (c.Closes) {
      EXPECT_EQ(report.Modified, c.Modified) << c.Answer;
    } else {
      EXPECT_TRUE(driver.Form().Modified);
    }
    EXPECT_EQ(FileExists(report.FileName), c.Answer == mrYes && !c.SaveRefused);
  }
}

TEST(DesignerFormTest, ScaleIsBoundedAndCtrlWheelZoomsInTwentieths) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const struct {
    double Asked, Got;
    const char* Text;
  } scales[] = {{0, 1, "100%"}, {25, 20, "2000%"}, {0.5, 0.5, "50%"}, {-3, 1, "100%"}};
  for (const auto& s : scales) {
    form.SetScale(s.Asked);
    EXPECT_EQ(form.Scale(), s.Got) << s.Asked;
    EXPECT_EQ(form.ScaleCB->currentText().toStdString(), s.Text);
  }
  form.SetScale(1);
  const auto wheel = [&form](int delta, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = form.ScrollBox->viewport();
    QWheelEvent event(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form.Scale(), 1.05);
  EXPECT_EQ(form.ScaleCB->currentText().toStdString(), "105%");
  wheel(-120 * 3, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form.Scale(), 0.9);
  for (int i = 0; i < 30; ++i) wheel(-120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form.Scale(), 0.3);
  EXPECT_EQ(form.ScaleCB->currentText().toStdString(), "30%");
  wheel(-120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(form.Scale(), 0.3);
}

TEST(DesignerFormTest, CodeAndDataTabsNeitherMoveNorTakeOtherTabs) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1", "Page2"});
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const std::vector<std::string> order{"Data", "Page1", "Page2"};
  for (const auto& [from, to] : {std::pair{0, 2}, {1, 3}, {3, 1}, {2, 0}, {3, 3}}) {
    form.MoveTab(from, to);
    EXPECT_EQ(TDesignerDriver::PageNames(report), order) << from << " -> " << to;
  }
  EXPECT_FALSE(form.Modified);
  form.MoveTab(3, 2);
  EXPECT_EQ(TDesignerDriver::PageNames(report),
            (std::vector<std::string>{"Data", "Page2", "Page1"}));
  EXPECT_EQ(form.Tabs->tabText(2).toStdString(), "Page2");
  EXPECT_TRUE(form.Modified);
}

TEST(DesignerFormTest, RestrictedScriptAndDataTabsOnlyMoveTheSelection) {
  const struct {
    TvdxDesignerRestriction Restriction;
    int Clicked, Selected;
  } cases[] = {{drDontEditReportScript, 0, 1}, {drDontEditInternalDatasets, 1, 2}};
  for (const auto& c : cases) {
    TvdxDesigner component(nullptr);
    component.Restrictions = {c.Restriction};
    TvdxReport report(nullptr);
    AddPages(report, {"Page1"});
    TDesignerDriver driver(report);
    TvdxDesignerForm& form = driver.Form();
    TvdxPage* before = form.Page;
    form.TabChange(c.Clicked);
    EXPECT_EQ(form.Page, before);
    EXPECT_EQ(form.Tabs->currentIndex(), c.Selected);
  }
}

TEST(DesignerFormTest, TemplateListScansTheProgramsFolderIgnoringCase) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  TDesignerDriver driver(report);
  const std::string name = GetModuleFolder() + "DesignerScan" + std::to_string(getpid()) + ".VD3";
  std::ofstream(name) << "x";
  TStringList list;
  for (const char* folder : {".", " ", ""}) {
    driver.Form().TemplateDir = folder;
    driver.Form().GetTemplateList(list);
    bool found = false;
    for (int i = 0; i < list.Count(); ++i) found = found || list.Get(i) == name;
    EXPECT_TRUE(found) << "'" << folder << "'";
  }
  DeleteFile(name);
  TvdxDesigner host(nullptr);
  host.OnGetTemplateList = [](TStrings* l) { l->Add("/elsewhere/one.vd3"); };
  driver.Form().GetTemplateList(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0), "/elsewhere/one.vd3");
}

TEST(DesignerFormTest, NewReportHasItsBandsInEveryUnitAndTheEmptyScript) {
  const struct {
    TvdxRulerUnits Units;
    double Caption, Band;
  } cases[] = {{ruCM, 5 * 3.77953, 6 * 3.77953},
               {ruInches, 19.2, 28.8},
               {ruPixels, 16, 20},
               {ruChars, 17, 17}};
  for (const auto& c : cases) {
    TvdxReport report(nullptr);
    AddPages(report, {"Old"});
    TDesignerDriver driver(report);
    driver.Form().ReportUnits = c.Units;
    ASSERT_TRUE(driver.Run("NewReportCmd"));
    EXPECT_EQ(TDesignerDriver::PageNames(report), (std::vector<std::string>{"Data", "Page1"}));
    // The workspace stacks them in this order, each below the one before and its caption.
    double bottom = 0;
    for (const char* name : {"ReportTitle1", "MasterData1", "PageFooter1"}) {
      TvdxComponent* band = report.FindObject(name);
      ASSERT_NE(band, nullptr) << name;
      if (bottom == 0)
        EXPECT_NEAR(band->Top(), c.Caption, 1e-9) << name << " " << c.Units;
      else
        EXPECT_GE(band->Top(), bottom + c.Caption - 1e-9) << name << " " << c.Units;
      EXPECT_NEAR(band->Height(), c.Band, 1e-9) << name;
      bottom = band->Top() + band->Height();
    }
    auto* memo = dynamic_cast<TvdxMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent()->Name(), "PageFooter1");
    EXPECT_EQ(memo->GetText(), u"[Page#]\r\n");
    EXPECT_EQ(memo->HAlign, haRight);
    EXPECT_EQ(report.ScriptLanguage, "PascalScript");
    EXPECT_EQ(report.ScriptText()->Text(), "begin\r\n\r\nend.\r\n");
    EXPECT_FALSE(driver.Form().Modified);
    EXPECT_EQ(driver.Form().windowTitle().toStdString(), "Vendarolix - Untitled.vd3");
  }
}

TEST(DesignerFormTest, UnitConversionsAndDefaultObjectSizes) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const struct {
    TvdxRulerUnits Units;
    double FromMm, ToMm;
    double ShownX, ShownY;
    double Width, Height;
  } cases[] = {
      {ruCM, 25.4, 25.4, 2.54, 2.54, 2.5, 0.5},
      {ruInches, 25.4, 25.4, 1, 1, 1, 0.2},
      {ruPixels, 25.4, 25.4, 96, 96, 80, 16},
      // 25.4 mm are 96 pixels: 10 cells across, 6 rows down (5.6 rounded).
      {ruChars, 25.4, 10 * 9.6 / 3.77953, 10, 6, 10, 1},
  };
  for (const auto& c : cases) {
    form.SetUnits(c.Units);
    EXPECT_NEAR(form.ToDisplayUnits(true, c.FromMm), c.ShownX, 1e-4) << c.Units;
    EXPECT_NEAR(form.ToDisplayUnits(false, c.FromMm), c.ShownY, 1e-4) << c.Units;
    EXPECT_NEAR(form.FromDisplayUnits(true, c.ShownX), c.ToMm, 1e-4) << c.Units;
    EXPECT_EQ(form.GetDefaultObjectSize(), std::make_pair(c.Width, c.Height)) << c.Units;
  }
}

TEST(DesignerFormTest, TabsNameTheCodeTheDataAndEachPage) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  new TvdxReportPage(&report);  // no name: "Page" and its number
  TDesignerDriver driver(report);
  const std::vector<std::string> expected{"Code", "Data", "Page1", "Page3"};
  QTabBar* tabs = driver.Form().Tabs;
  ASSERT_EQ(tabs->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), expected[size_t(i)]);
  EXPECT_EQ(tabs->currentIndex(), 2);
  driver.Form().ReloadPages(-1);
  EXPECT_EQ(driver.Form().Page, nullptr);
  driver.Form().ReloadPages(9);
  EXPECT_EQ(driver.Form().Page, report.GetPages(0));
}

TEST(DesignerFormTest, StatusTextsUseTheUnitsAndTheLocalDecimalComma) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  auto* memo = new TvdxMemoView(report.GetPages(1));
  memo->SetName("Memo1");
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const struct {
    TvdxRulerUnits Units;
    bool PageSelected;
    const char* Position;
    const char* Size;
    const char* Panel0;
  } cases[] = {
      {ruCM, false, "1,00; 2,00", "2,50; 0,50", "Centimeters"},
      {ruCM, true, "1,00; 2,00", "", "Centimeters"},
      {ruInches, false, "0,39; 0,79", "0,98; 0,20", "Inches"},
      {ruPixels, false, "37,80; 75,59", "94,49; 18,90", "Pixels"},
      {ruChars, false, "4,00; 4,00", "10,00; 1,00", "Characters"},
  };
  for (const auto& c : cases) {
    form.SetUnits(c.Units);
    form.SelectionList.assign(1, c.PageSelected ? static_cast<TvdxComponent*>(form.Page) : memo);
    form.NotifyPosition(37.7953, 75.5906, 94.48825, 18.89765);
    EXPECT_EQ(form.StatusPosition, c.Position) << c.Units;
    EXPECT_EQ(form.StatusSize, c.Size) << c.Units;
    EXPECT_EQ(form.StatusPanel0->text().toStdString(), c.Panel0);
  }
  form.SelectionList.assign(1, memo);
  memo->SetText(u"Total: [Sum]");
  form.UpdateControls();
  EXPECT_EQ(form.StatusPanel2->text().toStdString(), "Memo1: Total: [Sum]");
}

TEST(DesignerFormTest, TemplatesThatFailToLoadAreReportedAndLeaveAUsableReport) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1", "Page2"});
  TDesignerDriver driver(report);
  const std::string damaged = driver.Folder() + "damaged.vd3";
  std::ofstream(damaged) << "<?xml version=\"1.0\"?><TvdxReport><TvdxNoSuchPage Name=";
  const struct {
    std::string File;
    std::string Text;
    std::vector<std::string> Pages;
  } cases[] = {
      {driver.Folder() + "missing.vd3",
       "Couldn't load file\r\n" + driver.Folder() + "missing.vd3",
       {"Data", "Page1"}},
      // The report reports what it could not read itself, naming the file; what it read stays.
      {damaged,
       "The following error(s) have occured:\r\n" + damaged + "\r\nInvalid file format\r\n",
       {"Data"}},
  };
  for (const auto& c : cases) {
    TScriptedUiService ui;
    ui.Answers.push_back({mrOk, ""});
    driver.Form().OpenReportFile(c.File, false);
    ASSERT_EQ(ui.Calls.size(), 1u) << c.File;
    EXPECT_EQ(ui.Calls[0].Text, c.Text);
    EXPECT_EQ(TDesignerDriver::PageNames(report), c.Pages);
    EXPECT_EQ(driver.Form().UndoBuffer().UndoCount(), 1);
    EXPECT_FALSE(driver.Form().Modified);
  }
}

// The open and save dialogs of templates and of style files start in the folder the host's
// designer component names for each, else in the folder of the template being edited, else
// where the dialog itself starts.
TEST(DesignerFormTest, FileDialogsStartInTheHostsFolderElseTheTemplatesOwn) {
  TvdxReport report(nullptr);
  AddPages(report, {"Page1"});
  TDesignerDriver driver(report);
  const std::string templates = driver.Folder() + "modelos/";
  const struct {
    bool Component;
    std::string OpenDir, SaveDir, FileName;
    std::string Open, Save;
  } cases[] = {
      {false, "", "", "", "", ""},
      {false, "", "", templates + "vendas.vd3", templates, templates},
      {true, "", "", templates + "vendas.vd3", templates, templates},
      {true, "/srv/abrir/", "", templates + "vendas.vd3", "/srv/abrir/", templates},
      {true, "/srv/abrir/", "/srv/gravar/", "", "/srv/abrir/", "/srv/gravar/"},
      {true, "", "/srv/gravar/", "relativo.vd3", "", "/srv/gravar/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.OpenDir + "|" + c.SaveDir + "|" + c.FileName);
    std::unique_ptr<TvdxDesigner> component;
    if (c.Component) {
      component = std::make_unique<TvdxDesigner>(nullptr);
      component->OpenDir = c.OpenDir;
      component->SaveDir = c.SaveDir;
    }
    report.FileName = c.FileName;
    TStartFolderUi ui;
    ui.Answers.assign(4, {mrCancel});
    driver.Form().OpenReportFile("", false);
    EXPECT_FALSE(driver.Form().SaveReportFile(true, false));
    TvdxStyleEditorForm styles(&driver.Form(), report.Styles());
    styles.Load();
    styles.Save();
    EXPECT_EQ(ui.Started, (std::vector<std::string>{c.Open, c.Save, c.Open, c.Save}));
    EXPECT_EQ(report.FileName, c.FileName) << "cancelled, the dialogs change nothing";
  }
}

// The preview's edit button opens the preview designer on the page shown, restricted as such.
TEST(DesignerFormTest, PreviewsEditButtonOpensThePreviewDesigner) {
  TScratchFolder scratch;
  TvdxReport report(nullptr);
  report.IniFile = scratch.Path + "designer.ini";
  report.ShowProgress = false;
  AddPages(report, {"Page1"});
  auto* memo = new TvdxMemoView(report.GetPages(1));
  memo->SetName("Memo1");
  memo->SetText(u"Linha");
  ASSERT_TRUE(report.PrepareReport());
  bool previewDesigner = false;
  uint32_t restrictions = 0;
  WhenModalAppears([&](QWidget* preview) {
    auto* edit = preview->findChild<QToolButton*>("DesignerB");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    WhenModalAppears([&](QWidget* designer) {
      auto* form = dynamic_cast<TvdxDesignerForm*>(designer);
      previewDesigner = form && form->EditsPreviewPage;
      restrictions = DesignerComponent() ? DesignerComponent()->Restrictions.Mask() : 0;
      designer->close();
    });
    edit->click();
    preview->close();
  });
  report.ShowPreparedReport();
  EXPECT_TRUE(previewDesigner);
  EXPECT_EQ(restrictions, 950u);
  EXPECT_EQ(DesignerComponent(), nullptr);
}

}  // namespace
