// Report variables and arrays: categories as positions in one list, the lookups by name, the
// variables file and a save that fails midway.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxXML.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

// The list of names given, each variable's value being its position.
void Fill(TvdxVariables& variables, std::initializer_list<const char*> names) {
  variables.Clear();
  int position = 0;
  for (const char* name : names) {
    TvdxVariable* item = variables.Add();
    item->Name = name;
    item->Value = position++;
  }
}

std::string Names(const TvdxVariables& variables) {
  std::string out;
  for (int i = 0; i < variables.Count(); ++i) out += (i ? "," : "") + variables.Items(i)->Name;
  return out;
}

TEST(VariablesTest, CategoriesAreHeadersInTheOneList) {
  TvdxVariables variables;
  Fill(variables, {"Lead", " Totals", "Sum1", "Sum2", " Texts", "Title"});
  TStringList list;
  variables.GetCategoriesList(list);
  EXPECT_EQ(list.CommaText(), "Totals,Texts");
  variables.GetCategoriesList(list, false);
  EXPECT_EQ(list.Count(), 4);

  struct TCase {
    const char* Category;
    const char* Names;
  };
  const TCase cases[] = {
      {"", "Lead"}, {"Totals", "Sum1,Sum2"}, {"tOTALS", "Sum1,Sum2"}, {"Texts", "Title"},
      {"Missing", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Category);
    list.Add("stale");
    variables.GetVariablesList(c.Category, list);
    EXPECT_EQ(list.CommaText(), c.Names);
  }

  // An item with an empty name ends a category's listing.
  variables.Insert(3);
  variables.GetVariablesList("Totals", list);
  EXPECT_EQ(list.CommaText(), "Sum1");
}

TEST(VariablesTest, CategoryNamesAreCutAt255Characters) {
  TvdxVariables variables;
  const std::string longName(300, 'c');
  Fill(variables, {(" " + longName).c_str()});
  TStringList list;
  variables.GetCategoriesList(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0), longName.substr(0, 255));
}

TEST(VariablesTest, EditsKeepCategoriesInPlace) {
  using Edit = void (*)(TvdxVariables&);
  struct TCase {
    const char* What;
    Edit Apply;
    const char* Names;
  };
  const TCase cases[] = {
      {"AddVariable into the first of two categories goes before the second header",
       [](TvdxVariables& v) { v.AddVariable("Totals", "Sum3", 7); },
       "Lead, Totals,Sum1,Sum2,Sum3, Texts,Title"},
      {"AddVariable into the last category appends",
       [](TvdxVariables& v) { v.AddVariable("texts", "Note", 7); },
       "Lead, Totals,Sum1,Sum2, Texts,Title,Note"},
      {"AddVariable of a name in another category only sets its value",
       [](TvdxVariables& v) { v.AddVariable("Texts", "sum1", 7); },
       "Lead, Totals,Sum1,Sum2, Texts,Title"},
      {"AddVariable into an unknown category does nothing",
       [](TvdxVariables& v) { v.AddVariable("Missing", "X", 7); },
       "Lead, Totals,Sum1,Sum2, Texts,Title"},
      {"DeleteCategory of the last category removes to the end",
       [](TvdxVariables& v) { v.DeleteCategory("Texts"); }, "Lead, Totals,Sum1,Sum2"},
      {"DeleteCategory of the first category stops at the next header",
       [](TvdxVariables& v) { v.DeleteCategory("TOTALS"); }, "Lead, Texts,Title"},
      {"DeleteCategory of an unknown name does nothing",
       [](TvdxVariables& v) { v.DeleteCategory("Lead"); },
       "Lead, Totals,Sum1,Sum2, Texts,Title"},
      {"DeleteVariable ignores case", [](TvdxVariables& v) { v.DeleteVariable("SUM2"); },
       "Lead, Totals,Sum1, Texts,Title"},
      {"DeleteVariable of an unknown name does nothing",
       [](TvdxVariables& v) { v.DeleteVariable("Nope"); },
       "Lead, Totals,Sum1,Sum2, Texts,Title"},
      {"SetVariables of a new name appends it to the last category",
       [](TvdxVariables& v) { v.SetVariables("Fresh", 7); },
       "Lead, Totals,Sum1,Sum2, Texts,Title,Fresh"},
      {"SetVariables of a known name changes its value only",
       [](TvdxVariables& v) { v.SetVariables("lead", 7); },
       "Lead, Totals,Sum1,Sum2, Texts,Title"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TvdxVariables variables;
    Fill(variables, {"Lead", " Totals", "Sum1", "Sum2", " Texts", "Title"});
    c.Apply(variables);
    EXPECT_EQ(Names(variables), c.Names);
  }

  TvdxVariables variables;
  Fill(variables, {"Lead", " Totals", "Sum1", "Sum2", " Texts", "Title"});
  variables.AddVariable("Texts", "sum1", "'changed'");
  EXPECT_EQ(VarToStr(variables.GetVariables("Sum1")), "'changed'");
  variables.AddVariable("Totals", "Sum3", 12);
  EXPECT_EQ(variables.GetVariables("SUM3").AsInteger(), 12);
  EXPECT_TRUE(VarIsNull(variables.GetVariables("Nope")));
  EXPECT_EQ(variables.IndexOf("title"), 6);
  EXPECT_EQ(variables.IndexOf("Nope"), -1);
}

TEST(VariablesTest, AssignCopiesNameAndValue) {
  TvdxVariables source;
  Fill(source, {" Group", "A"});
  TvdxVariables copy;
  copy.Assign(&source);
  EXPECT_EQ(Names(copy), " Group,A");
  EXPECT_EQ(copy.GetVariables("A").AsInteger(), 1);
}

TEST(VariablesTest, ArrayKeysAreTheirText) {
  TvdxArray array;
  array.SetVariables(1, "one");
  array.SetVariables("1", "uno");
  ASSERT_EQ(array.Count(), 1);
  EXPECT_EQ(VarToStr(array.GetVariables(1)), "uno");
  array.SetVariables("Key", 2);
  EXPECT_EQ(array.GetVariables("KEY").AsInteger(), 2);
  EXPECT_TRUE(VarIsNull(array.GetVariables(2)));
  EXPECT_EQ(array.Count(), 2);
}

std::string SavedText(TvdxVariables& variables) {
  TMemoryStream stream;
  variables.SaveToStream(stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

TEST(VariablesTest, FileLoadsBackEqualAndIsWellFormed) {
  TScratchFolder folder;
  TvdxVariables variables;
  Fill(variables, {" Totals", "Sum1", "Quote \"&<>\xe7"});
  variables.Items(1)->Value = "[Sum] * 2";
  variables.Add()->Name = "Unset";
  const std::string file = folder.Path + "vars.xml";
  variables.SaveToFile(file);

  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("<variables>"), std::string::npos);
  EXPECT_NE(text.find("<item Name=\"Unset\"/>"), std::string::npos) << text;
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);

  TvdxVariables loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(Names(loaded), Names(variables));
  EXPECT_EQ(VarToStr(loaded.GetVariables("Sum1")), "[Sum] * 2");
  EXPECT_EQ(VarToStr(loaded.GetVariables("Quote \"&<>\xe7")), "2");
  EXPECT_TRUE(VarIsNull(loaded.GetVariables("Unset")));
  EXPECT_EQ(SavedText(loaded), text);
}

TEST(VariablesTest, OtherRootsAndOtherChildrenAreSkipped) {
  struct TCase {
    const char* Text;
    const char* Names;
  };
  const TCase cases[] = {
      {"<?xml version=\"1.0\"?><VARIABLES><Item Name=\"A\"/><other Name=\"B\"/>"
       "<item Name=\"C\" Value=\"1\"/></VARIABLES>",
       "A,C"},
      {"<?xml version=\"1.0\"?><style><item Name=\"A\"/></style>", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TvdxVariables variables;
    Fill(variables, {"Old"});
    TMemoryStream stream;
    stream.Write(c.Text, int64_t(std::string(c.Text).size()));
    stream.SetPosition(0);
    variables.LoadFromStream(stream);
    EXPECT_EQ(Names(variables), c.Names);
  }

  TvdxVariables variables;
  TMemoryStream stream;
  stream.Write("not xml", 7);
  stream.SetPosition(0);
  EXPECT_EQ(MessageOf<TvdxInvalidXMLException>([&] { variables.LoadFromStream(stream); }),
            "Invalid file format");
}

// A write that raises after its first bytes, as a full disk would.
TEST(VariablesTest, AFailedSaveLeavesThePreviousFile) {
  TScratchFolder folder;
  const std::string file = folder.Path + "vars.xml";
  TvdxVariables variables;
  Fill(variables, {"Kept"});
  variables.SaveToFile(file);
  const std::string before = ReadFileBytes(file);

  EXPECT_EQ(MessageOf<EWriteError>([&] {
              SaveFileSafely(file, [](TStream& stream) {
                stream.Write("<?xml", 5);
                throw EWriteError("Stream write error");
              });
            }),
            "Stream write error");
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(folder.FileCount(), 1);

  Fill(variables, {"Replaced"});
  variables.SaveToFile(file);
  EXPECT_NE(ReadFileBytes(file).find("Replaced"), std::string::npos);
  EXPECT_EQ(folder.FileCount(), 1);

  const std::string missing = folder.Path + "no-such-folder/vars.xml";
  EXPECT_EQ(MessageOf<EFCreateError>([&] { variables.SaveToFile(missing); }).rfind(
                "Cannot create file \"" + missing + "\". ", 0),
            0u);
}

TEST(VariablesTest, SaveKeepsTheFilesPermissionsAndLink) {
  TScratchFolder folder;
  const std::string file = folder.Path + "vars.xml";
  const std::string link = folder.Path + "link.xml";
  TvdxVariables variables;
  Fill(variables, {"A"});
  variables.SaveToFile(file);
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  std::filesystem::create_symlink(file, link);

  Fill(variables, {"B"});
  variables.SaveToFile(link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(ReadFileBytes(file).find("\"B\""), std::string::npos);
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

}  // namespace
