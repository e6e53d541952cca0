// The inspector's description table: the document's form and counts as xmllint reads them, the
// texts the start-up list put into the program's table, keys it lacks and a language file.
#include <gtest/gtest.h>

#include <string>

#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxRes.h"
#include "support/TestTools.h"

namespace {

const std::string Table = std::string(QUELVIMO_DESIGNER_RES) + "/vdxrcInsp.xml";

// xmllint's answer: its last line, after the warning that it reads the declared XML 1.1 as 1.0.
std::string Query(const std::string& expression) {
  std::string answer = RunTool("xmllint --xpath '" + expression + "' " + Table);
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer.substr(answer.rfind('\n') + 1);
}

TEST(DesignerTextsTest, TheDocumentHoldsTheKeysInTheirOrder) {
  int status = -1;
  // xmllint only warns that it reads the declared XML 1.1 as 1.0.
  const std::string complaints = RunTool("xmllint --noout " + Table, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(complaints.find("error"), std::string::npos) << complaints;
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

}  // namespace
