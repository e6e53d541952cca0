// The report and its script: names and expressions evaluated through the expression cache,
// the report functions scripts call, the languages giving the same values, memos with real
// expressions, variables that refer to themselves, and the script events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxVariables.h"
#include "script/qs_script.h"
#include "support/EngineDouble.h"

using namespace report;

namespace {

// Answers every aggregate with 12 plus its flags, and keeps
// what it was asked.
class TAggregateEngine : public TTestEngine {
public:
  using TTestEngine::TTestEngine;
  Variant AggregateValue(const std::string& name, const std::string& expression,
                         TvdxComponent* band, int flags) override {
    Asked.push_back(name + "(" + expression + ")" + (band ? " in " + band->Name() : "") +
                    " flags " + std::to_string(flags));
    return Variant(12 + flags);
  }
  std::vector<std::string> Asked;
};

// Every field is Null; its type is told by its name.
class TNullDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  TvdxFieldType FieldType(std::string_view field) override {
    return field == "Name" ? fftString : field == "Flag" ? fftBoolean : fftNumeric;
  }
  bool IsDateField(std::string_view field) override { return field == "Due"; }
  Variant Value(std::string_view) override { return Null(); }
};

// A report with a fake engine and prepared-page store, a page with a memo and a band, a
// dataset "Rows" and a script prepared in the language asked.
class ReportScriptTest : public ::testing::Test {
protected:
  ReportScriptTest()
      : FOldEngine(SetEngineFactory(
            [](TvdxReport* r) { return std::make_unique<TAggregateEngine>(r); })),
        FOldPages(SetPreviewPagesFactory(
            [](TvdxReport* r) { return std::make_unique<TTestPreviewPages>(r); })),
        Report(std::make_unique<TvdxReport>(nullptr)) {
    auto* page = new TvdxReportPage(Report.get());
    page->SetName("Page1");
    Memo = new TvdxMemoView(page);
    Memo->SetName("Memo1");
    Memo->SetBounds(0, 0, 200, 40);
    Band = new TvdxMasterData(page);
    Band->SetName("MasterData1");
    Rows = new TNullDataSet(Report.get());
    Rows->SetUserName("Rows");
    Report->DataSets()->Add(Rows);
  }
  ~ReportScriptTest() override {
    Report.reset();
    SetEngineFactory(FOldEngine);
    SetPreviewPagesFactory(FOldPages);
  }

  void Prepare(const std::string& language = "PascalScript",
               const std::string& script = "begin\r\nend.") {
    Report->ScriptLanguage = language;
    Report->ScriptText()->SetText(script);
    ASSERT_TRUE(Report->PrepareScript()) << Report->Errors()->Text();
  }
  TAggregateEngine& Engine() { return static_cast<TAggregateEngine&>(*Report->Engine()); }
  Variant Var(const std::string& name) { return Report->Variables()->GetVariables(name); }

  TvdxEngineFactory FOldEngine;
  TvdxPreviewPagesFactory FOldPages;
  std::unique_ptr<TvdxReport> Report;
  TvdxMemoView* Memo;
  TvdxBand* Band;
  TNullDataSet* Rows;
};

TEST_F(ReportScriptTest, NamesAndValues) {
  Report->PreviewPages()->CurrentPageIndex = 2;
  Report->Variables()->SetVariables("Sum", Variant("2+3"));
  Report->Variables()->SetVariables("Lines", Variant("2+3\r\nmore"));
  Report->Variables()->SetVariables("Number", Variant(7.25));
  Prepare();
  struct Case {
    const char* name;
    bool convertNulls;
    Variant expected;
  } cases[] = {
      {"Page#", true, Variant(3)},
      {"TotalPages#", true, Variant(0)},
      {"Sum", true, Variant(5)},
      {"Lines", true, Variant("2+3\r\nmore")},
      {"Number", true, Variant(7.25)},
      {"Rows.\"Total\"", true, Variant(0)},
      {"Rows.\"Total\"", false, Null()},
      {"Rows.\"Name\"", true, Variant("")},
      {"Rows.\"Name\"", false, Null()},
      {"Rows.\"Flag\"", true, Variant(false)},
      {"Rows.\"Flag\"", false, Null()},
      // A missing date is no day 0.
      {"Rows.\"Due\"", true, Null()},
      {"Rows.\"Due\"", false, Null()},
  };
  for (const Case& c : cases) {
    Report->EngineOptions()->ConvertNulls = c.convertNulls;
    const Variant value = Report->Calc(c.name);
    EXPECT_EQ(VarType(value), VarType(c.expected)) << c.name << " " << c.convertNulls;
    EXPECT_EQ(VarToStr(value), VarToStr(c.expected)) << c.name << " " << c.convertNulls;
  }
  EXPECT_EQ(Report->Errors()->Count(), 0) << Report->Errors()->Text();
}

TEST_F(ReportScriptTest, EachExpressionCompilesOnce) {
  Prepare();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Report->Calc("1 + 2 * 3"), Variant(7));
  EXPECT_EQ(Report->Calc("'a' + 'b'"), Variant("ab"));
  const auto& cached = Report->ExpressionCache()->Expressions();
  ASSERT_EQ(cached.size(), 2u);
  EXPECT_EQ(cached.at("1 + 2 * 3")->EntryName, "vd3f0");
  EXPECT_EQ(cached.at("'a' + 'b'")->EntryName, "vd3f1");
  // A new run starts numbering again.
  Prepare();
  EXPECT_TRUE(Report->ExpressionCache()->Expressions().empty());
}

TEST_F(ReportScriptTest, FailingExpressions) {
  Prepare();
  Report->CurObject = "Memo1";
  // A condition that does not evaluate: IIF gives nothing, one line is collected.
  const Variant failed = Report->Calc("IIF(1 / 0 > 1, 1, 2)");
  EXPECT_TRUE(VarIsEmpty(failed) || VarIsNull(failed)) << VarToStr(failed);
  ASSERT_EQ(Report->Errors()->Count(), 1) << Report->Errors()->Text();
  EXPECT_EQ(Report->Errors()->Get(0), "Memo1: Division by zero");

  // From printing: named after the object and collected once.
  Report->Errors()->Clear();
  for (int i = 0; i < 2; ++i) EXPECT_THROW(Report->Calc("1 +"), EvdxExpressionError);
  EXPECT_EQ(Report->Errors()->Count(), 1);

  // From a script or tool: the "error in expression" text, nothing collected.
  Report->Errors()->Clear();
  try {
    Report->Calc("2 *", nullptr, true);
    ADD_FAILURE() << "no error";
  } catch (const EvdxExpressionError& error) {
    EXPECT_EQ(error.Message().rfind(GlobalResources().Get("clErrorInExp"), 0), 0u)
        << error.Message();
  }
  EXPECT_EQ(Report->Errors()->Count(), 0);

  // Division by zero is no error when the report ignores it.
  Report->EngineOptions()->IgnoreDevByZero = true;
  EXPECT_NO_THROW(Report->Calc("1 / 0"));
  Report->EngineOptions()->IgnoreDevByZero = false;
  EXPECT_THROW(Report->Calc("1 / 0"), EvdxExpressionError);
}

TEST_F(ReportScriptTest, VariablesReferringToThemselvesEndInAnError) {
  Report->Variables()->SetVariables("Self1", Variant("Self1"));
  Report->Variables()->SetVariables("A", Variant("B"));
  Report->Variables()->SetVariables("B", Variant("Get('A') + 1"));
  Prepare();
  Report->CurObject = "Memo1";
  for (const char* name : {"Self1", "A", "B"}) {
    Report->Errors()->Clear();
    try {
      Report->Calc(name);
      ADD_FAILURE() << name << " gave a value";
    } catch (const EvdxExpressionError& error) {
      EXPECT_EQ(error.Message().rfind("Memo1: " + GlobalResources().Get("clExprError") + " '", 0),
                0u)
          << error.Message();
    }
    EXPECT_EQ(Report->Errors()->Count(), 1) << name << ": " << Report->Errors()->Text();
  }
}

TEST_F(ReportScriptTest, TheFourLanguagesGiveTheSameValues) {
  Report->Variables()->SetVariables("Rate", Variant(4));
  struct Case {
    std::string pascal, cpp, basic, js;
    Variant expected;
  } cases[] = {
      {"2 * (3 + 4)", "2 * (3 + 4)", "2 * (3 + 4)", "2 * (3 + 4)", Variant(14)},
      {"'ab' + 'cd'", "\"ab\" + \"cd\"", "\"ab\" + \"cd\"", "\"ab\" + \"cd\"", Variant("abcd")},
      {"Rows.\"Total\"", "Rows.\"Total\"", "Rows.\"Total\"", "Rows.\"Total\"", Variant(0)},
      {"Get('Rate') * 2", "Get(\"Rate\") * 2", "Get(\"Rate\") * 2", "Get(\"Rate\") * 2",
       Variant(8)},
      {"IIF(2 > 1, 'yes', 'no')", "IIF(2 > 1, \"yes\", \"no\")", "IIF(2 > 1, \"yes\", \"no\")",
       "IIF(2 > 1, \"yes\", \"no\")", Variant("yes")},
  };
  const char* languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
  for (int l = 0; l < 4; ++l) {
    Prepare(languages[l], l == 0 ? "begin\r\nend." : l == 2 ? "\r\n" : "{}");
    for (const Case& c : cases) {
      const std::string& expression = l == 0 ? c.pascal : l == 1 ? c.cpp : l == 2 ? c.basic : c.js;
      Variant value;
      EXPECT_NO_THROW(value = Report->Calc(expression))
          << languages[l] << " " << expression << ": " << Report->Errors()->Text();
      EXPECT_EQ(VarToStr(value), VarToStr(c.expected)) << languages[l] << " " << expression;
    }
  }
}

TEST_F(ReportScriptTest, AScriptThatDoesNotCompileIsReportedWithItsPosition) {
  Report->ScriptText()->SetText("begin\r\n  x := ;\r\nend.");
  EXPECT_FALSE(Report->PrepareScript());
  ASSERT_EQ(Report->Errors()->Count(), 1);
  const TqsScript& script = *Report->Script();
  EXPECT_EQ(Report->Errors()->Get(0),
            "Script error at " + script.ErrorPosition + ": " + script.ErrorMessage);
  EXPECT_EQ(script.ErrorPosition.rfind("2:", 0), 0u) << script.ErrorPosition;
}

TEST_F(ReportScriptTest, MemosWithRealExpressions) {
  Prepare();
  Memo->SetText(u"Total: [SUM(Value)] [COUNT(MasterData1, 2)]");
  Memo->EvaluateData();
  EXPECT_EQ(Memo->GetText(), u"Total: 12 14\r\n");
  EXPECT_EQ(Engine().Asked,
            (std::vector<std::string>{"SUM(Value) flags 0", "COUNT() in MasterData1 flags 2"}));

  Report->Variables()->SetVariables("Limit", Variant(10));
  Memo->SetText(u"[Get('Limit') * 2]");
  Memo->Highlight()->Condition = "Value > 15";
  Memo->EvaluateData();
  EXPECT_TRUE(Memo->Highlight()->Active);
  Memo->Highlight()->Condition = "Value > 25";
  Memo->EvaluateData();
  EXPECT_FALSE(Memo->Highlight()->Active);

  Memo->TagStr = "id [2 + 3]";
  Memo->URL = "http://host/[Get('Limit')]";
  Memo->EvaluateData();
  EXPECT_EQ(Memo->TagStr, "id 5");
  EXPECT_EQ(Memo->URL, "http://host/10");
}

TEST_F(ReportScriptTest, ScriptEvents) {
  Prepare("PascalScript",
          "procedure Notify(Sender: TvdxComponent);\r\n"
          "begin\r\n"
          "  Set('sender', Sender.Name);\r\n"
          "end;\r\n"
          "procedure Query(Sender: TvdxComponent; var CanClose: Boolean; var Key: String);\r\n"
          "begin\r\n"
          "  CanClose := False;\r\n"
          "  Key := 'x';\r\n"
          "end;\r\n"
          "begin\r\n"
          "end.");
  Report->DoNotifyEvent(Memo, "Notify");
  EXPECT_TRUE(VarIsNull(Var("sender")));
  Report->DoNotifyEvent(Memo, "Notify", true);
  EXPECT_EQ(Var("sender"), Variant("Memo1"));
  Report->Engine()->Running = true;
  Memo->OnBeforePrint = "Notify";
  std::string host;
  Report->OnBeforePrint = [&host](TvdxReportComponent* sender) { host = sender->Name(); };
  Report->DoBeforePrint(Band);
  EXPECT_EQ(host, "MasterData1");
  EXPECT_EQ(Var("sender"), Variant("Memo1"));  // the band names no procedure
  Report->DoBeforePrint(Memo);
  EXPECT_EQ(host, "Memo1");
  Report->Engine()->Running = false;

  Variant params = VarArrayOf({Variant(static_cast<const TObject*>(Memo)), Variant(true),
                               Variant("a")});
  Report->DoParamEvent("Query", params, true);
  EXPECT_EQ(params.GetElement(1), Variant(false));
  EXPECT_EQ(params.GetElement(2), Variant("x"));
}

TEST_F(ReportScriptTest, APreviewClickRunsTheObjectsProcedureThenTheHostsEvent) {
  Prepare("PascalScript",
          "procedure Clicked(Sender: TvdxComponent; Button, Shift: Integer;\r\n"
          "  var Modified: Boolean);\r\n"
          "begin\r\n"
          "  Set('click', Sender.Name + ' ' + IntToStr(Button) + ' ' + IntToStr(Shift));\r\n"
          "  Modified := True;\r\n"
          "end;\r\n"
          "begin\r\n"
          "end.");
  Memo->OnPreviewClick = "Clicked";
  std::string host;
  const auto event = [&host](const char* kind) {
    return [&host, kind](TvdxView* view, TMouseButton, TShiftState, bool& modified) {
      host = std::string(kind) + " " + view->Name() + (modified ? " modified" : "");
    };
  };
  Report->OnClickObject = event("click");
  Report->OnDblClickObject = event("double");
  bool modified = false;
  Report->DoPreviewClick(Memo, mbRight, TShiftState{ssShift, ssCtrl}, modified, false);
  EXPECT_TRUE(modified);
  EXPECT_EQ(Var("click"), Variant("Memo1 1 5"));
  EXPECT_EQ(host, "click Memo1 modified");

  modified = false;
  Report->DoPreviewClick(Memo, mbLeft, {}, modified, true);
  EXPECT_FALSE(modified) << "no OnPreviewDblClick procedure";
  EXPECT_EQ(host, "double Memo1");
}

TEST_F(ReportScriptTest, BindingsReachTheReport) {
  Prepare("PascalScript",
          "begin\r\n"
          "  Report.Variables['Local'] := 5;\r\n"
          "  vdxGlobalVariables['Shared'] := 6;\r\n"
          "  Report.Styles.Add.Name := 'Title';\r\n"
          "  Set('dataset', Report.GetDataset('ROWS').UserName);\r\n"
          "  Engine.StopReport;\r\n"
          "  Set('after', 1);\r\n"
          "end.");
  Report->Script()->Execute();
  EXPECT_EQ(Var("Local"), Variant(5));
  EXPECT_EQ(GlobalVariables().GetVariables("Shared"), Variant(6));
  EXPECT_NE(Report->Styles()->Find("Title"), nullptr);
  EXPECT_EQ(Var("dataset"), Variant("Rows"));
  EXPECT_TRUE(Report->Terminated());
  EXPECT_TRUE(VarIsNull(Var("after")));
  GlobalVariables().DeleteVariable("Shared");
}

}  // namespace
