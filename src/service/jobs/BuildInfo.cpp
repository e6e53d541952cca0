// Reading the version note back from an ELF file. The note is found through the program
// headers' PT_NOTE segments, which survive stripping, and every offset and size taken from the
// file is checked against the file before use, since the candidate of an update is any file.
#include "service/jobs/BuildInfo.h"

#include <cstring>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace buildinfo_detail {

constexpr uint32_t PtNote = 4;
// No loader puts notes in segments anywhere near this size; a larger one is damage.
constexpr uint64_t MaxNoteSegment = 1 << 20;

struct TElfLayout {
  bool Is64 = false;
  uint64_t PhOffset = 0;
  uint32_t PhEntrySize = 0;
  uint32_t PhCount = 0;
};

struct TSegment {
  uint64_t Offset = 0;
  uint64_t Size = 0;
  uint64_t Align = 0;
};

bool ReadAt(TStream& stream, uint64_t offset, void* buffer, uint64_t count) {
  const int64_t size = stream.Size();
  if (offset > uint64_t(size) || count > uint64_t(size) - offset) return false;
  stream.Seek(int64_t(offset), soBeginning);
  return stream.Read(buffer, int64_t(count)) == int64_t(count);
}

bool ReadLayout(TStream& stream, TElfLayout& layout) {
  unsigned char header[64];
  if (!ReadAt(stream, 0, header, 52) || std::memcmp(header,
                                                    "\x7F"
                                                    "ELF",
                                                    4) != 0)
    return false;
  // Only little-endian files: the only kind this system builds and runs on.
  if (header[5] != 1 || (header[4] != 1 && header[4] != 2)) return false;
  layout.Is64 = header[4] == 2;
  const char* h = reinterpret_cast<const char*>(header);
  if (layout.Is64) {
    if (!ReadAt(stream, 0, header, 64)) return false;
    layout.PhOffset = GetUInt64LE(h + 32);
    layout.PhEntrySize = GetUInt16LE(h + 54);
    layout.PhCount = GetUInt16LE(h + 56);
  } else {
    layout.PhOffset = GetUInt32LE(h + 28);
    layout.PhEntrySize = GetUInt16LE(h + 42);
    layout.PhCount = GetUInt16LE(h + 44);
  }
  return layout.PhEntrySize >= (layout.Is64 ? 56u : 32u);
}

bool ReadSegment(TStream& stream, const TElfLayout& layout, uint32_t index, TSegment& segment) {
  unsigned char entry[56];
  const uint64_t offset = layout.PhOffset + uint64_t(index) * layout.PhEntrySize;
  if (offset < layout.PhOffset || !ReadAt(stream, offset, entry, layout.Is64 ? 56 : 32))
    return false;
  const char* e = reinterpret_cast<const char*>(entry);
  if (GetUInt32LE(e) != PtNote) return false;
  if (layout.Is64) {
    segment = {GetUInt64LE(e + 8), GetUInt64LE(e + 32), GetUInt64LE(e + 48)};
  } else {
    segment = {GetUInt32LE(e + 4), GetUInt32LE(e + 16), GetUInt32LE(e + 28)};
  }
  return segment.Size <= MaxNoteSegment;
}

uint64_t Padded(uint64_t size, uint64_t align) { return (size + align - 1) / align * align; }

// Walks the notes of one segment; true with the version text when ours is among them.
bool FindVersionNote(const std::string& notes, uint64_t align, std::string& version) {
  const size_t nameSize = std::strlen(BuildInfoNoteName) + 1;
  uint64_t pos = 0;
  while (pos + 12 <= notes.size()) {
    const char* n = notes.data() + pos;
    const uint64_t nameSz = GetUInt32LE(n), descSz = GetUInt32LE(n + 4);
    const uint64_t descPos = pos + Padded(12 + nameSz, align);
    if (descPos > notes.size() || descSz > notes.size() - descPos) return false;
    if (nameSz == nameSize && descSz == 8 && GetUInt32LE(n + 8) == BuildInfoNoteType &&
        std::memcmp(n + 12, BuildInfoNoteName, nameSize) == 0) {
      const char* d = notes.data() + descPos;
      version = IntToStr(GetUInt16LE(d)) + '.' + IntToStr(GetUInt16LE(d + 2)) + '.' +
                IntToStr(GetUInt16LE(d + 4)) + '.' + IntToStr(GetUInt16LE(d + 6));
      return true;
    }
    pos = Padded(descPos + descSz, align);
  }
  return false;
}

}  // namespace buildinfo_detail
}  // namespace

std::string ReadBuildInfo(TStream& image) {
  using namespace buildinfo_detail;
  TElfLayout layout;
  if (!ReadLayout(image, layout)) return {};
  std::string version;
  for (uint32_t i = 0; i < layout.PhCount; ++i) {
    TSegment segment;
    if (!ReadSegment(image, layout, i, segment)) continue;
    std::string notes(segment.Size, '\0');
    if (!ReadAt(image, segment.Offset, notes.data(), segment.Size)) continue;
    // Notes are padded to 4 bytes, or to 8 in segments aligned so.
    if (FindVersionNote(notes, segment.Align == 8 ? 8 : 4, version)) return version;
  }
  return {};
}

std::string GetBuildInfo(const std::string& path) {
  try {
    TFileStream file(path, fmOpenRead | fmShareDenyNone);
    return ReadBuildInfo(file);
  } catch (const Exception&) {
    // An unreadable file (missing, a folder, no rights) has no readable version.
    return {};
  }
}
