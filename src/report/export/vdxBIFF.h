// The BIFF8 side of the workbook library: the record stream that continues long records, the
// Unicode strings, the FONT, XF and STYLE records with the hashes the workbook de-duplicates
// them by, page setup and window options, and the worksheet with its rows, cells and pictures.
// At the end, the workbook: its tables, the globals substream and the sheets after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxCrypto.h"
#include "report/export/vdxEscher.h"
#include "report/export/vdxStorage.h"

namespace report {

// The module named by its assertion failures.
inline constexpr const char* BiffUnit = "vdxBIFF";
inline constexpr int BiffMaxRecordData = 8224;
inline constexpr uint16_t BiffContinue = 0x003C;

class TBiffStream;

// Base of the workbook's record objects.
class TBiffObject : public TObject {
public:
  // Writes the object's record(s) at the end of stream.
  virtual void Flush(TBiffStream& stream) = 0;
  // A hash of the contents, cached once computed; 0 for objects that are not de-duplicated.
  virtual uint32_t GetHashCode() { return 0; }
  // Equal hashes and equal contents.
  virtual bool Equals(TBiffObject& other) { return this == &other; }
};

// A handle of one record of a stream: the stream and the offset of the record's header. Cheap
// to copy; valid as long as the stream.
class TBiffRecord {
public:
  TBiffRecord(TBiffStream* stream, int64_t offset) : FStream(stream), FOffset(offset) {}

  int64_t Offset() const { return FOffset; }
  uint16_t Id() const;
  int Size() const;
  // Sets the size field (at most 8224).
  void SetSize(int size);
  // Appends count (> 0) bytes: into this record when it is the stream's last record, else
  // through CONTINUE records of at most 8224 bytes each. Only the stream's last record and the
  // last record that is not a CONTINUE may be written to.
  void Write(const void* buffer, int64_t count);
  // Appends the low bytes (1..4) of value.
  void WriteInt(uint32_t value, int bytes);
  // Appends count (> 0) zero bytes.
  void WriteZeros(int64_t count);
  // Appends the whole of source, read from its start.
  void WriteStream(TStream& source);
  // Overwrites bytes (1..4) bytes at offset inside this record's data.
  void Patch(int offset, uint32_t value, int bytes);
  // Replaces the data with data (of the same size), and copies the data into target.
  void ReplaceData(TMemoryStream& data);
  void CopyData(TStream& target);

private:
  TBiffStream* FStream;
  int64_t FOffset;
};

// The records of a workbook stream, in memory or, with useFileCache, in three temporary files
// (the data, and the record list's objects and index), so that memory use does not grow with
// the workbook. The files are deleted with the stream, and when the constructor fails.
class TBiffStream {
public:
  explicit TBiffStream(bool useFileCache);
  ~TBiffStream();
  TBiffStream(const TBiffStream&) = delete;
  TBiffStream& operator=(const TBiffStream&) = delete;

  // Appends a record header with size 0; it becomes the last record that is not a CONTINUE
  // unless id is 0x003C.
  TBiffRecord AddRecord(uint16_t id);
  // The BOF record of a substream of type (0x0005 globals, 0x0010 worksheet), and EOF.
  void AddBOF(uint16_t type);
  void AddEOF();

  int RecordCount();
  TBiffRecord Record(int index);
  // The stream's very last record, and the last that is not a CONTINUE (RecordCount() > 0).
  TBiffRecord TailRecord();
  TBiffRecord LastRecord();
  int64_t DataSize() const { return FDataSize; }
  // An integer of bytes (1..4) bytes at offset, which must lie inside the data.
  uint32_t ReadInt(int64_t offset, int bytes);
  // Appends raw bytes or an integer of 1..4 bytes at the end of the data (no record sizes are
  // changed; TBiffRecord writes through these).
  void WriteBytes(const void* buffer, int64_t count);
  void WriteInt(uint32_t value, int bytes);
  // Copies all data into target at its position.
  void SaveTo(TStream& target);
  // Appends source's records, as if they had been written here.
  void Append(TBiffStream& source);
  // The data as a stream of DataSize() bytes, e.g. the contents of a compound-file entry. Valid
  // until the next write.
  TStream& Data();
  // For a stream that takes no records for a long while (a finished sheet's): in file mode the
  // data waiting in memory goes to the file and its buffer is let go.
  void Settle();

  bool FileMode() const { return bool(FFile); }

private:
  friend class TBiffRecord;
  void FlushTailSize();
  // File mode: where the data not yet written to the file starts, and writing it.
  int64_t PendingStart() const;
  void FlushPending();
  // Overwrites bytes that exist, in the pending data or in the file.
  void PutAt(int64_t offset, const void* buffer, int64_t count);
  void ReadAt(int64_t offset, void* buffer, int64_t count);
  void WriteAt(int64_t offset, const void* buffer, int64_t count);

  std::unique_ptr<TMemoryStream> FMemory;
  std::unique_ptr<TTempFileStream> FFile;
  TStream* FData = nullptr;
  // File mode: the newest data, from PendingStart() to FDataSize, not yet in the file.
  std::vector<uint8_t> FPending;
  // The records lie end to end: every RecordStep-th record's offset is kept, and a record is
  // found from the one kept before it (or from the one found last, as records are mostly asked
  // for in order) by reading the headers between them.
  void NoteRecord(int64_t offset);
  std::vector<int64_t> FRecordSteps;
  int FRecordCount = 0;
  int FFoundRecord = -1;
  int64_t FFoundOffset = 0;
  int64_t FDataSize = 0;
  int64_t FLastRecord = -1;
  int64_t FTail = -1;
  int FTailSize = 0;
  bool FTailSizeDirty = false;
};

// A BIFF8 Unicode string (shared strings, number formats, style, font and sheet names).
class TBiffUCS : public TBiffObject {
public:
  TBiffUCS() = default;
  TBiffUCS(std::u16string text, bool longLength) : LongLength(longLength), FText(std::move(text)) {}

  const std::u16string& Text() const { return FText; }
  void SetText(std::u16string text);
  // Appends a formatting run from character position on; positions increase.
  void AddRun(uint16_t position, uint16_t fontIndex);
  int RunCount() { return int(FRuns.Size() / 4); }
  // Characters may be written as single bytes.
  bool IsCompressible() const;

  // Writes count, options, run count and characters, continuing into CONTINUE records as BIFF8
  // requires (the header and first character never split; each continuation starts with its
  // option byte), then the runs. A text longer than its count can hold (255 or 65535
  // characters) is an assertion failure naming the length.
  void Flush(TBiffStream& stream) override;
  // HashOf(Text()).
  uint32_t GetHashCode() override;
  // The one-at-a-time hash of text's UTF-16 bytes, without the padding of the "Jenkins" hash
  // function; 0 for an empty text.
  static uint32_t HashOf(std::u16string_view text);
  // Equal texts with equal runs: a rich text never merges with a plain one.
  bool Equals(TBiffObject& other) override;

  int Index = 0;
  bool AllowCompression = true;
  // The character count takes 2 bytes (else 1).
  bool LongLength = false;

private:
  friend class TBiffStringTable;
  std::u16string FText;
  TMemoryStream FRuns;
  uint32_t FHash = 0;
};

// Removes every carriage return from text.
void RemoveCR(std::u16string& text);

class TBiffFont : public TBiffObject {
public:
  int32_t Height = 240;  // twips
  uint16_t Options = 0;  // bit 1 italic, bit 3 strikeout
  uint16_t Color = 0;
  uint16_t Weight = 400;
  uint8_t Escapement = 0;
  uint8_t Underline = 0;
  uint8_t Family = 0;
  uint8_t Charset = 0;
  std::u16string Name = u"Arial";
  int Index = 0;

  // The FONT record.
  void Flush(TBiffStream& stream) override;
  uint32_t GetHashCode() override;
  bool Equals(TBiffObject& other) override;
  // The width in pixels of text in this font on a 96-dpi display (cell height Height / 10
  // pixels, as the display font of that height); 0 for an empty text.
  int GetTextWidth(std::u16string_view text) const;

private:
  uint32_t FHash = 0;
};

class TBiffXF : public TBiffObject {
public:
  int Index = 0;
  uint16_t Font = 0;
  uint16_t Format = 0;
  uint8_t Flags = 1;  // bit 0 locked, bit 1 hidden, bit 2 style XF
  uint16_t Parent = 4095;
  uint8_t HorzAlign = 1;
  uint8_t Wrap = 1;
  uint8_t VertAlign = 0;
  uint8_t JustifyLast = 0;
  uint8_t Rotation = 0;
  uint8_t Indent = 0;
  uint8_t ShrinkToFit = 0;
  uint8_t ReadOrder = 0;
  uint8_t UsedAttributes = 0;
  uint8_t LeftStyle = 0, LeftColor = 0;
  uint8_t TopStyle = 0, TopColor = 0;
  uint8_t RightStyle = 0, RightColor = 0;
  uint8_t BottomStyle = 0, BottomColor = 0;
  uint8_t DiagStyle = 0, DiagColor = 0;
  uint8_t DiagDown = 0, DiagUp = 0;
  uint8_t Pattern = 0;
  uint16_t PatternColor = 0;
  uint16_t PatternBgColor = 0;

  // The XF record.
  void Flush(TBiffStream& stream) override;
  uint32_t GetHashCode() override;
  bool Equals(TBiffObject& other) override;

private:
  uint32_t FHash = 0;
};

class TBiffStyle : public TBiffObject {
public:
  uint16_t XF = 0;
  uint8_t BuiltInId = 0;  // 0 Normal
  uint8_t OutlineLevel = 255;
  std::u16string Name;  // empty for a built-in style

  // The STYLE record.
  void Flush(TBiffStream& stream) override;
};

class TBiffPageSetup : public TBiffObject {
public:
  uint16_t PaperSize = 9;
  uint8_t Orientation = 1;  // 1 portrait, 0 landscape
  uint16_t Copies = 1;
  uint8_t Color = 1;
  uint16_t HorzResolution = 300;
  uint16_t VertResolution = 300;
  uint8_t LeftToRight = 0;
  uint8_t DraftQuality = 0;
  uint8_t Notes = 0;
  uint8_t EndNotes = 0;

  // The SETUP record.
  void Flush(TBiffStream& stream) override;
};

class TBiffWindow2 : public TBiffObject {
public:
  uint16_t Options = 0x06B6;
  uint16_t TopRow = 0;
  uint16_t LeftCol = 0;
  uint16_t GridColor = 64;
  uint16_t PageBreakZoom = 0;
  uint16_t NormalZoom = 0;

  // The WINDOW2 record.
  void Flush(TBiffStream& stream) override;
};

// The sheets formulas name, in the order they were first named. The workbook fills in the sheet
// indices and count just before writing, when the sheets are known.
// Formulas compiled on several threads at once add names; the table locks itself.
class TBiffLinkTable : public TBiffObject {
public:
  // The position of name (compared exactly), appended with sheet index 0 when new.
  int AddName(const std::string& name);
  // Sets the sheet index of name; a name not in the table is left alone.
  void SetSheetIndex(const std::string& name, int index);
  int Count() const { return int(FNames.size()); }
  int SheetIndex(int position) const { return FIndices[position]; }

  // The sheet count SUPBOOK announces.
  int SheetCount = 0;

  // SUPBOOK (this workbook's own sheets) and EXTERNSHEET with one entry per name.
  void Flush(TBiffStream& stream) override;

private:
  std::mutex FLock;
  std::vector<std::string> FNames;
  std::vector<int> FIndices;
};

// ---- the worksheet ----

// An empty, formatted cell (BLANK). Row, Col and XF are set by the caller before adding it.
// They are 16 bits wide as in the records, which hold any row, column and XF index: a sheet
// keeps every cell in memory, and a small cell keeps large sheets small.
class TBiffCell : public TBiffObject {
public:
  uint16_t Row = 0;
  uint16_t Col = 0;
  uint16_t XF = 15;
  void Flush(TBiffStream& stream) override;

protected:
  // The record with row, column and XF written.
  TBiffRecord WriteHead(TBiffStream& stream, uint16_t id);
};

class TBiffTextCell : public TBiffCell {
public:
  uint32_t SSTIndex = 0;
  void Flush(TBiffStream& stream) override;
};

class TBiffNumberCell : public TBiffCell {
public:
  TBiffNumberCell() { XF = 0; }
  double Value = 0;
  void Flush(TBiffStream& stream) override;
};

class TBiffFormulaCell : public TBiffCell {
public:
  TBiffFormulaCell() { XF = 0; }
  // The compiled formula tokens.
  TMemoryStream Tokens;
  void Flush(TBiffStream& stream) override;
};

class TBiffRow : public TBiffObject {
public:
  int32_t Row = 0;
  TObjList<TBiffCell> Cells;
  int32_t FirstCol = 0;
  int32_t LastCol = 0;
  int32_t Height = 0;  // twips; 0 or less: the default height
  uint8_t OutlineLevel = 0;
  int32_t XF = 15;
  uint8_t Hidden = 0;
  int64_t RowRecordPos = 0;
  int64_t FirstCellPos = 0;
  // The ROW record.
  void Flush(TBiffStream& stream) override;
};

class TBiffColInfo : public TBiffObject {
public:
  uint16_t Column = 0;
  uint16_t Width = 0;  // 1/256 of the width of "0" of the default font
  uint16_t XF = 15;
  // The COLINFO record.
  void Flush(TBiffStream& stream) override;
};

// What a sheet asks of its workbook.
class TBiffSheetOwner {
public:
  virtual ~TBiffSheetOwner() = default;
  // The workbook's drawing store, where a sheet's drawing is made on its first picture.
  virtual TEscherStorage& DrawingStore() = 0;
};

struct TBiffRange {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TBiffSheet : public TBiffObject {
public:
  explicit TBiffSheet(TBiffSheetOwner& workbook);

  // Takes cell into its row (rows stay sorted by number) and widens the used range.
  void AddCell(std::unique_ptr<TBiffCell> cell);
  // Column widths for columns 0..254, others ignored; the same column twice writes two records.
  void SetColWidth(int column, int width);
  // The height of a row 0..65534 (a BLANK cell in column 0 makes a missing row), others ignored.
  void SetRowHeight(int row, int height);
  // A merged range; a single cell is ignored, right < left or bottom < top is an assertion
  // failure.
  void MergeCells(const TBiffRange& range);
  // A horizontal page break before row.
  void AddPageBreak(int row);
  // A new picture shape in the sheet's drawing, made in the workbook's store on first use.
  TEscherShape* AddShape();
  // The row numbered row, or null; consecutive searches in increasing order cost one step.
  TBiffRow* FindRow(int row);

  // From now on row blocks that WriteRowsBefore closes leave the sheet for a record stream of
  // its own (in files with useFileCache), which Flush copies: a large sheet is then not held
  // whole in memory beside what it is converted from.
  void StreamRows(bool useFileCache);
  // With StreamRows, writes out the row blocks that no cell below row can join; a cell added
  // above row afterwards is an assertion failure.
  void WriteRowsBefore(int row);
  // With StreamRows, once the sheet's last cell and merge are in: the rows left and the merged
  // ranges go to record streams of their own, so that a finished sheet holds no cells or ranges
  // while the sheets after it are converted. A cell added afterwards is an assertion failure.
  void EndRows();

  // The worksheet substream, BOF to EOF.
  void Flush(TBiffStream& stream) override;

  int RowCount() const { return FRows.Count(); }
  TBiffRow* Row(int index) const { return FRows[index]; }
  TEscherGroup* Drawing() const { return FDrawing; }

  uint8_t SheetType = 0;
  uint8_t Visibility = 0;
  int32_t StringCells = 0;
  std::u16string Name = u"Sheet";
  double Margins[4] = {0, 0, 0, 0};  // left, top, right, bottom, inches
  TBiffPageSetup PageSetup;
  TBiffWindow2 Window;
  int32_t FirstRow = -1, LastRow = -1, FirstCol = -1, LastCol = -1;
  int32_t SheetRecord = 0;

private:
  void WriteSettings(TBiffStream& stream);
  // The row blocks that no row from before on can join (all when before is -1).
  void WriteRowBlocks(TBiffStream& stream, int before);
  void WriteDrawing(TBiffStream& stream);
  void WriteMergedCells(TBiffStream& stream);

  TBiffSheetOwner& FWorkbook;
  TObjList<TBiffRow> FRows;
  std::unique_ptr<TBiffStream> FRowStream;
  // The MERGEDCELLS records of the ranges EndRows wrote out.
  std::unique_ptr<TBiffStream> FMergedStream;
  // Rows before this one are written to FRowStream.
  int FWrittenRows = 0;
  TObjList<TBiffColInfo> FColInfos;
  std::vector<TBiffRange> FMerged;
  std::vector<int32_t> FPageBreaks;
  TEscherGroup* FDrawing = nullptr;
  int FRowCursor = 0;
};

// ---- the workbook ----

// The workbook window (WINDOW1).
class TBiffWindow : public TBiffObject {
public:
  uint16_t HorzPosition = 0;
  uint16_t VertPosition = 0;
  uint16_t Width = 15600;
  uint16_t Height = 8190;
  uint16_t SelectedTab = 0;
  uint16_t FirstVisibleTab = 0;
  uint16_t SelectedTabCount = 1;
  uint16_t TabBarRatio = 400;

  void Flush(TBiffStream& stream) override;
};

// A de-duplicating table of strings, fonts or XFs under its own lock. Entries are found by hash
// and then compared by content, so two different entries that share a hash keep their own
// indices. An entry's Index is its position.
template <typename T>
class TBiffEntryTable {
public:
  // The position of an entry equal to entry (entry is freed), or of entry appended.
  int Add(std::unique_ptr<T> entry);
  // The position of the first entry with hash for which equal(entry) holds; -1 when none.
  template <typename F>
  int Find(uint32_t hash, F equal);
  // Appends entry without looking for an equal one; the table's built-in entries.
  void Append(std::unique_ptr<T> entry);
  // The entry at position, or null outside 0..Count() - 1.
  T* Get(int position);
  int Count();
  // Runs work on the table under its lock.
  template <typename F>
  auto Locked(F work) {
    std::lock_guard lock(FLock);
    return work();
  }

private:
  int Store(std::unique_ptr<T> entry);

  std::mutex FLock;
  TObjList<T> FItems;
  TListHashTable FIndex;
  // Entries whose hash an earlier, different entry already holds in FIndex.
  std::unordered_multimap<uint32_t, T*> FCollisions;
};

template <typename T>
template <typename F>
int TBiffEntryTable<T>::Find(uint32_t hash, F equal) {
  std::lock_guard lock(FLock);
  if (auto* first = static_cast<T*>(FIndex.Get(hash)); first && equal(*first)) return first->Index;
  const auto [from, to] = FCollisions.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (equal(*it->second)) return it->second->Index;
  return -1;
}

// The RC4 encryption of Excel 97-2003 workbooks: key material from a password, the FILEPASS
// record and the finished stream encrypted in place.
class TBiffRC4 : public TBiffObject {
public:
  // A new random salt and verifier, so that no two exports encrypt alike.
  TBiffRC4();
  // Derives the key from password's UTF-16LE bytes and encrypts the verifier with it.
  void SetPassword(std::u16string_view password);
  // FILEPASS, which follows the globals BOF.
  void Flush(TBiffStream& stream) override;
  // Encrypts the data of every record of stream (written from its start) but for what readers
  // need in plain: the whole of BOF, FILEPASS, INTERFACEHDR and the revision records, and the
  // sheet offset of BOUNDSHEET. The key stream runs over every byte, headers included.
  void Encrypt(TBiffStream& stream);

private:
  // Keys RC4 for 1024-byte block number block.
  void StartBlock(uint32_t block);
  // XORs count bytes of buffer with the key stream, or only advances it for a null buffer.
  void Crypt(uint8_t* buffer, int64_t count);

  uint8_t FSalt[16] = {};
  uint8_t FVerifier[16] = {};
  // The verifier and its MD5, encrypted, as FILEPASS carries them.
  uint8_t FEncryptedVerifier[32] = {};
  uint8_t FKeyBase[5] = {};
  TCryptoRC4 FCipher;
  uint32_t FBlockNumber = 0;
  int FBlockRemaining = 0;
};

class TTempFileStream;

// The shared strings of a workbook, under their own lock: each one's text, runs and hash kept as
// bytes end to end in memory or, with UseFileCache, in a temporary file, and found again by its
// hash, the string read back to be compared. A report of a million rows has millions of strings,
// of which only the bytes stay in memory without the file, and only the index (a slot of 4 bytes,
// 1.33 to 2.67 slots a string) with it. The strings met lately are held
// whole, as most texts that repeat do so soon after.
class TBiffStringTable {
public:
  TBiffStringTable();
  ~TBiffStringTable();
  TBiffStringTable(const TBiffStringTable&) = delete;
  TBiffStringTable& operator=(const TBiffStringTable&) = delete;

  // The position of a string with the same text and runs as text (which is freed), or of text
  // appended.
  int Add(std::unique_ptr<TBiffUCS> text);
  // The position of the string of text without runs, or of text appended as one (16-bit count,
  // compressible).
  int AddPlain(std::u16string text);
  int Count();
  // The string at position, made again from its bytes; null outside 0..Count() - 1. It belongs to
  // the table and stays valid as long as the table.
  TBiffUCS* Get(int position);
  // Calls write with each string in turn, made again from its bytes.
  void ForEach(const std::function<void(TBiffUCS& text)>& write);
  // Lets the index of the strings go once no more are expected: a string looked for later makes
  // it again.
  void DropIndex();

  // Set before the first string is added.
  bool UseFileCache = false;

private:
  // The position of the string of hash for which equal holds; -1 when none.
  int Find(uint32_t hash, const std::function<bool(TBiffUCS& entry)>& equal);
  int Append(std::unique_ptr<TBiffUCS> text);
  // Places position, of hash, in a free slot.
  void Place(int position, uint32_t hash);
  // A new index of at least twice the slots, enough for all strings, holding the first placed.
  void Grow(int placed);
  // The string at position; with hash, null when the string's hash is another.
  std::unique_ptr<TBiffUCS> Read(int position, std::optional<uint32_t> hash = std::nullopt);
  static std::unique_ptr<TBiffUCS> Make(const uint8_t* bytes);
  // Calls visit with the bytes of each of the first count strings in turn.
  void Walk(int count, const std::function<void(const uint8_t* bytes)>& visit);
  void ReadAt(int64_t offset, void* buffer, int64_t count);
  void Keep(int position, std::unique_ptr<TBiffUCS> text);

  std::mutex FLock;
  int FCount = 0;
  // Open addressing over a power of two of slots: in the bits that number the slots, the position
  // + 1 of a string (0 for a free slot; the positions stay below the slot count), and above them
  // the string's hash in those bits, which spares most reads of strings that only share slots.
  // The slots come straight from the system and go back to it when the index grows: from the
  // allocator, a long export's old slots could stay with the process beside the new ones.
  class TSlots {
  public:
    TSlots() = default;
    ~TSlots();
    TSlots(const TSlots&) = delete;
    TSlots& operator=(const TSlots&) = delete;
    // Lets the slots go, then makes size free ones.
    void Reset(size_t size);
    void Release();
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    uint32_t& operator[](size_t index) { return FData[index]; }

  private:
    uint32_t* FData = nullptr;
    size_t FSize = 0;
  };
  TSlots FSlots;
  // The offset of every StepLength-th string; a string is found by reading from there.
  std::vector<int64_t> FSteps;
  // The bytes not yet in the file (all of them without it), from offset FFlushed on.
  std::vector<uint8_t> FPending;
  int64_t FFlushed = 0;
  std::unique_ptr<TTempFileStream> FFile;
  // The strings met lately, by their hash's low bits.
  std::vector<std::pair<int, std::unique_ptr<TBiffUCS>>> FRecent;
  // The strings Get made.
  std::unordered_map<int, std::unique_ptr<TBiffUCS>> FMade;
};

// An Excel 97 workbook: its tables, filled by sheet conversions on any number of threads at
// once (each table guards itself), and the writer of its "Workbook" stream.
class TBiffWorkbook : public TBiffObject, public TBiffSheetOwner {
public:
  // The eight built-in colours, 16 style XFs with XF 15 the default cell format, the Normal
  // style and four default fonts.
  TBiffWorkbook();
  ~TBiffWorkbook() override;

  // The shared strings are kept in a temporary file; set before the first string is added.
  void SetUseFileCache(bool value) { FStrings.UseFileCache = value; }

  // Takes sheet (not null) and returns its index.
  int AddSheet(std::unique_ptr<TBiffSheet> sheet);
  int SheetCount() const { return FSheets.Count(); }
  TBiffSheet* Sheet(int index) const { return FSheets[index]; }

  // The SST index of text (16-bit count, compressible), added when new; a text already there
  // is found without making a string of it.
  int AddString(std::u16string text);
  // The SST index of a string with the same text and runs as text, which is freed then, or of
  // text added; text belongs to the workbook from now on.
  int AddRichString(std::unique_ptr<TBiffUCS> text);
  int StringCount();
  TBiffUCS* GetString(int index);
  // Sum of the sheets' LABELSST cells, SST's total count.
  int StringCellCount();

  // The BIFF font index of an equal font (font is freed) or of font added; index 4 does not
  // exist in BIFF8, so list position p is font p for p < 4 and p + 1 from 4 on.
  int AddFont(std::unique_ptr<TBiffFont> font);
  // The font at list position, or null.
  TBiffFont* GetFont(int position);
  int FontCount();

  int AddXF(std::unique_ptr<TBiffXF> xf);
  TBiffXF* GetXF(int index);
  int XFCount();

  // The index of number format text: 0 for an empty text, the index of an equal text, else a
  // new format numbered index or, for a negative index, 164 + the formats so far. A index that
  // is in use raises "Format #%d already exists".
  int AddFormat(const std::u16string& text, int index);
  int FormatCount();
  // The format string at position (not its format index), or null.
  TBiffUCS* GetFormat(int position);

  int AddStyle(std::unique_ptr<TBiffStyle> style);
  int StyleCount();

  // The palette index for color: cyan and the custom entries are reused, an exact match among
  // them returns its index, a new colour takes the next free entry, and with all 64 entries
  // used the nearest one (smallest byte-wise difference) is returned.
  int AddColor(TColor color);
  int ColorCount();
  // The palette entry at index as 0x00BBGGRR.
  uint32_t Color(int index);

  // The BLIP index of picture (read from its start) stored as blipType (6 PNG); an identical
  // picture is stored once and counted again.
  int AddPicture(uint8_t blipType, TStream& picture);
  // The sheets formulas name, made on first use.
  TBiffLinkTable& GetLinkTable();

  // The globals substream, then every sheet's, each BOUNDSHEET patched with the offset of its
  // sheet's BOF; encrypted in place when a password is set. Called once, after all workers.
  void Flush(TBiffStream& stream) override;
  // A non-empty password encrypts the workbook written from now on; an empty one writes it
  // plain.
  void SetPassword(const std::u16string& password);

  TEscherStorage& DrawingStore() override { return FDrawings; }
  TBiffWindow Window;

private:
  void WriteInterface(TBiffStream& stream);
  void WriteProtection(TBiffStream& stream);
  void WriteFormatting(TBiffStream& stream);
  void WriteBoundSheets(TBiffStream& stream);
  void WriteDrawingGroup(TBiffStream& stream);
  void WriteStringTable(TBiffStream& stream);
  void WriteLinks(TBiffStream& stream);

  TBiffStringTable FStrings;
  TObjList<TBiffSheet> FSheets;
  std::mutex FSheetsLock;
  TObjList<TBiffStyle> FStyles;
  std::mutex FStylesLock;
  TObjList<TBiffUCS> FFormats;
  std::mutex FFormatsLock;
  TEscherStorage FDrawings;
  std::mutex FPicturesLock;
  std::unique_ptr<TBiffLinkTable> FLinkTable;
  std::mutex FLinkTableLock;
  TBiffEntryTable<TBiffFont> FFonts;
  TBiffEntryTable<TBiffXF> FXFs;
  uint32_t FPalette[64] = {};
  int FColorCount = 0;
  std::mutex FPaletteLock;
  std::unique_ptr<TBiffRC4> FCipher;
};

}  // namespace report
