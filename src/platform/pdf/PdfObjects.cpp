// Object numbering and cross-reference sections. The table's lines are fixed at 20 bytes, which
// readers rely on to find an entry without reading the ones before it.
#include "platform/pdf/PdfObjects.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/pdf/PdfEmitter.h"

namespace pdf {

namespace {

// The fewest big-endian bytes that hold value, at least one.
int BytesFor(uint64_t value) {
  int bytes = 1;
  while (bytes < 8 && value >> (8 * bytes) != 0) ++bytes;
  return bytes;
}

// The second and third fields of an entry: its offset and generation 0 for an object of its
// own, the number of its object stream and its index there for one packed.
std::array<uint64_t, 2> StreamFields(int64_t offset, int stream) {
  if (stream) return {uint64_t(stream), uint64_t(offset)};
  return {uint64_t(offset), 0};
}

}  // namespace

int TPdfObjectTable::New() {
  FEntries.emplace_back();
  return int(FEntries.size());
}

void TPdfObjectTable::Place(int number, int64_t offset) {
  FEntries.at(size_t(number) - 1) = {offset, 0};
}

void TPdfObjectTable::Pack(int number, int stream, int index) {
  FEntries.at(size_t(number) - 1) = {index, stream};
}

void TPdfObjectTable::WriteTable(TPdfEmitter& out) const {
  out.Line("xref").Text("0 ").Int(int64_t(FEntries.size()) + 1).Line();
  out.Line("0000000000 65535 f");
  char entry[32];
  for (const TEntry& e : FEntries) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(e.Offset));
    out.Line(entry);
  }
}

TPdfObjectTable::TStreamLayout TPdfObjectTable::StreamLayout() const {
  std::array<uint64_t, 2> widest{};
  for (const TEntry& e : FEntries) {
    const std::array<uint64_t, 2> fields = StreamFields(e.Offset, e.Stream);
    for (size_t i = 0; i < 2; ++i) widest[i] = std::max(widest[i], fields[i]);
  }
  TStreamLayout layout;
  for (size_t i = 0; i < 2; ++i) layout.Widths[i] = BytesFor(widest[i]);
  return layout;
}

void TPdfObjectTable::WriteStreamRows(TPdfEmitter& out, const TStreamLayout& layout) const {
  std::string& bytes = out.Buffer();
  bytes.append(layout.Row(), '\0');
  for (const TEntry& e : FEntries) {
    bytes += char(e.Stream ? 2 : 1);
    const std::array<uint64_t, 2> fields = StreamFields(e.Offset, e.Stream);
    for (size_t i = 0; i < 2; ++i)
      for (int byte = layout.Widths[i] - 1; byte >= 0; --byte)
        bytes += char(fields[i] >> (8 * byte));
    out.MaybeFlush();
  }
}

}  // namespace pdf
