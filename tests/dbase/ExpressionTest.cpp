// xBase expressions: operator forms and precedence, NOT scoping, text comparison with its
// switches, literals, name resolution through a table's link, the error texts and the
// expression text that parses back to itself.
#include <gtest/gtest.h>

#include <string>

#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "support/RaisedMessage.h"

namespace {

// The value as type letter and text (numbers in the Brazilian format): "N:14", "L:1".
std::string Shown(const TgsExpHandler& handler, const Variant& value) {
  switch (handler.ResultType()) {
    case etNumber:
      return "N:" + VarToStr(value);
    case etDate:
      return "D:" + VarToStr(value);
    case etBoolean:
      return std::string("L:") + (value.AsBoolean() ? "1" : "0");
    case etText:
      return "C:" + VarToStr(value);
    default:
      return "?:" + ExpTypeName(handler.ResultType());
  }
}

// A text field whose content the test sets, as a table's field answers.
class TTextField : public TgsUserDefFieldVar {
public:
  TTextField(std::string names, std::string value)
      : TgsUserDefFieldVar(std::move(names), int(value.size())), Value(std::move(value)) {}
  int OwnerId() const override { return gsOwnerTableField; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = Value;
    type = etText;
  }
  std::string Value;
};

class TBoolField : public TgsUserDefFieldVar {
public:
  TBoolField(std::string names, bool value) : TgsUserDefFieldVar(std::move(names)), Value(value) {}
  int OwnerId() const override { return gsOwnerTableField; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = Value;
    type = etBoolean;
  }
  bool Value;
};

// The number of arguments a call passed.
class TArgCount : public TgsUserDefFunction {
public:
  std::string GetName() const override { return "ARGS"; }
  void Evaluate(TgsExpFunction& call, Variant& value, TgsExpType& type) override {
    value = double(call.ArgCount());
    type = etNumber;
  }
};

class TNeedsNumber : public TgsUserDefFunction {
public:
  std::string GetName() const override { return "NEEDN"; }
  void Evaluate(TgsExpFunction& call, Variant& value, TgsExpType& type) override {
    TgsExpType actual;
    call.ArgValue(1, value, etNumber, actual);
    type = etNumber;
  }
};

class ExpressionTest : public testing::Test {
protected:
  ExpressionTest() {
    Link.AddFieldVar(new TTextField("NAME;CUST.NAME", "SMITH     "));
    Link.AddFieldVar(new TTextField("OTHER;CUST.OTHER", "X"));
    Link.AddFieldVar(new TBoolField("A;CUST.A", true));
    Link.AddFieldVar(new TBoolField("B;CUST.B", true));
    Link.AddFieldVar(new TBoolField("C;CUST.C", true));
    Link.AddFunction(std::make_unique<TArgCount>());
    Link.AddFunction(std::make_unique<TNeedsNumber>());
  }

  std::string Eval(const std::string& text, bool caseInsensitive = false, bool wildcards = true) {
    TgsExpHandler handler(&Link, "");
    handler.CaseInsensitive = caseInsensitive;
    handler.Wildcards = wildcards;
    handler.SetExpression(text);
    Variant value;
    handler.Evaluate(value);
    return Shown(handler, value);
  }

  TgsExpUserLink Link;
};

TEST_F(ExpressionTest, ValuesOfExpressions) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"2+3*4", "N:14"},
      {"2^3^2", "N:64"},
      {"(2+3)*4", "N:20"},
      {"2**3", "N:8"},
      {"2^0", "N:1"},
      {"2^-2", "N:0,25"},
      {"10/4", "N:2,5"},
      {"-5+2", "N:-3"},
      {"1.2.3", "N:0"},
      {"{}", "D:0"},
      {"{20050130}+1", "N:2453402"},
      {"1+{20050130}", "D:2453402"},
      {".NOT. .F. .AND. .F.", "L:0"},
      {".NOT. 1 = 2", "L:1"},
      {"A .AND. .NOT. B .OR. C", "L:0"},
      {".NOT. B .OR. C", "L:1"},
      {"!A", "L:0"},
      {"1 <> 2", "L:1"},
      {"1 != 2", "L:1"},
      {"1 # 2", "L:1"},
      {"1 NE 2", "L:1"},
      {"1 .NE. 2", "L:1"},
      {"2 => 2", "L:1"},
      {"2 =< 1", "L:0"},
      {"3 GT 2 .AND. 2 .LT. 3", "L:1"},
      {"'ABC' = 'ABC   '", "L:1"},
      {"'ABC' = 'AB'", "L:0"},
      {"'ABCD' = 'AB*'", "L:1"},
      {"'XXAB' = 'AB*'", "L:1"},
      {"'AB' = 'AB*'", "L:0"},
      {"'' < 'A'", "L:1"},
      {"'A' > ''", "L:1"},
      {"'AB' $ 'XABY'", "L:1"},
      {"'ab' $ 'XABY'", "L:0"},
      {"'AB  ' - 'CD'", "C:ABCD  "},
      {"'AB  ' + 'CD'", "C:AB  CD"},
      {"NAME = 'SMITH'", "L:1"},
      {"NAME = 'SMI*'", "L:1"},
      {"CUST.NAME = 'SMITH'", "L:1"},
      {"CUST->NAME + OTHER", "C:SMITH     X"},
      {"NAME == 'SMITH'", "L:0"},
      {"NAME == 'SMITH     '", "L:1"},
      {"'ab' == 'AB'", "L:0"},
      {"2 == 2.0", "L:1"},
      {"'AB*' == 'ABCD'", "L:0"},
      {"ARGS(1,,2)", "N:2"},
      {"ARGS()", "N:0"},
      {"ARGS('a,b', (1+2))", "N:2"},
      {"TRUE .AND. .NOT. FALSE", "L:1"},
      {"PI > 3.14 .AND. PI < 3.15", "L:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.Text), c.Expected) << c.Text;
}

TEST_F(ExpressionTest, ComparisonSwitches) {
  struct Case {
    const char* Text;
    bool CaseInsensitive;
    bool Wildcards;
    const char* Expected;
  };
  const Case cases[] = {
      {"'AB*' = 'AB*'", false, false, "L:1"},     {"'ABCD' = 'AB*'", false, false, "L:0"},
      {"'smith' = 'SMITH'", false, true, "L:0"},  {"'smith' = 'SMITH'", true, true, "L:1"},
      {"'smithson' = 'SMI*'", true, true, "L:1"}, {"'ab' $ 'XABY'", true, true, "L:0"},
      {"'ab' == 'AB'", true, true, "L:0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.Text, c.CaseInsensitive, c.Wildcards), c.Expected) << c.Text;
}

TEST_F(ExpressionTest, ErrorTexts) {
  struct Case {
    std::string Text;
    const char* Message;
  };
  const Case cases[] = {
      {"- 5", "Syntax Error in expression \"- 5\""},
      {"-NAME", "Syntax Error in expression \"-NAME\""},
      {"1 +", "Syntax Error in expression \"1 +\""},
      {"1 ~ 2", "Syntax Error in expression \"1 ~ 2\""},
      {"1 XOR 2", "Syntax Error in expression \"1 XOR 2\""},
      {"{99/99/9999}", "Syntax Error in expression \"{99/99/9999}\""},
      {".5", "Missing closing period"},
      {".X.", "Expecting \".T.\" or \".F.\""},
      {"(1+2", "Missing closing parentheses"},
      {"ARGS(1,2", "Missing closing parentheses"},
      {"'abc", "Missing closing \"'\" on literal"},
      {"[abc", "Missing closing \"[\" on literal"},
      {"NOSUCH + 1", "There is no function for NOSUCH"},
      {"NOSUCH(1)", "There is no function for NOSUCH"},
      {"CUSTOMER.NAME", "There is no function for CUSTOMER"},
      {"1 2", "Syntax Error in expression \"1 2\""},
      {"1 .AND. 2", "A assigned value is required but invalid"},
      {"1 $ 2", "A assigned value is required but invalid"},
      {".T. + .F.", "A number value is required but invalid"},
      {"'a' * 'b'", "A assigned value is required but invalid"},
      {"1 = 'a'", "The two sides of an operation do not match"},
      {"NEEDN(1)", "Number needed for Argument 2 of NEEDN"},
      {"NEEDN(1, 'x')", "Number needed for Argument 2 of NEEDN"},
      {std::string(300, '(') + "1" + std::string(300, ')'), "Expression cannot be evaluated"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf<ETirvaneExpression>([&] { Eval(c.Text); }), c.Message) << c.Text;

  std::string chain = "1";
  for (int i = 0; i < 1000; ++i) chain += "+1";
  EXPECT_EQ(MessageOf<ETirvaneExpression>([&] { Eval(chain); }), "Expression cannot be evaluated");

  EXPECT_EQ(MessageOf<ETirvaneExpression>([] { TgsExpHandler(nullptr, "TRUE"); }),
            "Field/variable TRUE is unknown");
  EXPECT_EQ(MessageOf<ETirvaneExpression>([] { TgsExpHandler(nullptr, "ARGS(1)"); }),
            "There is no function for ARGS");
  EXPECT_EQ(MessageOf<EZeroDivide>([&] { Eval("1/0"); }), "Division by zero");
  EXPECT_EQ(MessageOf<EZeroDivide>([&] { Eval("0^-1"); }), "Division by zero");
}

TEST_F(ExpressionTest, TreeShapeAndText) {
  struct Case {
    const char* Text;
    const char* ExpressionText;
  };
  const Case cases[] = {
      {"2 + 3 * 4", "2+3*4"},
      {"a <> b", "A#B"},
      {"a != b", "A#B"},
      {"a NE b", "A#B"},
      {"a => b", "A>=B"},
      {"A == B", "A==B"},
      {"'x' $ NAME", "\"x\"$NAME"},
      {"A .AND. .NOT. B .OR. C", "A .AND. .NOT. (B .OR. C)"},
      {".NOT. B .OR. C", ".NOT. B .OR. C"},
      {"cust->name = 'x'", "NAME=\"x\""},
      {"ARGS( 1 ,, 'a' )", "ARGS(1,\"a\")"},
      {"1.50 * {20050130}", "1.50*{30/01/2005}"},
      {"1.2.3", "0.000"},
  };
  for (const Case& c : cases) {
    TgsExpHandler handler(&Link, c.Text);
    std::string text = handler.ExpressionText();
    EXPECT_EQ(text, c.ExpressionText) << c.Text;
    TgsExpHandler again(&Link, text);
    EXPECT_EQ(again.ExpressionText(), text) << c.Text;
  }

  TgsExpHandler exact(&Link, "A == B .OR. A");
  Variant value;
  exact.Evaluate(value);
  EXPECT_EQ(exact.ResultType(), etBoolean);

  TgsExpHandler names(&Link, "NAME + CUST.OTHER + 'x' = ARGS(NAME) .AND. TRUE");
  EXPECT_EQ(names.NamesOfOwner(gsOwnerTableField), "NAME;OTHER;NAME;");
  EXPECT_EQ(names.OperandCount(), 6);

  TgsExpHandler empty(&Link, "   ");
  empty.Evaluate(value);
  EXPECT_EQ(empty.ResultType(), etUnknown);
  EXPECT_EQ(empty.ExpressionText(), "");
}

TEST_F(ExpressionTest, Registries) {
  TgsFunctionReg functions;
  EXPECT_TRUE(functions.Register(std::make_unique<TArgCount>()));
  EXPECT_FALSE(functions.Register(std::make_unique<TArgCount>()));
  EXPECT_EQ(functions.NameAt(0), "ARGS");
  EXPECT_EQ(functions.NameAt(1), "");
  EXPECT_EQ(functions.FunctionAt(1), nullptr);

  TgsFieldVarReg vars;
  EXPECT_TRUE(vars.Register(new TTextField("X;T.X", "1")));
  EXPECT_FALSE(vars.Register(new TTextField("Y;T.X", "2")));
  EXPECT_EQ(vars.Count(), 3u);
  EXPECT_EQ(vars.NameAt(0), "T.X");
  EXPECT_EQ(vars.Find("T.X")->GetName(), "X");
  EXPECT_EQ(vars.Find("Y")->GetName(), "Y");

  TgsExpUserLink link;
  link.AddFieldVar(new TTextField("LONGFIELDN", "1"));
  EXPECT_NE(link.FindFieldVar("LONGFIELDNAME"), nullptr);
  EXPECT_EQ(MessageOf<ETirvaneExpression>([&] { link.UnknownFunction("F"); }),
            "There is no function for F");
}

}  // namespace

namespace {

// The value as Shown gives it, or "E:" and the error's message.
std::string Outcome(const std::string& text, int defaultWidth = -1) {
  TgsExpUserLink link;
  link.DefaultWidth = defaultWidth;
  try {
    TgsExpHandler handler(&link, text);
    Variant value;
    handler.Evaluate(value);
    return Shown(handler, value);
  } catch (const Exception& e) {
    return "E:" + e.Message();
  }
}

TEST(ExpressionFunctions, Cases) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"LEFT('AB', 4)", "C:AB  "},
      {"LEFT('ABC', 0.005)", "C:"},
      {"LEFT('AB')", "E:Number needed for Argument 2 of LEFT"},
      {"RIGHT('ABC', 0) + RIGHT('ABC', 5) + RIGHT('ABC', 2)", "C:ABCABCBC"},
      {"AT('A', 'BANANA', 2)", "N:4"},
      {"AT('A', 'BANANA', 5)", "N:6"},
      {"AT('X', 'BANANA')", "N:0"},
      {"AT('ANA', 'BANANA', 2)", "N:4"},
      {"ATC('a', 'BANANA')", "N:2"},
      {"STR(3.14159, 6, 2)", "C:  3.14"},
      {"STR(123456, 3)", "C:***"},
      {"STR(5)", "C:         5"},
      {"STR(5, 0)", "C:"},
      {"STRZERO(5, 3)", "C:005"},
      {"STRZERO(-5, 4)", "C:-005"},
      {"STRZERO(-2.5, 6, 1)", "C:-002.5"},
      {"STR(2.5, 1) + STR(-2.5, 2) + STR(0.125, 5, 2) + STR(2.675, 5, 2)", "C:3-3 0.13 2.68"},
      {"STR(123.4) + STR(9302.83 * 2)", "C:       123.4     18605.66"},
      {"STR(7 / 2) + STR(12345678901)", "C:         3.50 12345678901"},
      {"SUBSTR('ABCDEF', 3, 2)", "C:CD"},
      {"SUBSTR('ABCDEF', 5)", "C:EF"},
      {"SUBSTR('ABC', 0) + SUBSTR('ABC', 4) + SUBSTR('ABC', 2, 0)", "C:"},
      {"PADL('AB', 5, '*')", "C:***AB"},
      {"PADC('AB', 5)", "C: AB  "},
      {"PADR('ABCDEF', 3)", "C:ABCDEF"},
      {"PADR('AB', 4, '.')", "C:AB.."},
      {"PADL(12, 4)", "C:  12"},
      {"PADL('AB', 5, 'XY')", "E:A Char value is required but invalid"},
      {"PADL()", "E:Value needed for Argument 1 of Pad"},
      {"STRTRAN('AAAA', 'A', 'B', 2, 2)", "C:ABBA"},
      {"STRTRAN('ABAB', 'AB')", "C:"},
      {"EMPTY('   ') .AND. EMPTY(0) .AND. EMPTY(.F.) .AND. EMPTY(CTOD(''))", "L:1"},
      {"EMPTY('x') .OR. EMPTY(1) .OR. EMPTY()", "L:0"},
      {"INLIST('B  ', 'A', 'B')", "L:1"},
      {"INLIST('C', 'A', 'B')", "L:0"},
      {"MAX(1, 'A')", "E:All arguments for Max() must be of the same type"},
      {"MAX()", "E:A value is required for Max()"},
      {"MIN()", "E:A value is required for Min()"},
      {"MAX(3, 7, 5) + MIN(3, 7, 1)", "N:8"},
      {"MAX('B', 'C', 'A')", "C:C"},
      {"DTOS(CTOD(''))", "C:        "},
      {"DTOS(CTOD('30/01/2005'))", "C:20050130"},
      {"DTOC(CTOD('20050130')) + DTOC(CTOD('20050130'), 1)", "C:30/01/200520050130"},
      {"DOW(CTOD('')) + DOW({}) + DOW({20050130})", "N:1"},
      {"SOUNDEX('')", "C:0000"},
      {"SOUNDEX('A')", "C:A000"},
      {"SOUNDEX('SMITH') + SOUNDEX('smyth') + SOUNDEX('BOB')", "C:S530S530B100"},
      {"CHR(256)", "E:A Byte value is required but invalid"},
      {"CHR(65) + CHR(66.4)", "C:AB"},
      {"ASC('') + ASC('A')", "N:65"},
      {"VAL('abc')", "N:0"},
      {"VAL('12.5') + VAL('12,5')", "N:12,5"},
      {"ROUND(2.34, 1)", "N:2,3"},
      {"ROUND(2.35, 1)", "N:2,4"},
      {"ROUND(-2.5, 0)", "N:-3"},
      {"ROUND(1234, -2)", "N:1200"},
      {"2^-1 + 4^0", "N:1,5"},
      {"MOD(7, 3) + MOD(-7, 3)", "N:0"},
      {"MOD(7, 0)", "E:Division by zero"},
      {"1/0", "E:Division by zero"},
      {"CEILING(1.2) + FLOOR(-1.2)", "N:0"},
      {"CEILING(3000000000)", "E:Integer overflow"},
      {"FLOOR(-3000000000)", "E:Integer overflow"},
      {"IIF(.T., 'yes', 1)", "C:yes"},
      {"IIF(1 > 2, 'yes', 1)", "N:1"},
      {"BETWEEN(5, 1, 9) .AND. .NOT. BETWEEN('Z', 'A', 'M')", "L:1"},
      {"BETWEEN(5, 'A', 9)", "E:Number needed for Argument 2 of BETWEEN"},
      {"ACOS(2)", "E:Argument for ACOS must be -1 to +1"},
      {"LOG(0)", "E:Argument for LOG must be > 0"},
      {"FV(100, 0, 10)", "N:1000"},
      {"ROUND(FV(100, 0.1, 2), 2)", "N:210"},
      {"ROUND(PV(100, 0.1, 2), 2)", "N:173,55"},
      {"FV(100, 0.1, 2, 0, 2)", "E:Argument for FV PaymentTime must be 0 or 1"},
      {"PROPER(\"o'neil-smith\")", "C:O'neil-Smith"},
      {"ALLTRIM('  a  ') + LTRIM(' b ') + RTRIM(' c ') + TRIM('d  ')", "C:ab  cd"},
      // Code page 850 text: "Simões" and "São" keep their accented letters.
      {"UPPER('Sim\xe4" "es') + LOWER('S\xc6O') + PROPER('s\xc6O jo\x84O')",
       "C:SIM\xe4" "ESs\xc6oS\xc6o Jo\x84o"},
      {"LEN('abc') + LEN('')", "N:3"},
      {"SPACE(3) + SPACE(-1) + 'x'", "C:   x"},
      {"DESCEND(5) + DESCEND(0)", "N:-5"},
      {"DESCEND(.T.)", "L:0"},
      {"INT(-2.7) + ABS(-2)", "N:0"},
      {"Round(PI(), 4)", "N:3,1416"},
      {"ROUND(1.005, 2)", "N:1,01"},
      {"SUBSTR('ABC', 10^400 * 0) + LEFT('AB', 10^400 * 0) + RIGHT('AB', 10^400 * 0)", "C:AB"},
      {"PADL('AB', 10^400 * 0) + STR(1, 10^400 * 0) + DTOS(10^400 * 0)", "C:AB        "},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.Text), c.Expected) << c.Text;

  // An index that gives STR a width writes every number in it without decimals.
  EXPECT_EQ(Outcome("STR(123.4)", 10), "C:       123");
  EXPECT_EQ(Outcome("STR(5)", 1), "C:5");
  EXPECT_EQ(GlobalFunctions().Count(), 56u);
  EXPECT_EQ(GlobalFunctions().Find("ROUND")->GetName(), "Round");
}

}  // namespace
