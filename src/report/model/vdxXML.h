// The report generator's own small XML tree, under every one of its files (templates, prepared
// reports, string tables, variables, styles). Elements and attributes only; attribute text is
// kept as it stands in the file and parsed on each access; no character decoding (values are
// bytes, ANSI or UTF-8 as the caller decides). Whole elements can be swapped out to a temporary
// file, or left in the source stream by a deferred load, and read back on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TFileStream;
class TStream;
class Variant;

namespace report {

class TvdxXMLDocument;

namespace xmltext {
inline constexpr const char* InvalidFileFormat = "Invalid file format";
}

// Raised by the reader for malformed input, always with "Invalid file format".
class TvdxInvalidXMLException : public Exception {
public:
  TvdxInvalidXMLException() : Exception(xmltext::InvalidFileFormat) {}
};

// Elements nested deeper than this are refused as malformed, so that no input exhausts the stack.
inline constexpr int MaxXMLDepth = 1000;

class TvdxXMLItem {
public:
  TvdxXMLItem() = default;
  TvdxXMLItem(const TvdxXMLItem&) = delete;
  TvdxXMLItem& operator=(const TvdxXMLItem&) = delete;
  // Frees the children and takes the item out of its parent's list.
  ~TvdxXMLItem();

  std::string TagName;
  // The attributes as they stand in the file: name="value" pairs, values escaped.
  std::string AttrText;
  // May be swapped out to the document's temporary file (set on page elements).
  bool CanUnload : 1 = false;

  TvdxXMLItem* ParentItem() const { return FParent; }
  bool IsLoaded() const { return FLoaded; }
  // The memory the item holds without its children: the item, its place in the parent's list
  // and the blocks of its two texts, each with what the allocator adds to a block.
  int64_t OwnBytes() const;
  int64_t StreamOffset() const { return FStreamOffset; }

  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  TvdxXMLItem& Items(int index) const;
  // A new empty child at the end.
  TvdxXMLItem& Add();
  // Room for count children in all, so that adding them one by one grows the list once.
  void ReserveItems(size_t count) { FItems.reserve(count); }
  // Appends item (owned from now on), then takes it out of its former parent's list, so that
  // adopting a child of this item moves it to the end.
  void AdoptItem(TvdxXMLItem* item);
  // Adopts item, then moves it to index.
  void InsertItemAt(int index, TvdxXMLItem* item);
  // The first child named name (ignoring case); -1 when none.
  int IndexOfName(std::string_view name) const;
  // That child, or a new one of that name at the end.
  TvdxXMLItem& FindItem(std::string_view name);
  int IndexOfItem(const TvdxXMLItem* item) const;
  // Frees the children; an item that CanUnload is then no longer loaded.
  void ClearChildren();
  // Takes source's tag, attributes and a deep copy of its children in place of its own.
  void Assign(const TvdxXMLItem& source);

  // The unescaped value of attribute name (whole names, ignoring case, the first one); empty
  // when missing.
  std::string Prop(std::string_view name) const;
  // Replaces the value in place, or appends name="value" (after one blank when needed). value is
  // ANSI and escaped as such.
  void SetProp(std::string_view name, std::string_view value);

private:
  friend class TvdxXMLReader;
  friend class TvdxXMLDocument;
  void Detach();
  // Makes item the last child; returns it.
  TvdxXMLItem& Adopt(std::unique_ptr<TvdxXMLItem> item);

  // The flags and the offset share one word with CanUnload, so that the many items of a
  // prepared report (two for each of its pages) stay small.
  bool FLoaded : 1 = true;
  bool FInSwapFile : 1 = false;
  // Where the element starts in the store it was left in: the document's swap file, or the
  // source stream of a deferred load.
  int64_t FStreamOffset : 61 = 0;
  TvdxXMLItem* FParent = nullptr;
  std::vector<TvdxXMLItem*> FItems;
};

// Builds items from a stream through a 4096-byte buffer. Destroying it leaves the stream just
// after the text it consumed.
class TvdxXMLReader {
public:
  explicit TvdxXMLReader(TStream& stream);
  ~TvdxXMLReader();
  TvdxXMLReader(const TvdxXMLReader&) = delete;
  TvdxXMLReader& operator=(const TvdxXMLReader&) = delete;

  // The "<?xml ...?>" tag; raises when the first tag is not one. Returns the legacy-header flag:
  // version "1.0" and no standalone declaration.
  bool ReadProlog();
  // One element and its subtree into item. False when the tag read was an end tag or the data
  // ended (item then holds that tag). Elements that carry the unload marker are kept only as a
  // stream position unless loadAll.
  bool ReadItemTree(TvdxXMLItem& item, bool loadAll);
  void SeekTo(int64_t position);
  int64_t Position() const { return FPosition; }

private:
  bool ReadItem(TvdxXMLItem& item, bool loadAll, int depth);
  // False at the end of the data; otherwise the buffer holds at least one unread byte.
  bool FillBuffer();
  bool NextByte(char& c);
  void ReadTagText(std::string& text);
  void SkipComment();

  TStream& FStream;
  std::unique_ptr<char[]> FBuffer;
  int FBufPos = 0;
  int FBufEnd = 0;
  int64_t FPosition = 0;
  int64_t FSize = 0;
  std::string FTagText;
  std::unique_ptr<TvdxXMLItem> FSpareItem;
};

// Writes items as text, indented by 2 blanks a level with CR LF line ends, or as one line.
class TvdxXMLWriter {
public:
  // document, when given, reads back items left unloaded so that they are written whole.
  TvdxXMLWriter(TStream& stream, bool indent, TvdxXMLDocument* document);
  TvdxXMLWriter(const TvdxXMLWriter&) = delete;
  TvdxXMLWriter& operator=(const TvdxXMLWriter&) = delete;

  void WriteProlog();
  void WriteItemTree(TvdxXMLItem& item, int depth = 0);
  void WriteLine(std::string_view text);
  void FlushBuffer();

private:
  // Ends the line in the buffer and writes the buffer out once it is full.
  void EndLine();

  TStream& FStream;
  bool FIndent;
  TvdxXMLDocument* FDocument;
  std::string FBuffer;
};

class TvdxXMLDocument {
public:
  TvdxXMLDocument();
  // Drops the temporary file.
  ~TvdxXMLDocument();
  TvdxXMLDocument(const TvdxXMLDocument&) = delete;
  TvdxXMLDocument& operator=(const TvdxXMLDocument&) = delete;

  TvdxXMLItem& RootItem() { return FRoot; }
  bool IndentOutput = false;
  // Set by every load: version "1.0" without a standalone declaration, as this system writes.
  // Callers take it as the sign that values are plain ANSI text.
  bool LegacyHeader = true;
  // The folder of the swap file; the system's temporary folder when empty or missing.
  std::string TempFolder;

  // Drops the root's children and the temporary file.
  void ClearDocument();
  // Reads the whole document from stream's position; the stream then stands after the text.
  // Malformed input, or no element after the prolog, raises TvdxInvalidXMLException.
  void LoadFromStream(TStream& stream);
  // Reads the document but keeps elements carrying the unload marker only as positions in
  // stream, which the document owns from now on (SwapInItem reads them).
  void LoadFromStreamDeferred(std::unique_ptr<TStream> stream);
  // The prolog and the root's tree; items not loaded are read back for the writing.
  void SaveToStream(TStream& stream);
  // Writes a loaded item that CanUnload to the swap file (made on first use) and frees its
  // children. Nothing for other items.
  void SwapOutItem(TvdxXMLItem& item);
  // Reads an item that CanUnload and is not loaded back from where it was left; its own
  // attributes stay. Nothing for other items.
  void SwapInItem(TvdxXMLItem& item);
  // Frees the children of an item that was read back from the swap file, which then is no
  // longer loaded (it is still in the file); those the read-ahead made are freed on its worker.
  void UnloadItem(TvdxXMLItem& item);
  // Parses the items among items that lie in the swap file on a worker thread, in that order and
  // a few ahead of the caller, for SwapInItem to take them as they are asked for: it gives and
  // raises what it would without. Asking for an item further on skips those before it; one
  // already passed, or not among items, is read at once. Call from one thread only, the one that
  // asks; StopReadAhead, and whatever drops the swap file, end it.
  void StartReadAhead(const std::vector<TvdxXMLItem*>& items);
  void StopReadAhead();
  // The swap file's name; empty until the first SwapOutItem.
  const std::string& TempFileName() const { return FTempFileName; }

private:
  class TReadAhead;
  void DropTempFile();
  void ReadRoot(TvdxXMLReader& reader, bool loadAll);

  TvdxXMLItem FRoot;
  std::string FTempFileName;
  std::unique_ptr<TFileStream> FTempStream;
  std::unique_ptr<TStream> FSourceStream;
  std::unique_ptr<TReadAhead> FReadAhead;
};

// Line feed, carriage return, double quote, "&", "<" and ">" as decimal references ("&quot;"
// as one "&#34;"), and every other byte below 32 or above 127 too, so that ANSI values in a file
// declared UTF-8 read right in any XML tool.
std::string EscapeXMLText(std::string_view text);
// The same for UTF-8 text (memos, string tables), whose bytes above 127 stay as they are.
std::string EscapeXMLTextUtf8(std::string_view text);
// EscapeXMLTextUtf8 appended to out. No escape spans a line break, so a text escaped a line at a
// time, the breaks too, reads as the text escaped whole.
void AppendEscapedXMLTextUtf8(std::string& out, std::string_view text);
// Decimal references ("&#231;": the byte; above 255 the UTF-8 bytes of the character),
// "&quot;", "&amp;", "&lt;" and "&gt;"; anything else, "&#" without ";" included, stays as text.
// A reference that is no integer raises EConvertError.
std::string UnescapeXMLText(std::string_view text);
// UnescapeXMLText a piece at a time: appends to out what text unescapes to from at on, at least
// size bytes of it unless the text ends first, stopping where a reference or a character ends, and
// moves at past what it read; false, with nothing done, once at is at the text's end. The pieces
// joined are the text unescaped whole.
bool UnescapeXMLTextPiece(std::string_view text, size_t& at, size_t size, std::string& out);
// Integers in decimal, floats and currency by FloatToStr, dates by DateToStr, strings escaped,
// Booleans "1" or "0"; anything else empty.
std::string VariantToXMLText(const Variant& value);

}  // namespace report
