// The dBase table as a platform dataset: the service and the report generator open a table by
// folder (or alias) and name, walk it and read fields by name, edit, append and delete through
// the dataset interface, read memo contents through blob streams, and order, search, filter and
// range rows through the table's index files, following a master dataset when linked to one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/IndexDefs.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Enumerations.h"

class TStringList;
class TTirvaneDataSet;

// The field kind of whole-number N and F fields of 10 or more digits.
PUBLISHED_ENUM(TgsIntFields, asInteger, asLargeInt, asFloat);

inline const TEnumInfo& EnumTypeInfo(TgsLokProtocol) {
  static const TEnumInfo info("TgsLokProtocol", "Default, DB4Lock, ClipLock, FoxLock");
  return info;
}

using TgsStatusEvent = std::function<void(TObject* sender, int stat1, int stat2, int stat3)>;

// The handler of an open dataset: it passes its progress reports on to the dataset's OnStatus.
class DBFObject : public GSO_dBHandler {
public:
  DBFObject(TTirvaneDataSet* owner, std::string_view fileName, bool shared, bool readWrite,
            std::string_view key);
  void StatusReport(int stat1, int stat2, int stat3) override;
  TTirvaneDataSet* Owner() const { return FOwner; }

private:
  TTirvaneDataSet* FOwner;
};

// The process's alias list (lines name=folder): "Default Directory", then the lines of section
// "Alias" of "tirvane.cfg" in the Windows folder. StartAliases makes it (RegisterDBaseLibrary),
// EndAliases frees it.
TStringList& TirvaneAliases();
void StartAliases();
void EndAliases();

class TTirvaneDataSet : public TDataSet {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TTirvaneDataSet(TComponent* owner);
  ~TTirvaneDataSet() override;

  // Folder or alias of the table's folder. A value other than "Default Directory" loses one
  // trailing "/" and, unless the alias list names it, adds the alias line value=value. Only
  // while closed.
  const std::string& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(std::string_view value);
  // The table's file; ".DBF" is added when it has no extension. Only while closed.
  const std::string& TableName() const { return FTableName; }
  void SetTableName(std::string_view value);
  // The folder DatabaseName resolves to, with its trailing "/" ("" for an empty name).
  std::string TableFolder() const;
  const std::string& EncryptionKey() const { return FEncryptionKey; }
  void SetEncryptionKey(std::string_view value);

  bool AutoFlush() const { return FAutoFlush; }
  void SetAutoFlush(bool value);
  bool ExactCount() const { return FExactCount; }
  void SetExactCount(bool value) { FExactCount = value; }
  bool Exclusive() const { return FExclusive; }
  void SetExclusive(bool value);
  TgsIntFields LargeIntegerAs() const { return FLargeIntegerAs; }
  void SetLargeIntegerAs(TgsIntFields value);
  TgsLokProtocol LockProtocol() const { return FLockProtocol; }
  void SetLockProtocol(TgsLokProtocol value);
  // On an open dataset also true when the table file is not writable.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool TranslateASCII() const { return FTranslateASCII; }
  void SetTranslateASCII(bool value) { FTranslateASCII = value; }
  bool UseDeleted() const { return FUseDeleted; }
  void SetUseDeleted(bool value);
  int UserID() const { return FUserID; }
  void SetUserID(int value);
  // Index files, one entry a line (or "," / ";" apart): ".ndx" is added to an entry without
  // extension and the dataset's folder to one without folder. On an open dataset the files are
  // reopened ("Cannot find file %s" for a missing one, "Index file %s already open" for one
  // listed twice), IndexDefs rebuilt and IndexName selected again.
  const std::string& IndexFiles() const { return FIndexFiles; }
  void SetIndexFiles(std::string_view value);
  // The tag that orders the rows; empty for natural order. On an open dataset the active row
  // stays active when the new order shows it. Raises "Cannot find index tag %s".
  const std::string& IndexName() const { return FIndexName; }
  void SetIndexName(std::string_view value);
  // One definition per tag of the open index files: the key's fields ";" apart, or the whole
  // key expression marked ixExpression when it calls a function. The dataset owns them; the
  // setter copies the given ones.
  TIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
  void SetIndexDefs(const TIndexDefs* value) { FIndexDefs->Assign(value); }
  // A logical xBase expression over the fields that hides the rows it refuses while Filtered
  // is on ("Filter expression must return boolean result"); an empty text hides nothing.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(std::string_view value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions value);
  void SetFiltered(bool value) override;
  // The master this dataset follows: its rows are those whose key in the selected tag equals
  // the master's MasterFields (";" apart). Raises "Circular datalinks are not allowed".
  TDataSource* MasterSource() const { return FMasterLink.DataSource(); }
  void SetMasterSource(TDataSource* value) { FMasterLink.SetDataSource(value); }
  const std::string& MasterFields() const { return FMasterLink.FieldNames(); }
  void SetMasterFields(std::string_view value) { FMasterLink.SetFieldNames(value); }
  TDataSource* DataSource() const override { return MasterSource(); }
  // Limits the rows to the keys of the selected tag from low to high, both included (texts as
  // the application sees them); two empty texts remove the range. Goes to the first row when
  // the range changed.
  void SetRange(std::string_view low, std::string_view high);
  // The same with the bounds' switches (partialUpper lets the upper bound match as a prefix);
  // always goes to the first row.
  void SetRangeFlags(std::string_view low, std::string_view high, bool lowerInclusive,
                     bool upperInclusive, bool partialUpper);
  // Through the table's FindRecord: a tag whose key is made of these fields seeks, anything
  // else scans. Lookup reads the found record's calculated fields as OnCalcFields gives them
  // for it, and leaves the table on the record it stood on, also when the handler raises.
  bool Locate(std::string_view keyFields, const Variant& keyValues,
              TLocateOptions options) override;
  Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                 std::string_view resultFields) override;
  std::string About() const;
  void SetAbout(std::string_view) {}
  TgsStatusEvent OnStatus;
  // When set, a memo or blob content that the memo file cannot give (a block past its end, a
  // damaged block) reads as empty and this hears the field, the table's record number and the
  // library's message; when empty, such a read raises that message.
  std::function<void(const TField& field, int record, const std::string& message)>
      OnMemoUnreadable;

  // The open table; null while closed.
  DBFObject* Table() const { return FTable.get(); }

  int RecNo() override;
  void SetRecNo(int value) override;
  int RecordCount() override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  bool CanModify() override { return !ReadOnly(); }
  // Describes the table, opening it read-only for the purpose while the dataset is closed.
  void InitFieldDefs() override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  // Clears the deletion mark of the active row, under its record lock.
  virtual void RecallRecord();
  // True when rows come in natural order, unfiltered.
  bool IsSequenced() const;
  // Reads the active row again from the file.
  void Refresh();
  // ANSI -> the table's code page (toOem) or back under TranslateASCII; a copy when it is off.
  // The code page is the one the header names, 850 when it names none or one not known.
  std::string Translate(std::string_view text, bool toOem) const;

protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override;
  bool GetFieldData(TField* field, Variant& value) override;
  void SetFieldData(TField* field, const Variant& value) override;
  TBookmark GetBookmarkData(const TRecordBuffer& buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalInitRecord(TRecordBuffer& buffer) override;
  void InternalEdit() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;

private:
  friend class TTvBlobStream;

  std::string TablePath() const;
  void AddFieldDefs(GSO_dBaseFld& table);
  // The descriptor number (from 1) behind a field of the definitions.
  int DescriptorOf(const TField* field) const;
  // Loads row's record image into the table's buffer; Store copies the buffer back.
  void Load(const TRecordBuffer& row);
  void Store(TRecordBuffer& row);
  int ActiveRecordNumber() const;
  void MarkRecord(bool deleted);
  void LockCurrentRecord();
  bool ReadField(const TRecordBuffer& row, TField* field, Variant& value);
  std::string IndexPath(const std::string& entry) const;
  void OpenIndexFiles();
  void RebuildIndexDefs();
  void ApplyFilter();
  // A new text or options applied to an open filtered dataset, which goes to its first row.
  void FilterChanged();
  bool ApplyRange(const std::string& low, const std::string& high, bool lowerInclusive,
                  bool upperInclusive, bool partialUpper);
  // The master's key for the selected tag, built from its field texts converted ANSI -> OEM
  // once; "\x01" while the master inserts (the range then stays).
  std::string MasterKey();
  bool MasterHasRows() const;
  void MasterChanged();
  // The values' texts (an array's elements too) converted ANSI -> OEM, as the table holds them.
  Variant TranslateValues(const Variant& values) const;

  std::unique_ptr<DBFObject> FTable;
  std::vector<int> FDescriptors;
  std::string FDatabaseName, FTableName, FEncryptionKey;
  std::string FIndexName, FIndexFiles, FFilter;
  TFilterOptions FFilterOptions;
  std::unique_ptr<TIndexDefs> FIndexDefs = std::make_unique<TIndexDefs>(this);
  TMasterDataLink FMasterLink{this};
  TgsIntFields FLargeIntegerAs = asInteger;
  TgsLokProtocol FLockProtocol = TgsLokProtocol::Default;
  int FUserID = 0;
  unsigned FCodePage = 850;
  bool FAutoFlush = false, FExactCount = false, FExclusive = false, FReadOnly = false;
  bool FTranslateASCII = true, FUseDeleted = false;
  bool FBeforeFirst = true, FAfterLast = false, FEditing = false;
};

// A stream over the memo content of a field of the dataset's active row. Reading modes load
// the content (OEM -> ANSI for memo fields under TranslateASCII); every write stores the whole
// content back into the memo file.
class TTvBlobStream : public TStream {
public:
  // Writing modes raise "Field '%s' cannot be modified" for a read-only field and "Dataset not
  // in edit or insert mode" outside edit and insert. bmWrite starts empty.
  TTvBlobStream(TTirvaneDataSet& dataSet, TField& field, TBlobStreamMode mode);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

private:
  void Store();

  TTirvaneDataSet& FDataSet;
  TField& FField;
  std::string FContent;
  int64_t FPosition = 0;
};
