// Reads XML data packets with pugixml: finds the declared encoding, brings the bytes to UTF-8
// for the parser, then converts every name and value to ANSI and to its field's kind. Values
// are checked here, once, so that a damaged packet fails to open instead of failing halfway
// through a job.
#include "platform/data/DataPacket.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "platform/data/DataErrors.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace packet_detail {

// Rows times fields a packet may hold: each value takes a Variant whether the row has the
// attribute or not, so a few thousand FIELD elements and many empty ROW elements would
// otherwise ask for gigabytes from a small file. A slip packet of 42 fields stays below it up
// to about 100,000 slips.
constexpr size_t MaxValues = size_t(4) * 1024 * 1024;
// Longest value quoted in an error message.
constexpr size_t MaxQuotedValue = 40;

const TFormatSettings& PacketNumberSettings() {
  static const TFormatSettings settings = InvariantFormatSettings();
  return settings;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The encoding named in the XML declaration, empty when there is none.
std::string_view DeclaredEncoding(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (!StartsWith(bytes, "<?xml")) return {};
  std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  size_t pos = declaration.find("encoding");
  if (pos == std::string_view::npos) return {};
  pos = declaration.find_first_not_of(" \t\r\n", pos + 8);
  if (pos == std::string_view::npos || declaration[pos] != '=') return {};
  pos = declaration.find_first_not_of(" \t\r\n", pos + 1);
  if (pos == std::string_view::npos || (declaration[pos] != '"' && declaration[pos] != '\'')) {
    return {};
  }
  size_t end = declaration.find(declaration[pos], pos + 1);
  if (end == std::string_view::npos) return {};
  return declaration.substr(pos + 1, end - pos - 1);
}

// The offset in the original single-byte text of a position in its UTF-8 form: one character
// there is one byte here.
size_t SingleByteOffset(std::string_view utf8, size_t offset) {
  size_t characters = 0;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i)
    if (((unsigned char)utf8[i] & 0xC0) != 0x80) ++characters;
  return characters;
}

bool HasUtf16Or32Mark(std::string_view bytes) {
  return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF") ||
         StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4));
}

// "hh:nn:ss" followed by nothing, by three digits of milliseconds, or by "." and one to three
// digits of a fraction of a second.
bool ReadClock(std::string_view text, TDateTime& time) {
  if (text.size() < 8 || text[2] != ':' || text[5] != ':') return false;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    char high = text[size_t(i) * 3];
    char low = text[size_t(i) * 3 + 1];
    if (!IsDigit(high) || !IsDigit(low)) return false;
    parts[i] = (high - '0') * 10 + (low - '0');
  }
  std::string_view rest = text.substr(8);
  bool fraction = !rest.empty() && rest[0] == '.';
  if (fraction) rest.remove_prefix(1);
  if (rest.size() > 3 || (!fraction && !rest.empty() && rest.size() != 3)) return false;
  if (fraction && rest.empty()) return false;
  int msec = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (i < rest.size() && !IsDigit(rest[i])) return false;
    msec = msec * 10 + (i < rest.size() ? rest[i] - '0' : 0);
  }
  return TryEncodeTime(parts[0], parts[1], parts[2], msec, time);
}

// "yyyymmdd", optionally followed by "T" and a clock.
bool ReadDateTime(std::string_view text, TDateTime& dateTime) {
  if (text.size() < 8 || !TryYYYYMMDDToDate(text.substr(0, 8), dateTime)) return false;
  if (text.size() == 8) return true;
  TDateTime time;
  if (text[8] != 'T' || !ReadClock(text.substr(9), time)) return false;
  // Days before 1899-12-30 are negative and carry the time as a positive fraction.
  dateTime = dateTime < 0 ? dateTime - time : dateTime + time;
  return true;
}

bool ReadInteger(std::string_view text, int64_t low, int64_t high, Variant& value) {
  int64_t number;
  if (!TryStrToInt64(text, number) || number < low || number > high) return false;
  value = high > INT32_MAX ? Variant(static_cast<long long>(number)) : Variant(int32_t(number));
  return true;
}

// The value of a non-text field, or nothing when the text does not hold one.
std::optional<Variant> ReadTypedValue(TFieldType type, std::string_view text) {
  Variant value;
  double number;
  Currency money;
  TDateTime dateTime;
  bool ok = false;
  switch (type) {
    case ftSmallint:
      ok = ReadInteger(text, -32768, 32767, value);
      break;
    case ftInteger:
      ok = ReadInteger(text, INT32_MIN, INT32_MAX, value);
      break;
    case ftLargeint:
      ok = ReadInteger(text, INT64_MIN, INT64_MAX, value);
      break;
    case ftFloat:
    case ftCurrency:
      ok = TryStrToFloat(text, number, PacketNumberSettings());
      value = number;
      break;
    case ftBCD:
      ok = TryStrToCurr(text, money, PacketNumberSettings());
      value = money;
      break;
    case ftBoolean:
      ok = SameText(text, "TRUE") || SameText(text, "FALSE");
      value = SameText(text, "TRUE");
      break;
    case ftDate:
      ok = text.size() == 8 && TryYYYYMMDDToDate(text, dateTime);
      break;
    case ftTime:
      ok = ReadClock(text, dateTime);
      break;
    case ftDateTime:
      ok = ReadDateTime(text, dateTime);
      break;
    default:
      break;
  }
  if (!ok) return std::nullopt;
  if (type == ftDate || type == ftTime || type == ftDateTime) return VarFromDateTime(dateTime);
  return value;
}

class TPacketReader {
public:
  TPacketReader(std::string_view bytes, std::string_view sourceName)
      : FBytes(bytes), FSource(sourceName) {}
  // A reader that owns the packet's bytes and may parse them where they lie.
  TPacketReader(std::string&& bytes, std::string_view sourceName)
      : FOwned(std::move(bytes)), FBytes(FOwned), FSource(sourceName) {}

  TDataPacket Read();

private:
  void Parse();
  void CheckBytes(size_t offset, std::string_view encoding) const;
  void ReadFields(const pugi::xml_node& metadata);
  void ReadField(const pugi::xml_node& node);
  TFieldType FieldTypeOf(const TDataPacketField& field, std::string_view type,
                         std::string_view subtype) const;
  int ReadSize(const pugi::xml_node& node, const char* attribute, const std::string& field) const;
  void ReadRows(const pugi::xml_node& rowData);
  Variant ReadValue(const TDataPacketField& field, std::string_view text, size_t row) const;
  [[noreturn]] void BadValue(const TDataPacketField& field, std::string_view text,
                             size_t row) const;

  std::string FOwned;
  std::string_view FBytes;
  std::string FSource;
  std::string FUtf8;
  pugi::xml_document FDocument;
  TDataPacket FPacket;
  // The ROW attribute names as the parser gives them (UTF-8), to their field's position.
  std::unordered_map<std::string, size_t> FColumns;
};

TDataPacket TPacketReader::Read() {
  Parse();
  pugi::xml_node root = FDocument.document_element();
  if (std::string_view(root.name()) != "DATAPACKET") {
    throw EDatabaseError(Format(datatext::PacketNotDataPacket, {FSource}));
  }
  pugi::xml_node metadata = root.child("METADATA");
  if (!metadata) throw EDatabaseError(Format(datatext::PacketNoMetadata, {FSource}));
  ReadFields(metadata);
  ReadRows(root.child("ROWDATA"));
  return std::move(FPacket);
}

// pugixml reads UTF-8 and the Unicode encodings by their marks; any other declared encoding is
// brought to UTF-8 through ANSI, which is where its text ends up anyway.
void TPacketReader::Parse() {
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  std::string_view bytes = FBytes;
  std::string_view declared = DeclaredEncoding(bytes);
  const bool utf8 =
      declared.empty() || AnsiSameText(declared, "UTF-8") || AnsiSameText(declared, "UTF8");
  if (HasUtf16Or32Mark(bytes)) {
    encoding = pugi::encoding_auto;
  } else if (utf8) {
    // The conversion to ANSI would put "?" in place of such bytes without a word.
    CheckBytes(InvalidUtf8Offset(bytes), declared.empty() ? "UTF-8" : declared);
  } else {
    std::string ansi;
    if (!EncodingToAnsi(bytes, declared, ansi)) {
      throw EDatabaseError(Format(datatext::PacketUnknownEncoding, {FSource, declared}));
    }
    // A byte the encoding lacks comes back as "?".
    for (size_t i = 0; i < ansi.size() && ansi.size() == bytes.size(); ++i)
      if (ansi[i] == '?' && bytes[i] != '?') CheckBytes(i, declared);
    FUtf8 = AnsiToUtf8(ansi);
    bytes = FUtf8;
  }
  // UTF-8 text of the reader's own is parsed where it lies: a copy would double a large packet's
  // text while its tree is built, the moment a slip run's memory peaks. Converted text is
  // copied, since an error's offset is counted back in it.
  const bool inPlace = FUtf8.empty() && !FOwned.empty();
  pugi::xml_parse_result result =
      inPlace ? FDocument.load_buffer_inplace(FOwned.data(), FOwned.size(), pugi::parse_default,
                                              encoding)
              : FDocument.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, encoding);
  if (!result) {
    // The parser counts in the text it was given; an error is told at the packet's own byte.
    const size_t offset =
        FUtf8.empty() ? size_t(result.offset) : SingleByteOffset(FUtf8, size_t(result.offset));
    throw EDatabaseError(
        Format(datatext::PacketNotWellFormed, {FSource, result.description(), int64_t(offset)}));
  }
}

void TPacketReader::CheckBytes(size_t offset, std::string_view encoding) const {
  if (offset == std::string_view::npos) return;
  throw EDatabaseError(Format(datatext::PacketBadEncoding, {FSource, encoding, int64_t(offset),
                                                            int((unsigned char)FBytes[offset])}));
}

void TPacketReader::ReadFields(const pugi::xml_node& metadata) {
  for (pugi::xml_node node : metadata.child("FIELDS").children("FIELD")) ReadField(node);
}

void TPacketReader::ReadField(const pugi::xml_node& node) {
  std::string_view attrName = node.attribute("attrname").value();
  if (attrName.empty()) throw EDatabaseError(Format(datatext::PacketFieldWithoutName, {FSource}));
  TDataPacketField field;
  field.AttrName = Utf8ToAnsi(attrName);
  std::string_view fieldName = node.attribute("fieldname").value();
  field.Name = fieldName.empty() ? field.AttrName : Utf8ToAnsi(fieldName);
  for (const TDataPacketField& other : FPacket.Fields) {
    if (AnsiSameText(other.Name, field.Name) || other.AttrName == field.AttrName) {
      throw EDatabaseError(Format(datatext::DuplicateFieldName, {field.Name}));
    }
  }
  field.DataType =
      FieldTypeOf(field, node.attribute("fieldtype").value(), node.attribute("SUBTYPE").value());
  int width = ReadSize(node, "WIDTH", field.Name);
  if (field.DataType == ftString) field.Size = width;
  if (field.DataType == ftBCD) {
    field.Size = ReadSize(node, "DECIMALS", field.Name);
    field.Precision = width;
  }
  FColumns.emplace(std::string(attrName), FPacket.Fields.size());
  FPacket.Fields.push_back(std::move(field));
}

TFieldType TPacketReader::FieldTypeOf(const TDataPacketField& field, std::string_view type,
                                      std::string_view subtype) const {
  struct TTypeName {
    std::string_view Name;
    TFieldType DataType;
  };
  static constexpr TTypeName types[] = {
      {"string", ftString}, {"i2", ftSmallint},       {"i4", ftInteger},      {"i8", ftLargeint},
      {"r8", ftFloat},      {"fixed", ftBCD},         {"boolean", ftBoolean}, {"date", ftDate},
      {"time", ftTime},     {"dateTime", ftDateTime}, {"bin.hex", ftBlob}};
  for (const TTypeName& known : types) {
    if (!SameText(type, known.Name)) continue;
    if (known.DataType == ftFloat && SameText(subtype, "Money")) return ftCurrency;
    if (known.DataType == ftBlob && SameText(subtype, "Text")) return ftMemo;
    return known.DataType;
  }
  throw EDatabaseError(
      Format(datatext::PacketBadFieldType, {FSource, field.Name, Utf8ToAnsi(type)}));
}

int TPacketReader::ReadSize(const pugi::xml_node& node, const char* attribute,
                            const std::string& field) const {
  pugi::xml_attribute value = node.attribute(attribute);
  if (!value) return 0;
  int32_t size;
  if (!TryStrToInt(value.value(), size) || size < 0) {
    throw EDatabaseError(Format(datatext::PacketBadFieldAttribute,
                                {FSource, field, attribute, Utf8ToAnsi(value.value())}));
  }
  return size;
}

void TPacketReader::ReadRows(const pugi::xml_node& rowData) {
  size_t fieldCount = FPacket.Fields.size();
  auto rows = rowData.children("ROW");
  size_t rowCount = size_t(std::distance(rows.begin(), rows.end()));
  if (fieldCount > 0 && rowCount > MaxValues / fieldCount) {
    throw EDatabaseError(Format(datatext::PacketTooLarge, {FSource, MaxValues}));
  }
  FPacket.Values.reserve(rowCount * fieldCount);
  for (pugi::xml_node row : rows) {
    size_t first = FPacket.Values.size();
    FPacket.Values.resize(first + fieldCount, Null());
    ++FPacket.RowCount;
    for (pugi::xml_attribute attribute : row.attributes()) {
      auto column = FColumns.find(attribute.name());
      if (column == FColumns.end()) continue;
      const TDataPacketField& field = FPacket.Fields[column->second];
      FPacket.Values[first + column->second] =
          ReadValue(field, attribute.value(), FPacket.RowCount);
    }
  }
}

// A value of the packet's text forms; an empty attribute is no value except for text.
Variant TPacketReader::ReadValue(const TDataPacketField& field, std::string_view text,
                                 size_t row) const {
  switch (field.DataType) {
    case ftString:
    case ftMemo:
    case ftBlob:
      return Variant(Utf8ToAnsi(text));
    default:
      break;
  }
  if (text.empty()) return Null();
  std::optional<Variant> value = ReadTypedValue(field.DataType, text);
  if (!value) BadValue(field, text, row);
  return std::move(*value);
}

void TPacketReader::BadValue(const TDataPacketField& field, std::string_view text,
                             size_t row) const {
  std::string quoted = Utf8ToAnsi(text.substr(0, MaxQuotedValue));
  throw EDatabaseError(Format(datatext::PacketBadValue,
                              {FSource, quoted, FieldTypeName(field.DataType), field.Name, row}));
}

}  // namespace packet_detail

TDataPacket ReadDataPacket(std::string_view bytes, std::string_view sourceName) {
  return packet_detail::TPacketReader(bytes, sourceName).Read();
}

TDataPacket ReadDataPacketFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  std::string bytes(size_t(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  return packet_detail::TPacketReader(std::move(bytes), fileName).Read();
}
