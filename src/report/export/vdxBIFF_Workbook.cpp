// The workbook: its de-duplicating tables, each behind its own lock because sheet conversions
// on worker threads fill them at once, and the globals substream written in the order readers
// expect, with the sheets' substreams after it. No EXTSST is written: readers do without it.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"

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

template class TBiffEntryTable<TBiffUCS>;
template class TBiffEntryTable<TBiffFont>;
template class TBiffEntryTable<TBiffXF>;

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

int TBiffWorkbook::AddString(std::u16string text) {
  // Most cell texts of a report repeat.
  const int found = FStrings.Find(TBiffUCS::HashOf(text), [&](TBiffUCS& entry) {
    return entry.RunCount() == 0 && entry.Text() == text;
  });
  if (found >= 0) return found;
  return AddRichString(std::make_unique<TBiffUCS>(std::move(text), true));
}

int TBiffWorkbook::AddRichString(std::unique_ptr<TBiffUCS> text) {
  return FStrings.Add(std::move(text));
}

int TBiffWorkbook::StringCount() { return FStrings.Count(); }

TBiffUCS* TBiffWorkbook::GetString(int index) { return FStrings.Get(index); }

int TBiffWorkbook::StringCellCount() {
  return FStrings.Locked([this] {
    int count = 0;
    for (int i = 0; i < FSheets.Count(); ++i) count += FSheets[i]->StringCells;
    return count;
  });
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
  for (int i = 0; i < FStrings.Count(); ++i) FStrings.Get(i)->Flush(stream);
}

void TBiffWorkbook::WriteLinks(TBiffStream& stream) {
  if (!FLinkTable) return;
  FLinkTable->SheetCount = FSheets.Count();
  for (int i = 0; i < FSheets.Count(); ++i)
    FLinkTable->SetSheetIndex(WideToAnsi(FSheets[i]->Name), i);
  FLinkTable->Flush(stream);
}
