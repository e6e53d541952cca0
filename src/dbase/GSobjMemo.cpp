// Memo contents are addressed by block number; every length taken from the file is checked
// against the file's size first, so a damaged memo file raises "Memo record is bad" instead of
// making the reader allocate or read what is not there. The dBase III kind counts the plain
// length of an enciphered content in its blocks, so the content never runs into the next one.
#include "dbase/GSobjMemo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbase/gs6_encrxm.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {

constexpr size_t kMemoHeaderBytes = 32;
constexpr uint32_t kMemoMaxBlockSize = 65536;
// The longest content whose length and block count a 32-bit field still holds.
constexpr size_t kMemoMaxContent = 0xFFFFFFF7u;

uint32_t MemoBE32(const uint8_t* p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

void MemoPutBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[3 - i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::string GSobjMemo::MemoFileName(std::string_view tableFileName, uint8_t version) {
  const std::string name = Trim(tableFileName);
  return ChangeFileExt(name, version == 0x30 || version == 0xF5 ? ".fpt" : ".dbt");
}

GSobjMemo::GSobjMemo(uint8_t version, bool shared, bool readWrite, std::string_view key,
                     std::string_view tableFileName)
    : GSO_DiskFile(MemoFileName(tableFileName, version), shared, readWrite), FVersion(version) {
  if (!Exists()) throw ETirvaneError(gsmFileNotFound, {FileName()});
  Open();
  SetKeys(key, key);
  SetLockProtocol(TgsLokProtocol::Default);
}

void GSobjMemo::SetKeys(std::string_view readKey, std::string_view writeKey) {
  FReadKey = readKey;
  FWriteKey = writeKey;
  FEncrypted = !readKey.empty();
  FLengthPrefix = FPrefixKind && !readKey.empty();
  FWriteLengthPrefix = FPrefixKind && !writeKey.empty();
}

void GSobjMemo::SetLockProtocol(TgsLokProtocol protocol) {
  FProtocol = protocol;
  FLockSpan = MemoLockSpanOf(protocol);
}

void GSobjMemo::RaiseBadMemo() const { throw ETirvaneError(gsmMemoRecordBad, {FileName()}); }

size_t GSobjMemo::ContentStart() const { return size_t(FDataOffset) + (FLengthPrefix ? 4 : 0); }

int64_t GSobjMemo::ContentLength(uint32_t block) {
  if (block == 0) return FDataOffset;
  uint8_t header[kMemoHeaderBytes] = {};
  const int64_t n = ReadAt(BlockOffset(block), header, sizeof header);
  return StoredLength(header, size_t(n), block);
}

int64_t GSobjMemo::StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block) {
  if (FLengthPrefix) {
    if (headerBytes < 4) RaiseBadMemo();
    const int64_t length = GetUInt32LE(header);
    if (BlockOffset(block) + 4 + length > FileSize()) RaiseBadMemo();
    return length;
  }
  return int64_t(ScanToEndMark(block).size());
}

// A content runs to its end mark or to the end of the file, however long: the programs that
// share the files write contents far longer than 64 KiB.
std::string GSobjMemo::ScanToEndMark(uint32_t block) {
  std::string content;
  for (;;) {
    const size_t at = content.size();
    content.resize(at + FBlockSize);
    const int64_t n = std::max<int64_t>(
        ReadAt(BlockOffset(block) + int64_t(at), content.data() + at, FBlockSize), 0);
    const auto read = content.begin() + int64_t(at) + n;
    const auto end = std::find(content.begin() + int64_t(at), read, gsEndOfFile);
    content.erase(end, content.end());
    if (end != read || n < int64_t(FBlockSize)) break;
  }
  return content;
}

// A block at or past the file's end holds no content: a pointer there is damage, which a plain
// dBase III scan would otherwise read as an empty memo.
void GSobjMemo::RaiseBeyondEnd(uint32_t block) {
  if (block != 0 && BlockOffset(block) >= FileSize()) RaiseBadMemo();
}

int64_t GSobjMemo::MemoLength(uint32_t block) {
  RaiseBeyondEnd(block);
  return ContentLength(block) - FDataOffset;
}

void GSobjMemo::ReadMemo(void* buffer, uint32_t block, size_t& length) {
  if (length == 0) return;
  char* out = static_cast<char*>(buffer);
  if (block == 0) {
    length = 0;
    out[0] = 0;
    return;
  }
  const size_t count = size_t(std::min<int64_t>(int64_t(length), MemoLength(block)));
  const size_t n = size_t(ReadAt(BlockOffset(block) + int64_t(ContentStart()), out, count));
  if (FEncrypted) Cipher(FReadKey, out, out, n, false);
  if (n < length) out[n] = 0;
  length = n;
}

std::string GSobjMemo::ReadContent(uint32_t block) {
  // A plain dBase III content ends at its mark: the blocks read to find it are the content.
  if (block != 0 && FPrefixKind && !FLengthPrefix) {
    RaiseBeyondEnd(block);
    return ScanToEndMark(block);
  }
  const int64_t length = block == 0 ? 0 : MemoLength(block);
  if (length <= 0) return std::string();
  std::string content(size_t(length), '\0');
  const int64_t n = ReadAt(BlockOffset(block) + int64_t(ContentStart()), content.data(),
                           content.size());
  content.resize(size_t(std::max<int64_t>(n, 0)));
  if (FEncrypted) Cipher(FReadKey, content.data(), content.data(), content.size(), false);
  return content;
}

uint32_t GSobjMemo::WriteMemo(const void* data, uint32_t& block, size_t length) {
  if (length == 0 && block == 0) return 0;
  if (length > kMemoMaxContent) throw ETirvaneError(gsmErrorWriting, {FileName()});
  if (IsShared()) WaitForLock(FLockSpan);
  uint32_t target;
  try {
    FCurrentBlock = block;
    FBlockCount = 0;
    if (block != 0) {
      const int64_t old = ContentLength(block) + (FLengthPrefix ? 4 : 0);
      FBlockCount = uint32_t((old + FBlockSize - 1) / FBlockSize);
    }
    target = AllocateBlocks(length);
    const size_t start = size_t(FDataOffset) + (FWriteLengthPrefix ? 4 : 0);
    size_t total = start + length + TerminatorLength();
    total = (total + FBlockSize - 1) / FBlockSize * FBlockSize;
    std::vector<uint8_t> buffer(total, 0);
    std::memcpy(buffer.data(), FBlockHeader, size_t(FDataOffset));
    if (FWriteLengthPrefix) PutUInt32LE(buffer.data(), uint32_t(length));
    Cipher(FWriteKey, data, buffer.data() + start, length, true);
    if (TerminatorLength() == 2) buffer[start + length] = buffer[start + length + 1] = gsEndOfFile;
    WriteAt(BlockOffset(target), buffer.data(), buffer.size());
  } catch (...) {
    if (IsShared()) Unlock();
    throw;
  }
  if (IsShared()) Unlock();
  block = target;
  return target;
}

uint32_t GSobjMemo::AllocateAtNextFree(uint32_t needed, bool bigEndian) {
  if (FCurrentBlock != 0 && FBlockCount >= needed) return FCurrentBlock;
  uint8_t header[4];
  if (ReadAt(0, header, sizeof header) < 4) RaiseBadMemo();
  const uint32_t next = bigEndian ? MemoBE32(header) : GetUInt32LE(header);
  if (next == 0 || next > UINT32_MAX - needed) RaiseBadMemo();
  if (bigEndian)
    MemoPutBE32(header, next + needed);
  else
    PutUInt32LE(header, next + needed);
  WriteAt(0, header, sizeof header);
  return next;
}

uint32_t GSobjMemo::AllocateBlocks(size_t length) {
  return AllocateAtNextFree(uint32_t((length + (FWriteLengthPrefix ? 4 : 0) + 513) / 512), false);
}

void GSobjMemo::ReleaseBlocks(uint32_t) {}

void GSobjMemo::RenameMemo(std::string_view newTableName) {
  GSO_DiskFile::Rename(MemoFileName(newTableName, FVersion));
  if (!KeepsNameInHeader()) return;
  uint8_t header[kMemoHeaderBytes] = {};
  const int64_t n = ReadAt(0, header, sizeof header);
  std::memset(header + 8, 0, 9);
  const std::string base = BaseName(newTableName).substr(0, 8);
  std::memcpy(header + 8, base.data(), base.size());
  WriteAt(0, header, size_t(std::max<int64_t>(n, 17)));
}

// ---- dBase IV ----

GSobjMemo4::GSobjMemo4(uint8_t version, bool shared, bool readWrite, std::string_view key,
                       std::string_view tableFileName)
    : GSobjMemo(version, shared, readWrite, key, tableFileName) {
  FDataOffset = 8;
  FPrefixKind = FLengthPrefix = FWriteLengthPrefix = false;
  uint8_t header[kMemoHeaderBytes] = {};
  ReadAt(0, header, sizeof header);
  FBlockSize = GetUInt32LE(header + 20);
  if (FBlockSize == 0 || FBlockSize > kMemoMaxBlockSize) RaiseBadMemo();
  const int64_t size = FileSize();
  if (size < FBlockSize && readWrite) {
    std::vector<uint8_t> zeros(size_t(FBlockSize - size), 0);
    WriteAt(size, zeros.data(), zeros.size());
  }
}

int64_t GSobjMemo4::StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block) {
  if (headerBytes < 8 || header[0] != 0xFF || header[1] != 0xFF) RaiseBadMemo();
  const int64_t stored = GetUInt32LE(header + 4);
  if (stored < FDataOffset || BlockOffset(block) + stored > FileSize()) RaiseBadMemo();
  return stored;
}

void GSobjMemo4::LinkFreeRun(uint32_t predecessor, uint32_t next) {
  uint8_t link[4];
  PutUInt32LE(link, next);
  WriteAt(BlockOffset(predecessor), link, sizeof link);
}

uint32_t GSobjMemo4::AllocateBlocks(size_t length) {
  const uint32_t needed = uint32_t((length + 8 + FBlockSize - 1) / FBlockSize);
  FBlockHeader[0] = FBlockHeader[1] = 0xFF;
  FBlockHeader[2] = 8;
  FBlockHeader[3] = 0;
  PutUInt32LE(FBlockHeader + 4, uint32_t(length + 8));
  if (FCurrentBlock != 0) ReleaseBlocks(FCurrentBlock);
  uint8_t header[4];
  if (ReadAt(0, header, sizeof header) < 4) RaiseBadMemo();
  const uint32_t endBlock = uint32_t(std::max<int64_t>(1, FileSize() / FBlockSize));
  // A free list that loops or points at the header is damage, not a list to follow.
  uint32_t predecessor = 0, run = GetUInt32LE(header);
  for (uint32_t steps = 0; run < endBlock; ++steps) {
    if (run == 0 || steps > endBlock) RaiseBadMemo();
    uint8_t free[8];
    if (ReadAt(BlockOffset(run), free, sizeof free) < 8) RaiseBadMemo();
    const uint32_t next = GetUInt32LE(free), runLength = GetUInt32LE(free + 4);
    if (runLength >= needed) {
      if (runLength > needed) {
        PutUInt32LE(free + 4, runLength - needed);
        WriteAt(BlockOffset(run + needed), free, sizeof free);
        LinkFreeRun(predecessor, run + needed);
      } else {
        LinkFreeRun(predecessor, next);
      }
      return run;
    }
    predecessor = run;
    run = next;
  }
  LinkFreeRun(predecessor, endBlock + needed);
  return endBlock;
}

void GSobjMemo4::ReleaseBlocks(uint32_t block) {
  uint8_t content[8];
  if (ReadAt(BlockOffset(block), content, sizeof content) < 8) RaiseBadMemo();
  const int64_t stored = StoredLength(content, sizeof content, block);
  uint8_t header[8] = {};
  if (ReadAt(0, header, 4) < 4) RaiseBadMemo();
  uint8_t free[8];
  std::memcpy(free, header, 4);
  PutUInt32LE(free + 4, uint32_t((stored + FBlockSize - 1) / FBlockSize));
  WriteAt(BlockOffset(block), free, sizeof free);
  PutUInt32LE(header, block);
  PutUInt32LE(header + 4, 0);
  WriteAt(0, header, sizeof header);
}

// ---- FoxPro ----

GSobjFXMemo20::GSobjFXMemo20(uint8_t version, bool shared, bool readWrite, std::string_view key,
                             std::string_view tableFileName)
    : GSobjMemo(version, shared, readWrite, key, tableFileName) {
  FDataOffset = 8;
  FPrefixKind = FLengthPrefix = FWriteLengthPrefix = false;
  uint8_t header[8] = {};
  ReadAt(0, header, sizeof header);
  FBlockSize = uint32_t(header[6]) << 8 | header[7];
  if (FBlockSize == 0) RaiseBadMemo();
}

int64_t GSobjFXMemo20::StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block) {
  if (headerBytes < 8) RaiseBadMemo();
  const uint32_t type = MemoBE32(header);
  if (type != 0 && type != 1) RaiseBadMemo();
  const int64_t stored = int64_t(MemoBE32(header + 4)) + 8;
  if (BlockOffset(block) + stored > FileSize()) RaiseBadMemo();
  return stored;
}

uint32_t GSobjFXMemo20::AllocateBlocks(size_t length) {
  MemoPutBE32(FBlockHeader, 1);
  MemoPutBE32(FBlockHeader + 4, uint32_t(length));
  return AllocateAtNextFree(uint32_t((length + 8 + FBlockSize - 1) / FBlockSize), true);
}
