// The table as a dataset sees it: typed fields plus the open index files and the selected tag,
// moves in index order that hide deleted and filtered records, key seeks, the filter kept as a
// set of matching record numbers, key ranges, and key and filter upkeep on every write. Index
// formats plug in by extension through RegisterIndexFormat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/GSO_dBaseFld.h"
#include "dbase/gs6_indx.h"

// Makes an index file of one format for the table; the object reports a missing or damaged
// file through IsOpened and IsCorrupted.
using TgsIndexFactory = std::function<GSobjIndexFile*(GSO_dBHandler* table, std::string_view name)>;
// Registers (or, with an empty factory, removes) the format of an extension (".NDX", any case).
void RegisterIndexFormat(std::string_view extension, TgsIndexFactory factory);

inline constexpr int gsMaxIndexFiles = 63;

class GSO_dBHandler : public GSO_dBaseFld {
public:
  GSO_dBHandler(std::string_view fileName, bool shared, bool readWrite, std::string_view key);
  ~GSO_dBHandler() override;

  // 0 opened, -1 already open. A name without folder gets the table's, one without extension
  // ".ndx". Raises "File %s could not be found", "Index file %s is corrupted", or, past the
  // 63rd file, an error naming the file and the limit.
  int OpenIndexFile(std::string_view name);
  // Closes every index file, opens the ones listed ("," or ";" apart, quotes allowed) and
  // selects tagName; the result of the last open (1 for an empty list).
  int OpenIndexList(std::string_view list, std::string_view tagName);
  void CloseIndexFiles();
  // The slot (1-63) of the open file of that name, 0 when none.
  int IndexFileNumber(std::string_view name) const;
  GSobjIndexFile* IndexFile(int slot) const;
  // The n-th tag (from 1) counting the tags of the open files in slot order; none when n is not
  // that of a tag.
  GSobjIndexTag* TagByNumber(int n) const;
  // The tag of that name in the first file that has it; empty for natural order. Raises
  // "Cannot find index tag %s".
  void SelectTag(std::string_view name, bool keepPosition);
  GSobjIndexTag* SelectedTag() const { return FTag; }

  // Locks every index file (each waited for); on a refusal unlocks those locked and raises
  // "Could not lock indexes for Table %s".
  virtual void LockIndexes();
  void UnlockIndexes();

  void AppendRecord() override;
  void PutRecord(int number) override;
  void NotifyStatus(int code, int value) override;
  // Also for the index files; an open ".ntx" file makes the table of the Clipper kind.
  void SetLockProtocol(TgsLokProtocol protocol) override;
  // Renames the table, its memo file and the open index files named after the table.
  void Rename(std::string_view newName) override;
  // Record reads go through the read-ahead cache while it is on: one read fills 32768 bytes of
  // whole records. Writes go to the file and to the cached copy.
  int64_t ReadAt(int64_t offset, void* buffer, size_t count) override;
  void WriteAt(int64_t offset, const void* buffer, size_t count) override;
  // A record about to be edited is read again from the file.
  bool LockRecord() override;
  // Records read ahead before the lock are read again: other writers may have changed them.
  bool LockTable() override;
  bool LockAll() override;
  // Moves through the selected tag (or natural order) to the next acceptable record: not
  // deleted (unless UseDeleted) and visible. A record number past the table's last gives a
  // blank record at EOF.
  void GoToRecord(int position) override;
  virtual void Skip(int count);
  // Whether the record filter hook and the filter set let the current record through.
  virtual bool RecordVisible();
  // Seeks key in the selected tag, honouring the exact and near switches; whether it matched.
  virtual bool FindKey(std::string_view key);
  // The record of key in the named tag (exact), -1 when the tag does not exist.
  virtual int FindKeyInTag(std::string_view tagName, std::string_view key);

  // Finds the first record (after start, when given) whose fields (names ";" apart) hold
  // values (an array for several fields); partial matches a prefix of the last field. Seeks
  // through a tag whose key is made of exactly these fields when there is one, else scans.
  // Leaves the table on the record found.
  bool FindRecord(std::string_view fields, const Variant& values, int start, bool partial,
                  bool caseInsensitive);

  // Changes the table's key (empty: plain) for the table, its memo file and its index files.
  // The files are re-keyed as copies that replace the originals only when all succeeded, so a
  // failure leaves the table with its old key. Raises "SetPassword requires full access to
  // file %s" for a shared table.
  virtual void SetPassword(std::string_view newKey);

  // A logical expression over the fields; its matching records are kept as a set. Raises
  // "Filter expression must return boolean result". An empty text removes the filter.
  void SetFilter(std::string_view text, bool caseInsensitive, bool wildcards);
  void SetFilterActive(bool on);
  // Builds the active filter's set again, for what other users changed since it was built.
  void RebuildFilter();
  bool FilterActive() const { return FFilterOn && FFilter != nullptr; }
  // Bounds of the selected tag (empty text: none); whether the range changed.
  bool SetRange(std::string_view low, std::string_view high, bool lowerInclusive,
                bool upperInclusive, bool partialUpper);

  // On in natural order and during full scans, off while a tag is selected.
  void SetCache(bool on);
  bool CacheOn() const { return FCacheOn; }

  bool Exact() const { return FExact; }
  void SetExact(bool value) { FExact = value; }
  void SetNear(bool value) { FNear = value; }
  void SetUseDeleted(bool value) { FUseDeleted = value; }
  bool Found() const { return FFound; }
  bool Positioned() const { return FPositioned; }
  bool OutOfView() const { return FOutOfView; }
  // The dataset's own record filter; false hides the current record.
  std::function<bool()> RecordFilter;

protected:
  bool ClipperKind() const override;

private:
  bool Acceptable();
  GSobjIndexTag* TagForFields(const std::string& fields);
  bool ScanForFields(const std::vector<std::string>& names, const std::vector<std::string>& texts,
                     int start, bool partial, bool caseInsensitive);
  int TagMove(int code);
  int FilterMove(int code);
  void GoToLastAtEOF();
  void BuildFilter();
  void TryLockIndexes();

  // The open index files in the order they were opened (slot i + 1 is file i): every record
  // write goes through them all.
  std::vector<std::unique_ptr<GSobjIndexFile>> FIndexes;
  GSobjIndexTag* FTag = nullptr;
  bool FExact = false, FNear = false, FUseDeleted = true;
  bool FFound = false, FPositioned = false, FOutOfView = false;
  // The key FindKey seeks, kept with its buffer from one seek to the next.
  TgsVariant FWanted;
  std::unique_ptr<TgsExpHandler> FFilter;
  std::string FFilterText;
  bool FFilterOn = false;
  TgsHugeSet FFilterSet;
  bool FCacheOn = false;
  std::vector<char> FCache;
  int64_t FCacheStart = 0, FCacheEnd = 0;
};
