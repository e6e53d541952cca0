// Template inheritance: where a parent is found, a child written as what differs from it, the
// merge of a report into a template with its duplicates dropped or renamed and its script kept
// active, and parents that are missing, unreadable or lead back into their own chain.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

void WriteTextFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::string SavedTemplate(TvdxReport& report) {
  TStringStream stream("");
  report.SaveToStream(stream);
  return stream.DataString();
}

// A page "Page1" with a data band "MasterData1" holding a memo of the given name and text.
void BuildReport(TvdxReport& report, const char* memoName, const char16_t* text) {
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 80, 718, 30);
  auto* memo = new TvdxMemoView(band);
  memo->SetName(memoName);
  memo->SetBounds(10, 2, 300, 20);
  memo->SetText(text);
}

void SaveTemplate(const std::string& fileName, const char* memoName, const char16_t* text,
                  const std::string& script = "begin\r\nend.") {
  TvdxReport report(nullptr);
  BuildReport(report, memoName, text);
  report.ScriptText()->SetText(script);
  report.SaveToFile(fileName);
}

std::u16string MemoTextOf(const TvdxReport& report, const char* name) {
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(report.FindObject(name));
  return memo ? memo->MemoText() : u"<none>";
}

// xmllint's complaints about the file, with its exit status when it has none.
std::string XmlLint(const std::string& fileName) {
  int status = -1;
  const std::string complaints = RunTool("xmllint --noout '" + fileName + "'", status);
  return complaints.empty() ? "status " + std::to_string(status) : complaints;
}

class InheritTest : public testing::Test {
protected:
  TScratchFolder folder;
  TvdxReport report{nullptr};
  void SetUp() override { report.EngineOptions()->NewSilentMode = simSilent; }

  // A child of "base.vd3" in the folder "child/", adding Memo2 to the inherited band.
  std::string SaveChild() {
    TvdxReport child(nullptr);
    child.EngineOptions()->NewSilentMode = simSilent;
    child.FileName = folder.Path + "child/child.vd3";
    child.SetParentReport("base.vd3");
    auto* memo = new TvdxMemoView(child.FindObject("MasterData1"));
    memo->SetName("Memo2");
    memo->SetText(u"Own");
    child.SaveToFile(child.FileName);
    return child.FileName;
  }
};

TEST_F(InheritTest, TheParentIsFoundBesideTheChildElseInTheApplicationFolder) {
  std::filesystem::create_directories(folder.Path + "child");
  SaveTemplate(folder.Path + "child/base.vd3", "Memo1", u"Beside");
  const std::string child = SaveChild();
  std::filesystem::create_directories(folder.Path + "app");
  SaveTemplate(folder.Path + "app/base.vd3", "Memo1", u"Application");

  // While designing, the application folder is the current one.
  const std::string current = std::filesystem::current_path().string();
  ASSERT_EQ(chdir((folder.Path + "app").c_str()), 0);
  report.SetDesigning(true);
  for (const char16_t* expected : {u"Beside\r\n", u"Application\r\n"}) {
    ASSERT_TRUE(report.LoadFromFile(child));
    EXPECT_EQ(report.Errors()->Text(), "");
    EXPECT_EQ(MemoTextOf(report, "Memo1"), expected);
    EXPECT_EQ(MemoTextOf(report, "Memo2"), u"Own\r\n");
    EXPECT_EQ(report.FileName, child);
    EXPECT_EQ(report.ParentReport(), "base.vd3");
    EXPECT_TRUE(report.FindObject("Memo1")->IsAncestor());
    EXPECT_FALSE(report.FindObject("Memo2")->IsAncestor());
    std::filesystem::remove(folder.Path + "child/base.vd3");
  }
  ASSERT_EQ(chdir(current.c_str()), 0);
}

TEST_F(InheritTest, AnUnchangedChildIsSavedWithOnlyWhatDiffersFromItsParent) {
  std::filesystem::create_directories(folder.Path + "child");
  SaveTemplate(folder.Path + "child/base.vd3", "Memo1", u"Parent");
  const std::string child = SaveChild();
  ASSERT_TRUE(report.LoadFromFile(child));
  const std::string saved = SavedTemplate(report);
  EXPECT_NE(saved.find(R"(<inherited ParentReport="base.vd3">)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<inherited Name="MasterData1">)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<inherited Name="Memo1"/>)"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Text=\"Parent\""), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<TvdxMemoView Name="Memo2")"), std::string::npos) << saved;

  // What differs is written: a moved inherited memo carries its new place only.
  report.FindObject("Memo1")->SetLeft(44);
  EXPECT_NE(SavedTemplate(report).find(R"(<inherited Name="Memo1" Left="44"/>)"),
            std::string::npos);
  report.SaveToFile(child);
  EXPECT_EQ(XmlLint(child), "status 0");
  TvdxReport again(nullptr);
  ASSERT_TRUE(again.LoadFromFile(child));
  EXPECT_EQ(again.FindObject("Memo1")->Left(), 44);
  EXPECT_EQ(SavedTemplate(again), SavedTemplate(report));

  EXPECT_EQ(report.FindAncestorObject(report.Name()), report.ParentTemplate());
  EXPECT_EQ(report.FindAncestorObject("Memo1"), report.ParentTemplate()->FindObject("Memo1"));
  EXPECT_EQ(report.FindAncestorObject("Memo2"), nullptr);
  report.SetParentReport("");
  EXPECT_EQ(report.FindAncestorObject("Memo1"), nullptr);
  EXPECT_FALSE(report.FindObject("Memo1")->IsAncestor());
}

TEST_F(InheritTest, InheritingDropsOrRenamesTheReportsDuplicates) {
  SaveTemplate(folder.Path + "base.vd3", "Memo1", u"Template",
               "procedure Shared;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend.");
  struct TCase {
    int Mode;
    const char* OwnBand;  // where the report's own band ends up; empty: dropped
  } cases[] = {{1, ""}, {2, "MasterData2"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    report.Clear();
    report.FileName = folder.Path + "own.vd3";
    BuildReport(report, "MemoOwn", u"Own");
    report.ScriptText()->SetText("begin\r\n  ShowMessage('own');\r\nend.");

    ASSERT_TRUE(report.InheritFromTemplate(folder.Path + "base.vd3", c.Mode));
    EXPECT_EQ(report.ParentReport(), "base.vd3");
    EXPECT_EQ(report.Errors()->Text(), "");
    EXPECT_EQ(MemoTextOf(report, "Memo1"), u"Template\r\n");
    TvdxComponent* template1 = report.FindObject("MasterData1");
    EXPECT_TRUE(template1->IsAncestor());
    TvdxComponent* memo = report.FindObject("MemoOwn");
    if (*c.OwnBand == 0) {
      EXPECT_EQ(memo, nullptr);
      EXPECT_EQ(report.FindObject("MasterData2"), nullptr);
    } else {
      ASSERT_NE(memo, nullptr);
      EXPECT_EQ(memo->Parent()->Name(), c.OwnBand);
      EXPECT_EQ(memo->Parent()->Parent(), template1->Parent());
      EXPECT_FALSE(memo->Parent()->IsAncestor());
      EXPECT_EQ(memo->Parent()->Top(), 80);
    }
    EXPECT_EQ(report.GetPagesCount(), 2);  // the template's Data and Page1, shared
    EXPECT_EQ(report.ScriptText()->Text(),
              "begin\r\n  ShowMessage('own');\r\nend.\r\n{\r\n"
              "**********Script from parent report**********\r\n"
              "procedure Shared;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend.\r\n}\r\n");

    const std::string file = folder.Path + "own.vd3";
    report.SaveToFile(file);
    EXPECT_EQ(XmlLint(file), "status 0");
    TvdxReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.Errors()->Text(), "");
    EXPECT_EQ(SavedTemplate(loaded), SavedTemplate(report));
  }
}

TEST_F(InheritTest, ARenamedDatasetAndANewSubreportBringTheirOwnLinks) {
  {
    TvdxReport base(nullptr);
    BuildReport(base, "Memo1", u"Template");
    base.CheckDataPage();
    auto* customers = new TvdxUserDataSet(base.FindObject("Data"));
    customers->SetName("Customers");
    base.DataSets()->Add(customers);
    base.SaveToFile(folder.Path + "base.vd3");
  }
  report.FileName = folder.Path + "own.vd3";
  BuildReport(report, "MemoOwn", u"Own");
  report.CheckDataPage();
  auto* customers = new TvdxUserDataSet(report.FindObject("Data"));
  customers->SetName("Customers");
  report.DataSets()->Add(customers);
  auto* band = dynamic_cast<TvdxMasterData*>(report.FindObject("MasterData1"));
  band->SetDataSet(customers);
  auto* subreport = new TvdxSubreport(band);
  subreport->SetName("Subreport1");
  auto* subPage = new TvdxReportPage(&report);
  subPage->SetName("Page2");
  subreport->SetPage(subPage);
  auto* detail = new TvdxMasterData(subPage);
  detail->SetName("Detail");

  ASSERT_TRUE(report.InheritFromTemplate(folder.Path + "base.vd3", 2));
  auto* ownCustomers = dynamic_cast<TvdxUserDataSet*>(report.FindObject("UserDataSet1"));
  ASSERT_NE(ownCustomers, nullptr);
  EXPECT_EQ(ownCustomers->UserName(), "UserDataSet1");
  EXPECT_EQ(report.GetDataset("UserDataSet1"), ownCustomers);
  EXPECT_EQ(report.GetDataset("Customers"), report.FindObject("Customers"));
  auto* ownBand = dynamic_cast<TvdxMasterData*>(report.FindObject("MasterData2"));
  ASSERT_NE(ownBand, nullptr);
  EXPECT_EQ(ownBand->DataSet(), ownCustomers) << "references follow the renamed object";

  auto* newSubreport = dynamic_cast<TvdxSubreport*>(report.FindObject("Subreport1"));
  ASSERT_NE(newSubreport, nullptr);
  ASSERT_NE(newSubreport->Page(), nullptr);
  EXPECT_EQ(newSubreport->Page()->Name(), "Page3") << "a name neither report had";
  EXPECT_EQ(report.FindObject("Detail")->Parent(), newSubreport->Page());
  EXPECT_EQ(report.GetPagesCount(), 3);
}

TEST_F(InheritTest, ATemplateThatCannotBeReadLeavesTheReportAsItWas) {
  report.FileName = folder.Path + "own.vd3";
  BuildReport(report, "MemoOwn", u"Own");
  report.CheckDataPage();
  const std::string before = SavedTemplate(report);
  WriteTextFile(folder.Path + "base.vd3", "not a template");
  EXPECT_FALSE(report.InheritFromTemplate(folder.Path + "base.vd3", 2));
  EXPECT_EQ(SavedTemplate(report), before);
  EXPECT_EQ(report.Errors()->Text(), folder.Path + "base.vd3: Invalid file format\r\n");
}

TEST_F(InheritTest, AParentScriptThatWouldEndTheCommentIsCommentedLineByLine) {
  struct TCase {
    const char* Language;
    const char* ParentScript;
    const char* Expected;
  } cases[] = {
      {"PascalScript", "begin\r\n  { note }\r\nend.",
       "//**********Script from parent report**********\r\n//begin\r\n//  { note }\r\n//end.\r\n"},
      {"C++Script", "{\r\n  /* note */\r\n}",
       "//**********Script from parent report**********\r\n//{\r\n//  /* note */\r\n//}\r\n"},
      {"BasicScript", "x = 1 /\\ 2",
       "'**********Script from parent report**********\r\n'x = 1 /\\ 2\r\n"},
      {"JScript", "var x = 1;",
       "/*\r\n**********Script from parent report**********\r\n"
       "var x = 1;\r\n*/\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    SaveTemplate(folder.Path + "base.vd3", "Memo1", u"Template", c.ParentScript);
    report.Clear();
    report.FileName = folder.Path + "own.vd3";
    report.ScriptLanguage = c.Language;
    report.ScriptText()->SetText("");
    ASSERT_TRUE(report.InheritFromTemplate(folder.Path + "base.vd3", 2));
    EXPECT_EQ(report.ScriptText()->Text(), c.Expected);
    report.SaveToFile(report.FileName);
    EXPECT_EQ(XmlLint(report.FileName), "status 0");
  }
}

TEST_F(InheritTest, ACancelledQuestionOrTheReportsOwnFileLeavesTheReportAsItWas) {
  SaveTemplate(folder.Path + "base.vd3", "Memo1", u"Template");
  report.FileName = folder.Path + "own.vd3";
  BuildReport(report, "MemoOwn", u"Own");
  report.CheckDataPage();
  const std::string before = SavedTemplate(report);

  EXPECT_FALSE(report.InheritFromTemplate(folder.Path + "own.vd3"));
  EXPECT_EQ(SavedTemplate(report), before);

  // Without a user the question is answered Cancel, which the log shows.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(report.InheritFromTemplate(folder.Path + "base.vd3"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Inherit error"), std::string::npos) << log;
  EXPECT_NE(log.find("Cancel"), std::string::npos) << log;
  EXPECT_EQ(SavedTemplate(report), before);
  EXPECT_EQ(report.ParentReport(), "");
  EXPECT_EQ(report.FindObject("Memo1"), nullptr);

  TScriptedUiService ui;
  ui.Answers.push_back({mrOk, ""});
  EXPECT_TRUE(report.InheritFromTemplate(folder.Path + "base.vd3"));
  EXPECT_EQ(report.FindObject("MemoOwn"), nullptr) << "OK deletes the duplicates";
}

TEST_F(InheritTest, AParentThatCannotBeReadOrLoopsIsALineOfErrorsAndTheChildKeepsItsOwn) {
  const std::string a = folder.Path + "a.vd3";
  const std::string b = folder.Path + "b.vd3";
  auto child = [](const std::string& parent, const std::string& own) {
    return R"(<?xml version="1.0" encoding="utf-8"?><inherited ParentReport=")" + parent +
           R"("><TvdxReportPage Name=")" + own + R"(Page"><TvdxMemoView Name=")" + own +
           R"(Memo"/></TvdxReportPage></inherited>)";
  };
  struct TCase {
    const char* Name;
    std::string Parent;  // the parent file's text; empty: no file
    std::string Error;
  } cases[] = {
      {"missing", "",
       "Cannot open file \"" + report.GetApplicationFolder() +
           "b.vd3\". No such file or directory"},
      {"malformed", "<TvdxReport", b + ": Invalid file format"},
      {"loop", child("a.vd3", "B"),
       "Circular reference is not allowed: " + a + " -> " + b + " -> " + a},
      {"itself", child("b.vd3", "B"),
       "Circular reference is not allowed: " + a + " -> " + b + " -> " + b},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteTextFile(a, child("b.vd3", "Own"));
    std::filesystem::remove(b);
    if (!c.Parent.empty()) WriteTextFile(b, c.Parent);
    ASSERT_TRUE(report.LoadFromFile(a));
    EXPECT_NE(report.Errors()->Text().find(c.Error), std::string::npos) << report.Errors()->Text();
    ASSERT_NE(report.FindObject("OwnMemo"), nullptr);
    EXPECT_EQ(report.FindObject("BMemo") != nullptr, c.Parent.starts_with("<?xml"));
    EXPECT_EQ(report.FindObject("OwnMemo")->Parent()->Name(), "OwnPage");
    EXPECT_EQ(report.ParentReport(), "b.vd3");
  }

  // Set from outside a load, the parent's problem is raised.
  report.EngineOptions()->NewSilentMode = simReThrow;
  EXPECT_THROW(report.SetParentReport("none.vd3"), EFOpenError);
}

TEST_F(InheritTest, TheChildsOwnObjectsInsideInheritedOnesOutliveAMissingParent) {
  std::filesystem::create_directories(folder.Path + "child");
  const std::string base = folder.Path + "child/base.vd3";
  SaveTemplate(base, "Memo1", u"Parent");
  const std::string child = SaveChild();
  std::filesystem::remove(base);

  // Saved while the parent is missing, and again, the band's own memo waits in the file.
  for (int save = 0; save < 2; ++save) {
    ASSERT_TRUE(report.LoadFromFile(child));
    EXPECT_NE(report.Errors()->Text().find("base.vd3"), std::string::npos);
    EXPECT_EQ(report.FindObject("Memo2"), nullptr);
    report.SaveToFile(child);
  }
  EXPECT_EQ(XmlLint(child), "status 0");
  // Objects added meanwhile are saved beside them.
  auto* ownPage = new TvdxReportPage(&report);
  ownPage->SetName("OwnPage");
  report.SaveToFile(child);

  SaveTemplate(base, "Memo1", u"Parent");
  ASSERT_TRUE(report.LoadFromFile(child));
  EXPECT_EQ(report.Errors()->Text(), "");
  EXPECT_EQ(MemoTextOf(report, "Memo2"), u"Own\r\n");
  EXPECT_EQ(report.FindObject("Memo2")->Parent(), report.FindObject("MasterData1"));
  EXPECT_EQ(MemoTextOf(report, "Memo1"), u"Parent\r\n");
  EXPECT_NE(report.FindObject("OwnPage"), nullptr);

  // A parent that is read again owns the elements: a load without it keeps nothing twice.
  report.SaveToFile(child);
  std::filesystem::remove(base);
  ASSERT_TRUE(report.LoadFromFile(child));
  const std::string saved = SavedTemplate(report);
  EXPECT_EQ(saved.find("Memo2"), saved.rfind("Memo2")) << saved;
}

TEST_F(InheritTest, TheHostMayLoadTheParentItself) {
  std::string asked;
  report.OnLoadTemplate = [&asked](TvdxReport* r, const std::string& name) {
    asked += name + ";";
    TvdxReport parent(nullptr);
    BuildReport(parent, "Memo1", u"Host");
    TStringStream stream(SavedTemplate(parent));
    r->LoadFromStream(stream);
  };
  report.SetParentReport("any name");
  EXPECT_EQ(asked, "any name;");
  EXPECT_EQ(MemoTextOf(report, "Memo1"), u"Host\r\n");
  EXPECT_EQ(report.ParentReport(), "any name");
}

}  // namespace
