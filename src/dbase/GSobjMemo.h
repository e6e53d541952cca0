// The memo files that hold a table's variable-length M, B and G contents: the dBase III file
// (".dbt", 512-byte blocks, contents ended by two 0x1A), the dBase IV file (".dbt", block
// headers and a list of free runs) and the FoxPro file (".fpt", big-endian block headers). A
// memo file is opened by its table and never created here. Lengths read from the file are
// checked against its size before anything is allocated for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/GSO_DiskFile.h"

// The dBase III memo file, and the base of the two other kinds.
class GSobjMemo : public GSO_DiskFile {
public:
  // Opens the memo file of the table named tableFileName for its version byte; raises "File %s
  // could not be found" when it is missing and "Memo record is bad in %s" for a block size the
  // file cannot have. A non-empty key enciphers the contents.
  GSobjMemo(uint8_t version, bool shared, bool readWrite, std::string_view key,
            std::string_view tableFileName);

  // The memo file name of a table: its extension replaced by ".dbt" (versions 0x83, 0x8B) or
  // ".fpt" (0x30, 0xF5).
  static std::string MemoFileName(std::string_view tableFileName, uint8_t version);

  uint32_t BlockSize() const { return FBlockSize; }
  int DataOffset() const { return FDataOffset; }
  // The read key deciphers contents, the write key enciphers them (they differ only while a
  // table's key is being changed).
  void SetKeys(std::string_view readKey, std::string_view writeKey);

  // Length of the content starting at block (0 for block 0). The three reads raise "Memo
  // record is bad in %s" for a block at or past the file's end.
  int64_t MemoLength(uint32_t block);
  // Reads up to length bytes of the content at block into buffer; length becomes the bytes
  // read. Block 0 gives length 0 and a zero byte in buffer.
  void ReadMemo(void* buffer, uint32_t block, size_t& length);
  // The whole content of block ("" for block 0), its length found once.
  std::string ReadContent(uint32_t block);
  // Writes length bytes as the content that replaced the one at block (0: none) and returns
  // the block it now starts at, also stored in block. Nothing happens for an empty content at
  // block 0. A shared file waits for its memo lock first.
  uint32_t WriteMemo(const void* data, uint32_t& block, size_t length);

  virtual void SetLockProtocol(TgsLokProtocol protocol);
  // Follows the table to newTableName with the memo file's own extension.
  virtual void RenameMemo(std::string_view newTableName);

protected:
  // Where a content of length bytes goes, given the old content at FCurrentBlock occupying
  // FBlockCount blocks; prepares FBlockHeader.
  virtual uint32_t AllocateBlocks(size_t length);
  virtual void ReleaseBlocks(uint32_t block);
  // Bytes written behind a content.
  virtual size_t TerminatorLength() const { return 2; }
  // The stored length, data offset included, from the first bytes of the block.
  virtual int64_t StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block);
  // Writes the file name's first 8 characters into the header, as dBase memo files keep it.
  virtual bool KeepsNameInHeader() const { return true; }

  // Length including the data offset; raises "Memo record is bad in %s" for a header or
  // length the file cannot hold.
  int64_t ContentLength(uint32_t block);
  // The bytes of a plain dBase III content from block up to its end mark or the file's end.
  std::string ScanToEndMark(uint32_t block);
  int64_t BlockOffset(uint32_t block) const { return int64_t(block) * FBlockSize; }
  [[noreturn]] void RaiseBadMemo() const;
  void RaiseBeyondEnd(uint32_t block);
  // Bytes between the block start and the content: the block header, and the plain length
  // of an enciphered dBase III content.
  size_t ContentStart() const;
  // Takes needed blocks at the header's next free block (the first 4 header bytes, big-endian
  // or not) unless the old content has room; the dBase III and FoxPro rule.
  uint32_t AllocateAtNextFree(uint32_t needed, bool bigEndian);

  uint8_t FVersion;
  uint32_t FBlockSize = 512;
  int FDataOffset = 0;
  uint32_t FCurrentBlock = 0;
  uint32_t FBlockCount = 0;
  uint8_t FBlockHeader[8] = {};
  bool FEncrypted = false;
  // An enciphered dBase III content starts with its length in plain: contents are read with
  // the read key's layout and written with the write key's (they differ while re-keying).
  bool FPrefixKind = true;
  bool FLengthPrefix = false;
  bool FWriteLengthPrefix = false;
  std::string FReadKey, FWriteKey;
  TgsLokProtocol FProtocol = TgsLokProtocol::Default;
  TgsLockSpan FLockSpan;
};

// The dBase IV memo file: an 8-byte header in each content's first block and first-fit reuse
// of freed runs.
class GSobjMemo4 : public GSobjMemo {
public:
  GSobjMemo4(uint8_t version, bool shared, bool readWrite, std::string_view key,
             std::string_view tableFileName);

protected:
  uint32_t AllocateBlocks(size_t length) override;
  void ReleaseBlocks(uint32_t block) override;
  size_t TerminatorLength() const override { return 0; }
  int64_t StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block) override;

private:
  void LinkFreeRun(uint32_t predecessor, uint32_t next);
};

// The FoxPro memo file: big-endian numbers, block size in the header.
class GSobjFXMemo20 : public GSobjMemo {
public:
  GSobjFXMemo20(uint8_t version, bool shared, bool readWrite, std::string_view key,
                std::string_view tableFileName);

protected:
  uint32_t AllocateBlocks(size_t length) override;
  size_t TerminatorLength() const override { return 0; }
  int64_t StoredLength(const uint8_t* header, size_t headerBytes, uint32_t block) override;
  bool KeepsNameInHeader() const override { return false; }
};
