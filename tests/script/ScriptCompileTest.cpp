// PascalScript sources compiled into entries and statements and run: declarations, routines,
// the statement kinds, the build errors with their positions, folding into compound
// assignments, with statements, late binding and members of owned components.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Published.h"
#include "script/qs_expressions.h"
#include "script/qs_loophook.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_statements.h"
#include "script/qs_tools.h"
#include "support/RaisedMessage.h"

namespace {

class TCaptionedPart : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TCaptionedPart, TComponent>(
        "TCaptionedPart",
        [](TClassBuilder<TCaptionedPart>& c) { c.Prop("Caption", &TCaptionedPart::Caption); });
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string Caption;
};

class TPartHolder : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TPartHolder, TComponent>(
        "TPartHolder", [](TClassBuilder<TPartHolder>& c) { c.Prop("Title", &TPartHolder::Title); });
  }
  TClass ClassType() const override { return StaticClass(); }
  std::string Title;
};

class ScriptCompile : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    Script.AddRTTI();
    Holder.SetName("Holder1");
    Holder.Title = "holder";
    Part.SetName("Part1");
    Part.Caption = "part";
  }
  void TearDown() override { UnregisterScriptLanguages(); }

  // The message and position of a failed compile, or "" after a successful one.
  std::string Compile(const std::string& source) {
    Script.Clear();
    Script.AddClass(TCaptionedPart::StaticClass(), "");
    Script.AddClass(TPartHolder::StaticClass(), "");
    Script.AddObject("Holder1", &Holder);
    Script.Lines.SetText(source);
    if (Script.Compile()) return {};
    return Script.ErrorMessage + " at " + Script.ErrorPosition;
  }
  // Compiles and runs the source; the text of its variable r, or the compile error.
  std::string Run(const std::string& source) {
    std::string error = Compile(source);
    if (!error.empty()) return "error: " + error;
    try {
      Script.Execute();
      return Script.Find("r")->GetValue().AsString();
    } catch (const Exception& error) {
      return "raised: " + error.Message();
    }
  }

  // A source, what its variable r reads after the run, and a name telling the case.
  struct ProgramCase {
    const char* name;
    const char* source;
    const char* r;
  };
  void ExpectResults(std::span<const ProgramCase> cases) {
    for (const ProgramCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Run(c.source), c.r);
    }
  }

  TqsScript Script;
  TPartHolder Holder{nullptr};
  TCaptionedPart Part{&Holder};
};

TEST_F(ScriptCompile, ProgramsRun) {
  const ProgramCase cases[] = {
      {"two names share one initial value",
       "var a, b: Integer = 5; r: Integer;\n"
       "begin r := a + b end.",
       "10"},
      {"recursion",
       "var r: Integer;\n"
       "function Fib(n: Integer): Integer;\n"
       "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
       "begin r := Fib(15) end.",
       "610"},
      {"recursion keeps each level's text and Variant locals, also when the deepest raises",
       "var r: String;\n"
       "function Walk(n: Integer): String; var t: String; v: Variant;\n"
       "begin t := IntToStr(n); v := t + t;\n"
       "  if n = 0 then RaiseException('deep');\n"
       "  try Result := Walk(n - 1) except Result := ExceptionMessage end;\n"
       "  Result := Result + '/' + t + v end;\n"
       "begin r := Walk(3) + ' ' + Walk(1) end.",
       "deep/111/222/333 deep/111"},
      {"a recursive call's var argument naming the caller's own local keeps the new value",
       "var r: Integer;\n"
       "procedure Tally(n: Integer; var total: Integer); var mine: Integer;\n"
       "begin if n = 0 then total := 100\n"
       "  else begin mine := 0; Tally(n - 1, mine); total := mine + 1 end end;\n"
       "begin Tally(3, r) end.",
       "103"},
      {"a lone argument of a variable plus or minus a constant arrives as the expression "
       "gives it: past the Integer range as an Int64, from a Double as a Double",
       "var r: String; big, small: Integer; d: Double;\n"
       "function Echo(v: Variant): Variant; begin Result := v end;\n"
       "begin big := 2147483647; small := -2147483648; d := 1.5;\n"
       "  r := VarToStr(Echo(big + 1)) + ' ' + VarToStr(Echo(small - 1)) + ' ' +\n"
       "    VarToStr(Echo(d + 1) * 2) + ' ' + VarToStr(Echo(big - 7)) end.",
       "2147483648 -2147483649 5 2147483640"},
      {"an exit leaves only the call it runs in, also inside a recursion",
       "var r: Integer;\n"
       "procedure Descend(n: Integer);\n"
       "begin if n = 0 then Exit; Descend(n - 1); r := r + 1 end;\n"
       "begin r := 0; Descend(3); r := r + 100 end.",
       "103"},
      {"Int64 takes part in arithmetic and comparisons as the other numbers do",
       "var r: String; n: Int64; i: Integer;\n"
       "begin n := StrToInt64('5000000000') + 1; i := 3; n := n * 2 - i;\n"
       "  r := IntToStr(n) + ' ' + IntToStr(StrToInt64('7') div 2) + ' ' +\n"
       "    FloatToStr(StrToInt64('3') / 2 + 0.25);\n"
       "  if n > i then r := r + ' more';\n"
       "  for n := StrToInt64('4294967296') to StrToInt64('4294967297') do r := r + ' ' + "
       "IntToStr(n)\n"
       "end.",
       "9999999999 3 1,75 more 4294967296 4294967297"},
      {"an Int64 beyond an Integer's range fails where an Integer takes it",
       "var r: Integer;\nbegin r := StrToInt64('5000000000') + 1 end.",
       "raised: Could not convert variant of type (Int64) into type (Integer)"},
      {"routine called before its body",
       "var r: String;\n"
       "procedure A; begin r := r + 'a'; B end;\n"
       "procedure B; begin r := r + 'b' end;\n"
       "begin A end.",
       "ab"},
      {"var parameter and filled optional",
       "var r: String;\n"
       "procedure P(x: Integer; var y: String; z: Integer = 7);\n"
       "begin y := IntToStr(x + z) end;\n"
       "begin P(1, r) end.",
       "8"},
      {"array 1..5 and Length",
       "var a: array[1..5] of Integer; i: Integer; r: Integer;\n"
       "begin for i := 1 to 5 do a[i] := i * i; r := a[5] + Length(a) end.",
       "30"},
      {"array elements by index expressions, stored as the element type",
       "var a: array[1..4] of Integer; i: Integer; v: Variant; r: String;\n"
       "begin for i := 1 to 3 do a[i + 1] := a[i] + i; v := '5'; a[4 - 3] := v;\n"
       "v := 1.0; r := IntToStr(a[2 * 2]) + ',' + IntToStr(a[1]) + ',' + IntToStr(a[v + 1]) end.",
       "6,5,1"},
      {"array index expression out of bounds",
       "var a: array[1..4] of Integer; i: Integer; r: Integer;\n"
       "begin i := 4; r := a[i + 1] end.",
       "raised: Variant or safe array index out of bounds"},
      {"array element stored by an index expression out of bounds",
       "var a: array[1..4] of Integer; i: Integer; r: Integer;\n"
       "begin i := 0; a[i * 2] := 1 end.",
       "raised: Variant or safe array index out of bounds"},
      {"array index variable beside a constant reaches both bounds, and one past each fails",
       "var a: array[1..4] of Integer; i: Integer; r: String;\n"
       "begin for i := 2 to 5 do a[i - 1] := i; i := 3; a[i + 1] := a[i - 2] + a[i + 1];\n"
       "r := IntToStr(a[i - 2]) + IntToStr(a[i + 1]);\n"
       "i := 1; try r := r + IntToStr(a[i - 1]) except r := r + '<' end;\n"
       "i := 4; try a[i + 1] := 0 except r := r + '>' end end.",
       "27<>"},
      {"array index variable at the largest Integer plus one",
       "var a: array[1..4] of Integer; i: Integer; r: Integer;\n"
       "begin i := 2147483647; r := a[i + 1] end.",
       "raised: Could not convert variant of type (Int64) into type (Integer)"},
      {"array index of two variables and a constant reaches both bounds, and one past each fails",
       "var a: array[0..4] of Integer; i, j: Integer; v: Variant; r: String;\n"
       "begin i := 3; j := 1; a[i + j] := 4; a[i - j - 2] := 7; v := '5'; a[i - j + 1] := v;\n"
       "v := 2.0; r := IntToStr(a[i + j]) + IntToStr(a[j - i + 2]) + IntToStr(a[v + j]);\n"
       "try r := r + IntToStr(a[i + j + 1]) except r := r + '>' end;\n"
       "try a[j - i - 1] := 0 except r := r + '<' end end.",
       "475><"},
      {"array index of two variables beyond the largest Integer",
       "var a: array[1..4] of Integer; i, j: Integer; r: Integer;\n"
       "begin i := 2147483647; j := 1; r := a[i + j] end.",
       "raised: Could not convert variant of type (Int64) into type (Integer)"},
      {"a condition's not of a Boolean variable or element is its opposite, of an Integer its "
       "complement",
       "var b: Boolean; i: Integer; a: array[0..1] of Boolean; r: String;\n"
       "begin b := False; i := 1; a[1] := True; r := '';\n"
       "if not b then r := r + 'b'; if not a[i] then r := r + 'x' else r := r + 'a';\n"
       "if not i then r := r + 'i'; i := -1; if not i then r := r + '?' end.",
       "bai"},
      {"a recursive search marks and tests the diagonals at sums of two variables",
       "var Columns: array[0..5] of Boolean; Rising, Falling: array[0..10] of Boolean;\n"
       "  r: Integer;\n"
       "function Place(row: Integer): Integer;\n"
       "var column, n: Integer;\n"
       "begin\n"
       "  if row = 6 then begin Result := 1; Exit end;\n"
       "  n := 0;\n"
       "  for column := 0 to 5 do\n"
       "    if not Columns[column] and not Rising[row + column] and\n"
       "       not Falling[row - column + 5] then begin\n"
       "      Columns[column] := True; Rising[row + column] := True;\n"
       "      Falling[row - column + 5] := True;\n"
       "      n := n + Place(row + 1);\n"
       "      Columns[column] := False; Rising[row + column] := False;\n"
       "      Falling[row - column + 5] := False\n"
       "    end;\n"
       "  Result := n\n"
       "end;\n"
       "begin r := Place(0) end.",
       "4"},
      {"an index with a call runs once, also where the element is outside",
       "var a: array[1..4] of Integer; n: Integer; r: String;\n"
       "function Next: Integer; begin n := n + 1; Result := n end;\n"
       "begin a[Next] := 5; r := IntToStr(a[Next - 1]);\n"
       "try r := r + IntToStr(a[Next + 10]) except end;\n"
       "try a[Next * 10] := 1 except end; r := r + ',' + IntToStr(n) end.",
       "5,4"},
      {"an array copied keeps its elements when the copy's change",
       "var a, b: array[1..2] of Integer; i: Integer; r: String;\n"
       "begin i := 1; a[i] := 1; b := a; b[i] := 9; a[i + 1] := 2;\n"
       "r := IntToStr(a[i]) + IntToStr(a[i + 1]) + IntToStr(b[i]) + IntToStr(b[i + 1]) end.",
       "1290"},
      {"an array in a Variant is written in place, and a copy of it keeps its elements",
       "var v, w: Variant; r: String;\n"
       "begin v := VarArrayCreate([0, 2], varVariant); v[0] := 1; w := v; v[1] := 2; w[2] := 3;\n"
       "v[2] := v[0] + v[1]; r := VarToStr(v[0]) + VarToStr(v[1]) + VarToStr(v[2]) + '/' +\n"
       "VarToStr(w[0]) + VarToStr(w[1]) + VarToStr(w[2]) end.",
       "123/13"},
      {"a dynamic array's elements after SetLength",
       "var d: array of Integer; i: Integer; r: String;\n"
       "begin SetLength(d, 2); i := 1; d[i] := 5; SetLength(d, 4); d[i + 2] := d[i] + 1;\n"
       "r := IntToStr(d[i]) + IntToStr(d[i + 2]) + IntToStr(Length(d));\n"
       "SetLength(d, 1); try r := r + IntToStr(d[i]) except r := r + '!' end end.",
       "564!"},
      {"an element beside a call is read after it, which may change or remove the element",
       "var d: array of Integer; i: Integer; r: String;\n"
       "function Grow: Integer; begin d[i] := 9; Result := 5 end;\n"
       "function Shrink: Integer; begin SetLength(d, 1); Result := 5 end;\n"
       "begin SetLength(d, 3); i := 2; d[i] := 1;\n"
       "if Grow < d[i] then r := 'after' else r := 'before';\n"
       "try if Shrink < d[i] then r := r + '?' except r := r + '!' end end.",
       "after!"},
      {"an element passed by reference takes the routine's value",
       "var a: array[0..2] of Integer; i: Integer; r: String;\n"
       "procedure Twice(var x: Integer); begin x := x * 2 end;\n"
       "begin i := 1; a[i] := 4; Twice(a[i]); Twice(a[i + 1]); a[i + 1] := a[i + 1] + 3;\n"
       "Twice(a[i + 1]); r := IntToStr(a[i]) + IntToStr(a[i + 1]) end.",
       "86"},
      {"two-dimensional array",
       "var m: array[0..2, 0..1] of Integer; r: Integer;\n"
       "begin m[2, 1] := 7; r := m[2, 1] end.",
       "7"},
      {"string characters",
       "var s, r: String;\n"
       "begin s := 'abc'; s[2] := 'x'; r := s + s[3] end.",
       "axcc"},
      {"constant evaluated once", "const c = 10 div 4; var r: Integer; begin r := c end.", "2"},
      {"downto, while, repeat",
       "var i, r: Integer;\n"
       "begin for i := 3 downto 1 do r := r * 10 + i;\n"
       "while r > 300 do r := r - 100; repeat r := r + 1 until r mod 5 = 0 end.",
       "225"},
      {"case with ranges and else",
       "var i: Integer; r: String;\n"
       "begin for i := 0 to 4 do case i of 1, 2..3: r := r + 'x'; else r := r + '-' end end.",
       "-xxx-"},
      {"try except",
       "var r: String;\n"
       "begin try RaiseException('boom') except r := ExceptionMessage end end.",
       "boom"},
      {"try finally with exit",
       "var r: String;\n"
       "procedure P; begin try exit finally r := 'done' end end;\n"
       "begin P end.",
       "done"},
      {"set membership", "var r: Boolean; begin r := (3 in [1, 2..4]) and not (5 in [1]) end.",
       "True"},
      {"published property of a registered object", "var r: String; begin r := Holder1.Title end.",
       "holder"},
      {"owned component through the holder",
       "var r: String; begin Holder1.Part1.Caption := 'set'; r := Holder1.Part1.Caption end.",
       "set"},
      {"with on a class", "var r: String; begin with Holder1 do r := Title end.", "holder"},
      {"late-bound member of a Variant",
       "var v: Variant; r: String; begin v := Holder1; r := v.Title end.", "holder"},
      {"with on a Variant",
       "var v: Variant; r: String;\n"
       "begin v := Holder1; with v do r := Title end.",
       "holder"},
  };
  ExpectResults(cases);
}

TEST_F(ScriptCompile, TerminateInsideARecursionStopsEveryLevel) {
  // A call inside a running call of the same routine shares its variables' script: ending the
  // inner call must not clear the stop for the calls around it.
  Script.AddMethod("procedure StopNow", [this](TObject*, TClass, const std::string&,
                                               TqsMethodHelper&) {
    Script.Terminate();
    return Null();
  });
  Script.Lines.SetText(
      "var r: Integer;\n"
      "procedure Descend(n: Integer);\n"
      "begin if n = 0 then StopNow else Descend(n - 1); r := r + 1 end;\n"
      "begin r := 0; Descend(3); r := r + 100 end.");
  ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage;
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsInteger(), 0);
  EXPECT_FALSE(Script.StopRequested);
  auto& descend = static_cast<TqsProcVariable&>(*Script.Find("Descend"));
  EXPECT_FALSE(descend.LocalScript->StopRequested);
  EXPECT_FALSE(descend.InProgress);
}

TEST_F(ScriptCompile, BuildErrorsWithTheirPositions) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"var i: Integer;\nbegin\n  i := 1.5\nend.",
       "Incompatible types: 'Integer', 'Extended' at 3:3"},
      {"procedure P(x, y: Integer; z: Integer = 1); begin end;\nbegin\n  P(1)\nend.",
       "Not enough actual parameters at 3:4"},
      {"procedure P(x: Integer); begin end;\nbegin\n  P(1, 2)\nend.",
       "Too many actual parameters at 3:4"},
      {"var s: String;\nbegin\n  for s := 1 to 2 do\nend.",
       "For loop variable must be numeric variable at 3:8"},
      {"begin\n  for Holder1 := 1 to 2 do\nend.",
       "For loop variable must be numeric variable at 2:14"},
      {"begin\n  Holder1.Title := 1\nend.", "Incompatible types: 'String', 'Integer' at 2:3"},
      {"begin\n  x := 1\nend.", "Undeclared identifier: 'x' at 2:4"},
      {"var a: Integer;\nvar a: String;\nbegin end.", "Identifier redeclared: 'a' at 2:6"},
      {"var i: Integer;\nbegin\n  with i do i := 1\nend.", "Class type required at 3:9"},
      {"var s: String;\nbegin\n  s.Caption := 'x'\nend.",
       "Strings doesn't have properties or methods at 3:12"},
      {"const c = 1;\nbegin\n  c := 2\nend.", "Left side cannot be assigned to at 3:3"},
      {"var i: Integer;\nbegin\n  i[1] := 2\nend.", "Array type required at 3:5"},
      {"var t: TNoSuchType;\nbegin end.", "Unknown type: 'TNoSuchType' at 1:19"},
      {"var r: Variant;\nbegin\n  r := Holder1[0]\nend.",
       "Class TPartHolder does not have a default property at 3:16"},
      {"begin\n  Holder1.Missing := 1\nend.", "Undeclared identifier: 'Missing' at 2:18"},
      {"var i: Integer; s: String;\nbegin\n  i := 1 + s\nend.", "Incompatible types at 3:11"},
      {"const c = 1 div 0;\nbegin end.", "Division by zero at 1:18"},
      {"var a: array[0..2000000000] of Integer;\nbegin end.",
       "Error creating variant or safe array at 1:27"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.source), c.error) << c.source;
}

TEST_F(ScriptCompile, AdditionFoldsIntoPlusAssignmentOnlyWhereOrderDoesNotMatter) {
  ASSERT_EQ(Compile("var x: Integer; s, t: String;\n"
                    "begin x := x + 1; s := t + s; x := 2 + x; x := x - 3; s := s + t + 'x' end."),
            "");
  TqsStatement& main = Script.MainStatement();
  ASSERT_EQ(main.Count(), 5);
  auto compound = [&](int i) {
    auto* statement = dynamic_cast<TqsCompoundAssignmentStmt*>(main.Child(i));
    return statement ? statement->Operator : ' ';
  };
  EXPECT_EQ(compound(0), '+');
  EXPECT_EQ(compound(1), ' ');
  EXPECT_EQ(compound(2), '+');
  EXPECT_EQ(compound(3), '-');
  EXPECT_EQ(compound(4), '+');
}

// s := s + e and s := s + a + b ... append to the text where it lies; what they give must stay
// what reading s first and joining the operands one after the other gives.
TEST_F(ScriptCompile, AppendingToATextGivesWhatReadingItFirstGives) {
  const ProgramCase cases[] = {
      {"a chain of texts and a number made text",
       "var r: String; begin r := 'a'; r := r + 'b' + IntToStr(2) + 'c' end.", "ab2c"},
      {"an operand reading the text sees it without this statement's pieces",
       "var r: String; begin r := 'ab'; r := r + '-' + IntToStr(Length(r)) + r end.", "ab-2ab"},
      {"a call in the operand that assigns the text joins to the text read first",
       "var r: String;\n"
       "function Touch: String; begin r := 'changed'; Result := '+' end;\n"
       "begin r := 'start'; r := r + Touch end.",
       "start+"},
      {"the same in a chain, whose later operand reads the new text",
       "var r: String;\n"
       "function Touch: String; begin r := 'changed'; Result := '+' end;\n"
       "begin r := 'start'; r := r + Touch + r end.",
       "start+changed"},
      {"a function's Result grown by a call of the same function",
       "var r: String;\n"
       "function Build(n: Integer): String;\n"
       "begin Result := IntToStr(n); if n > 0 then Result := Result + ',' + Build(n - 1) end;\n"
       "begin r := Build(3) end.",
       "3,2,1,0"},
      {"a local text grown by a call of the same routine",
       "var r: String;\n"
       "function Chain(n: Integer): String; var t: String;\n"
       "begin t := IntToStr(n); if n > 0 then t := t + '<' + Chain(n - 1); Result := t end;\n"
       "begin r := Chain(3) end.",
       "3<2<1<0"},
      {"a nested routine that assigns the local being appended to",
       "var r: String;\n"
       "function Outer: String; var t: String;\n"
       "  function Inner: String; begin t := 'x'; Result := 'i' end;\n"
       "begin t := 'o'; t := t + Inner; Result := t end;\n"
       "begin r := Outer end.",
       "oi"},
      {"a parameter", "var r: String;\n"
       "procedure P(s: String); begin s := s + 'x' + 'y'; r := s end;\n"
       "begin P('a') end.",
       "axy"},
      {"a Variant holding text, then a number, by the Variant rules",
       "var v: Variant; r: String;\n"
       "begin v := 'a'; v := v + 'b' + 'c'; r := v; v := 1; v := v + '2'; r := r + IntToStr(v) end.",
       "abc3"},
      {"an operand that raises appends nothing, and the next append works",
       "var r: String;\n"
       "begin r := 'a'; try r := r + 'b' + IntToStr(StrToInt('x')) except end; r := r + 'c' end.",
       "ac"},
      {"a million appends",
       "var r: String; i: Integer;\n"
       "begin for i := 1 to 1000000 do r := r + 'x'; r := IntToStr(Length(r)) + r[1000000] end.",
       "1000000x"},
      {"a long text copied before it grows keeps its text, and so does the one it grows from",
       "var r, t: String; v: Variant; i: Integer;\n"
       "begin for i := 1 to 100 do r := r + 'ab'; t := r; v := r; r := r + 'x'; t := t + 'y';\n"
       "  v := v + 'z'; r := IntToStr(Length(r)) + r[201] + IntToStr(Length(t)) + t[201] +\n"
       "  v[201] + r[200] + t[200] end.",
       "201x201yzbb"},
      {"a long text appended to itself",
       "var r: String; i: Integer;\n"
       "begin for i := 1 to 100 do r := r + 'ab'; r := r + r + r; r := IntToStr(Length(r)) end.",
       "600"},
      {"a text of a megabyte passed, assigned and read twenty thousand times",
       "var r: String; i, n: Integer;\n"
       "function Len(s: String): Integer; var t: String; begin t := s; Result := Length(t) end;\n"
       "begin r := 'x'; for i := 1 to 20 do r := r + r;\n"
       "  for i := 1 to 20000 do n := n + Len(r) div 1048576; r := IntToStr(n) end.",
       "20000"},
      {"the characters of a parameter of a quarter megabyte read one by one",
       "var r: String; i: Integer;\n"
       "function Dots(s: String): Integer; var k: Integer;\n"
       "begin for k := 1 to Length(s) do if s[k] = '.' then Result := Result + 1 end;\n"
       "begin r := '.-'; for i := 1 to 17 do r := r + r; r := IntToStr(Dots(r)) end.",
       "131072"},
  };
  ExpectResults(cases);
}

// The host's read hook is asked once per declared name, when the script compiles: a variable it
// supplies reads what the hook gives from then on, one it leaves alone reads what it stores.
TEST_F(ScriptCompile, TheReadHookIsAskedOncePerDeclaredName) {
  std::vector<std::string> asked;
  Variant supplied = 7;
  Script.OnGetVarValue = [&](const std::string& name, TqsVarType, const Variant&) {
    asked.push_back(name);
    return name == "Given" ? supplied : Null();
  };
  EXPECT_EQ(Run("var Given, Own: Integer; s: String; r: String;\n"
                "begin Own := 1; s := '';\n"
                "  while Length(s) < 3 do s := s + IntToStr(Own + Given);\n"
                "  r := s end."),
            "888");
  EXPECT_EQ(asked, (std::vector<std::string>{"Given", "Own", "s", "r", "Given", "Given", "Given"}));
  supplied = 9;
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsString(), "1010");
}

// A plain variable assigned to an element, or to any target but a plain variable, and an
// array element assigned to anything, are stored as their read gives them at the start of the
// statement, whatever writing the target runs.
TEST_F(ScriptCompile, AVariableOrElementAssignedIsStoredAsItsReadGivesIt) {
  const ProgramCase cases[] = {
      {"elements swapped through a variable",
       "var a: array[0..2] of Integer; t, j: Integer; r: String;\n"
       "begin a[0] := 3; a[1] := 1; t := a[j]; a[j] := a[j + 1]; a[j + 1] := t;\n"
       "  r := IntToStr(a[0]) + IntToStr(a[1]) + IntToStr(t) end.",
       "133"},
      {"an element read outside its array raises",
       "var a: array[0..2] of Integer; t, i: Integer; r: String;\n"
       "begin i := 3; r := 'kept'; t := a[i]; r := 'read' end.",
       "raised: Variant or safe array index out of bounds"},
      {"an element of a declared array, then one of two dimensions",
       "var a: array[0..2] of Integer; m: array[0..1, 0..1] of String; x, i: Integer;\n"
       "  s, r: String;\n"
       "begin x := 4; i := 2; a[i] := x; x := 5; s := 'n'; m[1, i - 1] := s; s := '';\n"
       "  r := IntToStr(a[2]) + IntToStr(x) + m[1, 1] end.",
       "45n"},
      {"an index whose call changes the variable stores the value read before the call",
       "var a: array[0..2] of Integer; x: Integer; r: String;\n"
       "function Bump: Integer; begin x := x + 10; Result := 1 end;\n"
       "begin x := 1; a[Bump] := x; r := IntToStr(a[1]) + ' ' + IntToStr(x) end.",
       "1 11"},
      {"an array held in a Variant written into an element of itself keeps its old elements",
       "var v, w: Variant; r: String;\n"
       "begin v := VarArrayCreate([0, 1], varVariant); v[1] := 5; v[0] := v; w := v[0];\n"
       "  r := IntToStr(w[1]); v[1] := 6; r := r + IntToStr(w[1]) + IntToStr(v[1]) end.",
       "556"},
      {"a host property",
       "var t, r: String;\n"
       "begin t := 'set'; Holder1.Title := t; t := ''; r := Holder1.Title end.",
       "set"},
      {"an element outside the array raises",
       "var a: array[0..2] of Integer; x, i: Integer; r: String;\n"
       "begin r := 'kept'; i := 3; x := 1; a[i] := x; r := 'written' end.",
       "raised: Variant or safe array index out of bounds"},
      {"an element below the array, its index a variable less a constant, raises",
       "var a: array[1..2] of Boolean; i: Integer; r: String;\n"
       "begin r := 'kept'; i := 1; a[i - 1] := True; r := 'written' end.",
       "raised: Variant or safe array index out of bounds"},
      {"an element written at an index summed past the largest Integer raises that it is no "
       "Integer",
       "var a: array[-2..2] of Integer; i, x: Integer; r: String;\n"
       "begin r := 'kept'; i := 2147483647; x := 1; a[i + 1] := x; r := 'written' end.",
       "raised: Could not convert variant of type (Int64) into type (Integer)"},
      {"and so does one read there",
       "var a: array[-2..2] of Integer; i, x: Integer; r: String;\n"
       "begin r := 'kept'; i := 2147483647; x := a[i + 1]; r := 'read' end.",
       "raised: Could not convert variant of type (Int64) into type (Integer)"},
  };
  ExpectResults(cases);

  // A variable the host's read hook supplies is stored as the hook gives it.
  Script.OnGetVarValue = [](const std::string& name, TqsVarType, const Variant&) {
    return name == "Given" ? Variant(7) : Null();
  };
  EXPECT_EQ(Run("var Given: Integer; a: array[0..1] of Integer; r: String;\n"
                "begin Given := 1; a[1] := Given; r := IntToStr(a[1]) end."),
            "7");
}

// A condition that is a variable or an array element alone is true as its value read by the
// Variant rules is.
TEST_F(ScriptCompile, AVariableOrElementAloneDecidesAConditionAsItsValueDoes) {
  const ProgramCase cases[] = {
      {"Boolean elements and a Boolean variable",
       "var f: array[0..3] of Boolean; b: Boolean; i: Integer; r: String;\n"
       "begin f[2] := True; for i := 0 to 3 do if f[i] then r := r + IntToStr(i);\n"
       "  b := True; while b do begin r := r + '!'; b := False end end.",
       "2!"},
      {"elements holding a text, a number and nothing",
       "var v: array[0..2] of Variant; i: Integer; r: String;\n"
       "begin v[0] := 'True'; v[1] := 0;\n"
       "  for i := 0 to 2 do if v[i] then r := r + 'y' else r := r + 'n' end.",
       "ynn"},
      {"an element of two dimensions",
       "var m: array[0..1, 0..1] of Boolean; i, j: Integer; r: String;\n"
       "begin m[1, 0] := True; i := 1; if m[i, j] then r := 'set' end.",
       "set"},
      {"an element outside the array raises",
       "var f: array[0..1] of Boolean; i: Integer; r: String;\n"
       "begin i := 2; r := 'before'; if f[i] then r := 'true' else r := 'false' end.",
       "raised: Variant or safe array index out of bounds"},
  };
  ExpectResults(cases);

  // A variable the host's read hook supplies is told by what the hook gives.
  Script.OnGetVarValue = [](const std::string& name, TqsVarType, const Variant&) {
    return name == "Given" ? Variant(true) : Null();
  };
  EXPECT_EQ(Run("var Given: Boolean; r: String;\n"
                "begin Given := False; if Given then r := 'hooked' else r := 'stored' end."),
            "hooked");
}

// The host's loop hook hears every turn of every loop, a loop of one statement or none as well,
// and may end the run; cleared, it hears nothing.
TEST_F(ScriptCompile, TheLoopHookHearsEveryTurnAndMayEndTheRun) {
  int turns = 0;
  int stopAt = 0;
  SetScriptLoopHook([&](TqsScript& script) {
    if (++turns == stopAt) script.Terminate();
  });
  const char* source =
      "var i, n: Integer; r: String;\n"
      "begin i := 0; while i < 5 do i := i + 1;\n"
      "  for n := 1 to 3 do ;\n"
      "  repeat i := i - 1 until i = 0;\n"
      "  while True do begin n := n + 1; if n > 6 then break end;\n"
      "  r := 'end' + IntToStr(n) end.";
  EXPECT_EQ(Run(source), "end7");
  EXPECT_EQ(turns, 5 + 3 + 5 + 4);
  turns = 0;
  stopAt = 7;
  EXPECT_EQ(Run(source), "");
  EXPECT_EQ(turns, 7);
  EXPECT_EQ(Script.Find("i")->GetValue().AsInteger(), 5);
  SetScriptLoopHook(nullptr);
  turns = 0;
  EXPECT_EQ(Run(source), "end7");
  EXPECT_EQ(turns, 0);
}

TEST_F(ScriptCompile, NestedWithStatementsNumberTheirVariables) {
  ASSERT_EQ(Compile("var r: String;\n"
                    "begin with Holder1 do with Holder1.Part1 do r := Title + Caption end."),
            "");
  EXPECT_NE(Script.FindLocal("_WithList_0"), nullptr);
  EXPECT_NE(Script.FindLocal("_WithList_1"), nullptr);
  EXPECT_EQ(Script.FindLocal("_WithList_2"), nullptr);
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsString(), "holderpart");
}

TEST_F(ScriptCompile, LateBindingResolvesOnceAndNeedsAnObject) {
  ASSERT_EQ(Compile("var v: Variant; r: String;\n"
                    "procedure Show; begin r := r + v.Title end;\n"
                    "begin v := Holder1; Show; Holder1.Title := '!'; Show end."),
            "");
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsString(), "holder!");

  for (const char* value : {"5", "Null", "'text'"}) {
    ASSERT_EQ(Compile(std::string("var v: Variant; r: String;\n"
                                  "begin v := ") +
                      value + "; r := v.Title end."),
              "")
        << value;
    if (std::string(value) == "'text'")
      EXPECT_EQ(MessageOf<Exception>([&] { Script.Execute(); }),
                "Strings doesn't have properties or methods");
    else if (std::string(value) == "Null")
      EXPECT_EQ(MessageOf<Exception>([&] { Script.Execute(); }), "Object is nil: 'Title'");
    else
      EXPECT_EQ(MessageOf<Exception>([&] { Script.Execute(); }), "Undeclared identifier: 'Title'");
  }
}

TEST_F(ScriptCompile, ExpressionsKeepTheirSourceText) {
  ASSERT_EQ(Compile("var x: Integer;\nbegin\n  x := 1 +  2 * x;\nend."), "");
  auto& assignment = dynamic_cast<TqsAssignmentStmt&>(*Script.MainStatement().Child(0));
  EXPECT_EQ(assignment.Expression->SourceText, "1 +  2 * x");
  EXPECT_TRUE(Script.IsExecutableLine(3, ""));
  EXPECT_FALSE(Script.IsExecutableLine(2, ""));
}

TEST_F(ScriptCompile, UnitsBuildFromTheirIntermediateProgramWhenTheHostGivesOne) {
  Script.OnGetUnit = [](TqsScript&, const std::string&, std::string& text) {
    text = "var fromUnit: Integer = 1; begin end.";
  };
  std::string compiled;
  ASSERT_EQ(Compile("uses 'u.pas';\nvar r: Integer; begin r := fromUnit end."), "");
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsInteger(), 1);

  Script.OnGetILUnit = [](TqsScript&, const std::string& name, std::string& il) {
    EXPECT_EQ(name, "u.pas");
    il = "<?xml version=\"1.0\"?><program><var pos=\"1:1\"><ident text=\"fromUnit\" "
         "pos=\"1:2\"/><type text=\"String\" pos=\"1:3\"/></var></program>";
  };
  ASSERT_EQ(Compile("uses 'u.pas';\nvar r: String; begin r := fromUnit + 'x' end."), "");
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsString(), "x");

  Script.OnGetILUnit = nullptr;
  Script.OnGetUnit = [](TqsScript&, const std::string&, std::string& text) {
    text = "begin\n  undeclared := 1\nend.";
  };
  EXPECT_EQ(Compile("uses 'u.pas';\nbegin end."), "Undeclared identifier: 'undeclared' at 2:13");
  EXPECT_EQ(Script.ErrorUnitName, "u.pas");
}

}  // namespace
