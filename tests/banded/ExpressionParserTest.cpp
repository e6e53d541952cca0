// The expression parser: the language's values and operators with their grouping, its errors
// with positions, identifiers answered by events, values, hooks and published properties,
// assignment to component properties, the kept tree, and the limits that keep hostile texts
// from exhausting the stack.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "banded/RLParser.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Published.h"

using namespace banded;

namespace parser_test {

PUBLISHED_ENUM(TProbeColor, pcRed, pcGreen, pcBlue);

class TProbeStyle : public TPersistent {
public:
  static TClass StaticClass() {
    return DefineClass<TProbeStyle, TPersistent>(
        "TProbeStyle", [](TClassBuilder<TProbeStyle>& c) { c.Prop("Name", &TProbeStyle::Name); });
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string Name;
};

// A component publishing one property of each kind the parser reads and writes.
class TProbe : public TComponent {
public:
  explicit TProbe(TComponent* owner) : TComponent(owner) {}
  static TClass StaticClass() {
    return DefineClass<TProbe, TComponent>("TProbe", [](TClassBuilder<TProbe>& c) {
      c.Prop("Count", &TProbe::Count);
      c.Prop("Big", &TProbe::Big);
      c.Prop("Ratio", &TProbe::Ratio);
      c.Prop("Caption", &TProbe::Caption);
      c.Prop("Color", &TProbe::Color);
      c.Prop("Colors", &TProbe::Colors);
      c.Prop("Flag", &TProbe::Flag);
      c.Prop("Data", &TProbe::Data);
      c.Prop("Style", &TProbe::GetStyle);
      c.Prop("OnChange", &TProbe::OnChange);
    });
  }
  TClass ClassType() const override { return StaticClass(); }
  TProbeStyle* GetStyle() const { return FStyle.get(); }

  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  std::string Caption;
  TProbeColor Color = pcRed;
  TSet<TProbeColor> Colors;
  bool Flag = false;
  Variant Data;
  std::function<void(TObject*)> OnChange;

private:
  std::unique_ptr<TProbeStyle> FStyle = std::make_unique<TProbeStyle>();
};

// What an evaluation should give: the value and, where it matters, its type.
void ExpectValue(const Variant& actual, const Variant& expected) {
  if (VarIsEmpty(expected)) {
    EXPECT_TRUE(VarIsEmpty(actual)) << VarTypeAsText(VarType(actual));
  } else if (VarIsNull(expected)) {
    EXPECT_TRUE(VarIsNull(actual)) << VarTypeAsText(VarType(actual));
  } else if (VarType(expected) == varDouble) {
    ASSERT_EQ(VarType(actual), varDouble);
    EXPECT_NEAR(actual.AsDouble(), expected.AsDouble(), 1e-12);
  } else {
    ASSERT_EQ(VarType(actual), VarType(expected)) << VarTypeAsText(VarType(actual));
    EXPECT_TRUE(actual == expected) << actual.AsString();
  }
}

// The message of what evaluating text raises, with whether it was the silent abort.
struct TRaised {
  std::string Message;
  bool Silent = false;
};

TRaised RaisedBy(TRLExpressionParser& parser, const std::string& text) {
  try {
    parser.EvaluateText(text);
  } catch (const Exception& e) {
    return {e.Message(), dynamic_cast<const EAbort*>(&e) != nullptr};
  }
  return {"(nothing raised)", false};
}

// A form with one probe on it and a parser owned by the form, as a report's would be.
class ExpressionParserTest : public ::testing::Test {
protected:
  ExpressionParserTest() {
    Form.SetName("Form1");
    Probe = new TProbe(&Form);
    Probe->SetName("Probe1");
    Parser = new TRLExpressionParser(&Form);
  }

  TComponent Form{nullptr};
  TProbe* Probe;
  TRLExpressionParser* Parser;
};

TEST_F(ExpressionParserTest, EvaluatesValuesAndOperators) {
  struct Case {
    const char* Text;
    Variant Expected;
  };
  const Case cases[] = {
      // Equal operators group to the left; power and assignment to the right.
      {"10 - 2 - 3", 5.0},
      {"8 / 4 / 2", 1.0},
      {"64 \\ 2 \\ 3", 2.0},
      {"2 ^ 3 ^ 2", 512.0},
      {"{ x := y := 3; x + y }", 6.0},
      {"10 - 2 + 3", 11.0},
      {"2 + 3 * 4", 14.0},
      {"(1 + 2) * 3", 9.0},
      {"-2 ^ 2", 4.0},
      {"7 / 2", 3.5},
      {"2 * 3", 6.0},
      {"8 \\ 3", 2.0},
      // Prefix operators stack whatever their precedence.
      {"- - 2", 2.0},
      {"-+1", -1.0},
      {"!-1", 0},
      {"not 0", -1},
      {"1 and 3", 1},
      {"true or false", true},
      {"1 | 2 & 3", 3},
      // Texts and nulls.
      {"'a' + 1", "a1"},
      {"'it''s'", "it's"},
      {"'it' 's'", "it's"},
      {"\"say 'hi'\"", "say 'hi'"},
      {"'abc", "abc"},
      {"null + null", Null()},
      {"null + 1", 1.0},
      {"null - null", Null()},
      {"null * 3", 0.0},
      {"null | null", 0},
      {"null = null", true},
      {"null < null", false},
      {"null = 0", true},
      {"'5' - 1", 4.0},
      // Comparisons: texts by their bytes, anything else by value.
      {"'b' > 'a'", true},
      {"'B' < 'a'", true},
      {"'10' < 9", true},
      {"10 <> 10", false},
      {"10 # 9", true},
      {"2 >= 2", true},
      {"2 < = 3", true},
      {"2 <= 1", false},
      {"3 > 2 = true", true},
      // Numbers: a sign after the exponent letter belongs to it, any other ends the number.
      {"1e3 + 1", 1001.0},
      {"1E+2", 100.0},
      {"2.5e-1", 0.25},
      {"1e5+2", 100002.0},
      {".5", 5.0},
      // Built-ins.
      {"pi", 3.14159265358979},
      {"TRUE", true},
      {"Null", Null()},
      {"if(1 > 2, 'a')", Null()},
      {"if(1 < 2, 'a', 'b')", "a"},
      {"if(0, missing, 'b')", "b"},
      {"copy('abcdef', 3)", "cdef"},
      {"copy('abcdef', 2, 3)", "bcd"},
      {"copy('abc', 10)", ""},
      {"minor(3, 1, 2)", 1.0},
      {"major(3, 'x', 2)", "x"},
      {"minor()", Variant()},
      // Blocks and the end of an expression.
      {"{ x := 5; x + 1 }", 6.0},
      {"begin 1; 2 end", 2.0},
      {"{1} - 1", 0.0},
      {"x := 5; x + 1", 5.0},
      {"1 ) + 5", 1.0},
      {"", Variant()},
      {" \t\r\n", Variant()},
      {"{}", Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TRLExpressionParser parser(nullptr);
    ExpectValue(parser.EvaluateText(c.Text), c.Expected);
  }
}

TEST_F(ExpressionParserTest, ErrorsCarryTheirTextAndPosition) {
  struct Case {
    std::string Text;
    const char* Message;
    bool Silent;
  };
  const Case cases[] = {
      {"1.2.3", "Incorrect number format at 4!", true},
      {"1e5e", "Incorrect number format at 4!", true},
      {"1e.5", "Incorrect number format at 3!", true},
      {"1e + 1", "Incorrect number format at 2!", true},
      {"1e999", "Incorrect number format at 5!", true},
      {"(1, 2)", "Parameter list not suported at 3!", true},
      {"(1 + 2", "Brackets expected at 6!", true},
      {"(1}", "Brackets expected at 3!", true},
      {"{1; 2", "Inline expected at 5!", true},
      {"{1)", "Inline expected at 3!", true},
      {"1 := 2", "Left side cannot be Assigned", true},
      {"copy('a')", "Wrong number of arguments", true},
      {"copy('a', 1, 2, 3)", "Wrong number of arguments", true},
      {"x + 1", "Undefined identifier \"x\"", true},
      {"Nowhere.Count", "Undefined identifier \"Nowhere.Count\"", true},
      {"Probe1.NoSuchProperty", "Undefined identifier \"Probe1.NoSuchProperty\"", true},
      // The platform's own errors pass as they are.
      {"'abc' - 1", "Could not convert variant of type (String) into type (Double)", false},
      {"if(1)", "List index out of bounds (1)", false},
      {"8 \\ 0", "Division by zero", false},
      {"10 ^ 400", "Floating point overflow", false},
      {"Probe1.Color := 'pcPurple'", "Invalid property element: pcPurple", false},
      // Texts that would nest deeper than the stack allows are refused.
      {std::string(300, '(') + "1", "Expression nested too deeply", true},
      {std::string(300, '{') + "1", "Expression nested too deeply", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 40));
    const TRaised raised = RaisedBy(*Parser, c.Text);
    EXPECT_EQ(raised.Message, c.Message);
    EXPECT_EQ(raised.Silent, c.Silent);
  }
}

TEST_F(ExpressionParserTest, LongChainsAreRefusedWithoutExhaustingTheStack) {
  auto chain = [](const char* unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text + "1";
  };
  ExpectValue(Parser->EvaluateText(chain("1+", 99)), 100.0);
  ExpectValue(Parser->EvaluateText(chain("-", 100)), 1.0);
  for (const char* unit : {"1+", "-", "2^", "f "}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(RaisedBy(*Parser, chain(unit, 200000)).Message, "Expression nested too deeply");
  }
}

TEST_F(ExpressionParserTest, AssignmentWritesPublishedPropertiesByTheirKind) {
  for (const char* text :
       {"Probe1.Count := 7", "Probe1.Big := 5000000000", "Probe1.Ratio := 1.5",
        "Probe1.Caption := 'hello'", "Probe1.Color := 'pcBlue'", "Probe1.Colors := 'pcRed,pcBlue'",
        "probe1.flag := true", "Probe1.Data := null", "Form1.Probe1.Style.Name := 'Bold'"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(VarIsEmpty(Parser->EvaluateText(text)));
  }
  EXPECT_EQ(Probe->Count, 7);
  EXPECT_EQ(Probe->Big, 5000000000LL);
  EXPECT_EQ(Probe->Ratio, 1.5);
  EXPECT_EQ(Probe->Caption, "hello");
  EXPECT_EQ(Probe->Color, pcBlue);
  EXPECT_EQ(Probe->Colors, (TSet<TProbeColor>{pcRed, pcBlue}));
  EXPECT_TRUE(Probe->Flag);
  EXPECT_TRUE(VarIsNull(Probe->Data));
  EXPECT_EQ(Probe->GetStyle()->Name, "Bold");
  ExpectValue(Parser->EvaluateText("Probe1.Count := 3 * 3"), 9.0);
  EXPECT_EQ(Probe->Count, 9);
}

TEST_F(ExpressionParserTest, AssignmentFallsBackToTheHostAndThenTheValueList) {
  std::vector<std::string> offered;
  bool take = true;
  Parser->Hooks.AssignObject = [&](TObject* object, const std::string& property, const Variant&) {
    offered.push_back(ClassNameOf(object) + ":" + property);
    return take;
  };
  Parser->EvaluateText("Probe1.Extra := 3");
  EXPECT_EQ(RaisedBy(*Parser, "Probe1.Extra").Message, "Undefined identifier \"Probe1.Extra\"");
  take = false;
  ExpectValue(Parser->EvaluateText("{ Probe1.Extra := 4; Probe1.Extra + 1 }"), 5.0);
  Parser->EvaluateText("Probe1 := 1");
  EXPECT_EQ(offered, (std::vector<std::string>{"TProbe:Extra", "TProbe:Extra", "TProbe:"}));

  // Without the scan, assignments only make named values, which later texts see.
  Parser->SetOptions({});
  Parser->EvaluateText("Probe1.Count := 9");
  EXPECT_EQ(Probe->Count, 0);
  ExpectValue(Parser->EvaluateText("probe1.count"), 9.0);
  ExpectValue(Parser->EvaluateText("PROBE1.COUNT := 'replaced'"), "replaced");
  ExpectValue(Parser->EvaluateText("Probe1.Count"), "replaced");
}

TEST_F(ExpressionParserTest, DottedNamesReadPublishedPropertiesByTheirKind) {
  Probe->Count = 7;
  Probe->Big = 5000000000LL;
  Probe->Ratio = 2.25;
  Probe->Caption = "text";
  Probe->Color = pcGreen;
  Probe->Colors = {pcRed, pcBlue};
  Probe->Flag = true;
  Probe->Data = Variant(int64_t(12));
  Probe->GetStyle()->Name = "Bold";
  struct Case {
    const char* Text;
    Variant Expected;
  };
  const Case cases[] = {
      {"Probe1.Count", 7},
      {"Probe1.Big", 5000000000.0},
      {"Probe1.Ratio", 2.25},
      {"Probe1.Caption", "text"},
      {"Probe1.Color", "pcGreen"},
      {"Probe1.Colors", "pcRed,pcBlue"},
      {"Probe1.Flag", "True"},
      {"Probe1.Data", Variant(int64_t(12))},
      {"Probe1.OnChange", "TNotifyEvent"},
      {"Probe1.Style.Name", "Bold"},
      {"Form1.probe1.caption", "text"},
      {"Probe1", "[TProbe]"},
      {"Probe1.Style", "[TProbeStyle]"},
      {"Probe1.Count * 2", 14.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ExpectValue(Parser->EvaluateText(c.Text), c.Expected);
  }
}

TEST_F(ExpressionParserTest, HostHooksFindAndValueObjectsFirst) {
  TComponent other(nullptr);
  auto* hidden = new TProbe(&other);
  hidden->Caption = "hidden";
  Parser->Hooks.FindComponent = [&](TObject* owner, const std::string& name) -> TObject* {
    return owner == &Form && name == "Friendly" ? hidden : nullptr;
  };
  Parser->Hooks.ObjectValue = [&](TObject* object, const std::string& property, Variant& result) {
    if (object == Probe && property == "Virtual") result = "from host";
  };
  ExpectValue(Parser->EvaluateText("Friendly.Caption"), "hidden");
  ExpectValue(Parser->EvaluateText("Probe1.Virtual"), "from host");

  // The search starts at the root the host gives, which is forgotten when it goes away.
  auto root = std::make_unique<TComponent>(nullptr);
  auto* elsewhere = new TProbe(root.get());
  elsewhere->SetName("Elsewhere");
  Parser->SetSearchRoot(root.get());
  ExpectValue(Parser->EvaluateText("Elsewhere.Count"), 0);
  root.reset();
  EXPECT_EQ(Parser->SearchRoot(), nullptr);
  ExpectValue(Parser->EvaluateText("Probe1.Count"), 0);
}

TEST_F(ExpressionParserTest, IdentifiersAreAnsweredInOrderAndNullCountsAsAnAnswer) {
  std::vector<std::string> asked;
  Variant identifierAnswer, hookAnswer, unknownAnswer;
  Variant lastParams;
  Parser->OnIdentifier = [&](TObject* sender, const std::string& name, const Variant& params,
                             Variant& result) {
    EXPECT_EQ(sender, Parser);
    asked.push_back("event:" + name);
    lastParams = params;
    result = identifierAnswer;
  };
  Parser->Hooks.IdentifierValue = [&](const std::string& name, const Variant&, Variant& result) {
    asked.push_back("hook:" + name);
    result = hookAnswer;
  };
  Parser->OnUnknown = [&](TObject*, const std::string& name, const Variant&, Variant& result) {
    asked.push_back("unknown:" + name);
    result = unknownAnswer;
  };

  unknownAnswer = "last";
  ExpectValue(Parser->EvaluateText("f(1, 'a')"), "last");
  EXPECT_EQ(asked, (std::vector<std::string>{"event:f", "hook:f", "unknown:f"}));
  ASSERT_TRUE(VarIsArray(lastParams));
  EXPECT_EQ(VarArrayLowBound(lastParams), 0);
  EXPECT_EQ(VarArrayHighBound(lastParams), 1);
  ExpectValue(lastParams.GetElement(1), "a");
  Parser->EvaluateText("f");
  EXPECT_TRUE(VarIsEmpty(lastParams));

  // Null answers; unassigned passes the question on.
  asked.clear();
  hookAnswer = Null();
  ExpectValue(Parser->EvaluateText("g"), Null());
  EXPECT_EQ(asked, (std::vector<std::string>{"event:g", "hook:g"}));

  // A named value comes after the event and before the host.
  asked.clear();
  Parser->EvaluateText("v := 4");
  ExpectValue(Parser->EvaluateText("v"), 4.0);
  identifierAnswer = "event wins";
  ExpectValue(Parser->EvaluateText("v"), "event wins");
  EXPECT_EQ(asked, (std::vector<std::string>{"event:v", "event:v"}));

  identifierAnswer = Variant();
  hookAnswer = Variant();
  unknownAnswer = Variant();
  EXPECT_EQ(RaisedBy(*Parser, "w").Message, "Undefined identifier \"w\"");
}

TEST_F(ExpressionParserTest, TokensCanBeRewrittenAndTheTreeIsKeptPerText) {
  std::vector<std::string> seen;
  Parser->Hooks.Token = [&](std::string& token, TRLParserTokenKind& kind) {
    seen.push_back("hook:" + token);
    if (token == "plus") {
      token = "+";
      kind = TRLParserTokenKind::tkOperator;
    }
  };
  Parser->OnToken = [&](TObject*, std::string& token, TRLParserTokenKind&) {
    seen.push_back("event:" + token);
  };
  ExpectValue(Parser->EvaluateText("1 plus 2"), 3.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"hook:1", "event:1", "hook:plus", "event:+", "hook:2",
                                            "event:2"}));

  seen.clear();
  ExpectValue(Parser->EvaluateText("1 plus 2"), 3.0);
  EXPECT_TRUE(seen.empty());
  ExpectValue(Parser->EvaluateText("2 plus 2"), 4.0);
  EXPECT_EQ(seen.size(), 6u);

  seen.clear();
  Parser->SetExpression("anything");
  ExpectValue(Parser->EvaluateText("2 plus 2"), 4.0);
  EXPECT_EQ(seen.size(), 6u);

  // Two texts with the same CRC-32 are still two texts.
  ExpectValue(Parser->EvaluateText("'uejgtcuo'"), "uejgtcuo");
  ExpectValue(Parser->EvaluateText("'iiwucoup'"), "iiwucoup");

  // A text that failed to parse is parsed (and fails) again.
  seen.clear();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RaisedBy(*Parser, "(1").Message, "Brackets expected at 2!");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ExpressionParserTest, EvaluationErrorsGoToTheHandlerParseErrorsDoNot) {
  std::string handled;
  Parser->OnException = [&](TObject* sender, Exception& e, Variant& result) {
    EXPECT_EQ(sender, Parser);
    handled = e.Message() + " / " + VarToStr(result);
    result = "fallback";
  };
  ExpectValue(Parser->EvaluateText("{ y := 2; missing }"), "fallback");
  EXPECT_EQ(handled, "Undefined identifier \"missing\" / 2");
  ExpectValue(Parser->EvaluateText("'abc' - 1"), "fallback");
  EXPECT_EQ(RaisedBy(*Parser, "(1, 2)").Message, "Parameter list not suported at 3!");
}

TEST_F(ExpressionParserTest, HandlersMayEvaluateOtherTextsOnTheSameParser) {
  Parser->OnIdentifier = [&](TObject*, const std::string& name, const Variant&, Variant& result) {
    if (name == "inner") result = Parser->EvaluateText("40 + 2");
  };
  ExpectValue(Parser->EvaluateText("inner + 1"), 43.0);
  ExpectValue(Parser->EvaluateText("inner + 1"), 43.0);
}

TEST_F(ExpressionParserTest, PublishesItsPropertiesAndEvents) {
  EXPECT_EQ(GetSetProp(Parser, "Options"), "poScanComponents");
  const TPropInfo* options = GetPropInfo(Parser, "Options");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Default(), int64_t(TRLParserOptions{poScanComponents}.Mask()));
  SetStrProp(Parser, "Expression", "1 + 1");
  EXPECT_EQ(Parser->Expression(), "1 + 1");
  for (const char* event : {"OnIdentifier", "OnUnknown", "OnToken", "OnException"})
    EXPECT_EQ(PropType(Parser, event), tkMethod) << event;
  EXPECT_EQ(GetEventParams(GetPropInfo(Parser, "OnToken")),
            (std::vector<TEventParam>{
                {"TObject", false}, {"String", true}, {"TRLParserTokenKind", true}}));
  TComponent* made = dynamic_cast<TComponent*>(TRLExpressionParser::StaticClass()->Create(&Form));
  EXPECT_NE(dynamic_cast<TRLExpressionParser*>(made), nullptr);
}

}  // namespace parser_test
