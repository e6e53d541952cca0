// Table files as other programs write them. The record count comes from the file size, never
// from the header, so records another process appended show at the next header read. A header
// whose lengths cannot describe the file is refused before anything is read through it, and an
// append whose lock another process holds waits for it rather than writing into a slot the
// other may take too.
#include "dbase/GSO_dBaseDBF.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "dbase/gs6_encrxm.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_tool.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int kDbfHeaderBytes = 32;
// Version 0x30 keeps a 263-byte backlink area behind the descriptors' terminator.
constexpr int kDbfFoxHeaderExtra = 296;
constexpr int kDbfPlainHeaderExtra = 33;
constexpr uint8_t kDbfDescriptorEnd = 0x0D;
// Appends under the table lock are written in blocks of about this size.
constexpr size_t kAppendBufferBytes = 1 << 20;
constexpr const char* kDbfInvalidPassword = "Password for encrypted file %s is invalid";

bool DbfKnownVersion(uint8_t version) {
  switch (version) {
    case 0x03:
    case 0x04:
    case 0x30:
    case 0x83:
    case 0x8B:
    case 0xF5:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string GSO_FieldDescriptor::Name() const {
  const char* name = reinterpret_cast<const char*>(Bytes);
  return std::string(name, strnlen(name, 11));
}

int GSO_FieldDescriptor::Offset() const { return int(GetUInt32LE(Bytes + 12)); }

GSO_dBaseDBF::GSO_dBaseDBF(std::string_view fileName, bool shared, bool readWrite,
                           std::string_view key)
    : GSO_DiskFile(DefaultExtension(fileName, gsDefaultExtension), shared, readWrite),
      FReadKey(key),
      FWriteKey(key) {
  if (!Exists()) throw ETirvaneError(gsmFileNotFound, {FileName()});
  FAlias = AnsiUpperCase(BaseName(FileName()));
  Open();
  if (ReadAt(0, FHeader, kDbfHeaderBytes) < kDbfHeaderBytes)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  FVersion = FHeader[0];
  if (!DbfKnownVersion(FVersion)) RaiseInvalidHeader();
  SetLockProtocol(TgsLokProtocol::Default);
  FHeaderLength = GetUInt16LE(FHeader + 8);
  FRecordLength = GetUInt16LE(FHeader + 10);
  FFlags = FHeader[28] & 0x07;
  FEncrypted = FHeader[15] != 0;
  if (FEncrypted && key.empty()) throw ETirvaneEncryption(gsmNoPasswordForEncrypted, {FileName()});
  if (!FEncrypted && !key.empty())
    throw ETirvaneEncryption(gsmPasswordForUnencrypted, {FileName()});
  const int extra = FVersion == 0x30 ? kDbfFoxHeaderExtra : kDbfPlainHeaderExtra;
  if (FRecordLength == 0 || FHeaderLength < extra) RaiseInvalidHeader();
  CountRecords();
  ReadDescriptors();
  // Some writers of version 0x30 tables leave the memo flag unset: the memo fields tell too.
  FMemoPresent = FVersion == 0x30 ? (FFlags & 0x02) != 0 || HasMemoField()
                                  : FVersion == 0x83 || FVersion == 0x8B || FVersion == 0xF5;
  FRecord.assign(size_t(FRecordLength) + 1, ' ');
  FRecord.back() = gsEndOfFile;
  FSaved = FRecord;
  FScratch = FRecord;
  ReadHeader();
  NotifyStatus(gsStatusTableOpened, 0);
}

GSO_dBaseDBF::~GSO_dBaseDBF() {
  try {
    if (!IsClosed()) FlushAppends();
    if (FHeaderChanged && !IsClosed()) {
      ReadHeader();
      WriteHeader();
    }
  } catch (const Exception&) {
    // A table that cannot write its header at close keeps the header it had on disk.
  }
  FMemo.reset();
  GSO_DiskFile::Close();
}

void GSO_dBaseDBF::RaiseInvalidHeader() const {
  throw ETirvaneError(gsmTableHeaderInvalid, {FileName()});
}

void GSO_dBaseDBF::CountRecords() {
  const int64_t data = FileSize() - FHeaderLength;
  FRecordCount = data <= 0 ? 0 : int(std::min<int64_t>(data / FRecordLength, INT_MAX - 2));
}

void GSO_dBaseDBF::ReadDescriptors() {
  const int area = FHeaderLength - (FVersion == 0x30 ? kDbfFoxHeaderExtra : kDbfPlainHeaderExtra);
  if (kDbfHeaderBytes + int64_t(area) > FileSize()) throw ETirvaneError(gsmErrorRead, {FileName()});
  std::vector<uint8_t> bytes(static_cast<size_t>(area));
  if (ReadAt(kDbfHeaderBytes, bytes.data(), bytes.size()) < area)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  if (FEncrypted) Cipher(FReadKey, bytes.data(), bytes.data(), bytes.size(), false);
  // Other writers may pad the header after the terminator: the descriptors end at 0x0D.
  size_t count = 0;
  while (count < size_t(area / 32) && bytes[count * 32] != kDbfDescriptorEnd) ++count;
  // A table without fields, or with a field of no bytes, is a damaged header: read on, every
  // record would be nothing or the fields behind would read their neighbours' bytes.
  if (count == 0) RaiseInvalidHeader();
  FFields.clear();
  int offset = 1, nullBits = 0;
  for (size_t i = 0; i < count; ++i) {
    GSO_FieldDescriptor field;
    std::memcpy(field.Bytes, bytes.data() + i * 32, 32);
    PutUInt32LE(field.Bytes + 12, uint32_t(offset));
    field.Bytes[28] = field.Bytes[29] = 0;
    offset += field.Length();
    // Deciphered with the wrong key the lengths are noise; said so rather than "invalid".
    if (offset > FRecordLength || field.Length() == 0) {
      if (FEncrypted) throw ETirvaneEncryption(Format(kDbfInvalidPassword, {FileName()}));
      RaiseInvalidHeader();
    }
    if (FVersion == 0x30 && AddFoxField(field, nullBits)) continue;
    const size_t number = FFields.size() + 1;
    field.Bytes[26] = uint8_t(number & 0xFF);
    field.Bytes[27] = uint8_t(number >> 8);
    FFields.push_back(field);
  }
  if (FFields.empty() || (FNullFlagsLength > 0 && nullBits > 8 * FNullFlagsLength))
    RaiseInvalidHeader();
  if (FEncrypted && offset != FRecordLength)
    throw ETirvaneEncryption(Format(kDbfInvalidPassword, {FileName()}));
}

// Version 0x30 descriptors carry flags in byte 18: 1 a system field (the null flags, which no
// user sees), 2 a field that may hold null. Each such field has a bit in the null flags, in
// field order, after the bit a variable-length field keeps for its length.
bool GSO_dBaseDBF::AddFoxField(GSO_FieldDescriptor& field, int& nullBits) {
  const uint8_t flags = field.Bytes[18];
  if (flags & 0x01) {
    if (field.Type() == '0') {
      FNullFlagsOffset = field.Offset();
      FNullFlagsLength = field.Length();
    }
    return true;
  }
  if (field.Type() == 'V' || field.Type() == 'Q') ++nullBits;
  if (flags & 0x02) {
    field.Bytes[28] = uint8_t((nullBits + 1) & 0xFF);
    field.Bytes[29] = uint8_t((nullBits + 1) >> 8);
    ++nullBits;
  }
  return false;
}

bool GSO_dBaseDBF::HasMemoField() const {
  for (const GSO_FieldDescriptor& field : FFields)
    if (field.Type() == 'M' || field.Type() == 'G') return true;
  return false;
}

bool GSO_dBaseDBF::FieldIsNull(const GSO_FieldDescriptor& field) {
  const int bit = field.NullBit();
  if (bit < 0 || FNullFlagsLength == 0) return false;
  const char* flags = RecordBuffer() + FNullFlagsOffset;
  return (uint8_t(flags[bit / 8]) >> (bit % 8)) & 1;
}

void GSO_dBaseDBF::ClearNull(const GSO_FieldDescriptor& field) {
  const int bit = field.NullBit();
  if (bit < 0 || FNullFlagsLength == 0) return;
  RecordBuffer()[FNullFlagsOffset + bit / 8] &= char(~(1 << (bit % 8)));
}

void GSO_dBaseDBF::NotifyStatus(int code, int) {
  if (code == gsStatusRecordRead || code == gsStatusRecordWritten) FRecordChanged = false;
}

void GSO_dBaseDBF::ReadHeader() {
  FlushAppends();
  if (!IsShared()) return;
  if (ReadAt(0, FHeader, kDbfHeaderBytes) < kDbfHeaderBytes)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  CountRecords();
}

void GSO_dBaseDBF::WriteHeader() {
  if (!IsReadWrite() || !FHeaderChanged || FTableLocked) return;
  const TDateTime now = Now();
  int year, month, day, hour, minute, second, msec;
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second, msec);
  // Years since 1900, as the other programs that read the header count them.
  FHeader[1] = uint8_t(year - 1900);
  FHeader[2] = uint8_t(month);
  FHeader[3] = uint8_t(day);
  PutUInt32LE(FHeader + 4, uint32_t(FRecordCount));
  FHeader[28] |= FFlags;
  FHeader[15] = FEncrypted ? 1 : 0;
  PutUInt32LE(FHeader + 16, uint32_t(((hour * 64 + minute) * 64 + second) * 1024 + msec));
  PutUInt32LE(FHeader + 20, uint32_t(FUserNumber));
  WriteAt(0, FHeader, kDbfHeaderBytes);
  FHeaderChanged = false;
}

void GSO_dBaseDBF::Close() {
  try {
    TakeUnreadRecord();
  } catch (const ETirvaneError&) {
    // Closing never raises; the record stays unread and asking for it raises the read error.
  }
  GSO_DiskFile::Close();
}

void GSO_dBaseDBF::ReadRecordAt(int number) {
  FlushAppends();
  NotifyStatus(gsStatusReading, number);
  // An enciphered table reads at once: its keys may change before the bytes are asked for.
  if ((IsShared() && !FPlaceUnread) || !FReadKey.empty())
    ReadRecordBytes(number);
  else
    FRecordUnread = true;
  FRecordNumber = number;
  NotifyStatus(gsStatusRecordRead, number);
}

void GSO_dBaseDBF::ReadRecordBytes(int number) {
  ReadBytesOf(number, FRecord.data());
  FSaved = FRecord;
  FRecordUnread = false;
}

void GSO_dBaseDBF::ReadRecordInto(int number, char* record) {
  FlushAppends();
  ReadBytesOf(number, record);
}

void GSO_dBaseDBF::ReadBytesOf(int number, char* record) {
  const int64_t at = FHeaderLength + int64_t(number - 1) * FRecordLength;
  if (ReadAt(at, record, size_t(FRecordLength)) < FRecordLength)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  if (!FReadKey.empty()) Cipher(FReadKey, record, record, size_t(FRecordLength), false);
}

void GSO_dBaseDBF::GoToRecord(int position) {
  if (position == 0) return;
  if (FRecordCount == 0) ReadHeader();
  if (FRecordCount == 0) {
    FEOF = FBOF = true;
    return;
  }
  FEOF = FBOF = false;
  int target;
  switch (position) {
    case gsCurrentRecord:
      target = FRecordNumber;
      break;
    case gsLastRecord:
      target = FRecordCount;
      break;
    case gsFirstRecord:
      target = 1;
      break;
    case gsPriorRecord:
      if (FRecordNumber == 1) {
        FBOF = true;
        return;
      }
      target = FRecordNumber - 1;
      break;
    case gsNextRecord:
      target = FRecordNumber + 1;
      break;
    default:
      target = position;
  }
  if (target <= 0) throw ETirvaneError(gsmRecordNotInTable, {target, FileName()});
  if (target > FRecordCount) {
    ReadHeader();
    if (target > FRecordCount + 1) throw ETirvaneError(gsmRecordNotInTable, {target, FileName()});
    if (target == FRecordCount + 1) {
      FEOF = true;
      return;
    }
  }
  ReadRecordAt(target);
}

void GSO_dBaseDBF::WriteRecordAt(int number, bool withEndMark) {
  TakeUnreadRecord();
  FlushAppends();
  const char* source = FRecord.data();
  if (!FWriteKey.empty()) {
    Cipher(FWriteKey, FRecord.data(), FScratch.data(), size_t(FRecordLength), true);
    FScratch.back() = gsEndOfFile;
    source = FScratch.data();
  }
  const int64_t at = FHeaderLength + int64_t(number - 1) * FRecordLength;
  WriteAt(at, source, size_t(FRecordLength) + (withEndMark ? 1 : 0));
}

// Records appended under the table lock (or to an exclusive table) no one else can be reading:
// they are collected and written in large blocks, and the header once at the end.
void GSO_dBaseDBF::BufferAppend() {
  TakeUnreadRecord();
  NotifyStatus(gsStatusWriting, 0);
  FRecordChanged = true;
  FHeaderChanged = true;
  FRecord[0] = ' ';
  FRecordNumber = ++FRecordCount;
  if (FPending.empty()) FPendingFirst = FRecordNumber;
  const size_t at = FPending.size();
  FPending.insert(FPending.end(), FRecord.begin(), FRecord.begin() + FRecordLength);
  if (!FWriteKey.empty())
    Cipher(FWriteKey, FPending.data() + at, FPending.data() + at, size_t(FRecordLength), true);
  if (FPending.size() >= kAppendBufferBytes) FlushAppends();
  FEOF = FBOF = false;
  NotifyStatus(gsStatusRecordWritten, 0);
  if (FAutoFlush) Flush();
  FSaved = FRecord;
}

void GSO_dBaseDBF::FlushAppends() {
  if (FPending.empty()) return;
  FPending.push_back(gsEndOfFile);
  try {
    WriteAt(FHeaderLength + int64_t(FPendingFirst - 1) * FRecordLength, FPending.data(),
            FPending.size());
  } catch (...) {
    FPending.pop_back();
    throw;
  }
  FPending.clear();
}

void GSO_dBaseDBF::AppendRecord() {
  if (FTableLocked || !IsShared()) return BufferAppend();
  TakeUnreadRecord();
  WaitForAppendLock();
  try {
    NotifyStatus(gsStatusWriting, 0);
    FRecordChanged = true;
    FHeaderChanged = true;
    ReadHeader();
    FRecord[0] = ' ';
    FRecordNumber = ++FRecordCount;
    WriteRecordAt(FRecordNumber, true);
    WriteHeader();
  } catch (...) {
    UnlockTable();
    throw;
  }
  UnlockTable();
  FEOF = FBOF = false;
  NotifyStatus(gsStatusRecordWritten, 0);
  if (FAutoFlush) Flush();
  FSaved = FRecord;
}

void GSO_dBaseDBF::PutRecord(int number) {
  NotifyStatus(gsStatusWriting, number);
  if (number <= 0 || number > FRecordCount) {
    AppendRecord();
    return;
  }
  FHeaderChanged = true;
  WriteRecordAt(number, false);
  FRecordNumber = number;
  // Under the table lock no other program changes the header, and this one writes it when the
  // lock ends.
  if (FTableLocked) {
    FlushAppends();
  } else {
    ReadHeader();
    WriteHeader();
  }
  NotifyStatus(gsStatusRecordWritten, number);
  if (FAutoFlush) Flush();
  FSaved = FRecord;
}

bool GSO_dBaseDBF::LockLevel(uint32_t offset, uint32_t length) {
  if (FTableLocked) {
    AddLockLevel();
    return true;
  }
  return LockRange(offset, length);
}

bool GSO_dBaseDBF::LockAppend() { return LockLevel(AppendLockOffset(), 1); }

bool GSO_dBaseDBF::WaitForAppendLock() {
  if (FTableLocked || !IsShared()) return false;
  WaitForLock({AppendLockOffset(), 1});
  return true;
}

uint32_t GSO_dBaseDBF::AppendLockOffset() const {
  // The FoxPro kind appends under the record-lock base while the table has no structural
  // index, under the base of its index scheme when it has one.
  return FoxLocks() && !HasProductionIndex() ? FLocks.A : FLocks.B;
}

bool GSO_dBaseDBF::FoxLocks() const {
  return FInForce == TgsLokProtocol::Default || FInForce == TgsLokProtocol::FoxLock;
}

bool GSO_dBaseDBF::LockTable() {
  if (!LockLevel(FLocks.A, FLocks.C)) return false;
  FTableLocked = true;
  ReadHeader();
  return true;
}

bool GSO_dBaseDBF::LockAll() {
  if (!LockLevel(0, gsWholeFileLength)) return false;
  FTableLocked = true;
  ReadHeader();
  return true;
}

bool GSO_dBaseDBF::LockRecord() {
  if (!LockLevel(RecordLockOffset(), 1)) return false;
  // The record as the file holds it now: another process may have written it since it was
  // read, and an edit of the bytes read before would undo that write.
  if (IsShared() && !FTableLocked && LockCount() == 1 && FRecordNumber >= 1 &&
      FRecordNumber <= FRecordCount)
    ReadRecordBytes(FRecordNumber);
  return true;
}

uint32_t GSO_dBaseDBF::RecordLockOffset() const {
  // Offsets are 32-bit file positions: they wrap as the protocol's other users compute them.
  const uint32_t r = uint32_t(FRecordNumber);
  switch (FInForce) {
    case TgsLokProtocol::DB4Lock:
      return FLocks.B - r - 1;
    case TgsLokProtocol::ClipLock:
      return FLocks.A + r;
    case TgsLokProtocol::Default:
    case TgsLokProtocol::FoxLock:
      break;
  }
  // The scheme follows the header's structural-index flag, as with every program sharing the
  // table, whether or not this one has the index open.
  if (HasProductionIndex()) return FLocks.B - r;
  return FLocks.A + uint32_t(FHeaderLength) + (r - 1) * uint32_t(FRecordLength);
}

bool GSO_dBaseDBF::UnlockTable() {
  if (FTableLocked && LockCount() == 1) FlushAppends();
  Unlock();
  if (FTableLocked && LockCount() == 0) {
    FTableLocked = false;
    WriteHeader();
  }
  return true;
}

void GSO_dBaseDBF::SetLockProtocol(TgsLokProtocol protocol) {
  FProtocol = protocol;
  FInForce =
      protocol == TgsLokProtocol::Default && ClipperKind() ? TgsLokProtocol::ClipLock : protocol;
  FLocks = LockValuesOf(FInForce);
  if (FMemo) FMemo->SetLockProtocol(FInForce);
}

void GSO_dBaseDBF::SetKeys(std::string_view readKey, std::string_view writeKey) {
  FReadKey = readKey;
  FWriteKey = writeKey;
  if (FMemo) FMemo->SetKeys(readKey, writeKey);
}

void GSO_dBaseDBF::RewriteDescriptors() {
  const int area = FHeaderLength - (FVersion == 0x30 ? kDbfFoxHeaderExtra : kDbfPlainHeaderExtra);
  std::vector<uint8_t> bytes(static_cast<size_t>(area));
  if (ReadAt(kDbfHeaderBytes, bytes.data(), bytes.size()) < area)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  if (!FReadKey.empty()) Cipher(FReadKey, bytes.data(), bytes.data(), bytes.size(), false);
  if (!FWriteKey.empty()) Cipher(FWriteKey, bytes.data(), bytes.data(), bytes.size(), true);
  WriteAt(kDbfHeaderBytes, bytes.data(), bytes.size());
  FEncrypted = !FWriteKey.empty();
  FHeaderChanged = true;
  WriteHeader();
}

void GSO_dBaseDBF::ReopenWithKey(std::string_view key) {
  FMemo.reset();
  GSO_DiskFile::Close();
  Open();
  if (ReadAt(0, FHeader, kDbfHeaderBytes) < kDbfHeaderBytes)
    throw ETirvaneError(gsmErrorRead, {FileName()});
  CountRecords();
  FReadKey = FWriteKey = key;
  FEncrypted = !key.empty();
}

GSobjMemo* GSO_dBaseDBF::OpenMemo() {
  if (FMemo) return FMemo.get();
  const std::string key = FEncrypted ? FReadKey : std::string();
  switch (FVersion) {
    case 0x83:
      FMemo = std::make_unique<GSobjMemo>(FVersion, IsShared(), IsReadWrite(), key, FileName());
      break;
    case 0x8B:
      FMemo = std::make_unique<GSobjMemo4>(FVersion, IsShared(), IsReadWrite(), key, FileName());
      break;
    case 0x30:
      if (!FMemoPresent) return nullptr;
      [[fallthrough]];
    case 0xF5:
      FMemo = std::make_unique<GSobjFXMemo20>(FVersion, IsShared(), IsReadWrite(), key, FileName());
      break;
    default:
      return nullptr;
  }
  FMemo->SetLockProtocol(FInForce);
  FMemo->SetKeys(FReadKey, FWriteKey);
  return FMemo.get();
}

void GSO_dBaseDBF::Flush() {
  FlushAppends();
  WriteHeader();
  GSO_DiskFile::Flush();
  if (FMemo) FMemo->Flush();
  NotifyStatus(gsStatusFlushed, FRecordNumber);
}

void GSO_dBaseDBF::Rename(std::string_view newName) {
  FlushAppends();
  GSobjMemo* memo = FMemoPresent ? OpenMemo() : nullptr;
  GSO_DiskFile::Rename(newName);
  if (memo) memo->RenameMemo(FileName());
}
