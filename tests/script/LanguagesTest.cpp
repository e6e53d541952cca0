// The language registry and the PascalScript grammar the program carries.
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
  EXPECT_EQ(rules, 47);
  EXPECT_EQ(root.Items(root.Find("types")).Count(), 0);
  EXPECT_TRUE(grammar->DeclarationsRequired);
  EXPECT_EQ(grammar->Lexer.Keywords.size(), 40u);
  EXPECT_EQ(grammar->Lexer.CommentBlock2Close, "*)");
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
  EXPECT_EQ(list.CommaText(), "PascalScript");

  EXPECT_EQ(MessageOf<Exception>([] { GetLanguageGrammar("Nope"); }), "Language 'Nope' not found");
  RegisterLanguageGrammar("@bad", "<language>");
  EXPECT_EQ(MessageOf<Exception>([] { GetParsedLanguageGrammar("@bad"); }), "Invalid file format");
}

}  // namespace
