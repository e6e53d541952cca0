// The new item dialog without its window: the wizards it lists, and a template replacing the
// designer's report, read or inherited, always left without a file name and reloaded, also when
// the template cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Files.h"
#include "report/designer/vdxNewItem.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// Records the window operations a replaced report goes through, with the report's file name at
// each.
class TRecordingDesigner : public TTestDesigner {
public:
  explicit TRecordingDesigner(TvdxReport* report) : TTestDesigner(nullptr, report, false) {}
  void LockSelection() override { Calls.push_back("lock"); }
  void ReloadReport() override { Calls.push_back("reload '" + Report->FileName + "'"); }
  std::vector<std::string> Calls;
};

// A template of a data page and a report page whose band holds Memo1.
void SaveTemplate(const std::string& fileName) {
  TvdxReport report(nullptr);
  (new TvdxDataPage(&report))->SetName("Data");
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetText(u"From the template");
  report.SaveToFile(fileName);
}

class NewItemTest : public testing::Test {
protected:
  TScratchFolder Folder;
  // Windows-1252 names, as the template list gives them: a blank and an accent.
  std::string Template = Folder.Path + "Base do relat\xF3rio.vd3";
  TvdxReport Report{nullptr};
  TRecordingDesigner Designer{&Report};
  void SetUp() override {
    Report.EngineOptions()->NewSilentMode = simSilent;
    SaveTemplate(Template);
    (new TvdxReportPage(&Report))->SetName("Old");
    Report.FileName = Folder.Path + "old.vd3";
  }
};

TEST_F(NewItemTest, ATemplateIsReadIntoAReportWithoutAFileName) {
  LoadTemplate(Designer, Template, false);
  EXPECT_EQ(Designer.Calls, (std::vector<std::string>{"lock", "reload ''"}));
  ASSERT_NE(Report.FindObject("Memo1"), nullptr);
  EXPECT_FALSE(Report.FindObject("Memo1")->IsAncestor());
  EXPECT_EQ(Report.FindObject("Old"), nullptr);
  EXPECT_EQ(Report.ParentReport(), "");

  // The host's loader takes the file's full name in place of the report's own reading.
  std::vector<std::string> asked;
  Report.OnLoadTemplate = [&asked](TvdxReport* report, const std::string& name) {
    asked.push_back(name);
    (new TvdxReportPage(report))->SetName("Hosted");
  };
  LoadTemplate(Designer, Template, false);
  EXPECT_EQ(asked, std::vector<std::string>{Template});
  EXPECT_NE(Report.FindObject("Hosted"), nullptr);
  EXPECT_EQ(Report.FindObject("Memo1"), nullptr);
}

TEST_F(NewItemTest, AnInheritedTemplateIsTheParentRelativeToTheApplicationFolder) {
  // The designer had the template itself open: inheriting from it is no circular reference.
  Report.FileName = Template;
  LoadTemplate(Designer, Template, true);
  EXPECT_EQ(Designer.Calls, (std::vector<std::string>{"lock", "reload ''"}));
  EXPECT_EQ(Report.Errors()->Text(), "");
  ASSERT_NE(Report.FindObject("Memo1"), nullptr);
  EXPECT_TRUE(Report.FindObject("Memo1")->IsAncestor());
  ASSERT_NE(Report.ParentTemplate(), nullptr);
  const std::string parent = Report.ParentReport();
  ASSERT_FALSE(parent.empty());
  EXPECT_NE(parent[0], '/');
  EXPECT_EQ(ExpandFileName(Report.GetApplicationFolder() + parent), Template);
}

TEST_F(NewItemTest, ATemplateThatCannotBeReadLeavesAnEmptyReportReloaded) {
  struct TCase {
    const char* Name;
    std::string Content;
    bool Inherit;
    // A file the reader does not take is named in the report's errors, which the designer's
    // load shows; a parent that cannot be read raises.
    bool Raises;
    std::string Errors;
  };
  const std::string invalid = "Invalid file format\r\n";
  const TCase cases[] = {
      {"missing", "", false, false, ""},
      {"empty", "", false, false, invalid},
      {"binary", std::string("\0\x01\xFF\xFEPK\x03\x04garbage\x89PNG", 19), false, false, invalid},
      {"binary inherited",
       std::string("\x7F"
                   "ELF\0\0\0\x02",
                   8),
       true, true, ""},
      {"missing inherited", "", true, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Folder.Path + c.Name + ".vd3";
    if (std::string(c.Name).find("missing") == std::string::npos)
      std::ofstream(file, std::ios::binary) << c.Content;
    Designer.Calls.clear();
    Report.FileName = Folder.Path + "old.vd3";
    bool raised = false;
    try {
      LoadTemplate(Designer, file, c.Inherit);
    } catch (const Exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_EQ(Report.Errors()->Text(), c.Errors);
    EXPECT_EQ(Designer.Calls, (std::vector<std::string>{"lock", "reload ''"}));
    EXPECT_EQ(Report.FindObject("Memo1"), nullptr);
  }
}

class TStandInWizard : public TvdxCustomWizard {
public:
  using TvdxCustomWizard::TvdxCustomWizard;
  std::string GetDescription() const override { return "Stand-in wizard"; }
  bool Execute() override { return false; }
};

class TSilentWizard : public TStandInWizard {
public:
  using TStandInWizard::TStandInWizard;
  std::string GetDescription() const override { return ""; }
};

TEST(NewItemWizardsTest, EveryRegisteredWizardInRegistryOrder) {
  const auto standIn = [](TComponent* owner) -> TvdxCustomWizard* {
    return new TStandInWizard(owner);
  };
  const auto silent = [](TComponent* owner) -> TvdxCustomWizard* {
    return new TSilentWizard(owner);
  };
  const size_t before = NewItemWizards().size();
  WizardRegistry().Register(standIn, 3);
  WizardRegistry().Register(silent, 0);
  const std::vector<TvdxNewItemEntry> entries = NewItemWizards();
  WizardRegistry().Unregister(standIn);
  WizardRegistry().Unregister(silent);
  ASSERT_EQ(entries.size(), before + 2);
  EXPECT_EQ(entries[before].Caption, "Stand-in wizard");
  EXPECT_EQ(entries[before].ImageIndex, 3);
  EXPECT_EQ(entries[before + 1].Caption, "");
  EXPECT_EQ(entries[before + 1].ImageIndex, 0);
  EXPECT_EQ(NewItemWizards().size(), before);
}

}  // namespace
