// Scripts nested as deep as their text goes, parentheses, unary minus and if statements in the
// four languages, compiled and run where the stack is large, where it is small and where a
// recursion has just used it up: each ends with its value or a clean error, and the next script
// runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"

namespace {

enum class Construct { Parentheses, UnaryMinus, If };
enum class Place { MainThread, SmallStack, AfterOverflow };

std::string Repeated(std::string_view text, int count) {
  std::string result;
  result.reserve(text.size() * size_t(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The nested expression; its value is 1, or -1 under an odd count of minus signs.
std::string NestedExpression(Construct construct, int depth) {
  return Repeated(construct == Construct::UnaryMinus ? "-(" : "(", depth) + "1" +
         Repeated(")", depth);
}

std::string ExpectedValue(Construct construct, int depth) {
  return construct == Construct::UnaryMinus && depth % 2 ? "-1" : "1";
}

// A program printing the nested expression, or printing 1 inside depth nested if statements.
std::string NestedProgram(const std::string& language, Construct construct, int depth) {
  const bool pascal = language == "PascalScript", basic = language == "BasicScript";
  std::string statement;
  if (construct != Construct::If)
    statement = "Print(" + NestedExpression(construct, depth) + ")";
  else if (pascal)
    statement = Repeated("if 1 = 1 then ", depth) + "Print(1)";
  else if (basic)
    statement = Repeated("If 1 = 1 Then\n", depth) + "Print(1)\n" + Repeated("End If\n", depth);
  else
    statement = Repeated("if (1 == 1) ", depth) + "Print(1)";
  if (pascal) return "begin " + statement + " end.";
  if (basic) return statement;
  return language == "C++Script" ? "{ " + statement + "; }" : statement + ";";
}

// Compiles source in language with a host procedure Print adding to printed: "" when it
// compiled, else the error with its position.
std::string Compiled(TqsScript& script, const std::string& language, const std::string& source,
                     std::string& printed) {
  script.Clear();
  script.AddMethod("procedure Print(s: Variant)",
                   [&printed](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
                     printed += caller.GetParam(0).AsString();
                     return Variant();
                   });
  script.SyntaxType = language;
  script.Lines.SetText(source);
  return script.Compile() ? "" : "error: " + script.ErrorMessage + " at " + script.ErrorPosition;
}

// Runs a compiled script: what it printed, or what its run raised.
std::string Executed(TqsScript& script, std::string& printed) {
  printed.clear();
  try {
    script.Execute();
  } catch (const EStackOverflow& error) {
    return "EStackOverflow: " + error.Message();
  } catch (const Exception& error) {
    return "raised: " + error.Message();
  }
  return printed;
}

// Compiles and runs source in language: what it printed, the compile error with its position,
// or what its run raised.
std::string RunProgram(TqsScript& script, const std::string& language, const std::string& source) {
  std::string printed;
  const std::string error = Compiled(script, language, source, printed);
  return error.empty() ? Executed(script, printed) : error;
}

// Evaluate of text in language: its value, the compile error, or what its run raised.
std::string Evaluated(TqsScript& script, const std::string& language, const std::string& text) {
  script.Clear();
  script.SyntaxType = language;
  try {
    const Variant value = script.Evaluate(text);
    return script.EvaluateError ? "error: " + value.AsString() : value.AsString();
  } catch (const EStackOverflow& error) {
    return "EStackOverflow: " + error.Message();
  } catch (const Exception& error) {
    return "raised: " + error.Message();
  }
}

class ScriptNesting : public ::testing::Test {
protected:
  void SetUp() override { RegisterScriptLanguages(); }
  void TearDown() override { UnregisterScriptLanguages(); }

  // Runs action at place: on this thread, on a thread with a 256 KB stack, or in the deepest
  // call of a PascalScript recursion that went on until EStackOverflow and caught it there.
  void At(Place place, const std::function<void()>& action) {
    if (place == Place::MainThread) return action();
    if (place == Place::SmallStack) return OnThreadWithStack(256 * 1024, action);
    TqsScript recursion;
    recursion.AddRTTI();
    int probes = 0;
    recursion.AddMethod("procedure Probe",
                        [&](TObject*, TClass, const std::string&, TqsMethodHelper&) {
                          ++probes;
                          action();
                          return Variant();
                        });
    recursion.Lines.SetText(
        "procedure Down;\nbegin\n  try Down except Probe end\nend;\nbegin Down end.");
    ASSERT_TRUE(recursion.Compile()) << recursion.ErrorMessage;
    recursion.Execute();
    EXPECT_EQ(probes, 1);
  }
};

const std::string Overflow = "EStackOverflow: Stack overflow";

// Every case ends with its value, or with a clean error: the compiler's naming where the text got
// too deep, or the run's EStackOverflow. Shallow expressions run where the stack is large, and a
// text nested 100,000 deep is refused everywhere. After each, the next script runs.
TEST_F(ScriptNesting, EndsWithItsValueOrACleanError) {
  const std::regex compileError("error: Nesting too deep at [0-9]+:[0-9]+");
  const char* constructs[] = {"parentheses", "unary minus signs", "if statements"};
  const char* places[] = {"on the main thread", "on a 256 KB stack", "in the deepest call"};
  TqsScript script;
  script.AddRTTI();
  for (Place place : {Place::MainThread, Place::SmallStack, Place::AfterOverflow})
    for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"})
      for (Construct construct : {Construct::Parentheses, Construct::UnaryMinus, Construct::If})
        for (int depth : {190, 2000, 100000}) {
          const std::string where = std::string(language) + ", " + std::to_string(depth) + " " +
                                    constructs[int(construct)] + " " + places[int(place)];
          std::string program, evaluated;
          At(place, [&] {
            program = RunProgram(script, language, NestedProgram(language, construct, depth));
            if (construct != Construct::If)
              evaluated = Evaluated(script, language, NestedExpression(construct, depth));
          });
          const std::string value = ExpectedValue(construct, depth);
          EXPECT_TRUE(program == value || program == Overflow ||
                      std::regex_match(program, compileError))
              << where << ": " << program;
          if (depth == 100000) {
            EXPECT_TRUE(std::regex_match(program, compileError)) << where << ": " << program;
          }
          if (construct != Construct::If) {
            EXPECT_TRUE(evaluated == value || evaluated == Overflow ||
                        evaluated == "error: Nesting too deep")
                << where << ": " << evaluated;
            if (depth == 190 && place == Place::MainThread) {
              EXPECT_EQ(program, value) << where;
              EXPECT_EQ(evaluated, value) << where;
            }
          }
          EXPECT_EQ(RunProgram(script, language, NestedProgram(language, construct, 2)),
                    ExpectedValue(construct, 2))
              << "after " << where;
        }
}

// Compiled where the stack is large, a deep text runs on a 256 KB stack and in the deepest call
// of a recursion to its value or to EStackOverflow, and on the large stack again to its value.
TEST_F(ScriptNesting, CompiledOnALargeStackRunsOnASmallOne) {
  const std::string abs = Repeated("Abs(", 80) + "-1" + Repeated(")", 80);
  const struct {
    const char* language;
    std::string source;
    const char* value;
  } cases[] = {
      {"JScript", "Print(1" + Repeated(" + 1", 1999) + ");", "2000"},
      {"PascalScript", "begin Print(" + NestedExpression(Construct::UnaryMinus, 180) + ") end.",
       "1"},
      {"PascalScript", "begin Print(" + abs + ") end.", "1"},
      {"PascalScript",
       "function Id(x: Integer): Integer; begin Result := x end;\nbegin Print(" +
           Repeated("Id(", 80) + "1" + Repeated(")", 80) + ") end.",
       "1"},
      {"BasicScript", NestedProgram("BasicScript", Construct::If, 100), "1"},
      {"C++Script", NestedProgram("C++Script", Construct::If, 100), "1"},
  };
  TqsScript script;
  script.AddRTTI();
  for (const auto& c : cases) {
    std::string printed;
    ASSERT_EQ(Compiled(script, c.language, c.source, printed), "") << c.source.substr(0, 40);
    EXPECT_EQ(Executed(script, printed), c.value) << c.source.substr(0, 40);
    for (Place place : {Place::SmallStack, Place::AfterOverflow}) {
      std::string outcome;
      At(place, [&] { outcome = Executed(script, printed); });
      EXPECT_TRUE(outcome == c.value || outcome == Overflow)
          << int(place) << " " << c.source.substr(0, 40) << ": " << outcome;
    }
    EXPECT_EQ(Executed(script, printed), c.value) << c.source.substr(0, 40);
  }
}

}  // namespace
