// Report > Data... and File > New... through the real window: the datasets or connections ticked
// and written back, the dialog's placement and remembered size, the data tree's double click
// without datasets; wizards run with the window as their owner, templates read or inherited
// after the save question, a template folder of awkward files, and both dialogs in English and
// in Portuguese.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "report/designer/UserDataSets.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

template <class T>
T* Part(QWidget* dialog, const char* name) {
  auto* child = dialog->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs body on the modal dialog of that name, which the body closes.
void OnModal(const char* name, std::function<void(QWidget*)> body) {
  WhenModalAppears(name, std::move(body));
}

std::vector<std::string> CheckRows(QWidget* dialog) {
  auto* list = Part<QListWidget>(dialog, "DatasetsLB");
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i)
    rows.push_back(list->item(i)->text().toStdString() +
                   (list->item(i)->checkState() == Qt::Checked ? " [x]" : ""));
  return rows;
}

void Tick(QWidget* dialog, int row, bool on) {
  Part<QListWidget>(dialog, "DatasetsLB")
      ->item(row)
      ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TEST(ReportDataDialogWindowTest, TicksGoBackInRowOrderAndTheSizeIsKept) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDataModule module(nullptr);
  module.SetName("Module1");
  TvdxDataSet* stock = NewUserDataSet(&report, "Stock", "Stock");
  TvdxDataSet* orders = NewUserDataSet(&report, "Orders", "orders");
  NewUserDataSet(&module, "Customers", "Customers");
  report.DataSets()->Add(stock);
  report.DataSets()->Add(orders);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();

  OnModal("vdxReportDataForm", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Select Report Datasets");
    EXPECT_EQ(CheckRows(d), (std::vector<std::string>{"Customers", "orders [x]", "Stock [x]"}));
    // The list fills the dialog but for its margins; Cancel in the corner, OK beside it.
    const QRect list = Part<QListWidget>(d, "DatasetsLB")->geometry();
    const QRect ok = Part<QPushButton>(d, "OKB")->geometry();
    const QRect cancel = Part<QPushButton>(d, "CancelB")->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(4, 4));
    EXPECT_EQ(list.width(), d->width() - 8);
    EXPECT_EQ(list.height(), d->height() - cancel.height() - 12);
    EXPECT_EQ(cancel.right(), d->width() - 5);
    EXPECT_EQ(cancel.bottom(), d->height() - 5);
    EXPECT_EQ(ok.right(), cancel.left() - 5);
    EXPECT_EQ(ok.top(), cancel.top());
    Tick(d, 0, true);
    Tick(d, 2, false);
    QTest::mouseClick(Part<QPushButton>(d, "OKB"), Qt::LeftButton);
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  EXPECT_EQ(DataSetAliases(report), (std::vector<std::string>{"Customers", "orders"}));
  EXPECT_TRUE(form.Modified);
  const QTreeWidgetItem* root = form.DataTreeForm()->Trees[dtData]->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "Customers") << "the data tree follows";

  // Cancel writes nothing, and the next opening takes the size the dialog closed with.
  OnModal("vdxReportDataForm", [](QWidget* d) {
    Tick(d, 0, false);
    Tick(d, 1, false);
    d->resize(430, 250);
    QApplication::processEvents();
    EXPECT_EQ(Part<QPushButton>(d, "CancelB")->geometry().right(), 430 - 5);
    Part<QPushButton>(d, "CancelB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  EXPECT_EQ(DataSetAliases(report), (std::vector<std::string>{"Customers", "orders"}));
  OnModal("vdxReportDataForm", [](QWidget* d) {
    EXPECT_EQ(d->size(), QSize(430, 250));
    for (int row = 0; row < 3; ++row) Tick(d, row, false);
    Part<QPushButton>(d, "OKB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  EXPECT_TRUE(DataSetAliases(report).empty()) << "nothing ticked: no datasets";

  // Right to left the buttons stand in the other corner.
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  OnModal("vdxReportDataForm", [](QWidget* d) {
    const QRect ok = Part<QPushButton>(d, "OKB")->geometry();
    const QRect cancel = Part<QPushButton>(d, "CancelB")->geometry();
    EXPECT_EQ(Part<QListWidget>(d, "DatasetsLB")->geometry().topLeft(), QPoint(4, 4));
    EXPECT_EQ(cancel.left(), 4);
    EXPECT_EQ(ok.left(), cancel.right() + 5);
    Part<QPushButton>(d, "CancelB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(ReportDataDialogWindowTest, TheDataTreesDoubleClickWithoutDatasetsOpensIt) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  NewUserDataSet(&report, "Orders", "Orders");
  TDesignerDriver driver(report);
  TvdxDataTreeForm& tree = *driver.Form().DataTreeForm();
  ASSERT_TRUE(tree.Model().NoData);
  OnModal("vdxReportDataForm", [](QWidget* d) {
    Tick(d, 0, true);
    Part<QPushButton>(d, "OKB")->click();
  });
  QTest::mouseDClick(tree.NoDataL, Qt::LeftButton);
  EXPECT_EQ(DataSetAliases(report), std::vector<std::string>{"Orders"});
  EXPECT_FALSE(tree.Model().NoData);
  EXPECT_TRUE(driver.Form().Modified);
}

// The connection stores of a scratch folder, through the settings the stores are found by.
struct TScratchConnectionStores {
  TScratchFolder Folder;
  TScratchConnectionStores(const char* machine, const char* user) {
    std::filesystem::create_directories(Folder.Path + "etc");
    std::filesystem::create_directories(Folder.Path + "home/quelvimo");
    std::ofstream(Folder.Path + "etc/registry.ini") << "[Software\\Vendarolixco\\Connections]\n"
                                                    << machine;
    std::ofstream(Folder.Path + "home/quelvimo/registry.ini")
        << "[Software\\Vendarolixco\\Connections]\n"
        << user;
    setenv("QUELVIMO_WINDOWS_DIR", (Folder.Path + "etc/").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder.Path + "home").c_str(), 1);
  }
  ~TScratchConnectionStores() {
    unsetenv("QUELVIMO_WINDOWS_DIR");
    unsetenv("XDG_CONFIG_HOME");
  }
};

TEST(ReportDataDialogWindowTest, AStandaloneDesignerPicksOneConnection) {
  TScratchConnectionStores stores("Sales=one\n", "Sales=two\nStock=three\n");
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.ReportOptions()->SetConnectionName("stock");
  TvdxDesigner component(nullptr);
  component.Standalone = true;
  TDesignerDriver driver(report);

  OnModal("vdxReportDataForm", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Connections");
    EXPECT_EQ(CheckRows(d), (std::vector<std::string>{"Sales", "Sales", "Stock [x]"}));
    Tick(d, 1, true);
    EXPECT_EQ(CheckRows(d), (std::vector<std::string>{"Sales", "Sales [x]", "Stock"}))
        << "one connection at most, on screen too";
    Part<QPushButton>(d, "OKB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), "Sales");

  OnModal("vdxReportDataForm", [](QWidget* d) {
    EXPECT_EQ(CheckRows(d), (std::vector<std::string>{"Sales [x]", "Sales [x]", "Stock"}))
        << "the name ticked in both stores";
    Tick(d, 0, false);
    Tick(d, 1, false);
    Part<QPushButton>(d, "OKB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportDataCmd"));
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), "") << "nothing ticked clears it";
}

// What the stand-in wizards saw when they ran.
struct TWizardRun {
  std::string Wizard;
  TvdxCustomDesigner* Designer;
  TvdxReport* Report;
  TComponent* Owner;
};
std::vector<TWizardRun> WizardRuns;

template <bool Completes>
class TStandInWizard : public TvdxCustomWizard {
public:
  using TvdxCustomWizard::TvdxCustomWizard;
  std::string GetDescription() const override {
    return Completes ? "Stand-in wizard" : "Stand-in wizard that gives up";
  }
  bool Execute() override {
    WizardRuns.push_back({GetDescription(), Designer, Report, Owner()});
    return Completes;
  }
};

// The two stand-in wizards registered while it lives, with images 0 and 1.
struct TStandInWizards {
  static TvdxCustomWizard* Completing(TComponent* owner) { return new TStandInWizard<true>(owner); }
  static TvdxCustomWizard* GivingUp(TComponent* owner) { return new TStandInWizard<false>(owner); }
  TStandInWizards() {
    WizardRuns.clear();
    WizardRegistry().Register(Completing, 0);
    WizardRegistry().Register(GivingUp, 1);
  }
  ~TStandInWizards() {
    WizardRegistry().Unregister(Completing);
    WizardRegistry().Unregister(GivingUp);
  }
};

std::vector<std::string> ListTexts(QListWidget* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  return texts;
}

// Selects the item of that text on the named list.
void Choose(QWidget* dialog, const char* list, const QString& text) {
  auto* view = Part<QListWidget>(dialog, list);
  const QList<QListWidgetItem*> found = view->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  view->setCurrentItem(found.first());
}

TEST(NewItemDialogTest, WizardsRunOwnedByTheWindowAndADoubleClickIsOk) {
  TStandInWizards wizards;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();

  OnModal("vdxNewItemForm", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "New Item");
    auto* items = Part<QListWidget>(d, "ItemsLV");
    const std::vector<std::string> texts = ListTexts(items);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Stand-in wizard");
    EXPECT_EQ(texts.back(), "Stand-in wizard that gives up");
    EXPECT_EQ(items->iconSize(), QSize(32, 32));
    EXPECT_EQ(items->viewMode(), QListView::IconMode);
    Choose(d, "ItemsLV", "Stand-in wizard that gives up");
    Part<QPushButton>(d, "OkB")->click();
  });
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  ASSERT_EQ(WizardRuns.size(), 1u);
  EXPECT_EQ(WizardRuns[0].Designer, &form);
  EXPECT_EQ(WizardRuns[0].Report, &report);
  EXPECT_EQ(WizardRuns[0].Owner, static_cast<TComponent*>(&form));
  EXPECT_FALSE(form.Modified) << "a wizard that gave up changed nothing";
  EXPECT_EQ(form.ComponentCount(), 0) << "the wizard freed";

  OnModal("vdxNewItemForm", [](QWidget* d) {
    auto* items = Part<QListWidget>(d, "ItemsLV");
    QListWidgetItem* item = items->findItems("Stand-in wizard", Qt::MatchExactly).first();
    // The platform's order: a click, then the second press as the double click, then its
    // release.
    const QPoint centre = items->visualItemRect(item).center();
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(items->viewport(), Qt::LeftButton, {}, centre);
  });
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  ASSERT_EQ(WizardRuns.size(), 2u);
  EXPECT_EQ(WizardRuns[1].Wizard, "Stand-in wizard");
  EXPECT_TRUE(form.Modified);

  // Cancel and an OK without a selection run nothing.
  for (const char* button : {"CancelB", "OkB"}) {
    OnModal("vdxNewItemForm", [button](QWidget* d) {
      Part<QListWidget>(d, "ItemsLV")->clearSelection();
      Part<QPushButton>(d, button)->click();
    });
    ASSERT_TRUE(driver.Run("NewItemCmd"));
  }
  EXPECT_EQ(WizardRuns.size(), 2u);
}

// A template of a report page whose band holds Memo1.
void SaveTemplate(const std::string& fileName) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  auto* band = new TvdxMasterData(report.FindObject("Page1"));
  band->SetName("MasterData1");
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetText(u"From the template");
  report.SaveToFile(fileName);
}

TEST(NewItemDialogTest, NoTemplatesGiveAnEmptyPageWhoseOkDoesNothing) {
  TScratchFolder empty;
  std::ofstream(empty.Path + "notes.txt") << "not a template";
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TemplateDir = empty.Path;
  form.SetModified(true);
  OnModal("vdxNewItemForm", [](QWidget* d) {
    Part<QTabWidget>(d, "Pages")->setCurrentIndex(1);
    EXPECT_EQ(Part<QListWidget>(d, "TemplateLV")->count(), 0);
    Part<QPushButton>(d, "OkB")->click();
  });
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  EXPECT_EQ(TDesignerDriver::PageNames(report), (std::vector<std::string>{"Data", "Page1"}));
  EXPECT_TRUE(form.Modified) << "no save question, nothing reloaded";
}

// A template folder as users leave them: a template whose name has a blank and an accent, an
// empty file, a binary one, and a file of another kind.
struct TTemplateFolder {
  TScratchFolder Folder;
  // Windows-1252, as the designer's names are.
  std::string Good = Folder.Path + "Relat\xF3rio mensal.vd3";
  TTemplateFolder() {
    SaveTemplate(Good);
    std::ofstream(Folder.Path + "empty.vd3");
    std::ofstream(Folder.Path + "Binary.vd3", std::ios::binary)
        << std::string("\0\x01\xFF\xFE\x89PNG\r\n\x1A\n", 12);
    std::ofstream(Folder.Path + "other.txt") << "not listed";
  }
};

TEST(NewItemDialogTest, ATemplateReplacesTheReportOnlyPastTheSaveQuestion) {
  TTemplateFolder templates;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TemplateDir = templates.Folder.Path;
  report.FileName = driver.Folder() + "mine.vd3";
  form.SetModified(true);
  TScriptedUiService ui;

  const auto chooseGood = [](bool inherit) {
    OnModal("vdxNewItemForm", [inherit](QWidget* d) {
      Part<QTabWidget>(d, "Pages")->setCurrentIndex(1);
      EXPECT_EQ(ListTexts(Part<QListWidget>(d, "TemplateLV")),
                (std::vector<std::string>{"Binary.vd3", "empty.vd3", "Relatório mensal.vd3"}));
      Part<QCheckBox>(d, "InheritCB")->setChecked(inherit);
      Choose(d, "TemplateLV", QString::fromUtf8("Relatório mensal.vd3"));
      Part<QPushButton>(d, "OkB")->click();
    });
  };
  // Cancel to the save question leaves the report as it was.
  ui.Answers = {{mrCancel}};
  chooseGood(true);
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Caption, GlobalResources().Get("mbConfirm"));
  EXPECT_TRUE(ui.Calls[0].Text.ends_with(" mine.vd3?")) << ui.Calls[0].Text;
  EXPECT_EQ(report.FileName, driver.Folder() + "mine.vd3");
  EXPECT_EQ(report.FindObject("Memo1"), nullptr);
  EXPECT_TRUE(form.Modified);

  // No: the template inherited, the parent named from the application folder, no file name.
  ui.Answers = {{mrNo}};
  chooseGood(true);
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  EXPECT_EQ(ui.Calls.size(), 2u);
  ASSERT_NE(report.FindObject("Memo1"), nullptr);
  EXPECT_TRUE(report.FindObject("Memo1")->IsAncestor());
  EXPECT_EQ(ExpandFileName(report.GetApplicationFolder() + report.ParentReport()), templates.Good);
  EXPECT_NE(report.ParentReport()[0], '/');
  EXPECT_EQ(report.FileName, "");
  EXPECT_FALSE(form.Modified);
  EXPECT_EQ(form.windowTitle(), "Vendarolix - Untitled.vd3");

  // Not modified: no question; read, not inherited. Save then asks for a name.
  chooseGood(false);
  ASSERT_TRUE(driver.Run("NewItemCmd"));
  EXPECT_EQ(ui.Calls.size(), 2u);
  EXPECT_FALSE(report.FindObject("Memo1")->IsAncestor());
  EXPECT_EQ(report.ParentReport(), "");
  ui.Answers = {{mrCancel}};
  form.SaveReportFile(false, true);
  ASSERT_EQ(ui.Calls.size(), 3u);
  EXPECT_EQ(ui.Calls[2].Kind, "FileDialog");
}

TEST(NewItemDialogTest, ATemplateThatDoesNotLoadIsNamedAndTheDesignerGoesOn) {
  TTemplateFolder templates;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.EngineOptions()->NewSilentMode = simSilent;
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TemplateDir = templates.Folder.Path;
  TScriptedUiService ui;
  for (const char* name : {"Binary.vd3", "empty.vd3"}) {
    SCOPED_TRACE(name);
    // The second round follows a page added: the save question comes first.
    const bool modified = form.Modified;
    ui.Calls.clear();
    ui.Answers = {{mrNo}, {mrOk}};
    if (!modified) ui.Answers.pop_front();
    OnModal("vdxNewItemForm", [name](QWidget* d) {
      Part<QTabWidget>(d, "Pages")->setCurrentIndex(1);
      Choose(d, "TemplateLV", name);
      Part<QPushButton>(d, "OkB")->click();
    });
    ASSERT_TRUE(driver.Run("NewItemCmd"));
    ASSERT_EQ(ui.Calls.size(), modified ? 2u : 1u);
    EXPECT_EQ(ui.Calls.back().Caption, GlobalResources().Get("mbError"));
    EXPECT_EQ(ui.Calls.back().Text, GlobalResources().Get("clErrors") + "\r\n" +
                                        templates.Folder.Path + name +
                                        "\r\nInvalid file format\r\n");
    EXPECT_EQ(report.EngineOptions()->NewSilentMode, simSilent) << "the host's mode back";
    EXPECT_EQ(report.FileName, "");
    EXPECT_EQ(TDesignerDriver::PageNames(report), std::vector<std::string>{"Data"});
    EXPECT_FALSE(form.Modified);
    ASSERT_TRUE(driver.Run("NewPageCmd")) << "the designer goes on";
    EXPECT_EQ(report.GetPagesCount(), 2);
  }
}

// Both dialogs in English and in Portuguese: every caption whole, each grabbed (into
// QUELVIMO_SCREENSHOT_DIR when set).
TEST(NewItemDialogTest, BothDialogsShowWholeCaptionsInEnglishAndPortuguese) {
  const std::vector<std::pair<const char*, const char*>> portuguese = {
      {"2800", "Selecionar os dados do relatório"},
      {"5300", "Novo item"},
      {"5301", "Itens"},
      {"5302", "Modelos"},
      {"5303", "Herdar o relatório"},
      {"2", "Cancelar"},
  };
  TStandInWizards wizards;
  TTemplateFolder templates;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.DataSets()->Add(NewUserDataSet(&report, "Orders", "Pedidos"));
  NewUserDataSet(&report, "Customers", "Clientes");
  NewUserDataSet(&report, "Stock", "Estoque");
  TDesignerDriver driver(report);
  driver.Form().TemplateDir = templates.Folder.Path;
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  const auto grab = [folder](QWidget* window, const char* suffix) {
    QApplication::processEvents();
    ExpectCaptionsWhole(window);
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (folder) image.save(QString("%1/%2-%3.png").arg(folder, window->objectName(), suffix));
  };
  const auto shoot = [&](const std::string& language) {
    OnModal("vdxReportDataForm", [&grab, language](QWidget* d) {
      EXPECT_EQ(d->windowTitle(), language == "en"
                                      ? QString("Select Report Datasets")
                                      : QString::fromUtf8("Selecionar os dados do relatório"));
      grab(d, language.c_str());
      Part<QPushButton>(d, "CancelB")->click();
    });
    ASSERT_TRUE(driver.Run("ReportDataCmd"));
    for (int tab : {0, 1}) {
      OnModal("vdxNewItemForm", [&grab, language, tab](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), language == "en" ? "New Item" : "Novo item");
        Part<QTabWidget>(d, "Pages")->setCurrentIndex(tab);
        grab(d, (language + (tab == 0 ? "-items" : "-templates")).c_str());
        Part<QPushButton>(d, "CancelB")->click();
      });
      ASSERT_TRUE(driver.Run("NewItemCmd"));
    }
  };
  shoot("en");
  WithTexts(portuguese, [&shoot] { shoot("pt"); });
}

}  // namespace
