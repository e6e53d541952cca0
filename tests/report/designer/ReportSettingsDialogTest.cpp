// The report settings dialog's fields: the printer rows and the report's printer, the preset
// password, the inheritance state, every field written on OK, a copy count that is no integer
// changing nothing, and inheritance from a template of a scratch folder.
#include <gtest/gtest.h>

#include "TwoTrayPrinter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxEditReport.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// Counts the designer steps the inheritance takes.
class TReloadingDesigner : public TTestDesigner {
public:
  explicit TReloadingDesigner(TvdxReport* report) : TTestDesigner(nullptr, report, false) {}
  void LockSelection() override { ++Locks; }
  void ReloadReport() override { ++Reloads; }
  int Locks = 0;
  int Reloads = 0;
};

// A page with a band holding one memo, saved as fileName.
void SaveTemplate(const std::string& fileName, const char* memoName) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 80, 718, 30);
  auto* memo = new TvdxMemoView(band);
  memo->SetName(memoName);
  memo->SetBounds(10, 2, 300, 20);
  report.SaveToFile(fileName);
}

struct TSettingsReport {
  TvdxReport Report{nullptr};
  TReloadingDesigner Designer{&Report};
  TvdxReportEditorModel Model;
  TSettingsReport() {
    TvdxReportOptions& o = *Report.ReportOptions();
    Report.PrintOptions()->Printer = "Office";
    Report.PrintOptions()->Copies = 3;
    Report.PrintOptions()->Collate = false;
    o.Name = "Sales";
    o.Author = "Ana";
    o.Password = "secret";
    o.Description()->SetText("First\r\nSecond\r\n");
    o.VersionMajor = "1";
    o.VersionBuild = "7";
  }
};

TEST(ReportSettingsDialogTest, ShowsThePrinterRowsTheReportsPrinterAndTheInheritanceState) {
  TOfficeListed office;
  TSettingsReport r;
  r.Model.Show(r.Report);
  const std::string preset = GlobalResources().Get("prDefault");
  ASSERT_GE(r.Model.Printers.size(), 2u);
  EXPECT_EQ(r.Model.Printers.front().Name, preset);
  EXPECT_EQ(r.Model.Printers.front().Text, preset);
  EXPECT_EQ(r.Model.Printers.back().Name, "Office");
  EXPECT_EQ(r.Model.Printers.back().Text,
            "Office " + GlobalResources().Get("rePrnOnPort") + " ipp://office");
  EXPECT_EQ(r.Model.Printers.back().Text, "Office on ipp://office");
  EXPECT_EQ(r.Model.PrinterIndex, int(r.Model.Printers.size()) - 1);
  EXPECT_EQ(r.Model.Copies, "3");
  EXPECT_FALSE(r.Model.Collate);
  EXPECT_EQ(r.Model.Password, "secret");
  EXPECT_FALSE(r.Model.PasswordPreset);
  EXPECT_EQ(r.Model.Description, "First\nSecond");
  // Without a base report there is nothing to detach.
  EXPECT_FALSE(r.Model.CanDetach);
  EXPECT_EQ(r.Model.InheritState, "This report is not inherited.");

  r.Report.PrintOptions()->Printer = "Gone";
  r.Model.Show(r.Report);
  EXPECT_EQ(r.Model.PrinterIndex, -1);
  r.Report.PrintOptions()->Printer = preset;
  r.Model.Show(r.Report);
  EXPECT_EQ(r.Model.PrinterIndex, 0);
}

TEST(ReportSettingsDialogTest, OkWritesEveryField) {
  TOfficeListed office;
  TSettingsReport r;
  r.Model.Show(r.Report);
  r.Model.PrinterIndex = 0;
  r.Model.Collate = true;
  r.Model.Copies = " 5 ";
  r.Model.DoublePass = true;
  r.Model.PrintIfEmpty = false;
  r.Model.Password = "other";
  r.Model.Name = "Stock";
  r.Model.Author = "Rui";
  r.Model.Description = "One\nTwo";
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  r.Model.Picture().SetGraphic(&bitmap);
  r.Model.VersionMajor = "2";
  r.Model.VersionMinor = "3";
  r.Model.VersionRelease = "4";
  r.Model.VersionBuild = "5";
  r.Model.Apply(r.Report, r.Designer);

  const TvdxReportOptions& o = *r.Report.ReportOptions();
  EXPECT_EQ(r.Report.PrintOptions()->Printer, GlobalResources().Get("prDefault"));
  EXPECT_TRUE(r.Report.PrintOptions()->Collate);
  EXPECT_EQ(r.Report.PrintOptions()->Copies, 5);
  EXPECT_TRUE(r.Report.EngineOptions()->DoublePass);
  EXPECT_FALSE(r.Report.EngineOptions()->PrintIfEmpty);
  EXPECT_EQ(o.Password, "other");
  EXPECT_EQ(o.Name, "Stock");
  EXPECT_EQ(o.Author, "Rui");
  EXPECT_EQ(o.Description()->Text(), "One\r\nTwo\r\n");
  EXPECT_EQ(o.Picture()->Width(), 4);
  EXPECT_EQ(o.Picture()->Height(), 3);
  EXPECT_EQ(o.VersionMajor + o.VersionMinor + o.VersionRelease + o.VersionBuild, "2345");
  // "Don't change" leaves the designer alone.
  EXPECT_EQ(r.Designer.Locks + r.Designer.Reloads, 0);

  r.Model.Show(r.Report);
  r.Model.PrinterIndex = int(r.Model.Printers.size()) - 1;
  r.Model.Apply(r.Report, r.Designer);
  EXPECT_EQ(r.Report.PrintOptions()->Printer, "Office");
}

TEST(ReportSettingsDialogTest, APresetPasswordStaysWhateverIsTyped) {
  TSettingsReport r;
  r.Report.ReportOptions()->PresetPassword = "hidden";
  r.Model.Show(r.Report);
  EXPECT_TRUE(r.Model.PasswordPreset);
  EXPECT_EQ(r.Model.Password, "");
  for (const char* typed : {"", "typed", "hidden"}) {
    r.Model.Password = typed;
    r.Model.Apply(r.Report, r.Designer);
    EXPECT_EQ(r.Report.ReportOptions()->Password, "secret") << typed;
  }
}

TEST(ReportSettingsDialogTest, ACountThatIsNoIntegerIsNamedAndNothingChanges) {
  const struct {
    const char* Copies;
    const char* Message;
  } cases[] = {
      {"x", "Copies: 'x' is not a valid integer value"},
      {"2.5", "Copies: '2.5' is not a valid integer value"},
      {"", "Copies: '' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    TSettingsReport r;
    r.Model.Show(r.Report);
    // Every other field differs, so that any write before the count would show.
    r.Model.PrinterIndex = 0;
    r.Model.Collate = true;
    r.Model.DoublePass = true;
    r.Model.Password = "other";
    r.Model.Name = "Stock";
    r.Model.Inherit = TvdxInheritAction::Inherit;
    r.Model.Copies = c.Copies;
    try {
      r.Model.Apply(r.Report, r.Designer);
      ADD_FAILURE() << "no error for " << c.Copies;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(r.Report.PrintOptions()->Printer, "Office");
    EXPECT_FALSE(r.Report.PrintOptions()->Collate);
    EXPECT_EQ(r.Report.PrintOptions()->Copies, 3);
    EXPECT_FALSE(r.Report.EngineOptions()->DoublePass);
    EXPECT_EQ(r.Report.ReportOptions()->Password, "secret");
    EXPECT_EQ(r.Report.ReportOptions()->Name, "Sales");
    EXPECT_EQ(r.Designer.Locks + r.Designer.Reloads, 0);
  }
}

class ReportSettingsInheritTest : public testing::Test {
protected:
  ReportSettingsInheritTest() {
    SaveTemplate(Folder.Path + "zeta.vd3", "MemoZ");
    SaveTemplate(Folder.Path + "base.vd3", "MemoBase");
    r.Report.FileName = Folder.Path + "own.vd3";
    auto* page = new TvdxReportPage(&r.Report);
    page->SetName("Page1");
    auto* memo = new TvdxMemoView(page);
    memo->SetName("MemoOwn");
    memo->SetBounds(10, 200, 100, 20);
    TStringList files;
    files.Add(Folder.Path + "zeta.vd3");
    files.Add(Folder.Path + "base.vd3");
    r.Model.Show(r.Report);
    r.Model.FillTemplates(files);
  }
  TScratchFolder Folder;
  TSettingsReport r;
};

TEST_F(ReportSettingsInheritTest, TheTemplateListIsSortedByFile) {
  EXPECT_EQ(r.Model.TemplateNames, (std::vector<std::string>{"base.vd3", "zeta.vd3"}));
  EXPECT_EQ(r.Model.TemplateFile(1), Folder.Path + "zeta.vd3");
  EXPECT_EQ(r.Model.TemplateFile(2), "");
}

TEST_F(ReportSettingsInheritTest, InheritWithoutATemplateChangesNothingButReloads) {
  r.Model.Inherit = TvdxInheritAction::Inherit;
  r.Model.TemplateIndex = -1;
  r.Model.Apply(r.Report, r.Designer);
  EXPECT_EQ(r.Designer.Locks, 1);
  EXPECT_EQ(r.Designer.Reloads, 1);
  EXPECT_EQ(r.Report.ParentReport(), "");
  EXPECT_EQ(r.Report.GetPagesCount(), 1);
  EXPECT_FALSE(r.Report.FindObject("MemoOwn")->IsAncestor());
}

TEST_F(ReportSettingsInheritTest, InheritingATemplateMarksItsObjectsAndDetachClearsThem) {
  r.Model.Inherit = TvdxInheritAction::Inherit;
  r.Model.TemplateIndex = 0;
  r.Model.Name = "Inherited";
  r.Model.Apply(r.Report, r.Designer);
  EXPECT_EQ(r.Designer.Locks, 1);
  EXPECT_EQ(r.Designer.Reloads, 1);
  EXPECT_EQ(r.Report.ParentReport(), "base.vd3");
  ASSERT_NE(r.Report.FindObject("MemoBase"), nullptr);
  EXPECT_TRUE(r.Report.FindObject("MemoBase")->IsAncestor());
  EXPECT_TRUE(r.Report.FindObject("MasterData1")->IsAncestor());
  ASSERT_NE(r.Report.FindObject("MemoOwn"), nullptr);
  EXPECT_FALSE(r.Report.FindObject("MemoOwn")->IsAncestor());
  // The description is written after the inheritance, which would have replaced it.
  EXPECT_EQ(r.Report.ReportOptions()->Name, "Inherited");

  r.Model.Show(r.Report);
  EXPECT_TRUE(r.Model.CanDetach);
  EXPECT_EQ(r.Model.InheritState, "This report is inherited from base report: base.vd3");
  r.Model.Inherit = TvdxInheritAction::Detach;
  r.Model.Apply(r.Report, r.Designer);
  EXPECT_EQ(r.Designer.Reloads, 2);
  EXPECT_EQ(r.Report.ParentReport(), "");
  EXPECT_FALSE(r.Report.FindObject("MemoBase")->IsAncestor());
}

}  // namespace
