// Multiple index files of the dBase IV kind (".mdx"): up to 48 tags listed in name order in a
// tag table in the file header; addresses count 512-byte units and a page takes the block
// length (1024 bytes). Character keys are blank-padded text, date keys doubles and numeric
// keys 12-byte packed decimals. Tags may be unique, descending (stored descending) and have a
// FOR condition; equal keys are not ordered by record number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dbase/gs6_indx.h"

inline constexpr int gsMdxUnit = 512;
inline constexpr int gsMdxMaxTags = 48;

// The 12-byte packed decimal of value: exponent + 52, the digit positions (* 4 + 1, 0x80 when
// negative), the 15 most significant digits two per byte. Exponents above 15 give fifteen nines.
std::array<uint8_t, 12> PackDecimal(double value);
double UnpackDecimal(const uint8_t* bytes);

// A packed decimal as seeks order it (see GSobjMDXTag::CompareAt): sign (0 for zero), exponent
// byte and the digit bytes as one number, the first highest.
struct TPackedOrderKey {
  int Sign = 0;
  uint8_t Exponent = 0;
  uint64_t Digits = 0;
};

class GSobjMDXTag : public GSobjIndexTag {
public:
  // The tag of the header at headerBlock (-1: a new tag, which takes the next page).
  GSobjMDXTag(GSobjIndexFile* file, std::string_view name, int32_t headerBlock);

  // 'C' the text (trimmed when trim is set); 'D' the Julian day as a double, 1.0E+100 for no
  // date; 'N' the value through its packed decimal and back.
  void NormalizeKey(TgsVariant& key, bool trim) override;
  bool DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                 bool unique) override;
  bool AddKey(const GSobjIndexKeyData& key) override;
  int32_t ReadRootPage() override;
  // Raises "Index file %s is corrupted" for a page inside the file header or outside the file
  // and a count above the maximum.
  void ReadRawNode(int32_t page, TRawNode& node) override;
  void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) override;
  int32_t DescendLink(TRawNode& node, int index, GSobjIndexKeyData& entry) override;
  // A numeric entry of a page StoredOrder found in order (2) is compared as its packed
  // decimal, against the sought key packed once: unpacking costs more than the compare.
  int CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                GSobjIndexKeyData& scratch) override;
  int HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                   GSobjIndexKeyData& scratch) override;
  // 2 for a numeric page whose packed decimals are all in the form PackDecimal writes and in
  // order (compared as packed), else what RawInOrder finds.
  int8_t StoredOrder(TRawNode& node) override;
  void WriteNode(GSobjIndexKey& node) override;
  // False (nothing taken over) when the header cannot be right: key type other than C, N, D,
  // key length not the type's or outside 1-240, entry size or maximum keys not the key
  // length's, root inside the file header or outside the file, no key expression.
  bool LoadHeader();
  void ReadTagHeader() override;
  void WriteTagHeader() override;
  // Builds the tree from the table's records 1 to count and writes the header.
  void Build();

  int32_t HeaderBlock() const { return FHeaderBlock; }
  void SetHeaderBlock(int32_t block) { FHeaderBlock = block; }
  int EntrySize() const { return FEntrySize; }
  int MaxKeys() const { return FMaxKeys; }

private:
  friend class GSobjSortMDX;
  void SetSizes(int keyLength);
  int PageBytes() const;
  int64_t Address(int32_t block) const { return int64_t(block) * gsMdxUnit; }
  void PutKey(uint8_t* at, const TgsVariant& key) const;
  // Writes a page at block: count, the previous block, entries from..to of node.
  void WriteEntries(int32_t block, int32_t previous, const GSobjIndexKey& node, int from, int to);
  // Takes a page block for the tag, chaining it after the tag's last one.
  int32_t AllocateTagPage(int32_t& previous);

  // The packed decimal of the key CompareAt compares last, when one that unpacks to it
  // exactly compares as packed (see PackedOrderCompare).
  bool SoughtPacked(const TgsVariant& key);
  // CompareAt of an entry that is not the sentinel.
  int CompareOwn(const TRawNode& node, int index, const TgsVariant& key, int prefixResult);

  int32_t FHeaderBlock;
  int FEntrySize = 0;
  int32_t FFirstBlock = 0, FLastBlock = 0;
  double FPackedFrom = 0;
  TPackedOrderKey FPacked;
  bool FPackedKnown = false, FPackedExact = false;
};

class GSobjMDXFile : public GSobjIndexFile {
public:
  // Opens name (".mdx" when it has no extension, the table's folder when it has no folder)
  // and reads its header and tags; header sizes that cannot be right or a damaged tag header
  // mark the file corrupted. A missing file is made when create is set, with an empty tag
  // table. Opening the table's own index file sets the table's production-index flag.
  GSobjMDXFile(GSO_dBHandler* table, std::string_view name, bool create = false);
  // Writes the date, tag count and next free block into the header of a changed file.
  ~GSobjMDXFile() override;
  // Writes the date, the number of tags and the next free block into the header of a changed
  // file first.
  void Close() override;

  // Adds (or replaces) the named tag, keeping the tag table in name order. A tag beyond the
  // table's capacity (48) is refused ("Index file %s cannot take another tag: it holds at
  // most %d tags") before anything is written. New files start their pages behind the whole
  // table, at block 6.
  bool AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
              bool ascending, bool unique) override;
  bool DeleteTag(std::string_view name);
  int32_t AllocatePage() override;
  int32_t ResetPageCounter() override;
  void ForgetPageCounter() override { FPageCounter = -1; }
  void WritePage(int64_t address, const void* buffer, size_t length) override;
  void Reindex() override;
  void RenameFile(std::string_view newName) override;

  GSobjMDXTag* Tag(int index) const { return static_cast<GSobjMDXTag*>(TagAt(index)); }
  int BlockLength() const { return FBlockLength; }
  int PageUnits() const { return FPageUnits; }
  int HeaderLength() const { return FHeaderLength; }

private:
  // The tags the table can list without reaching the first page: 48, fewer in files whose
  // pages begin right after a 2048-byte header.
  int TagCapacity() const;
  bool ReadFileHeader();
  void CreateFileHeader();
  void WriteTagTable();

  int FBlockLength = 1024;
  int FPageUnits = 2;
  int FHeaderLength = 2048;
  // Where the tag table must end: the first page's address.
  int64_t FTableEnd = 0;
  int32_t FPageCounter = -1;
  bool FChanged = false;
};

// Makes ".mdx" files open through GSO_dBHandler::OpenIndexFile (the library's start-up does).
void RegisterMDXFormat();
void UnregisterMDXFormat();
