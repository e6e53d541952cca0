// A template of two datasets edited through the report-level dialogs as a user does, in the
// designer the report opens modally: Report > Options (copies and a description), Report > Data
// (one dataset unticked), Ctrl+Z, Redo, Ctrl+S and File > Open of the same file; then File >
// New... and the Standard Report Wizard (three fields, a group, Finish past the save question)
// and Save As. The wizard's template read back equals a reviewed fixture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/rtl/Streams.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/DesignerDriver.h"
#include "support/RowsDataSet.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace report_settings_and_wizard_end_to_end_test {

// A database dataset of that user name over empty rows of the given columns.
struct TTable {
  TRowsDataSet Rows;
  TvdxDBDataset Link{nullptr};
  TTable(const char* name, std::vector<TRowsDataSet::TColumn> columns)
      : Rows(nullptr, std::move(columns), 0, [](int, int) { return Variant(); }) {
    Rows.Open();
    Link.SetName(std::string(name) + "Link");
    Link.SetUserName(name);
    Link.SetDataSet(&Rows);
  }
};

std::vector<std::string> Aliases(const TvdxReport& report) {
  std::vector<std::string> names;
  for (int i = 0; i < report.DataSets()->Count(); ++i)
    names.push_back(report.DataSets()->Items(i)->DataSetName());
  return names;
}

// What the report-level dialogs leave in a report.
struct TSettings {
  int Copies = 0;
  std::string Description;
  std::vector<std::string> DataSets;
  friend bool operator==(const TSettings&, const TSettings&) = default;
};

TSettings SettingsOf(const TvdxReport& report) {
  return {report.PrintOptions()->Copies, report.ReportOptions()->Description()->Text(),
          Aliases(report)};
}

void PrintTo(const TSettings& s, std::ostream* out) {
  *out << s.Copies << " copies, \"" << s.Description << "\", datasets";
  for (const std::string& name : s.DataSets) *out << " " << name;
}

template <class T>
T* Part(QWidget* dialog, const char* name) {
  auto* child = dialog->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Click(QWidget* dialog, const char* button) {
  QTest::mouseClick(Part<QAbstractButton>(dialog, button), Qt::LeftButton);
}

void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                    list->visualItemRect(list->item(row)).center());
}

QListWidgetItem* Row(QWidget* dialog, const char* list, const char* text) {
  const QList<QListWidgetItem*> found =
      Part<QListWidget>(dialog, list)->findItems(text, Qt::MatchExactly);
  EXPECT_EQ(found.size(), 1) << text;
  return found.value(0);
}

// Report > Options: the copy count and the description typed as a user does.
void TypeOptions(TvdxDesignerForm& form, const char* copies, const char* description) {
  WhenModalAppears("vdxReportEditorForm", [copies, description](QWidget* d) {
    auto* copiesE = Part<QLineEdit>(d, "CopiesE");
    copiesE->selectAll();
    QTest::keyClicks(copiesE, copies);
    auto* descriptionE = Part<QPlainTextEdit>(d, "DescriptionE");
    descriptionE->selectAll();
    QTest::keyClicks(descriptionE, description);
    Click(d, "OkB");
  });
  form.FindAction("ReportOptionsCmd")->trigger();
}

// File > New..., the Standard Report Wizard: Name, City and State shown, grouped by State.
void RunStandardWizard(TvdxDesignerForm& form) {
  WhenModalAppears("vdxNewItemForm", [](QWidget* d) {
    Part<QListWidget>(d, "ItemsLV")->setCurrentItem(Row(d, "ItemsLV", "Standard Report Wizard"));
    WhenModalAppears("vdxStdWizardForm", [](QWidget* w) {
      Click(w, "NextB");
      auto* fields = Part<QListWidget>(w, "FieldsLB");
      ClickRow(fields, 0);
      ClickRow(fields, 2, Qt::ShiftModifier);
      Click(w, "AddFieldB");
      Click(w, "NextB");
      QListWidgetItem* state = Row(w, "AvailableFieldsLB", "State");
      auto* available = Part<QListWidget>(w, "AvailableFieldsLB");
      ClickRow(available, available->row(state));
      Click(w, "AddGroupB");
      Click(w, "NextB");
      Click(w, "NextB");
      Click(w, "FinishB");
    });
    Click(d, "OkB");
  });
  form.FindAction("NewItemCmd")->trigger();
}

struct TSeen {
  TSettings AfterDialogs, AfterUndo, AfterRedo, Reopened;
  bool ModifiedAfterSave = true;
  std::string TitleAfterWizard;
};

void EditAndBuild(TvdxReport& report, const std::string& file, const std::string& wizardFile,
                  TScriptedUiService& ui, TSeen& seen) {
  DesignModally(report, [&](TvdxDesignerForm& form) {
    TypeOptions(form, "2", "Sales by state");
    WhenModalAppears("vdxReportDataForm", [](QWidget* d) {
      Row(d, "DatasetsLB", "Orders")->setCheckState(Qt::Unchecked);
      Click(d, "OKB");
    });
    form.FindAction("ReportDataCmd")->trigger();
    seen.AfterDialogs = SettingsOf(report);

    // The keys go to the designer once it is the active window again after the dialogs.
    form.activateWindow();
    EXPECT_TRUE(WaitActive(&form));
    form.ScrollBox->setFocus();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    seen.AfterUndo = SettingsOf(report);
    form.FindAction("RedoCmd")->trigger();
    seen.AfterRedo = SettingsOf(report);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    seen.ModifiedAfterSave = form.Modified;

    ui.Answers.push_back({mrOk, file});
    form.FindAction("OpenCmd")->trigger();
    seen.Reopened = SettingsOf(report);

    // A change not saved, so that the wizard's Finish asks; No leaves the file as it was.
    TypeOptions(form, "3", "Not saved");
    ui.Answers.push_back({mrNo});
    RunStandardWizard(form);
    seen.TitleAfterWizard = form.windowTitle().toStdString();
    ui.Answers.push_back({mrOk, wizardFile});
    form.FindAction("SaveAsCmd")->trigger();
    form.close();
  });
}

// The template as a fresh report writes it, the times of its creation and last save left out.
std::string Normalized(const std::string& fileName) {
  const std::unique_ptr<TvdxReport> report = TDesignerDriver::Reload(fileName);
  report->ReportOptions()->CreateDate = 0;
  report->ReportOptions()->LastChange = 0;
  TStringStream stream{std::string()};
  report->SaveToStream(stream);
  return stream.DataString();
}

TEST(ReportSettingsAndWizardEndToEndTest, OptionsDataUndoSaveThenTheWizardsTemplateSavedAs) {
  TTable customers("Customers", {{"Name", ftString, 20},
                                 {"City", ftString, 15},
                                 {"State", ftString, 2},
                                 {"Amount", ftString, 10}});
  TTable orders("Orders", {{"Number", ftString, 6}, {"Customer", ftString, 20}});
  TScratchFolder scratch;
  const std::string file = scratch.Path + "vendas.vd3";
  const std::string wizardFile = scratch.Path + "estados.vd3";
  {
    TvdxReport source(nullptr);
    AddDataAndPage(source);
    source.DataSets()->Add(&customers.Link);
    source.DataSets()->Add(&orders.Link);
    source.SaveToFile(file);
  }
  TvdxReport report(nullptr);
  report.IniFile = scratch.Path + "designer.ini";
  report.LoadFromFile(file);
  ASSERT_EQ(Aliases(report), (std::vector<std::string>{"Customers", "Orders"}));
  TScriptedUiService ui;

  TSeen seen;
  EditAndBuild(report, file, wizardFile, ui, seen);

  const TSettings edited{2, "Sales by state\r\n", {"Customers"}};
  EXPECT_EQ(seen.AfterDialogs, edited);
  // The undo step is a snapshot of the whole report: Ctrl+Z gives back the report as the
  // options dialog left it, its settings kept and both datasets listed again.
  EXPECT_EQ(seen.AfterUndo, (TSettings{2, "Sales by state\r\n", {"Customers", "Orders"}}));
  EXPECT_EQ(seen.AfterRedo, edited);
  EXPECT_FALSE(seen.ModifiedAfterSave);
  EXPECT_EQ(seen.Reopened, edited);
  EXPECT_EQ(SettingsOf(*TDesignerDriver::Reload(file)), edited) << "No to the save question";

  ASSERT_EQ(ui.Calls.size(), 3u);
  EXPECT_EQ(ui.Calls[0].Kind, "FileDialog");
  EXPECT_EQ(ui.Calls[1].Text.rfind("Save changes to", 0), 0u);
  EXPECT_TRUE(ui.Calls[1].Text.ends_with(" vendas.vd3?")) << ui.Calls[1].Text;
  EXPECT_EQ(ui.Calls[2].Kind, "FileDialog");
  EXPECT_EQ(seen.TitleAfterWizard, "Vendarolix - Untitled.vd3") << "the new report names no file";
  EXPECT_EQ(report.FileName, wizardFile);
  EXPECT_EQ(Normalized(wizardFile),
            Normalized(std::string(QUELVIMO_TEST_DATA) + "/designer/wizard-grouped.vd3"));
}

}  // namespace report_settings_and_wizard_end_to_end_test
