// The XML tree of the report files. The reader takes the narrow dialect this system writes and
// refuses the rest as "Invalid file format"; it never allocates more than the input holds and
// limits nesting, since templates and string tables come from outside.
#include "report/model/vdxXML.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"

namespace {
namespace xml_detail {

constexpr int ReaderBufferSize = 4096;
constexpr size_t WriterFlushSize = 4096;
constexpr const char* Prolog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Marks an element that was swapped out; removed again on reading, so attributes come back as
// they were.
constexpr std::string_view UnloadMarker = " ld=\"0\"";

// A heap block as the C library's allocator lays it out: an 8-byte header, 16-byte steps, 32
// bytes at least.
int64_t BlockBytes(size_t size) {
  return int64_t(std::max<size_t>(32, (size + 8 + 15) & ~size_t(15)));
}

// A text's heap block; none while it fits inside the string itself.
int64_t TextBytes(const std::string& text) {
  static const size_t inPlace = std::string().capacity();
  return text.capacity() > inPlace ? BlockBytes(text.capacity() + 1) : 0;
}

bool NeedsEscape(unsigned char c, bool ansi) {
  return c < 32 || c == '"' || c == '&' || c == '<' || c == '>' || (ansi && c > 127);
}

std::string Escape(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    // The run of characters that stand as they are goes in at once.
    size_t plain = i;
    while (plain < text.size() && !NeedsEscape(static_cast<unsigned char>(text[plain]), ansi))
      ++plain;
    out.append(text, i, plain - i);
    if (plain == text.size()) break;
    i = plain;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '&' && text.substr(i, 6) == "&quot;") {
      out += "&#34;";
      i += 6;
    } else {
      out += "&#";
      out += std::to_string(c);
      out += ';';
      ++i;
    }
  }
  return out;
}

void AppendCodePoint(std::string& out, std::string_view digits) {
  const int32_t value = StrToInt(digits);
  if (value < 0 || value > 0x10FFFF)
    throw EConvertError(Format(rtltext::InvalidInteger, {std::string(digits)}));
  if (value <= 0xFF) {
    out += char(value);
  } else {
    std::u16string wide;
    if (value >= 0x10000) {
      wide += char16_t(0xD800 + ((value - 0x10000) >> 10));
      wide += char16_t(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      wide += char16_t(value);
    }
    out += WideToUtf8(wide);
  }
}

// Where " NAME=\"" starts in " " + attrText (upper-cased as the locale does), or npos. Compared a
// byte at a time: every property read of every loaded object asks, and copies of the attributes
// for each question were a good part of reading pages back.
size_t FindAttribute(std::string_view attrText, std::string_view name) {
  const size_t length = name.size() + 2;
  const auto nameByte = [name](size_t k) {
    return k < name.size() ? name[k] : "=\""[k - name.size()];
  };
  for (size_t at = 0; at + length <= attrText.size(); ++at) {
    if (at > 0 && AnsiUpperChar(attrText[at - 1]) != ' ') continue;
    size_t k = 0;
    while (k < length && AnsiUpperChar(attrText[at + k]) == AnsiUpperChar(nameByte(k))) ++k;
    if (k == length) return at;
  }
  return std::string::npos;
}

// The writer puts the marker last, so only a marker at the end is one: an attribute of that
// name elsewhere stays, and a save and load gives back the attributes exactly.
void RemoveUnloadMarker(std::string& attrText, bool& found) {
  // The marker is compared with the end of " " + attrText, lower-cased as the locale does.
  const size_t length = UnloadMarker.size();
  found = attrText.size() + 1 >= length;
  for (size_t k = 0; found && k < length; ++k) {
    const size_t back = length - k;  // counted from the end of " " + attrText
    const char c = back <= attrText.size() ? attrText[attrText.size() - back] : ' ';
    found = AnsiLowerChar(c) == UnloadMarker[k];
  }
  if (found) attrText.resize(attrText.size() - std::min(attrText.size(), length));
}

bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }

}  // namespace xml_detail
}  // namespace

// ---- items

TvdxXMLItem::~TvdxXMLItem() {
  ClearChildren();
  Detach();
}

void TvdxXMLItem::Detach() {
  if (!FParent) return;
  auto& siblings = FParent->FItems;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  FParent = nullptr;
}

TvdxXMLItem& TvdxXMLItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  return *FItems[size_t(index)];
}

int64_t TvdxXMLItem::OwnBytes() const {
  return xml_detail::BlockBytes(sizeof(TvdxXMLItem)) + int64_t(sizeof(TvdxXMLItem*)) +
         xml_detail::TextBytes(TagName) + xml_detail::TextBytes(AttrText);
}

TvdxXMLItem& TvdxXMLItem::Add() { return Adopt(std::make_unique<TvdxXMLItem>()); }

TvdxXMLItem& TvdxXMLItem::Adopt(std::unique_ptr<TvdxXMLItem> item) {
  item->FParent = this;
  FItems.push_back(item.get());
  return *item.release();
}

void TvdxXMLItem::Assign(const TvdxXMLItem& source) {
  ClearChildren();
  TagName = source.TagName;
  AttrText = source.AttrText;
  for (const TvdxXMLItem* child : source.FItems) Add().Assign(*child);
}

void TvdxXMLItem::AdoptItem(TvdxXMLItem* item) {
  TvdxXMLItem* former = item->FParent;
  FItems.push_back(item);
  if (former) former->FItems.erase(std::find(former->FItems.begin(), former->FItems.end(), item));
  item->FParent = this;
}

void TvdxXMLItem::InsertItemAt(int index, TvdxXMLItem* item) {
  AdoptItem(item);
  FItems.pop_back();
  FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), item);
}

int TvdxXMLItem::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[size_t(i)]->TagName, name)) return i;
  return -1;
}

TvdxXMLItem& TvdxXMLItem::FindItem(std::string_view name) {
  const int index = IndexOfName(name);
  if (index >= 0) return *FItems[size_t(index)];
  TvdxXMLItem& item = Add();
  item.TagName = name;
  return item;
}

int TvdxXMLItem::IndexOfItem(const TvdxXMLItem* item) const {
  const auto at = std::find(FItems.begin(), FItems.end(), item);
  return at == FItems.end() ? -1 : int(at - FItems.begin());
}

void TvdxXMLItem::ClearChildren() {
  std::vector<TvdxXMLItem*> items;
  items.swap(FItems);
  for (TvdxXMLItem* item : items) {
    item->FParent = nullptr;
    delete item;
  }
  if (CanUnload) FLoaded = false;
}

std::string TvdxXMLItem::Prop(std::string_view name) const {
  const size_t at = xml_detail::FindAttribute(AttrText, name);
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 2;  // in AttrText: past name, "=" and the quote
  const size_t end = AttrText.find('"', start);
  if (end == std::string::npos) return {};
  return UnescapeXMLText(std::string_view(AttrText).substr(start, end - start));
}

void TvdxXMLItem::SetProp(std::string_view name, std::string_view value) {
  size_t insertAt = AttrText.size();
  const size_t at = xml_detail::FindAttribute(AttrText, name);
  if (at != std::string::npos) {
    const size_t close = AttrText.find('"', at + name.size() + 2);
    const size_t end = close == std::string::npos ? AttrText.size() : close + 1;
    AttrText.erase(at, end - at);
    insertAt = at;
  }
  std::string pair = std::string(name) + "=\"" + EscapeXMLText(value) + "\"";
  if (insertAt > 0 && AttrText[insertAt - 1] != ' ') pair.insert(0, " ");
  AttrText.insert(insertAt, pair);
}

// ---- reader

TvdxXMLReader::TvdxXMLReader(TStream& stream)
    : FStream(stream),
      FBuffer(new char[xml_detail::ReaderBufferSize]),
      FPosition(stream.Position()),
      FSize(stream.Size()) {}

TvdxXMLReader::~TvdxXMLReader() {
  try {
    FStream.SetPosition(FPosition);
  } catch (const std::exception&) {
    // Only the caller's position is lost; the text was read.
  }
}

void TvdxXMLReader::SeekTo(int64_t position) {
  FStream.SetPosition(position);
  FPosition = position;
  FBufPos = FBufEnd = 0;
}

bool TvdxXMLReader::FillBuffer() {
  if (FBufPos < FBufEnd) return true;
  if (FPosition >= FSize) return false;
  FBufEnd = int(FStream.Read(FBuffer.get(), xml_detail::ReaderBufferSize));
  FBufPos = 0;
  if (FBufEnd > 0) return true;
  FBufEnd = 0;
  return false;
}

bool TvdxXMLReader::NextByte(char& c) {
  if (!FillBuffer()) return false;
  c = FBuffer[FBufPos++];
  ++FPosition;
  return true;
}

void TvdxXMLReader::SkipComment() {
  int dashes = 0;
  for (char c; NextByte(c);) {
    if (c == '>' && dashes >= 2) return;
    dashes = c == '-' ? dashes + 1 : 0;
  }
  throw TvdxInvalidXMLException();
}

// The text between "<" and ">" goes over in runs up to the next bracket; the first three bytes
// are taken alone, as they tell a comment.
void TvdxXMLReader::ReadTagText(std::string& text) {
  for (bool comment = true; comment;) {
    text.clear();
    comment = false;
    char c = 0;
    do {
      if (!NextByte(c)) return;
    } while (c != '<');
    for (;;) {
      if (!FillBuffer()) throw TvdxInvalidXMLException();
      const char* begin = FBuffer.get() + FBufPos;
      const size_t room = size_t(FBufEnd - FBufPos);
      const size_t limit = text.size() < 3 ? std::min(room, 3 - text.size()) : room;
      size_t run = 0;
      while (run < limit && begin[run] != '>' && begin[run] != '<') ++run;
      text.append(begin, run);
      FBufPos += int(run);
      FPosition += int64_t(run);
      if (run < limit) {
        // The bracket that ended the run.
        ++FPosition;
        if (FBuffer[FBufPos++] == '<') throw TvdxInvalidXMLException();
        break;
      }
      if (text == "!--") {
        SkipComment();
        comment = true;
        break;
      }
    }
  }
  if (xml_detail::EndsWith(text, ' ')) text.pop_back();
}

bool TvdxXMLReader::ReadProlog() {
  std::string text;
  ReadTagText(text);
  if (text.compare(0, 4, "?xml") != 0) throw TvdxInvalidXMLException();
  const size_t at = text.find("version=");
  const std::string version =
      at == std::string::npos || at + 9 > text.size() ? std::string() : text.substr(at + 9, 3);
  return version == "1.0" && text.find("standalone=") == std::string::npos;
}

bool TvdxXMLReader::ReadItemTree(TvdxXMLItem& item, bool loadAll) {
  return ReadItem(item, loadAll, 0);
}

bool TvdxXMLReader::ReadItem(TvdxXMLItem& item, bool loadAll, int depth) {
  const int64_t start = FPosition;
  // The tag's text is split before any child is read, so one room serves every tag.
  ReadTagText(FTagText);
  const size_t blank = FTagText.find(' ');
  item.TagName.assign(FTagText, 0, blank);
  if (blank == std::string::npos)
    item.AttrText.clear();
  else
    item.AttrText.assign(FTagText, blank + 1);
  if (item.TagName.empty() || item.TagName[0] == '/') return false;
  if (depth > MaxXMLDepth) throw TvdxInvalidXMLException();

  bool empty = false;
  if (xml_detail::EndsWith(item.TagName, '/')) {
    item.TagName.pop_back();
    empty = true;
  } else if (xml_detail::EndsWith(item.AttrText, '/')) {
    item.AttrText.pop_back();
    empty = true;
  }
  // No element name holds a "/": one left over could not be written back as it was read.
  if (item.TagName.find('/') != std::string::npos) throw TvdxInvalidXMLException();
  if (!empty) {
    for (;;) {
      // The item an end tag was read into serves the next element.
      std::unique_ptr<TvdxXMLItem> child =
          FSpareItem ? std::move(FSpareItem) : std::make_unique<TvdxXMLItem>();
      if (ReadItem(*child, loadAll, depth + 1)) {
        item.Adopt(std::move(child));
        continue;
      }
      const std::string_view end = child->TagName;
      const bool dataEnded = end.empty();
      const bool matches = !dataEnded && end[0] == '/' && SameText(end.substr(1), item.TagName);
      FSpareItem = std::move(child);
      if (!dataEnded && !matches) throw TvdxInvalidXMLException();
      break;
    }
  }
  bool marked = false;
  xml_detail::RemoveUnloadMarker(item.AttrText, marked);
  if (marked) {
    item.CanUnload = true;
    if (!loadAll) {
      item.ClearChildren();
      item.FStreamOffset = start;
      item.FInSwapFile = false;
    }
  }
  return true;
}

// ---- writer

TvdxXMLWriter::TvdxXMLWriter(TStream& stream, bool indent, TvdxXMLDocument* document)
    : FStream(stream), FIndent(indent), FDocument(document) {}

void TvdxXMLWriter::WriteLine(std::string_view text) {
  FBuffer += text;
  EndLine();
}

void TvdxXMLWriter::EndLine() {
  if (FIndent) FBuffer += "\r\n";
  if (FBuffer.size() > xml_detail::WriterFlushSize) FlushBuffer();
}

void TvdxXMLWriter::FlushBuffer() {
  if (FBuffer.empty()) return;
  FStream.WriteBuffer(FBuffer.data(), int64_t(FBuffer.size()));
  FBuffer.clear();
}

void TvdxXMLWriter::WriteProlog() { WriteLine(xml_detail::Prolog); }

// Lines are built in the buffer itself: pages are written to the swap file and read back many
// times in a job, and a string made for each line was a good part of it.
void TvdxXMLWriter::WriteItemTree(TvdxXMLItem& item, int depth) {
  const bool readBack = FDocument && item.CanUnload && !item.IsLoaded();
  if (readBack) FDocument->SwapInItem(item);
  const size_t indent = FIndent ? size_t(depth) * 2 : 0;
  FBuffer.append(indent, ' ');
  FBuffer += '<';
  FBuffer += item.TagName;
  if (!item.AttrText.empty() || item.CanUnload) {
    if (item.AttrText.empty() || item.AttrText[0] != ' ') FBuffer += ' ';
    FBuffer += item.AttrText;
    if (item.CanUnload)
      FBuffer +=
          item.AttrText.empty() ? xml_detail::UnloadMarker.substr(1) : xml_detail::UnloadMarker;
  }
  // The reader drops one blank before ">" (not before "/>"), so attributes that end with a
  // blank get one more: without it a trailing unload marker or "/" would show, and change the
  // tree, when the file is read again.
  if (item.Count() > 0 && FBuffer.back() == ' ') FBuffer += ' ';
  FBuffer += item.Count() > 0 ? ">" : "/>";
  EndLine();
  if (item.Count() > 0) {
    for (int i = 0; i < item.Count(); ++i) WriteItemTree(item.Items(i), depth + 1);
    FBuffer.append(indent, ' ');
    FBuffer += "</";
    FBuffer += item.TagName;
    FBuffer += '>';
    EndLine();
  }
  if (readBack) item.ClearChildren();
}

// ---- document

TvdxXMLDocument::TvdxXMLDocument() = default;

TvdxXMLDocument::~TvdxXMLDocument() { DropTempFile(); }

void TvdxXMLDocument::DropTempFile() {
  FSourceStream.reset();
  if (FTempStream) {
    FTempStream.reset();
    DeleteFile(FTempFileName);
  }
  FTempFileName.clear();
}

void TvdxXMLDocument::ClearDocument() {
  FRoot.ClearChildren();
  DropTempFile();
}

void TvdxXMLDocument::LoadFromStream(TStream& stream) {
  DropTempFile();
  FRoot.ClearChildren();
  FRoot.FStreamOffset = 0;
  TvdxXMLReader reader(stream);
  LegacyHeader = reader.ReadProlog();
  ReadRoot(reader, true);
}

void TvdxXMLDocument::LoadFromStreamDeferred(std::unique_ptr<TStream> stream) {
  DropTempFile();
  FRoot.ClearChildren();
  FRoot.FStreamOffset = 0;
  FSourceStream = std::move(stream);
  TvdxXMLReader reader(*FSourceStream);
  LegacyHeader = reader.ReadProlog();
  ReadRoot(reader, false);
}

void TvdxXMLDocument::ReadRoot(TvdxXMLReader& reader, bool loadAll) {
  // A document without its element (nothing, or an end tag, after the prolog) is no document.
  if (!reader.ReadItemTree(FRoot, loadAll)) throw TvdxInvalidXMLException();
}

void TvdxXMLDocument::SaveToStream(TStream& stream) {
  TvdxXMLWriter writer(stream, IndentOutput, this);
  writer.WriteProlog();
  writer.WriteItemTree(FRoot);
  writer.FlushBuffer();
}

void TvdxXMLDocument::SwapOutItem(TvdxXMLItem& item) {
  if (!item.CanUnload || !item.IsLoaded()) return;
  if (!FTempStream) {
    const std::string folder =
        !TempFolder.empty() && DirectoryExists(TempFolder) ? TempFolder : GetTempDir();
    FTempFileName = CreateTempFile(folder, "vd", ".tmp");
    FTempStream = std::make_unique<TFileStream>(FTempFileName, fmOpenReadWrite | fmShareExclusive);
  }
  const int64_t offset = FTempStream->Seek(0, soEnd);
  {
    TvdxXMLWriter writer(*FTempStream, false, this);
    writer.WriteItemTree(item);
    writer.FlushBuffer();
  }
  item.ClearChildren();
  item.FStreamOffset = offset;
  item.FInSwapFile = true;
}

void TvdxXMLDocument::SwapInItem(TvdxXMLItem& item) {
  if (!item.CanUnload || item.IsLoaded()) return;
  TStream* store = item.FInSwapFile ? FTempStream.get() : FSourceStream.get();
  if (!store) return;
  const std::string attrText = item.AttrText;
  {
    TvdxXMLReader reader(*store);
    reader.SeekTo(item.FStreamOffset);
    reader.ReadItemTree(item, true);
  }
  item.AttrText = attrText;
  item.FLoaded = true;
}

// ---- escaping

std::string EscapeXMLText(std::string_view text) { return xml_detail::Escape(text, true); }

std::string EscapeXMLTextUtf8(std::string_view text) { return xml_detail::Escape(text, false); }

// The text between entities is copied a run at a time: most texts hold none.
std::string UnescapeXMLText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t entity = std::min(text.find('&', i), text.size());
    out.append(text.substr(i, entity - i));
    i = entity;
    if (i == text.size()) break;
    const char c = text[i];
    if (i + 1 == text.size()) {
      out += c;
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest[1] == '#' && rest.size() >= 3) {
      const size_t semicolon = rest.find(';');
      if (semicolon != std::string_view::npos) {
        xml_detail::AppendCodePoint(out, rest.substr(2, semicolon - 2));
        i += semicolon + 1;
        continue;
      }
    }
    static constexpr std::pair<std::string_view, char> Named[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    bool replaced = false;
    for (const auto& [entity, character] : Named)
      if (rest.substr(0, entity.size()) == entity) {
        out += character;
        i += entity.size();
        replaced = true;
        break;
      }
    if (!replaced) {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string VariantToXMLText(const Variant& value) {
  switch (VarType(value)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return value.AsString();
    case varSingle:
    case varDouble:
    case varCurrency:
      return FloatToStr(value.AsDouble());
    case varDate:
      return DateToStr(value.AsDate());
    case varString:
    case varOleStr:
    case varVariant:
      return EscapeXMLText(value.AsString());
    case varBoolean:
      return value.AsBoolean() ? "1" : "0";
    default:
      return {};
  }
}
