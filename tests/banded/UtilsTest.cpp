// The banded library's stateless helpers: checksums, hexadecimal and bitmaps, geometry with its
// rounding and range errors, text helpers, component names, field text and temporary files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <vector>

#include "banded/RLUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"

using namespace banded;

namespace {

TEST(UtilsTest, Crc32OfBlocksTextsAndRunningValues) {
  const std::string check = "123456789";
  EXPECT_EQ(CRC32(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(TextCRC32(check), 0xCBF43926u);
  EXPECT_EQ(TextCRC32(""), 0u);
  EXPECT_EQ(CRC32("", 0), 0u);
  uint32_t running = UpdateCRC32(0xFFFFFFFFu, check.data(), 4);
  running = UpdateCRC32(running, check.data() + 4, check.size() - 4);
  EXPECT_EQ(~running, 0xCBF43926u);
}

TEST(UtilsTest, HexDigitsAndPairs) {
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(ByteToHex(0xFE), "FE");
  struct Case {
    const char* Pair;
    uint8_t Byte;
  };
  // A character outside the digits counts as -1, and the sum wraps modulo 256.
  for (const Case& c : {Case{"0a", 10}, Case{"Ff", 255}, Case{"10", 16}, Case{"G1", 241},
                        Case{"", 239}, Case{"8", 0x7F}}) {
    SCOPED_TRACE(c.Pair);
    EXPECT_EQ(HexPairToByte(c.Pair), c.Byte);
  }
}

TEST(UtilsTest, HexToBitmapReadsTheStoredForm) {
  std::unique_ptr<TBitmap> original = NewBitmap(3, 2);
  EXPECT_EQ(original->PixelFormat(), pf32bit);
  original->SetPixel(0, 0, clRed);
  original->SetPixel(2, 1, clBlue);
  TMemoryStream stored;
  original->WriteData(stored);
  std::string hex;
  for (int64_t i = 0; i < stored.Size(); ++i) hex += ByteToHex(stored.Memory()[i]);
  for (char& c : hex) c = char(std::tolower(c));

  std::unique_ptr<TBitmap> read = HexToBitmap(hex + "7");
  ASSERT_EQ(read->Width(), 3);
  ASSERT_EQ(read->Height(), 2);
  EXPECT_EQ(read->GetPixel(0, 0), clRed);
  EXPECT_EQ(read->GetPixel(2, 1), clBlue);
  EXPECT_EQ(read->GetPixel(1, 0), original->GetPixel(1, 0));

  EXPECT_THROW(HexToBitmap(hex.substr(0, 8) + "424D00"), EReadError);  // cut short
  EXPECT_THROW(HexToBitmap("03000000424D00"), EInvalidGraphic);        // no bitmap file
}

TEST(UtilsTest, TokenAndNormalizeExtension) {
  struct TokenCase {
    const char* Text;
    int N;
    const char* Field;
  };
  for (const TokenCase& c :
       {TokenCase{"a,b,c", 2, "b"}, TokenCase{"a,b,c", 1, "a"}, TokenCase{"a,b,c", 3, "c"},
        TokenCase{"a,b", 3, ""}, TokenCase{"a,,c", 2, ""}, TokenCase{"a,b", 0, ""},
        TokenCase{"", 1, ""}}) {
    SCOPED_TRACE(std::string(c.Text) + " #" + std::to_string(c.N));
    EXPECT_EQ(Token(c.Text, c.N, ','), c.Field);
  }
  EXPECT_EQ(NormalizeExtension("pdf"), ".pdf");
  EXPECT_EQ(NormalizeExtension(".pdf"), ".pdf");
  EXPECT_EQ(NormalizeExtension(""), "");
}

TEST(UtilsTest, RectangleHelpers) {
  const TRect r = Rect(10, 20, 110, 70);
  const TRect margins = Rect(1, 2, 3, 4);
  EXPECT_EQ(MoveRectTo(r, -5, 7), Rect(-5, 7, 95, 57));
  EXPECT_EQ(ShrinkRect(r, margins), Rect(11, 22, 107, 66));
  EXPECT_EQ(GrowRect(r, margins), Rect(9, 18, 113, 74));
}

TEST(UtilsTest, FitRectKeepsProportionsAndRoundsHalvesToEven) {
  struct Case {
    TRect Source, Dest;
    bool Center;
    TRect Fitted;
  };
  const Case cases[] = {
      {Rect(0, 0, 100, 50), Rect(0, 0, 200, 200), false, Rect(0, 0, 200, 100)},
      {Rect(0, 0, 100, 50), Rect(0, 0, 200, 200), true, Rect(0, 50, 200, 150)},
      {Rect(5, 5, 55, 105), Rect(10, 0, 210, 100), true, Rect(85, 0, 135, 100)},
      {Rect(0, 0, 2, 1), Rect(0, 0, 5, 10), false, Rect(0, 0, 5, 2)},  // 2.5 -> 2
      {Rect(0, 0, 2, 7), Rect(0, 0, 1, 10), false, Rect(0, 0, 1, 4)},  // 3.5 -> 4
      {Rect(0, 0, 0, 10), Rect(10, 10, 50, 30), false, Rect(10, 10, 10, 10)},
      {Rect(0, 0, 10, 0), Rect(10, 10, 50, 30), true, Rect(30, 20, 30, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Source.Right << "x" << c.Source.Bottom << " center " << c.Center);
    EXPECT_EQ(FitRect(c.Source, c.Dest, c.Center), c.Fitted);
  }
}

TEST(UtilsTest, PointListHelpers) {
  std::vector<TPoint> line{{0, 0}, {10, 0}};
  RotatePoints(line, 90);
  EXPECT_EQ(line, (std::vector<TPoint>{{5, 5}, {5, -5}}));

  std::vector<TPoint> flat{{0, 0}, {1, 0}};
  ScalePoints(flat, Rect(10, 10, 30, 20));
  EXPECT_EQ(flat, (std::vector<TPoint>{{10, 10}, {30, 10}}));

  std::vector<TPoint> tall{{0, 0}, {10, 20}};
  ScalePointsKeepAspect(tall, Rect(0, 0, 40, 40));
  EXPECT_EQ(tall, (std::vector<TPoint>{{0, 0}, {20, 40}}));
  std::vector<TPoint> level{{0, 0}, {10, 0}};
  ScalePointsKeepAspect(level, Rect(5, 5, 25, 100));
  EXPECT_EQ(level, (std::vector<TPoint>{{5, 5}, {25, 5}}));
  std::vector<TPoint> dot{{3, 4}};
  ScalePointsKeepAspect(dot, Rect(0, 0, 50, 50));
  EXPECT_EQ(dot, (std::vector<TPoint>{{3, 4}}));

  std::vector<TPoint> square{{0, 0}, {10, 10}};
  CenterPoints(square, Rect(0, 0, 30, 20));
  EXPECT_EQ(square, (std::vector<TPoint>{{10, 5}, {20, 15}}));
  // (2 - 5) div 2 truncates towards zero.
  std::vector<TPoint> wide{{0, 0}, {5, 0}};
  CenterPoints(wide, Rect(0, 0, 2, 0));
  EXPECT_EQ(wide, (std::vector<TPoint>{{-1, 0}, {4, 0}}));

  EXPECT_EQ(PointsBounds(std::vector<TPoint>{{3, -2}, {-1, 8}, {0, 0}}), Rect(-1, -2, 3, 8));
  EXPECT_EQ(PointsBounds({}), TRect{});
  std::vector<TPoint> none;
  RotatePoints(none, 45);
  EXPECT_TRUE(none.empty());
}

TEST(UtilsTest, GeometryOutsideTheIntRangeRaises) {
  EXPECT_THROW(MoveRectTo(Rect(0, 0, 10, 10), INT_MAX - 5, 0), EIntOverflow);
  EXPECT_THROW(ShrinkRect(Rect(0, 0, 10, 10), Rect(0, 0, INT_MIN, 0)), EIntOverflow);
  EXPECT_THROW(GrowRect(Rect(INT_MIN, 0, 10, 10), Rect(1, 0, 0, 0)), EIntOverflow);
  const std::vector<TPoint> extremes{{INT_MIN, 0}, {INT_MAX, 0}};
  std::vector<TPoint> centred = extremes, rotated = extremes;
  EXPECT_THROW(CenterPoints(centred, Rect(0, 0, 10, 0)), EIntOverflow);
  EXPECT_THROW(RotatePoints(rotated, 90), EOverflow);
}

TEST(UtilsTest, InsertJustifySpaceWidensGapsFromRightToLeftAndStartsAgain) {
  std::string text = "a b c";
  int pos = int(text.size());
  const char* expected[] = {"a b  c", "a  b  c", "a  b   c", "a   b   c"};
  const int positions[] = {3, 1, 4, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(InsertJustifySpace(text, pos));
    EXPECT_EQ(text, expected[i]);
    EXPECT_EQ(pos, positions[i]);
  }

  std::string tabbed = "ab\tcd";
  int at = 99;
  EXPECT_TRUE(InsertJustifySpace(tabbed, at));
  EXPECT_EQ(tabbed, "ab \tcd");

  for (const char* noGap : {"abc", " abc", "", "  "}) {
    SCOPED_TRACE(noGap);
    std::string same = noGap;
    int from = -3;
    EXPECT_FALSE(InsertJustifySpace(same, from));
    EXPECT_EQ(same, noGap);
    EXPECT_EQ(from, int(same.size()));
  }
}

class Shape : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<Shape, TComponent>("Shape", [](TClassBuilder<Shape>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

TEST(UtilsTest, NewComponentNameFollowsTheLargestNumberOfItsBase) {
  TComponent owner(nullptr);
  for (const char* name : {"Component1", "component7", "ComponentX", "Component", "Other9"}) {
    auto* child = new TComponent(&owner);
    child->SetName(name);
  }
  TComponent fresh(nullptr);
  owner.InsertComponent(&fresh);
  EXPECT_EQ(NewComponentName(fresh), "Component8");
  owner.RemoveComponent(&fresh);
  EXPECT_EQ(NewComponentName(fresh), "Component1");

  Shape shape(&owner);
  EXPECT_EQ(NewComponentName(shape), "Shape1");
}

// One row of a string, an integer, a memo and a blob field.
std::unique_ptr<TClientDataSet> OpenFieldSample() {
  TStringStream packet(
      "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"Nome\" fieldtype=\"string\" WIDTH=\"10\"/>"
      "<FIELD attrname=\"Qtd\" fieldtype=\"i4\"/>"
      "<FIELD attrname=\"Obs\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
      "<FIELD attrname=\"Foto\" fieldtype=\"bin.hex\"/>"
      "</FIELDS><PARAMS/></METADATA><ROWDATA>"
      "<ROW Nome=\"Ana\" Qtd=\"42\" Obs=\"linha\" Foto=\"xyz\"/>"
      "</ROWDATA></DATAPACKET>");
  auto dataSet = std::make_unique<TClientDataSet>(nullptr);
  dataSet->LoadFromStream(packet);
  return dataSet;
}

TEST(UtilsTest, FieldTextReadsBlobsRawAndOthersAsShown) {
  std::unique_ptr<TClientDataSet> dataSet = OpenFieldSample();
  struct Case {
    const char* Field;
    const char* Text;
    bool IsText;
  };
  for (const Case& c : {Case{"Nome", "Ana", true}, Case{"Qtd", "42", false},
                        Case{"Obs", "linha", true}, Case{"Foto", "xyz", true}}) {
    SCOPED_TRACE(c.Field);
    const TField& field = dataSet->FieldByName(c.Field);
    EXPECT_EQ(FieldText(field), c.Text);
    EXPECT_EQ(IsTextField(&field), c.IsText);
  }
  EXPECT_FALSE(IsTextField(nullptr));
}

TEST(UtilsTest, TextExtentMeasuresInTheFont) {
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  TSize small = TextExtent("Relatorio", font);
  font.SetSize(20);
  TSize large = TextExtent("Relatorio", font);
  EXPECT_GT(small.cx, 0);
  EXPECT_GT(small.cy, 0);
  EXPECT_GT(large.cx, small.cx);
  EXPECT_GT(large.cy, small.cy);
  EXPECT_EQ(TextExtent("", font).cx, 0);
}

// "~vd" + a decimal number without leading zeros + ".tmp".
bool IsTempFileName(std::string_view name) {
  if (name.size() < 8 || !name.starts_with("~vd") || !name.ends_with(".tmp")) return false;
  std::string_view number = name.substr(3, name.size() - 7);
  return number.find_first_not_of("0123456789") == number.npos &&
         (number == "0" || number[0] != '0');
}

// A private folder for the temporary files, with TempFolder pointing at it.
class TempFilesTest : public testing::Test {
protected:
  void SetUp() override {
    FSavedFolder = TempFolder;
    FFolder =
        std::filesystem::path(testing::TempDir()) / ("banded-temp-" + std::to_string(::getpid()));
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
    TempFolder = FFolder.string();
  }
  void TearDown() override {
    TempFolder = FSavedFolder;
    std::filesystem::remove_all(FFolder);
  }
  std::filesystem::path FFolder;

private:
  std::string FSavedFolder;
};

TEST_F(TempFilesTest, NewNamesAreFreshEmptyFilesInTheFolder) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    std::string name = NewTempFileName();
    EXPECT_EQ(ExtractFilePath(name), FFolder.string() + "/");
    EXPECT_TRUE(IsTempFileName(ExtractFileName(name))) << name;
    EXPECT_EQ(FileSizeByName(name), 0);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 50u);

  TempFolder = FFolder.string() + "/missing";
  try {
    NewTempFileName();
    FAIL() << "no error for a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + FFolder.string() + "/missing/~vd", 0), 0u)
        << e.Message();
  }
}

TEST_F(TempFilesTest, DeleteTempFilesRemovesWhatIsStillRegistered) {
  std::string kept = NewTempFileName();
  std::string dropped = NewTempFileName();
  std::string vanished = NewTempFileName();
  for (const std::string& name : {kept, dropped, vanished, dropped}) RegisterTempFile(name);
  UnregisterTempFile(kept);
  UnregisterTempFile(dropped);
  ASSERT_TRUE(DeleteFile(vanished));

  DeleteTempFiles();
  EXPECT_TRUE(FileExists(kept));
  EXPECT_FALSE(FileExists(dropped));  // registered twice, unregistered once
  EXPECT_FALSE(FileExists(vanished));

  DeleteTempFiles();
  EXPECT_TRUE(FileExists(kept));
}

}  // namespace
