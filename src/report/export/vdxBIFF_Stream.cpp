// The record stream keeps the very last record's size in memory and writes it into the header
// only before the data is read or the next record starts, so a record written in many small
// pieces costs no read-back. In file mode the newest data waits in a buffer that is written to
// the file in large pieces: records are made of a few bytes at a time, and a system call each
// would cost more than the rest of the export. Records are found by number from the offsets of
// every RecordStep-th one, so a stream of many records holds a byte per hundred of them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// Every this many records one offset is kept: records are mostly asked for in order, and a
// workbook of millions of records and its sheets' streams would hold megabytes of offsets at 64.
constexpr int RecordStep = 1024;
// File mode writes the data in pieces of about this many bytes.
constexpr size_t PendingLimit = 64 * 1024;

void CheckWidth(int bytes) {
  vdxAssert(bytes >= 1 && bytes <= 4, BiffUnit, "Integer width outside 1..4");
}

// One step of the one-at-a-time hash.
uint32_t MixByte(uint32_t hash, uint8_t byte) {
  hash += byte;
  hash += hash << 10;
  return hash ^ (hash >> 6);
}

}  // namespace

// ---- TBiffStream ----

TBiffStream::TBiffStream(bool useFileCache) {
  if (!useFileCache) {
    FMemory = std::make_unique<TMemoryStream>();
    FData = FMemory.get();
    return;
  }
  FFile = std::make_unique<TTempFileStream>(NewTempFileNameIn(""));
  FData = FFile.get();
}

TBiffStream::~TBiffStream() = default;

void TBiffStream::FlushTailSize() {
  if (!FTailSizeDirty) return;
  uint8_t size[2];
  PutUInt16LE(size, uint16_t(FTailSize));
  PutAt(FTail + 2, size, 2);
  FTailSizeDirty = false;
}

int64_t TBiffStream::PendingStart() const { return FDataSize - int64_t(FPending.size()); }

void TBiffStream::FlushPending() {
  if (FPending.empty()) return;
  FData->SetPosition(PendingStart());
  FData->WriteBuffer(FPending.data(), int64_t(FPending.size()));
  FPending.clear();
}

void TBiffStream::PutAt(int64_t offset, const void* buffer, int64_t count) {
  if (offset >= PendingStart() && !FPending.empty()) {
    std::memcpy(FPending.data() + (offset - PendingStart()), buffer, size_t(count));
    return;
  }
  FlushPending();
  FData->SetPosition(offset);
  FData->WriteBuffer(buffer, count);
}

void TBiffStream::ReadAt(int64_t offset, void* buffer, int64_t count) {
  vdxAssert(offset >= 0 && offset + count <= FDataSize, BiffUnit, "Read outside the record data");
  FlushTailSize();
  if (offset >= PendingStart() && !FPending.empty()) {
    std::memcpy(buffer, FPending.data() + (offset - PendingStart()), size_t(count));
    return;
  }
  FlushPending();
  FData->SetPosition(offset);
  FData->ReadBuffer(buffer, count);
}

void TBiffStream::WriteAt(int64_t offset, const void* buffer, int64_t count) {
  FlushTailSize();
  PutAt(offset, buffer, count);
}

TBiffRecord TBiffStream::AddRecord(uint16_t id) {
  FlushTailSize();
  const int64_t offset = FDataSize;
  // The id and a size of 0, set when the record is written to.
  uint8_t header[4] = {};
  PutUInt16LE(header, id);
  WriteBytes(header, sizeof header);
  NoteRecord(offset);
  FTail = offset;
  FTailSize = 0;
  if (id != BiffContinue) FLastRecord = offset;
  return TBiffRecord(this, offset);
}

void TBiffStream::AddBOF(uint16_t type) {
  TBiffRecord bof = AddRecord(0x0809);
  bof.WriteInt(0x0600, 2);
  bof.WriteInt(type, 2);
  bof.WriteInt(0x2013, 2);
  bof.WriteInt(0x07CD, 2);
  bof.WriteInt(0x0000C009, 4);
  bof.WriteInt(0x00000306, 4);
}

void TBiffStream::AddEOF() { AddRecord(0x000A); }

void TBiffStream::NoteRecord(int64_t offset) {
  if (FRecordCount % RecordStep == 0) FRecordSteps.push_back(offset);
  ++FRecordCount;
}

int TBiffStream::RecordCount() { return FRecordCount; }

TBiffRecord TBiffStream::Record(int index) {
  vdxAssert(index >= 0 && index < FRecordCount, BiffUnit, "Record number outside the stream");
  const int step = index / RecordStep;
  if (FFoundRecord < step * RecordStep || FFoundRecord > index) {
    FFoundRecord = step * RecordStep;
    FFoundOffset = FRecordSteps[size_t(step)];
  }
  for (; FFoundRecord < index; ++FFoundRecord) FFoundOffset += 4 + ReadInt(FFoundOffset + 2, 2);
  return TBiffRecord(this, FFoundOffset);
}

TBiffRecord TBiffStream::TailRecord() {
  vdxAssert(FTail >= 0, BiffUnit, "The stream holds no record");
  return TBiffRecord(this, FTail);
}

TBiffRecord TBiffStream::LastRecord() {
  vdxAssert(FLastRecord >= 0, BiffUnit, "The stream holds no record");
  return TBiffRecord(this, FLastRecord);
}

uint32_t TBiffStream::ReadInt(int64_t offset, int bytes) {
  CheckWidth(bytes);
  uint8_t buffer[4] = {};
  ReadAt(offset, buffer, bytes);
  return GetUInt32LE(buffer);
}

void TBiffStream::WriteBytes(const void* buffer, int64_t count) {
  if (FFile) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    FPending.insert(FPending.end(), bytes, bytes + count);
    FDataSize += count;
    if (FPending.size() >= PendingLimit) FlushPending();
    return;
  }
  FData->SetPosition(FDataSize);
  FData->WriteBuffer(buffer, count);
  FDataSize += count;
}

void TBiffStream::WriteInt(uint32_t value, int bytes) {
  CheckWidth(bytes);
  uint8_t buffer[4];
  PutUInt32LE(buffer, value);
  WriteBytes(buffer, bytes);
}

void TBiffStream::SaveTo(TStream& target) {
  FlushTailSize();
  FlushPending();
  FData->SetPosition(0);
  if (FDataSize) target.CopyFrom(*FData, FDataSize);
}

// The records lie one after the other, so they are noted from their headers as the data is
// copied, without a read of the source's record offsets.
void TBiffStream::Append(TBiffStream& source) {
  FlushTailSize();
  const int64_t base = FDataSize, size = source.DataSize();
  TStream& data = source.Data();
  std::vector<uint8_t> piece(PendingLimit);
  int64_t next = 0;
  for (int64_t at = 0; at < size;) {
    const int64_t read = std::min<int64_t>(size - at, int64_t(piece.size()));
    data.SetPosition(at);
    data.ReadBuffer(piece.data(), read);
    for (; next + 4 <= at + read; next += 4 + GetUInt16LE(&piece[size_t(next - at + 2)])) {
      const uint16_t id = GetUInt16LE(&piece[size_t(next - at)]);
      NoteRecord(base + next);
      FTail = base + next;
      FTailSize = GetUInt16LE(&piece[size_t(next - at + 2)]);
      if (id != BiffContinue) FLastRecord = FTail;
    }
    // A header cut by the piece's end is read whole with the next piece.
    const int64_t end = next < at + read ? next : at + read;
    vdxAssert(end > at, BiffUnit, "A record header cut by the data's end");
    WriteBytes(piece.data(), end - at);
    at = end;
  }
}

TStream& TBiffStream::Data() {
  FlushTailSize();
  FlushPending();
  return *FData;
}

void TBiffStream::Settle() {
  if (!FFile) return;
  FlushTailSize();
  FlushPending();
  std::vector<uint8_t>().swap(FPending);
  FRecordSteps.shrink_to_fit();
}

// ---- TBiffRecord ----

uint16_t TBiffRecord::Id() const { return uint16_t(FStream->ReadInt(FOffset, 2)); }

int TBiffRecord::Size() const {
  if (FOffset == FStream->FTail) return FStream->FTailSize;
  return int(FStream->ReadInt(FOffset + 2, 2));
}

void TBiffRecord::SetSize(int size) {
  vdxAssert(size >= 0 && size <= BiffMaxRecordData, BiffUnit, "Record size above 8224");
  if (FOffset == FStream->FTail) {
    FStream->FTailSize = size;
    FStream->FTailSizeDirty = true;
    return;
  }
  uint8_t bytes[2];
  PutUInt16LE(bytes, uint16_t(size));
  FStream->WriteAt(FOffset + 2, bytes, 2);
}

void TBiffRecord::Write(const void* buffer, int64_t count) {
  TBiffStream& s = *FStream;
  vdxAssert(s.FTail >= 0, BiffUnit, "The stream holds no record");
  vdxAssert(count > 0 && buffer != nullptr, BiffUnit, "Nothing to write");
  vdxAssert(FOffset == s.FLastRecord || FOffset == s.FTail, BiffUnit,
            "Only the last record can be modified");
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  int64_t take = std::min<int64_t>(BiffMaxRecordData - s.FTailSize, count);
  for (;;) {
    if (take > 0) {
      s.WriteBytes(p, take);
      s.FTailSize += int(take);
      s.FTailSizeDirty = true;
      p += take;
      count -= take;
    }
    if (count == 0) break;
    s.AddRecord(BiffContinue);
    take = std::min<int64_t>(BiffMaxRecordData, count);
  }
}

void TBiffRecord::WriteInt(uint32_t value, int bytes) {
  CheckWidth(bytes);
  uint8_t buffer[4];
  PutUInt32LE(buffer, value);
  Write(buffer, bytes);
}

void TBiffRecord::WriteZeros(int64_t count) {
  vdxAssert(count > 0, BiffUnit, "Nothing to write");
  static const uint8_t zeros[256] = {};
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, sizeof zeros);
    Write(zeros, n);
    count -= n;
  }
}

void TBiffRecord::WriteStream(TStream& source) {
  source.SetPosition(0);
  uint8_t piece[64];
  for (int64_t n; (n = source.Read(piece, sizeof piece)) > 0;) Write(piece, n);
}

void TBiffRecord::Patch(int offset, uint32_t value, int bytes) {
  CheckWidth(bytes);
  vdxAssert(offset >= 0 && offset + bytes <= Size(), BiffUnit, "Patch outside the record data");
  uint8_t buffer[4];
  PutUInt32LE(buffer, value);
  FStream->WriteAt(FOffset + 4 + offset, buffer, bytes);
}

void TBiffRecord::ReplaceData(TMemoryStream& data) {
  vdxAssert(data.Size() == Size(), BiffUnit, "Replacement data of another size");
  if (data.Size()) FStream->WriteAt(FOffset + 4, data.Memory(), data.Size());
}

void TBiffRecord::CopyData(TStream& target) {
  const int size = Size();
  if (size == 0) return;
  std::string bytes(size_t(size), '\0');
  FStream->ReadAt(FOffset + 4, bytes.data(), size);
  target.WriteBuffer(bytes.data(), size);
}

// ---- TBiffUCS ----

void TBiffUCS::SetText(std::u16string text) {
  FText = std::move(text);
  FHash = 0;
}

void TBiffUCS::AddRun(uint16_t position, uint16_t fontIndex) {
  WriteUInt16LE(FRuns, position);
  WriteUInt16LE(FRuns, fontIndex);
}

bool TBiffUCS::IsCompressible() const {
  return AllowCompression &&
         std::all_of(FText.begin(), FText.end(), [](char16_t c) { return c < 256; });
}

void TBiffUCS::Flush(TBiffStream& stream) {
  const size_t length = FText.size();
  const size_t limit = LongLength ? 65535 : 255;
  if (length > limit)
    AssertionFailure(BiffUnit, Format("A string of %d characters does not fit its %d-bit count",
                                      {int64_t(length), LongLength ? 16 : 8}));
  const bool compressed = IsCompressible();
  const int charSize = compressed ? 1 : 2;
  const bool runs = length > 0 && FRuns.Size() >= 4;
  const int headerSize = (LongLength ? 2 : 1) + 1 + (runs ? 2 : 0) + (length ? charSize : 0);
  TBiffRecord record =
      stream.RecordCount() > 0 && stream.TailRecord().Size() + headerSize <= BiffMaxRecordData
          ? stream.TailRecord()
          : stream.AddRecord(BiffContinue);
  record.WriteInt(uint32_t(length), LongLength ? 2 : 1);
  record.WriteInt((compressed ? 0 : 0x01) | (runs ? 0x08 : 0), 1);
  if (runs) record.WriteInt(uint32_t(FRuns.Size() / 4), 2);
  if (length == 0) return;

  std::string chars(length * size_t(charSize), '\0');
  for (size_t i = 0; i < length; ++i) {
    if (compressed)
      chars[i] = char(FText[i]);
    else
      PutUInt16LE(chars.data() + 2 * i, FText[i]);
  }
  size_t done = 1;
  record.Write(chars.data(), charSize);
  const size_t fit = size_t(BiffMaxRecordData - stream.TailRecord().Size()) / size_t(charSize);
  if (fit > 0) {
    const size_t take = std::min(fit, length - done);
    if (take)
      stream.TailRecord().Write(chars.data() + done * size_t(charSize), int64_t(take) * charSize);
    done += take;
  }
  while (done < length) {
    TBiffRecord next = stream.AddRecord(BiffContinue);
    next.WriteInt(compressed ? 0 : 0x01, 1);
    const size_t take = std::min(length - done, size_t(BiffMaxRecordData - 1) / size_t(charSize));
    next.Write(chars.data() + done * size_t(charSize), int64_t(take) * charSize);
    done += take;
  }
  if (runs) stream.TailRecord().Write(FRuns.Memory(), FRuns.Size() / 4 * 4);
}

// The one-at-a-time hash of the text's little-endian bytes, taken in place: every cell text
// is hashed once on its way into the string table, which the table only looks entries up by.
uint32_t TBiffUCS::GetHashCode() {
  if (FHash == 0) FHash = HashOf(FText);
  return FHash;
}

uint32_t TBiffUCS::HashOf(std::u16string_view text) {
  if (text.empty()) return 0;
  uint32_t hash = 0;
  for (const char16_t c : text) hash = MixByte(MixByte(hash, uint8_t(c)), uint8_t(c >> 8));
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  return hash;
}

bool TBiffUCS::Equals(TBiffObject& other) {
  auto* o = dynamic_cast<TBiffUCS*>(&other);
  return o && GetHashCode() == o->GetHashCode() && FText == o->FText &&
         FRuns.Size() == o->FRuns.Size() &&
         std::equal(FRuns.Memory(), FRuns.Memory() + FRuns.Size(), o->FRuns.Memory());
}

void RemoveCR(std::u16string& text) { std::erase(text, u'\r'); }

}  // namespace report
