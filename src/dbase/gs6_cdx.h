// Compound index files (".cdx"): any number of tags in one file, listed in a directory that is
// itself a tag whose keys are the tag names and whose links are the tags' header addresses.
// Addresses are byte offsets; pages take 512 bytes, a tag header 1024. Leaves pack record
// number, duplicate and trailing counts into a few bytes per key; interior entries hold whole
// keys with big-endian record numbers and children. Equal keys are ordered by record number,
// and a descending tag stores its keys ascending and only mirrors navigation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbase/gs6_indx.h"

inline constexpr int gsCdxPageSize = 512;
inline constexpr int gsCdxHeaderSize = 1024;
inline constexpr int gsCdxMaxKeyLength = 240;

enum : uint8_t { gsCollationNone = 0, gsCollationMachine = 1, gsCollationGeneral = 2 };

// The GENERAL collation's sort string of text: a weight byte per character (two for the
// expanding ones), then the accent bytes or-ed with 0xF0, trailing 0xF0 bytes dropped.
std::string GeneralSortString(std::string_view text);

class GSobjCDXTag : public GSobjIndexTag {
public:
  // The tag of the header at headerAddress (-1: a new tag, which takes the next 1024 bytes);
  // address 0 is the directory's.
  GSobjCDXTag(GSobjIndexFile* file, int32_t headerAddress, std::string_view name);

  // 'C': the text (trimmed when trim is set), a GENERAL tag's as its sort string; 'N' and 'D'
  // (dates as Julian days): the double's bytes made comparable, big-endian with the sign bit
  // set, or inverted for negative values; trim then drops trailing zero bytes.
  void NormalizeKey(TgsVariant& key, bool trim) override;
  bool DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                 bool unique) override;
  bool AddKey(const GSobjIndexKeyData& key) override;
  int32_t ReadRootPage() override;
  // Raises "Index file %s is corrupted" for a page outside the file, an unknown attribute,
  // impossible packing fields or counts, and keys that do not fit the page.
  void ReadRawNode(int32_t page, TRawNode& node) override;
  void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) override;
  int32_t DescendLink(TRawNode& node, int index, GSobjIndexKeyData& entry) override;
  // A numeric or date leaf's entry is compared as its bytes, without making a key of it.
  int CompareEntry(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                   GSobjIndexKeyData& entry) override;
  // A numeric or date leaf is searched entry after entry in one pass, each compared from the
  // first byte it does not share with the entry before and the key.
  int SearchLeaf(TRawNode& node, int from, const TgsVariant& key, int prefixResult,
                 GSobjIndexKeyData& entry) override;
  // An interior entry of a numeric or date key is compared as its bytes, likewise.
  int CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                GSobjIndexKeyData& scratch) override;
  int HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                   GSobjIndexKeyData& scratch) override;
  void WriteNode(GSobjIndexKey& node) override;
  void LinkPast(const GSobjIndexKey& node) override;
  // False (nothing taken over) when the header cannot be right: root 0, not on a page
  // boundary or outside the file, key length outside 1-240, no key expression for a tag, a
  // numeric key not 8 bytes long.
  bool LoadHeader();
  void ReadTagHeader() override;
  void WriteTagHeader() override;
  // Builds the tree from the table's records 1 to count (the directory: an empty root leaf).
  void Build();

  bool IsDirectory() const { return FHeaderAddress == 0; }
  int32_t HeaderAddress() const { return FHeaderAddress; }
  uint8_t Collation() const { return FCollation; }
  void SetCollation(uint8_t collation) { FCollation = collation; }
  uint32_t ChangeCounter() const { return FChangeCounter; }
  // Takes the counter the file holds (or above, when larger) plus one and writes the header.
  void RaiseChangeCounter(uint32_t above = 0);

private:
  friend class GSobjSortCDX;
  void SetSizes(int keyLength);
  bool IsGeneral() const { return FCollation == gsCollationGeneral && !IsDirectory(); }
  // The bytes a page stores for key: at most the key length, a GENERAL key's trailing
  // accent bytes reduced to their low four bits.
  std::string StoredBytes(const TgsVariant& key) const;
  // A key read from a page (trailing pad already dropped) as the tag keeps it in memory.
  void TakeStored(std::string_view bytes, GSobjIndexKeyData& key, bool interior) const;
  // CompareAt of an interior entry of a numeric or date key.
  int CompareInterior(const TRawNode& node, int index, const TgsVariant& key,
                      int prefixResult) const;
  // Decodes leaf entry index of node into node.Previous: the key's bytes without the trailing
  // ones cut (their count back), the entry's record, and how many first bytes it shares with
  // the entry before.
  size_t DecodeLeafEntry(TRawNode& node, int index, int32_t& record, int& shared) const;
  int64_t LargestRecord(const GSobjIndexKey* node) const;
  void WriteLeaf(int32_t page, int32_t left, int32_t right, bool root, const GSobjIndexKey& node,
                 int from, int to);
  void WriteInterior(int32_t page, int32_t left, int32_t right, bool root,
                     const GSobjIndexKey& node, int from, int to);
  void PutInteriorEntry(uint8_t* at, const std::string& stored, int32_t record,
                        int32_t child) const;
  // Sets the sibling link at offset at (4 left, 8 right) of page to link; nothing for no page.
  void LinkSibling(int32_t page, int at, int32_t link);

  int32_t FHeaderAddress;
  int FInteriorKeys = 0;
  uint8_t FCollation = gsCollationNone;
  uint8_t FOptions = 0x60;
  uint32_t FChangeCounter = 0;
};

class GSobjCDXFile : public GSobjIndexFile {
public:
  // Opens name (".cdx" when it has no extension, the table's folder when it has no folder)
  // and reads its directory; a damaged tag header marks the file corrupted. A file of 512
  // bytes or less, or one made with create, starts with an empty directory. Opening the
  // table's own index file sets the table's production-index flag.
  GSobjCDXFile(GSO_dBHandler* table, std::string_view name, bool create = false);
  ~GSobjCDXFile() override;

  // Adds (or replaces) the named tag, built from the table's records.
  bool AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
              bool ascending, bool unique) override;
  // Removes the named tag; the last one gone, the file holds only the directory again.
  bool DeleteTag(std::string_view name);
  int32_t AllocatePage() override;
  // The page counter from the file size.
  int32_t ResetPageCounter() override;
  void ForgetPageCounter() override { FPageCounter = -1; }
  // Builds the directory and every tag again, under the whole-file lock.
  void Reindex() override;
  // Raises the directory's change counter when any tag changed.
  bool UpdateRecordKeys(int32_t record, bool append) override;
  // For a shared file: whether the directory's change counter on disk differs from this one's.
  bool ChangedByOthers() override;

  GSobjCDXTag* Directory() const { return FDirectory.get(); }
  GSobjCDXTag* Tag(int index) const { return static_cast<GSobjCDXTag*>(TagAt(index)); }
  // The collation of tags created from now on (MACHINE at first).
  void SetNewTagCollation(uint8_t collation) { FNewCollation = collation; }

protected:
  bool ReadChangeCounter(uint32_t& counter) override;

private:
  void CreateDirectory();

  std::unique_ptr<GSobjCDXTag> FDirectory;
  int32_t FPageCounter = -1;
  uint8_t FNewCollation = gsCollationMachine;
};

// Makes ".cdx" files open through GSO_dBHandler::OpenIndexFile (the library's start-up does).
void RegisterCDXFormat();
void UnregisterCDXFormat();
