// Typed fields over a two-row test dataset (one row with a value of every kind, one row of
// nulls): text forms, conversions, the error texts of bad writes, and blob streams.
#include <gtest/gtest.h>

#include <cmath>

#include "TestDataSet.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

TDateTime Day() { return EncodeDate(2024, 3, 15); }
TDateTime Clock() { return EncodeTime(14, 30, 5, 0); }

std::vector<TTestColumn> EveryKind() {
  return {{"S", ftString, 10}, {"SI", ftSmallint}, {"I", ftInteger},   {"L", ftLargeint},
          {"F", ftFloat},      {"C", ftCurrency},  {"B", ftBCD, 2},    {"BO", ftBoolean},
          {"D", ftDate},       {"T", ftTime},      {"DT", ftDateTime}, {"M", ftMemo},
          {"BL", ftBlob},      {"TS", ftTimeStamp}};
}

std::vector<std::vector<Variant>> TwoRows() {
  std::vector<Variant> values = {Variant("12"),
                                 Variant(7),
                                 Variant(42),
                                 Variant(9000000000LL),
                                 Variant(1234.5),
                                 Variant(1234.5),
                                 Variant(Currency::FromRaw(125000)),
                                 Variant(true),
                                 VarFromDateTime(Day()),
                                 VarFromDateTime(Clock()),
                                 VarFromDateTime(Day() + Clock()),
                                 Variant("linha 1\r\nlinha 2"),
                                 Variant(std::string("\x01\x00\x02", 3)),
                                 VarFromDateTime(Day() + Clock())};
  return {values, std::vector<Variant>(values.size(), Null())};
}

class FieldsTest : public ::testing::Test {
protected:
  FieldsTest() { ds.Open(); }
  TField& F(const char* name) { return ds.FieldByName(name); }

  TTestDataSet ds{nullptr, EveryKind(), TwoRows()};
};

TEST_F(FieldsTest, TextFormsOfEveryKindAndOfNulls) {
  struct Case {
    const char* Field;
    const char* Text;
    const char* Display;
    const char* NullDisplay;
  };
  const Case cases[] = {
      {"S", "12", "12", ""},
      {"SI", "7", "7", ""},
      {"I", "42", "42", ""},
      {"L", "9000000000", "9000000000", ""},
      {"F", "1234,5", "1234,5", ""},
      {"C", "1234,5", "R$ 1.234,50", ""},
      {"B", "12,5", "12,5", ""},
      {"BO", "True", "True", ""},
      {"D", "15/03/2024", "15/03/2024", ""},
      {"T", "14:30:05", "14:30:05", ""},
      {"DT", "15/03/2024 14:30:05", "15/03/2024 14:30:05", ""},
      {"M", "linha 1\r\nlinha 2", "(MEMO)", "(Memo)"},
      {"BL", "", "(BLOB)", "(Blob)"},  // bytes checked below
      {"TS", "15/03/2024 14:30:05", "15/03/2024 14:30:05", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    EXPECT_FALSE(F(c.Field).IsNull());
    if (std::string_view(c.Field) != "BL") {
      EXPECT_EQ(F(c.Field).AsString(), c.Text);
    }
    EXPECT_EQ(F(c.Field).DisplayText(), c.Display);
  }
  EXPECT_EQ(F("BL").AsString(), std::string("\x01\x00\x02", 3));
  ds.Next();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    EXPECT_TRUE(F(c.Field).IsNull());
    EXPECT_EQ(F(c.Field).AsString(), "");
    EXPECT_EQ(F(c.Field).DisplayText(), c.NullDisplay);
    EXPECT_EQ(VarType(F(c.Field).AsVariant()), varNull);
  }
  EXPECT_EQ(F("I").AsInteger(), 0);
  EXPECT_EQ(F("D").AsDateTime(), 0.0);
  EXPECT_FALSE(F("BO").AsBoolean());
}

TEST_F(FieldsTest, TypedReadsConvertAndKeepTheirVariantKind) {
  EXPECT_EQ(F("F").AsInteger(), 1234);  // 1234.5 rounds half to even
  EXPECT_EQ(F("I").AsFloat(), 42.0);
  EXPECT_EQ(F("S").AsInteger(), 12);
  EXPECT_FALSE(F("S").AsBoolean());
  EXPECT_EQ(F("B").AsCurrency(), Currency::FromRaw(125000));
  EXPECT_EQ(F("C").AsCurrency(), Currency::FromRaw(12345000));
  EXPECT_EQ(F("L").AsLargeInt(), 9000000000LL);
  EXPECT_EQ(F("DT").AsDateTime(), Day() + Clock());
  EXPECT_TRUE(F("BO").AsBoolean());
  const std::pair<const char*, TVarType> kinds[] = {
      {"S", varString},   {"I", varInteger}, {"L", varInt64},  {"F", varDouble}, {"B", varCurrency},
      {"BO", varBoolean}, {"D", varDate},    {"M", varString}, {"TS", varDate}};
  for (auto [name, type] : kinds) EXPECT_EQ(VarType(F(name).AsVariant()), type) << name;
}

TEST_F(FieldsTest, WritesConvertTextOrRaiseTheFieldsTexts) {
  struct Case {
    const char* Field;
    const char* Input;
    const char* Result;  // AsString afterwards, or the error text
    bool Fails;
  };
  const Case cases[] = {
      {"I", "77", "77", false},
      {"I", "", "", false},
      {"I", "abc", "'abc' is not a valid integer value for field 'I'", true},
      {"SI", "40000",
       "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767", true},
      {"I", "3000000000",
       "3000000000 is not a valid value for field 'I'. The allowed range is -2147483648 to "
       "2147483647",
       true},
      {"L", "-9000000001", "-9000000001", false},
      {"F", "2,5", "2,5", false},
      {"F", "2.5.1", "'2.5.1' is not a valid floating point value for field 'F'", true},
      {"B", "3,25", "3,25", false},
      {"BO", "f", "False", false},
      {"BO", "TR", "True", false},
      {"BO", "maybe", "'maybe' is not a valid boolean value for field 'BO'", true},
      {"D", "01/02/2023", "01/02/2023", false},
      {"D", "31/02/2023", "'31/02/2023' is not a valid date", true},
      {"S", "texto", "texto", false},
      {"M", "memo novo", "memo novo", false},
  };
  ds.Edit();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " <- " + c.Input);
    if (c.Fails) {
      ExpectRaises<Exception>([&] { F(c.Field).SetAsString(c.Input); }, c.Result);
    } else {
      F(c.Field).SetAsString(c.Input);
      EXPECT_EQ(F(c.Field).AsString(), c.Result);
    }
  }
  F("I").SetAsVariant(Variant("15"));
  F("B").SetAsVariant(Variant(2.5));
  F("S").SetAsVariant(Null());
  EXPECT_EQ(F("I").AsInteger(), 15);
  EXPECT_EQ(F("B").AsCurrency(), Currency::FromRaw(25000));
  EXPECT_TRUE(F("S").IsNull());
}

TEST_F(FieldsTest, ReadsAndWritesThatCannotBeDone) {
  ExpectRaises<EDatabaseError>([&] { F("I").AsBoolean(); },
                               "Cannot access field 'I' as type Boolean");
  ExpectRaises<EDatabaseError>([&] { F("BO").AsDateTime(); },
                               "Cannot access field 'BO' as type DateTime");
  ExpectRaises<EDatabaseError>([&] { F("S").SetAsString("x"); },
                               "Dataset not in edit or insert mode");
  F("S").SetReadOnly(true);
  ds.Edit();
  ExpectRaises<EDatabaseError>([&] { F("S").SetAsString("x"); }, "Field 'S' cannot be modified");
  ExpectRaises<EDatabaseError>([&] { ds.CreateBlobStream(&F("S"), bmWrite); },
                               "Field 'S' cannot be modified");
  TStringField lone(nullptr);
  lone.SetFieldName("X");
  ExpectRaises<EDatabaseError>([&] { lone.AsString(); }, "Field 'X' has no dataset");
}

TEST_F(FieldsTest, DateAndTimeKindsKeepOnlyTheirPart) {
  ds.Edit();
  F("D").SetAsDateTime(Day() + 0.75);
  F("T").SetAsDateTime(Day() + 0.75);
  EXPECT_EQ(F("D").AsDateTime(), Day());
  EXPECT_EQ(F("T").AsDateTime(), 0.75);
  // Before 1899-12-30 the time is a positive fraction of a negative day count.
  F("T").SetAsDateTime(-1.25);
  F("D").SetAsDateTime(-1.25);
  EXPECT_EQ(F("T").AsDateTime(), 0.25);
  EXPECT_EQ(F("D").AsDateTime(), -1.0);
}

TEST_F(FieldsTest, BlobStreamsReadAndWriteTheWholeContent) {
  auto& memo = static_cast<TBlobField&>(F("M"));
  TStringStream saved;
  memo.SaveToStream(saved);
  EXPECT_EQ(saved.DataString(), "linha 1\r\nlinha 2");
  std::unique_ptr<TStream> reader = ds.CreateBlobStream(&memo, bmRead);
  char head[5] = {};
  EXPECT_EQ(reader->Read(head, 5), 5);
  EXPECT_EQ(std::string(head, 5), "linha");
  EXPECT_THROW(reader->Write("x", 1), EWriteError);
  ExpectRaises<EDatabaseError>([&] { ds.CreateBlobStream(&memo, bmWrite); },
                               "Dataset not in edit or insert mode");

  ds.Edit();
  {
    std::unique_ptr<TStream> writer = ds.CreateBlobStream(&memo, bmWrite);
    EXPECT_TRUE(memo.IsNull());
    writer->WriteBuffer("abc", 3);
    writer->WriteBuffer("def", 3);
  }
  EXPECT_EQ(memo.AsString(), "abcdef");
  {
    std::unique_ptr<TStream> appender = ds.CreateBlobStream(&memo, bmReadWrite);
    appender->Seek(0, soEnd);
    appender->WriteBuffer("!", 1);
  }
  EXPECT_EQ(memo.AsString(), "abcdef!");
  TStringStream source("skip:novo conteudo");
  source.Seek(5, soBeginning);
  memo.LoadFromStream(source);
  ds.Post();
  EXPECT_EQ(memo.AsString(), "novo conteudo");
  ds.Edit();
  memo.SetAsString("");
  EXPECT_TRUE(memo.IsNull());
}

}  // namespace
