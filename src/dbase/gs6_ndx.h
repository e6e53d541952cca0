// Single-order index files of the dBase III kind (".ndx"): one tag per file, 512-byte pages by
// page number, character keys blank-padded, numeric and date keys as doubles. The tree's
// algorithms are the framework's; this module turns pages into nodes and back, checks the
// header before trusting it, and builds a tag bottom-up from the key sort.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbase/gs6_indx.h"

inline constexpr int gsNdxPageSize = 512;
inline constexpr int gsNdxMaxKeyLength = 240;

class GSobjNDXTag : public GSobjIndexTag {
public:
  // The tag of the header at headerPage (-1: a new tag, which takes the next page).
  GSobjNDXTag(GSobjIndexFile* file, std::string_view name, int32_t headerPage);

  // 'C': the text (trimmed when trim is set); 'N': a double; 'D': the Julian day as a double,
  // an empty date 1.0E+100 so that it sorts after every real date.
  void NormalizeKey(TgsVariant& key, bool trim) override;
  // Takes the key's type and length from one evaluation on the table's current record, writes
  // the header and builds the tree from every record of the table. NDX tags have no FOR
  // condition and no descending order; those arguments are ignored.
  bool DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                 bool unique) override;
  bool AddKey(const GSobjIndexKeyData& key) override;
  int32_t ReadRootPage() override;
  // Raises "Index file %s is corrupted" for a page outside the file, a short page or a count
  // that does not fit the page.
  void ReadRawNode(int32_t page, TRawNode& node) override;
  void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) override;
  int32_t DescendLink(TRawNode& node, int index, GSobjIndexKeyData& entry) override;
  int CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                GSobjIndexKeyData& scratch) override;
  int HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                   GSobjIndexKeyData& scratch) override;
  int8_t StoredOrder(TRawNode& node) override;
  void WriteNode(GSobjIndexKey& node) override;
  // False (nothing taken over) when the header cannot be right: key length outside 1-240,
  // entry size or keys per page other than the key length gives, root outside the file, no
  // key expression, or a key type other than the expression's.
  bool LoadHeader();
  void ReadTagHeader() override;
  void WriteTagHeader() override;
  // Builds the tree from the table's records 1 to count (deleted ones included, whatever the
  // table's filter or range) and writes the header.
  void Build();

  int EntrySize() const { return FEntrySize; }
  int MaxKeys() const { return FMaxKeys; }
  int32_t HeaderPage() const { return FHeaderPage; }
  void SetRootPage(int32_t page) { FRootPage = page; }

private:
  friend class GSobjSortNdx;
  void SetSizes(int keyLength);
  // CompareAt of an entry that is not the sentinel.
  int CompareOwn(const TRawNode& node, int index, const TgsVariant& key, int prefixResult) const;
  void PutKey(uint8_t* at, const TgsVariant& key) const;
  void WriteEntries(int32_t page, const GSobjIndexKey& node, int from, int to);

  int32_t FHeaderPage;
  int FEntrySize = 0;
};

class GSobjNDXFile : public GSobjIndexFile {
public:
  // Opens name (".ndx" when it has no extension, the table's folder when it has no folder) and
  // reads its header; a damaged header marks the file corrupted. create makes the file anew,
  // without a tag until AddTag.
  GSobjNDXFile(GSO_dBHandler* table, std::string_view name, bool create = false);

  // Gives a file made with create its one tag, built from the table (see
  // GSobjNDXTag::DefineTag); false when the file already has its tag.
  bool AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
              bool ascending, bool unique) override;
  int32_t AllocatePage() override;
  // The page counter from the file size.
  int32_t ResetPageCounter() override;
  void SetPageCounter(int32_t pages) { FPages = pages; }
  int32_t PageCounter() const { return FPages; }
  // Empties the tag: header page 0 and an empty root leaf at page 1, under the whole-file lock.
  void ClearFile();
  void Reindex() override;
  GSobjNDXTag* Tag() const { return static_cast<GSobjNDXTag*>(TagAt(0)); }

private:
  int32_t FPages = -1;
};

// Makes ".ndx" files open through GSO_dBHandler::OpenIndexFile (the library's start-up does).
void RegisterNDXFormat();
void UnregisterNDXFormat();
