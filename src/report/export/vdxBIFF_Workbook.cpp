// The workbook: its de-duplicating tables, each behind its own lock because sheet conversions
// on worker threads fill them at once, and the globals substream written in the order readers
// expect, with the sheets' substreams after it. No EXTSST is written: readers do without it.
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxStorage.h"
#include "report/model/vdxUtils.h"

namespace report {

// ---- TBiffEntryTable ----

template <typename T>
int TBiffEntryTable<T>::Add(std::unique_ptr<T> entry) {
  std::lock_guard lock(FLock);
  const uint32_t hash = entry->GetHashCode();
  auto* first = static_cast<T*>(FIndex.Get(hash));
  if (first && first->Equals(*entry)) return first->Index;
  // Hashes rarely collide: an empty map is not searched.
  if (FCollisions.empty()) return Store(std::move(entry));
  const auto [from, to] = FCollisions.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (it->second->Equals(*entry)) return it->second->Index;
  return Store(std::move(entry));
}

template <typename T>
void TBiffEntryTable<T>::Append(std::unique_ptr<T> entry) {
  std::lock_guard lock(FLock);
  Store(std::move(entry));
}

template <typename T>
int TBiffEntryTable<T>::Store(std::unique_ptr<T> entry) {
  entry->Index = FItems.Count();
  T* stored = FItems.Add(std::move(entry));
  const uint32_t hash = stored->GetHashCode();
  if (FIndex.Add(hash, stored)) FCollisions.emplace(hash, stored);
  return stored->Index;
}

template <typename T>
T* TBiffEntryTable<T>::Get(int position) {
  std::lock_guard lock(FLock);
  return position >= 0 && position < FItems.Count() ? FItems[position] : nullptr;
}

template <typename T>
int TBiffEntryTable<T>::Count() {
  std::lock_guard lock(FLock);
  return FItems.Count();
}

template class TBiffEntryTable<TBiffFont>;
template class TBiffEntryTable<TBiffXF>;

// ---- TBiffStringTable ----

namespace {

// Every this many strings one offset is kept.
constexpr int StepLength = 32;
// The strings met lately that are held whole: a power of two.
constexpr size_t RecentStrings = 4096;
// With the file the bytes go to it in pieces of about this many.
constexpr size_t StringsPendingLimit = 64 * 1024;
// A string's bytes: options (bit 0 LongLength, bit 1 AllowCompression), the character count,
// the runs' byte count and the hash the string was added by, then the characters (two bytes
// each) and the runs.
constexpr size_t StringHeadSize = 1 + 4 + 4 + 4;

size_t StringSize(const uint8_t* head) {
  return StringHeadSize + size_t(GetUInt32LE(head + 1)) * 2 + GetUInt32LE(head + 5);
}

uint32_t StringHash(const uint8_t* head) { return GetUInt32LE(head + 9); }

}  // namespace

TBiffStringTable::TBiffStringTable() = default;
TBiffStringTable::~TBiffStringTable() = default;

int TBiffStringTable::Count() {
  std::lock_guard lock(FLock);
  return FCount;
}

// Most cell texts of a report repeat; one that does not is appended under the hash it was looked
// for by, without a second search.
int TBiffStringTable::AddPlain(std::u16string text) {
  std::lock_guard lock(FLock);
  const uint32_t hash = TBiffUCS::HashOf(text);
  const int found =
      Find(hash, [&](TBiffUCS& entry) { return entry.RunCount() == 0 && entry.Text() == text; });
  if (found >= 0) return found;
  auto plain = std::make_unique<TBiffUCS>(std::move(text), true);
  plain->FHash = hash;
  return Append(std::move(plain));
}

int TBiffStringTable::Add(std::unique_ptr<TBiffUCS> text) {
  std::lock_guard lock(FLock);
  // By content: the hash the entry was found by is the one text gives.
  const int found = Find(text->GetHashCode(), [&](TBiffUCS& entry) {
    return entry.FText == text->FText && entry.FRuns.Size() == text->FRuns.Size() &&
           std::equal(entry.FRuns.Memory(), entry.FRuns.Memory() + entry.FRuns.Size(),
                      text->FRuns.Memory());
  });
  return found >= 0 ? found : Append(std::move(text));
}

int TBiffStringTable::Find(uint32_t hash, const std::function<bool(TBiffUCS& entry)>& equal) {
  if (FCount == 0) return -1;
  if (FSlots.empty()) Grow(FCount);
  const uint32_t mask = uint32_t(FSlots.size() - 1);
  for (size_t at = hash & mask; FSlots[at] != 0; at = (at + 1) & mask) {
    if ((FSlots[at] & ~mask) != (hash & ~mask)) continue;
    const int position = int(FSlots[at] & mask) - 1;
    auto& [recentPosition, recent] = FRecent[hash & (RecentStrings - 1)];
    if (recent && recentPosition == position) {
      if (equal(*recent)) return position;
      continue;
    }
    std::unique_ptr<TBiffUCS> entry = Read(position, hash);
    if (entry && equal(*entry)) {
      Keep(position, std::move(entry));
      return position;
    }
  }
  return -1;
}

void TBiffStringTable::Keep(int position, std::unique_ptr<TBiffUCS> text) {
  if (FRecent.empty()) FRecent.resize(RecentStrings);
  const uint32_t hash = text->GetHashCode();
  FRecent[hash & (RecentStrings - 1)] = {position, std::move(text)};
}

int TBiffStringTable::Append(std::unique_ptr<TBiffUCS> text) {
  if (FFile == nullptr && UseFileCache)
    FFile = std::make_unique<TTempFileStream>(NewTempFileNameIn(""));
  const int position = FCount;
  const int64_t offset = FFlushed + int64_t(FPending.size());
  if (position % StepLength == 0) FSteps.push_back(offset);
  const uint32_t hash = text->GetHashCode();
  const uint32_t length = uint32_t(text->FText.size());
  const uint32_t runs = uint32_t(text->FRuns.Size());
  const size_t at = FPending.size();
  FPending.resize(at + StringHeadSize + length * 2 + runs);
  uint8_t* bytes = FPending.data() + at;
  bytes[0] = uint8_t((text->LongLength ? 1 : 0) | (text->AllowCompression ? 2 : 0));
  PutUInt32LE(bytes + 1, length);
  PutUInt32LE(bytes + 5, runs);
  PutUInt32LE(bytes + 9, hash);
  std::memcpy(bytes + StringHeadSize, text->FText.data(), length * 2);
  if (runs) std::memcpy(bytes + StringHeadSize + length * 2, text->FRuns.Memory(), runs);
  if (FFile && FPending.size() >= StringsPendingLimit) {
    FFile->SetPosition(FFlushed);
    FFile->WriteBuffer(FPending.data(), int64_t(FPending.size()));
    FFlushed += int64_t(FPending.size());
    FPending.clear();
  }
  ++FCount;
  if (size_t(FCount) * 4 > FSlots.size() * 3) Grow(FCount - 1);
  Place(position, hash);
  Keep(position, std::move(text));
  return position;
}

void TBiffStringTable::Place(int position, uint32_t hash) {
  const uint32_t mask = uint32_t(FSlots.size() - 1);
  size_t slot = hash & mask;
  while (FSlots[slot] != 0) slot = (slot + 1) & mask;
  FSlots[slot] = uint32_t(position + 1) | (hash & ~mask);
}

// The hashes are read back with the strings' bytes: a few passes over them in a long export cost
// less than 4 bytes a string kept.
void TBiffStringTable::Grow(int placed) {
  size_t size = std::max<size_t>(FSlots.size() * 2, 1024);
  while (size * 3 < size_t(FCount) * 4) size *= 2;
  // The old index goes before the new one is made: both at once would double the peak.
  FSlots.Reset(size);
  int position = 0;
  Walk(placed, [&](const uint8_t* bytes) { Place(position++, StringHash(bytes)); });
}

void TBiffStringTable::DropIndex() {
  std::lock_guard lock(FLock);
  FSlots.Release();
}

TBiffStringTable::TSlots::~TSlots() { Release(); }

void TBiffStringTable::TSlots::Reset(size_t size) {
  Release();
  // Anonymous pages are zero, that is free slots.
  void* data = mmap(nullptr, size * sizeof(uint32_t), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  FData = static_cast<uint32_t*>(data);
  FSize = size;
}

void TBiffStringTable::TSlots::Release() {
  if (FData) munmap(FData, FSize * sizeof(uint32_t));
  FData = nullptr;
  FSize = 0;
}

void TBiffStringTable::ReadAt(int64_t offset, void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  if (offset < FFlushed) {
    const int64_t fromFile = std::min(count, FFlushed - offset);
    if (FFile->ReadAt(offset, out, fromFile) != fromFile) throw EReadError("Stream read error");
    out += fromFile;
    offset += fromFile;
    count -= fromFile;
  }
  if (count > 0) std::memcpy(out, FPending.data() + (offset - FFlushed), size_t(count));
}

// The string whose bytes (head first) lie at bytes.
std::unique_ptr<TBiffUCS> TBiffStringTable::Make(const uint8_t* bytes) {
  const uint32_t length = GetUInt32LE(bytes + 1);
  const uint32_t runs = GetUInt32LE(bytes + 5);
  auto text = std::make_unique<TBiffUCS>();
  text->LongLength = bytes[0] & 1;
  text->AllowCompression = bytes[0] & 2;
  std::u16string chars(length, u'\0');
  std::memcpy(chars.data(), bytes + StringHeadSize, size_t(length) * 2);
  text->SetText(std::move(chars));
  if (runs) text->FRuns.WriteBuffer(bytes + StringHeadSize + size_t(length) * 2, runs);
  return text;
}

std::unique_ptr<TBiffUCS> TBiffStringTable::Read(int position, std::optional<uint32_t> hash) {
  int64_t offset = FSteps[size_t(position / StepLength)];
  uint8_t head[StringHeadSize];
  for (int skip = position % StepLength;; --skip) {
    ReadAt(offset, head, StringHeadSize);
    const size_t size = StringSize(head);
    if (skip == 0) {
      if (hash && StringHash(head) != *hash) return nullptr;
      std::vector<uint8_t> bytes(size);
      ReadAt(offset, bytes.data(), int64_t(size));
      return Make(bytes.data());
    }
    offset += int64_t(size);
  }
}

TBiffUCS* TBiffStringTable::Get(int position) {
  std::lock_guard lock(FLock);
  if (position < 0 || position >= FCount) return nullptr;
  auto& made = FMade[position];
  if (!made) made = Read(position);
  return made.get();
}

void TBiffStringTable::ForEach(const std::function<void(TBiffUCS& text)>& write) {
  std::lock_guard lock(FLock);
  Walk(FCount, [&](const uint8_t* bytes) { write(*Make(bytes)); });
}

// The bytes are read in pieces, end to end: a string read alone would cost a read of the file
// for its head and one for the rest.
void TBiffStringTable::Walk(int count, const std::function<void(const uint8_t* bytes)>& visit) {
  const int64_t end = FFlushed + int64_t(FPending.size());
  std::vector<uint8_t> piece;
  size_t at = 0;
  int64_t pieceStart = 0;
  // Makes the bytes from offset on, length of them at least, lie in the piece from at on.
  const auto have = [&](int64_t offset, size_t length) {
    if (offset + int64_t(length) <= pieceStart + int64_t(piece.size())) {
      at = size_t(offset - pieceStart);
      return;
    }
    pieceStart = offset;
    piece.resize(
        size_t(std::min<int64_t>(end - offset, std::max<int64_t>(length, StringsPendingLimit))));
    ReadAt(offset, piece.data(), int64_t(piece.size()));
    at = 0;
  };
  int64_t offset = 0;
  for (int i = 0; i < count; ++i) {
    have(offset, StringHeadSize);
    const size_t size = StringSize(piece.data() + at);
    have(offset, size);
    visit(piece.data() + at);
    offset += int64_t(size);
  }
}

namespace {

constexpr int PaletteSize = 64;
constexpr int FirstCustomColor = 8;
constexpr int FirstFormatIndex = 164;

// Sum of the four bytes of a ^ b: how far apart two palette entries are.
int ColorDistance(uint32_t a, uint32_t b) {
  const uint32_t x = a ^ b;
  return int((x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + (x >> 24));
}

void WriteWordRecords(TBiffStream& stream,
                      std::initializer_list<std::pair<uint16_t, uint16_t>> records) {
  for (const auto& [id, value] : records) stream.AddRecord(id).WriteInt(value, 2);
}

}  // namespace

// ---- TBiffWindow ----

void TBiffWindow::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x003D);
  for (uint16_t v : {HorzPosition, VertPosition, Width, Height, uint16_t(0x0038), SelectedTab,
                     FirstVisibleTab, SelectedTabCount, TabBarRatio})
    record.WriteInt(v, 2);
}

// ---- TBiffWorkbook: tables ----

TBiffWorkbook::TBiffWorkbook() {
  for (TColor c : {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00})
    FPalette[FColorCount++] = uint32_t(c);
  for (int i = 0; i < 16; ++i) {
    auto xf = std::make_unique<TBiffXF>();
    xf->Flags |= 0x04;
    xf->UsedAttributes |= 0x02;
    if (i == 0) xf->UsedAttributes = 255;
    if (i == 15) {
      xf->Parent = 0;
      xf->Flags = 0x01;
      xf->UsedAttributes = 0;
    }
    FXFs.Append(std::move(xf));
  }
  FStyles.Add(std::make_unique<TBiffStyle>());
  for (int i = 0; i < 4; ++i) FFonts.Append(std::make_unique<TBiffFont>());
}

TBiffWorkbook::~TBiffWorkbook() = default;

int TBiffWorkbook::AddSheet(std::unique_ptr<TBiffSheet> sheet) {
  vdxAssert(sheet != nullptr, BiffUnit, "No sheet to add");
  std::lock_guard lock(FSheetsLock);
  FSheets.Add(std::move(sheet));
  return FSheets.Count() - 1;
}

int TBiffWorkbook::AddString(std::u16string text) { return FStrings.AddPlain(std::move(text)); }

int TBiffWorkbook::AddRichString(std::unique_ptr<TBiffUCS> text) {
  return FStrings.Add(std::move(text));
}

int TBiffWorkbook::StringCount() { return FStrings.Count(); }

TBiffUCS* TBiffWorkbook::GetString(int index) { return FStrings.Get(index); }

int TBiffWorkbook::StringCellCount() {
  std::lock_guard lock(FSheetsLock);
  int count = 0;
  for (int i = 0; i < FSheets.Count(); ++i) count += FSheets[i]->StringCells;
  return count;
}

int TBiffWorkbook::AddFont(std::unique_ptr<TBiffFont> font) {
  const int position = FFonts.Add(std::move(font));
  return position < 4 ? position : position + 1;
}

TBiffFont* TBiffWorkbook::GetFont(int position) { return FFonts.Get(position); }

int TBiffWorkbook::FontCount() { return FFonts.Count(); }

int TBiffWorkbook::AddXF(std::unique_ptr<TBiffXF> xf) { return FXFs.Add(std::move(xf)); }

TBiffXF* TBiffWorkbook::GetXF(int index) { return FXFs.Get(index); }

int TBiffWorkbook::XFCount() { return FXFs.Count(); }

int TBiffWorkbook::AddFormat(const std::u16string& text, int index) {
  if (text.empty()) return 0;
  std::lock_guard lock(FFormatsLock);
  for (int i = 0; i < FFormats.Count(); ++i) {
    if (index >= 0 && FFormats[i]->Index == index)
      throw Exception(Format("Format #%d already exists", {index}));
    if (FFormats[i]->Text() == text) return FFormats[i]->Index;
  }
  auto format = std::make_unique<TBiffUCS>(text, true);
  format->Index = index >= 0 ? index : FirstFormatIndex + FFormats.Count();
  return FFormats.Add(std::move(format))->Index;
}

int TBiffWorkbook::FormatCount() {
  std::lock_guard lock(FFormatsLock);
  return FFormats.Count();
}

TBiffUCS* TBiffWorkbook::GetFormat(int position) {
  std::lock_guard lock(FFormatsLock);
  return position >= 0 && position < FFormats.Count() ? FFormats[position] : nullptr;
}

int TBiffWorkbook::AddStyle(std::unique_ptr<TBiffStyle> style) {
  std::lock_guard lock(FStylesLock);
  FStyles.Add(std::move(style));
  return FStyles.Count() - 1;
}

int TBiffWorkbook::StyleCount() {
  std::lock_guard lock(FStylesLock);
  return FStyles.Count();
}

int TBiffWorkbook::AddColor(TColor color) {
  const uint32_t rgb = uint32_t(ColorToRGB(color)) & 0xFFFFFF;
  std::lock_guard lock(FPaletteLock);
  // The search starts at cyan: black to magenta are added again as custom entries, which
  // files written so far rely on.
  int nearest = FirstCustomColor - 1;
  for (int i = nearest + 1; i < FColorCount; ++i)
    if (ColorDistance(FPalette[i], rgb) < ColorDistance(FPalette[nearest], rgb)) nearest = i;
  if (FPalette[nearest] == rgb || FColorCount == PaletteSize) return nearest;
  FPalette[FColorCount] = rgb;
  return FColorCount++;
}

int TBiffWorkbook::ColorCount() {
  std::lock_guard lock(FPaletteLock);
  return FColorCount;
}

uint32_t TBiffWorkbook::Color(int index) {
  std::lock_guard lock(FPaletteLock);
  return index >= 0 && index < FColorCount ? FPalette[index] : 0;
}

int TBiffWorkbook::AddPicture(uint8_t blipType, TStream& picture) {
  auto bitmap = std::make_unique<TEscherBitmap>(blipType);
  bitmap->CopyFrom(picture, 0);
  std::lock_guard lock(FPicturesLock);
  return FDrawings.AddBlip(std::move(bitmap))->Index;
}

TBiffLinkTable& TBiffWorkbook::GetLinkTable() {
  std::lock_guard lock(FLinkTableLock);
  if (!FLinkTable) FLinkTable = std::make_unique<TBiffLinkTable>();
  return *FLinkTable;
}

// ---- TBiffWorkbook: the globals substream ----

void TBiffWorkbook::SetPassword(const std::u16string& password) {
  if (password.empty()) {
    FCipher.reset();
    return;
  }
  if (!FCipher) FCipher = std::make_unique<TBiffRC4>();
  FCipher->SetPassword(password);
}

void TBiffWorkbook::Flush(TBiffStream& stream) {
  stream.AddBOF(0x0005);
  if (FCipher) FCipher->Flush(stream);
  WriteInterface(stream);
  WriteProtection(stream);
  Window.Flush(stream);
  WriteWordRecords(stream,
                   {{0x0040, 0}, {0x008D, 0}, {0x0022, 0}, {0x000E, 1}, {0x01B7, 0}, {0x00DA, 0}});
  WriteFormatting(stream);
  WriteBoundSheets(stream);
  TBiffRecord country = stream.AddRecord(0x008C);
  country.WriteInt(7, 2);
  country.WriteInt(7, 2);
  WriteDrawingGroup(stream);
  // The sheets are converted: what is written from here on needs no lookup of strings.
  FStrings.DropIndex();
  WriteStringTable(stream);
  WriteLinks(stream);
  stream.AddEOF();
  for (int i = 0; i < FSheets.Count(); ++i) {
    TBiffSheet& sheet = *FSheets[i];
    stream.Record(sheet.SheetRecord).Patch(0, uint32_t(stream.DataSize()), 4);
    sheet.Flush(stream);
  }
  if (FCipher) FCipher->Encrypt(stream);
}

void TBiffWorkbook::WriteInterface(TBiffStream& stream) {
  WriteWordRecords(stream, {{0x00E1, 1200}, {0x00C1, 0}});
  stream.AddRecord(0x00E2);
  TBiffRecord access = stream.AddRecord(0x005C);
  access.WriteInt(2, 2);
  access.WriteInt(0, 2);
  const std::string blanks(112 - 4, ' ');
  access.Write(blanks.data(), int64_t(blanks.size()));
  WriteWordRecords(stream, {{0x0042, 1200}, {0x0161, 0}});
  // Readers number at most this many sheets in TABID.
  if (FSheets.Count() <= 4112) {
    TBiffRecord tabs = stream.AddRecord(0x013D);
    for (int i = 1; i <= FSheets.Count(); ++i) tabs.WriteInt(uint32_t(i), 2);
  }
}

void TBiffWorkbook::WriteProtection(TBiffStream& stream) {
  WriteWordRecords(stream, {{0x0019, 0}, {0x0012, 0}, {0x0013, 0}, {0x01AF, 0}, {0x01BC, 0}});
}

void TBiffWorkbook::WriteFormatting(TBiffStream& stream) {
  for (int i = 0; i < FFonts.Count(); ++i) FFonts.Get(i)->Flush(stream);
  for (int i = 0; i < FFormats.Count(); ++i) {
    stream.AddRecord(0x041E).WriteInt(uint32_t(FFormats[i]->Index), 2);
    FFormats[i]->Flush(stream);
  }
  for (int i = 0; i < FXFs.Count(); ++i) FXFs.Get(i)->Flush(stream);
  for (int i = 0; i < FStyles.Count(); ++i) FStyles[i]->Flush(stream);
  TBiffRecord palette = stream.AddRecord(0x0092);
  palette.WriteInt(PaletteSize - FirstCustomColor, 2);
  for (int i = FirstCustomColor; i < PaletteSize; ++i) palette.WriteInt(FPalette[i], 4);
  WriteWordRecords(stream, {{0x0160, 0}});
}

void TBiffWorkbook::WriteBoundSheets(TBiffStream& stream) {
  for (int i = 0; i < FSheets.Count(); ++i) {
    TBiffSheet& sheet = *FSheets[i];
    sheet.SheetRecord = stream.RecordCount();
    TBiffRecord record = stream.AddRecord(0x0085);
    record.WriteInt(0, 4);
    record.WriteInt(sheet.Visibility, 1);
    record.WriteInt(sheet.SheetType, 1);
    TBiffUCS(sheet.Name, false).Flush(stream);
  }
}

void TBiffWorkbook::WriteDrawingGroup(TBiffStream& stream) {
  if (FDrawings.IsEmpty()) return;
  TMemoryStream data;
  FDrawings.WriteDrawingGroup(data);
  stream.AddRecord(0x00EB).WriteStream(data);
}

void TBiffWorkbook::WriteStringTable(TBiffStream& stream) {
  if (FStrings.Count() == 0) return;
  TBiffRecord sst = stream.AddRecord(0x00FC);
  sst.WriteInt(uint32_t(StringCellCount()), 4);
  sst.WriteInt(uint32_t(FStrings.Count()), 4);
  FStrings.ForEach([&stream](TBiffUCS& text) { text.Flush(stream); });
}

void TBiffWorkbook::WriteLinks(TBiffStream& stream) {
  if (!FLinkTable) return;
  FLinkTable->SheetCount = FSheets.Count();
  for (int i = 0; i < FSheets.Count(); ++i)
    FLinkTable->SetSheetIndex(WideToAnsi(FSheets[i]->Name), i);
  FLinkTable->Flush(stream);
}

}  // namespace report
