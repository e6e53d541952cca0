// The expression cache over a report script of each language: expressions compiled once as
// functions vd3f0, vd3f1, ... that see the report script's variables, host functions and
// script functions, and the errors of expressions that do not compile or fail when run.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "report/model/vdxClass_Script.h"
#include "script/qs_classes.h"

using namespace report;

namespace {

// A report script with a variable Total (10), the host functions Twice, Fail (raises "Falhou"),
// MainNow (whether the report script takes itself for the running main program), Inner
// (evaluates its text through the cache, as the report's macro functions do) and Again, and the
// script function Half declared in its own language.
class ExpressionCacheTest : public ::testing::Test {
protected:
  void Prepare(const std::string& language, const std::string& source) {
    Root.AddRTTI();
    Root.AddVariable("Total", "Integer", Variant(10));
    AddFunction("function Twice(x: Integer): Integer", [](TqsMethodHelper& caller) {
      return Variant(caller.GetParam(0).AsInteger() * 2);
    });
    AddFunction("function Fail: Integer",
                [](TqsMethodHelper&) -> Variant { throw Exception("Falhou"); });
    AddFunction("function MainNow: Boolean",
                [this](TqsMethodHelper&) { return Variant(Root.IsMainProgram); });
    AddFunction("function Inner(Text: String): Variant", [this](TqsMethodHelper& caller) {
      Variant value;
      std::string error;
      Cache.Calc(caller.GetParam(0).AsString(), error, value, nullptr);
      return value;
    });
    // Evaluates its own expression again: recursion without end, whose error it passes on.
    AddFunction("function Again: Variant", [this](TqsMethodHelper&) {
      Variant value;
      std::string error;
      Cache.Calc("Again + 1", error, value, nullptr);
      if (!error.empty()) throw Exception(error);
      return value;
    });
    Root.SyntaxType = language;
    Root.Lines.SetText(source);
    ASSERT_TRUE(Root.Compile()) << language << ": " << Root.ErrorMessage;
    Root.IsMainProgram = true;
    Cache.ScriptLanguage = language;
  }
  void AddFunction(const std::string& syntax, std::function<Variant(TqsMethodHelper&)> body) {
    Root.AddMethod(syntax, [body](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
      return body(caller);
    });
  }

  // The value as text ("null" for Null), or the error text after "error: ".
  std::string Eval(const std::string& expr, TqsScript* script = nullptr) {
    Variant value;
    std::string error;
    Cache.Calc(expr, error, value, script);
    if (!error.empty()) return "error: " + error;
    return VarIsNull(value) ? std::string("null") : value.AsString();
  }

  TqsScript Root;
  TvdxExpressionCache Cache{Root};
};

TEST_F(ExpressionCacheTest, OneTableGivesTheSameValuesInEveryLanguage) {
  const struct {
    const char* Language;
    const char* Source;
  } languages[] = {
      {"PascalScript",
       "function Half(x: Integer): Integer; begin Result := x div 2; end;\nbegin end."},
      {"C++Script", "Variant Half(int x) { return x / 2; }\n{}"},
      {"BasicScript", "function Half(x)\nreturn x / 2\nend function"},
      {"JScript", "function Half(x) { return x / 2; }"},
  };
  // One column per language, in the order above.
  const struct {
    const char* Expr[4];
    const char* Value;
  } cases[] = {
      {{"(2 + 3) * 4", "(2 + 3) * 4", "(2 + 3) * 4", "(2 + 3) * 4"}, "20"},
      {{"'ab' + 'cd'", "\"ab\" + \"cd\"", "\"ab\" & \"cd\"", "\"ab\" + \"cd\""}, "abcd"},
      {{"Total * 2 - 1", "Total * 2 - 1", "Total * 2 - 1", "Total * 2 - 1"}, "19"},
      {{"Total <> 10", "Total != 10", "Total <> 10", "Total != 10"}, "False"},
      {{"(Total > 5) and (Total < 20)", "(Total > 5) && (Total < 20)",
        "(Total > 5) And (Total < 20)", "(Total > 5) && (Total < 20)"},
       "True"},
      {{"Twice(Total) + 1", "Twice(Total) + 1", "Twice(Total) + 1", "Twice(Total) + 1"}, "21"},
      {{"Half(Total)", "Half(Total)", "Half(Total)", "Half(Total)"}, "5"},
      {{"UpperCase('abc')", "UpperCase(\"abc\")", "UpperCase(\"abc\")", "UpperCase(\"abc\")"},
       "ABC"},
      {{"1-2", "1-2", "1-2", "1-2"}, "-1"},
      {{"12", "12", "12", "12"}, "12"},
  };
  for (int l = 0; l < 4; ++l) {
    SCOPED_TRACE(languages[l].Language);
    Cache.Clear();
    Root.Clear();
    ASSERT_NO_FATAL_FAILURE(Prepare(languages[l].Language, languages[l].Source));
    for (const auto& c : cases) EXPECT_EQ(Eval(c.Expr[l]), c.Value) << c.Expr[l];
    // Every text has its own function, even texts a collation would call alike.
    EXPECT_EQ(Cache.Expressions().size(), std::size(cases));
    // A text that does not compile names itself and the compiler's complaint.
    EXPECT_EQ(Eval("2 +").rfind("error: Error in expression '2 +': ", 0), 0u) << Eval("2 +");
  }
}

TEST_F(ExpressionCacheTest, EachTextIsCompiledOnceAsTheNextNumberedFunction) {
  ASSERT_NO_FATAL_FAILURE(Prepare("PascalScript", "begin end."));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Eval("Total + 1"), "11");
  const int entries = Cache.CacheScript().Count();
  EXPECT_EQ(Eval("Total + 2"), "12");
  ASSERT_EQ(Cache.Expressions().size(), 2u);
  EXPECT_EQ(Cache.Expressions().at("Total + 1"), Cache.CacheScript().FindLocal("vd3f0"));
  EXPECT_EQ(Cache.Expressions().at("Total + 2"), Cache.CacheScript().FindLocal("vd3f1"));
  EXPECT_GT(Cache.CacheScript().Count(), entries);

  // A cached text is not compiled again: a language the cache cannot write no longer matters
  // to it, while a new text fails naming that language.
  Cache.ScriptLanguage = "Klingon";
  EXPECT_EQ(Eval("Total + 1"), "11");
  EXPECT_EQ(Eval("Total + 3"),
            "error: Error in expression 'Total + 3': Language 'Klingon' not found");

  Cache.Clear();
  EXPECT_TRUE(Cache.Expressions().empty());
  EXPECT_EQ(Cache.CacheScript().FindLocal("vd3f0"), nullptr);
  Cache.ScriptLanguage = "pascalscript";
  EXPECT_EQ(Eval("Total + 3"), "13");
  EXPECT_EQ(Cache.Expressions().at("Total + 3"), Cache.CacheScript().FindLocal("vd3f0"));
}

TEST_F(ExpressionCacheTest, FailingExpressionsGiveTheirErrorText) {
  ASSERT_NO_FATAL_FAILURE(Prepare("PascalScript", "begin end."));
  // Not compiled: nothing is kept, and the next good text still becomes vd3f0.
  EXPECT_EQ(Eval("Nowhere + 1").rfind("error: Error in expression 'Nowhere + 1': ", 0), 0u);
  EXPECT_TRUE(Cache.Expressions().empty());
  EXPECT_EQ(Cache.CacheScript().FindLocal("vd3f0"), nullptr);

  // Failing while run: the message, and the caller's value untouched.
  Variant value(42);
  std::string error;
  Cache.Calc("Fail + 1", error, value, nullptr);
  EXPECT_EQ(error, "Falhou");
  EXPECT_EQ(value.AsInteger(), 42);
  Cache.Calc("Total", error, value, nullptr);
  EXPECT_EQ(error, "");
  EXPECT_EQ(value.AsInteger(), 10);
  EXPECT_EQ(Cache.Expressions().at("Fail + 1"), Cache.CacheScript().FindLocal("vd3f0"));
}

TEST_F(ExpressionCacheTest, ExpressionsRunInTheNamedScriptWithoutBeingTheMainProgram) {
  ASSERT_NO_FATAL_FAILURE(Prepare("PascalScript", "begin end."));
  TqsScript local;
  local.ParentScript = &Root;
  local.AddVariable("Local", "Integer", Variant(7));
  EXPECT_EQ(Eval("Local + Total", &local), "17");

  // The report script is not the main program while an expression runs, and is again after,
  // also when the expression failed.
  EXPECT_EQ(Eval("MainNow"), "False");
  EXPECT_TRUE(Root.IsMainProgram);
  EXPECT_EQ(Eval("Fail"), "error: Falhou");
  EXPECT_TRUE(Root.IsMainProgram);

  // An expression whose function evaluates another (new) text while it runs.
  EXPECT_EQ(Eval("Inner('2 + 3') * 2"), "10");
  EXPECT_EQ(Eval("Inner('2 + 3') * 2"), "10");
  EXPECT_EQ(Cache.Expressions().at("2 + 3"), Cache.CacheScript().FindLocal("vd3f4"));

  // An expression that evaluates itself ends in an error, not in an exhausted stack.
  EXPECT_EQ(Eval("Again + 1"), "error: Stack overflow");
  EXPECT_TRUE(Root.IsMainProgram);
  EXPECT_EQ(Eval("Total"), "10");
}

}  // namespace
