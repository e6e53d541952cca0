// Source to intermediate program: the exact tree of a small script, the grammar constructs
// that decide what compiles, used units, and faulty sources with their message and position.
#include <gtest/gtest.h>

#include <map>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "script/qs_ilparser.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"
#include "support/RaisedMessage.h"

namespace {

const std::string Header = "<?xml version=\"1.0\"?>";

class ScriptTranslation : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    // A language of words, one element each, to switch to with the language line.
    RegisterLanguageGrammar("@words", Header +
                                          "<language><program><loop>"
                                          "<ident add=\"w\"/></loop></program></language>");
    Script.OnGetUnit = [this](TqsScript&, const std::string& name, std::string& text) {
      auto unit = Units.find(name);
      if (unit != Units.end()) text = unit->second;
    };
  }
  void TearDown() override { UnregisterScriptLanguages(); }

  // The intermediate program as one line of XML, or "error: message at position".
  std::string Translate(const std::string& source, const char* language = "PascalScript") {
    TqsILParser parser(Script);
    parser.LoadLanguage(language);
    if (!parser.TranslateSource(source))
      return "error: " + Script.ErrorMessage + " at " + Script.ErrorPosition;
    EXPECT_EQ(Script.ErrorPosition, "");
    return parser.ILDocument().SaveToString().substr(Header.size());
  }

  TqsScript Script;
  std::map<std::string, std::string> Units;
};

TEST_F(ScriptTranslation, AssignmentTreeWithPositions) {
  EXPECT_EQ(Translate("begin\r\n  x := 1 + y;\r\nend."),
            "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"2:3\">"
            "<dsgn pos=\"2:3\"><node text=\"x\" pos=\"2:4\"/></dsgn>"
            "<expr pos=\"2:8\" pos1=\"2:13\"><number text=\"1\" pos=\"2:9\"/>"
            "<op text=\"+\" pos=\"2:11\"/><dsgn pos=\"2:12\"><node text=\"y\" pos=\"2:13\"/></dsgn>"
            "</expr></assignstmt></compoundstmt><types/></program>");
}

TEST_F(ScriptTranslation, ConstructsThatCompile) {
  struct Case {
    const char* name;
    std::string source;
    std::string part;  // found in the intermediate program
  };
  const Case cases[] = {
      {"language line", "#language @words\r\nfoo bar",
       "<program><w text=\"foo\" pos=\"2:4\"/><w text=\"bar\" pos=\"2:8\"/><types/></program>"},
      {"double semicolon", "begin x := 1;; end.", "<compoundstmt pos=\"1:1\"><assignstmt"},
      {"case else", "begin case x of 1: y := 2; else y := 3 end end.",
       "<casestmt pos=\"1:7\"><expr pos=\"1:12\" pos1=\"1:13\">"},
      {"const section ended by a keyword", "const a = 1; b = $F;\r\nbegin end.",
       "<const pos=\"1:7\"><ident text=\"a\" pos=\"1:8\"/>"},
      {"bracketed expression", "begin x := <DS.\"F>ld\">; end.",
       "<expr pos=\"1:12\" pos1=\"1:23\"><dsgn pos=\"1:22\"><node text=\"Get\" pos=\"1:22\"/>"
       "<expr pos=\"1:22\"><string text=\"'DS.&#34;F&#62;ld&#34;'\" pos=\"1:22\"/></expr></dsgn>"},
      {"trailing separator", "var a, b,: Integer; begin end.",
       "<var pos=\"1:5\"><ident text=\"a\" pos=\"1:6\"/><ident text=\"b\" pos=\"1:9\"/>"
       "<type text=\"Integer\" pos=\"1:19\"/></var>"},
      {"touching <>", "begin x := a <> b end.", "<op text=\"&#60;&#62;\" pos=\"1:16\"/>"},
      {"call with arguments", "begin f(1, 'a''b'); end.",
       "<callstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"f\" pos=\"1:8\"/><expr"},
      {"string round trip", "begin x := '&#65;&amp;'; end.",
       "<string text=\"'&#38;#65;&#38;amp;'\" pos=\"1:24\"/>"},
  };
  for (const Case& c : cases) {
    std::string program = Translate(c.source);
    EXPECT_NE(program.find(c.part), std::string::npos) << c.name << "\n" << program;
    EXPECT_EQ(XmlLintComplaints(Header + program), "") << c.name;
  }
}

TEST_F(ScriptTranslation, UsedUnitsAreIncludedOnceLastNamedFirst) {
  Units = {{"A", "begin a; end."}, {"B", "uses 'A'; begin b; end."}, {"S", "uses 'S'; begin end."}};
  const std::string unitA = "<uses unit=\"A\"><program><compoundstmt pos=\"1:1\">";
  std::string twoUnits = Translate("uses 'A', 'B'; begin end.");
  EXPECT_LT(twoUnits.find("<uses unit=\"B\">"), twoUnits.find(unitA)) << twoUnits;

  std::string repeated = Translate("uses 'B', 'A', 'S'; begin end.");
  // S, A, B: B's own A is the A already included, and S's use of itself adds nothing.
  EXPECT_EQ(repeated.substr(0, repeated.find("<compoundstmt pos=\"1:21\"/>")),
            "<program><uses unit=\"S\"><program><compoundstmt pos=\"1:11\"/><types/></program>"
            "</uses><uses unit=\"A\"><program><compoundstmt pos=\"1:1\"><callstmt pos=\"1:7\">"
            "<dsgn pos=\"1:7\"><node text=\"a\" pos=\"1:8\"/></dsgn></callstmt></compoundstmt>"
            "<types/></program></uses><uses unit=\"B\"><program><compoundstmt pos=\"1:11\">"
            "<callstmt pos=\"1:17\"><dsgn pos=\"1:17\"><node text=\"b\" pos=\"1:18\"/></dsgn>"
            "</callstmt></compoundstmt><types/></program></uses>");
}

TEST_F(ScriptTranslation, UnitFilesFromIncludeFolders) {
  std::string folder = ExcludeTrailingPathDelimiter(CreateTempFile(GetTempDir(), "qsunits", ""));
  DeleteFile(folder);
  ASSERT_TRUE(CreateDir(folder));
  {
    TFileStream file(folder + "/Bad.pas", fmCreate);
    std::string text = "begin\r\n  x := \xE9;\r\nend.";
    file.WriteBuffer(text.data(), int64_t(text.size()));
  }
  Script.OnGetUnit = nullptr;
  Script.IncludeFolders.Add("/nonexistent/folder/");
  Script.IncludeFolders.Add(folder);
  EXPECT_EQ(Translate("uses 'Bad.pas'; begin end."), "error: Expression expected at 2:8");
  EXPECT_EQ(Script.ErrorUnitName, "Bad.pas");
  Script.ErrorUnitName.clear();
  EXPECT_EQ(Translate("uses 'BAD.Pas'; begin end."), "error: Expression expected at 2:8");
  EXPECT_EQ(Script.ErrorUnitName, "BAD.Pas");
  EXPECT_EQ(MessageOf<EFOpenError>([&] {
              Translate("uses 'Missing'; begin end.");
            }).find(folder + "/Missing"),
            std::string("Cannot open file \"").size());
  DeleteFile(folder + "/Bad.pas");
  RemoveDir(folder);
}

TEST_F(ScriptTranslation, FaultySources) {
  struct Case {
    std::string source;
    std::string result;
  };
  std::string deepBrackets =
      "begin x := " + std::string(300, '(') + "1" + std::string(300, ')') + " end.";
  std::string deepBlocks;
  for (int i = 0; i < 400; ++i) deepBlocks += "begin ";
  const Case cases[] = {
      {"", "error: 'BEGIN' expected at 1:1"},
      {"x := 1; end.", "error: 'BEGIN' expected at 1:1"},
      {" #language @words\r\nfoo", "error: 'BEGIN' expected at 1:2"},
      {"begin x := a < > b end.", "error: ';' expected at 1:14"},
      {"begin x := end.", "error: Expression expected at 1:12"},
      {"begin x := (1 end.", "error: ')' expected at 1:15"},
      {"begin end", "error: '.' expected at 1:10"},
      {"begin if x y := 1 end.", "error: 'THEN' expected at 1:12"},
      {"program; begin end.", "error: Identifier expected at 1:8"},
      {"begin for i = 1 to 2 do ; end.", "error: ':' expected at 1:13"},
      {"begin for i := 1 do x; end.", "error: 'TO' or 'DOWNTO' expected at 1:18"},
      {"begin try x; end.", "error: 'FINALLY' or 'EXCEPT' expected at 1:14"},
      {"begin repeat x; end.", "error: 'UNTIL' expected at 1:17"},
      {"begin case x 1: ; end.", "error: 'OF' expected at 1:14"},
      {"var a Integer; begin end.", "error: ':' expected at 1:7"},
      {"begin x := <DS.F; end.", "error: '>' expected at 1:23"},
      {"begin x := a[1; end.", "error: ']' expected at 1:15"},
      {"const begin end.", "error: Identifier expected at 1:7"},
      {deepBrackets, "error: Nesting too deep at 1:"},
      {deepBlocks, "error: Nesting too deep at 1:"},
  };
  for (const Case& c : cases) {
    std::string result = Translate(c.source);
    EXPECT_EQ(result.substr(0, c.result.size()), c.result) << c.source.substr(0, 40);
  }
}

TEST_F(ScriptTranslation, WideIdentifiersTakeAccentedLetters) {
  const std::string source = "begin ca\xE7\xE3o := 1 end.";
  EXPECT_EQ(Translate(source), "error: ';' expected at 1:9");
  Script.WideIdentifiers = true;
  EXPECT_NE(Translate(source).find("<node text=\"ca\xE7\xE3o\" pos=\"1:12\"/>"), std::string::npos);
}

TEST_F(ScriptTranslation, GrammarFaults) {
  RegisterLanguageGrammar("@silent", Header +
                                         "<language><program><keyword text=\"go\"/>"
                                         "<ident/></program></language>");
  RegisterLanguageGrammar("@broken",
                          Header + "<language><program><nosuchrule/></program></language>");
  // A program rule that fails without a recorded error still names where it stopped.
  EXPECT_EQ(Translate("go 5", "@silent"), "error: Statement expected at 1:4");
  EXPECT_EQ(Translate("go on", "@silent"), "<program><types/></program>");
  EXPECT_EQ(MessageOf<Exception>([&] { Translate("x", "@broken"); }),
            "Invalid language definition");
  EXPECT_EQ(MessageOf<Exception>([&] { Translate("#language Nope\r\n"); }),
            "Language 'Nope' not found");
}

}  // namespace
