// The C++Script, BasicScript and JScript grammars compiled and run: each language's own forms,
// the errors they give, and one corpus written in all four languages printing the same lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Published.h"
#include "script/qs_classes.h"
#include "script/qs_loophook.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"

namespace {

// The object the corpus's with statements address.
class TLabelBox : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TLabelBox, TComponent>(
        "TLabelBox", [](TClassBuilder<TLabelBox>& c) { c.Prop("Caption", &TLabelBox::Caption); });
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string Caption;
};

struct LanguageCase {
  const char* language;
  const char* source;
  const char* expected;
};

class ScriptLanguageRun : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    Script.AddRTTI();
    Script.OnGetUnit = [this](TqsScript&, const std::string& name, std::string& text) {
      text = name == "unit1" ? UnitText : std::string();
    };
  }
  void TearDown() override { UnregisterScriptLanguages(); }

  // Runs the case, then again with a host that follows the lines, which sends every statement
  // the general way: both give what the case expects, and the host heard lines.
  void ExpectSameWithLineHook(const LanguageCase& c) {
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.source;
    int lines = 0;
    Script.OnRunLine = [&lines](TqsScript&, const std::string&, const std::string&) { ++lines; };
    EXPECT_EQ(Run(c.language, c.source), c.expected) << "with a line hook: " << c.source;
    EXPECT_GT(lines, 0) << c.source;
    Script.OnRunLine = nullptr;
  }

  // Compiles the source in language and runs it: the lines it printed joined by "|", or the
  // compile error with its position.
  std::string Run(const std::string& language, const std::string& source) {
    Script.Clear();
    Printed.clear();
    Script.AddMethod("procedure Print(s: Variant)", [this](TObject*, TClass, const std::string&,
                                                           TqsMethodHelper& caller) {
      const Variant value = caller.GetParam(0);
      Printed += (Printed.empty() ? "" : "|") +
                 (VarIsNull(value) || VarIsEmpty(value) ? std::string("null") : value.AsString());
      return Variant();
    });
    Script.AddClass(TLabelBox::StaticClass(), "");
    Script.AddObject("Box", &Box);
    Script.AddObject("HostList", &HostList);
    if (AddHostMethods) AddHostMethods();
    Script.SyntaxType = language;
    Script.Lines.SetText(source);
    if (!Script.Compile()) return "error: " + Script.ErrorMessage + " at " + Script.ErrorPosition;
    try {
      Script.Execute();
    } catch (const Exception& error) {
      return Printed + " raised: " + error.Message();
    }
    return Printed;
  }

  TqsScript Script;
  TLabelBox Box{nullptr};
  TStringList HostList;
  std::string Printed;
  std::string UnitText;
  // Registers a test's own host routines beside Print.
  std::function<void()> AddHostMethods;
};

// A program in a language.
struct LanguageSource {
  const char* language;
  const char* source;
};

TEST_F(ScriptLanguageRun, CppScriptForms) {
  UnitText = "#define Seven 7\r\n{}";
  const LanguageCase cases[] = {
      {"C++Script", "{ Print(1 + 2); }", "3"},
      {"C++Script", "{ If (1 == 1) Print(1); }", "error: ';' expected at 1:15"},
      {"C++Script", "#include \"unit1\"\n{ Print(Seven); }", "7"},
      {"C++Script", "int a[3], b = 2;\n{ Print(Length(a)); Print(a[0]); Print(b); }", "3|null|2"},
      {"C++Script",
       "int x = 2;\n{ if (x == 1) ; else Print(\"else\"); if (x == 2) ; else Print(1); }", "else"},
      {"C++Script",
       "void p() { Print(\"a\"); return; Print(\"b\"); }\nint f() { return 4; }\n"
       "{ p(); Print(f()); }",
       "a|4"},
      {"C++Script", "{ int i = 0x1F; i += 1; i++; Print(i % 5); Print((i << 1 != 66) || !false); }",
       "3|True"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
}

TEST_F(ScriptLanguageRun, BasicScriptForms) {
  const LanguageCase cases[] = {
      {"BasicScript", "x = 1 ' the line end stays\nPrint(x)", "1"},
      {"BasicScript", "' a whole line\n' and another\nPrint(2)", "2"},
      {"BasicScript",
       "rem x\nREM x\nRem\nremark = 1\nremaining = 2 rem tail\nPrint(remark + remaining)", "3"},
      {"BasicScript", "Dim x As Integer = 5, y\nPrint(x)\nPrint(y)", "5|null"},
      {"BasicScript", "y = \"a\"\ny = y & \"b\"\nPrint(y)", "ab"},
      {"BasicScript", "Sub SetIt\n  g = 7\nEnd Sub\nSub ShowIt\n  Print(g)\nEnd Sub\nSetIt\nShowIt",
       "7"},
      {"BasicScript",
       "x = 2\nIf x = 1 Then\nElse\n  Print(\"else\")\nEnd If\nIf x = 2 Then Print(3)", "else|3"},
      {"BasicScript", "Sub P\n  Print(\"a\")\n  Return\n  Print(\"b\")\nEnd Sub\nP", "a"},
      {"BasicScript", "x = 0x10 : Print(x \\ 3) : Print(x Mod 3 <> 1)", "5|False"},
      {"BasicScript", "Print(1)\n)\nPrint(2)", "error: Statement expected at 2:1"},
      {"BasicScript", "Print(1) Print(2)", "error: End of line expected at 1:10"},
      {"BasicScript", "If 1 = 1 Then\n  Print(1)\n", "error: 'END' expected at 3:1"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
}

TEST_F(ScriptLanguageRun, JScriptForms) {
  const LanguageCase cases[] = {
      {"JScript", "var a = 1, b; b = a + 1; Print(a); Print(b);", "1|2"},
      {"JScript",
       "function bump(&v, w) { v = v + 1; w = 0; }\nvar n = 1, m = 1; bump(n, m); "
       "Print(n); Print(m);",
       "2|1"},
      {"JScript", "Print(1); ) Print(2);", "error: Statement expected at 1:11"},
      {"JScript", "IF (1 == 1) Print(\"any case\")", "any case"},
      {"JScript", "if (1) { Print(1);", "error: '}' expected at 2:1"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
}

TEST_F(ScriptLanguageRun, DeepNestingIsACompileError) {
  const std::string deep = std::string(3000, '(') + "1" + std::string(3000, ')');
  const std::pair<const char*, std::string> cases[] = {{"C++Script", "{ Print(" + deep + "); }"},
                                                       {"BasicScript", "Print(" + deep + ")"},
                                                       {"JScript", "Print(" + deep + ");"}};
  for (const auto& [language, source] : cases) {
    const std::string result = Run(language, source);
    EXPECT_TRUE(result.starts_with("error: Nesting too deep at 1:")) << language << ": " << result;
  }
}

// Recursion a thousand levels deep runs in every language; endless recursion is an error the
// script catches where the stack ends, after which calls run again.
TEST_F(ScriptLanguageRun, DeepRecursionAndItsEnd) {
  const LanguageSource cases[] = {
      {"PascalScript",
       "function SumTo(n: Integer): Integer;\n"
       "begin if n = 0 then Result := 0 else Result := n + SumTo(n - 1) end;\n"
       "function Endless(n: Integer): Integer;\nbegin Result := Endless(n + 1) end;\n"
       "begin Print(SumTo(1000));\n"
       "  try Endless(0) except Print(ExceptionClassName + ': ' + ExceptionMessage) end;\n"
       "  Print(SumTo(1000)) end."},
      {"C++Script",
       "int SumTo(int n) { if (n == 0) return 0; return n + SumTo(n - 1); }\n"
       "int Endless(int n) { return Endless(n + 1); }\n"
       "{ Print(SumTo(1000));\n"
       "  try { Endless(0); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); }\n"
       "  Print(SumTo(1000)); }"},
      {"BasicScript",
       "Function SumTo(n)\n  If n = 0 Then\n    Return 0\n  End If\n  Return n + SumTo(n - 1)\n"
       "End Function\n"
       "Function Endless(n)\n  Return Endless(n + 1)\nEnd Function\n"
       "Print(SumTo(1000))\n"
       "Try\n  Endless(0)\nCatch\n  Print(ExceptionClassName & \": \" & ExceptionMessage)\n"
       "End Try\nPrint(SumTo(1000))\n"},
      {"JScript",
       "function SumTo(n) { if (n == 0) return 0; return n + SumTo(n - 1); }\n"
       "function Endless(n) { return Endless(n + 1); }\n"
       "Print(SumTo(1000));\n"
       "try { Endless(0); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); }\n"
       "Print(SumTo(1000));\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(c.language, c.source), "500500|EStackOverflow: Stack overflow|500500")
        << c.language;
}

// A call's one argument that adds to or subtracts from an Integer (n - 1) and a condition that
// compares two Integers are worked out where they stand, from the second run of the same code
// on: they give what the general way gives at the Integer's ends, where a sum becomes an Int64,
// and the operands that are no longer both Integers on a later run go by the Variant rules.
TEST_F(ScriptLanguageRun, IntegerArgumentsAndConditionsAsInGeneral) {
  const char* functions =
      "function Same(v: Variant): Variant; begin Result := v end;\n"
      "function Twice(n: Integer): Integer; begin Result := n * 2 end;\n";
  const LanguageCase cases[] = {
      {"PascalScript",
       "var i, big, small: Integer;\n"
       "begin big := 2147483647; small := -2147483648;\n"
       "  for i := 1 to 2 do begin\n"
       "    Print(Same(big + 1)); Print(Same(small - 1)); Print(Same(big - i)) end end.",
       "2147483648|-2147483649|2147483646|2147483648|-2147483649|2147483645"},
      {"PascalScript",
       "var i: Integer; v: Variant;\n"
       "begin for i := 1 to 4 do begin\n"
       "    if i = 3 then v := '40' else if i = 4 then v := Null else v := i;\n"
       "    Print(Same(v + 1)) end end.",
       "2|3|41|null"},
      {"PascalScript",
       "var i, n: Integer;\n"
       "begin n := 0; for i := 1 to 3 do n := n + Twice(i - 1); Print(n) end.",
       "6"},
      {"PascalScript",
       "var i, a, b: Integer;\n"
       "begin a := -2147483648; b := 2147483647;\n"
       "  for i := 1 to 2 do begin\n"
       "    if a < b then Print('<'); if a > b then Print('>'); if a <= a then Print('<=');\n"
       "    if b >= b then Print('>='); if a = b then Print('='); if a <> b then Print('<>')\n"
       "  end end.",
       "<|<=|>=|<>|<|<=|>=|<>"},
      {"PascalScript",
       "var k: Integer; v: Variant;\n"
       "begin k := 0; while k < 3 do k := k + 1; Print(k);\n"
       "  repeat k := k - 1 until k <= 0; Print(k);\n"
       "  v := 5; while k < v do begin k := k + 1; if k = 2 then v := 2.5 end; Print(k) end.",
       "3|0|3"},
      {"C++Script",
       "int i, n; Variant v;\n"
       "{ n = 0; v = 3; for (i = 0; i < v; i++) { n = n + 1; if (i == 1) v = \"2\"; } Print(n); }",
       "2"},
  };
  for (const auto& c : cases) {
    const std::string source =
        std::string(c.language) == "PascalScript" ? functions + std::string(c.source) : c.source;
    EXPECT_EQ(Run(c.language, source), c.expected) << c.source;
  }
}

// A text doubled without end fails cleanly at the longest text a join makes (2^28 bytes), whether
// it is joined into a new text (by "+" or "&") or appended in place, and the script goes on with
// the text it had.
TEST_F(ScriptLanguageRun, EndlessTextDoublingEndsWithOutOfMemory) {
  const LanguageSource cases[] = {
      {"PascalScript",
       "var s, t: String;\n"
       "begin s := 'x';\n"
       "  try while True do begin t := s + s; s := t end except\n"
       "    Print(ExceptionClassName + ': ' + ExceptionMessage) end;\n"
       "  Print(Length(s)) end."},
      {"C++Script",
       "string s;\n"
       "{ s = \"x\";\n"
       "  try { while (true) s = s + s; } except\n"
       "  { Print(ExceptionClassName + \": \" + ExceptionMessage); }\n"
       "  Print(Length(s)); }"},
      {"BasicScript",
       "Dim s, t\ns = \"x\"\n"
       "Try\n  While True\n    t = s & s\n    s = t\n  Wend\n"
       "Catch\n  Print(ExceptionClassName & \": \" & ExceptionMessage)\nEnd Try\n"
       "Print(Length(s))\n"},
      {"JScript",
       "var s = \"x\";\n"
       "try { while (true) s += s; } except\n"
       "{ Print(ExceptionClassName + \": \" + ExceptionMessage); }\n"
       "Print(Length(s));\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(c.language, c.source), "EOutOfMemory: Out of memory|268435456") << c.language;
}

// A UTF-8 byte order mark, which editors on Windows write, is skipped in scripts and units;
// columns count from after it.
TEST_F(ScriptLanguageRun, ByteOrderMarkIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* language;
    std::string unit;
    std::string source;
    const char* expected;
  } cases[] = {
      {"PascalScript", mark + "procedure Hello;\nbegin Print('unit') end;\nbegin end.",
       mark + "uses 'unit1';\nbegin Hello; Print(1) end.", "unit|1"},
      {"PascalScript", "", mark + "begin Print(1 end.", "error: ')' expected at 1:15"},
      {"C++Script", mark + "void Hello() { Print(\"unit\"); }\n{}",
       mark + "#include \"unit1\"\n{ Hello(); Print(2); }", "unit|2"},
      {"BasicScript", "", mark + "Print(3)", "3"},
      {"JScript", "", mark + "Print(4);", "4"},
  };
  for (const auto& c : cases) {
    UnitText = c.unit;
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
  }
}

// Languages whose program ends with a token of its own ignore what follows it.
TEST_F(ScriptLanguageRun, TextAfterAnExplicitEndIsIgnored) {
  EXPECT_EQ(Run("C++Script", "{ Print(1); } ) whatever"), "1");
  EXPECT_EQ(Run("PascalScript", "begin Print(1) end. ) whatever"), "1");
}

// A host stops a script that would run for ever, here from a call the loop makes, in the middle
// of text and array work: nothing of the loop runs after the call that stopped it.
TEST_F(ScriptLanguageRun, TerminateEndsAnEndlessLoopInEveryLanguage) {
  const LanguageSource cases[] = {
      {"PascalScript",
       "var s: String; a: array[0..9] of Integer; i: Integer;\n"
       "begin i := 0; while True do begin\n"
       "  s := s + 'x'; a[i mod 10] := a[i mod 10] + i; i := i + 1; Tick(Length(s)); Print(i)\n"
       "end end."},
      {"C++Script",
       "string s; int a[10], i;\n"
       "{ i = 0; while (true) { s = s + \"x\"; a[i % 10] = a[i % 10] + i; i++;"
       " Tick(Length(s)); Print(i); } }"},
      {"BasicScript",
       "Dim s, a[10], i\ns = \"\"\ni = 0\nWhile True\n  s = s & \"x\"\n"
       "  a[i Mod 10] = a[i Mod 10] + i\n  i = i + 1\n  Tick(Length(s))\n  Print(i)\nWend\n"},
      {"JScript",
       "var s = \"\", a[10], i = 0;\n"
       "while (true) { s += \"x\"; a[i % 10] = a[i % 10] + i; i++; Tick(Length(s)); Print(i); }"},
  };
  int ticks = 0;
  std::string told;
  AddHostMethods = [&] {
    Script.AddMethod("procedure Tick(n: Integer)",
                     [&](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
                       told = caller.GetParam(0).AsString();
                       if (++ticks == 20000) Script.Terminate();
                       return Variant();
                     });
  };
  for (const auto& c : cases) {
    ticks = 0;
    const std::string printed = Run(c.language, c.source);
    EXPECT_EQ(ticks, 20000) << c.language;
    EXPECT_EQ(told, "20000") << c.language;
    EXPECT_EQ(printed.substr(printed.rfind('|') + 1), "19999") << c.language;
    EXPECT_FALSE(Script.Running) << c.language;
  }
}

// One program in four languages: every kind of loop, the case statement, both try handlers,
// routines with var parameters, arrays, strings and with (C++Script has no with statement).
TEST_F(ScriptLanguageRun, OneCorpusInFourLanguages) {
  const LanguageSource cases[] = {
      {"PascalScript",
       "var i, s: Integer; a: array[0..2] of Integer; t: String;\n"
       "procedure AddTo(var total: Integer; n: Integer);\nbegin\n  total := total + n;\nend;\n"
       "function Twice(n: Integer): Integer;\nbegin\n  Result := n * 2;\nend;\n"
       "begin\n"
       "  s := 0;\n"
       "  for i := 0 to 2 do begin a[i] := i * 10; AddTo(s, a[i]); end;\n"
       "  Print(s);\n"
       "  i := 0; while i < 3 do i := i + 1; Print(i);\n"
       "  repeat i := i - 1 until i = 0; Print(i);\n"
       "  case Twice(2) of 1: Print('one'); 4: Print('four') else Print('other') end;\n"
       "  try i := 1 div i except Print('caught') end;\n"
       "  try Print('body') finally Print('finally') end;\n"
       "  t := 'ab'; t := t + 'c'; Print(Length(t)); Print(Copy(t, 2, 2));\n"
       "  with Box do Caption := 'w';\n"
       "  Print(Box.Caption);\n"
       "end."},
      {"C++Script",
       "int i, s, a[3];\nstring t;\n"
       "void AddTo(int &total, int n) { total = total + n; }\n"
       "int Twice(int n) { return n * 2; }\n"
       "{\n"
       "  s = 0;\n"
       "  for (i = 0; i < 3; i++) { a[i] = i * 10; AddTo(s, a[i]); }\n"
       "  Print(s);\n"
       "  i = 0; while (i < 3) i++; Print(i);\n"
       "  do i--; while (i > 0); Print(i);\n"
       "  switch (Twice(2)) { case 1: Print(\"one\"); case 4: Print(\"four\"); "
       "default: Print(\"other\"); }\n"
       "  try { i = 1 div i; } except { Print(\"caught\"); }\n"
       "  try { Print(\"body\"); } finally { Print(\"finally\"); }\n"
       "  t = \"ab\"; t += \"c\"; Print(Length(t)); Print(Copy(t, 2, 2));\n"
       "  Box.Caption = \"w\";\n"
       "  Print(Box.Caption);\n"
       "}"},
      {"BasicScript",
       "Dim i, s, a[3], t\n"
       "Sub AddTo(ByRef total, n)\n  total = total + n\nEnd Sub\n"
       "Function Twice(n)\n  Return n * 2\nEnd Function\n"
       "s = 0\n"
       "For i = 0 To 2\n  a[i] = i * 10\n  AddTo(s, a[i])\nNext\n"
       "Print(s)\n"
       "i = 0\nWhile i < 3\n  i = i + 1\nWend\nPrint(i)\n"
       "Do\n  i = i - 1\nLoop Until i = 0\nPrint(i)\n"
       "Select Case Twice(2)\nCase 1: Print(\"one\")\nCase 4: Print(\"four\")\n"
       "Case Else: Print(\"other\")\nEnd Select\n"
       "Try\n  i = 1 \\ i\nCatch\n  Print(\"caught\")\nEnd Try\n"
       "Try\n  Print(\"body\")\nFinally\n  Print(\"finally\")\nEnd Try\n"
       "t = \"ab\"\nt = t & \"c\"\nPrint(Length(t))\nPrint(Copy(t, 2, 2))\n"
       "With Box\n  Caption = \"w\"\nEnd With\n"
       "Print(Box.Caption)\n"},
      {"JScript",
       "var i, s, a[3], t;\n"
       "function AddTo(&total, n) { total = total + n; }\n"
       "function Twice(n) { return n * 2; }\n"
       "s = 0;\n"
       "for (i = 0; i < 3; i++) { a[i] = i * 10; AddTo(s, a[i]); }\n"
       "Print(s);\n"
       "i = 0; while (i < 3) i++; Print(i);\n"
       "do i--; while (i > 0); Print(i);\n"
       "switch (Twice(2)) { case 1: Print(\"one\"); case 4: Print(\"four\"); "
       "default: Print(\"other\"); }\n"
       "try { i = 1 div i; } except { Print(\"caught\"); }\n"
       "try { Print(\"body\"); } finally { Print(\"finally\"); }\n"
       "t = \"ab\"; t += \"c\"; Print(Length(t)); Print(Copy(t, 2, 2));\n"
       "with (Box) { Caption = \"w\"; }\n"
       "Print(Box.Caption);\n"},
  };
  for (const auto& c : cases) {
    Box.Caption.clear();
    EXPECT_EQ(Run(c.language, c.source), "30|3|0|four|caught|body|finally|3|bc|w") << c.language;
    Script.Clear();
    Script.Lines.SetText("");
    EXPECT_EQ(Script.Evaluate("1 + 2").AsString(), "3") << c.language;
    EXPECT_FALSE(Script.EvaluateError) << c.language;
  }
}

// A sort swapping neighbours, as programs in every language write it: elements named by a
// variable beside a constant are read and written in place, and one past the end still fails
// with the array's own message.
TEST_F(ScriptLanguageRun, NeighbourElementsInEveryLanguage) {
  const LanguageSource cases[] = {
      {"PascalScript",
       "var a: array[0..3] of Integer; i, j, t: Integer;\n"
       "begin for i := 0 to 3 do a[i] := 10 - i * 3;\n"
       "  for i := 0 to 2 do for j := 0 to 2 - i do\n"
       "    if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\n"
       "  for i := 0 to 3 do Print(a[i]);\n"
       "  j := 3; try Print(a[j + 1]) except Print(ExceptionMessage) end end."},
      {"C++Script",
       "int a[4], i, j, t;\n"
       "{ for (i = 0; i < 4; i++) a[i] = 10 - i * 3;\n"
       "  for (i = 0; i < 3; i++) for (j = 0; j < 3 - i; j++)\n"
       "    if (a[j] > a[j + 1]) { t = a[j]; a[j] = a[j + 1]; a[j + 1] = t; }\n"
       "  for (i = 0; i < 4; i++) Print(a[i]);\n"
       "  j = 3; try { Print(a[j + 1]); } except { Print(ExceptionMessage); } }"},
      {"BasicScript",
       "Dim a[4], i, j, t\n"
       "For i = 0 To 3\n  a[i] = 10 - i * 3\nNext\n"
       "For i = 0 To 2\n  For j = 0 To 2 - i\n    If a[j] > a[j + 1] Then\n"
       "      t = a[j]\n      a[j] = a[j + 1]\n      a[j + 1] = t\n    End If\n  Next\nNext\n"
       "For i = 0 To 3\n  Print(a[i])\nNext\n"
       "j = 3\nTry\n  Print(a[j + 1])\nCatch\n  Print(ExceptionMessage)\nEnd Try\n"},
      {"JScript",
       "var a[4], i, j, t;\n"
       "for (i = 0; i < 4; i++) a[i] = 10 - i * 3;\n"
       "for (i = 0; i < 3; i++) for (j = 0; j < 3 - i; j++)\n"
       "  if (a[j] > a[j + 1]) { t = a[j]; a[j] = a[j + 1]; a[j + 1] = t; }\n"
       "for (i = 0; i < 4; i++) Print(a[i]);\n"
       "j = 3; try { Print(a[j + 1]); } except { Print(ExceptionMessage); }\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(c.language, c.source), "1|4|7|10|Variant or safe array index out of bounds")
        << c.language;
}

// An element of an array of two dimensions whose indices are variables alone is read where it
// lies: it gives what the general way gives (an index computed, i * 1), for Integer indices, for
// indices the Variant rules convert and for indices outside, also as an operand beside another.
TEST_F(ScriptLanguageRun, ElementsOfTwoDimensionsReadInPlaceAsInGeneral) {
  const std::string printed =
      Run("PascalScript",
          "var a: array[0..1, 0..2] of Integer; i, j: Variant; k: Integer;\n"
          "function Both: String;\n"
          "begin\n"
          "  try Result := IntToStr(a[i, j] * 2 + a[j, i]) except Result := ExceptionMessage end;\n"
          "  try Result := Result + '/' + IntToStr(a[i * 1, j] * 2 + a[j * 1, i])\n"
          "  except Result := Result + '/' + ExceptionMessage end\n"
          "end;\n"
          "begin\n"
          "  for k := 0 to 5 do a[k div 3, k mod 3] := k + 1;\n"
          "  i := 1; j := 0; Print(Both);\n"
          "  i := 1.0; j := '1'; Print(Both);\n"
          "  i := 0; j := 2; Print(Both);\n"
          "  i := 1; j := -1; Print(Both);\n"
          "  i := 1; j := 1; a[i, j] := 9; Print(Both)\n"
          "end.");
  const std::string outside = "Variant or safe array index out of bounds";
  EXPECT_EQ(printed,
            "10/10|15/15|" + outside + "/" + outside + "|" + outside + "/" + outside + "|27/27");
}

// A loop body whose statements store into array elements and Integer variables, combine Integers
// and test in place runs them without the statements' calls; each program prints the same with a
// line hook set, under which every statement runs as it is. A step whose operands are not in
// place in a turn (a value to convert, a result beyond Integer, an index outside or not an
// Integer, a variable the host's read hook answers for) does what the statement does, and break,
// continue and exit leave from inside a step's then-list. A Double variable combined with a number
// read in place (s := s + a[i] * m[i]) is done in place the same way, and an Integer product
// beyond Integer, a text or an overflow goes by the rules. A text's character compared with a
// constant (s[i] = ' ') is tested in place by the same rule, and one past the text's end fails
// with the general way's message.
TEST_F(ScriptLanguageRun, LoopBodiesInPlaceAsInGeneral) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "var f: array[0..100] of Boolean; i, j, n: Integer;\n"
       "begin for i := 2 to 100 do f[i] := True; n := 0;\n"
       "  for i := 2 to 100 do if f[i] then begin\n"
       "    n := n + 1; j := i * i; while j <= 100 do begin f[j] := False; j := j + i end end;\n"
       "  repeat n := n - 7 until n < 0; Print(n) end.",
       "-3"},
      {"C++Script",
       "int f[101], i, j, n;\n"
       "{ for (i = 2; i <= 100; i++) f[i] = 1; n = 0;\n"
       "  for (i = 2; i <= 100; i++) if (f[i] == 1) {\n"
       "    n = n + 1; j = i * i; while (j <= 100) { f[j] = 0; j = j + i; } }\n"
       "  do n = n - 7; while (n >= 0); Print(n); }",
       "-3"},
      {"BasicScript",
       "Dim f[101], i, j, n\nFor i = 2 To 100\n  f[i] = True\nNext\nn = 0\n"
       "For i = 2 To 100\n  If f[i] Then\n    n = n + 1\n    j = i * i\n"
       "    While j <= 100\n      f[j] = False\n      j = j + i\n    Wend\n  End If\nNext\n"
       "Print(n)\n",
       "25"},
      {"JScript",
       "var f[101], i, j, n = 0;\n"
       "for (i = 2; i <= 100; i++) f[i] = true;\n"
       "for (i = 2; i <= 100; i++) if (f[i]) {\n"
       "  n = n + 1; j = i * i; while (j <= 100) { f[j] = false; j = j + i; } }\n"
       "Print(n);",
       "25"},
      {"PascalScript",
       "var i, n: Integer;\n"
       "begin n := 2147483645;\n"
       "  try for i := 1 to 3 do n := n + 1 except Print(ExceptionMessage) end;\n"
       "  Print(n) end.",
       "Could not convert variant of type (Int64) into type (Integer)|2147483647"},
      {"PascalScript",
       "var a: array[0..3] of Integer; d, v, k: Variant; i: Integer;\n"
       "begin d := 2.5; v := '7';\n"
       "  for i := 0 to 3 do begin a[i] := d; if i > 1 then a[i] := v end;\n"
       "  k := 1.0; i := 0; while i < 2 do begin a[k] := i; i := i + 1 end;\n"
       "  Print(a[0]); Print(a[1]); Print(a[3]);\n"
       "  i := 0; try while i < 10 do begin a[i] := i; i := i + 1 end\n"
       "  except Print(ExceptionMessage) end; Print(i) end.",
       "2,5|1|7|Variant or safe array index out of bounds|4"},
      {"PascalScript",
       "var a: array[0..9] of Integer; i, n: Integer;\n"
       "procedure Find; var k: Integer;\n"
       "begin k := 0;\n"
       "  while True do begin k := k + 1; if k >= 3 then begin n := n + k; Exit end end end;\n"
       "begin n := 0;\n"
       "  for i := 0 to 9 do begin a[i] := i; if i > 6 then begin n := n + 100; Break end;\n"
       "    if a[i] < 3 then begin n := n + 1; Continue end; n := n + 10 end;\n"
       "  Find; Print(n); Print(i) end.",
       "146|7"},
      {"PascalScript",
       "var i, n: Integer;\n"
       "begin i := 0; n := 0; while i < Limit do begin i := i + 1; n := n + Limit end;\n"
       "  Print(n) end.",
       "25"},
      {"PascalScript",
       "var a: array[0..2] of Double; m: array[0..2] of Integer; s: Double; i: Integer;\n"
       "  v: Variant;\n"
       "begin a[0] := 1.5; a[1] := 2; a[2] := 0.25; m[0] := 65536; m[1] := 3; m[2] := -7;\n"
       "  s := 0; for i := 0 to 2 do s := s + a[i] * m[i]; Print(s);\n"
       "  s := 0; for i := 0 to 2 do s := s - m[i] * m[i]; Print(s);\n"
       "  s := 1; for i := 0 to 2 do s := s * a[i]; Print(s);\n"
       "  s := 0.5; for i := 0 to 2 do s := s + m[i]; Print(s);\n"
       "  v := '2'; for i := 0 to 1 do s := s + v; Print(s);\n"
       "  s := 1E300; try for i := 0 to 2 do s := s * 1E300 except Print(ExceptionMessage) end;\n"
       "  Print(s) end.",
       "98308,25|-4294967354|0,75|65532,5|65536,5|Floating point overflow|1E300"},
      {"PascalScript",
       "var s: String; i, n, m, o: Integer;\n"
       "begin s := 'ab cA  d'; n := 0; m := 0; o := 0;\n"
       "  for i := 1 to Length(s) do begin\n"
       "    if s[i] = ' ' then n := n + 1; if s[i] = 'ab' then n := n + 100;\n"
       "    if s[i] <> 'a' then m := m + 1; if s[i] < 'b' then o := o + 1 end;\n"
       "  i := 1; while s[i] <> 'd' do i := i + 1;\n"
       "  Print(n); Print(m); Print(o); Print(i);\n"
       "  try for i := 1 to 20 do if s[i] = 'd' then s := 'x' except Print(ExceptionMessage) end;\n"
       "  Print(i) end.",
       "3|7|5|8|Range check error|9"},
      // A loop whose body only tests a character of a text for one character goes from match to
      // match: the text as each matching turn left it (grown, cut short), one past its end or
      // before its start, a text without the character, a constant of two characters, a break.
      {"PascalScript",
       "var s: String; i, n, start: Integer;\n"
       "begin s := 'ab cd  efg h'; n := 0; start := 1;\n"
       "  for i := 1 to Length(s) do if s[i] = ' ' then begin\n"
       "    n := n * 10 + i - start; start := i + 1 end; Print(n); Print(i);\n"
       "  for i := 3 to 9 do if s[i] = 'q' then n := 0; Print(n); Print(i);\n"
       "  for i := 1 to Length(s) do if s[i] = 'ab' then n := 0; Print(n);\n"
       "  for i := 1 to Length(s) do if s[i] = 'e' then Break; Print(i);\n"
       "  s := 'ab h'; for i := 1 to 30 do if s[i] = 'h' then s := s + 'h'; Print(Length(s));\n"
       "  s := 'a b c d';\n"
       "  try for i := 1 to 7 do if s[i] = ' ' then s := Copy(s, 1, 5)\n"
       "  except Print(ExceptionMessage) end; Print(i);\n"
       "  try for i := 0 to 3 do if s[i] = 'a' then n := 1 except Print(ExceptionMessage) end;\n"
       "  Print(i) end.",
       "2203|12|2203|9|2203|8|31|Range check error|6|Range check error|0"},
      // Copies of an array made before a loop, or inside it by a statement that is not a step,
      // keep their values while the loop writes the array; an array assigned whole inside a loop
      // is written from then on.
      {"PascalScript",
       "var a, b, c: array[0..3] of Integer; v: Variant; i: Integer;\n"
       "begin for i := 0 to 3 do a[i] := i; b := a; v := a;\n"
       "  for i := 0 to 3 do begin a[i] := 7; if i = 1 then c := a end;\n"
       "  Print(b[0]); Print(v[3]); Print(a[0]); Print(c[1]); Print(c[2]);\n"
       "  for i := 0 to 3 do begin a[i] := 5; if i = 1 then a := b end;\n"
       "  Print(a[0]); Print(a[1]); Print(a[2]); Print(b[2]) end.",
       "0|3|7|7|2|0|1|5|2"},
      {"PascalScript",
       "var a, b: array[0..1] of Integer;\n"
       "procedure Fill(v: Integer); var i: Integer; begin for i := 0 to 1 do a[i] := v end;\n"
       "begin Fill(1); b := a; Fill(2); Print(b[0]); Print(a[0]) end.",
       "1|2"},
      {"PascalScript",
       "var a, b: array[0..2] of Integer; i: Integer;\n"
       "function More: Boolean; begin if i = 2 then b := a; Result := i < 3 end;\n"
       "begin i := 0; while More do begin a[i] := 5; i := i + 1 end; Print(b[2]); Print(a[2]) end.",
       "null|5"},
      // An array stored into a Variant array's element by a step is shared, not written after.
      {"PascalScript",
       "var a: array[0..1] of Integer; m: array[0..1] of Variant; w: Variant; i, k: Integer;\n"
       "begin k := 0; for i := 0 to 1 do begin a[k] := i; m[i] := a end;\n"
       "  w := m[0]; Print(w[0]); w := m[1]; Print(w[0]); Print(a[0]) end.",
       "0|1|1"},
      {"BasicScript",
       "Dim a[3], b, i\nFor i = 0 To 2\n  a[i] = i\nNext\nb = a\n"
       "For i = 0 To 2\n  a[i] = 9\nNext\nPrint(b[1])\nPrint(a[1])\n",
       "1|9"},
      {"JScript",
       "var a[3], b, i;\nfor (i = 0; i < 3; i++) a[i] = i;\nb = a;\n"
       "for (i = 0; i < 3; i++) { a[i] = 9; if (i == 0) b = a; }\nPrint(b[0]); Print(b[1]);",
       "9|1"},
      // Writes stepping below an array's low bound, and a loop over an array the host's read hook
      // answers for.
      {"PascalScript",
       "var a: array[1..3] of Integer; i: Integer;\n"
       "begin i := 3; try while True do begin a[i] := i; i := i - 1 end\n"
       "  except Print(ExceptionMessage) end; Print(i); Print(a[1]) end.",
       "Variant or safe array index out of bounds|0|1"},
      {"PascalScript",
       "var Hooked: array[0..9] of Integer; i, n: Integer;\n"
       "begin n := 0; for i := 0 to 9 do Hooked[i] := i;\n"
       "  for i := 0 to 9 do if Hooked[i] > 4 then n := n + Hooked[i]; Print(n) end.",
       "35"},
      // Big arrays, which keep numbers and flags in less memory until another value comes: a
      // sieve; a text stored by a step in the middle of a loop, the steps before and after it
      // and the reads in the same loop; copies before and inside a loop; two dimensions.
      {"PascalScript",
       "var f: array[0..20000] of Boolean; i, j, n: Integer;\n"
       "begin for i := 2 to 20000 do f[i] := True; n := 0;\n"
       "  for i := 2 to 20000 do if f[i] then begin\n"
       "    n := n + 1; j := i * i; while j <= 20000 do begin f[j] := False; j := j + i end end;\n"
       "  Print(n) end.",
       "2262"},
      {"JScript",
       "var f[20001], i, j, n = 0;\n"
       "for (i = 2; i <= 20000; i++) f[i] = true;\n"
       "for (i = 2; i <= 20000; i++) if (f[i]) {\n"
       "  n = n + 1; j = i * i; while (j <= 20000) { f[j] = false; j = j + i; } }\n"
       "Print(n); Print(f[0]);",
       "2262|null"},
      {"PascalScript",
       "var a, c: array[0..19999] of Variant; t: Variant; i, n: Integer;\n"
       "begin t := 'x'; n := 0;\n"
       "  for i := 0 to 19999 do begin a[i] := i; if i = 10000 then a[i] := t;\n"
       "    if i > 0 then c[i] := a[i - 1] end;\n"
       "  for i := 1 to 19999 do if c[i] = a[i - 1] then n := n + 1;\n"
       "  a[3] := 0.5; a[4] := True;\n"
       "  Print(n); Print(c[10001]); Print(a[10000]); Print(a[19999]); Print(a[3]); Print(a[4]) "
       "end.",
       "19999|x|x|19999|0,5|True"},
      {"PascalScript",
       "var a, b, c: array[0..19999] of Integer; i: Integer;\n"
       "begin for i := 0 to 19999 do a[i] := i; b := a;\n"
       "  for i := 0 to 19999 do begin a[i] := 7; if i = 1 then c := a end;\n"
       "  Print(b[0]); Print(b[19999]); Print(a[0]); Print(c[1]); Print(c[2]); Print(c[19999]) "
       "end.",
       "0|19999|7|7|2|19999"},
      {"PascalScript",
       "var g: array[0..199, 0..99] of Variant; i, j, n: Integer;\n"
       "begin for i := 0 to 199 do for j := 0 to 99 do g[i, j] := i - j; n := 0;\n"
       "  for i := 0 to 199 do for j := 0 to 99 do if g[i, j] > 0 then n := n + g[i, j];\n"
       "  g[1, 2] := 'y'; Print(n); Print(g[1, 2]); Print(g[199, 99]) end.",
       "1166650|y|100"},
  };
  AddHostMethods = [this] {
    Script.OnGetVarValue = [](const std::string& name, TqsVarType, const Variant& stored) {
      return name == "Limit" ? Variant(5) : name == "Hooked" ? stored : Null();
    };
    Script.AddVariable("Limit", "Integer", Variant(100));
  };
  for (const auto& c : cases) ExpectSameWithLineHook(c);
}

// An if whose condition is decided where its operands lie (a recursion's test) gives what the
// general way gives: for operands that are not Integers, for a variable the host reads, in an
// else-if chain, after a condition that stopped the run, and with a host that follows the
// lines, which hears the branch's line.
TEST_F(ScriptLanguageRun, IfConditionsInPlaceAsInGeneral) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "var v: Variant; n, i, k: Integer;\n"
       "function Fib(n: Integer): Integer;\n"
       "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
       "begin Print(Fib(20));\n"
       "  for k := 1 to 2 do begin\n"
       "    v := 1.5; if v < 2 then n := v else n := 0; Print(n);\n"
       "    v := '7'; if v > 5 then n := v else n := 0; Print(n);\n"
       "    v := 3; if n > v then n := v else n := 0; Print(n);\n"
       "    if Limit < 10 then n := Limit else n := 0; Print(n) end;\n"
       "  for i := 0 to 3 do begin\n"
       "    if i < 1 then n := i else if i = 2 then n := 20 else n := i * 10; Print(n) end end.",
       "6765|2|7|3|5|2|7|3|5|0|10|20|30"},
      {"C++Script",
       "int n, i; { for (i = 0; i < 3; i++) { if (i < 1) n = i; else n = 7; Print(n); } }",
       "0|7|7"},
      {"BasicScript",
       "Dim n, i\nFor i = 0 To 2\n  If i < 1 Then\n    n = i\n  Else\n    n = 7\n  End If\n"
       "  Print(n)\nNext\n",
       "0|7|7"},
      {"JScript", "var n, i; for (i = 0; i < 3; i++) { if (i < 1) n = i; else n = 7; Print(n); }",
       "0|7|7"},
  };
  AddHostMethods = [this] {
    Script.OnGetVarValue = [](const std::string& name, TqsVarType, const Variant&) {
      return name == "Limit" ? Variant(5) : Null();
    };
    Script.AddVariable("Limit", "Integer", Variant(100));
    Script.AddMethod("function Halt(n: Integer): Integer",
                     [this](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
                       Script.Terminate();
                       return caller.GetParam(0);
                     });
  };
  for (const auto& c : cases) ExpectSameWithLineHook(c);

  EXPECT_EQ(Run("PascalScript",
                "var n: Integer;\n"
                "begin n := 0; if Halt(n) < 1 then n := 1 else n := 2; Print(n) end."),
            "");
  EXPECT_EQ(Script.Find("n")->GetValue().AsInteger(), 0);

  std::string lines;
  Script.OnRunLine = [&lines](TqsScript&, const std::string&, const std::string& position) {
    lines += position.substr(0, position.find(':')) + " ";
  };
  EXPECT_EQ(Run("PascalScript",
                "var n: Integer;\nbegin n := 0;\n  if n < 1 then\n    n := 5\n  else\n"
                "    n := 6;\n  Print(n) end."),
            "5");
  EXPECT_EQ(lines, "2 3 4 7 ");
  Script.OnRunLine = nullptr;
}

// A call of a routine made while it runs leaves the running call's Result as it was where the
// running call reads it after the inner call (F(n - 1) - Result, in a body that assigns Result
// first or not), and else the running call gives the value it assigns last, in an else-if
// chain too; locals in the other languages the same.
TEST_F(ScriptLanguageRun, RecursionsKeepTheRunningCallsResult) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "function Down(n: Integer): Integer;\n"
       "begin if n = 0 then Result := 1 else Result := Down(n - 1) - Result end;\n"
       "function Sum(n: Integer): Integer;\n"
       "begin Result := n; if n > 0 then Result := Sum(n - 1) - Result end;\n"
       "function Fib(n: Integer): Integer;\n"
       "begin if n = 0 then Result := 0 else if n < 3 then Result := 1\n"
       "  else Result := Fib(n - 1) + Fib(n - 2) end;\n"
       "function Depth(n: Integer): String;\n"
       "begin if n > 0 then Result := Depth(n - 1) + IntToStr(n) end;\n"
       "begin Print(Down(5)); Print(Sum(4)); Print(Fib(10)); Print(Depth(3)) end.",
       "1|-10|55|123"},
      {"C++Script",
       "int Sum(int n) { int s; s = n; if (n > 0) s = Sum(n - 1) - s; return s; }\n"
       "{ Print(Sum(4)); }",
       "-10"},
      {"BasicScript",
       "Function Sum(n)\n  Dim s\n  s = n\n  If n > 0 Then\n    s = Sum(n - 1) - s\n  End If\n"
       "  Return s\nEnd Function\nPrint(Sum(4))\n",
       "-10"},
      {"JScript",
       "function Sum(n) { var s = n; if (n > 0) s = Sum(n - 1) - s; return s; }\nPrint(Sum(4));",
       "-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.language, c.source), c.expected) << c.source;
}

// The last call a recursion makes in a run (Fib(n - 2) in Fib(n - 1) + Fib(n - 2)) gives what
// the general way gives, also when a host function inside the recursion calls the routine again
// and reads its parameter back, and a host calling the routine reads its parameter back as it
// passed it.
TEST_F(ScriptLanguageRun, LastCallsOfARecursionAsInGeneral) {
  AddHostMethods = [this] {
    Script.AddMethod(
        "function Again(n: Integer): Integer",
        [this](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
          const int n = caller.GetParam(0).AsInteger();
          Variant params = VarArrayOf({n});
          const Variant value = Script.CallFunctionByRef("Mixed", params);
          return Variant(value.AsInteger() + 1000 * (params.GetElement(0).AsInteger() - n));
        });
  };
  EXPECT_EQ(Run("PascalScript",
                "function Fib(n: Integer): Integer;\n"
                "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
                "function Mixed(n: Integer): Integer;\n"
                "begin if n < 2 then Result := n else Result := Again(n - 1) + Mixed(n - 2) end;\n"
                "function Product(n: Integer): Integer;\n"
                "begin if n < 2 then Result := 1 else Result := n * Product(n - 1) end;\n"
                "begin Print(Fib(15)); Print(Mixed(10)); Print(Product(10)) end."),
            "610|55|3628800");
  for (const char* name : {"Fib", "Mixed"}) {
    Variant params = VarArrayOf({12});
    EXPECT_EQ(Script.CallFunctionByRef(name, params).AsInteger(), 144) << name;
    EXPECT_EQ(params.GetElement(0).AsInteger(), 12) << name;
  }
}

// Programs people write in each language over the class library's objects held in Variants,
// arrays of strings and characters, BasicScript's Set and C++Script's void functions.
TEST_F(ScriptLanguageRun, ObjectsInVariantsStringArraysSetAndVoid) {
  HostList.Add("a");
  HostList.Add("b");
  const LanguageCase cases[] = {
      {"PascalScript",
       "var v: Variant;\nbegin v := TStringList.Create; v.Add('a'); v.Add('b'); Print(v.Count);\n"
       "Print(v.Strings[1]); v.Free end.",
       "2|b"},
      {"PascalScript",
       "var v: Variant;\nbegin v := TStringList.Create;\n"
       "with v do begin Add('a'); Print(Count) end; v.Free end.",
       "1"},
      {"PascalScript",
       "var v: Variant;\nbegin v := HostList; Print(v.Count); Print(v.Strings[0]) end.", "2|a"},
      {"PascalScript",
       "var v, m: Variant;\nbegin v := TList.Create; v.Add(v); Print(v.Count); v.Free;\n"
       "m := TMemoryStream.Create; Print(m.Size); m.Free end.",
       "1|0"},
      {"C++Script",
       "Variant v;\n{ v = new TStringList; v.Add(\"a\"); v.Add(\"b\"); Print(v.Count);\n"
       "Print(v.Strings[1]); delete v; v = HostList; Print(v.Count); }",
       "2|b|2"},
      {"BasicScript",
       "Dim sl\nsl = New TStringList\nsl.Add(\"a\")\nsl.Add(\"b\")\nPrint(sl.Count)\n"
       "Print(sl.Strings[1])\nsl.Free\nh = HostList\nPrint(h.Count)",
       "2|b|2"},
      {"BasicScript",
       "Dim sl\nsl = New TStringList\nWith sl\n  Add(\"a\")\n  Print(Count)\nEnd With\nsl.Free",
       "1"},
      {"JScript",
       "var sl = new TStringList; sl.Add(\"a\"); sl.Add(\"b\"); Print(sl.Count);\n"
       "Print(sl.Strings[1]); sl.Free; var h = HostList; Print(h.Count);",
       "2|b|2"},
      {"JScript",
       "var sl = new TStringList; with (sl) { Add(\"a\"); Print(Count); } sl.Free;\n"
       "var m = new TMemoryStream; Print(m.Size); m.Free;",
       "1|0"},
      {"PascalScript",
       "var a: array[1..3] of String; c: array[0..1] of Char; d: array of String; s: String;\n"
       "begin a[1] := 'x'; a[2] := a[1] + 'y'; c[1] := 'z'; d[0] := 'd'; s := a[2] + c[1] + d[0];\n"
       "Print(s); Print(Length(a)) end.",
       "xyzd|3"},
      {"C++Script",
       "string a[3]; char c[2];\n{ a[0] = \"x\"; a[1] = a[0] + \"y\"; c[1] = \"z\"; Print(a[1] + "
       "c[1]); }",
       "xyz"},
      {"BasicScript",
       "Dim a[3] As String, c[2] As Char\na[0] = \"x\"\na[1] = a[0] & \"y\"\nc[1] = \"z\"\n"
       "Print(a[1] & c[1])",
       "xyz"},
      {"JScript", "var a[3]; a[0] = \"x\"; a[1] = a[0] + \"y\"; Print(a[1]);", "xy"},
      {"BasicScript", "Set x = 3\nPrint(x)", "3"},
      {"BasicScript",
       "Dim sl As TStringList\nSet sl = New TStringList\nsl.Add(\"x\")\nPrint(sl.Strings[0])\n"
       "sl.Free",
       "x"},
      {"C++Script", "void p() { Print(1); }\n{ Print(p()); }", "1|null"},
      {"C++Script",
       "void p() { return; }\nint f() { return 2; }\n{ Variant x = p(); Print(x); "
       "Print(f()); }",
       "null|2"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
  // A host calling a void function, as an event does, reads Null.
  ASSERT_EQ(Run("C++Script", "void p() { }\n{ }"), "");
  EXPECT_TRUE(VarIsNull(Script.CallFunction("p", Null())));
  // Set is a statement of its own line.
  ASSERT_EQ(Run("BasicScript", "Print(1)\nSet x = 2"), "1");
  EXPECT_TRUE(Script.IsExecutableLine(2, ""));
}

// A string list's line compared in a condition or a value (l[i] <> l[i - 1], l[i] >= 'b') is read
// where the list keeps it and gives what the same texts in String variables give: equality by
// the bytes, order by the collation, a line beside a number by the rules; an index outside the
// list and a freed list raise the general read's errors. In each language, with a line hook too.
TEST_F(ScriptLanguageRun, LinesComparedInPlaceAsInGeneral) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "var l: TStringList; i, n, m: Integer; s, t: String; v: Variant;\n"
       "begin l := TStringList.Create; l.Add('b'); l.Add('b'); l.Add('a'); l.Add('B');\n"
       "  l.Add('10'); l.Add('b'); n := 0; m := 0;\n"
       "  for i := 1 to l.Count - 1 do begin\n"
       "    s := l[i]; t := l[i - 1];\n"
       "    if l[i] <> l[i - 1] then n := n + 1; if s <> t then m := m + 1;\n"
       "    if l[i] < l[i - 1] then n := n + 10; if s < t then m := m + 10;\n"
       "    if l[i] >= 'b' then n := n + 100; if s >= 'b' then m := m + 100;\n"
       "    if (i = 1) or (t = l[i]) then n := n + 1000; if (i = 1) or (t = s) then m := m + 1000\n"
       "  end;\n"
       "  v := 10; Print(n); Print(m); Print(l[4] = v); Print('a' = l[2]); Print(l[0] > l[2]);\n"
       "  try if l[6] = l[0] then Print('?') except Print(ExceptionMessage) end;\n"
       "  i := 0; try if l[i] = l[i - 1] then Print('?') except Print(ExceptionMessage) end;\n"
       "  l.Free; try if l[0] = 'b' then Print('?') except Print(ExceptionMessage) end end.",
       "1324|1324|True|True|True|List index out of bounds (6)|List index out of bounds (-1)|"
       "Object has been freed: 'Strings'"},
      {"C++Script",
       "TStringList l = new TStringList; int i, n;\n"
       "{ l.Add(\"b\"); l.Add(\"b\"); l.Add(\"a\"); n = 0;\n"
       "  for (i = 1; i < l.Count; i++) {\n"
       "    if (l[i] != l[i - 1]) n = n + 1; if (l[i] < l[i - 1]) n = n + 10; }\n"
       "  Print(n); try { if (l[3] == \"a\") Print(0); } except { Print(ExceptionMessage); }\n"
       "  delete l; }",
       "11|List index out of bounds (3)"},
      {"BasicScript",
       "Dim l As TStringList\nSet l = New TStringList\nl.Add(\"b\")\nl.Add(\"b\")\nl.Add(\"a\")\n"
       "n = 0\nFor i = 1 To l.Count - 1\n  If l[i] <> l[i - 1] Then\n    n = n + 1\n  End If\n"
       "  If l[i] < l[i - 1] Then\n    n = n + 10\n  End If\nNext\nPrint(n)\n"
       "Try\n  If l[3] = \"a\" Then\n    Print(0)\n  End If\nCatch\n  Print(ExceptionMessage)\n"
       "End Try\nl.Free",
       "11|List index out of bounds (3)"},
      {"JScript",
       "var l = new TStringList; l.Add(\"b\"); l.Add(\"b\"); l.Add(\"a\"); var n = 0;\n"
       "for (i = 1; i < l.Count; i++) {\n"
       "  if (l[i] != l[i - 1]) n = n + 1; if (l[i] < l[i - 1]) n = n + 10; }\n"
       "Print(n); try { if (l[3] == \"a\") Print(0); } except { Print(ExceptionMessage); }\n"
       "l.Free;",
       "11|List index out of bounds (3)"},
  };
  for (const auto& c : cases) ExpectSameWithLineHook(c);
  // A class that declares a default property of its own is read through it, here each line in
  // upper case.
  auto* lists = dynamic_cast<TqsClassVariable*>(Script.Find("TStringList"));
  ASSERT_NE(lists, nullptr);
  lists->AddDefaultProperty(
      "Strings", "Integer", "string",
      [](TObject* instance, TClass, const std::string&, TqsMethodHelper& a) {
        return Variant(
            UpperCase(static_cast<TStringList*>(instance)->Get(a.GetParam(0).AsInteger())));
      },
      true);
  EXPECT_EQ(Run("PascalScript",
                "var l: TStringList;\nbegin l := TStringList.Create; l.Add('b'); l.Add('B');\n"
                "  Print(l[0] = l[1]); Print(l[0] = 'B') end."),
            "True|True");
}

// Copy of a String variable's text whose other arguments run no code is cut where the text lies
// and gives what the general call gives: every start and count below, inside and past the text,
// numbers given as texts, the conversion error of one that is none, a text that is a number. A
// string list's Add and IndexOf take such a piece, a String variable or a constant where it lies,
// and anything else as before. A variable a host's read hook answers for, and a list in one, are
// read through the hook; a class with an Add of its own is called through it.
TEST_F(ScriptLanguageRun, PiecesAndLinesReadInPlaceAsInGeneral) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "var s, t: String; v: Variant; i, j: Integer; l: TStringList;\n"
       "begin s := 'abcdef'; t := '';\n"
       "  for i := -1 to 8 do for j := -1 to 8 do\n"
       "    if Copy(s, i, j) <> Copy(s + '', i, j) then t := t + '!';\n"
       "  Print(t = ''); Print(Copy(s, 2, 3)); v := 12345; Print(Copy(v, 2, 2));\n"
       "  v := '3'; Print(Copy(s, v, 2)); v := 'x';\n"
       "  try Print(Copy(s, v, 2)) except Print(ExceptionMessage) end;\n"
       "  try Print(Copy(s + '', v, 2)) except Print(ExceptionMessage) end;\n"
       "  Print(Copy(Shown, 2, 1)); Print(Listed[1] = 'b'); Print(Listed[0] = Listed[1]);\n"
       "  l := TStringList.Create; l.Add(s); l.Add('lit'); l.Add(Copy(s, 2, 2)); v := 7; "
       "l.Add(v);\n"
       "  l.Add(Copy(s, 2, 2) + '!'); l.Add(Copy(v, 1, 1)); Print(l.CommaText);\n"
       "  Print(l.IndexOf(Copy(s, 2, 2))); Print(l.IndexOf('LIT')); Print(l.IndexOf(s));\n"
       "  Listed.Add(Copy(s, 1, 1)); Print(Listed.Count); l.Free;\n"
       "  try l.Add(Copy(s, 1, 1)) except Print(ExceptionMessage) end end.",
       "True|bcd|23|cd|Could not convert variant of type (String) into type (Integer)|"
       "Could not convert variant of type (String) into type (Integer)|y|True|False|"
       "abcdef,lit,bc,7,bc!,7|2|1|0|3|Object has been freed: 'Add'"},
      {"C++Script",
       "string s = \"abcdef\"; int i = 2;\n"
       "{ Print(Copy(s, i, i + 1)); Print(Copy(s, i + 4, 3)); Print(Copy(Shown, i, 1)); }",
       "bcd|f|y"},
      {"BasicScript",
       "Dim s As String\ns = \"abcdef\"\ni = 2\nPrint(Copy(s, i, i + 1))\n"
       "Print(Copy(s, i + 4, 3))\nPrint(Copy(Shown, i, 1))",
       "bcd|f|y"},
      {"JScript",
       "var s = \"abcdef\"; var i = 2;\n"
       "Print(Copy(s, i, i + 1)); Print(Copy(s, i + 4, 3)); Print(Copy(Shown, i, 1));",
       "bcd|f|y"},
  };
  HostList.Clear();
  HostList.Add("a");
  HostList.Add("b");
  TStringList stored;
  AddHostMethods = [this, &stored] {
    Script.OnGetVarValue = [this](const std::string& name, TqsVarType, const Variant&) {
      if (name == "Shown") return Variant("xyz");
      return name == "Listed" ? Variant(static_cast<const TObject*>(&HostList)) : Null();
    };
    Script.AddVariable("Shown", "String", Variant(""));
    Script.AddVariable("Listed", "TStringList", Variant(static_cast<const TObject*>(&stored)));
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.language, c.source), c.expected) << c.source;
  EXPECT_EQ(stored.Count(), 0);
  // A host's list that runs script code as it adds a line, here code that assigns the very
  // variable given, adds the text the variable held.
  HostList.Clear();
  HostList.OnChanging = [this](TObject*) { Script.CallFunction("Change", Null()); };
  EXPECT_EQ(Run("PascalScript",
                "var s: String; l: TStringList;\nprocedure Change; begin s := 'changed' end;\n"
                "begin s := 'a text longer'; s := s + ' than a short one'; l := HostList;\n"
                "  l.Add(s); Print(l[0]); Print(s) end."),
            "a text longer than a short one|changed");
  HostList.OnChanging = nullptr;
  auto* lists = dynamic_cast<TqsClassVariable*>(Script.Find("TStringList"));
  ASSERT_NE(lists, nullptr);
  lists->AddMethod("function Add(const S: string): Integer", [](TObject* instance, TClass,
                                                                const std::string&,
                                                                TqsMethodHelper& a) {
    return Variant(static_cast<TStringList*>(instance)->Add(UpperCase(a.GetParam(0).AsString())));
  });
  EXPECT_EQ(Run("PascalScript",
                "var s: String; l: TStringList;\n"
                "begin s := 'abc'; l := TStringList.Create; l.Add(Copy(s, 2, 2)); l.Add(s);\n"
                "  Print(l.CommaText) end."),
            "BC,ABC");
}

// A statement that calls a string list's Add with a constant, a String variable or a piece of one
// goes the general way on its first run and takes the text where it lies on the later ones: a
// loop adds what the general way adds in every language, with a line hook and with a loop hook
// too. A later turn on a freed object fails as the first would, a list in a variable the host's
// read hook answers for is the hook's, and a host's list that runs script code assigning the
// variable as it adds a line adds the text the variable held, on every turn.
TEST_F(ScriptLanguageRun, RepeatedTextCallsAsInGeneral) {
  const LanguageCase cases[] = {
      {"PascalScript",
       "var l: TStringList; s: String; i: Integer;\n"
       "begin l := TStringList.Create; s := 'abc';\n"
       "  for i := 1 to 3 do begin l.Add('k'); l.Add(s); l.Add(Copy(s, i, 1)); s := s + 'd' end;\n"
       "  Print(l.CommaText); Print(l.IndexOf('abcd')); l.Free end.",
       "k,abc,a,k,abcd,b,k,abcdd,c|4"},
      {"C++Script",
       "TStringList l = new TStringList; string s = \"abc\"; int i;\n"
       "{ for (i = 1; i <= 3; i++) { l.Add(\"k\"); l.Add(s); l.Add(Copy(s, i, 1)); s = s + \"d\"; "
       "}\n"
       "  Print(l.CommaText); Print(l.IndexOf(\"abcd\")); delete l; }",
       "k,abc,a,k,abcd,b,k,abcdd,c|4"},
      {"BasicScript",
       "Dim l As TStringList\nSet l = New TStringList\ns = \"abc\"\n"
       "For i = 1 To 3\n  l.Add(\"k\")\n  l.Add(s)\n  l.Add(Copy(s, i, 1))\n  s = s + \"d\"\nNext\n"
       "Print(l.CommaText)\nPrint(l.IndexOf(\"abcd\"))\nl.Free",
       "k,abc,a,k,abcd,b,k,abcdd,c|4"},
      {"JScript",
       "var l = new TStringList; var s = \"abc\";\n"
       "for (var i = 1; i <= 3; i++) { l.Add(\"k\"); l.Add(s); l.Add(Copy(s, i, 1)); s = s + "
       "\"d\"; }\n"
       "Print(l.CommaText); Print(l.IndexOf(\"abcd\")); l.Free;",
       "k,abc,a,k,abcd,b,k,abcdd,c|4"},
      {"PascalScript",
       "var l: TStringList; i: Integer;\n"
       "begin l := TStringList.Create;\n"
       "  for i := 1 to 3 do begin l.Add('x'); Print(l.Count); if i = 2 then l.Free end end.",
       "1|2 raised: Object has been freed: 'Add'"},
  };
  for (const auto& c : cases) ExpectSameWithLineHook(c);
  int turns = 0;
  SetScriptLoopHook([&turns](TqsScript&) { ++turns; });
  for (const auto& c : cases) EXPECT_EQ(Run(c.language, c.source), c.expected) << c.source;
  SetScriptLoopHook(nullptr);
  EXPECT_GT(turns, 0);

  TStringList stored;
  AddHostMethods = [this, &stored] {
    Script.OnGetVarValue = [this](const std::string& name, TqsVarType, const Variant&) {
      return name == "Listed" ? Variant(static_cast<const TObject*>(&HostList)) : Null();
    };
    Script.AddVariable("Listed", "TStringList", Variant(static_cast<const TObject*>(&stored)));
  };
  HostList.Clear();
  EXPECT_EQ(
      Run("PascalScript",
          "var i: Integer; begin for i := 1 to 3 do Listed.Add('x'); Print(Listed.Count) end."),
      "3");
  EXPECT_EQ(HostList.Count(), 3);
  EXPECT_EQ(stored.Count(), 0);
  AddHostMethods = nullptr;

  HostList.Clear();
  HostList.OnChanging = [this](TObject*) { Script.CallFunction("Change", Null()); };
  EXPECT_EQ(Run("PascalScript",
                "var s: String; i: Integer; l: TStringList;\n"
                "procedure Change; begin s := s + '+' end;\n"
                "begin s := 'a'; l := HostList; for i := 1 to 3 do l.Add(s);\n"
                "  Print(l.CommaText); Print(s) end."),
            "a,a+,a++|a+++");
  HostList.OnChanging = nullptr;
}

// Errors say what is wrong where it is: the first statement of a routine, a misspelt routine
// where names declare themselves, and members of nil or freed objects.
TEST_F(ScriptLanguageRun, ErrorsPointAtTheMistake) {
  const LanguageCase cases[] = {
      {"BasicScript", "Sub S()\n  Return 1 +\nEnd Sub\nS", "error: End of line expected at 2:12"},
      {"BasicScript", "Function F(a)\n  Return a +\nEnd Function",
       "error: End of line expected at 2:12"},
      {"BasicScript", "Prnt(1)", "error: Undeclared identifier: 'Prnt' at 1:5"},
      {"BasicScript", "Prnt()", "error: Undeclared identifier: 'Prnt' at 1:5"},
      {"JScript", "Prnt(1);", "error: Undeclared identifier: 'Prnt' at 1:5"},
      {"JScript", "Prnt();", "error: Undeclared identifier: 'Prnt' at 1:5"},
      {"PascalScript",
       "var l: TStringList;\nbegin l := TStringList.Create; l.Free; l.Add('x') end.",
       " raised: Object has been freed: 'Add'"},
      {"PascalScript",
       "var l: TStringList;\nbegin l := TStringList.Create; l.Free; Print(l.Count) end.",
       " raised: Object has been freed: 'Count'"},
      {"C++Script", "{ TStringList l = new TStringList; delete l; l.Add(\"x\"); }",
       " raised: Object has been freed: 'Add'"},
      {"JScript", "var sl = new TStringList; sl.Free; sl.Add(\"x\");",
       " raised: Object has been freed: 'Add'"},
      {"PascalScript", "var l: TStringList;\nbegin l.Add('x') end.",
       " raised: Object is nil: 'Add'"},
      {"PascalScript", "var l: TStringList;\nbegin l := nil; Print(l.Count) end.",
       " raised: Object is nil: 'Count'"},
      {"BasicScript", "Dim sl\nsl.Add(\"x\")", " raised: Object is nil: 'Add'"},
      {"PascalScript", "var l: TStringList;\nbegin l.Free end.", " raised: Object is nil: 'Free'"},
      // Freeing a freed object frees nothing.
      {"PascalScript",
       "var l: TStringList;\nbegin l := TStringList.Create; l.Free; l.Free; Print('ok') end.",
       "ok"},
      {"PascalScript",
       "var l: TStringList;\nbegin try l.Add('x') except Print(ExceptionClassName) end end.",
       "EInvalidCast"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(Run(c.language, c.source), c.expected) << c.language << ": " << c.source;
}

// An else-if chain is not nesting: thousands of branches compile and run in each language.
TEST_F(ScriptLanguageRun, LongElseIfChains) {
  const int branches = 2000;
  std::string pascal = "var x: Integer;\nbegin x := 1999;\nif x = 0 then Print(0)\n";
  std::string braces = "if (x == 0) Print(0);\n";
  std::string basic = "x = 1999\nIf x = 0 Then\n  Print(0)\n";
  for (int i = 1; i < branches; ++i) {
    const std::string n = std::to_string(i);
    pascal += "else if x = " + n + " then Print(" + n + ")\n";
    braces += "else if (x == " + n + ") Print(" + n + ");\n";
    basic += "ElseIf x = " + n + " Then\n  Print(" + n + ")\n";
  }
  EXPECT_EQ(Run("PascalScript", pascal + "else Print(-1) end."), "1999");
  EXPECT_EQ(Run("C++Script", "int x = 1999;\n{\n" + braces + "else Print(-1); }"), "1999");
  EXPECT_EQ(Run("JScript", "var x = 1999;\n" + braces + "else Print(-1);"), "1999");
  EXPECT_EQ(Run("BasicScript", basic + "Else\n  Print(-1)\nEnd If"), "1999");
  // Run again and again, each branch and the else are taken as their conditions say.
  EXPECT_EQ(Run("PascalScript",
                "var i: Integer;\nbegin for i := 1 to 4 do\n"
                "  if i = 1 then Print('a') else if i = 3 then Print('c') else Print('-')\nend."),
            "a|-|c|-");
  EXPECT_EQ(Run("BasicScript",
                "For i = 1 To 4\n  If i = 2 Then\n    Print(\"b\")\n  ElseIf i = 4 Then\n"
                "    Print(\"d\")\n  Else\n    Print(\"-\")\n  End If\nNext"),
            "-|b|-|d");
  // Dangling else still belongs to the nearest if, and a bad else-if part is reported there.
  EXPECT_EQ(Run("PascalScript",
                "begin if 1 = 2 then Print(1) else if 1 = 1 then if 1 = 2 then "
                "Print(2) else Print(3) end."),
            "3");
  EXPECT_EQ(Run("C++Script", "{ if (1 == 2) Print(1); else if 1 == 1) Print(2); }"),
            "error: '(' expected at 1:33");
}

// However long or deep a program is, it ends in a compile error, a run-time error or a result.
TEST_F(ScriptLanguageRun, HugeAndDeepProgramsEndWithoutACrash) {
  auto chain = [](int operators) {
    std::string text = "1";
    for (int i = 0; i < operators; ++i) text += "+1";
    return text;
  };
  const std::string deep = chain(40000);
  const std::pair<const char*, std::string> tooDeep[] = {
      {"PascalScript", "begin Print(" + deep + ") end."},
      {"C++Script", "{ Print(" + deep + "); }"},
      {"BasicScript", "Print(" + deep + ")"},
      {"JScript", "var x = " + deep + "; Print(x);"},
      {"PascalScript", "begin Print(" + std::string(100000, '(') + "1) end."},
      {"BasicScript", "x = " +
                          [] {
                            std::string nots;
                            for (int i = 0; i < 50000; ++i) nots += "Not ";
                            return nots;
                          }() +
                          "True"},
      {"JScript", std::string(5000, '{') + std::string(5000, '}')},
  };
  for (const auto& [language, source] : tooDeep) {
    const std::string result = Run(language, source);
    EXPECT_TRUE(result.starts_with("error: Nesting too deep at 1:")) << language << ": " << result;
  }
  EXPECT_EQ(Run("JScript", "var x = " + chain(1999) + "; Print(x);"), "2000");
  EXPECT_EQ(Script.Evaluate(chain(40000)).AsString(), "Nesting too deep");
  EXPECT_TRUE(Script.EvaluateError);
}

}  // namespace
