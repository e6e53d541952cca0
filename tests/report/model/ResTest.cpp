// The string table: the class table's keys, lookups, language files, refused tables, the image
// lists from our strips and help.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"

using namespace report;

namespace {

constexpr const char* ClassKeys =
    "1 2 3 4 5 6 7 8 9 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 "
    "118 119 120 121 122 123 124 125 126 127 128 129 130 131 132 133 134 135 136 137 138 139 140 "
    "141 142 150 151 152 zmPageWidth zmWholePage 200 201 202 203 204 205 206 207 208 209 210 211 "
    "212 213 214 216 ppAll ppOdd ppEven pgDefault pmDefault pmSplit pmJoin pmScale poDirect "
    "poReverse 300 301 302 303 304 305 400 401 402 403 404 405 406 407 408 409 410 411 412 413 414 "
    "500 501 502 503 504 505 506 507 508 509 510 mbConfirm mbError mbInfo xrCantFindClass "
    "prVirtual prDefault prCustom enUnconnHeader enUnconnGroup enUnconnGFooter enBandPos dbNotConn "
    "dbFldNotFound clDSNotIncl clUnknownVar clScrError clDSNotExist clErrors clExprError "
    "clVP3files clSaving clCancel clClose clPrinting clLoading clPageOf clFirstPass clNoPrinters "
    "clDecompressError crFillMx crBuildMx prRunningFirst prRunning prPrinting prExporting uCm "
    "uInch uPix uChar dupDefault dupVert dupHorz dupSimpl SLangNotFound SInvalidLanguage "
    "SIdRedeclared SUnknownType SIncompatibleTypes SIdUndeclared SClassRequired SIndexRequired "
    "SStringError SClassError SArrayRequired SVarRequired SNotEnoughParams STooManyParams "
    "SLeftCantAssigned SForError SEventError 600 601 clStrNotFound";

std::vector<std::string> TableNames(std::string_view xml) {
  TvdxXMLDocument doc;
  TStringStream stream{std::string(xml)};
  doc.LoadFromStream(stream);
  std::vector<std::string> names;
  for (int i = 0; i < doc.RootItem().Count(); ++i)
    names.push_back(doc.RootItem().Items(i).Prop("Name"));
  return names;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  TFileStream file(name, fmCreate);
  file.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  return name;
}

std::string Table(const std::string& codePage, const std::string& entries) {
  return "<?xml version=\"1.0\"?><Resources" + codePage + ">" + entries + "</Resources>";
}

TEST(Resources, ClassTableHoldsTheKeysInOrder) {
  std::vector<std::string> expected;
  std::istringstream keys(ClassKeys);
  for (std::string key; keys >> key;) expected.push_back(key);
  ASSERT_EQ(expected.size(), 178u);
  std::vector<std::string> names = TableNames(ClassStringTable());
  ASSERT_GE(names.size(), 178u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 178), expected);
  // The keys users would otherwise see as they are follow.
  for (const char* key : {"clCantRen", "clCirRefNotAllow", "clDupName", "clErrorInExp"})
    EXPECT_NE(std::find(names.begin() + 178, names.end(), key), names.end()) << key;
}

TEST(Resources, LookupsOfTheProgramTable) {
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"mberror", "Error"},
      {"No.Such.Name", "No.Such.Name"},
      {"!Not in a table", "Not in a table"},
      {"poDirect", "Direct (1-9)"},
      {"clDSNotExist", "Dataset \"%s\" does not exist"},
      {"clFirstPass", "First pass: page "},
      {"clCantRen", "Cannot rename an inherited object: %s"},
      {"clDupName", "Duplicate name"},
      {"obBarC", "Barcode object"},
      {"3509", "90\xB0"},
      {"6001", "Base and inherited reports have duplicate objects. What should we do?"},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobalResources().Get(c.Name), c.Text) << c.Name;
  EXPECT_EQ(GetResourceText(1), "OK");
  EXPECT_EQ(GetResourceText(2), "Cancel");
  EXPECT_EQ(GetResourceText(8001), "8001");
  EXPECT_EQ(GlobalResources().TableCodePage(), 1252);
}

TEST(Resources, LanguageFileChangesOnlyItsKeys) {
  TvdxResources table;
  table.AddXML(ClassStringTable());
  const std::vector<std::string> names = TableNames(ClassStringTable());
  std::vector<std::string> before;
  for (const std::string& name : names) before.push_back(table.Get(name));

  const std::string file =
      WriteFile(GetTempDir() + "portugues.vdc", Table(" CodePage=\"1252\"",
                                                      "<StrRes Name=\"1\" Text=\"Conclu\xC3\xAD"
                                                      "do\"/>"));
  table.LoadFromFile(file);
  DeleteFile(file);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(table.Get(names[i]), names[i] == "1" ? "Conclu\xED"
                                                     "do"
                                                   : before[i])
        << names[i];
  table.LoadFromFile(GetTempDir() + "no-such-language.vdc");
  EXPECT_EQ(table.Get("1"),
            "Conclu\xED"
            "do");
}

TEST(Resources, TableWithoutCodePageNamesItsFileAndChangesNothing) {
  TvdxResources table;
  table.AddXML(Table(" CodePage=\"1252\"", "<StrRes Name=\"1\" Text=\"OK\"/>"));
  for (const char* codePage : {"", " CodePage=\"x\"", " CodePage=\"2504\""}) {
    const std::string file = WriteFile(
        GetTempDir() + "broken.vdc", Table(codePage,
                                           "<StrRes Name=\"1\" Text=\"Sim\"/><StrRes Name=\"new\" "
                                           "Text=\"Novo\"/>"));
    try {
      table.LoadFromFile(file);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
    }
    DeleteFile(file);
    EXPECT_EQ(table.Get("1"), "OK");
    EXPECT_EQ(table.Get("new"), "new");
  }
  EXPECT_THROW(table.AddXML("<Resources CodePage=\"1252\">"), TvdxInvalidXMLException);
}

TEST(Resources, TextsInTheTableCodePageAndListeners) {
  TvdxResources table;
  int calls = 0;
  const int id = table.AddScriptMessagesListener([&](const TvdxResources& source) {
    EXPECT_EQ(&source, &table);
    ++calls;
  });
  // A Russian table: UTF-8 texts given out in code page 1251.
  table.AddXML(Table(" CodePage=\"1251\"",
                     "<StrRes Name=\"SIdUndeclared\" Text=\"\xD0\x9D\xD0\xB5\xD1\x82: \"/>"
                     "<Other Name=\"x\" Text=\"y\"/>"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(table.TableCodePage(), 1251);
  EXPECT_EQ(table.Get("sidundeclared"), "\xCD\xE5\xF2: ");
  EXPECT_EQ(table.Get("x"), "x");
  table.Add("ansi", "\xC4\xE0");
  EXPECT_EQ(table.Get("ansi"), "\xC4\xE0");
  table.RemoveScriptMessagesListener(id);
  table.AddXML(Table(" CodePage=\"1252\"", ""));
  EXPECT_EQ(calls, 1);
}

TEST(Resources, LanguagesBesideTheProgram) {
  const std::string file = WriteFile(GetModuleFolder() + "ENGLISH.VDC", "");
  const std::string other = WriteFile(GetModuleFolder() + "deutsch.vdc", "");
  TvdxResources table;
  DeleteFile(file);
  DeleteFile(other);
  ASSERT_EQ(table.Languages().Count(), 2);
  EXPECT_EQ(table.Languages().Get(0), "Deutsch");
  EXPECT_EQ(table.Languages().Get(1), "English");
}

TEST(Resources, ImageListsFromOurStrips) {
  TvdxResources table;
  EXPECT_EQ(table.PreviewButtonImages().Count(), 25);
  EXPECT_EQ(table.MainButtonImages().Count(), 99);
  EXPECT_EQ(table.DisabledButtonImages().Count(), 99);
  // Up to the last picture number the palette and the report tree use.
  EXPECT_EQ(table.ObjectImages().Count(), 67);
  ASSERT_EQ(table.WizardImages().Count(), 6);
  EXPECT_EQ(table.WizardImages().Image(0).Width, 32);
  EXPECT_EQ(table.PreviewButtonImages().MaskColor(3), TColor(0xFF00FF));

  TBitmap strip;
  strip.SetSize(96, 64);
  table.SetWizardImages(strip, true);
  EXPECT_EQ(table.WizardImages().Count(), 6);
  table.SetWizardImages(strip, false);
  EXPECT_EQ(table.WizardImages().Count(), 12);
  strip.SetSize(64, 16);
  table.SetButtonImages(strip, true);
  EXPECT_EQ(table.MainButtonImages().Count(), 2);
  EXPECT_EQ(table.DisabledButtonImages().Count(), 2);
}

TEST(Resources, HelpOpensOnlyWithTheFileAndAnOpener) {
  std::vector<std::string> opened;
  const std::string helpFile = GetModuleFolder() + GlobalResources().HelpFile();
  GlobalResources().Help("TvdxDesignerForm");  // no opener: nothing, even with no file
  SetHelpOpener([&](const std::string& path) { opened.push_back(path); });
  GlobalResources().Help("TvdxDesignerForm");
  EXPECT_TRUE(opened.empty());
  WriteFile(helpFile, "help");
  GlobalResources().Help("tvdxdesignerform");
  GlobalResources().Help("TSomeOtherForm");
  DeleteFile(helpFile);
  SetHelpOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{helpFile + "::/Designer.htm", helpFile}));
}

}  // namespace
