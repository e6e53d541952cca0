// Moves in the selected order that pass over records the user should not see, seeks, the filter
// set and the upkeep of keys and filter bits after each write. Index files are locked around
// every write so that another process never reads a tree half changed.
#include "dbase/GSO_dBHandler.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"

namespace {

constexpr const char* kDefaultIndexExtension = ".ndx";
constexpr size_t kCacheBytes = 32768;
// The name of a file's re-keyed copy: beside it, so that renaming it over the file stays on
// one file system, and with the table's copy and its memo copy named alike.
std::string RekeyedName(const std::string& name) {
  return ChangeFileExt(name, "") + "~pw" + ExtractFileExt(name);
}
constexpr const char* kTooManyIndexFiles =
    "Index file %s cannot be opened: a table keeps at most %d index files";

std::map<std::string, TgsIndexFactory>& IndexFormats() {
  static std::map<std::string, TgsIndexFactory> formats;
  return formats;
}

// The list's items: "," and ";" outside double quotes separate, quotes are dropped.
std::vector<std::string> SplitIndexList(std::string_view list) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (char c : list) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ';')) {
      items.push_back(Trim(item));
      item.clear();
    } else {
      item += c;
    }
  }
  items.push_back(Trim(item));
  return items;
}

// Full scans read through the cache whatever the order was.
class TScanCache {
public:
  explicit TScanCache(GSO_dBHandler& table) : FTable(table), FWasOn(table.CacheOn()) {
    if (!FWasOn) FTable.SetCache(true);
  }
  ~TScanCache() {
    if (!FWasOn) FTable.SetCache(false);
  }

private:
  GSO_dBHandler& FTable;
  bool FWasOn;
};

}  // namespace

void RegisterIndexFormat(std::string_view extension, TgsIndexFactory factory) {
  const std::string key = UpperCase(extension);
  if (factory)
    IndexFormats()[key] = std::move(factory);
  else
    IndexFormats().erase(key);
}

GSO_dBHandler::GSO_dBHandler(std::string_view fileName, bool shared, bool readWrite,
                             std::string_view key)
    : GSO_dBaseFld(fileName, shared, readWrite, key) {
  SetCache(true);
}

GSO_dBHandler::~GSO_dBHandler() {
  FTag = nullptr;
  for (auto& file : FIndexes) file.reset();
  FIndexes.clear();
}

int GSO_dBHandler::OpenIndexFile(std::string_view name) {
  std::string full = DefaultExtension(Trim(name), kDefaultIndexExtension);
  if (ExtractFilePath(full).empty()) full = ExtractFilePath(FileName()) + full;
  if (IndexFileNumber(full) > 0) return -1;
  const auto format = IndexFormats().find(UpperCase(ExtractFileExt(full)));
  std::unique_ptr<GSobjIndexFile> file;
  if (format != IndexFormats().end()) file.reset(format->second(this, full));
  if (!file || !file->IsOpened()) {
    if (file && file->IsCorrupted())
      throw ETirvaneError(gsmIndexCorrupted, {ExtractFileName(full)});
    throw ETirvaneError(gsmFileNotFound, {full});
  }
  if (FIndexes.size() >= size_t(gsMaxIndexFiles))
    throw ETirvaneError(Format(kTooManyIndexFiles, {full, gsMaxIndexFiles}));
  FIndexes.push_back(std::move(file));
  SetLockProtocol(LockProtocol());
  return 0;
}

int GSO_dBHandler::OpenIndexList(std::string_view list, std::string_view tagName) {
  CloseIndexFiles();
  std::string text = TrimRight(list);
  while (!text.empty() && (text.back() == ',' || text.back() == ';' || text.back() == ' '))
    text.pop_back();
  if (text.empty()) return 1;
  int result = 0;
  for (const std::string& item : SplitIndexList(text)) {
    result = OpenIndexFile(item);
    if (result != 0) return result;
  }
  SelectTag(tagName, true);
  return result;
}

void GSO_dBHandler::CloseIndexFiles() {
  FTag = nullptr;
  SetCache(true);
  const std::vector<std::unique_ptr<GSobjIndexFile>> closing = std::move(FIndexes);
  FIndexes.clear();
  for (const auto& file : closing) file->Close();
  SetLockProtocol(LockProtocol());
}

GSobjIndexTag* GSO_dBHandler::TagByNumber(int n) const {
  for (const auto& file : FIndexes) {
    if (n <= 0) continue;
    if (n <= file->TagCount()) return file->TagAt(n - 1);
    n -= file->TagCount();
  }
  return nullptr;
}

int GSO_dBHandler::IndexFileNumber(std::string_view name) const {
  int found = 0;
  for (size_t i = 0; i < FIndexes.size(); ++i)
    if (FIndexes[i]->NameMatches(name)) found = int(i) + 1;
  return found;
}

GSobjIndexFile* GSO_dBHandler::IndexFile(int slot) const {
  return slot >= 1 && size_t(slot) <= FIndexes.size() ? FIndexes[size_t(slot) - 1].get() : nullptr;
}

void GSO_dBHandler::SelectTag(std::string_view name, bool keepPosition) {
  const std::string wanted = UpperCase(Trim(name));
  GSobjIndexTag* tag = nullptr;
  if (!wanted.empty()) {
    for (auto& file : FIndexes)
      if (!tag) tag = file->FindTag(wanted);
    if (!tag) throw ETirvaneError(gsmCannotFindTag, {std::string(name)});
  }
  if (FTag) FTag->SetRange(nullptr, true, nullptr, true, false);
  FTag = tag;
  SetCache(!tag);
  const int was = RecordNumber();
  if (!keepPosition || was < 1 || was > RecordCount()) {
    GoToRecord(gsFirstRecord);
    return;
  }
  if (FTag) {
    FTag->Reset(1);
    GoToRecord(gsCurrentRecord);
    if (RecordNumber() != was || IsEOF()) GoToRecord(gsFirstRecord);
  }
}

void GSO_dBHandler::LockIndexes() {
  size_t locked = 0;
  try {
    for (; locked < FIndexes.size(); ++locked) FIndexes[locked]->LockIndex();
  } catch (const ETirvaneError&) {
    // The files before the one that refused its lock are locked.
    for (size_t i = 0; i < locked; ++i) {
      GSobjIndexFile& file = *FIndexes[i];
      if (file.Disk() && file.Disk()->IsShared()) file.Unlock();
    }
    throw ETirvaneError(gsmCannotLockIndexes, {FileName()});
  }
}

void GSO_dBHandler::UnlockIndexes() {
  for (auto& file : FIndexes)
    if (file->Disk() && file->Disk()->IsShared()) file->Unlock();
}

void GSO_dBHandler::AppendRecord() {
  // The append lock before the index locks, as the other writers take them: a writer holding
  // the table lock (which covers the append lock) waits for the index locks, and one holding
  // those must not wait for the append lock meanwhile.
  const bool appendLocked = WaitForAppendLock();
  try {
    LockIndexes();
  } catch (...) {
    if (appendLocked) UnlockTable();
    throw;
  }
  try {
    // Damage in any index shows before the record is written: a failed append leaves the
    // table and every index as they were.
    TakeUnreadRecord();
    if (appendLocked) ReadHeader();
    for (auto& file : FIndexes) file->PrepareAppend(RecordCount() + 1);
    GSO_dBaseFld::AppendRecord();
  } catch (...) {
    UnlockIndexes();
    if (appendLocked) UnlockTable();
    throw;
  }
  UnlockIndexes();
  if (appendLocked) UnlockTable();
}

void GSO_dBHandler::PutRecord(int number) {
  LockIndexes();
  try {
    GSO_dBaseFld::PutRecord(number);
  } catch (...) {
    UnlockIndexes();
    throw;
  }
  UnlockIndexes();
}

void GSO_dBHandler::NotifyStatus(int code, int value) {
  if (code == gsStatusRecordWritten) {
    if (FFilter) {
      Variant result;
      FFilter->Evaluate(result);
      const bool passes = FFilter->ResultType() == etBoolean && result.AsBoolean();
      FFilterSet.Change(RecordNumber(), passes ? TgsHugeSet::Set : TgsHugeSet::Clear);
    }
    for (auto& file : FIndexes) file->UpdateRecordKeys(RecordNumber(), value == 0);
    FOutOfView = (FTag && FTag->CurrentRecord() != RecordNumber()) ||
                 (FilterActive() && !FFilterSet.Contains(RecordNumber()));
  } else if (code == gsStatusFlushed) {
    for (auto& file : FIndexes) {
      for (int i = 0; i < file->TagCount(); ++i) file->TagAt(i)->ReleaseNodes();
      if (file->Disk()) file->Disk()->Flush();
    }
  }
  GSO_dBaseFld::NotifyStatus(code, value);
}

void GSO_dBHandler::SetCache(bool on) {
  FCacheOn = on;
  FCacheStart = FCacheEnd = 0;
  if (!on) {
    std::vector<char>().swap(FCache);
    return;
  }
  const size_t record = size_t(RecordLength());
  FCache.resize(std::max(record, kCacheBytes / record * record));
}

int64_t GSO_dBHandler::ReadAt(int64_t offset, void* buffer, size_t count) {
  if (!FCacheOn || offset < HeaderLength() || count != size_t(RecordLength()))
    return GSO_dBaseFld::ReadAt(offset, buffer, count);
  if (offset < FCacheStart || offset + int64_t(count) > FCacheEnd) {
    // A jump to a record reads that record alone, and a read that follows it the records
    // ahead: an update or a seek of one record here and one there reads no others.
    if (FCacheEnd != 0 && offset != FCacheEnd) {
      const int64_t read = GSO_dBaseFld::ReadAt(offset, buffer, count);
      FCacheStart = FCacheEnd = offset + read;
      return read;
    }
    FCacheStart = offset;
    FCacheEnd = offset + GSO_dBaseFld::ReadAt(offset, FCache.data(), FCache.size());
  }
  const int64_t available = std::min<int64_t>(int64_t(count), FCacheEnd - offset);
  if (available <= 0) return 0;
  std::memcpy(buffer, FCache.data() + (offset - FCacheStart), size_t(available));
  return available;
}

void GSO_dBHandler::WriteAt(int64_t offset, const void* buffer, size_t count) {
  GSO_dBaseFld::WriteAt(offset, buffer, count);
  const int64_t from = std::max(offset, FCacheStart);
  const int64_t to = std::min(offset + int64_t(count), FCacheEnd);
  if (FCacheOn && from < to)
    std::memcpy(FCache.data() + (from - FCacheStart),
                static_cast<const char*>(buffer) + (from - offset), size_t(to - from));
}

bool GSO_dBHandler::LockRecord() {
  FCacheStart = FCacheEnd = 0;
  return GSO_dBaseFld::LockRecord();
}

bool GSO_dBHandler::LockTable() {
  FCacheStart = FCacheEnd = 0;
  return GSO_dBaseFld::LockTable();
}

bool GSO_dBHandler::LockAll() {
  FCacheStart = FCacheEnd = 0;
  return GSO_dBaseFld::LockAll();
}

void GSO_dBHandler::Rename(std::string_view newName) {
  const std::string oldBase = BaseName(FileName());
  GSO_dBaseFld::Rename(newName);
  for (auto& file : FIndexes)
    if (file->Disk() && SameText(BaseName(file->Disk()->FileName()), oldBase))
      file->RenameFile(ChangeFileExt(FileName(), ""));
}

void GSO_dBHandler::SetLockProtocol(TgsLokProtocol protocol) {
  GSO_dBaseFld::SetLockProtocol(protocol);
  for (auto& file : FIndexes) file->SetLockProtocol(LocksInForce());
}

bool GSO_dBHandler::ClipperKind() const {
  if (GSO_dBaseFld::ClipperKind()) return true;
  for (const auto& file : FIndexes)
    if (file->ClipperKind()) return true;
  return false;
}

bool GSO_dBHandler::RecordVisible() {
  if (RecordFilter && !RecordFilter()) return false;
  return !FilterActive() || FFilterSet.Contains(RecordNumber());
}

bool GSO_dBHandler::Acceptable() { return (FUseDeleted || !IsDeleted()) && RecordVisible(); }

int GSO_dBHandler::TagMove(int code) {
  const bool walking = code == gsNextRecord || code == gsPriorRecord || code == gsCurrentRecord;
  // Writes release the path they made, and may leave the current one elsewhere: find the
  // record again.
  if (walking && RecordNumber() >= 1 &&
      (!FTag->Root() || (!IsBOF() && !IsEOF() && FTag->CurrentRecord() != RecordNumber())))
    FTag->SyncToRecord(RecordNumber());
  else if (!FTag->Root())
    FTag->Reset(2);
  const int direction =
      code == gsLastRecord || code == gsPriorRecord ? gsPriorRecord : gsNextRecord;
  int record = FTag->Move(code);
  while (record != 0 && FilterActive() && !FFilterSet.Contains(record))
    record = FTag->Move(direction);
  SetEnds(FTag->IsBOF(), FTag->IsEOF());
  return record;
}

int GSO_dBHandler::FilterMove(int code) {
  const int64_t highest = FFilterSet.Highest();
  int64_t from = 0, step = 1;
  switch (code) {
    case gsCurrentRecord:
      return RecordNumber();
    case gsLastRecord:
      from = highest, step = -1;
      break;
    case gsFirstRecord:
      from = 1;
      break;
    case gsPriorRecord:
      from = RecordNumber() - 1, step = -1;
      break;
    default:
      from = RecordNumber() + 1;
  }
  for (int64_t n = from; n >= 1 && n <= highest; n += step)
    if (FFilterSet.Contains(n)) return int(n);
  if (highest < 1)
    SetEnds(true, true);
  else
    SetEnds(step<0, step> 0);
  return 0;
}

void GSO_dBHandler::GoToRecord(int position) {
  if (position == gsCurrentRecord || position == RecordNumber()) FCacheStart = FCacheEnd = 0;
  FOutOfView = FPositioned = false;
  if (position > RecordCount()) ReadHeader();
  if (position > RecordCount()) {
    // No record of that number: the blank one, which nothing is read into.
    BlankRecord();
    SetEnds(false, true);
    return;
  }
  // A step back from the end of the order lands on its last record, as a step back from the
  // record after the last does.
  if (position == gsPriorRecord && IsEOF() && !IsBOF()) position = gsLastRecord;
  int code = position;
  const int direction =
      position == gsLastRecord || position == gsPriorRecord ? gsPriorRecord : gsNextRecord;
  for (;;) {
    int target = code;
    SetEnds(false, false);
    if (FTag && code < 0)
      target = TagMove(code);
    else if (FilterActive() && code < 0)
      target = FilterMove(code);
    if (IsBOF() || IsEOF()) break;
    GSO_dBaseFld::GoToRecord(target);
    if (code >= 0 || IsBOF() || IsEOF() || Acceptable()) break;
    code = direction;
  }
  // A step back from the first record shown, past hidden ones, stands on that first record at
  // the beginning, as the family's SKIP -1 does: a step on from there goes to the second one.
  if (position == gsPriorRecord && IsBOF() && !IsEOF() && !Acceptable()) {
    GoToRecord(gsFirstRecord);
    if (!IsEOF()) SetEnds(true, false);
  }
  FPositioned = !IsBOF() && !IsEOF();
  if (FPositioned)
    FOutOfView = (FTag && FTag->CurrentRecord() != RecordNumber()) ||
                 (FilterActive() && !FFilterSet.Contains(RecordNumber()));
}

void GSO_dBHandler::Skip(int count) {
  if (count == 0) {
    GSO_dBaseFld::GoToRecord(RecordNumber());
    return;
  }
  if (count < 0 && IsEOF() && !IsBOF()) {
    GoToRecord(gsPriorRecord);
    if (++count == 0) return;
  }
  const int code = count > 0 ? gsNextRecord : gsPriorRecord;
  const int steps = count > 0 ? count : -count;
  if (FFilterOn || !FUseDeleted || FTag) {
    // Only the end ahead stops the steps: from the beginning a step on goes to the second
    // record.
    for (int i = 0; i < steps && !(count > 0 ? IsEOF() : IsBOF()); ++i) GoToRecord(code);
    return;
  }
  const int target = RecordNumber() + count;
  const int reached = target < 1 ? 1 : target > RecordCount() ? RecordCount() : target;
  GSO_dBaseFld::GoToRecord(reached);
  SetEnds(target<1, target> RecordCount());
}

void GSO_dBHandler::GoToLastAtEOF() {
  GoToRecord(gsLastRecord);
  SetEnds(false, true);
  FPositioned = false;
}

bool GSO_dBHandler::FindKey(std::string_view key) {
  FFound = false;
  if (RecordCount() == 0) {
    SetEnds(true, true);
    return false;
  }
  const bool clip = LocksInForce() == TgsLokProtocol::ClipLock;
  if (clip) LockIndexes();
  struct TUnlock {
    GSO_dBHandler* Table;
    bool Locked;
    ~TUnlock() {
      if (Locked) Table->UnlockIndexes();
    }
  } unlock{this, clip};
  if (!FTag) {
    GoToLastAtEOF();
    return false;
  }
  FWanted.SetString(key);
  const int32_t record = FTag->Seek(FWanted);
  // A soft seek stands on the key after the text's place; found or not, the record is the
  // first one shown from there, and found judged on its key.
  const int32_t at = record == 0 && FNear && !FTag->IsEOF() ? FTag->Move(gsCurrentRecord) : record;
  if (at == 0) {
    GoToLastAtEOF();
    return false;
  }
  SetPlaceUnread(true);
  try {
    GSO_dBaseFld::GoToRecord(at);
  } catch (...) {
    SetPlaceUnread(false);
    throw;
  }
  SetPlaceUnread(false);
  while (!Acceptable() && !IsEOF()) GoToRecord(gsNextRecord);
  if (record != 0 && !IsEOF()) {
    const TgsVariant& searched = FTag->SoughtKey();
    int position = 0;
    const int r = searched.Compare(&FTag->CurrentKey(), position, nullptr, -1);
    FFound = r == 0 || (!FExact && position == int(searched.Length()));
  }
  if (!FFound && (!FNear || IsEOF())) GoToLastAtEOF();
  return FFound;
}

int GSO_dBHandler::FindKeyInTag(std::string_view tagName, std::string_view key) {
  GSobjIndexTag* tag = nullptr;
  for (auto& file : FIndexes)
    if (!tag) tag = file->FindTag(UpperCase(Trim(tagName)));
  if (!tag) return -1;
  const bool clip = LocksInForce() == TgsLokProtocol::ClipLock;
  if (clip) LockIndexes();
  const bool exact = FExact;
  FExact = true;
  int32_t record = 0;
  try {
    TgsVariant wanted;
    wanted.SetString(key);
    record = tag->SeekInTag(wanted);
  } catch (...) {
    FExact = exact;
    if (clip) UnlockIndexes();
    throw;
  }
  FExact = exact;
  if (clip) UnlockIndexes();
  return record;
}

GSobjIndexTag* GSO_dBHandler::TagForFields(const std::string& fields) {
  auto matches = [&](GSobjIndexTag* tag) {
    if (!tag->KeyHandler()) return false;
    std::string names = UpperCase(tag->KeyHandler()->NamesOfOwner(gsOwnerTableField));
    for (char& c : names)
      if (c == '+' || c == '-') c = ';';
    return names.substr(0, fields.size()) == fields;
  };
  if (FTag && matches(FTag)) return FTag;
  for (auto& file : FIndexes)
    for (int i = 0; i < file->TagCount(); ++i)
      if (!file->TagAt(i)->HasFor() && matches(file->TagAt(i))) return file->TagAt(i);
  return nullptr;
}

bool GSO_dBHandler::ScanForFields(const std::vector<std::string>& names,
                                  const std::vector<std::string>& texts, int start, bool partial,
                                  bool caseInsensitive) {
  if (start > 0) {
    GoToRecord(start);
    GoToRecord(gsNextRecord);
  } else {
    GoToRecord(gsFirstRecord);
  }
  for (; !IsEOF(); GoToRecord(gsNextRecord)) {
    bool all = true;
    for (size_t i = 0; all && i < names.size(); ++i) {
      std::string text = TextByName(names[i]);
      if (caseInsensitive) text = AnsiUpperCase(text);
      if (partial && i + 1 == names.size()) text = text.substr(0, texts[i].size());
      all = text == texts[i];
    }
    if (all) return true;
  }
  return false;
}

bool GSO_dBHandler::FindRecord(std::string_view fields, const Variant& values, int start,
                               bool partial, bool caseInsensitive) {
  GoToRecord(gsFirstRecord);
  if (IsEOF()) return false;
  std::vector<std::string> names;
  std::string wanted;
  for (size_t from = 0; from <= fields.size();) {
    const size_t end = std::min(fields.find(';', from), fields.size());
    const std::string name = Trim(fields.substr(from, end - from));
    from = end + 1;
    if (name.empty()) continue;
    names.push_back(name);
    wanted += UpperCase(name) + ";";
  }
  // The searched values as the fields show them, and a seek key, from a record of their own.
  const size_t length = size_t(RecordLength());
  const std::string current(RecordBuffer(), length);
  std::string search(length, ' ');
  SetFieldsFromValues(search.data(), fields, values);
  GSobjIndexTag* const selected = FTag;
  // A tag orders keys by their bytes, so it cannot find a value whatever its case.
  GSobjIndexTag* tag =
      (FTag && FTag->HasRange()) || caseInsensitive ? nullptr : TagForFields(wanted);
  std::vector<std::string> texts;
  TgsVariant key;
  search.copy(RecordBuffer(), length);
  try {
    for (const std::string& name : names)
      texts.push_back(caseInsensitive ? AnsiUpperCase(TextByName(name)) : TextByName(name));
    bool ok = false;
    if (tag && start <= 0) tag->EvaluateKey(key, ok);
    // The blanks that fill the last field out are no part of a partial value.
    if (partial && key.Kind() == gsvCharacter) key.TrimRight();
  } catch (...) {
    current.copy(RecordBuffer(), length);
    throw;
  }
  current.copy(RecordBuffer(), length);

  bool found;
  if (!tag || start > 0) {
    if (!(FTag && FTag->HasRange())) FTag = nullptr;
    TScanCache cache(*this);
    try {
      found = ScanForFields(names, texts, start, partial, caseInsensitive);
    } catch (...) {
      FTag = selected;
      throw;
    }
  } else {
    const bool exact = FExact, nearOn = FNear;
    FExact = !partial;
    FNear = false;
    FTag = tag;
    try {
      found = FindKey(key.AsString());
    } catch (...) {
      FTag = selected;
      FExact = exact;
      FNear = nearOn;
      throw;
    }
    FExact = exact;
    FNear = nearOn;
  }
  FTag = selected;
  if (found) GoToRecord(RecordNumber());
  if (found && FTag) FTag->SyncToRecord(RecordNumber());
  return found;
}

void GSO_dBHandler::SetPassword(std::string_view newKey) {
  if (IsShared()) throw ETirvaneError(gsmRequiresFullAccess, {"SetPassword", FileName()});
  if (IsEncrypted() ? ReadKey() == newKey : newKey.empty()) return;
  const std::string oldKey = ReadKey();
  for (auto& file : FIndexes)
    for (int i = 0; i < file->TagCount(); ++i) file->TagAt(i)->ReleaseNodes();
  Flush();
  std::vector<std::string> files = {FileName()};
  if (HasMemo()) files.push_back(GSobjMemo::MemoFileName(FileName(), Version()));
  std::vector<std::string> indexes;
  for (auto& file : FIndexes)
    if (file->Disk()) indexes.push_back(file->Disk()->FileName());
  files.insert(files.end(), indexes.begin(), indexes.end());
  std::vector<std::string> copies;
  try {
    for (const std::string& name : files) {
      copies.push_back(RekeyedName(name));
      if (!CopyFile(name, copies.back(), false))
        throw ETirvaneError(gsmErrorWriting, {copies.back()});
    }
    {
      GSO_dBaseFld table(copies[0], false, true, oldKey);
      table.ReKey(newKey);
    }
    for (size_t i = files.size() - indexes.size(); i < copies.size(); ++i) {
      GSO_DiskFile index(copies[i], false, true);
      index.Open();
      ReEncryptIndexBlocks(index, oldKey, newKey);
    }
  } catch (...) {
    for (const std::string& copy : copies) DeleteFile(copy);
    throw;
  }
  // Every copy is complete: only now do they replace the originals.
  const std::string tagName = FTag ? FTag->TagName() : std::string();
  const int record = RecordNumber();
  CloseIndexFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    // rename(2) replaces the original in one step: it is the old file or the new one, never
    // a part of either.
    std::error_code failed;
    std::filesystem::rename(copies[i], files[i], failed);
    if (failed) throw ETirvaneError(gsmErrorRename, {copies[i]});
  }
  ReopenWithKey(newKey);
  for (const std::string& index : indexes) OpenIndexFile(index);
  SelectTag(tagName, false);
  if (record >= 1 && record <= RecordCount()) GoToRecord(record);
}

void GSO_dBHandler::SetFilter(std::string_view text, bool caseInsensitive, bool wildcards) {
  const std::string wanted = Trim(text);
  if (wanted.empty()) {
    FFilter.reset();
    FFilterText.clear();
    FFilterSet.ClearAll();
    return;
  }
  if (FFilter && wanted == FFilterText && FFilter->CaseInsensitive == caseInsensitive &&
      FFilter->Wildcards == wildcards)
    return;
  auto filter = std::make_unique<TgsExpHandler>(&Link(), "");
  filter->CaseInsensitive = caseInsensitive;
  filter->Wildcards = wildcards;
  filter->SetExpression(wanted);
  Variant probe;
  filter->Evaluate(probe);
  if (filter->ResultType() != etBoolean) throw ETirvaneError(65063, {});
  FFilter = std::move(filter);
  FFilterText = wanted;
  BuildFilter();
}

void GSO_dBHandler::SetFilterActive(bool on) { FFilterOn = on; }

void GSO_dBHandler::RebuildFilter() {
  if (!FilterActive()) return;
  // Records cached before may have changed since: they are read again.
  FCacheStart = FCacheEnd = 0;
  BuildFilter();
}

void GSO_dBHandler::BuildFilter() {
  FFilterSet.ClearAll();
  const int was = RecordNumber();
  GSobjIndexTag* tag = FTag && FTag->HasRange() ? FTag : nullptr;
  std::swap(tag, FTag);
  TScanCache cache(*this);
  const bool on = FFilterOn;
  FFilterOn = false;
  try {
    for (GoToRecord(gsFirstRecord); !IsEOF(); GoToRecord(gsNextRecord)) {
      Variant result;
      FFilter->Evaluate(result);
      if (FFilter->ResultType() == etBoolean && result.AsBoolean())
        FFilterSet.Change(RecordNumber(), TgsHugeSet::Set);
    }
  } catch (...) {
    FTag = tag;
    FFilterOn = on;
    throw;
  }
  FTag = tag;
  FFilterOn = on;
  if (was >= 1 && was <= RecordCount()) GSO_dBaseFld::GoToRecord(was);
}

bool GSO_dBHandler::SetRange(std::string_view low, std::string_view high, bool lowerInclusive,
                             bool upperInclusive, bool partialUpper) {
  if (!FTag) return false;
  TgsVariant lower, upper;
  lower.SetString(low);
  upper.SetString(high);
  const bool changed =
      FTag->SetRange(low.empty() ? nullptr : &lower, lowerInclusive,
                     high.empty() ? nullptr : &upper, upperInclusive, partialUpper);
  if (changed) {
    GoToRecord(gsFirstRecord);
    if (IsBOF()) BlankRecord();
  }
  return changed;
}
