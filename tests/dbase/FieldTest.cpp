// Typed fields of a table: lookup by name, texts, numbers, dates and logical values with their
// error texts, FoxPro's binary fields, blank records, delete and recall, memo contents, search
// keys from values, the table's binding into expressions, and tables exchanged with outside
// readers and writers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DBaseTestFiles.h"
#include "dbase/GSO_dBaseFld.h"
#include "dbase/SysTirv.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

// Four customers; the 0x30 table keeps its memo block in binary.
TDbfFixture Customers(uint8_t version) {
  TDbfFixture f;
  f.Version = version;
  f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 12, 2}, {"QTY", 'N', 4},
              {"BORN", 'D', 8},  {"PAID", 'L', 1},       {"NOTES", 'M', version == 0x30 ? 4 : 10}};
  f.Rows = {{"smith", "123.4", "7", "20050131", "T", "first note"},
            {"Smith", "", "", "", "?", ""},
            {"jones", "-5.25", "0", "19991231", "F", "third"},
            {"SMITH", "0.5", "12", "", "y", ""}};
  return f;
}

std::string Record(GSO_dBaseFld& table) {
  return std::string(table.RecordBuffer(), size_t(table.RecordLength()));
}

TEST(DBaseField, LookupAndErrorTexts) {
  TDBaseTestFolder folder;
  const std::string name = folder / "CUST.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, Customers(0x83)));
  GSO_dBaseFld table(name, true, true, "");
  table.GoToRecord(1);
  EXPECT_EQ(table.FieldByName("name  ").Number(), 1);
  EXPECT_EQ(table.FieldNumber("Amount"), 2);
  EXPECT_EQ(table.FieldNumber("NOPE"), 0);
  EXPECT_EQ(table.FieldType(4), 'D');
  EXPECT_EQ(table.FieldLength(2), 12);
  EXPECT_EQ(table.FieldDecimals(2), 2);
  EXPECT_EQ(table.FieldOffset(2), 11);
  EXPECT_EQ(table.FieldName(7), "");
  EXPECT_EQ(table.TextByNumber(0), "");
  EXPECT_EQ(table.NumberByNumber(9), 0);

  struct Case {
    const char* What;
    std::function<void()> Action;
    std::string Message;
  };
  const Case cases[] = {
      {"unknown name", [&] { table.TextByName("NOPE"); },
       "There is no field name " + name + "->NOPE"},
      {"date of a text", [&] { table.DateByName("NAME"); }, "Field NAME is the incorrect type"},
      {"logical of a number", [&] { table.LogicalByName("QTY"); },
       "Field QTY is the incorrect type"},
      {"number of a date", [&] { table.PutNumberByName("BORN", 1); },
       "Field BORN is the incorrect type"},
      {"number into a text", [&] { table.PutNumberByNumber(1, 1); },
       "Field NAME is the incorrect type"},
      {"too big", [&] { table.PutNumberByName("QTY", 12345); },
       "numeric value too big in field QTY - 12345"},
      {"too many decimals", [&] { table.PutNumberByName("AMOUNT", 1e10); },
       "numeric value too big in field AMOUNT - 10000000000.00"},
      {"no date", [&] { table.PutDateByName("BORN", -1); }, "Invalid Date value for field BORN"},
      {"date text", [&] { table.PutTextByName("BORN", "31/02/2005x"); },
       "Invalid date in field CUST->BORN (31/02/2005x)"},
      {"number text", [&] { table.PutTextByName("AMOUNT", "12a"); },
       "Invalid Number value for field AMOUNT"},
      {"logical text", [&] { table.PutTextByName("PAID", "x"); },
       "Invalid Logical value for field PAID"},
      {"logical into a text", [&] { table.PutLogicalByNumber(1, true); },
       "Invalid Logical value for field NAME"},
      {"stored number", [&] { table.PutRawTextByName("QTY", "1x"), table.NumberByName("QTY"); },
       "Invalid numeric value in field CUST->QTY (  1x)"},
      {"stored date", [&] { table.PutRawTextByName("BORN", "2005ab01"), table.DateByName("BORN"); },
       "Invalid date in field CUST->BORN (2005ab01)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf<ETirvaneError>(c.Action), c.Message) << c.What;
}

TEST(DBaseField, TypedValuesAndDisplayTexts) {
  TDBaseTestFolder folder;
  const std::string name = folder / "CUST.DBF";
  TDbfFixture fixture = Customers(0x03);
  fixture.Fields.pop_back();
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  GSO_dBaseFld table(name, true, true, "");
  table.GoToRecord(1);
  EXPECT_EQ(table.RawTextByName("NAME"), "smith     ");
  EXPECT_EQ(table.TextByName("NAME"), "smith");
  EXPECT_DOUBLE_EQ(table.NumberByName("AMOUNT"), 123.4) << "fewer decimals than declared";
  EXPECT_EQ(table.TextByName("AMOUNT"), "123.4");
  EXPECT_EQ(table.DateByName("BORN"), 2453402);
  EXPECT_EQ(table.TextByName("BORN"), "31/01/2005");
  EXPECT_TRUE(table.LogicalByName("PAID"));
  table.GoToRecord(2);
  EXPECT_EQ(table.TextByName("AMOUNT"), "0.00");
  EXPECT_EQ(table.TextByName("QTY"), "0");
  EXPECT_EQ(table.DateByName("BORN"), 0);
  EXPECT_FALSE(table.LogicalByName("PAID")) << "\"?\" is false";
  EXPECT_EQ(table.TextByName("PAID"), "F");
  table.GoToRecord(4);
  EXPECT_TRUE(table.LogicalByName("PAID")) << "\"y\" is true";

  // Writes through every typed setter, then the bytes they left.
  table.PutTextByName("NAME", "a much longer name");
  table.PutNumberByName("AMOUNT", 123.4);
  table.PutTextByName("QTY", "-12");
  table.PutTextByName("BORN", "01/02/2006");
  table.PutTextByName("PAID", "1");
  EXPECT_EQ(Record(table), " a much lon      123.40 -1220060201T");
  EXPECT_TRUE(table.FieldChanged(1));
  EXPECT_TRUE(table.RecordChanged());
  table.PutTextByName("AMOUNT", "1234,5");
  EXPECT_EQ(table.RawTextByName("AMOUNT"), "     1234.50") << "text in the platform's format";
  table.PutTextByName("PAID", "0");
  EXPECT_EQ(table.RawTextByName("PAID"), "F");
  table.PutTextByName("PAID", "");
  EXPECT_EQ(table.RawTextByName("PAID"), "F");
  table.PutTextByName("PAID", "j");
  EXPECT_EQ(table.RawTextByName("PAID"), "T");
  table.PutDateByName("BORN", 0);
  EXPECT_EQ(table.RawTextByName("BORN"), "        ");
  table.PutTextByName("AMOUNT", "");
  EXPECT_EQ(table.RawTextByName("AMOUNT"), "        0.00");
  table.PutRawTextByName("QTY", "5");
  EXPECT_EQ(table.RawTextByName("QTY"), "   5") << "right-aligned";
  // Numbers round from the binary value at the field's decimals, an exact half to even.
  for (const auto& [value, stored] : std::vector<std::pair<double, std::string>>{
           {2.675, "        2.67"}, {0.125, "        0.12"}, {0.375, "        0.38"},
           {-98765.4321, "   -98765.43"}, {999999999.99, "999999999.99"}}) {
    table.PutNumberByName("AMOUNT", value);
    EXPECT_EQ(table.RawTextByName("AMOUNT"), stored) << value;
  }
  table.PutRecord(4);
  table.GoToRecord(4);
  EXPECT_FALSE(table.FieldChanged(1)) << "a move clears the changed fields";
  EXPECT_EQ(table.TextByName("NAME"), "a much lon");

  table.BlankRecord();
  EXPECT_EQ(Record(table), std::string(19, ' ') + "0.00   0" + std::string(9, ' '));
  EXPECT_EQ(table.TextByName("AMOUNT"), "0.00");
  EXPECT_EQ(table.TextByName("BORN"), "          ");
  EXPECT_TRUE(table.FieldChanged(5));

  char key[64];
  table.GoToRecord(1);
  table.SetFieldsFromValues(key, "NAME; QTY;", VarArrayOf({"jones", 42}));
  EXPECT_EQ(std::string(key, size_t(table.RecordLength())),
            " jones" + std::string(17, ' ') + "  42" + std::string(9, ' '));
  table.SetFieldsFromValues(key, "AMOUNT;QTY", 2.5);
  EXPECT_EQ(std::string(key, size_t(table.RecordLength())),
            std::string(19, ' ') + "2.50" + std::string(13, ' '));
  table.SetFieldsFromValues(key, "BORN", Null());
  EXPECT_EQ(std::string(key, 9), "         ");
  EXPECT_EQ(table.TextByName("NAME"), "smith") << "the record itself is untouched";
  EXPECT_FALSE(table.RecordChanged());
}

TEST(DBaseField, DeleteAndRecall) {
  TDBaseTestFolder folder;
  const std::string name = folder / "CUST.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, Customers(0x03)));
  {
    GSO_dBaseFld table(name, false, true, "");
    table.GoToRecord(2);
    table.DeleteRecord();
    table.GoToRecord(3);
    table.DeleteRecord();
    table.RecallRecord();
  }
  GSO_dBaseFld table(name, true, false, "");
  table.GoToRecord(2);
  EXPECT_TRUE(table.IsDeleted());
  table.GoToRecord(3);
  EXPECT_FALSE(table.IsDeleted());
}

// FoxPro's own binary fields: the bytes written and the values read back.
TEST(DBaseField, BinaryFieldsOfVersion30) {
  TDBaseTestFolder folder;
  const std::string name = folder / "FOX.DBF";
  TDbfFixture f;
  f.Version = 0x30;
  f.Fields = {{"COUNT", 'I', 4}, {"STAMP", 'T', 8}, {"PRICE", 'Y', 8},
              {"RATE", 'B', 8},  {"NOTE", 'M', 4},  {"PIC", 'G', 4}};
  f.Rows = {{"", "", "", "", "memo", ""}};
  ASSERT_TRUE(WriteDbfFixture(name, f));
  GSO_dBaseFld table(name, true, true, "");
  table.GoToRecord(1);
  EXPECT_EQ(table.NumberByName("COUNT"), 0) << "four blanks";
  EXPECT_GT(table.NumberByName("NOTE"), 0) << "the memo's block";

  // 2005-01-31 10:20:30.400 counted in milliseconds from 0001-01-01.
  const double stamp = (2453402.0 - 1721425) * 86400000 + 37230400;
  table.PutNumberByName("COUNT", -123456.9);
  table.PutNumberByNumber(2, stamp);
  table.PutNumberByNumber(3, 2.00015);
  table.PutNumberByName("RATE", 0.1);
  const std::string record = Record(table);
  EXPECT_EQ(GetInt32LE(record.data() + 1), -123456);
  EXPECT_EQ(GetInt32LE(record.data() + 5), 2453402);
  EXPECT_EQ(GetInt32LE(record.data() + 9), 37230400);
  EXPECT_EQ(GetInt64LE(record.data() + 13), 20002) << "20001.5: ties go to the even integer";
  EXPECT_EQ(GetDoubleLE(record.data() + 21), 0.1);
  table.PutRecord(1);
  table.GoToRecord(1);
  EXPECT_EQ(table.NumberByName("COUNT"), -123456);
  EXPECT_EQ(table.NumberByNumber(2), stamp);
  EXPECT_DOUBLE_EQ(table.NumberByNumber(3), 2.0002);
  EXPECT_EQ(table.NumberByName("RATE"), 0.1);
  EXPECT_EQ(table.TextByName("NOTE"), "memo");
  EXPECT_EQ(table.TextByName("PIC"), "-general--");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.NumberByName("STAMP"); }),
            "Field STAMP is the incorrect type");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.PutNumberByName("COUNT", 3e9); }),
            "numeric value too big in field COUNT - 3000000000");

  table.BlankRecord();
  EXPECT_EQ(Record(table).substr(1, 36), std::string(36, '\0'));
  EXPECT_EQ(table.NumberByNumber(2), 0) << "eight zero bytes";
  EXPECT_EQ(table.TextByName("RATE"), "--binary--");
  table.PutNumberByName("RATE", 0.1);
  EXPECT_EQ(table.TextByName("RATE"), "--BINARY--") << "its stored bytes compare above \"0\"";
}

TEST(DBaseField, MemoContents) {
  TDBaseTestFolder folder;
  for (uint8_t version : {0x83, 0x8B, 0x30, 0xF5}) {
    SCOPED_TRACE(int(version));
    const std::string name = folder / ("M" + std::to_string(version) + ".DBF");
    ASSERT_TRUE(WriteDbfFixture(name, Customers(version)));
    {
      GSO_dBaseFld table(name, true, true, "");
      table.GoToRecord(1);
      EXPECT_EQ(table.TextByName("NOTES"), "first note");
      EXPECT_EQ(table.MemoLength(6), 10);
      EXPECT_EQ(table.MemoLength(1), 0) << "not a memo field";
      table.GoToRecord(2);
      EXPECT_EQ(table.TextByName("NOTES"), "");
      table.PutTextByName("NOTES", std::string(600, 'x'));
      table.PutRecord(2);
      table.GoToRecord(1);
      table.PutTextByName("NOTES", "");
      EXPECT_EQ(table.NumberByName("NOTES"), 0) << "an empty content has no block";
      table.PutRecord(1);
    }
    GSO_dBaseFld table(name, true, false, "");
    table.GoToRecord(2);
    EXPECT_EQ(table.TextByName("NOTES"), std::string(600, 'x'));
    table.GoToRecord(1);
    EXPECT_EQ(table.TextByName("NOTES"), "");
  }
}

std::string Evaluate(GSO_dBaseFld& table, const std::string& text) {
  TgsExpHandler handler(&table.Link(), text);
  Variant value;
  handler.Evaluate(value);
  switch (handler.ResultType()) {
    case etBoolean:
      return value.AsBoolean() ? ".T." : ".F.";
    case etNumber:
      return "N:" + VarToStr(value);
    case etDate:
      return "D:" + VarToStr(value);
    default:
      return ExpTypeName(handler.ResultType()) + ":" + VarToStr(value);
  }
}

TEST(DBaseField, TableInExpressions) {
  TDBaseTestFolder folder;
  const std::string name = folder / "CUST.DBF";
  TDbfFixture fixture = Customers(0x83);
  fixture.Deleted = {false, false, true};
  fixture.Fields.push_back({"RAW", 'I', 4});
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  GSO_dBaseFld table(name, true, false, "");
  const std::string filters[] = {"UPPER(NAME) = 'SMITH' .AND. RECNO() > 1",
                                 "UPPER(CUST.NAME) = 'SMITH' .AND. RECNO() > 1",
                                 "UPPER(CUST->NAME) = 'SMITH' .AND. RECNO() > 1"};
  const char* expected[] = {".F.", ".T.", ".F.", ".T."};
  for (const std::string& filter : filters)
    for (int r = 1; r <= 4; ++r) {
      table.GoToRecord(r);
      EXPECT_EQ(Evaluate(table, filter), expected[r - 1]) << filter << " on record " << r;
    }

  table.GoToRecord(1);
  struct Case {
    const char* Text;
    std::string Expected;
  };
  const Case cases[] = {
      {"NAME", "Text:smith     "},  {"AMOUNT * 2", "N:246,8"},
      {"BORN", "D:2453402"},        {"PAID", ".T."},
      {"NOTES", "Text:first note"}, {"RAW", "Memo:    "},
      {"LEN('NAME')", "N:4"},       {"LEN(NAME)", "N:10"},
      {"TYPE('born')", "Text:D"},   {"FIELDNO('QTY')", "N:3"},
      {"FIELDNO('NOPE')", "N:0"},   {"DELETED() .OR. BOF() .OR. EOF()", ".F."},
  };
  for (const Case& c : cases) EXPECT_EQ(Evaluate(table, c.Text), c.Expected) << c.Text;
  table.GoToRecord(3);
  EXPECT_EQ(Evaluate(table, "DELETED()"), ".T.");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { Evaluate(table, "TYPE('NOPE')"); }),
            "There is no field name " + name + "->NOPE");
  EXPECT_EQ(MessageOf<ETirvaneExpression>([&] { Evaluate(table, "CUSTOMER.NAME"); }),
            "There is no function for CUSTOMER");
  table.PutRawTextByName("AMOUNT", "12x");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { Evaluate(table, "AMOUNT > 0"); }),
            "Invalid numeric value in field CUST->AMOUNT (         12x)")
      << "damaged field bytes";
  TgsExpHandler key(&table.Link(), "UPPER(NAME)+STR(QTY,4)+DTOS(CUST.BORN)");
  EXPECT_EQ(key.NamesOfOwner(gsOwnerTableField), "NAME;QTY;BORN;");
}

TEST(DBaseField, WrongKey) {
  TDBaseTestFolder folder;
  const std::string name = folder / "SECRET.DBF";
  TDbfFixture fixture = Customers(0x03);
  fixture.Key = "chave";
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  EXPECT_EQ(MessageOf<ETirvaneEncryption>([&] { GSO_dBaseFld(name, true, false, "wrong"); }),
            "Password for encrypted file " + name + " is invalid");
  GSO_dBaseFld table(name, true, false, "chave");
  table.GoToRecord(3);
  EXPECT_EQ(table.TextByName("NAME"), "jones");
}

// Values the library writes, read by an outside reader.
TEST(DBaseField, OutsideReaderReadsTypedValues) {
  TDBaseTestFolder folder;
  const std::string name = folder / "OUT.DBF";
  TDbfFixture fixture = Customers(0x83);
  fixture.Rows.resize(1);
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  {
    GSO_dBaseFld table(name, true, true, "");
    table.GoToRecord(1);
    table.BlankRecord();
    table.PutTextByName("NAME", "written");
    table.PutNumberByName("AMOUNT", 123.4);
    table.PutNumberByName("QTY", -7);
    table.PutDateByName("BORN", 2453402);
    table.PutLogicalByName("PAID", true);
    table.PutTextByName("NOTES", "a memo\r\nof two lines");
    table.AppendRecord();
    table.BlankRecord();
    table.PutLogicalByName("PAID", false);
    table.AppendRecord();
  }
  int status = 0;
  const std::string out = RunTool(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp850', raw=True)\n"
      "for r in list(t)[1:]: print([v.decode('cp850') for v in r.values()])\n"
      "for r in list(dbfread.DBF(sys.argv[1], encoding='cp850'))[1:]: print(list(r.values()))\" " +
          name,
      status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "['written   ', '      123.40', '  -7', '20050131', 'T', '         2']\n"
            "['          ', '        0.00', '   0', '        ', 'F', '          ']\n"
            "['written', 123.4, -7, datetime.date(2005, 1, 31), True, 'a memo\\r\\nof two lines']\n"
            "['', 0.0, 0, None, False, None]\n");
}

// A table another writer made, with its own header and code page 850 text.
TEST(DBaseField, ReadsWhatAnOutsideWriterWrote) {
  TDBaseTestFolder folder;
  const std::string script = folder / "write.py";
  SaveBytes(script,
            "import dbf, datetime, sys\n"
            "t = dbf.Table(sys.argv[1], 'NAME C(20); AMOUNT N(12,2); BORN D; PAID L; NOTES M',"
            " codepage='cp850')\n"
            "t.open(dbf.READ_WRITE)\n"
            "t.append(('A\\u00e7\\u00e3o M\\u00fcller', 123.4, datetime.date(2005, 1, 31), True,"
            " 'memo \\u00e9'))\n"
            "t.append(('plain', -5, None, False, ''))\n"
            "t.close()\n");
  const std::string name = folder / "OTHER.DBF";
  int status = 0;
  const std::string out = RunTool("/usr/bin/python3 " + script + " " + name, status);
  ASSERT_EQ(status, 0) << out;
  GSO_dBaseFld table(name, true, false, "");
  ASSERT_EQ(table.FieldCount(), 5);
  table.GoToRecord(1);
  std::string shown = table.TextByName("NAME") + "|" + table.TextByName("NOTES");
  OemToAnsiBuff(shown.data(), shown.data(), shown.size());
  EXPECT_EQ(shown, "A\xE7\xE3o M\xFCller|memo \xE9");
  EXPECT_EQ(table.NumberByName("AMOUNT"), 123.4);
  EXPECT_EQ(table.DateByName("BORN"), 2453402);
  EXPECT_TRUE(table.LogicalByName("PAID"));
  table.GoToRecord(2);
  EXPECT_EQ(table.NumberByName("AMOUNT"), -5);
  EXPECT_EQ(table.TextByName("AMOUNT"), "-5.00");
  EXPECT_EQ(table.DateByName("BORN"), 0);
  EXPECT_FALSE(table.LogicalByName("PAID"));
  EXPECT_EQ(table.TextByName("NOTES"), "");
}

}  // namespace
