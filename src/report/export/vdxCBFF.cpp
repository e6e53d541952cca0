// Saving numbers the entries, links each storage's children as the name-ordered tree readers
// search (shorter names first, then by upper case), allocates every run from the sizes alone,
// and then writes header, runs, directory and tables in file order. Padding directory entries
// are unused (type 0): a second entry of the root's type would name a second root.
#include "report/export/vdxCBFF.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace report {

namespace {

constexpr int32_t FreeSector = -1;
constexpr int32_t EndOfChain = -2;
constexpr int32_t FatSector = -3;
constexpr int32_t DifatSector = -4;
constexpr int SectorSize = 512;
constexpr int DirEntrySize = 128;
constexpr int HeaderDifatEntries = 109;
constexpr int DifatEntriesPerSector = 127;
constexpr size_t MaxNameLength = 31;
constexpr int64_t MaxStreamSize = 0x7FFFFFFF;

std::u16string WrittenName(const std::u16string& name) { return name.substr(0, MaxNameLength); }

char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  return c;
}

// The order of names among siblings: the shorter first, then by upper-case characters.
bool NameLess(const TCbffDir* a, const TCbffDir* b) {
  const std::u16string x = WrittenName(a->Name()), y = WrittenName(b->Name());
  if (x.size() != y.size()) return x.size() < y.size();
  for (size_t i = 0; i < x.size(); ++i)
    if (UpperCase(x[i]) != UpperCase(y[i])) return UpperCase(x[i]) < UpperCase(y[i]);
  return false;
}

void NumberEntries(TCbffDir* dir, std::vector<TCbffDir*>& entries) {
  dir->Number = int(entries.size());
  entries.push_back(dir);
  for (int i = 0; i < dir->ChildCount(); ++i) NumberEntries(dir->Child(i), entries);
}

// Each storage points at its greatest child, each child at the next smaller one on its left:
// a valid search tree for any set of names, all black.
void LinkChildren(TCbffDir* dir) {
  std::vector<TCbffDir*> children;
  for (int i = 0; i < dir->ChildCount(); ++i) children.push_back(dir->Child(i));
  std::stable_sort(children.begin(), children.end(), NameLess);
  dir->ChildNumber = children.empty() ? -1 : children.back()->Number;
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->LeftSibling = i ? children[i - 1]->Number : -1;
    children[i]->RightSibling = -1;
    children[i]->Color = 1;
    LinkChildren(children[i]);
  }
}

uint8_t EntryType(TCbffDir* dir, int64_t size) {
  if (!dir->Parent()) return 5;
  if (dir->ChildCount() > 0) return 1;
  return size > 0 ? 2 : 0;
}

void WriteDirEntry(TBlockStream& out, const std::u16string& name, uint8_t type, uint8_t color,
                   int32_t left, int32_t right, int32_t child, int32_t start, int64_t size) {
  uint8_t entry[DirEntrySize] = {};
  const std::u16string written = WrittenName(name);
  for (size_t i = 0; i < written.size(); ++i) PutUInt16LE(entry + 2 * i, written[i]);
  PutUInt16LE(entry + 64, uint16_t((written.size() + 1) * 2));
  entry[66] = type;
  entry[67] = color;
  PutInt32LE(entry + 68, left);
  PutInt32LE(entry + 72, right);
  PutInt32LE(entry + 76, child);
  PutInt32LE(entry + 116, start);
  PutUInt32LE(entry + 120, uint32_t(size));
  out.WriteBuffer(entry, DirEntrySize);
}

void WriteFill(TStream& out, uint8_t value, int64_t count) {
  uint8_t buffer[SectorSize];
  std::memset(buffer, value, sizeof buffer);
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, SectorSize);
    out.WriteBuffer(buffer, n);
    count -= n;
  }
}

// Copies size bytes of source from its start, then 0xFF up to a whole unit of 2^shift bytes.
void CopyPadded(TStream& out, TStream& source, int64_t size, int shift) {
  source.SetPosition(0);
  out.CopyFrom(source, size);
  const int64_t unit = int64_t(1) << shift;
  if (size % unit) WriteFill(out, 0xFF, unit - size % unit);
}

void WriteTable(TStream& out, TBlockStream& table) {
  out.WriteBuffer(table.Memory(), table.Size());
  if (table.Size() % SectorSize) WriteFill(out, 0xFF, SectorSize - table.Size() % SectorSize);
}

// Where everything goes, computed before a byte is written.
struct TLayout {
  std::vector<TCbffDir*> Entries;
  std::vector<int64_t> Sizes;
  int Stubs = 0;
  TCbffStream Big{9};
  TCbffStream Mini{6};
  int64_t MiniStreamSize = 0;
  int32_t DirStart = EndOfChain;
  int32_t MiniFatStart = EndOfChain;
  int32_t MiniFatSectors = 0;
  int32_t FatStart = 0;
  int32_t FatSectors = 0;
  int32_t DifatSectors = 0;
};

void AllocateFat(TLayout& layout) {
  const int64_t used = layout.Big.SectorCount();
  int64_t fat = 0, difat = 0;
  for (;;) {
    const int64_t bytes = 4 * (used + fat + difat);
    const int64_t nextFat = (bytes + SectorSize - 1) / SectorSize;
    const int64_t nextDifat =
        nextFat > HeaderDifatEntries
            ? (nextFat - HeaderDifatEntries + DifatEntriesPerSector - 1) / DifatEntriesPerSector
            : 0;
    if (nextFat == fat && nextDifat == difat) break;
    fat = nextFat;
    difat = nextDifat;
  }
  layout.FatStart = int32_t(used);
  layout.FatSectors = int32_t(fat);
  layout.DifatSectors = int32_t(difat);
  TBlockStream& table = layout.Big.Table();
  for (int64_t i = 0; i < fat; ++i) table.WriteInt(uint32_t(FatSector), 4);
  for (int64_t i = 0; i < difat; ++i) table.WriteInt(uint32_t(DifatSector), 4);
}

void Plan(TCbffDir& root, TLayout& layout) {
  NumberEntries(&root, layout.Entries);
  LinkChildren(&root);
  const size_t count = layout.Entries.size();
  const size_t perSector = SectorSize / DirEntrySize;
  layout.Stubs = int((perSector - count % perSector) % perSector);
  layout.Sizes.resize(count);
  for (size_t i = 1; i < count; ++i) {
    TCbffDir* dir = layout.Entries[i];
    const int64_t size = dir->Contents().Size();
    // The directory holds 32-bit sizes and readers of version 3 files take them as signed.
    if (size > MaxStreamSize)
      throw Exception(
          Format("The stream \"%s\" of %d bytes is larger than a compound file can hold",
                 {WideToAnsi(dir->Name()), size}));
    layout.Sizes[i] = size;
    dir->StartSector = 0;
    if (size > 0)
      dir->StartSector = size < TCbffDocument::MiniStreamCutoff ? layout.Mini.Append(size)
                                                                : layout.Big.Append(size);
  }
  layout.MiniStreamSize = layout.Mini.ByteSize();
  root.StartSector = layout.MiniStreamSize ? layout.Big.Append(layout.MiniStreamSize) : EndOfChain;
  layout.Sizes[0] = layout.MiniStreamSize;
  layout.DirStart = layout.Big.Append(int64_t(count + size_t(layout.Stubs)) * DirEntrySize);
  const int64_t miniFatSize = layout.Mini.Table().Size();
  if (miniFatSize) {
    layout.MiniFatStart = layout.Big.Append(miniFatSize);
    layout.MiniFatSectors = int32_t((miniFatSize + SectorSize - 1) / SectorSize);
  }
  AllocateFat(layout);
}

void WriteHeader(TStream& out, const TLayout& layout) {
  uint8_t header[SectorSize] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  PutUInt16LE(header + 24, 0x003E);
  PutUInt16LE(header + 26, 3);
  PutUInt16LE(header + 28, 0xFFFE);
  PutUInt16LE(header + 30, TCbffDocument::SectorShift);
  PutUInt16LE(header + 32, TCbffDocument::MiniSectorShift);
  PutInt32LE(header + 44, layout.FatSectors);
  PutInt32LE(header + 48, layout.DirStart);
  PutInt32LE(header + 56, TCbffDocument::MiniStreamCutoff);
  PutInt32LE(header + 60, layout.MiniFatStart);
  PutInt32LE(header + 64, layout.MiniFatSectors);
  PutInt32LE(header + 68, layout.DifatSectors ? layout.FatStart + layout.FatSectors : EndOfChain);
  PutInt32LE(header + 72, layout.DifatSectors);
  for (int i = 0; i < HeaderDifatEntries; ++i)
    PutInt32LE(header + 76 + 4 * i, i < layout.FatSectors ? layout.FatStart + i : FreeSector);
  out.WriteBuffer(header, SectorSize);
}

void WriteDirectory(TStream& out, const TLayout& layout) {
  TBlockStream directory(9);
  for (size_t i = 0; i < layout.Entries.size(); ++i) {
    TCbffDir* dir = layout.Entries[i];
    const int64_t size = layout.Sizes[i];
    WriteDirEntry(directory, dir->Name(), EntryType(dir, size), dir->Color, dir->LeftSibling,
                  dir->RightSibling, dir->ChildNumber, i == 0 || size ? dir->StartSector : 0, size);
  }
  for (int stub = layout.Stubs - 1; stub >= 0; --stub) {
    const std::string name = "Stub" + std::to_string(stub);
    WriteDirEntry(directory, std::u16string(name.begin(), name.end()), 0, 1, -1, -1, -1, EndOfChain,
                  0);
  }
  out.WriteBuffer(directory.Memory(), directory.Size());
}

void WriteDifat(TStream& out, const TLayout& layout) {
  const int32_t first = layout.FatStart + layout.FatSectors;
  for (int32_t d = 0; d < layout.DifatSectors; ++d) {
    uint8_t sector[SectorSize];
    for (int i = 0; i < DifatEntriesPerSector; ++i) {
      const int32_t fat = HeaderDifatEntries + d * DifatEntriesPerSector + i;
      PutInt32LE(sector + 4 * i, fat < layout.FatSectors ? layout.FatStart + fat : FreeSector);
    }
    PutInt32LE(sector + 4 * DifatEntriesPerSector,
               d + 1 < layout.DifatSectors ? first + d + 1 : EndOfChain);
    out.WriteBuffer(sector, SectorSize);
  }
}

}  // namespace

// ---- TCbffDir ----

TCbffDir::TCbffDir(std::u16string name, TCbffDir* parent)
    : FName(std::move(name)), FParent(parent) {}

TCbffDir* TCbffDir::AddChild(std::u16string name) {
  TCbffDir* child = FChildren.Add(std::make_unique<TCbffDir>(std::move(name), this));
  if (FChildren.Count() > 1) FChildren[FChildren.Count() - 2]->FNextSibling = child;
  return child;
}

// ---- TCbffStream ----

int32_t TCbffStream::Append(int64_t size) {
  const int32_t first = FSectors;
  const int64_t count = (size + (int64_t(1) << FShift) - 1) >> FShift;
  for (int64_t i = 1; i <= count; ++i)
    FTable.WriteInt(uint32_t(i < count ? first + int32_t(i) : EndOfChain), 4);
  FSectors += int32_t(count);
  return first;
}

// ---- TCbffDocument ----

TCbffDocument::TCbffDocument() : FRoot(std::make_unique<TCbffDir>(u"Root Entry", nullptr)) {}

void TCbffDocument::SaveToStream(TStream& stream) {
  TLayout layout;
  Plan(*FRoot, layout);
  WriteHeader(stream, layout);
  for (size_t i = 1; i < layout.Entries.size(); ++i)
    if (layout.Sizes[i] >= MiniStreamCutoff)
      CopyPadded(stream, layout.Entries[i]->Contents(), layout.Sizes[i], SectorShift);
  if (layout.MiniStreamSize) {
    for (size_t i = 1; i < layout.Entries.size(); ++i)
      if (layout.Sizes[i] > 0 && layout.Sizes[i] < MiniStreamCutoff)
        CopyPadded(stream, layout.Entries[i]->Contents(), layout.Sizes[i], MiniSectorShift);
    if (layout.MiniStreamSize % SectorSize)
      WriteFill(stream, 0xFF, SectorSize - layout.MiniStreamSize % SectorSize);
  }
  WriteDirectory(stream, layout);
  if (layout.MiniFatSectors) WriteTable(stream, layout.Mini.Table());
  WriteTable(stream, layout.Big.Table());
  WriteDifat(stream, layout);
}

}  // namespace report
