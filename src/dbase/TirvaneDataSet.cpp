// The dataset keeps each row as the table's record image plus its record number; field reads
// and writes load that image into the table's buffer and work through the typed field layer,
// so text, number and memo rules live in one place. Moves are the handler's, which hides
// deleted records; the dataset's own filter event is asked by the platform base.
#include "dbase/TirvaneDataSet.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace tvds_detail {

constexpr const char* kDefaultDirectory = "Default Directory";
// Platform days of 0001-01-01 minus one: the T fields count milliseconds from day 1.
constexpr double kTimeStampDelta = 693594.0;
constexpr double kMSecsPerDay = 86400000.0;

struct TTvRecord : TRecordBuffer {
  std::string Image;
  int RecNo = 0;
};

TTvRecord& RowOf(TRecordBuffer& buffer) { return static_cast<TTvRecord&>(buffer); }
const TTvRecord& RowOf(const TRecordBuffer& buffer) {
  return static_cast<const TTvRecord&>(buffer);
}

std::unique_ptr<TStringList>& AliasList() {
  static std::unique_ptr<TStringList> list;
  return list;
}

// The record number a bookmark names, 0 for bytes that are none.
int BookmarkNumber(const TBookmark& bookmark) {
  std::string text = Trim(std::string_view(bookmark.data(), strnlen(bookmark.data(), bookmark.size())));
  if (text.empty()) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  return text.size() > 9 ? 0 : StrToIntDef(text, 0);
}

bool IsAbsent(const Variant& value) { return VarIsNull(value) || VarIsEmpty(value); }

// The platform day of a stored "yyyymmdd", false for blanks, zeros and days that do not exist.
bool StoredDate(const std::string& raw, TDateTime& day) {
  std::string text = TrimRight(raw);
  if (text.size() != 8 || text == "00000000") return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return TryEncodeDate(StrToIntDef(text.substr(0, 4), 0), StrToIntDef(text.substr(4, 2), 0),
                       StrToIntDef(text.substr(6, 2), 0), day);
}

TFieldType FieldKind(char type, int length, int decimals, TgsIntFields largeAs, uint8_t version) {
  // A table of version 0x30 keeps an eight-byte double in a B field, not a memo block.
  if (type == 'B' && version == 0x30) return ftFloat;
  switch (type) {
    case 'C':
      return ftString;
    case 'D':
      return ftDate;
    case 'N':
    case 'F':
      if (decimals > 0) return ftFloat;
      if (length <= 4) return ftSmallint;
      if (length <= 9) return ftInteger;
      return largeAs == asLargeInt ? ftLargeint : largeAs == asFloat ? ftFloat : ftInteger;
    case 'I':
      return ftInteger;
    case 'L':
      return ftBoolean;
    case 'M':
      return ftMemo;
    case 'B':
    case 'G':
      return ftBlob;
    case 'T':
      return ftDateTime;
    case 'Y':
      return ftCurrency;
    default:
      return ftUnknown;
  }
}

// The code pages the ids of a table header's byte 29 name, as the programs writing these
// tables give them: the DOS code pages and the Windows ones.
constexpr std::pair<uint8_t, unsigned> kHeaderCodePages[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865},   {0x09, 437},
    {0x0A, 850},  {0x0B, 437},  {0x0D, 437},  {0x0E, 850},   {0x0F, 437},   {0x10, 850},
    {0x11, 437},  {0x12, 850},  {0x13, 932},  {0x14, 850},   {0x15, 437},   {0x16, 850},
    {0x17, 865},  {0x18, 437},  {0x19, 437},  {0x1A, 850},   {0x1B, 437},   {0x1C, 863},
    {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},   {0x24, 860},   {0x25, 850},
    {0x26, 866},  {0x37, 850},  {0x40, 852},  {0x4D, 936},   {0x4E, 949},   {0x4F, 950},
    {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252},  {0x64, 852},   {0x65, 866},
    {0x66, 865},  {0x67, 861},  {0x6A, 737},  {0x6B, 857},   {0x6C, 863},   {0x78, 950},
    {0x79, 949},  {0x7A, 936},  {0x7B, 932},  {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256},
    {0x86, 737},  {0x87, 852},  {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},  {0xCC, 1257}};

// The code page of a table's text: the one its header names, 850 when it names none. An id
// not known, or of a code page this system does not convert, reads as 850 too and is told
// once a run: a report over the table goes on.
unsigned TableTextCodePage(uint8_t id, const std::string& path) {
  if (id == 0) return 850;
  for (const auto& [known, codePage] : kHeaderCodePages)
    if (known == id && IsValidCodePage(codePage)) return codePage;
  static std::mutex lock;
  static std::set<uint8_t> told;
  const std::lock_guard<std::mutex> guard(lock);
  if (told.insert(id).second)
    std::fprintf(stderr,
                 "dBase table %s names code page id 0x%02X, which this system does not convert; "
                 "its text is read as code page 850\n",
                 path.c_str(), unsigned(id));
  return 850;
}

// Whether a number field holds the stars that the programs writing these tables put for a
// value too wide for it.
bool OverflowStars(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && text[first] == '*' &&
         text.find_first_not_of("* ", first) == std::string_view::npos;
}

}  // namespace tvds_detail

using namespace tvds_detail;

TStringList& TirvaneAliases() {
  if (!AliasList()) throw Exception("The dBase library has not been started");
  return *AliasList();
}

void StartAliases() {
  AliasList() = std::make_unique<TStringList>();
  AliasList()->Add(kDefaultDirectory);
  TStringList values;
  TIniFile(GetWindowsDir() + "tirvane.cfg").ReadSectionValues("Alias", values);
  AliasList()->AddStrings(values);
}

void EndAliases() { AliasList().reset(); }

// ---- DBFObject ----

DBFObject::DBFObject(TTirvaneDataSet* owner, std::string_view fileName, bool shared,
                     bool readWrite, std::string_view key)
    : GSO_dBHandler(fileName, shared, readWrite, key), FOwner(owner) {}

void DBFObject::StatusReport(int stat1, int stat2, int stat3) {
  if (FOwner->OnStatus) FOwner->OnStatus(FOwner, stat1, stat2, stat3);
}

// ---- TTirvaneDataSet: properties ----

TClass TTirvaneDataSet::StaticClass() {
  using D = TTirvaneDataSet;
  return DefineClass<D, TDataSet>("TTirvaneDataSet", [](TClassBuilder<D>& c) {
    c.Prop("About", &D::About, &D::SetAbout);
    c.Prop("AutoFlush", &D::AutoFlush, &D::SetAutoFlush).Default(false);
    c.Prop("DatabaseName", &D::DatabaseName, &D::SetDatabaseName);
    c.Prop("EncryptionKey", &D::EncryptionKey, &D::SetEncryptionKey);
    c.Prop("ExactCount", &D::ExactCount, &D::SetExactCount).Default(false);
    c.Prop("Exclusive", &D::Exclusive, &D::SetExclusive).Default(false);
    c.Prop("Filter", &D::Filter, &D::SetFilter);
    c.Prop("FilterOptions", &D::FilterOptions, &D::SetFilterOptions);
    c.Prop("IndexFiles", &D::IndexFiles, &D::SetIndexFiles);
    c.Prop("IndexName", &D::IndexName, &D::SetIndexName);
    // After IndexFiles, whose setter empties the definitions: a stream restores both.
    c.Prop("IndexDefs", &D::IndexDefs, &D::SetIndexDefs);
    c.Prop("LargeIntegerAs", &D::LargeIntegerAs, &D::SetLargeIntegerAs).Default(asInteger);
    c.Prop("LockProtocol", &D::LockProtocol, &D::SetLockProtocol)
        .Default(TgsLokProtocol::Default);
    c.Prop("MasterFields", &D::MasterFields, &D::SetMasterFields);
    c.Prop("MasterSource", &D::MasterSource, &D::SetMasterSource);
    c.Prop("ReadOnly", &D::ReadOnly, &D::SetReadOnly).Default(false);
    c.Prop("TableName", &D::TableName, &D::SetTableName);
    c.Prop("TranslateASCII", &D::TranslateASCII, &D::SetTranslateASCII).Default(true);
    c.Prop("UseDeleted", &D::UseDeleted, &D::SetUseDeleted).Default(false);
    c.Prop("UserID", &D::UserID, &D::SetUserID).Default(0);
    c.Prop("OnStatus", &D::OnStatus);
  });
}

TTirvaneDataSet::TTirvaneDataSet(TComponent* owner) : TDataSet(owner) {
  FMasterLink.OnMasterChange = [this] { MasterChanged(); };
  FMasterLink.OnMasterDisable = [this] {
    if (Active()) SetRange("", "");
  };
}

TTirvaneDataSet::~TTirvaneDataSet() { CloseOnDestroy(); }

std::string TTirvaneDataSet::About() const { return "Quelvimo dBase dataset 4"; }

void TTirvaneDataSet::SetDatabaseName(std::string_view value) {
  if (value == FDatabaseName) return;
  std::string name(value);
  if (!SameText(name, kDefaultDirectory)) {
    if (name.size() > 1 && name.back() == PathDelim) name.pop_back();
    if (!name.empty() && TirvaneAliases().IndexOfName(name) < 0)
      TirvaneAliases().Add(name + "=" + name);
  }
  CheckInactive();
  FDatabaseName = name;
}

void TTirvaneDataSet::SetTableName(std::string_view value) {
  CheckInactive();
  if (value != FTableName && !(ComponentState().Contains(csLoading) ||
                               ComponentState().Contains(csDesigning)))
    FIndexFiles.clear();
  FTableName = value;
}

void TTirvaneDataSet::SetEncryptionKey(std::string_view value) {
  CheckInactive();
  FEncryptionKey = value;
}

void TTirvaneDataSet::SetAutoFlush(bool value) {
  FAutoFlush = value;
  if (FTable) FTable->SetAutoFlush(value);
}

void TTirvaneDataSet::SetExclusive(bool value) {
  CheckInactive();
  FExclusive = value;
}

void TTirvaneDataSet::SetLargeIntegerAs(TgsIntFields value) {
  CheckInactive();
  FLargeIntegerAs = value;
}

void TTirvaneDataSet::SetLockProtocol(TgsLokProtocol value) {
  FLockProtocol = value;
  if (FTable) FTable->SetLockProtocol(value);
}

void TTirvaneDataSet::SetReadOnly(bool value) {
  FReadOnly = value || (FTable && !FTable->IsReadWrite());
}

void TTirvaneDataSet::SetUseDeleted(bool value) {
  FUseDeleted = value;
  if (FTable) FTable->SetUseDeleted(value);
}

void TTirvaneDataSet::SetUserID(int value) {
  FUserID = value;
  if (FTable) FTable->SetUserNumber(value);
}

std::string TTirvaneDataSet::TableFolder() const {
  std::string folder;
  if (SameText(FDatabaseName, kDefaultDirectory)) {
    folder = ExtractFilePath(ApplicationExeName());
  } else if (!FDatabaseName.empty()) {
    int line = TirvaneAliases().IndexOfName(FDatabaseName);
    folder = line >= 0 ? TirvaneAliases().ValueFromIndex(line) : FDatabaseName;
  }
  if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
  return folder;
}

std::string TTirvaneDataSet::TablePath() const {
  std::string name = FTableName;
  if (ExtractFileExt(name).empty()) name += ".DBF";
  return TableFolder() + name;
}

std::string TTirvaneDataSet::Translate(std::string_view text, bool toOem) const {
  if (!FTranslateASCII || FCodePage == 1252) return std::string(text);
  if (FCodePage == 850) return toOem ? CharToOem(text) : OemToChar(text);
  return toOem ? WideToCodePage(FCodePage, AnsiToWide(text))
               : WideToAnsi(CodePageToWide(FCodePage, text));
}

// ---- opening and closing ----

void TTirvaneDataSet::InternalOpen() {
  if (FTableName.empty()) throw EDatabaseError(TirvaneMessage(gsmTableNameMissing));
  const std::string path = TablePath();
  if (!FileExists(path) && !FileExists(FindFileIgnoringCase(path)))
    throw EDatabaseError(Format(TirvaneMessage(gsmCannotFindFile), {path}));
  FTable = std::make_unique<DBFObject>(this, path, !FExclusive, !FReadOnly, FEncryptionKey);
  FCodePage = TableTextCodePage(FTable->Header()[29], path);
  FTable->SetAutoFlush(FAutoFlush);
  FTable->SetUseDeleted(FUseDeleted);
  FTable->SetLockProtocol(FLockProtocol);
  FTable->SetUserNumber(FUserID);
  FTable->RecordFilter = [this] {
    if (!Filtered() || !OnFilterRecord) return true;
    TTvRecord candidate;
    Store(candidate);
    candidate.RecNo = FTable->RecordNumber();
    return RecordFilterAccepts(candidate);
  };
  OpenIndexFiles();
  if (!FIndexName.empty()) FTable->SelectTag(FIndexName, false);
  if (Filtered()) ApplyFilter();
  if (FTable->SelectedTag() && MasterHasRows()) {
    const std::string key = MasterKey();
    if (key != "\x01") FTable->SetRange(key, key, true, true, true);
  }
  FBeforeFirst = true;
  FAfterLast = FEditing = false;
}

void TTirvaneDataSet::InternalClose() {
  FTable.reset();
  FIndexDefs->Clear();
  FDescriptors.clear();
  FEditing = false;
}

void TTirvaneDataSet::AddFieldDefs(GSO_dBaseFld& table) {
  FDescriptors.clear();
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const int length = table.FieldLength(n);
    const TFieldType kind = FieldKind(table.FieldType(n), length, table.FieldDecimals(n),
                                      FLargeIntegerAs, table.Version());
    if (kind == ftUnknown) continue;
    FieldDefs().Add(table.FieldName(n), kind, kind == ftString ? length : 0);
    FDescriptors.push_back(n);
  }
}

void TTirvaneDataSet::InternalInitFieldDefs() { AddFieldDefs(*FTable); }

void TTirvaneDataSet::InitFieldDefs() {
  if (Active()) return TDataSet::InitFieldDefs();
  FieldDefs().Clear();
  if (FTableName.empty()) return;
  GSO_dBaseFld table(TablePath(), true, false, FEncryptionKey);
  AddFieldDefs(table);
}

int TTirvaneDataSet::DescriptorOf(const TField* field) const {
  const int number = field->FieldNo();
  return number >= 1 && size_t(number) <= FDescriptors.size() ? FDescriptors[size_t(number - 1)]
                                                             : 0;
}

// ---- rows ----

std::unique_ptr<TRecordBuffer> TTirvaneDataSet::AllocRecordBuffer() {
  auto row = std::make_unique<TTvRecord>();
  if (FTable) row->Image.assign(size_t(FTable->RecordLength()), ' ');
  return row;
}

void TTirvaneDataSet::Load(const TRecordBuffer& row) {
  const std::string& image = RowOf(row).Image;
  std::memcpy(FTable->RecordBuffer(), image.data(),
              std::min(image.size(), size_t(FTable->RecordLength())));
}

void TTirvaneDataSet::Store(TRecordBuffer& row) {
  RowOf(row).Image.assign(FTable->RecordBuffer(), size_t(FTable->RecordLength()));
}

void TTirvaneDataSet::InternalFirst() {
  FBeforeFirst = true;
  FAfterLast = false;
}

void TTirvaneDataSet::InternalLast() {
  FTable->GoToRecord(gsLastRecord);
  FBeforeFirst = false;
  FAfterLast = true;
}

TGetResult TTirvaneDataSet::GetRecord(TRecordBuffer& buffer, TGetMode mode) {
  switch (mode) {
    case gmNext:
      if (FAfterLast) return grEOF;
      FTable->GoToRecord(FBeforeFirst ? gsFirstRecord : gsNextRecord);
      break;
    case gmPrior:
      if (FBeforeFirst) return grBOF;
      FTable->GoToRecord(FAfterLast ? gsLastRecord : gsPriorRecord);
      break;
    case gmCurrent:
      if (FBeforeFirst) return grBOF;
      if (FAfterLast) return grEOF;
      FTable->GoToRecord(gsCurrentRecord);
      break;
  }
  FBeforeFirst = FAfterLast = false;
  // An empty table is at both ends: a forward move ends after it, a backward one before it.
  if (FTable->IsEOF() && (mode != gmPrior || !FTable->IsBOF())) {
    FAfterLast = true;
    return grEOF;
  }
  if (FTable->IsBOF()) {
    FBeforeFirst = true;
    return grBOF;
  }
  Store(buffer);
  RowOf(buffer).RecNo = FTable->RecordNumber();
  return grOK;
}

TBookmark TTirvaneDataSet::GetBookmarkData(const TRecordBuffer& buffer) {
  const int number = RowOf(buffer).RecNo;
  if (number <= 0) return TBookmark();
  TBookmark bookmark = Format("%10d", {number});
  bookmark.push_back('\0');
  return bookmark;
}

bool TTirvaneDataSet::BookmarkValid(const TBookmark& bookmark) {
  const int number = BookmarkNumber(bookmark);
  return FTable && number >= 1 && number <= FTable->RecordCount();
}

void TTirvaneDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  if (!BookmarkValid(bookmark))
    throw EDatabaseError(TirvaneMessage(gsmBookmarkInvalid) + FTableName);
  FTable->GoToRecord(BookmarkNumber(bookmark));
  FBeforeFirst = FAfterLast = false;
}

int TTirvaneDataSet::ActiveRecordNumber() const {
  TRecordBuffer* row = GetActiveRecBuf();
  return row && (State() == dsCalcFields || !IsEmpty()) ? RowOf(*row).RecNo : 0;
}

int TTirvaneDataSet::RecNo() {
  CheckActive();
  return ActiveRecordNumber();
}

void TTirvaneDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  DoBeforeScroll();
  FTable->GoToRecord(value);
  FBeforeFirst = FAfterLast = false;
  CursorPosChanged();
  Resync();
  DoAfterScroll();
}

int TTirvaneDataSet::RecordCount() {
  CheckActive();
  FTable->ReadHeader();
  if (!FExactCount) return FTable->RecordCount();
  const int current = FTable->RecordNumber();
  TTvRecord candidate;
  int count = 0;
  for (FTable->GoToRecord(gsFirstRecord); !FTable->IsEOF() && !FTable->IsBOF();
       FTable->GoToRecord(gsNextRecord)) {
    if (Filtered()) {
      Store(candidate);
      candidate.RecNo = FTable->RecordNumber();
      if (!RecordFilterAccepts(candidate)) continue;
    }
    ++count;
  }
  if (current > 0 && current <= FTable->RecordCount()) FTable->GoToRecord(current);
  return count;
}

bool TTirvaneDataSet::IsSequenced() const {
  return !(FTable && FTable->SelectedTag()) && !Filtered();
}

void TTirvaneDataSet::Refresh() {
  CheckBrowseMode();
  const int number = ActiveRecordNumber();
  FTable->RebuildFilter();
  if (number > 0) FTable->GoToRecord(number);
  CursorPosChanged();
  Resync();
}

// ---- field values ----

bool TTirvaneDataSet::GetFieldData(TField* field, Variant& value) {
  TRecordBuffer* row = GetActiveRecBuf();
  if (!row || (State() == dsBrowse && IsEmpty())) return false;
  return ReadField(*row, field, value);
}

bool TTirvaneDataSet::ReadField(const TRecordBuffer& row, TField* field, Variant& value) {
  const int n = DescriptorOf(field);
  if (n == 0) return false;
  Load(row);
  if (FTable->FieldIsNull(FTable->Field(n - 1))) return false;
  const char type = FTable->FieldType(n);
  if ((type == 'N' || type == 'F') && OverflowStars(FTable->RawTextByNumber(n))) return false;
  switch (field->DataType()) {
    case ftString: {
      std::string text = FTable->TextByNumber(n);
      if (text.empty()) return false;
      value = Translate(text, false);
      return true;
    }
    case ftSmallint:
      value = short(std::lround(FTable->NumberByNumber(n)));
      return true;
    case ftInteger:
      value = int(std::llround(FTable->NumberByNumber(n)));
      return true;
    case ftLargeint:
      value = int64_t(std::llround(FTable->NumberByNumber(n)));
      return true;
    case ftBoolean:
      value = FTable->LogicalByNumber(n);
      return true;
    case ftFloat:
    case ftCurrency:
      value = FTable->NumberByNumber(n);
      return true;
    case ftDate: {
      TDateTime day;
      if (!StoredDate(FTable->RawTextByNumber(n), day)) return false;
      value = VarFromDateTime(day);
      return true;
    }
    case ftDateTime: {
      const double msecs = FTable->NumberByNumber(n);
      if (msecs == 0) return false;
      value = VarFromDateTime(msecs / kMSecsPerDay - kTimeStampDelta);
      return true;
    }
    case ftMemo:
    case ftBlob:
      return std::lround(FTable->NumberByNumber(n)) != 0;
    default:
      return false;
  }
}

void TTirvaneDataSet::SetFieldData(TField* field, const Variant& value) {
  if (State() != dsEdit && State() != dsInsert && State() != dsFilter)
    throw EDatabaseError(datatext::NotEditing);
  TRecordBuffer* row = GetActiveRecBuf();
  const int n = DescriptorOf(field);
  if (!row || n == 0) return;
  Load(*row);
  const bool absent = IsAbsent(value);
  switch (field->DataType()) {
    case ftString:
      FTable->PutTextByNumber(n, Translate(absent ? std::string() : value.AsString(), true));
      break;
    case ftBoolean:
      FTable->PutLogicalByNumber(n, !absent && value.AsBoolean());
      break;
    case ftDate: {
      std::string text(8, ' ');
      try {
        if (!absent) text = FormatDateTime("yyyymmdd", value.AsDate());
      } catch (const Exception&) {
        text.assign(8, ' ');
      }
      FTable->PutRawTextByNumber(n, text);
      break;
    }
    case ftDateTime:
      FTable->PutNumberByNumber(
          n, absent ? 0.0 : std::round((value.AsDate() + kTimeStampDelta) * kMSecsPerDay));
      break;
    case ftMemo:
    case ftBlob: {
      std::string content = absent ? std::string() : value.AsString();
      if (field->DataType() == ftMemo) content = Translate(content, true);
      FTable->WriteMemo(n, content.data(), content.size());
      break;
    }
    default:
      FTable->PutNumberByNumber(n, absent ? 0.0 : value.AsDouble());
      break;
  }
  Store(*row);
}

// ---- editing ----

void TTirvaneDataSet::InternalInitRecord(TRecordBuffer& buffer) {
  FTable->BlankRecord();
  Store(buffer);
  RowOf(buffer).RecNo = 0;
}

// Goes to the active row's record and locks it; the lock re-reads the record.
void TTirvaneDataSet::LockCurrentRecord() {
  FTable->GoToRecord(ActiveRecordNumber());
  if (!FTable->LockRecord()) throw EDatabaseError(TirvaneMessage(gsmRecordLocked));
}

void TTirvaneDataSet::InternalEdit() {
  LockCurrentRecord();
  FEditing = true;
  Store(*GetActiveRecBuf());
}

void TTirvaneDataSet::InternalPost() {
  TRecordBuffer& row = *GetActiveRecBuf();
  Load(row);
  if (State() == dsEdit) {
    FTable->PutRecord(RowOf(row).RecNo);
    FTable->Unlock();
    FEditing = false;
  } else {
    FTable->AppendRecord();
  }
  Store(row);
  RowOf(row).RecNo = FTable->RecordNumber();
  FBeforeFirst = FAfterLast = false;
}

void TTirvaneDataSet::InternalCancel() {
  if (!FEditing) return;
  FEditing = false;
  FTable->Unlock();
}

// Marks or clears the deletion flag of the active row's record under its record lock, so that
// another user's pending edit of the record is never overwritten.
void TTirvaneDataSet::MarkRecord(bool deleted) {
  const bool editing = FEditing;
  FTable->SetUseDeleted(true);
  try {
    if (!editing) LockCurrentRecord();
    try {
      if (deleted)
        FTable->DeleteRecord();
      else
        FTable->RecallRecord();
    } catch (const Exception& e) {
      FTable->Unlock();
      throw EDatabaseError(TirvaneMessage(deleted ? gsmCannotDelete : gsmCannotRecall) + ": " +
                           e.Message());
    }
    FTable->Unlock();
  } catch (...) {
    FTable->SetUseDeleted(FUseDeleted);
    throw;
  }
  FEditing = false;
  FTable->SetUseDeleted(FUseDeleted);
}

void TTirvaneDataSet::InternalDelete() {
  MarkRecord(true);
  FTable->GoToRecord(gsCurrentRecord);
  FBeforeFirst = false;
  FAfterLast = FTable->IsEOF();
}

void TTirvaneDataSet::RecallRecord() {
  CheckActive();
  if (IsEmpty()) throw EDatabaseError(datatext::DataSetEmpty);
  CheckBrowseMode();
  MarkRecord(false);
  FBeforeFirst = FAfterLast = false;
  CursorPosChanged();
  Resync();
}

std::unique_ptr<TStream> TTirvaneDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  // Calculated and lookup contents live outside the memo file.
  if (field->FieldKind() != fkData) return TDataSet::CreateBlobStream(field, mode);
  return std::make_unique<TTvBlobStream>(*this, *field, mode);
}

// ---- indexes, search, filters, ranges and master/detail ----

std::string TTirvaneDataSet::IndexPath(const std::string& entry) const {
  std::string path = DefaultExtension(Trim(entry), ".ndx");
  if (ExtractFilePath(path).empty()) path = TableFolder() + path;
  return path;
}

void TTirvaneDataSet::OpenIndexFiles() {
  FTable->CloseIndexFiles();
  std::string list = FIndexFiles;
  for (char& c : list)
    if (c == '\r' || c == '\n' || c == ',') c = ';';
  for (size_t from = 0; from <= list.size();) {
    const size_t end = std::min(list.find(';', from), list.size());
    const std::string entry = Trim(std::string_view(list).substr(from, end - from));
    from = end + 1;
    if (entry.empty()) continue;
    const std::string path = IndexPath(entry);
    if (!FileExists(path) && !FileExists(FindFileIgnoringCase(path)))
      throw EDatabaseError(Format(TirvaneMessage(gsmCannotFindFile), {path}));
    if (FTable->OpenIndexFile(path) < 0)
      throw EDatabaseError(Format(TirvaneMessage(gsmIndexAlreadyOpen), {path}));
  }
  RebuildIndexDefs();
}

void TTirvaneDataSet::RebuildIndexDefs() {
  FIndexDefs->Clear();
  for (int slot = 1; slot <= gsMaxIndexFiles; ++slot) {
    GSobjIndexFile* file = FTable->IndexFile(slot);
    for (int i = 0; file && i < file->TagCount(); ++i) {
      GSobjIndexTag& tag = *file->TagAt(i);
      std::string key = tag.KeyExpressionText();
      if (key.find('(') != std::string::npos) {
        FIndexDefs->Add(tag.TagName(), key, {ixExpression});
        continue;
      }
      std::string fields;
      for (char c : key)
        if (c != ' ') fields += c == '+' || c == '-' ? ';' : c;
      FIndexDefs->Add(tag.TagName(), fields, {});
    }
  }
}

void TTirvaneDataSet::SetIndexFiles(std::string_view value) {
  FIndexDefs->Clear();
  FIndexFiles = value;
  if (!Active()) return;
  CheckBrowseMode();
  OpenIndexFiles();
  FTable->SelectTag(FIndexName, false);
  First();
}

void TTirvaneDataSet::SetIndexName(std::string_view value) {
  FIndexName = value;
  if (!Active()) return;
  CheckBrowseMode();
  const int active = ActiveRecordNumber();
  if (active > 0) FTable->GoToRecord(active);
  FTable->SelectTag(value, true);
  if (FTable->SelectedTag() && MasterHasRows()) {
    const std::string key = MasterKey();
    if (key != "\x01") FTable->SetRange(key, key, true, true, true);
  }
  if (active == 0 || FTable->OutOfView() || FTable->IsEOF() || FTable->IsBOF() ||
      FTable->RecordNumber() != active) {
    First();
    return;
  }
  FBeforeFirst = FAfterLast = false;
  CursorPosChanged();
  Resync();
  DoAfterScroll();
}

void TTirvaneDataSet::ApplyFilter() {
  FTable->SetFilterActive(true);
  FTable->SetFilter(FFilter, FFilterOptions.Contains(foCaseInsensitive),
                    !FFilterOptions.Contains(foNoPartialCompare));
}

void TTirvaneDataSet::FilterChanged() {
  if (!Active() || !Filtered()) return;
  CheckBrowseMode();
  ApplyFilter();
  First();
}

void TTirvaneDataSet::SetFilter(std::string_view value) {
  FFilter = value;
  FilterChanged();
}

void TTirvaneDataSet::SetFilterOptions(TFilterOptions value) {
  FFilterOptions = value;
  FilterChanged();
}

void TTirvaneDataSet::SetFiltered(bool value) {
  if (!Active() || value == Filtered()) {
    TDataSet::SetFiltered(value);
    return;
  }
  CheckBrowseMode();
  if (value)
    ApplyFilter();
  else
    FTable->SetFilterActive(false);
  TDataSet::SetFiltered(value);
}

bool TTirvaneDataSet::ApplyRange(const std::string& low, const std::string& high,
                                 bool lowerInclusive, bool upperInclusive, bool partialUpper) {
  CheckBrowseMode();
  return FTable->SetRange(low, high, lowerInclusive, upperInclusive, partialUpper);
}

void TTirvaneDataSet::SetRange(std::string_view low, std::string_view high) {
  if (ApplyRange(Translate(low, true), Translate(high, true), true, true, false)) First();
}

void TTirvaneDataSet::SetRangeFlags(std::string_view low, std::string_view high,
                                    bool lowerInclusive, bool upperInclusive, bool partialUpper) {
  ApplyRange(Translate(low, true), Translate(high, true), lowerInclusive, upperInclusive,
             partialUpper);
  First();
}

bool TTirvaneDataSet::MasterHasRows() const {
  const TDataSet* master = FMasterLink.DataSet();
  return master && FMasterLink.Active() && !master->IsEmpty();
}

std::string TTirvaneDataSet::MasterKey() {
  GSobjIndexTag* tag = FTable->SelectedTag();
  if (!tag || !tag->KeyHandler())
    throw EDatabaseError(Format(TirvaneMessage(gsmMasterNoIndex), {FTableName}));
  if (FMasterLink.DataSet()->State() == dsInsert) return "\x01";
  const std::vector<TField*>& fields = FMasterLink.Fields();
  std::vector<std::string> keyFields;
  const std::string names = tag->KeyHandler()->NamesOfOwner(gsOwnerTableField);
  for (size_t from = 0; from < names.size();) {
    const size_t end = std::min(names.find_first_of("+-;", from), names.size());
    const std::string name = Trim(std::string_view(names).substr(from, end - from));
    if (!name.empty()) keyFields.push_back(name);
    from = end + 1;
  }
  if (keyFields.size() < fields.size())
    throw EDatabaseError(Format(TirvaneMessage(gsmMasterFieldMismatch), {FTableName}));
  std::string targets;
  Variant values = VarArrayCreate(0, int(fields.size()) - 1, varVariant);
  for (size_t i = 0; i < fields.size(); ++i) {
    targets += (i ? ";" : "") + keyFields[i];
    values.PutElement(int(i), Translate(fields[i]->AsString(), true));
  }
  // The key is the tag's own expression evaluated over a record holding the master's values.
  const size_t length = size_t(FTable->RecordLength());
  const std::string current(FTable->RecordBuffer(), length);
  std::string scratch(length, ' ');
  FTable->SetFieldsFromValues(scratch.data(), targets, values);
  scratch.copy(FTable->RecordBuffer(), length);
  TgsVariant key;
  bool ok = false;
  try {
    tag->EvaluateKey(key, ok);
  } catch (...) {
    current.copy(FTable->RecordBuffer(), length);
    throw;
  }
  current.copy(FTable->RecordBuffer(), length);
  return key.AsString();
}

void TTirvaneDataSet::MasterChanged() {
  if (!Active() || !MasterHasRows()) return;
  CheckBrowseMode();
  const std::string key = MasterKey();
  if (key == "\x01") return;
  ApplyRange(key, key, true, true, true);
  First();
}

Variant TTirvaneDataSet::TranslateValues(const Variant& values) const {
  if (!VarIsArray(values)) return VarIsStr(values) ? Variant(Translate(values.AsString(), true)) : values;
  Variant out = values;
  for (int i = VarArrayLowBound(values); i <= VarArrayHighBound(values); ++i) {
    const Variant element = values.GetElement(i);
    if (VarIsStr(element)) out.PutElement(i, Translate(element.AsString(), true));
  }
  return out;
}

bool TTirvaneDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                             TLocateOptions options) {
  CheckBrowseMode();
  const int was = FTable->RecordNumber();
  const bool found =
      FTable->FindRecord(keyFields, TranslateValues(keyValues), 0,
                         options.Contains(loPartialKey), options.Contains(loCaseInsensitive));
  if (!found) {
    if (was >= 1 && was <= FTable->RecordCount()) FTable->GoToRecord(was);
    return false;
  }
  DoBeforeScroll();
  FBeforeFirst = FAfterLast = false;
  CursorPosChanged();
  Resync();
  DoAfterScroll();
  return true;
}

Variant TTirvaneDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                                std::string_view resultFields) {
  CheckBrowseMode();
  const int was = FTable->RecordNumber();
  const auto back = [&] {
    if (was >= 1 && was <= FTable->RecordCount()) FTable->GoToRecord(was);
  };
  Variant result = Null();
  try {
    if (FTable->FindRecord(keyFields, TranslateValues(keyValues), 0, false, false)) {
      TTvRecord found;
      Store(found);
      found.RecNo = FTable->RecordNumber();
      result = RowValues(found, resultFields);
    }
  } catch (...) {
    back();
    throw;
  }
  back();
  return result;
}

// ---- TTvBlobStream ----

TTvBlobStream::TTvBlobStream(TTirvaneDataSet& dataSet, TField& field, TBlobStreamMode mode)
    : FDataSet(dataSet), FField(field) {
  if (mode != bmRead) {
    if (field.ReadOnly())
      throw EDatabaseError(Format(datatext::FieldReadOnly, {field.FieldName()}));
    if (dataSet.State() != dsEdit && dataSet.State() != dsInsert)
      throw EDatabaseError(datatext::NotEditing);
  }
  if (mode == bmWrite) {
    Store();
    return;
  }
  TRecordBuffer* row = dataSet.GetActiveRecBuf();
  const int n = dataSet.DescriptorOf(&field);
  if (!row || n == 0 || (dataSet.State() == dsBrowse && dataSet.IsEmpty())) return;
  dataSet.Load(*row);
  try {
    FContent = dataSet.FTable->MemoText(n);
  } catch (const ETirvaneError& e) {
    if (!dataSet.OnMemoUnreadable) throw;
    dataSet.OnMemoUnreadable(field, dataSet.FTable->RecordNumber(), e.Message());
    return;
  }
  if (field.DataType() == ftMemo) FContent = dataSet.Translate(FContent, false);
}

void TTvBlobStream::Store() {
  FDataSet.WriteFieldValue(&FField, FContent.empty() ? Null() : Variant(FContent));
}

int64_t TTvBlobStream::Read(void* buffer, int64_t count) {
  const int64_t available = int64_t(FContent.size()) - FPosition;
  if (count <= 0 || available <= 0) return 0;
  const int64_t n = std::min(count, available);
  std::memcpy(buffer, FContent.data() + FPosition, size_t(n));
  FPosition += n;
  return n;
}

int64_t TTvBlobStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  FContent.resize(size_t(FPosition));
  FContent.append(static_cast<const char*>(buffer), size_t(count));
  FPosition += count;
  Store();
  return count;
}

int64_t TTvBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target = offset;
  if (origin == soCurrent) target += FPosition;
  if (origin == soEnd) target += int64_t(FContent.size());
  if (target < 0) throw EStreamError("Stream seek error");
  FPosition = target;
  return FPosition;
}

void TTvBlobStream::SetSize(int64_t newSize) {
  FContent.resize(size_t(std::max<int64_t>(newSize, 0)), '\0');
  FPosition = std::min(FPosition, int64_t(FContent.size()));
  Store();
}
