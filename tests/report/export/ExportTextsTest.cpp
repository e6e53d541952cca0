// The exports' string table: every key of every range and every named key the exports know
// answers a text of its own, the texts fixed for them are those texts, and a key the table lacks
// answers itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/export/vdxrcExports.h"
#include "report/model/vdxRes.h"

using namespace report;

namespace {

// The table's key list, in its order: numbered ranges (both ends included) and named keys.
std::vector<std::string> TableKeys() {
  std::vector<std::string> keys;
  const auto range = [&](int first, int last) {
    for (int key = first; key <= last; key++) keys.push_back(std::to_string(key));
  };
  const auto named = [&](std::initializer_list<const char*> names) {
    for (const char* name : names) keys.push_back(name);
  };
  range(8000, 8010);
  range(8100, 8106);
  range(8200, 8211);
  range(8300, 8326);
  range(8400, 8411);
  range(8500, 8505);
  range(8600, 8606);
  range(8700, 8708);
  named({"RTFexport",        "BMPexport",       "JPEGexport",       "TIFFexport",
         "TextExport",       "XlsOLEexport",    "HTMLexport",       "XlsXMLexport",
         "PDFexport",        "ProgressWait",    "ProgressRows",     "ProgressColumns",
         "ProgressStyles",   "ProgressObjects", "TIFFexportFilter", "BMPexportFilter",
         "JPEGexportFilter", "HTMLNavFirst",    "HTMLNavPrev",      "HTMLNavNext",
         "HTMLNavLast",      "HTMLNavRefresh",  "HTMLNavPrint",     "HTMLNavTotal"});
  range(8800, 8802);
  named({"SimpleTextExport"});
  range(8850, 8853);
  named({"CSVExport"});
  range(8900, 8924);
  named({"EmailExport", "VendarolixFile", "GifexportFilter", "GIFexport"});
  range(8950, 8954);
  named({"ODSExportFilter", "ODSExport", "ODTExportFilter", "ODTExport"});
  range(8960, 8989);
  range(9000, 9004);
  range(9101, 9111);
  range(9151, 9181);
  range(9200, 9201);
  return keys;
}

// The fixed texts: the rows the exports use, key 8504, and the PDF
// dialog's captions that come from this table.
const struct {
  const char* Key;
  const char* Text;
} kGivenTexts[] = {
    {"8500", "Export to RTF"},
    {"8501", "Pictures"},
    {"8502", "WYSIWYG"},
    {"8503", "Open after export"},
    {"8504", "RTF file (*.rtf)|*.rtf"},
    {"8505", ".rtf"},
    {"8700", "Export to PDF"},
    {"8701", "Compressed"},
    {"8702", "Embedded fonts"},
    {"8703", "Print optimized"},
    {"8704", "Outline"},
    {"8705", "Background"},
    {"8706", "Open after export"},
    {"8707", "Adobe PDF file (*.pdf)|*.pdf"},
    {"8708", ".pdf"},
    {"8950", "Continuous"},
    {"8951", "Page Header/Footer"},
    {"8952", "Text"},
    {"8953", "Header/Footer"},
    {"8954", "None"},
    {"8962", "Security"},
    {"8963", "Security settings"},
    {"8964", "Owner password"},
    {"8965", "User password"},
    {"8966", "Print the document"},
    {"8967", "Modify the document"},
    {"8968", "Copy of text and graphics"},
    {"8969", "Add or modify text annotations"},
    {"8970", "PDF Security"},
    {"8971", "Document information"},
    {"8972", "Information"},
    {"8973", "Title"},
    {"8974", "Author"},
    {"8975", "Subject"},
    {"8976", "Keywords"},
    {"8977", "Creator"},
    {"8978", "Producer"},
    {"8979", "Authentification"},
    {"8980", "Permissions"},
    {"8981", "Viewer"},
    {"8982", "Viewer preferences"},
    {"8983", "Hide toolbar"},
    {"8984", "Hide menubar"},
    {"8985", "Hide window user interface"},
    {"8986", "Fit window"},
    {"8987", "Center window"},
    {"8988", "Print scaling"},
    {"8989", "Confirmation Reading"},
    {"9151", "Excel 97/2000/XP file"},
    {"9154", "Page"},
    {"9160", "Chunk size must be a non negative integer value."},
    {"9161", "SingleSheet must be False when exporting to chunks"},
    {"9179", "Password confirmation does not match the password. Type the password again."},
    {"9180",
     "Attempting to set a password of %d characters. The maximum allowed length of a password is "
     "%d characters."},
    {"PDFexport", "PDF file"},
    {"RTFexport", "RTF file"},
    {"ProgressWait", "Please wait"},
    {"VendarolixFile", "Vendarolix file"},
};

}  // namespace

TEST(ExportTexts, ThePartListsTwoHundredFortyOneKeys) {
  const std::vector<std::string> keys = TableKeys();
  EXPECT_EQ(keys.size(), 241u);
}

// The table alone, loaded into a table of its own: no other table answers for it.
TEST(ExportTexts, EveryKeyThePartListsHasATextOfItsOwn) {
  TvdxResources table;
  table.AddXML(ExportsStringTable());
  for (const std::string& key : TableKeys()) {
    const std::string text = table.Get(key);
    EXPECT_FALSE(text.empty()) << key;
    // A key without an entry answers itself.
    EXPECT_NE(text, key) << key << " has no entry";
  }
}

TEST(ExportTexts, TheTextsThePartGivesAreThoseTexts) {
  TvdxResources table;
  table.AddXML(ExportsStringTable());
  for (const auto& given : kGivenTexts) EXPECT_EQ(table.Get(given.Key), given.Text) << given.Key;
}

// The start-up added the table to the program's: the same texts there.
TEST(ExportTexts, TheProgramsTableAnswersThem) {
  for (const std::string& key : TableKeys()) EXPECT_NE(GlobalResources().Get(key), key) << key;
  for (const auto& given : kGivenTexts)
    EXPECT_EQ(GlobalResources().Get(given.Key), given.Text) << given.Key;
  EXPECT_EQ(GetResourceText(8200), "Export to HTML");
  EXPECT_EQ(GlobalResources().Get("HTMLexport"), "HTML file");
  EXPECT_EQ(GetResourceText(9101), "Export to dBase");
}

// Keys outside the ranges, or names the list lacks, answer themselves as before.
TEST(ExportTexts, AnUnknownKeyAnswersItself) {
  for (const char* key : {"8011", "8099", "8212", "8506", "8925", "9005", "9100", "9202",
                          "NoSuchExport", "HTMLNavHome"})
    EXPECT_EQ(GlobalResources().Get(key), key) << key;
  EXPECT_EQ(GetResourceText(8299), "8299");
}
