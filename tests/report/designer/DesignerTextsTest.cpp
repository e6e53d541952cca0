// The designer's string table and the inspector's description table: the documents' form and
// counts as xmllint reads them, the texts the start-up list put into the program's table (every
// key the designer's windows name among them), keys they lack, language files and the Portuguese
// one, chosen by the locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "report/designer/LanguageFiles.h"
#include "report/designer/vdxDesgnLanguage.h"
#include "report/designer/vdxEditFormat.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"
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

TEST(DesignerTextsTest, TheLocaleChoosesTheLanguageUnlessTheUserChoseOne) {
  const struct {
    const char* Stored;
    const char* Locale;
    const char* Language;
  } cases[] = {
      {"", "pt_BR.UTF-8", "Portuguese"},
      {"", "pt_PT", "Portuguese"},
      {"", "PT", "Portuguese"},
      {"", "en_US.UTF-8", "English"},
      {"", "C.UTF-8", ""},
      {"", "C", ""},
      {"", "", ""},
      {"", "de_DE@euro", ""},
      {"", "pta_XX", ""},
      {"English", "pt_BR.UTF-8", "English"},
      {"Portuguese", "C", "Portuguese"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UserLanguage(c.Stored, c.Locale), c.Language) << c.Stored << " " << c.Locale;
}

// The names of a string table's entries, in its order.
std::vector<std::string> TableKeys(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  TvdxXMLDocument document;
  document.LoadFromStream(file);
  std::vector<std::string> keys;
  for (int i = 0; i < document.RootItem().Count(); ++i)
    keys.push_back(document.RootItem().Items(i).Prop("Name"));
  return keys;
}

// What a translation must keep of a text: its format placeholders ("%s", "%2.2n"), its filter
// pairs ("|"), its accelerator ("&") and its "sample;format" split.
std::string Skeleton(const std::string& text) {
  std::string skeleton;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      const size_t end = text.find_first_of("dsfgnmxeu%", i + 1);
      skeleton += text.substr(i, end == std::string::npos ? 1 : end - i + 1);
      if (end != std::string::npos) i = end;
    } else if (text[i] == '|' || text[i] == '&' || text[i] == ';') {
      skeleton += text[i];
    }
  }
  return skeleton;
}

TEST(DesignerTextsTest, ThePortugueseFileTranslatesEveryKeyOfTheEnglishTables) {
  TvdxResources english, portuguese;
  for (const std::string& table : EnglishTables()) english.LoadFromFile(table);
  portuguese.LoadFromFile(LanguageFolder + "Portuguese.vdc");
  int keys = 0, same = 0;
  for (const std::string& table : EnglishTables())
    for (const std::string& key : TableKeys(table)) {
      ++keys;
      const std::string text = portuguese.Get(key);
      // A key the file lacks reads as itself.
      EXPECT_NE(text, key) << key;
      EXPECT_FALSE(text.empty()) << key;
      EXPECT_EQ(Skeleton(text), Skeleton(english.Get(key))) << key << ": " << text;
      if (text == english.Get(key)) ++same;
    }
  EXPECT_GT(keys, 1390);
  // Some words are the same in both ("OK", "Zoom", "Pixels", "cm", "SQL").
  EXPECT_LT(same, keys / 20) << same << " of " << keys << " texts are still English";
}

TEST(DesignerTextsTest, UnderThePortugueseFileTheDesignersTextsArePortuguese) {
  TPortugueseTexts portuguese;
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"2378", "&Arquivo"},
      {"2478", "Adicionar banda filha"},
      {"4500", "Formato de exibi\xE7\xE3o"},
      {"dsSaveChangesTo",
       "Salvar as altera\xE7\xF5"
       "es em "},
      {"dsUntitled", "Sem t\xEDtulo"},
      {"mbConfirm", "Confirma\xE7\xE3o"},
      {"2", "Cancelar"},
      {"ctString", "Rotinas de texto"},
      {"Trim",
       "Remove os espa\xE7os do in\xED"
       "cio e do fim de um texto"},
      {"propTop", "A coordenada superior do objeto"},
      {"8700", "Exportar para PDF"},
      {"NoSuchKey", "NoSuchKey"},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobalResources().Get(c.Key), c.Text) << c.Key;
  EXPECT_EQ(FormatCategories()[fkNumeric], "N\xFAmero");
  // Alt+X is Exit's key: no menu of the bar may take it as its accelerator.
  for (const char* menu : {"2378", "2379", "2383", "2387", "2401"})
    EXPECT_EQ(LowerCase(GlobalResources().Get(menu)).find("&x"), std::string::npos) << menu;

  // Each sample is what a memo of that format prints: numbers in the Brazilian way.
  const Variant values[] = {Variant(), Variant(1234.5),
                            VarFromDateTime(EncodeDate(2002, 11, 28) + EncodeTime(2, 14, 0, 0)),
                            Variant(false)};
  for (int category = fkNumeric; category <= fkBoolean; ++category)
    for (const std::string& entry : FormatEntries(category)) {
      TvdxFormat format;
      format.Kind = TvdxFormatKind(category);
      format.FormatStr = FormatEntryFormat(entry);
      format.DecimalSeparator = ",";
      std::string sample(FormatEntrySample(entry));
      if (category == fkBoolean) sample.resize(sample.find(','));
      EXPECT_EQ(FormatValue(values[category], format, false, DEFAULT_CHARSET), AnsiToWide(sample))
          << entry;
    }
  EXPECT_EQ(FormatEntrySample(FormatEntries(fkNumeric)[2]), "1.234,50");
}

TEST(DesignerTextsTest, AMissingLanguageFileOrNoLanguageChangesNothing) {
  LoadLanguage(LanguageFolder, "Klingon");
  LoadLanguage(LanguageFolder, "");
  EXPECT_EQ(GlobalResources().Get("2378"), "&File");
  EXPECT_EQ(GlobalResources().Get("mbConfirm"), "Confirm");
}

}  // namespace
