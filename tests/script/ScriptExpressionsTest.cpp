// The type rules, expression trees as the builder shapes them, their typing and evaluation,
// and Variant arrays as Format's argument list.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ScriptBuilders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Published.h"
#include "script/qs_expressions.h"
#include "script/qs_script.h"
#include "script/qs_types.h"
#include "support/RaisedMessage.h"

namespace {

class TShape : public TPersistent {
public:
  static TClass StaticClass() {
    return DefineClass<TShape, TPersistent>("TShape", [](TClassBuilder<TShape>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class TCircle : public TShape {
public:
  static TClass StaticClass() {
    return DefineClass<TCircle, TShape>("TCircle", [](TClassBuilder<TCircle>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class ScriptExpressions : public ::testing::Test {
protected:
  void SetUp() override {
    AddBaseTypes(Script);
    Script.AddClass(TShape::StaticClass(), "");
    Script.AddClass(TCircle::StaticClass(), "TShape");
  }
  TqsCustomVariable& Var(const char* name, const char* type, const Variant& value) {
    Script.AddVariable(name, type, value);
    return *Script.Find(name);
  }

  TqsScript Script;
};

TEST_F(ScriptExpressions, TypeRulesFollowTheTargetsBaseType) {
  struct Case {
    TqsTypeRec target, source;
    bool fits;
  };
  for (const Case& c : std::vector<Case>{
           {{fvtInt, ""}, {fvtEnum, "TAlign"}, true},
           {{fvtInt, ""}, {fvtInt64, ""}, true},
           {{fvtInt, ""}, {fvtFloat, ""}, true},
           {{fvtInt, ""}, {fvtString, ""}, false},
           {{fvtBool, ""}, {fvtInt, ""}, false},
           {{fvtFloat, ""}, {fvtInt, ""}, true},
           {{fvtString, ""}, {fvtChar, ""}, true},
           {{fvtString, ""}, {fvtInt, ""}, false},
           {{fvtEnum, "TAlign"}, {fvtEnum, "talign"}, true},
           {{fvtEnum, "TAlign"}, {fvtEnum, "TStyle"}, false},
           {{fvtEnum, "TAlign"}, {fvtInt, ""}, true},
           // Names count on their first 32 characters.
           {{fvtEnum, std::string(32, 'A') + "x"}, {fvtEnum, std::string(32, 'a') + "y"}, true},
           {{fvtClass, "TShape"}, {fvtClass, "TCircle"}, true},
           {{fvtClass, "TCircle"}, {fvtClass, "TShape"}, false},
           {{fvtClass, "TShape"}, {fvtClass, "TUnknown"}, false},
           {{fvtClass, "TCircle"}, {fvtVariant, ""}, true},
           {{fvtVariant, ""}, {fvtClass, "TCircle"}, true},
           {{fvtArray, ""}, {fvtArray, ""}, true},
           {{fvtInt64, ""}, {fvtVariant, ""}, true},
           {{fvtInt64, ""}, {fvtInt, ""}, true},
           {{fvtInt64, ""}, {fvtString, ""}, false},
           {{fvtConstructor, ""}, {fvtInt, ""}, false}}) {
    EXPECT_EQ(TypesCompatible(c.target, c.source, Script), c.fits)
        << c.target.BaseType << " " << c.target.TypeName << " <- " << c.source.BaseType << " "
        << c.source.TypeName;
  }
  EXPECT_TRUE(ClassInheritsFrom("TShape", "TShape", Script));
  // An Integer target takes a Float expression in an operator, never in an assignment.
  TqsVariable counter("n", "Integer", fvtInt), ratio("r", "Extended", fvtFloat);
  EXPECT_FALSE(IsAssignable(counter, ratio, Script));
  EXPECT_TRUE(IsAssignable(ratio, counter, Script));
}

TEST_F(ScriptExpressions, FormatTakesAVariantArrayWhole) {
  std::string longText(300, 'x');
  Variant values = VarArrayOf({7, "ab", 2.5, true, longText, static_cast<long long>(1) << 40});
  TqsFormatArgs args(values);
  EXPECT_EQ(Format("%d|%s|%.1f", args.Items().first(3)), "7|ab|2,5");
  EXPECT_EQ(args.Items()[3].VKind(), TVarRec::Kind::Boolean);
  EXPECT_EQ(Format("%s", args.Items().subspan(4, 1)).size(), 300u);
  EXPECT_EQ(Format("%d", args.Items().subspan(5)), "1099511627776");
  EXPECT_THROW(Format("%d", TqsFormatArgs(VarArrayOf({"x"})).Items()), EConvertError);
}

TEST_F(ScriptExpressions, OperatorsClimbByPriorityAndBracketsStayWhole) {
  Var("a", "Integer", 1);
  Var("b", "Integer", 2);
  Var("c", "Integer", 3);
  Var("d", "Integer", 4);
  Var("t", "Boolean", true);
  struct Case {
    const char* text;
    const char* shape;
    Variant value;
  };
  for (const Case& c : std::vector<Case>{{"2 + 3 * 4", "(2 + (3 * 4))", 14},
                                         {"( 2 + 3 ) * 4", "((2 + 3) * 4)", 20},
                                         {"8 - 4 - 2", "((8 - 4) - 2)", 2},
                                         {"a - b * c - d", "((a - (b * c)) - d)", -9},
                                         {"not t = t", "((not t) = t)", false},
                                         {"unminus a * b", "((- a) * b)", -2},
                                         {"a * ( b + c ) - d", "((a * (b + c)) - d)", 1},
                                         {"( ( a ) )", "a", 1},
                                         {"7 div 2", "(7 div 2)", 3},
                                         {"7 mod 2 + 1 shl 3", "((7 mod 2) + (1 shl 3))", 9},
                                         {"a < b = t", "((a < b) = t)", true}}) {
    std::unique_ptr<TqsExpression> expression = ExprOf(Script, c.text);
    EXPECT_EQ(ShapeOf(expression->Root()), c.shape) << c.text;
    EXPECT_EQ(expression->GetValue(), c.value) << c.text;
  }
  std::unique_ptr<TqsExpression> half = ExprOf(Script, "7 / 2");
  EXPECT_EQ(half->BaseType, fvtFloat);
  EXPECT_EQ(half->GetValue().AsDouble(), 3.5);
  EXPECT_EQ(ExprOf(Script, "a + 0.5")->BaseType, fvtFloat);
  EXPECT_EQ(ExprOf(Script, "a < b")->BaseType, fvtBool);
  EXPECT_EQ(MessageOf<Exception>([&] { ExprOf(Script, "a ! b"); }), "Unknown operator '!'");
}

// Two Integers take a shorter way than the Variant rules; value, type and errors must be theirs,
// at the edges of 32 bits too.
TEST_F(ScriptExpressions, IntegerOperatorsGiveWhatTheVariantRulesGive) {
  TqsCustomVariable& x = Var("x", "Integer", 0);
  TqsCustomVariable& y = Var("y", "Integer", 0);
  const int pairs[][2] = {{INT32_MAX, 1}, {INT32_MIN, -1}, {INT32_MIN, INT32_MIN},
                          {-7, 2},        {7, -2},         {5, 0},
                          {INT32_MAX, INT32_MAX}};
  struct Op {
    const char* text;
    TVarOp op;
  };
  const Op arithmetic[] = {{"+", opAdd}, {"-", opSubtract}, {"*", opMultiply},
                           {"div", opIntDivide}, {"mod", opModulus}};
  auto outcome = [](auto&& compute) -> std::string {
    try {
      Variant value = compute();
      return VarTypeAsText(value.Type()) + " " + value.AsString();
    } catch (const Exception& error) {
      return error.Message();
    }
  };
  for (const auto& [a, b] : pairs) {
    x.SetValue(a);
    y.SetValue(b);
    // Operands read in place, a right one computed, a left one computed.
    for (const Op& op : arithmetic)
      for (const std::string& text : {std::string("x ") + op.text + " y",
                                      std::string("x ") + op.text + " ( y * 1 )",
                                      std::string("( x * 1 ) ") + op.text + " y"}) {
        std::unique_ptr<TqsExpression> expression = ExprOf(Script, text);
        for (int run = 0; run < 2; ++run)
          EXPECT_EQ(outcome([&] { return expression->GetValue(); }),
                    outcome([&] { return VarBinaryOp(Variant(a), Variant(b), op.op); }))
              << a << " " << text << " " << b;
      }
    EXPECT_EQ(ExprOf(Script, "x < y")->GetValue(), Variant(a < b));
    EXPECT_EQ(ExprOf(Script, "x >= y")->GetValue(), Variant(a >= b));
    EXPECT_EQ(ExprOf(Script, "x <> y")->GetValue(), Variant(a != b));
  }
}

// A Double beside a Double or an Integer, and two Strings compared for equality, take ways of
// their own; what they give, an overflow's error and the texts' case and accents included, is
// what the rules give, and operands of other types beside them still go by the rules.
TEST_F(ScriptExpressions, FloatArithmeticAndTextEqualityGiveWhatTheVariantRulesGive) {
  TqsCustomVariable& x = Var("x", "Variant", 0);
  TqsCustomVariable& y = Var("y", "Variant", 0);
  const double infinity = std::numeric_limits<double>::infinity();
  const Variant pairs[][2] = {{2.5, 4},        {4, 2.5},      {0.1, 0.2},      {1e308, 10.0},
                              {-1e308, 1e308}, {1e308, 2},    {infinity, 1.0}, {-infinity, 2},
                              {2.5, "1.5"},    {2.5, Null()}, {2.5, true},     {Variant(1.5f), 2.0},
                              {"a", "a"},      {"a", "A"},    {"\xE9", "e"},   {"", ""},
                              {"ab", "a"},     {"1", 1},      {"x", Null()}};
  struct Op {
    const char* text;
    Variant (*rules)(const Variant&, const Variant&);
  };
  const Op ops[] = {{"+", [](const Variant& a, const Variant& b) { return a + b; }},
                    {"-", [](const Variant& a, const Variant& b) { return a - b; }},
                    {"*", [](const Variant& a, const Variant& b) { return a * b; }},
                    {"=", [](const Variant& a, const Variant& b) { return Variant(a == b); }},
                    {"<>", [](const Variant& a, const Variant& b) { return Variant(a != b); }}};
  auto outcome = [](auto&& compute) -> std::string {
    try {
      Variant value = compute();
      return VarTypeAsText(value.Type()) + " " + VarToStr(value);
    } catch (const Exception& error) {
      return error.Message();
    }
  };
  for (const Op& op : ops) {
    std::unique_ptr<TqsExpression> expression = ExprOf(Script, std::string("x ") + op.text + " y");
    for (const auto& [a, b] : pairs) {
      x.SetValue(a);
      y.SetValue(b);
      // The first run prepares the node, the second goes its prepared way.
      for (int run = 0; run < 2; ++run)
        EXPECT_EQ(outcome([&] { return expression->GetValue(); }),
                  outcome([&] { return op.rules(a, b); }))
            << VarToStr(a) << " " << op.text << " " << VarToStr(b);
    }
  }
}

// A condition decides a comparison of two Integers without the operator's Variant, also when
// its left operand is computed; its first run, which prepares the node, goes the general way,
// the later ones the direct one. Operands that are not both Integers go by the rules each time.
TEST_F(ScriptExpressions, ConditionsCompareAsTheOperatorsDo) {
  TqsCustomVariable& x = Var("x", "Integer", 0);
  TqsCustomVariable& y = Var("y", "Integer", 0);
  TqsCustomVariable& z = Var("z", "Variant", 0.0);
  struct Comparison {
    const char* text;
    bool (*holds)(int64_t, int64_t);
  };
  const Comparison comparisons[] = {
      {"<", [](int64_t a, int64_t b) { return a < b; }},
      {"<=", [](int64_t a, int64_t b) { return a <= b; }},
      {"=", [](int64_t a, int64_t b) { return a == b; }},
      {"<>", [](int64_t a, int64_t b) { return a != b; }},
      {">=", [](int64_t a, int64_t b) { return a >= b; }},
      {">", [](int64_t a, int64_t b) { return a > b; }},
  };
  const int pairs[][2] = {{1, 2}, {2, 2}, {3, 2}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}};
  for (const Comparison& c : comparisons)
    for (const char* operands : {"x %s y", "x %s 2", "x %s z", "( x * 1 ) %s y", "( x * 1 ) %s z"}) {
      std::string text = operands;
      text.replace(text.find("%s"), 2, c.text);
      std::unique_ptr<TqsExpression> expression = ExprOf(Script, text);
      for (const auto& [a, b] : pairs) {
        x.SetValue(a);
        y.SetValue(b);
        z.SetValue(double(b));
        const bool expected = c.holds(a, text.back() == '2' ? 2 : b);
        EXPECT_EQ(expression->Root()->IsTrue(), expected) << a << " " << text << " " << b;
        EXPECT_EQ(expression->Root()->IsTrue(), expected) << a << " " << text << " " << b;
      }
    }
}

TEST_F(ScriptExpressions, IncompatibleOperandsAreReportedAtTheirOperator) {
  Var("v", "Variant", 5);
  struct Case {
    const char* text;
    const char* position;
  };
  for (const Case& c : std::vector<Case>{{"'a' + 1", "1:2"},
                                         {"'a' - 'b'", "1:2"},
                                         {"True and 1", "1:2"},
                                         {"2 * 3 + ( 'a' strcat 1 )", "1:7"},
                                         {"'a' strcat 'b'", ""},
                                         {"v strcat 2", ""},
                                         {"3 in [ 1 , 2 .. 5 ]", ""},
                                         {"'x' in [ 1 ]", ""}}) {
    std::string position;
    ExprOf(Script, c.text, &position);
    EXPECT_EQ(position, c.position) << c.text;
  }
  std::string position;
  EXPECT_EQ(ExprOf(Script, "'a' strcat 'b'", &position)->GetValue().AsString(), "ab");
  EXPECT_EQ(ExprOf(Script, "v strcat 2", &position)->GetValue().AsInteger(), 7);
}

TEST_F(ScriptExpressions, BooleanOperandsShortCircuitAndSetsTestMembership) {
  int calls = 0;
  Script.AddMethod("function f: Boolean",
                   [&](TObject*, TClass, const std::string&, TqsMethodHelper&) {
                     ++calls;
                     return Variant(true);
                   });
  EXPECT_FALSE(ExprOf(Script, "False and f")->GetValue().AsBoolean());
  EXPECT_TRUE(ExprOf(Script, "True or f")->GetValue().AsBoolean());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(ExprOf(Script, "True and f")->GetValue().AsBoolean());
  EXPECT_EQ(calls, 1);
  // Without two Boolean operands "and" is bitwise.
  EXPECT_EQ(ExprOf(Script, "6 and 3")->GetValue().AsInteger(), 2);

  for (auto [value, expected] :
       std::vector<std::pair<int, bool>>{{3, true}, {1, true}, {5, true}, {6, false}, {0, false}})
    EXPECT_EQ(ExprOf(Script, std::to_string(value) + " in [ 1 , 2 .. 5 ]")->GetValue(),
              Variant(expected))
        << value;
  // A Variant array on the right: a Null element between two marks a range.
  Var("ranges", "Variant", VarArrayOf({1, 3, Null(), 5, 9}));
  for (auto [value, expected] :
       std::vector<std::pair<int, bool>>{{4, true}, {1, true}, {2, false}, {9, true}, {6, false}})
    EXPECT_EQ(ExprOf(Script, std::to_string(value) + " in ranges")->GetValue(), Variant(expected))
        << value;
}

// A condition's truth, asked of the tree as statements ask, is what its value makes of it:
// "not" of a Boolean is its opposite and of a number its bitwise complement; "and" and "or"
// of Booleans ask the right operand only when the left one does not decide.
TEST_F(ScriptExpressions, ConditionsOfNotAndOrAreTheTruthOfTheirValue) {
  TqsCustomVariable& b = Var("b", "Boolean", true);
  TqsCustomVariable& i = Var("i", "Integer", 0);
  TqsCustomVariable& v = Var("v", "Variant", 0);
  int calls = 0;
  Script.AddMethod("function f: Boolean",
                   [&](TObject*, TClass, const std::string&, TqsMethodHelper&) {
                     ++calls;
                     return Variant(true);
                   });
  struct Case {
    const char* text;
    bool b;
    int i;
    Variant v;
    bool holds;
    int calls;
  };
  for (const Case& c : std::vector<Case>{
           {"not b", true, 0, 0, false, 0},
           {"not b", false, 0, 0, true, 0},
           {"not i", true, 0, 0, true, 0},
           {"not i", true, -1, 0, false, 0},
           {"not i", true, 5, 0, true, 0},
           {"not v", true, 0, true, false, 0},
           {"not v", true, 0, -1, false, 0},
           {"not v", true, 0, 2, true, 0},
           {"not not b", true, 0, 0, true, 0},
           {"not b and f", true, 0, 0, false, 0},
           {"not b and f", false, 0, 0, true, 1},
           {"b or f", true, 0, 0, true, 0},
           {"not b or f", true, 0, 0, true, 1},
           {"not b and not ( i > 2 )", false, 3, 0, false, 0},
           {"not b and not ( i > 2 )", false, 2, 0, true, 0},
           {"( i > 2 ) or not b", true, 1, 0, false, 0},
       }) {
    b.SetValue(c.b);
    i.SetValue(c.i);
    v.SetValue(c.v);
    calls = 0;
    std::unique_ptr<TqsExpression> expression = ExprOf(Script, c.text);
    EXPECT_EQ(expression->Root()->IsTrue(), c.holds) << c.text << " " << c.b << " " << c.i;
    EXPECT_EQ(calls, c.calls) << c.text << " " << c.b << " " << c.i;
    EXPECT_EQ(expression->Root()->GetValue().AsBoolean(), c.holds) << c.text;
  }
  // Null has no truth, asked either way.
  v.SetValue(Null());
  std::unique_ptr<TqsExpression> negated = ExprOf(Script, "not v");
  EXPECT_THROW(negated->Root()->IsTrue(), EVariantTypeCastError);
  EXPECT_THROW(negated->Root()->GetValue().AsBoolean(), EVariantTypeCastError);
}

TEST_F(ScriptExpressions, IsTestsTheClassOfAWeakReference) {
  TShape shape;
  TCircle circle;
  Var("Shape1", "TShape", Variant(&shape));
  Var("Circle1", "TCircle", Variant(&circle));
  Var("Nothing", "TShape", Null());
  Var("Number", "Variant", 5);
  EXPECT_TRUE(ExprOf(Script, "Circle1 is TShape")->GetValue().AsBoolean());
  EXPECT_TRUE(ExprOf(Script, "Circle1 is TCircle")->GetValue().AsBoolean());
  EXPECT_FALSE(ExprOf(Script, "Shape1 is TCircle")->GetValue().AsBoolean());
  EXPECT_FALSE(ExprOf(Script, "Nothing is TShape")->GetValue().AsBoolean());
  std::unique_ptr<TqsExpression> wrong = ExprOf(Script, "Number is TShape");
  EXPECT_EQ(MessageOf<EInvalidCast>([&] { wrong->GetValue(); }), "Invalid class typecast");
  {
    TCircle gone;
    Script.Find("Circle1")->SetValue(Variant(&gone));
  }
  EXPECT_FALSE(ExprOf(Script, "Circle1 is TShape")->GetValue().AsBoolean());
}

TEST_F(ScriptExpressions, AssignmentsFoldTheirTargetAndReadSoleOperandsDirectly) {
  TqsCustomVariable& x = Var("x", "Integer", 1);
  TqsCustomVariable& s = Var("s", "String", "a");
  Var("y", "Integer", 2);
  struct Case {
    TqsCustomVariable& target;
    const char* text;
    char folded;
    const char* shape;
  };
  for (const Case& c : std::vector<Case>{{x, "x + 1", '+', "1"},
                                         {x, "x / ( y + 1 )", '/', "(y + 1)"},
                                         {x, "2 * x", '*', "2"},
                                         {x, "2 - x", ' ', "(2 - x)"},
                                         {x, "y + 1", ' ', "(y + 1)"},
                                         {s, "'b' + s", ' ', "(b + s)"},
                                         {s, "s strcat 'b'", '+', "b"}}) {
    std::unique_ptr<TqsExpression> expression = ExprOf(Script, c.text);
    auto target = DesignatorOf(Script).Then(c.target).Done();
    EXPECT_EQ(expression->FoldIntoAssignment(*target), c.folded) << c.text;
    EXPECT_EQ(ShapeOf(expression->Root()), c.shape) << c.text;
  }
  EXPECT_EQ(ExprOf(Script, "x")->SoleOperand(), &x);
  std::unique_ptr<TqsExpression> constant = ExprOf(Script, "5");
  EXPECT_EQ(constant->SoleOperand(), constant->Root());
  EXPECT_EQ(ExprOf(Script, "x + 1")->SoleOperand(), nullptr);
  // Only a writable designator can be written through its expression.
  std::unique_ptr<TqsExpression> writable = ExprOf(Script, "x");
  EXPECT_FALSE(writable->ReadOnly);
  writable->SetValue(9);
  EXPECT_EQ(x.GetValue().AsInteger(), 9);
  EXPECT_TRUE(constant->ReadOnly);
  constant->SetValue(3);
  EXPECT_EQ(constant->GetValue().AsInteger(), 5);
}

}  // namespace
