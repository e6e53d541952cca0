// The packet reader on packets made in the tests: every field type and its text forms, empty
// and missing values, encodings and entities, the errors of damaged packets, and records read
// from the packet one at a time whatever their number.
#include <gtest/gtest.h>

#include <fstream>

#include "TestDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

std::string Packet(std::string_view fields, std::string_view rows,
                   std::string_view declaration = "<?xml version=\"1.0\" standalone=\"yes\"?>") {
  return std::string(declaration) + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
         std::string(fields) + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + std::string(rows) +
         "</ROWDATA></DATAPACKET>";
}

// A packet's fields and every record's values, read through.
struct TReadPacket {
  std::vector<TDataPacketField> Fields;
  std::vector<std::vector<Variant>> Rows;
};

TReadPacket ReadThrough(TDataPacketReader& reader) {
  TReadPacket packet{reader.Fields(), {}};
  for (size_t row = 0; row < reader.RecordCount(); ++row) packet.Rows.push_back(reader.Record(row));
  return packet;
}

TReadPacket Read(const std::string& bytes) {
  return ReadThrough(*TDataPacketReader::FromBytes(bytes, "p.xml"));
}

// The byte a well-formedness error of a damaged packet names.
std::string ErrorByte(const std::string& bytes) {
  try {
    Read(bytes);
  } catch (const EDatabaseError& e) {
    return e.Message().substr(e.Message().rfind(" at byte ") + 9);
  }
  return "none: the packet was read";
}

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

TEST(DataPacketTest, EveryFieldTypeWithItsValueEmptyAndMissing) {
  struct Case {
    const char* Attributes;
    const char* Text;
    Variant Value;
    TFieldType DataType;
    bool EmptyIsText;
  };
  const Case cases[] = {
      {R"(fieldtype="string" WIDTH="5")", "a&amp;b&#231;", Variant("a&b\xE7"), ftString, true},
      {R"(fieldtype="i2")", "-32768", Variant(-32768), ftSmallint, false},
      {R"(fieldtype="i4")", "2147483647", Variant(2147483647), ftInteger, false},
      {R"(fieldtype="i8")", "9000000000", Variant(9000000000LL), ftLargeint, false},
      {R"(fieldtype="r8")", "1234.5", Variant(1234.5), ftFloat, false},
      {R"(fieldtype="r8" SUBTYPE="Money")", "-0.25", Variant(-0.25), ftCurrency, false},
      {R"(fieldtype="fixed" WIDTH="10" DECIMALS="2")", "12.34", Variant(Currency::FromRaw(123400)),
       ftBCD, false},
      {R"(fieldtype="boolean")", "TRUE", Variant(true), ftBoolean, false},
      {R"(fieldtype="date")", "20240315", VarFromDateTime(At(2024, 3, 15)), ftDate, false},
      {R"(fieldtype="time")", "14:30:05123", VarFromDateTime(At(1899, 12, 30, 14, 30, 5, 123)),
       ftTime, false},
      {R"(fieldtype="dateTime")", "20240315T14:30:05", VarFromDateTime(At(2024, 3, 15, 14, 30, 5)),
       ftDateTime, false},
      {R"(fieldtype="bin.hex" SUBTYPE="Text")", "linha 1&#13;&#10;linha 2",
       Variant("linha 1\r\nlinha 2"), ftMemo, true},
      {R"(fieldtype="bin.hex")", "abc", Variant("abc"), ftBlob, true},
  };
  std::string fields, full = "<ROW ", empty = "<ROW ";
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string name = "F" + std::to_string(i);
    fields += "<FIELD attrname=\"" + name + "\" " + cases[i].Attributes + "/>";
    full += name + "=\"" + cases[i].Text + "\" ";
    empty += name + "=\"\" ";
  }
  TReadPacket packet = Read(Packet(fields, full + "/>" + empty + "/><ROW/>"));
  ASSERT_EQ(packet.Fields.size(), std::size(cases));
  ASSERT_EQ(packet.Rows.size(), 3u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Attributes);
    EXPECT_EQ(packet.Fields[i].DataType, c.DataType);
    EXPECT_EQ(VarType(packet.Rows[0][i]), VarType(c.Value));
    EXPECT_TRUE(packet.Rows[0][i] == c.Value) << VarToStr(packet.Rows[0][i]);
    EXPECT_EQ(VarType(packet.Rows[1][i]), c.EmptyIsText ? varString : varNull);
    EXPECT_EQ(VarType(packet.Rows[2][i]), varNull);
  }
  EXPECT_EQ(packet.Fields[0].Size, 5);
  EXPECT_EQ(packet.Fields[6].Size, 2);
  EXPECT_EQ(packet.Fields[6].Precision, 10);
}

TEST(DataPacketTest, TimeForms) {
  struct Case {
    const char* Type;
    const char* Text;
    TDateTime Value;  // -1000 marks a text that is no value
  };
  const Case cases[] = {
      {"dateTime", "20240315", At(2024, 3, 15)},
      {"dateTime", "20240315T14:30:05.5", At(2024, 3, 15, 14, 30, 5, 500)},
      {"dateTime", "20240315T14:30:05007", At(2024, 3, 15, 14, 30, 5, 7)},
      {"dateTime", "18991229T06:00:00", -1.25},
      {"dateTime", "20240315T14:30", -1000},
      {"dateTime", "20240315 14:30:05", -1000},
      {"dateTime", "20240315T25:00:00", -1000},
      {"time", "23:59:59999", At(1899, 12, 30, 23, 59, 59, 999)},
      {"time", "14:30:0512", -1000},
      {"time", "14:30:05.", -1000},
      {"date", "2024031", -1000},
      {"date", "20240230", -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Text);
    std::string bytes = Packet(std::string("<FIELD attrname=\"X\" fieldtype=\"") + c.Type + "\"/>",
                               std::string("<ROW X=\"") + c.Text + "\"/>");
    if (c.Value == -1000) {
      EXPECT_THROW(Read(bytes), EDatabaseError);
    } else {
      EXPECT_DOUBLE_EQ(Read(bytes).Rows[0][0].AsDate(), c.Value);
    }
  }
}

TEST(DataPacketTest, BadValuesNameTheFieldTheRowAndThePacket) {
  struct Case {
    const char* Attributes;
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {R"(fieldtype="i4")", "abc", "'abc' is not a valid Integer value for field 'F' in row 2"},
      {R"(fieldtype="i2")", "40000",
       "'40000' is not a valid SmallInt value for field 'F' in row 2"},
      {R"(fieldtype="r8")", "1,5", "'1,5' is not a valid Float value for field 'F' in row 2"},
      {R"(fieldtype="fixed")", "x", "'x' is not a valid BCD value for field 'F' in row 2"},
      {R"(fieldtype="boolean")", "yes",
       "'yes' is not a valid Boolean value for field 'F' in row 2"},
      {R"(fieldtype="date")", "2024-03-15",
       "'2024-03-15' is not a valid Date value for field 'F' in row 2"},
      {R"(fieldtype="dateTime")", "20240315T25:00:00",
       "'20240315T25:00:00' is not a valid DateTime value for field 'F' in row 2"},
  };
  for (const Case& c : cases) {
    std::string bytes = Packet(std::string("<FIELD attrname=\"F\" ") + c.Attributes + "/>",
                               std::string("<ROW/><ROW F=\"") + c.Text + "\"/>");
    ExpectRaises<EDatabaseError>([&] { Read(bytes); },
                                 std::string("Data packet p.xml: ") + c.Message);
  }
}

TEST(DataPacketTest, DamagedPacketsAreRefusedWithTheirName) {
  const std::pair<std::string, std::string> cases[] = {
      {"<ROOT/>", "Data packet p.xml has no DATAPACKET root element"},
      {"<DATAPACKET><ROWDATA/></DATAPACKET>", "Data packet p.xml has no METADATA"},
      {Packet(R"(<FIELD fieldtype="string"/>)", ""),
       "Data packet p.xml has a FIELD without attrname"},
      {Packet(R"(<FIELD attrname="N" fieldtype="nested"/>)", ""),
       "Data packet p.xml: field 'N' has the unsupported type 'nested'"},
      {Packet(R"(<FIELD attrname="S" fieldtype="string" WIDTH="-1"/>)", ""),
       "Data packet p.xml: field 'S' has the invalid WIDTH '-1'"},
      {Packet(R"(<FIELD attrname="a" fieldtype="i4"/><FIELD attrname="A" fieldtype="i4"/>)", ""),
       "Duplicate field name 'A'"},
      {Packet("", "", R"(<?xml version="1.0" encoding="EBCDIC-XYZ"?>)"),
       "Data packet p.xml declares the unknown encoding 'EBCDIC-XYZ'"},
  };
  for (const auto& [bytes, message] : cases) {
    ExpectRaises<EDatabaseError>([&] { Read(bytes); }, message);
  }
  // Bytes the declared encoding lacks, and a damage after letters that the parser sees as
  // two bytes: each told at the packet's own byte.
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  const std::string latin1 = Packet(field, "<ROW S=\"JOS\xC9\"/>", "");
  const std::string ascii =
      Packet(field, "<ROW S=\"JOS\xC9\"/>", R"(<?xml version="1.0" encoding="US-ASCII"?>)");
  const std::string damaged = Packet(field, "<ROW S=\"\xE7\xE7\xE7\xE7\" <",
                                     R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
  const std::pair<std::string, std::string> encodings[] = {
      {latin1, "Data packet p.xml is not valid UTF-8: byte " + std::to_string(latin1.find('\xC9')) +
                   " (0xC9) is no character of it"},
      {ascii, "Data packet p.xml is not valid US-ASCII: byte " +
                  std::to_string(ascii.find('\xC9')) + " (0xC9) is no character of it"},
  };
  for (const auto& [bytes, message] : encodings) {
    ExpectRaises<EDatabaseError>([&] { Read(bytes); }, message);
  }
  try {
    Read(damaged);
    ADD_FAILURE() << "accepted a damaged packet";
  } catch (const EDatabaseError& e) {
    const size_t at = e.Message().rfind("at byte ");
    ASSERT_NE(at, std::string::npos) << e.Message();
    EXPECT_LE(std::stoul(e.Message().substr(at + 8)), damaged.size()) << e.Message();
    EXPECT_GE(std::stoul(e.Message().substr(at + 8)), damaged.find("\" <")) << e.Message();
  }
  for (const char* broken : {"", "<DATAPACKET><METADATA>", "<DATAPACKET a=\"1></DATAPACKET>"}) {
    try {
      Read(broken);
      ADD_FAILURE() << "accepted: " << broken;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message().rfind("Data packet p.xml is not well-formed XML: ", 0), 0u)
          << e.Message();
    }
  }
}

TEST(DataPacketTest, DeclaredEncodingsAndEntitiesBecomeAnsi) {
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  auto value = [&](const std::string& declaration, const std::string& text) {
    return Read(Packet(field, "<ROW S=\"" + text + "\"/>", declaration)).Rows[0][0].AsString();
  };
  EXPECT_EQ(value(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", "Jo\xE3o \xE7&#231;&amp;"),
            "Jo\xE3o \xE7\xE7&");
  EXPECT_EQ(value(R"(<?xml version="1.0" encoding='windows-1252'?>)", "\x80 5"), "\x80 5");
  EXPECT_EQ(value("", "\xE2\x82\xAC \xC3\xA7 &#x4E2D;"), "\x80 \xE7 ?");
  EXPECT_EQ(value("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "a\xC3\xA7"), "a\xE7");

  const std::string utf16 =
      WideText(Packet(field, "<ROW S=\"a\xC3\xA7\xC3\xA3o\"/>", ""), 2, false);
  EXPECT_EQ(Read(utf16).Rows[0][0].AsString(), "a\xE7\xE3o");
}

// A UTF-16 or UTF-32 packet reads as its UTF-8 text would, whatever its declaration says; a code
// unit that is no character fails the packet at its own byte, and so does an error of the XML.
TEST(DataPacketTest, WidePacketsReadAsTheirUtf8Text) {
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  const std::string text =
      Packet(field, "<ROW S=\"a\xC3\xA7\xE2\x82\xAC\xF0\x9D\x84\x9E&amp;\"/><ROW S=\"#\"/>",
             R"(<?xml version="1.0" encoding="UTF-16"?>)");
  const std::string broken = Packet(field, "<ROW S=\"a\" <");
  struct TForm {
    size_t UnitBytes;
    bool BigEndian;
    const char* Name;
  };
  for (const TForm& form : {TForm{2, false, "UTF-16"}, TForm{2, true, "UTF-16"},
                            TForm{4, false, "UTF-32"}, TForm{4, true, "UTF-32"}}) {
    SCOPED_TRACE(std::to_string(form.UnitBytes) + (form.BigEndian ? " BE" : " LE"));
    const size_t unit = form.UnitBytes;
    const std::string bytes = WideText(text, unit, form.BigEndian);
    TReadPacket packet = Read(bytes);
    ASSERT_EQ(packet.Rows.size(), 2u);
    EXPECT_EQ(packet.Rows[0][0].AsString(), "a\xE7\x80?&");
    EXPECT_EQ(packet.Rows[1][0].AsString(), "#");

    // Where the second row's "#" is, counted back from the end: the text after it is ASCII.
    const size_t mark = bytes.size() - unit * (text.size() - text.rfind('#'));
    auto with = [&](uint32_t code, uint32_t next) {
      std::string damaged = bytes;
      for (size_t i = 0; i < unit; ++i) {
        const size_t shift = 8 * (form.BigEndian ? unit - 1 - i : i);
        damaged[mark + i] = char((code >> shift) & 0xFF);
        damaged[mark + unit + i] = char((next >> shift) & 0xFF);
      }
      return damaged;
    };
    auto noCharacter = [&](size_t at, const std::string& damaged) {
      return "Data packet p.xml is not valid " + std::string(form.Name) + ": byte " +
             std::to_string(at) + " (0x" + Format("%.2X", {int((unsigned char)damaged[at])}) +
             ") is no character of it";
    };
    std::vector<std::string> damages = {with(0xDC00, '"'), bytes.substr(0, bytes.size() - 1)};
    damages.push_back(unit == 2 ? with(0xD800, '"') : with(0x110000, '"'));
    for (const std::string& damaged : damages) {
      const size_t at = damaged.size() < bytes.size() ? bytes.size() - unit : mark;
      ExpectRaises<EDatabaseError>([&] { Read(damaged); }, noCharacter(at, damaged));
    }
    const size_t plainAt = std::stoul(ErrorByte(broken));
    EXPECT_EQ(ErrorByte(WideText(broken, unit, form.BigEndian)),
              std::to_string(unit + unit * plainAt));
  }
}

// A file's packet is parsed in its own buffer; values, entities, encodings and the byte an
// error names come out as from the same bytes in memory.
TEST(DataPacketTest, FilePacketsReadAsTheirBytes) {
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  const std::string cases[] = {
      Packet(field, "<ROW S=\"a&amp;b&#231;\xC3\xA7\"/><ROW S=\"x\"/>"),
      Packet(field, "<ROW S=\"Jo\xE3o\"/>", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"),
      Packet(field, "<ROW S=\"\xC3\xA7\xC3\xA7\" <"),
      Packet(field, "<ROW S=\"\xE7\xE7\" <", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"),
      WideText(Packet(field, "<ROW S=\"\xC3\xA7\"/><ROW S=\"\xF0\x9D\x84\x9E\"/>"), 2, true),
      WideText(Packet(field, "<ROW S=\"\xC3\xA7\" <"), 4, false),
  };
  const std::string name = CreateTempFile(GetTempDir(), "pkt", ".xml");
  for (const std::string& bytes : cases) {
    {
      TFileStream stream(name, fmCreate);
      stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    }
    std::string fromMemory, fromFile;
    auto describe = [](const TReadPacket& packet) {
      std::string text = std::to_string(packet.Rows.size()) + ":";
      for (const std::vector<Variant>& row : packet.Rows) text += row[0].AsString() + ";";
      return text;
    };
    try {
      fromMemory = describe(ReadThrough(*TDataPacketReader::FromBytes(bytes, name)));
    } catch (const EDatabaseError& e) {
      fromMemory = e.Message();
    }
    try {
      fromFile = describe(ReadThrough(*TDataPacketReader::OpenFile(name)));
    } catch (const EDatabaseError& e) {
      fromFile = e.Message();
    }
    EXPECT_EQ(fromFile, fromMemory);
  }
  DeleteFile(name);
}

TEST(DataPacketTest, FieldNameMayDifferFromTheRowAttribute) {
  TReadPacket packet = Read(Packet(
      R"(<FIELD attrname="NOME_X" fieldname="Nome Completo" fieldtype="string" WIDTH="30"/>)",
      R"(<ROW NOME_X="Ana" RowState="4" Other="1"/>)"));
  EXPECT_EQ(packet.Fields[0].Name, "Nome Completo");
  EXPECT_EQ(packet.Fields[0].AttrName, "NOME_X");
  EXPECT_EQ(packet.Rows[0][0].AsString(), "Ana");
}

// Only what is held at once is bounded: a packet of many wide records opens (2,100 records of
// 2,100 fields), while one element longer than the bound is refused, told at its first byte.
TEST(DataPacketTest, RecordsAreManyButEachElementIsBounded) {
  std::string fields;
  for (int i = 0; i < 2100; ++i)
    fields += "<FIELD attrname=\"F" + std::to_string(i) + "\" fieldtype=\"i4\"/>";
  std::string rows;
  for (int i = 0; i < 2099; ++i) rows += "<ROW/>";
  std::unique_ptr<TDataPacketReader> wide =
      TDataPacketReader::FromBytes(Packet(fields, rows + "<ROW F2099=\"7\"/>"), "p.xml");
  ASSERT_EQ(wide->RecordCount(), 2100u);
  EXPECT_EQ(wide->Record(2099)[2099].AsInteger(), 7);
  EXPECT_TRUE(VarIsNull(wide->Record(0)[2099]));

  const std::string huge(TDataPacketReader::MaxElementBytes, 'x');
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  const std::string longRecord = Packet(field, "<ROW S=\"a\"/><ROW S=\"" + huge + "\"/>");
  const std::string longFields =
      Packet(std::string(field) + "<FIELD attrname=\"" + huge + "\" fieldtype=\"i4\"/>", "");
  const std::string longComment = Packet(field, "<!--" + huge + "-->");
  const std::pair<std::string, size_t> cases[] = {
      {longRecord, longRecord.find("<ROW S=\"x")},
      {longFields, longFields.find("<METADATA>")},
      {longComment, longComment.find("<!--")},
  };
  for (const auto& [bytes, at] : cases) {
    ExpectRaises<EDatabaseError>([&] { Read(bytes); },
                                 "Data packet p.xml: the element at byte " + std::to_string(at) +
                                     " is longer than 16777216 bytes");
  }
}

// A file's records are read from the file when asked for: a record the file no longer holds
// is an error, never another record's values.
TEST(DataPacketTest, RecordsComeFromTheFileWhenAskedFor) {
  const char* field = R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)";
  const std::string name = CreateTempFile(GetTempDir(), "pkt", ".xml");
  // Written past the reader's own stream, as another program would write.
  auto write = [&name](const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  };
  write(Packet(field, "<ROW S=\"um\"/><ROW S=\"dois\"/><ROW S=\"tr\xC3\xAAs\"/>"));
  std::unique_ptr<TDataPacketReader> reader = TDataPacketReader::OpenFile(name);
  ASSERT_EQ(reader->RecordCount(), 3u);
  EXPECT_EQ(reader->Record(2)[0].AsString(), "tr\xEAs");
  EXPECT_EQ(reader->Record(0)[0].AsString(), "um");
  write(Packet(field, "<ROW S=\"um\"/><ROW S=\"DOIS\"/>"));
  EXPECT_EQ(reader->Record(1)[0].AsString(), "DOIS");
  try {
    reader->Record(2);
    ADD_FAILURE() << "read a record the file no longer holds";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().rfind("Data packet " + name + " is not well-formed XML: ", 0), 0u)
        << e.Message();
  }
  reader.reset();
  DeleteFile(name);
}

}  // namespace
