// The table file: the fixed header, the field descriptors and the fixed-length records of a
// dBase III, dBase IV or FoxPro table, the current record in a buffer, moves, appends and
// rewrites, the table's memo file, and the byte-range locks of its protocol. Typed field
// access, indexes and filters are built on top of it. A table is never created here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/GSO_DiskFile.h"
#include "dbase/GSobjMemo.h"

// Navigation codes of GoToRecord; a positive number is a record number.
enum : int {
  gsNextRecord = -1,
  gsPriorRecord = -2,
  gsFirstRecord = -3,
  gsLastRecord = -4,
  gsCurrentRecord = -5,
};

// Codes of NotifyStatus.
enum : int {
  gsStatusRecordBlanked = 0,
  gsStatusTableOpened = 2,
  gsStatusReading = 4,
  gsStatusWriting = 5,
  gsStatusRecordRead = 6,
  gsStatusRecordWritten = 7,
  gsStatusFlushed = 8,
};

// One 32-byte field descriptor as read, with the field's record offset in bytes 12-15, its
// number in bytes 26-27 and, for a field that may hold null, its bit in the table's null flags
// plus one in bytes 28-29 (kept in memory only, never written back).
struct GSO_FieldDescriptor {
  uint8_t Bytes[32];

  std::string Name() const;
  char Type() const { return char(Bytes[11]); }
  // C fields keep the high byte of their length in the decimal count.
  int Length() const { return Type() == 'C' ? Bytes[16] | Bytes[17] << 8 : Bytes[16]; }
  int Decimals() const { return Type() == 'C' ? 0 : Bytes[17]; }
  int Offset() const;
  int Number() const { return Bytes[26] | Bytes[27] << 8; }
  int NullBit() const { return (Bytes[28] | Bytes[29] << 8) - 1; }
};

class GSO_dBaseDBF : public GSO_DiskFile {
public:
  // Opens the table (".DBF" added when the name has no extension) and reads its header and
  // descriptors. An empty key means none; a key for a plain table, or none for an enciphered
  // one, raises ETirvaneEncryption, and so do descriptors that do not fit the record once
  // deciphered. A header that cannot be right raises "Table Header for %s is invalid".
  GSO_dBaseDBF(std::string_view fileName, bool shared, bool readWrite, std::string_view key);
  ~GSO_dBaseDBF() override;

  // Reads the record the table stands on first, if it is unread, so that its bytes stay.
  void Close() override;
  void Flush() override;
  void Rename(std::string_view newName) override;

  // Writes the record buffer as a new record at the end (with the end-of-file mark), under
  // the append lock; waits for that lock as for a memo lock when another holds it. While the
  // table lock is held, or on an exclusive table, records collect in a write buffer instead
  // and the header waits for the end of the lock, a flush or the close.
  virtual void AppendRecord();
  // Writes the records still in the append buffer (reads, rewrites, flushes and unlocks do).
  void FlushAppends();
  virtual void NotifyStatus(int code, int value);
  // A record number or a navigation code; 0 does nothing.
  virtual void GoToRecord(int position);
  // Reads record number's bytes, deciphered, into record (RecordLength bytes) without moving to
  // it: a pass over every record (an index build) reads each once and keeps none.
  void ReadRecordInto(int number, char* record);
  virtual bool LockAppend();
  // The append lock of a shared table not locked whole, waited for (GSO_DiskFile::WaitForLock);
  // whether it was taken, to be released by UnlockTable.
  bool WaitForAppendLock();
  virtual bool LockTable();
  virtual bool LockAll();
  virtual bool UnlockTable();
  // Locks the current record and, on a shared table, reads it again from the file.
  virtual bool LockRecord();
  // Rewrites record number from the buffer; a number outside 1..count appends instead.
  virtual void PutRecord(int number);
  // Sets the protocol and places the locks of LocksInForce from now on.
  virtual void SetLockProtocol(TgsLokProtocol protocol);

  // The memo file, opened on first use; null for a version without one.
  GSobjMemo* OpenMemo();
  // Opens the file again after it was replaced by a copy enciphered with key (empty: plain),
  // re-reading the header; the memo file is opened again on next use.
  void ReopenWithKey(std::string_view key);
  // Re-reads the header of a shared table and the record count from the file size.
  void ReadHeader();
  // Writes the header when it changed, the file is writable and no table lock is held.
  void WriteHeader();
  void SetUserNumber(int32_t value) { FUserNumber = value; }
  // Flag bit 0 of the header: a production index file (same name as the table) goes with it.
  bool HasProductionIndex() const { return (FFlags & 0x01) != 0; }
  void SetProductionIndex() {
    FFlags |= 0x01;
    FHeaderChanged = true;
    WriteHeader();
  }
  void SetAutoFlush(bool value) { FAutoFlush = value; }

  uint8_t Version() const { return FVersion; }
  const std::string& Alias() const { return FAlias; }
  int HeaderLength() const { return FHeaderLength; }
  int RecordLength() const { return FRecordLength; }
  int RecordCount() const { return FRecordCount; }
  int RecordNumber() const { return FRecordNumber; }
  bool IsBOF() const { return FBOF; }
  bool IsEOF() const { return FEOF; }
  bool IsEncrypted() const { return FEncrypted; }
  // The key that deciphers what is read and the one that enciphers what is written (equal but
  // while a password change re-keys the files).
  const std::string& ReadKey() const { return FReadKey; }
  const std::string& WriteKey() const { return FWriteKey; }
  bool HasMemo() const { return FMemoPresent; }
  bool IsTableLocked() const { return FTableLocked; }
  const uint8_t* Header() const { return FHeader; }
  // The fields a user sees: a version 0x30 table's system field of null flags is not one.
  int FieldCount() const { return int(FFields.size()); }
  const GSO_FieldDescriptor& Field(int index) const { return FFields[size_t(index)]; }
  // Whether the current record holds null in the field (only fields that may hold null do),
  // and the field's null flag cleared, as a value written into it wants.
  bool FieldIsNull(const GSO_FieldDescriptor& field);
  void ClearNull(const GSO_FieldDescriptor& field);
  // The current record: RecordLength bytes, then the end-of-file mark.
  char* RecordBuffer() {
    TakeUnreadRecord();
    return FRecord.data();
  }
  // The record as last read or written.
  const char* SavedRecord() {
    TakeUnreadRecord();
    return FSaved.data();
  }
  bool IsDeleted() {
    TakeUnreadRecord();
    return !FRecord.empty() && FRecord[0] != ' ';
  }
  bool RecordChanged() const { return FRecordChanged; }
  void SetRecordChanged() { FRecordChanged = true; }
  TgsLokProtocol LockProtocol() const { return FProtocol; }
  // The protocol whose locks are placed: the one set, except that Default follows the table's
  // family, so that the other programs sharing the table see its locks: ClipLock for a table
  // of the Clipper kind (see ClipperKind), FoxLock's values for any other.
  TgsLokProtocol LocksInForce() const { return FInForce; }

protected:
  // A table of the Clipper kind: dBase III with a ".dbt" memo file.
  virtual bool ClipperKind() const { return FVersion == 0x83; }
  // Reads the record a table opened alone was placed on without its bytes, if it was.
  void TakeUnreadRecord() {
    if (FRecordUnread) ReadRecordBytes(FRecordNumber);
  }
  // Record number's bytes into the record buffer and the saved record.
  void ReadRecordBytes(int number);
  // Records and memo contents are read with readKey and written with writeKey.
  void SetKeys(std::string_view readKey, std::string_view writeKey);
  // Rewrites the descriptor area from the read key to the write key, and the header's
  // encryption flag after it.
  void RewriteDescriptors();
  // While set, a shared table too is placed on a record without reading it (see
  // FRecordUnread): for a seek, which finds the record by its key in the index and whose
  // caller may never look at the bytes.
  void SetPlaceUnread(bool value) { FPlaceUnread = value; }
  // For moves that end before or behind the records without reading one.
  void SetEnds(bool bof, bool eof) {
    FBOF = bof;
    FEOF = eof;
  }

private:
  void ReadDescriptors();
  void CountRecords();
  void ReadRecordAt(int number);
  // Record number's bytes as read (deciphered) into record.
  void ReadBytesOf(int number, char* record);
  void WriteRecordAt(int number, bool withEndMark);
  void BufferAppend();
  bool LockLevel(uint32_t offset, uint32_t length);
  // Whether the locks in force are the FoxPro kind's (Default's values are theirs).
  bool FoxLocks() const;
  uint32_t RecordLockOffset() const;
  uint32_t AppendLockOffset() const;
  [[noreturn]] void RaiseInvalidHeader() const;
  // Takes a version 0x30 table's system field aside (true) and numbers its null bits.
  bool AddFoxField(GSO_FieldDescriptor& field, int& nullBits);
  bool HasMemoField() const;

  std::string FAlias;
  // The read key deciphers what is read, the write key enciphers what is written.
  std::string FReadKey, FWriteKey;
  uint8_t FVersion = 0;
  uint8_t FHeader[32] = {};
  int FHeaderLength = 0;
  int FRecordLength = 0;
  int FRecordCount = 0;
  uint8_t FFlags = 0;
  std::vector<GSO_FieldDescriptor> FFields;
  // The record offset and length of the null flags, 0 when the table has none.
  int FNullFlagsOffset = 0, FNullFlagsLength = 0;
  int FRecordNumber = 0;
  bool FBOF = true;
  bool FEOF = false;
  std::vector<char> FRecord, FSaved, FScratch;
  // Appended records not yet written, the first of them numbered FPendingFirst.
  std::vector<char> FPending;
  int FPendingFirst = 0;
  bool FHeaderChanged = false;
  bool FRecordChanged = false;
  // A table opened alone is placed on a record without reading it: only this object writes
  // the file, so the bytes read when first asked for are the bytes read now, and a search
  // that only places the table on its record reads none. A shared table is where a seek
  // placed it (FPlaceUnread): the bytes are then the record as the file holds it when they
  // are first asked for, as the other programs sharing these tables read the record a seek
  // lands on, and a record lock reads them again as ever.
  bool FRecordUnread = false;
  bool FPlaceUnread = false;
  bool FTableLocked = false;
  bool FAutoFlush = false;
  bool FMemoPresent = false;
  bool FEncrypted = false;
  TgsLokProtocol FProtocol = TgsLokProtocol::Default;
  TgsLokProtocol FInForce = TgsLokProtocol::Default;
  TgsLockValues FLocks;
  int32_t FUserNumber = 0;
  std::unique_ptr<GSobjMemo> FMemo;
};
