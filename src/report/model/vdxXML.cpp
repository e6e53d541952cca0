// The XML tree of the report files. The reader takes the narrow dialect this system writes and
// refuses the rest as "Invalid file format"; it never allocates more than the input holds and
// limits nesting, since templates and string tables come from outside.
#include "report/model/vdxXML.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"

namespace report {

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

void EscapeTo(std::string& out, std::string_view text, bool ansi) {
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
}

std::string Escape(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size() + 16);
  EscapeTo(out, text, ansi);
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

// Parsed pages the read-ahead keeps waiting for the document's thread: enough to stay ahead
// of a walk whose pages take alike, few enough that memory holds a handful of pages.
constexpr size_t ReadAheadDepth = 3;
// The bytes of one element read in one go; an element past it is read on in the reader's steps.
constexpr int64_t ReadAheadBlockLimit = int64_t(1) << 22;

// The swap file as the read-ahead's worker sees it: the element's bytes are read in one go, and
// nothing moves the file's own position, which stays the document's thread's. It reads like the
// file itself, up to the size the file had when the read-ahead began.
class TSwapFileView : public TStream {
public:
  TSwapFileView(const TFileStream& file, int64_t size) : FFile(file), FSize(size) {}

  // Holds the length bytes from offset in memory.
  void Load(int64_t offset, int64_t length) {
    FBlock.resize(size_t(length));
    FBlock.resize(size_t(FFile.ReadAt(offset, FBlock.data(), length)));
    FBlockStart = offset;
  }

  int64_t Read(void* buffer, int64_t count) override {
    count = std::max<int64_t>(0, std::min(count, FSize - FPosition));
    int64_t done = 0;
    const int64_t blockEnd = FBlockStart + int64_t(FBlock.size());
    if (FPosition >= FBlockStart && FPosition < blockEnd) {
      done = std::min(count, blockEnd - FPosition);
      std::memcpy(buffer, FBlock.data() + (FPosition - FBlockStart), size_t(done));
    }
    if (done < count)
      done += FFile.ReadAt(FPosition + done, static_cast<char*>(buffer) + done, count - done);
    FPosition += done;
    return done;
  }
  // Read only: nothing is written.
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : FSize;
    if (base + offset < 0) throw EStreamError(rtltext::SeekError);
    FPosition = base + offset;
    return FPosition;
  }
  void SetSize(int64_t) override { throw EWriteError(rtltext::WriteError); }
  int64_t Size() override { return FSize; }

private:
  const TFileStream& FFile;
  const int64_t FSize;
  int64_t FPosition = 0;
  std::string FBlock;
  int64_t FBlockStart = 0;
};

// The character of the reference at text[at], an ampersand, appended to out; where the reference
// ends. An ampersand that starts none is itself.
size_t AppendEntity(std::string_view text, size_t at, std::string& out) {
  const std::string_view rest = text.substr(at);
  if (rest.size() >= 3 && rest[1] == '#') {
    const size_t semicolon = rest.find(';');
    if (semicolon != std::string_view::npos) {
      AppendCodePoint(out, rest.substr(2, semicolon - 2));
      return at + semicolon + 1;
    }
  }
  static constexpr std::pair<std::string_view, char> Named[] = {
      {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
  for (const auto& [entity, character] : Named)
    if (rest.substr(0, entity.size()) == entity) {
      out += character;
      return at + entity.size();
    }
  out += '&';
  return at + 1;
}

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

// ---- read-ahead

// The worker parses the elements at the planned offsets, in order, into trees of its own, and
// at most ReadAheadDepth of them wait; the document's thread takes them as it asks for the items.
// Trees are freed on the worker too, the document's thread handing back what it is done with:
// neither thread then frees blocks of the other's allocator arena, nor waits on its lock.
class TvdxXMLDocument::TReadAhead {
public:
  TReadAhead(const TFileStream& file, int64_t fileSize, std::vector<int64_t> offsets)
      : FFile(file), FFileSize(fileSize), FOffsets(std::move(offsets)) {
    std::vector<int64_t> sorted = FOffsets;
    std::sort(sorted.begin(), sorted.end());
    FIndexOf.reserve(FOffsets.size());
    for (size_t i = 0; i < FOffsets.size(); i++) FIndexOf.emplace(FOffsets[i], i);
    // An element ends before the next one in the file, or with the file.
    FLengths.reserve(FOffsets.size());
    for (const int64_t offset : FOffsets) {
      const auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
      const int64_t end = next == sorted.end() ? FFileSize : *next;
      FLengths.push_back(std::min(end - offset, xml_detail::ReadAheadBlockLimit));
    }
    FWorker = std::thread([this] { Run(); });
  }

  ~TReadAhead() {
    {
      const std::lock_guard lock(FLock);
      FStopping = true;
    }
    FWorkerWake.notify_one();
    FWorker.join();
  }

  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The element at offset parsed, when it is planned after those taken before; null otherwise.
  // Planned elements before it are skipped. Raises what parsing it raised.
  std::unique_ptr<TvdxXMLItem> Take(int64_t offset) {
    const auto planned = FIndexOf.find(offset);
    if (planned == FIndexOf.end() || planned->second < FTaken) return nullptr;
    const size_t index = planned->second;
    FTaken = index + 1;
    std::unique_lock lock(FLock);
    FNext = std::max(FNext, index);
    for (;;) {
      while (!FParsed.empty() && FParsed.front().Index < index) {
        if (FParsed.front().Tree) FToFree.push_back(FParsed.front().Tree.release());
        FParsed.pop_front();
      }
      // The worker goes in order and skips nothing from index on: the front is the one.
      if (!FParsed.empty()) break;
      FWorkerWake.notify_one();
      FParsedWake.wait(lock);
    }
    TParsed parsed = std::move(FParsed.front());
    FParsed.pop_front();
    lock.unlock();
    FWorkerWake.notify_one();
    if (parsed.Error) std::rethrow_exception(parsed.Error);
    return std::move(parsed.Tree);
  }

  // Frees item (detached) on the worker, once it next wakes: the walk's next Take wakes it, so
  // handing it over costs the walk no wake of its own.
  void Free(TvdxXMLItem* item) {
    const std::lock_guard lock(FLock);
    FToFree.push_back(item);
  }

private:
  struct TParsed {
    size_t Index = 0;
    std::unique_ptr<TvdxXMLItem> Tree;
    std::exception_ptr Error;
  };

  void Run() {
    xml_detail::TSwapFileView view(FFile, FFileSize);
    std::unique_lock lock(FLock);
    for (;;) {
      FWorkerWake.wait(lock, [this] {
        return FStopping || !FToFree.empty() ||
               (FNext < FOffsets.size() && FParsed.size() < xml_detail::ReadAheadDepth);
      });
      if (!FToFree.empty()) {
        std::vector<TvdxXMLItem*> items;
        items.swap(FToFree);
        lock.unlock();
        for (TvdxXMLItem* item : items) delete item;
        lock.lock();
        continue;
      }
      if (FStopping) break;
      TParsed parsed;
      parsed.Index = FNext++;
      lock.unlock();
      Parse(view, parsed);
      lock.lock();
      FParsed.push_back(std::move(parsed));
      FParsedWake.notify_one();
    }
    // What was parsed and never taken goes with the worker's own blocks.
    FParsed.clear();
  }

  // What SwapInItem's reader gives for the element, read into an item of its own.
  void Parse(xml_detail::TSwapFileView& view, TParsed& parsed) const {
    auto tree = std::make_unique<TvdxXMLItem>();
    try {
      const int64_t offset = FOffsets[parsed.Index];
      view.Load(offset, FLengths[parsed.Index]);
      TvdxXMLReader reader(view);
      reader.SeekTo(offset);
      reader.ReadItemTree(*tree, true);
      parsed.Tree = std::move(tree);
    } catch (...) {
      parsed.Error = std::current_exception();
    }
  }

  const TFileStream& FFile;
  const int64_t FFileSize;
  // The elements' offsets in the order they are taken, and their bytes up to the next element.
  const std::vector<int64_t> FOffsets;
  std::vector<int64_t> FLengths;
  std::unordered_map<int64_t, size_t> FIndexOf;
  // The document's thread's own: the first index it may still take.
  size_t FTaken = 0;
  // Guarded by FLock: the worker parses FOffsets[FNext] next.
  std::mutex FLock;
  std::condition_variable FWorkerWake;
  std::condition_variable FParsedWake;
  std::deque<TParsed> FParsed;
  size_t FNext = 0;
  std::vector<TvdxXMLItem*> FToFree;
  bool FStopping = false;
  std::thread FWorker;
};

// ---- document

TvdxXMLDocument::TvdxXMLDocument() = default;

TvdxXMLDocument::~TvdxXMLDocument() { DropTempFile(); }

void TvdxXMLDocument::DropTempFile() {
  StopReadAhead();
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
  if (item.FInSwapFile && FReadAhead) {
    if (std::unique_ptr<TvdxXMLItem> tree = FReadAhead->Take(item.FStreamOffset)) {
      // As the reader would have filled the item itself.
      item.TagName = std::move(tree->TagName);
      if (tree->CanUnload) item.CanUnload = true;
      item.FItems.swap(tree->FItems);
      for (TvdxXMLItem* child : item.FItems) child->FParent = &item;
      item.FLoaded = true;
      // The shell, empty now, goes back to the worker that made it.
      FReadAhead->Free(tree.release());
      return;
    }
  }
  TStream* store =
      item.FInSwapFile ? static_cast<TStream*>(FTempStream.get()) : FSourceStream.get();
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

void TvdxXMLDocument::UnloadItem(TvdxXMLItem& item) {
  if (!FReadAhead) {
    item.ClearChildren();
    return;
  }
  // The children go in a holder of their own, which lets go of them as it is freed: the walk
  // does not touch each of them once more.
  auto holder = std::make_unique<TvdxXMLItem>();
  holder->FItems.swap(item.FItems);
  if (item.CanUnload) item.FLoaded = false;
  FReadAhead->Free(holder.release());
}

void TvdxXMLDocument::StartReadAhead(const std::vector<TvdxXMLItem*>& items) {
  StopReadAhead();
  if (!FTempStream) return;
  std::vector<int64_t> offsets;
  for (const TvdxXMLItem* item : items)
    if (item->CanUnload && !item->IsLoaded() && item->FInSwapFile)
      offsets.push_back(item->FStreamOffset);
  if (offsets.empty()) return;
  try {
    FReadAhead =
        std::make_unique<TReadAhead>(*FTempStream, FTempStream->Size(), std::move(offsets));
  } catch (const std::system_error&) {
    // No thread to be had: the items are read as they are asked for, as without read-ahead.
  }
}

void TvdxXMLDocument::StopReadAhead() { FReadAhead.reset(); }

// ---- escaping

std::string EscapeXMLText(std::string_view text) { return xml_detail::Escape(text, true); }

std::string EscapeXMLTextUtf8(std::string_view text) { return xml_detail::Escape(text, false); }

void AppendEscapedXMLTextUtf8(std::string& out, std::string_view text) {
  xml_detail::EscapeTo(out, text, false);
}

// The text between entities is copied a run at a time: most texts hold none.
std::string UnescapeXMLText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  UnescapeXMLTextPiece(text, at, std::string::npos, out);
  return out;
}

bool UnescapeXMLTextPiece(std::string_view text, size_t& at, size_t size, std::string& out) {
  if (at >= text.size()) return false;
  const size_t start = out.size();
  while (at < text.size() && out.size() - start < size) {
    const std::string_view plain = text.substr(at, size - (out.size() - start));
    const size_t run = std::min(plain.find('&'), plain.size());
    out.append(plain.substr(0, run));
    at += run;
    if (run < plain.size()) at = xml_detail::AppendEntity(text, at, out);
  }
  return true;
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

}  // namespace report
