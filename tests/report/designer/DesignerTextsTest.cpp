// The designer's string table and the inspector's description table: the documents' form and
// counts as xmllint reads them, the texts the start-up list put into the program's table (every
// key the designer's windows name among them), keys they lack and language files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxRes.h"
#include "support/TestTools.h"

using namespace report;

namespace {

const std::string Table = std::string(QUELVIMO_DESIGNER_RES) + "/vdxrcInsp.xml";
const std::string Strings = std::string(QUELVIMO_DESIGNER_RES) + "/vdxrcDesgn.xml";

// xmllint's answer: its last line, after the warning that it reads the declared XML 1.1 as 1.0.
std::string Query(const std::string& expression) {
  std::string answer = RunTool("xmllint --xpath '" + expression + "' " + Table);
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer.substr(answer.rfind('\n') + 1);
}

TEST(DesignerTextsTest, TheDocumentHoldsTheKeysInTheirOrder) {
  int status = -1;
  // xmllint only warns that it reads the declared XML 1.1 as 1.0.
  for (const std::string& document : {Table, Strings}) {
    const std::string complaints = RunTool("xmllint --noout " + document, status);
    EXPECT_EQ(status, 0) << document;
    EXPECT_EQ(complaints.find("error"), std::string::npos) << complaints;
  }
  EXPECT_EQ(Query("count(/Resources/StrRes)"), "267");
  EXPECT_EQ(Query("count(/Resources/StrRes[contains(@Name, \".\")])"), "22");
  // Places in the table's order, and keys of one class beside the general ones.
  const struct {
    int Position;
    const char* Key;
  } order[] = {{1, "propActive"},           {2, "propActive.TvdxHighlight"},
               {38, "propColor.TFont"},     {39, "propColor"},
               {118, "propName.TFont"},     {238, "propWysiwyg.TvdxMemoView"},
               {267, "propIgnoreDupParams"}};
  for (const auto& entry : order)
    EXPECT_EQ(Query("string(/Resources/StrRes[" + std::to_string(entry.Position) + "]/@Name)"),
              entry.Key)
        << entry.Position;
}

TEST(DesignerTextsTest, TheStartUpAddedTheDescriptions) {
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"propActive", "Specifies if a dataset is open"},
      {"propActive.TvdxHighlight", "Specifies if a highlight is active"},
      {"propCondition",
       "The grouping condition. The group will break if value of this expression changed"},
      {"propCondition.TvdxHighlight",
       "Expression string. If this expression is True, the highlight will be active"},
      {"propName.TFont", "The name of the font"},
      {"propTyp", "The type of the frame"},
      {"propWysiwyg.TvdxMemoView", "Determines if text is displayed in WYSIWYG mode"},
      {"propHightQuality", "Show picture in high quality"},
      {"propFoo", "propFoo"},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobalResources().Get(c.Key), c.Text) << c.Key;
}

TEST(DesignerTextsTest, ALanguageFileReplacesADescriptionAndBadOnesChangeNothing) {
  TvdxResources resources;
  resources.AddXML(InspectorDescriptionTable());
  resources.AddXML(
      "<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1252\">"
      "<StrRes Name=\"propTyp\" Text=\"O tipo da moldura\"/>"
      "<StrRes Name=\"propNoSuchThing\" Text=\"Nada\"/></Resources>");
  EXPECT_EQ(resources.Get("propTyp"), "O tipo da moldura");
  EXPECT_EQ(resources.Get("propTop"), "The top coordinate of the object");
  EXPECT_THROW(resources.AddXML("<Resources CodePage=\"1252\"><StrRes Name=\"propTop\""),
               Exception);
  EXPECT_EQ(resources.Get("propTop"), "The top coordinate of the object");
  EXPECT_EQ(resources.Get("propTyp"), "O tipo da moldura");
}

// The number of "|"-separated parts of text.
size_t PartCount(const std::string& text) {
  return size_t(std::count(text.begin(), text.end(), '|')) + 1;
}

TEST(DesignerTextsTest, TheStringTableHandsOutItsTexts) {
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"2478", "Add child band"},  // stored with a leading "!"
      {"2456", "0\xB0"},           // code page 1252
      {"2378", "&File"},
      {"2350", "New Report"},
      {"2403", "About Vendarolix..."},
      {"dsCode", "Code"},
      {"dsReplace", "Replace this occurence of '%s'?"},
      {"riInherited", "This report is inherited from base report: %s"},
      {"2700", "Page Options"},
      {"2600", "About"},
      {"prInvProp", "Invalid property value"},
      {"3511", "270\xB0"},
      {"6004", "Sort by Name"},
      {"2727", "Endless page height"},
      {"5611", "Add >"},
      // Texts of our own where a window shows a key no text is given for.
      {"2908", "Expression:"},
      {"ftAllFiles", "All Files"},
      {"3401", "Insert object..."},
      {"ctString", "String routines"},
      {"IntToStr", "Converts an integer value to a string"},
      {"Sum", "Returns the sum of the expression over the band's rows"},
      // A key no table holds answers itself.
      {"NoSuchKey", "NoSuchKey"},
      {"57010", "57010"},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobalResources().Get(c.Key), c.Text) << c.Key;
  EXPECT_EQ(PartCount(GlobalResources().Get("dsRepFilter")), 2u);
  EXPECT_EQ(PartCount(GlobalResources().Get("2471")), 2u);
  EXPECT_EQ(PartCount(GlobalResources().Get("2472")), 10u);
  EXPECT_EQ(GlobalResources().Get("2473"), GlobalResources().Get("2472"));
  TvdxResources empty;
  EXPECT_EQ(empty.Get("dsCode"), "dsCode");
}

TEST(DesignerTextsTest, EveryQuotedTextIsHandedOut) {
  std::ifstream fixture(std::string(QUELVIMO_TEST_DATA) + "/designer/quoted_texts.tsv");
  std::string line;
  int count = 0;
  while (std::getline(fixture, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string key = line.substr(0, tab);
    std::string text = line.substr(tab + 1);
    if (text.starts_with("!")) text.erase(0, 1);
    EXPECT_EQ(GlobalResources().Get(key), Utf8ToAnsi(text)) << key;
    ++count;
  }
  EXPECT_EQ(count, 537);
}

// The keys of string_table_keys.txt: a line "2300-2478" stands for every number of the range.
std::vector<std::string> ListedKeys() {
  std::ifstream fixture(std::string(QUELVIMO_TEST_DATA) + "/designer/string_table_keys.txt");
  std::vector<std::string> keys;
  std::string line;
  while (std::getline(fixture, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t dash = line.find('-');
    if (dash == std::string::npos) {
      keys.push_back(line);
      continue;
    }
    for (int n = std::stoi(line.substr(0, dash)); n <= std::stoi(line.substr(dash + 1)); ++n)
      keys.push_back(std::to_string(n));
  }
  return keys;
}

TEST(DesignerTextsTest, EveryListedKeyAnswersAText) {
  const std::vector<std::string> keys = ListedKeys();
  EXPECT_EQ(keys.size(), 847u);
  for (const std::string& key : keys) {
    const std::string text = GlobalResources().Get(key);
    EXPECT_FALSE(text.empty()) << key;
    EXPECT_NE(text, key) << key;
  }
}

TEST(DesignerTextsTest, ALanguageFileReplacesADesignerText) {
  TvdxResources resources;
  resources.AddXML(DesignerStringTable());
  resources.AddXML(
      "<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1252\">"
      "<StrRes Name=\"2350\" Text=\"Novo relatório\"/></Resources>");
  EXPECT_EQ(resources.Get("2350"), "Novo relat\xF3rio");
  EXPECT_EQ(resources.Get("2351"), "Open Report");
}

}  // namespace
