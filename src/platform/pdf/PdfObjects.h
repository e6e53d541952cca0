// The objects of a PDF file by number: where each one lies, at an offset of the file or packed in
// an object stream, and the cross-reference section that tells a reader so, as a table or as the
// rows of a cross-reference stream. What the objects hold is each writer's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdf {

class TPdfEmitter;

class TPdfObjectTable {
public:
  // A new object's number, from 1 up; it lies nowhere until Place or Pack says where.
  int New();
  // How many objects were numbered.
  int Count() const { return int(FEntries.size()); }
  // The object number lies at offset in the file.
  void Place(int number, int64_t offset);
  // The object number is the index-th of object stream stream.
  void Pack(int number, int stream, int index);
  // Where Place put number.
  int64_t Offset(int number) const { return FEntries.at(size_t(number) - 1).Offset; }
  // Forgets every object.
  void Clear() { FEntries.clear(); }

  // The classic section: "xref", the subsection "0 n", the free head entry and a line of offset
  // and generation per object, every line 20 bytes. Every object must have been placed.
  void WriteTable(TPdfEmitter& out) const;

  // Each row of a cross-reference stream is a type (0 free, 1 an object of the file, 2 an object
  // in an object stream), an offset or object stream number, and a generation or index, in as
  // few big-endian bytes as the largest value of its column takes.
  struct TStreamLayout {
    int Widths[2] = {1, 1};
    // Bytes a row.
    size_t Row() const { return size_t(1 + Widths[0] + Widths[1]); }
  };
  TStreamLayout StreamLayout() const;
  // The free head row and a row per object, as the stream's data (not deflated).
  void WriteStreamRows(TPdfEmitter& out, const TStreamLayout& layout) const;

private:
  struct TEntry {
    // The offset, or the index in the object stream Stream.
    int64_t Offset = -1;
    int Stream = 0;
  };

  std::vector<TEntry> FEntries;
};

}  // namespace pdf
