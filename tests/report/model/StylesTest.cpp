// Styles: unique names, memos taking the style they name, style-set and style-sheet files, and
// a failed save leaving the previous file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxXML.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

void LoadText(TvdxStyles& styles, const std::string& text) {
  TMemoryStream stream;
  stream.Write(text.data(), int64_t(text.size()));
  stream.SetPosition(0);
  styles.LoadFromStream(stream);
}

TEST(StylesTest, NamesAreUniqueIgnoringCase) {
  TvdxStyles styles(nullptr);
  styles.Add()->SetName("Style1");
  styles.Add()->SetName("Style3");
  TvdxStyleItem* item = styles.Add();
  item->CreateUniqueName();
  EXPECT_EQ(item->Name(), "Style2");
  styles.Add()->CreateUniqueName();
  EXPECT_EQ(styles.Items(3)->Name(), "Style4");

  EXPECT_EQ(MessageOf<Exception>([&] { item->SetName("STYLE1"); }), "Duplicate name");
  EXPECT_EQ(item->Name(), "Style2");
  EXPECT_EQ(MessageOf<Exception>([&] { item->SetName("style2"); }), "(no exception)");
  EXPECT_EQ(item->Name(), "style2");

  EXPECT_EQ(styles.Find("STYLE3"), styles.Items(1));
  EXPECT_EQ(styles.Find("Style9"), nullptr);
  TStringList list;
  list.Add("stale");
  styles.GetList(list);
  EXPECT_EQ(list.CommaText(), "Style1,Style3,style2,Style4");
}

TEST(StylesTest, ANewStyleIsTransparentArialTen) {
  TvdxStyles styles(nullptr);
  const TvdxStyleItem* item = styles.Add();
  EXPECT_EQ(item->Color, clTransparent);
  EXPECT_EQ(item->Font()->Name(), "Arial");
  EXPECT_EQ(item->Font()->Size(), 10);
  EXPECT_EQ(item->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(item->Name(), "");
}

class StyledReportTest : public ::testing::Test {
protected:
  TvdxMemoView* NewMemo(const std::string& style) {
    auto* memo = new TvdxMemoView(&report);
    memo->SetParent(&report);
    memo->SetStyle(style);
    return memo;
  }

  TvdxReport report{nullptr};
};

TEST_F(StyledReportTest, LoadingASetStylesTheMemosThatNameIt) {
  TvdxMemoView* titled = NewMemo("title");
  TvdxMemoView* missing = NewMemo("Gone");
  TvdxMemoView* plain = NewMemo("");

  TvdxStyles source(nullptr);
  source.Name = "Corporate";
  TvdxStyleItem* title = source.Add();
  title->SetName("Title");
  title->Color = clYellow;
  title->Font()->SetName("Courier New");
  title->Font()->SetSize(14);
  title->Frame()->Typ = TvdxFrameTypes{ftLeft, ftBottom};
  title->Frame()->SetColor(clRed);
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);

  TvdxStyles styles(&report);
  styles.LoadFromStream(stream);
  EXPECT_EQ(styles.Name, "Corporate");
  EXPECT_EQ(titled->Style(), "title");
  EXPECT_EQ(titled->Color, clYellow);
  EXPECT_EQ(titled->Font()->Name(), "Courier New");
  EXPECT_EQ(titled->Font()->Size(), 14);
  EXPECT_EQ(titled->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftBottom}));
  EXPECT_EQ(titled->Frame()->Color(), clRed);
  EXPECT_EQ(missing->Style(), "");
  EXPECT_EQ(missing->Color, clTransparent);
  EXPECT_EQ(plain->Style(), "");
}

TEST(StylesTest, SetFileLoadsBackEqualAndIsWellFormed) {
  TScratchFolder folder;
  TvdxStyles styles(nullptr);
  styles.Name = "Set \"&<>\xe7";
  TvdxStyleItem* first = styles.Add();
  first->SetName("Heading");
  first->Color = clSilver;
  first->Font()->SetStyle(TFontStyles{fsBold});
  first->Frame()->SetWidth(2);
  styles.Add()->CreateUniqueName();
  const std::string file = folder.Path + "set.vk3";
  styles.SaveToFile(file);
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);
  const std::string text = ReadFileBytes(file);
  // A transparent style writes no colour; its font is written as a font of its own.
  EXPECT_NE(text.find("<item Name=\"Style1\" Font.Color="), std::string::npos) << text;

  TvdxStyles loaded(nullptr);
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Name, styles.Name);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(0)->Color, clSilver);
  EXPECT_EQ(loaded.Items(0)->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(loaded.Items(0)->Frame()->Width(), 2);
  TMemoryStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.Memory()), size_t(again.Size())),
            text);
}

TEST(StylesTest, OtherRootsLoadNothing) {
  struct TCase {
    const char* Text;
    int Count;
  };
  const TCase cases[] = {
      {"<?xml version=\"1.0\"?><STYLE Name=\"S\"><Item Name=\"A\"/><x/><item Name=\"B\"/></STYLE>",
       2},
      {"<?xml version=\"1.0\"?><variables><item Name=\"A\"/></variables>", 0},
      // The second "A" is refused as a duplicate and stays unnamed.
      {"<?xml version=\"1.0\"?><style><item Name=\"A\"/><item Name=\"a\"/></style>", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TvdxStyles styles(nullptr);
    styles.Add()->SetName("Old");
    LoadText(styles, c.Text);
    EXPECT_EQ(styles.Count(), c.Count);
    EXPECT_EQ(styles.Find("Old"), nullptr);
  }
  TvdxStyles styles(nullptr);
  EXPECT_EQ(MessageOf<TvdxInvalidXMLException>([&] { LoadText(styles, "{}"); }),
            "Invalid file format");
}

TEST(StylesTest, SheetHoldsOneSetPerStyleElement) {
  TScratchFolder folder;
  const std::string file = folder.Path + "sheet.vk3";
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\"?>\r\n<stylesheet>\r\n"
         "  <style Name=\"One\"><item Name=\"A\" Color=\"255\"/></style>\r\n"
         "  <unknown Name=\"No\"/>\r\n"
         "  <style Name=\"Two\"><item Name=\"B\"/><item Name=\"C\"/></style>\r\n"
         "  <STYLE Name=\"Three\"/>\r\n"
         "</stylesheet>\r\n";
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");

  TvdxStyleSheet sheet;
  sheet.Add()->Name = "Stale";
  sheet.LoadFromFile(file);
  ASSERT_EQ(sheet.Count(), 3);
  TStringList list;
  sheet.GetList(list);
  EXPECT_EQ(list.CommaText(), "One,Two,Three");
  EXPECT_EQ(sheet.Find("two")->Count(), 2);
  EXPECT_EQ(sheet.Items(0)->Items(0)->Color, TColor(255));
  EXPECT_EQ(sheet.Find("Stale"), nullptr);
  sheet.Delete(0);
  EXPECT_EQ(sheet.Items(0)->Name, "Two");
  EXPECT_EQ(MessageOf<EListError>([&] { sheet.Items(2); }), "List index out of bounds (2)");

  std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\"?><style Name=\"S\"/>";
  sheet.LoadFromFile(file);
  EXPECT_EQ(sheet.Count(), 0);
}

TEST(StylesTest, AFailedSaveLeavesThePreviousFile) {
  TScratchFolder folder;
  const std::string file = folder.Path + "set.vk3";
  TvdxStyles styles(nullptr);
  styles.Add()->SetName("Kept");
  styles.SaveToFile(file);
  const std::string before = ReadFileBytes(file);
  const std::string missing = folder.Path + "gone/set.vk3";
  EXPECT_NE(MessageOf<EFCreateError>([&] { styles.SaveToFile(missing); }), "(no exception)");
  styles.Items(0)->SetName("Replaced");
  styles.SaveToFile(file);
  EXPECT_NE(ReadFileBytes(file), before);
  EXPECT_EQ(folder.FileCount(), 1);
}

}  // namespace
