// The compound binary file writer (version 3, 512-byte sectors) that holds an exported
// workbook and its summary streams. It only writes. Every stream is laid out as one run of
// consecutive sectors; the layout is computed from the entries' sizes first and the file is
// then written in one pass, so an entry's contents may stay in a temporary file throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "report/export/vdxStorage.h"

namespace report {

// One directory entry: a storage with children or a stream with contents.
class TCbffDir {
public:
  TCbffDir(std::u16string name, TCbffDir* parent);

  // Appends a child entry named name (at most 31 characters are written).
  TCbffDir* AddChild(std::u16string name);

  const std::u16string& Name() const { return FName; }
  TCbffDir* Parent() const { return FParent; }
  int ChildCount() const { return FChildren.Count(); }
  TCbffDir* Child(int index) const { return FChildren[index]; }
  // The child added after this one under the same parent, or null.
  TCbffDir* NextSibling() const { return FNextSibling; }

  // The entry's own contents, written by the caller.
  TBlockStream& Data() { return FData; }
  // Takes the contents from source instead (not owned; its Size() bytes from its start, read
  // when the document is saved, so source must live until then).
  void SetDataSource(TStream* source) { FSource = source; }
  // The stream the contents come from: the source when set, else Data().
  TStream& Contents() { return FSource ? *FSource : FData; }

  // Filled while saving: the directory entry number and the tree links.
  int Number = -1;
  int LeftSibling = -1;
  int RightSibling = -1;
  int ChildNumber = -1;
  uint8_t Color = 1;
  int32_t StartSector = -2;

private:
  std::u16string FName;
  TBlockStream FData{9};
  TStream* FSource = nullptr;
  TObjList<TCbffDir> FChildren;
  TCbffDir* FNextSibling = nullptr;
  TCbffDir* FParent;
};

// The sector allocator of one sector size: appending a run gives its first sector and chains
// its sectors in the allocation table (the last one gets -2, end of chain).
class TCbffStream {
public:
  explicit TCbffStream(int sectorShift) : FShift(sectorShift), FTable(9) {}
  // Allocates whole sectors for size (> 0) bytes and returns the first.
  int32_t Append(int64_t size);
  int32_t SectorCount() const { return FSectors; }
  int64_t ByteSize() const { return int64_t(FSectors) << FShift; }
  // The allocation table, 4 bytes per sector.
  TBlockStream& Table() { return FTable; }

private:
  int FShift;
  TBlockStream FTable;
  int32_t FSectors = 0;
};

class TCbffDocument {
public:
  TCbffDocument();

  // The root storage, "Root Entry".
  TCbffDir& Root() { return *FRoot; }
  // Lays the file out and writes it at stream's position. The entries' contents are read, not
  // changed.
  void SaveToStream(TStream& stream);

  static constexpr int SectorShift = 9;
  static constexpr int MiniSectorShift = 6;
  static constexpr int MiniStreamCutoff = 4096;

private:
  std::unique_ptr<TCbffDir> FRoot;
};

}  // namespace report
