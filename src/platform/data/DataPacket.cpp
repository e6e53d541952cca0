// Reads XML data packets a piece at a time: a scanner of our own finds where the elements under
// the root and under ROWDATA begin and end, and pugixml parses each such element alone (its
// attributes, entities and nesting), so that a packet of any length is read holding one element.
// Every value is checked while the packet opens, so that a damaged packet fails to open instead
// of failing halfway through a job; a record is parsed again where it starts when it is asked for.
#include "platform/data/DataPacket.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>
#include <utility>

#include "platform/data/DataErrors.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace packet_detail {

// Longest value quoted in an error message.
constexpr size_t MaxQuotedValue = 40;
// Bytes read from the packet at a time.
constexpr size_t ChunkBytes = size_t(64) * 1024;
// The first read for one record, doubled up to ChunkBytes while the record goes on: a record is
// read from the file each time it is asked for, and most are far shorter than a chunk.
constexpr size_t RecordChunkBytes = size_t(4) * 1024;
// Records a packet may hold: the dataset numbers them with an int.
constexpr size_t MaxRecords = size_t(INT_MAX) - 1;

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

// A packet in UTF-16 or UTF-32, known by its byte order mark.
struct TWideForm {
  size_t UnitBytes = 0;  // 0: the packet is not wide
  bool BigEndian = false;
  size_t MarkBytes = 0;
  const char* Name = "";
};

TWideForm WideFormOf(std::string_view bytes) {
  // UTF-32LE's mark begins with UTF-16LE's: it is tried first.
  if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4))) return {4, false, 4, "UTF-32"};
  if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4))) return {4, true, 4, "UTF-32"};
  if (StartsWith(bytes, "\xFF\xFE")) return {2, false, 2, "UTF-16"};
  if (StartsWith(bytes, "\xFE\xFF")) return {2, true, 2, "UTF-16"};
  return {};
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

const char* ParserText(pugi::xml_parse_status status) {
  pugi::xml_parse_result result;
  result.status = status;
  return result.description();
}

// Where a packet's bytes come from: a file kept open, or memory.
class TPacketBytes {
public:
  virtual ~TPacketBytes() = default;
  // Up to count bytes from offset on; fewer at the end, and none past it.
  virtual size_t ReadAt(uint64_t offset, char* to, size_t count) = 0;
  // The packet's own byte of an offset in what ReadAt gives, for messages.
  virtual uint64_t PacketOffset(uint64_t offset) { return offset; }
};

class TMemoryBytes final : public TPacketBytes {
public:
  explicit TMemoryBytes(std::string bytes) : FBytes(std::move(bytes)) {}
  size_t ReadAt(uint64_t offset, char* to, size_t count) override {
    if (offset >= FBytes.size()) return 0;
    count = std::min(count, size_t(FBytes.size() - offset));
    std::memcpy(to, FBytes.data() + offset, count);
    return count;
  }

private:
  std::string FBytes;
};

class TFileBytes final : public TPacketBytes {
public:
  explicit TFileBytes(const std::string& fileName)
      : FStream(fileName, fmOpenRead | fmShareDenyWrite) {}
  size_t ReadAt(uint64_t offset, char* to, size_t count) override {
    FStream.SetPosition(int64_t(offset));
    return size_t(FStream.Read(to, int64_t(count)));
  }

private:
  TFileStream FStream;
};

// A wide packet as the UTF-8 text it holds, decoded as the scanner reads it, so that reading one
// holds no more than reading a UTF-8 packet. The text is decoded in blocks of about BlockBytes;
// where each block starts in the packet is noted as the first pass reaches it, so that a record
// read again is decoded from its block's start, and the block last decoded is kept for the
// records that follow in it.
class TWideBytes final : public TPacketBytes {
public:
  TWideBytes(std::unique_ptr<TPacketBytes> wide, const TWideForm& form, std::string_view source)
      : FWide(std::move(wide)), FForm(form), FSource(source) {
    FBlockStarts.push_back({0, form.MarkBytes});
  }

  size_t ReadAt(uint64_t offset, char* to, size_t count) override {
    const size_t block = BlockOf(offset);
    if (block != FBlock) Decode(block);
    const uint64_t start = FBlockStarts[block].Text;
    if (offset - start >= FText.size()) return 0;
    count = std::min(count, size_t(FText.size() - (offset - start)));
    std::memcpy(to, FText.data() + (offset - start), count);
    return count;
  }

  uint64_t PacketOffset(uint64_t offset) override {
    TPosition at = FBlockStarts[BlockOf(offset)];
    std::string character;
    while (at.Text < offset) {
      character.clear();
      if (!Next(at, character)) break;
    }
    return at.Wide;
  }

private:
  static constexpr size_t BlockBytes = size_t(64) * 1024;

  struct TPosition {
    uint64_t Text;  // in the UTF-8 text
    uint64_t Wide;  // in the packet
  };

  size_t BlockOf(uint64_t offset) const {
    auto after =
        std::upper_bound(FBlockStarts.begin(), FBlockStarts.end(), offset,
                         [](uint64_t text, const TPosition& start) { return text < start.Text; });
    return size_t(after - FBlockStarts.begin()) - 1;
  }

  // A block ends at the first character's end at or past BlockBytes of text, so that decoding
  // it again ends where the next block was noted to start.
  void Decode(size_t block) {
    FBlock = SIZE_MAX;
    FText.clear();
    TPosition at = FBlockStarts[block];
    while (FText.size() < BlockBytes && Next(at, FText)) continue;
    if (block + 1 == FBlockStarts.size() && FText.size() >= BlockBytes) FBlockStarts.push_back(at);
    FBlock = block;
  }

  // Appends the character at to utf8, moving at past it; false at the packet's end.
  bool Next(TPosition& at, std::string& utf8) {
    uint32_t code;
    if (!Unit(at.Wide, code)) return false;
    uint64_t next = at.Wide + FForm.UnitBytes;
    if (FForm.UnitBytes == 2 && code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low;
      if (!Unit(next, low) || low < 0xDC00 || low > 0xDFFF) NoCharacter(at.Wide);
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      next += 2;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      NoCharacter(at.Wide);
    }
    const size_t before = utf8.size();
    AppendUtf8(utf8, char32_t(code));
    at = {at.Text + (utf8.size() - before), next};
    return true;
  }

  // The code unit at the packet's byte at; false at the packet's end.
  bool Unit(uint64_t at, uint32_t& unit) {
    if (at < FChunkStart || at + FForm.UnitBytes > FChunkStart + FChunk.size()) {
      FChunkStart = at;
      FChunk.resize(ChunkBytes);
      FChunk.resize(FWide->ReadAt(at, FChunk.data(), ChunkBytes));
      if (FChunk.empty()) return false;
      if (FChunk.size() < FForm.UnitBytes) NoCharacter(at);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(FChunk.data() + (at - FChunkStart));
    unit = 0;
    for (size_t i = 0; i < FForm.UnitBytes; ++i) {
      const size_t byte = FForm.BigEndian ? i : FForm.UnitBytes - 1 - i;
      unit = unit << 8 | bytes[byte];
    }
    return true;
  }

  [[noreturn]] void NoCharacter(uint64_t at) const {
    char byte = 0;
    FWide->ReadAt(at, &byte, 1);
    throw EDatabaseError(Format(datatext::PacketBadEncoding,
                                {FSource, FForm.Name, int64_t(at), int((unsigned char)byte)}));
  }

  std::unique_ptr<TPacketBytes> FWide;
  TWideForm FForm;
  std::string FSource;
  std::vector<TPosition> FBlockStarts;
  size_t FBlock = SIZE_MAX;
  std::string FText;
  uint64_t FChunkStart = 0;
  std::string FChunk;
};

// A window on the packet's bytes from a position on, read in chunks as the scanner asks for
// more; the bytes before the position are dropped as the window moves.
class TPacketWindow {
public:
  void Reset(TPacketBytes& bytes, uint64_t offset, size_t firstChunk = ChunkBytes) {
    FBytes = &bytes;
    FStart = offset;
    FData.clear();
    FPos = 0;
    FEnd = false;
    FChunk = firstChunk;
  }
  // Where the position is in the packet.
  uint64_t Offset() const { return FStart + FPos; }
  size_t Available() const { return FData.size() - FPos; }
  // Whether the byte i past the position exists, reading on as needed.
  bool Has(size_t i) { return FPos + i < FData.size() || Fill(i); }
  char At(size_t i) const { return FData[FPos + i]; }
  std::string_view View(size_t count) const { return {FData.data() + FPos, count}; }
  void Skip(size_t count) { FPos += count; }

private:
  bool Fill(size_t i) {
    while (FPos + i >= FData.size() && !FEnd) {
      if (FPos > 0 && FPos >= FData.size() / 2) {
        FData.erase(0, FPos);
        FStart += FPos;
        FPos = 0;
      }
      const size_t kept = FData.size();
      const size_t chunk = std::exchange(FChunk, std::min(FChunk * 2, ChunkBytes));
      FData.resize(kept + chunk);
      const size_t read = FBytes->ReadAt(FStart + kept, FData.data() + kept, chunk);
      FData.resize(kept + read);
      FEnd = read == 0;
    }
    return FPos + i < FData.size();
  }

  TPacketBytes* FBytes = nullptr;
  uint64_t FStart = 0;
  std::string FData;
  size_t FPos = 0;
  bool FEnd = false;
  size_t FChunk = ChunkBytes;
};

enum class TMarkup { Other, StartTag, EmptyTag, EndTag };

}  // namespace packet_detail

using namespace packet_detail;

class TDataPacketReader::TScanner {
public:
  TScanner(std::unique_ptr<TPacketBytes> bytes, std::string_view sourceName)
      : FBytes(std::move(bytes)), FSource(sourceName) {
    FWindow.Reset(*FBytes, 0);
  }

  void Open();
  const std::vector<Variant>& Record(size_t record);

  std::vector<TDataPacketField> Fields;
  std::vector<uint64_t> RecordStarts;

private:
  void ReadDeclaration();
  bool ReadRootTag();
  void ReadRootChildren();
  void ReadRecords();
  void AddRecord(const pugi::xml_node& row, uint64_t start);

  bool NextTag(size_t& end, TMarkup& kind);
  bool SkipText();
  bool Starts(size_t at, std::string_view text);
  size_t MarkupEnd(size_t at, TMarkup& kind);
  size_t TagEnd(size_t at);
  size_t Past(size_t from, std::string_view text);
  size_t ElementEnd(size_t end, TMarkup kind);
  std::string TagName();
  void CheckEndTag(size_t end, std::string_view name);
  void CheckStartTag(size_t end, TMarkup kind, std::string_view name);

  std::string CheckBytes(std::string_view piece, uint64_t start);
  pugi::xml_node Parse(std::string_view piece, uint64_t start);
  [[noreturn]] void NotWellFormed(const char* description, uint64_t offset) const;
  [[noreturn]] void TooLarge() const;

  void ReadFields(const pugi::xml_node& metadata);
  void ReadField(const pugi::xml_node& node);
  TFieldType FieldTypeOf(const TDataPacketField& field, std::string_view type,
                         std::string_view subtype) const;
  int ReadSize(const pugi::xml_node& node, const char* attribute, const std::string& field) const;
  void ReadValues(const pugi::xml_node& row, size_t record);
  Variant ReadValue(const TDataPacketField& field, std::string_view text, size_t row) const;
  [[noreturn]] void BadValue(const TDataPacketField& field, std::string_view text,
                             size_t row) const;

  std::unique_ptr<TPacketBytes> FBytes;
  std::string FSource;
  TPacketWindow FWindow;
  // The declared encoding when it is not UTF-8 (the bytes are then converted piece by piece),
  // and the name the messages give the packet's encoding.
  std::string FEncoding;
  std::string FEncodingName = "UTF-8";
  // The UTF-8 text of the element being parsed, which the parser's nodes point into.
  std::string FText;
  pugi::xml_document FDocument;
  bool FMetadataRead = false;
  bool FRowDataRead = false;
  bool FRecordsBeforeFields = false;
  // The ROW attribute names as the parser gives them (UTF-8), to their field's position.
  std::unordered_map<std::string, size_t> FColumns;
  std::vector<Variant> FValues;
  size_t FValuesRecord = SIZE_MAX;
};

// ---- the packet's structure ----

void TDataPacketReader::TScanner::Open() {
  ReadDeclaration();
  if (ReadRootTag()) ReadRootChildren();
  if (!FMetadataRead) throw EDatabaseError(Format(datatext::PacketNoMetadata, {FSource}));
  // Records ahead of the field list are checked once the fields are known.
  if (FRecordsBeforeFields)
    for (size_t record = 0; record < RecordStarts.size(); ++record) Record(record);
}

// A wide packet is read as the UTF-8 text it holds, whatever its declaration says; any other
// declared encoding than UTF-8 is brought to UTF-8 through ANSI, a piece at a time, which is
// where its text ends up anyway.
void TDataPacketReader::TScanner::ReadDeclaration() {
  FWindow.Has(ChunkBytes - 1);
  const std::string_view head = FWindow.View(FWindow.Available());
  const TWideForm wide = WideFormOf(head);
  if (wide.UnitBytes > 0) {
    FBytes = std::make_unique<TWideBytes>(std::move(FBytes), wide, FSource);
    FWindow.Reset(*FBytes, 0);
    return;
  }
  const std::string declared(DeclaredEncoding(head));
  if (declared.empty()) return;
  FEncodingName = declared;
  if (AnsiSameText(declared, "UTF-8") || AnsiSameText(declared, "UTF8")) return;
  std::string ansi;
  if (!EncodingToAnsi("", declared, ansi)) {
    throw EDatabaseError(Format(datatext::PacketUnknownEncoding, {FSource, declared}));
  }
  FEncoding = declared;
}

// Passes over what comes before the root; false when the root is an empty element.
bool TDataPacketReader::TScanner::ReadRootTag() {
  if (FEncoding.empty() && Starts(0, "\xEF\xBB\xBF")) FWindow.Skip(3);
  size_t end;
  TMarkup kind;
  if (!NextTag(end, kind))
    NotWellFormed(ParserText(pugi::status_no_document_element), FWindow.Offset());
  if (kind == TMarkup::EndTag)
    NotWellFormed(ParserText(pugi::status_end_element_mismatch), FWindow.Offset());
  if (TagName() != "DATAPACKET") {
    throw EDatabaseError(Format(datatext::PacketNotDataPacket, {FSource}));
  }
  CheckStartTag(end, kind, "DATAPACKET");
  FWindow.Skip(end);
  return kind == TMarkup::StartTag;
}

// The root's children: the first METADATA gives the fields and the first ROWDATA the records;
// the others are parsed only to be sure they are well-formed. What follows the root is not read.
void TDataPacketReader::TScanner::ReadRootChildren() {
  size_t end;
  TMarkup kind;
  while (NextTag(end, kind)) {
    if (kind == TMarkup::EndTag) return CheckEndTag(end, "DATAPACKET");
    const std::string name = TagName();
    if (name == "ROWDATA" && !FRowDataRead) {
      FRowDataRead = true;
      CheckStartTag(end, kind, name);
      FWindow.Skip(end);
      if (kind == TMarkup::StartTag) ReadRecords();
      continue;
    }
    end = ElementEnd(end, kind);
    const pugi::xml_node element = Parse(FWindow.View(end), FWindow.Offset());
    if (name == "METADATA" && !FMetadataRead) {
      FMetadataRead = true;
      ReadFields(element);
    }
    FWindow.Skip(end);
  }
  NotWellFormed(ParserText(pugi::status_end_element_mismatch), FWindow.Offset());
}

void TDataPacketReader::TScanner::ReadRecords() {
  size_t end;
  TMarkup kind;
  while (NextTag(end, kind)) {
    if (kind == TMarkup::EndTag) return CheckEndTag(end, "ROWDATA");
    const bool row = TagName() == "ROW";
    const uint64_t start = FWindow.Offset();
    end = ElementEnd(end, kind);
    const pugi::xml_node element = Parse(FWindow.View(end), start);
    if (row) AddRecord(element, start);
    FWindow.Skip(end);
  }
  NotWellFormed(ParserText(pugi::status_end_element_mismatch), FWindow.Offset());
}

void TDataPacketReader::TScanner::AddRecord(const pugi::xml_node& row, uint64_t start) {
  if (RecordStarts.size() >= MaxRecords) {
    throw EDatabaseError(Format(datatext::PacketTooLarge, {FSource, int64_t(MaxRecords)}));
  }
  RecordStarts.push_back(start);
  if (FMetadataRead)
    ReadValues(row, RecordStarts.size() - 1);
  else
    FRecordsBeforeFields = true;
}

const std::vector<Variant>& TDataPacketReader::TScanner::Record(size_t record) {
  if (record == FValuesRecord) return FValues;
  const uint64_t start = RecordStarts.at(record);
  FWindow.Reset(*FBytes, start, RecordChunkBytes);
  TMarkup kind = TMarkup::Other;
  size_t end = Starts(0, "<ROW") ? MarkupEnd(0, kind) : 0;
  if ((kind != TMarkup::StartTag && kind != TMarkup::EmptyTag) || TagName() != "ROW") {
    NotWellFormed(ParserText(pugi::status_bad_start_element), start);
  }
  end = ElementEnd(end, kind);
  ReadValues(Parse(FWindow.View(end), start), record);
  return FValues;
}

// ---- markup ----

// Passes over text, comments, processing instructions and sections up to the next tag, and
// tells where that tag ends and what it is; false at the end of the packet.
bool TDataPacketReader::TScanner::NextTag(size_t& end, TMarkup& kind) {
  for (;;) {
    if (!SkipText()) return false;
    end = MarkupEnd(0, kind);
    if (kind != TMarkup::Other) return true;
    CheckBytes(FWindow.View(end), FWindow.Offset());
    FWindow.Skip(end);
  }
}

// Passes over text up to the next "<", checking its bytes; false at the end of the packet.
bool TDataPacketReader::TScanner::SkipText() {
  for (;;) {
    const size_t available = FWindow.Available();
    const size_t less = FWindow.View(available).find('<');
    if (less != std::string_view::npos) {
      CheckBytes(FWindow.View(less), FWindow.Offset());
      FWindow.Skip(less);
      return true;
    }
    if (!FWindow.Has(available)) {
      CheckBytes(FWindow.View(available), FWindow.Offset());
      FWindow.Skip(available);
      return false;
    }
    // A character may go on in the bytes just read.
    const size_t checked = available > 3 ? available - 3 : 0;
    CheckBytes(FWindow.View(checked), FWindow.Offset());
    FWindow.Skip(checked);
  }
}

bool TDataPacketReader::TScanner::Starts(size_t at, std::string_view text) {
  return FWindow.Has(at + text.size() - 1) && FWindow.View(at + text.size()).substr(at) == text;
}

// The end (past its last byte, counted from the position) of the markup beginning at "at".
size_t TDataPacketReader::TScanner::MarkupEnd(size_t at, TMarkup& kind) {
  kind = TMarkup::Other;
  if (Starts(at, "<!--")) return Past(at + 4, "-->");
  if (Starts(at, "<![CDATA[")) return Past(at + 9, "]]>");
  if (Starts(at, "<?")) return Past(at + 2, "?>");
  const size_t end = TagEnd(at);
  if (Starts(at, "<!")) return end;
  kind = Starts(at, "</")             ? TMarkup::EndTag
         : FWindow.At(end - 2) == '/' ? TMarkup::EmptyTag
                                      : TMarkup::StartTag;
  return end;
}

// Past the ">" that ends a tag or a declaration, passing over quoted values and a document
// type's bracketed part.
size_t TDataPacketReader::TScanner::TagEnd(size_t at) {
  char quote = 0;
  int brackets = 0;
  for (size_t i = at + 1;; ++i) {
    if (i > MaxElementBytes) TooLarge();
    if (!FWindow.Has(i))
      NotWellFormed(ParserText(pugi::status_bad_start_element), FWindow.Offset() + i);
    const char c = FWindow.At(i);
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '>' && brackets <= 0) {
      return i + 1;
    }
  }
}

// Past the first text at or after from.
size_t TDataPacketReader::TScanner::Past(size_t from, std::string_view text) {
  for (;;) {
    const size_t available = FWindow.Available();
    if (available >= from + text.size()) {
      const size_t at = FWindow.View(available).find(text, from);
      if (at != std::string_view::npos) {
        if (at + text.size() > MaxElementBytes) TooLarge();
        return at + text.size();
      }
      from = available - text.size() + 1;
    }
    if (available > MaxElementBytes) TooLarge();
    if (!FWindow.Has(available)) {
      NotWellFormed(ParserText(pugi::status_end_element_mismatch), FWindow.Offset() + available);
    }
  }
}

// The end of the element whose start tag, of the given kind and ending at end, is at the
// position: its content and end tag included.
size_t TDataPacketReader::TScanner::ElementEnd(size_t end, TMarkup kind) {
  for (int depth = kind == TMarkup::StartTag ? 1 : 0; depth > 0;) {
    end = MarkupEnd(Past(end, "<") - 1, kind);
    depth += kind == TMarkup::StartTag ? 1 : kind == TMarkup::EndTag ? -1 : 0;
  }
  return end;
}

// The name of the start tag at the position.
std::string TDataPacketReader::TScanner::TagName() {
  std::string name;
  for (size_t i = 1; FWindow.Has(i) && name.size() < MaxElementBytes; ++i) {
    const char c = FWindow.At(i);
    if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    name += c;
  }
  return name;
}

void TDataPacketReader::TScanner::CheckEndTag(size_t end, std::string_view name) {
  std::string_view tag = FWindow.View(end);
  tag.remove_prefix(2);
  tag.remove_suffix(1);
  if (tag.substr(0, name.size()) != name ||
      tag.substr(name.size()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
    NotWellFormed(ParserText(pugi::status_end_element_mismatch), FWindow.Offset());
  }
  FWindow.Skip(end);
}

// The root's and ROWDATA's start tags are parsed alone, closed where they are not empty.
void TDataPacketReader::TScanner::CheckStartTag(size_t end, TMarkup kind, std::string_view name) {
  std::string tag(FWindow.View(end));
  if (kind == TMarkup::StartTag) tag += "</" + std::string(name) + ">";
  Parse(tag, FWindow.Offset());
}

// ---- bytes and the parser ----

// The bytes of a piece of the packet must be characters of its encoding. Returns the piece's
// text in ANSI when that encoding is not UTF-8.
std::string TDataPacketReader::TScanner::CheckBytes(std::string_view piece, uint64_t start) {
  size_t bad = std::string_view::npos;
  std::string ansi;
  if (FEncoding.empty()) {
    bad = InvalidUtf8Offset(piece);
  } else {
    EncodingToAnsi(piece, FEncoding, ansi);
    // A byte the encoding lacks comes back as "?".
    for (size_t i = 0; i < ansi.size() && ansi.size() == piece.size(); ++i) {
      if (ansi[i] == '?' && piece[i] != '?') {
        bad = i;
        break;
      }
    }
  }
  if (bad == std::string_view::npos) return ansi;
  throw EDatabaseError(
      Format(datatext::PacketBadEncoding,
             {FSource, FEncodingName, int64_t(start + bad), int((unsigned char)piece[bad])}));
}

// Parses one element of the packet, which starts at start, in UTF-8; an error is told at the
// packet's own byte.
pugi::xml_node TDataPacketReader::TScanner::Parse(std::string_view piece, uint64_t start) {
  const std::string ansi = CheckBytes(piece, start);
  if (FEncoding.empty())
    FText.assign(piece);
  else
    FText = AnsiToUtf8(ansi);
  pugi::xml_parse_result result = FDocument.load_buffer_inplace(
      FText.data(), FText.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    const size_t offset =
        FEncoding.empty() ? size_t(result.offset) : SingleByteOffset(FText, size_t(result.offset));
    NotWellFormed(result.description(), start + offset);
  }
  return FDocument.document_element();
}

void TDataPacketReader::TScanner::NotWellFormed(const char* description, uint64_t offset) const {
  throw EDatabaseError(Format(datatext::PacketNotWellFormed,
                              {FSource, description, int64_t(FBytes->PacketOffset(offset))}));
}

void TDataPacketReader::TScanner::TooLarge() const {
  throw EDatabaseError(
      Format(datatext::PacketElementTooLarge,
             {FSource, int64_t(FBytes->PacketOffset(FWindow.Offset())), int64_t(MaxElementBytes)}));
}

// ---- fields and values ----

void TDataPacketReader::TScanner::ReadFields(const pugi::xml_node& metadata) {
  for (pugi::xml_node node : metadata.child("FIELDS").children("FIELD")) ReadField(node);
}

void TDataPacketReader::TScanner::ReadField(const pugi::xml_node& node) {
  std::string_view attrName = node.attribute("attrname").value();
  if (attrName.empty()) throw EDatabaseError(Format(datatext::PacketFieldWithoutName, {FSource}));
  TDataPacketField field;
  field.AttrName = Utf8ToAnsi(attrName);
  std::string_view fieldName = node.attribute("fieldname").value();
  field.Name = fieldName.empty() ? field.AttrName : Utf8ToAnsi(fieldName);
  for (const TDataPacketField& other : Fields) {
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
  FColumns.emplace(std::string(attrName), Fields.size());
  Fields.push_back(std::move(field));
}

TFieldType TDataPacketReader::TScanner::FieldTypeOf(const TDataPacketField& field,
                                                    std::string_view type,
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

int TDataPacketReader::TScanner::ReadSize(const pugi::xml_node& node, const char* attribute,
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

void TDataPacketReader::TScanner::ReadValues(const pugi::xml_node& row, size_t record) {
  FValuesRecord = SIZE_MAX;
  FValues.assign(Fields.size(), Null());
  for (pugi::xml_attribute attribute : row.attributes()) {
    auto column = FColumns.find(attribute.name());
    if (column == FColumns.end()) continue;
    FValues[column->second] = ReadValue(Fields[column->second], attribute.value(), record + 1);
  }
  FValuesRecord = record;
}

// A value of the packet's text forms; an empty attribute is no value except for text.
Variant TDataPacketReader::TScanner::ReadValue(const TDataPacketField& field, std::string_view text,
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

void TDataPacketReader::TScanner::BadValue(const TDataPacketField& field, std::string_view text,
                                           size_t row) const {
  std::string quoted = Utf8ToAnsi(text.substr(0, MaxQuotedValue));
  throw EDatabaseError(Format(datatext::PacketBadValue,
                              {FSource, quoted, FieldTypeName(field.DataType), field.Name, row}));
}

// ---- the reader ----

TDataPacketReader::TDataPacketReader(std::unique_ptr<TScanner> scanner)
    : FScanner(std::move(scanner)) {
  FScanner->Open();
}

TDataPacketReader::~TDataPacketReader() = default;

std::unique_ptr<TDataPacketReader> TDataPacketReader::OpenFile(const std::string& fileName,
                                                               std::string_view sourceName) {
  return std::unique_ptr<TDataPacketReader>(new TDataPacketReader(std::make_unique<TScanner>(
      std::make_unique<TFileBytes>(fileName), sourceName.empty() ? fileName : sourceName)));
}

std::unique_ptr<TDataPacketReader> TDataPacketReader::FromBytes(std::string bytes,
                                                                std::string_view sourceName) {
  return std::unique_ptr<TDataPacketReader>(new TDataPacketReader(
      std::make_unique<TScanner>(std::make_unique<TMemoryBytes>(std::move(bytes)), sourceName)));
}

const std::vector<TDataPacketField>& TDataPacketReader::Fields() const { return FScanner->Fields; }

size_t TDataPacketReader::RecordCount() const { return FScanner->RecordStarts.size(); }

const std::vector<Variant>& TDataPacketReader::Record(size_t record) {
  return FScanner->Record(record);
}
