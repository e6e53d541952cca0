// The language registry and the four grammars the program carries.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "script/qs_grammar.h"
#include "script/qs_grammars.h"
#include "script/qs_tools.h"
#include "support/RaisedMessage.h"

namespace {

class ScriptLanguages : public ::testing::Test {
protected:
  void SetUp() override { RegisterScriptLanguages(); }
  void TearDown() override { UnregisterScriptLanguages(); }
};

TEST_F(ScriptLanguages, PascalScriptGrammarDocument) {
  EXPECT_EQ(XmlLintComplaints(PascalScriptGrammar()), "");
  auto grammar = GetParsedLanguageGrammar("PascalScript");
  const TqsXMLItem& root = grammar->Document.Root();
  EXPECT_EQ(root.Name, "language");
  EXPECT_EQ(root.Prop("text"), "PascalScript");
  TqsXMLItem parser;
  parser.Assign(root.Items(root.Find("parser")));
  EXPECT_EQ(parser.FindItem("keywords").Count(), 40);
  EXPECT_EQ(parser.FindItem("errors").Count(), 20);
  EXPECT_EQ(parser.FindItem("errors").FindItem("err20").Prop("text"), "'>' expected");
  int rules = 0;
  for (int i = 0; i < root.Count(); ++i) {
    const std::string& name = root.Items(i).Name;
    if (name != "parser" && name != "types" && name != "empty") ++rules;
  }
  EXPECT_EQ(rules, 48);
  EXPECT_EQ(root.Items(root.Find("types")).Count(), 0);
  EXPECT_TRUE(grammar->DeclarationsRequired);
  EXPECT_EQ(grammar->Lexer.Keywords.size(), 40u);
  EXPECT_EQ(grammar->Lexer.CommentBlock2Close, "*)");
}

TEST_F(ScriptLanguages, OtherGrammarDocuments) {
  const struct {
    const char* name;
    const char* document;
    int keywords, errors, rules, types;
    bool declarationsRequired, caseSensitive, skipEol;
  } cases[] = {
      {"C++Script", CppScriptGrammar(), 19, 18, 47, 5, true, true, true},
      {"BasicScript", BasicScriptGrammar(), 40, 28, 46, 1, false, false, false},
      {"JScript", JScriptGrammar(), 22, 17, 42, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlLintComplaints(c.document), "");
    auto grammar = GetParsedLanguageGrammar(c.name);
    const TqsXMLItem& root = grammar->Document.Root();
    EXPECT_EQ(root.Prop("text"), c.name);
    TqsXMLItem parser;
    parser.Assign(root.Items(root.Find("parser")));
    EXPECT_EQ(parser.FindItem("keywords").Count(), c.keywords);
    EXPECT_EQ(parser.FindItem("errors").Count(), c.errors);
    int rules = 0;
    for (int i = 0; i < root.Count(); ++i) {
      const std::string& name = root.Items(i).Name;
      if (name != "parser" && name != "types" && name != "empty") ++rules;
    }
    EXPECT_EQ(rules, c.rules);
    EXPECT_EQ(root.Items(root.Find("types")).Count(), c.types);
    EXPECT_EQ(grammar->DeclarationsRequired, c.declarationsRequired);
    EXPECT_EQ(grammar->Lexer.CaseSensitive, c.caseSensitive);
    EXPECT_EQ(grammar->Lexer.SkipEol, c.skipEol);
    EXPECT_EQ(grammar->Lexer.HexSequence, "0x");
    EXPECT_EQ(grammar->Lexer.StringQuotes, "\"");
  }
  // The rules all four languages share are the very same text.
  for (const char* rule :
       {"initvalue", "expression", "simpleexpression", "term", "setconstructor"}) {
    auto pascal = GetParsedLanguageGrammar("PascalScript");
    std::string expected;
    const TqsXMLItem& top = pascal->Document.Root();
    TqsXMLDocument copy;
    copy.Root().Assign(top.Items(top.Find(rule)));
    expected = copy.SaveToString();
    for (const auto& c : cases) {
      const TqsXMLItem& other = GetParsedLanguageGrammar(c.name)->Document.Root();
      TqsXMLDocument otherCopy;
      otherCopy.Root().Assign(other.Items(other.Find(rule)));
      EXPECT_EQ(otherCopy.SaveToString(), expected) << c.name << " " << rule;
    }
  }
}

TEST_F(ScriptLanguages, RegistryByNameIgnoringCase) {
  auto first = GetParsedLanguageGrammar("pascalscript");
  EXPECT_EQ(GetParsedLanguageGrammar("PASCALSCRIPT"), first);  // parsed once

  const std::string other = "<?xml version=\"1.0\"?><language text=\"other\"/>";
  RegisterLanguageGrammar("pascalSCRIPT", other);
  RegisterLanguageGrammar("@inner", other);
  EXPECT_EQ(GetLanguageGrammar("PascalScript"), other);
  EXPECT_NE(GetParsedLanguageGrammar("PascalScript"), first);  // parsed again
  EXPECT_EQ(GetLanguageGrammar("@INNER"), other);

  TStringList list;
  list.Add("stale");
  GetLanguageList(list);
  EXPECT_EQ(list.CommaText(), "PascalScript,C++Script,BasicScript,JScript");

  EXPECT_EQ(MessageOf<Exception>([] { GetLanguageGrammar("Nope"); }), "Language 'Nope' not found");
  RegisterLanguageGrammar("@bad", "<language>");
  EXPECT_EQ(MessageOf<Exception>([] { GetParsedLanguageGrammar("@bad"); }), "Invalid file format");
}

}  // namespace
