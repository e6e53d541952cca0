// The scanner, step by step over small texts: each step reads one kind of token and the table
// says what it returns and where the position stands after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/qs_grammar.h"
#include "script/qs_parser.h"
#include "script/qs_tools.h"

namespace {

// The settings of a language whose line ends are tokens, set by hand: line comments with "'",
// "_" continues a line, C-style hexadecimal numbers, double-quoted strings with escapes.
TqsParserSettings LineEndSettings() {
  TqsParserSettings settings;
  settings.CommentLine1 = "'";
  settings.SkipEol = false;
  settings.SkipChar = "_";
  settings.HexSequence = "0x";
  settings.StringQuotes = "\"";
  settings.SpecStrChar = true;
  settings.AddKeyword("if");
  return settings;
}

TqsParserSettings PascalSettings() {
  RegisterScriptLanguages();
  return GetParsedLanguageGrammar("PascalScript")->Lexer;
}

// One step: op is w ReadWord, i ReadIdentifier, n GetNumber, s GetString, p ReadPunctuation,
// e SkipLineEnd ("1" or "0"), b GetBracketedText, _ SkipSpaces, @ SetPosition(result).
struct Step {
  char op;
  std::string result;
  std::string position;  // after the step
};

std::string RunStep(TqsParser& parser, const Step& step) {
  switch (step.op) {
    case 'w':
      return parser.ReadWord();
    case 'i':
      return parser.ReadIdentifier();
    case 'n':
      return parser.GetNumber();
    case 's':
      return parser.GetString();
    case 'p':
      return parser.ReadPunctuation();
    case 'e':
      return parser.SkipLineEnd() ? "1" : "0";
    case 'b':
      return parser.GetBracketedText();
    case '_':
      parser.SkipSpaces();
      return "";
    default:
      parser.SetPosition(std::stoi(step.result));
      return step.result;
  }
}

struct Case {
  const char* name;
  bool pascal;  // else the line-end settings
  bool plain;   // blank skipping and line tracking off
  std::string text;
  std::vector<Step> steps;
};

TEST(ScriptParser, TokensAndPositions) {
  const TqsParserSettings pascal = PascalSettings();
  const TqsParserSettings lineEnds = LineEndSettings();
  const Case cases[] = {
      {"line comment is blank",
       true,
       false,
       "a // note\r\nb",
       {{'w', "a", "1:2"}, {'w', "b", "2:2"}}},
      {"line end is a token",
       false,
       false,
       "a ' note\r\nb",
       {{'w', "a", "1:2"}, {'e', "1", "2:1"}, {'w', "b", "2:2"}}},
      {"whole-line comment vanishes", false, false, "' note\r\nb", {{'w', "b", "2:2"}}},
      {"continuation",
       false,
       false,
       "a _\r\n  b",
       {{'w', "a", "1:2"}, {'e', "0", "2:3"}, {'w', "b", "2:4"}}},
      {"unclosed brace", true, false, "{ open\r\nb", {{'w', "", "2:2"}, {'n', "", "2:2"}}},
      {"block comments", true, false, "(* x *){y}z", {{'w', "z", "1:12"}}},
      {"doubled quote", true, false, "'it''s' x", {{'s', "'it's'", "1:8"}}},
      {"codes join parts", true, false, "'a'#13#10'b'#$41", {{'s', "'a\r\nbA'", "1:17"}}},
      {"no string across a line end",
       true,
       false,
       "'a\r\nb'",
       {{'s', "", "1:1"}, {'p', "'", "1:2"}}},
      {"string ends before an unclosed part",
       true,
       false,
       "'a'#66'c\r\n",
       {{'s', "'aB'", "1:7"}, {'p', "'", "1:8"}}},
      {"escapes", false, false, "\"a\\\"b\\n\\x41\\q\"", {{'s', "'a\"b\nAq'", "1:15"}}},
      {"hex stops at G", true, false, "$1G", {{'n', "$1", "1:3"}, {'w', "G", "1:4"}}},
      {"0x alone", false, false, "0x", {{'n', "", "1:1"}}},
      {"0x prefix", false, false, "0x1F", {{'n', "$1F", "1:5"}}},
      {"range", true, false, "1..5", {{'n', "1", "1:2"}, {'p', ".", "1:3"}}},
      {"fraction and exponent",
       true,
       false,
       "1.5e+3 2e x",
       {{'n', "1.5e+3", "1:7"}, {'n', "2", "1:9"}, {'w', "e", "1:10"}}},
      {"digit starts no word",
       true,
       false,
       "1abc",
       {{'w', "", "1:1"}, {'n', "1", "1:2"}, {'w', "abc", "1:5"}}},
      {"keyword is no identifier", true, false, "begin x", {{'i', "", "1:6"}, {'i', "x", "1:8"}}},
      {"keyword case", false, false, "IF", {{'i', "", "1:3"}}},
      {"punctuation skips nothing",
       true,
       false,
       " :=",
       {{'p', "", "1:1"}, {'_', "", "1:2"}, {'p', ":", "1:3"}}},
      {"bracketed text",
       true,
       false,
       "DS.\"F>ld\">x",
       {{'b', "DS.\"F>ld\"", "1:10"}, {'p', ">", "1:11"}}},
      {"nested brackets", true, false, "a<b>'>'c[]>", {{'b', "a<b>'>'c[]", "1:11"}}},
      {"line feed ends its line",
       true,
       false,
       "a\r\nb",
       {{'@', "2", "1:2"}, {'@', "3", "1:3"}, {'@', "4", "2:1"}}},
      {"no skipping, no lines",
       true,
       true,
       " a // c\r\nb",
       {{'w', "", "1:1"},
        {'_', "", "1:2"},
        {'w', "a", "1:3"},
        {'_', "", "1:10"},
        {'w', "b", "1:11"}}},
  };
  for (const Case& c : cases) {
    TqsParser parser;
    parser.ApplySettings(c.pascal ? pascal : lineEnds);
    if (c.plain) {
      parser.SetAutoSkipBlanks(false);
      parser.SetTrackLines(false);
    }
    parser.SetText(c.text);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      EXPECT_EQ(RunStep(parser, step), step.result) << c.name << ", step " << i;
      EXPECT_EQ(parser.PositionText(), step.position) << c.name << ", step " << i;
    }
  }
  UnregisterScriptLanguages();
}

TEST(ScriptParser, ResetAndEditorSetters) {
  TqsParser parser;
  parser.ApplySettings(LineEndSettings());
  parser.ResetSettings();
  parser.SetText("{c} 'x' $F");
  EXPECT_EQ(parser.GetString(), "'x'");
  EXPECT_EQ(parser.GetNumber(), "$F");

  parser.SetCommentBlock1("<<,>>");
  parser.SetIdentChars("ab");
  parser.SetText("<<c>> abc");
  EXPECT_EQ(parser.ReadWord(), "ab");
  EXPECT_EQ(parser.TokenStart(), 7);
  EXPECT_EQ(parser.PointToPosition(3, 1), 3);
  EXPECT_EQ(parser.PointToPosition(1, 2), -1);
}

// Scanners share a grammar's settings until one changes a setting: then it changes its own
// copy, and the grammar, the scanners still sharing it and a copy of the scanner keep theirs.
// A change also drops the remembered blank skip, so the same place reads by the new rules.
TEST(ScriptParser, SharedSettingsChangeOnlyTheirScanner) {
  auto grammar = std::make_shared<const TqsParserSettings>(PascalSettings());
  TqsParser changed, sharing;
  changed.ShareSettings(grammar);
  sharing.ShareSettings(grammar);
  changed.SetText("<<c>> x");
  sharing.SetText("<<c>> x");

  changed.SkipSpaces();
  EXPECT_EQ(changed.Position(), 1);
  changed.SetCommentBlock1("<<,>>");
  changed.SetPosition(1);
  changed.SkipSpaces();
  EXPECT_EQ(changed.Position(), 7);

  TqsParser copy = changed;
  copy.SetCommentBlock1("(*,*)");
  changed.SetPosition(1);
  changed.SkipSpaces();
  EXPECT_EQ(changed.Position(), 7);
  copy.SetPosition(1);
  copy.SkipSpaces();
  EXPECT_EQ(copy.Position(), 1);

  sharing.SkipSpaces();
  EXPECT_EQ(sharing.Position(), 1);
  EXPECT_EQ(grammar->CommentBlock1, "{,}");
  UnregisterScriptLanguages();
}

}  // namespace
