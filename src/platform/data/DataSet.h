// The dataset: a cursor over rows that the service, the report's dataset link and the dBase
// dataset share. This base keeps the state machine (open, browse, edit, insert), navigation,
// bookmarks, fields, filtering through OnFilterRecord and the notices to data sources; a
// descendant supplies the rows through a small set of protected virtual operations. It holds
// one active row, not a window of rows: there are no grids to feed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataErrors.h"
#include "platform/data/Fields.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

class TDataSource;
class TStream;
class TStrings;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsFilter, dsOpening, dsCalcFields };
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateState,
  deCheckBrowseMode
};
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;
PUBLISHED_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare);
using TFilterOptions = TSet<TFilterOption>;

// Opaque bytes that find a row again; empty means none. Descendants decide the bytes.
using TBookmark = std::string;

// One row as a descendant's cursor filled it. Descendants derive their row type from this and
// allocate it in AllocRecordBuffer; the base keeps the row's calculated fields in it.
class TRecordBuffer {
public:
  virtual ~TRecordBuffer() = default;

private:
  friend class TDataSet;
  // One value per calculated field, in field order; Null for a field without a value.
  std::vector<Variant> FCalculated;
};

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

class TDataSet : public TComponent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Detaches data sources and persistent fields and frees default fields. Descendants close
  // the cursor in their own destructor (CloseOnDestroy): the base can no longer reach it here.
  ~TDataSet() override;

  // Opening reads the field definitions, makes default fields when none were declared, binds
  // every field to its definition by name and kind, and goes to the first row. A failed open
  // leaves the dataset closed. Persistent fields whose name the cursor lacks raise
  // EDatabaseError "Field '%s' not found"; a kind other than the definition's raises
  // "Type mismatch for field '%s', expecting: %s actual: %s".
  bool Active() const { return FState != dsInactive && FState != dsOpening; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  // Discards a pending edit; frees default fields.
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // Navigation; each raises "Cannot perform this operation on a closed dataset" on a closed
  // dataset and posts (or cancels, when unchanged) a pending edit first. After First, Bof is
  // true; after Last, Eof is true; Next at the last row sets Eof and stays on it.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to distance rows (negative: backwards) with one pair of scroll events; returns the
  // rows actually moved.
  int MoveBy(int distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  // True when there is no active row (always for a closed dataset).
  bool IsEmpty() const { return !FHasRecord; }
  // 1-based number of the active row; -1 when the cursor cannot tell.
  virtual int RecNo() { return -1; }
  // Goes to the row of that number; the base ignores it.
  virtual void SetRecNo(int) {}
  // Rows the cursor holds (visible ones when filtered); -1 when it cannot tell.
  virtual int RecordCount() { return -1; }

  // Bookmark of the active row; empty when there is none or it is a new row.
  TBookmark GetBookmark();
  // Goes back to the row; an empty bookmark does nothing. A row that cannot be found again
  // raises EDatabaseError "Record not found" (or the descendant's own text).
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark&) { return false; }
  // < 0, 0, > 0; an empty bookmark sorts first. The base compares the bytes.
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b);

  // The fields (persistent, or default ones while open) and the cursor's definitions.
  TFields& Fields() { return FFields; }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  TField* FindField(std::string_view name) const { return FFields.FindField(name); }
  // Raises EDatabaseError "Field '%s' not found".
  TField& FieldByName(std::string_view name) const { return FFields.FieldByName(name); }
  // Replaces list's lines with the field names in field order.
  void GetFieldNames(TStrings& list) const;
  // Fills FieldDefs from the cursor description. The base refills them while open and leaves
  // them as they are while closed; descendants that can describe a closed cursor override it.
  virtual void InitFieldDefs();

  // Editing. Edit on an empty dataset inserts. A dataset that cannot be modified raises
  // "Cannot modify a read-only dataset"; Post and Cancel outside edit and insert do nothing;
  // Delete on an empty dataset raises "Cannot perform this operation on an empty dataset".
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  virtual bool CanModify() { return true; }
  // A field was written since Edit, Insert or Append.
  bool Modified() const { return FModified; }
  // Posts a changed row, cancels an unchanged one; raises on a closed dataset.
  void CheckBrowseMode();
  // Raise "Cannot perform this operation on a closed dataset" / "... on an open dataset".
  void CheckActive() const;
  void CheckInactive() const;

  // A stream over a blob field of the active row. Writing modes need edit or insert state and
  // a writable field; bmWrite starts empty. The base keeps the content in memory and writes it
  // into the field through SetFieldData on every Write; descendants with their own storage
  // override it.
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);

  // Search by field values: keyFields names the fields (";" apart), keyValues holds one value
  // per field (a value array for several). Texts compare as the fields show them; loPartialKey
  // lets a value match the start of its field. Locate makes the first matching row active (and
  // stays on the active row when none matches); Lookup leaves the position alone and returns
  // the resultFields of the first exact match (a value array for several), Null when none. The
  // base scans the rows in order; descendants with indexes override both.
  virtual bool Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options);
  virtual Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields);

  // With Filtered on, rows that OnFilterRecord refuses are skipped by every move. The handler
  // reads the candidate row through the fields (the state is dsFilter meanwhile). Switching
  // Filtered on an open dataset goes to the first row.
  bool Filtered() const { return FFiltered; }
  virtual void SetFiltered(bool value);
  TFilterRecordEvent OnFilterRecord;

  // Calculated fields (kind fkCalculated) hold what OnCalcFields gives them for each row read:
  // the row's calculated values are cleared, then the handler runs in dsCalcFields state, where
  // fields read the row being calculated (RecNo too) and only calculated fields may be written;
  // a data field written there raises "Dataset not in edit or insert mode". The handler runs
  // only while the dataset has a calculated or a lookup field. With AutoCalcFields on (the
  // default) a change of a data field in edit or insert state calculates the active row again;
  // off, a row is calculated only as it is read. A new row starts without calculated values.
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool value) { FAutoCalcFields = value; }
  TDataSetNotifyEvent OnCalcFields;

  // While disabled (calls nest), data sources hear nothing; the last EnableControls tells them
  // that the state and the data may have changed.
  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // The master data source of a detail dataset; null for the base.
  virtual TDataSource* DataSource() const { return nullptr; }
  // True when source's dataset is this one or leads back to it through master sources.
  bool IsLinkedTo(const TDataSource* source) const;

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  // Runs on a new row in insert state; values set here do not count as a change.
  TDataSetNotifyEvent OnNewRecord;

protected:
  explicit TDataSet(TComponent* owner);

  // The cursor protocol a descendant implements. The cursor sits before the first row, on a
  // row, or after the last row.
  virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer() = 0;
  // Opens the cursor so that InternalInitFieldDefs can describe it.
  virtual void InternalOpen() = 0;
  // Closes the cursor; must not fail. Also called when opening failed part way.
  virtual void InternalClose() = 0;
  // Adds the cursor's definitions to FieldDefs (already cleared).
  virtual void InternalInitFieldDefs() = 0;
  // Places the cursor before the first row / after the last row.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // gmNext and gmPrior move the cursor one row and read it into buffer; gmCurrent reads the
  // row under the cursor. grBOF / grEOF when the cursor ran off an end (it then sits before
  // the first / after the last row), grError when there is no row to read.
  virtual TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) = 0;
  // The value of field in the row GetActiveRecBuf names; false (value untouched) when that row
  // holds none or there is no row. For blob fields the content is read only by the base's
  // CreateBlobStream; a descendant that overrides CreateBlobStream may just answer whether
  // there is content.
  virtual bool GetFieldData(TField* field, Variant& value) = 0;
  // Writes value (Null clears) into the row GetActiveRecBuf names. Called only in edit and
  // insert states for writable fields; the base sends the field-change notice. The base
  // raises "Cannot modify a read-only dataset".
  virtual void SetFieldData(TField* field, const Variant& value);
  virtual TBookmark GetBookmarkData(const TRecordBuffer& buffer) = 0;
  // Places the cursor on the bookmarked row; raises when it does not exist.
  virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
  // Places the cursor on the row buffer holds; the base goes to its bookmark.
  virtual void InternalSetToRecord(const TRecordBuffer& buffer);
  // Blanks a new row before OnNewRecord runs.
  virtual void InternalInitRecord(TRecordBuffer&) {}
  // Prepares the active row for editing (re-read, lock); the cursor is on it.
  virtual void InternalEdit() {}
  // Stores the active row: in edit state over the cursor's row, in insert state as a new row
  // (at the end when Appending, else before the cursor's row, or alone in an empty cursor).
  // Leaves the cursor on the stored row. The base raises "Cannot modify a read-only dataset".
  virtual void InternalPost();
  virtual void InternalCancel() {}
  // Removes the cursor's row and leaves the cursor on the row after it (or after the last row).
  // The base raises "Cannot modify a read-only dataset".
  virtual void InternalDelete();

  // The row field reads and writes address: the active row in browse (null when empty), edit
  // and insert states, the candidate row in filter state, the row being calculated in
  // dsCalcFields state, null otherwise.
  TRecordBuffer* GetActiveRecBuf() const;
  // True when the insert in progress adds at the end.
  bool Appending() const { return FAppending; }
  // Asks OnFilterRecord (when Filtered) about buffer's row, in filter state.
  bool RecordFilterAccepts(TRecordBuffer& buffer);
  // The named fields (";" apart) of a row that is not the active one, such as a descendant's
  // Lookup finds: its calculated fields are calculated, then the fields are read in dsCalcFields
  // state. One value, a value array for several, Null for a field without one.
  Variant RowValues(TRecordBuffer& row, std::string_view fieldNames);
  // Re-reads the active row from the cursor: the cursor's row, else the next, else the prior.
  void Resync();
  // Puts the cursor back on the active row after a move that ran off an end.
  void UpdateCursorPos();
  // Tells the base that the descendant moved the cursor away from the active row.
  void CursorPosChanged() { FCursorOnActive = false; }
  void DoBeforeScroll();
  void DoAfterScroll();
  // Sends the notice to the data sources unless controls are disabled.
  void DataEvent(TDataEvent event, TField* field = nullptr);
  // Writes a field of the active row as a field's setter does: checks that it is writable,
  // marks the row modified and sends the field-change notice. For descendants' blob streams.
  void WriteFieldValue(TField* field, const Variant& value);
  // Closes without events and without raising: for descendants' destructors.
  void CloseOnDestroy() noexcept;

private:
  friend class TField;
  friend class TDataSource;

  void OpenCursor();
  void CloseCursor() noexcept;
  void CreateFields();
  void DestroyFields() noexcept;
  void BindFields();
  void SetState(TDataSetState state);
  TGetResult Fetch(TRecordBuffer& buffer, TGetMode mode);
  bool FetchInto(TGetMode mode);
  void MoveStep(int direction);
  void BeginInsertAppend(bool append);
  void CheckCanModify();
  void RunEvent(const TDataSetNotifyEvent& event);
  // Clears row's calculated values and runs OnCalcFields on it.
  void CalculateFields(TRecordBuffer& row);
  bool ReadFieldValue(const TField* field, Variant& value);
  // See TField::FieldKind.
  void CheckLookupField(const TField& field) const;
  bool LookupFieldValue(const TField& field, Variant& value);
  void CheckFieldWritable(const TField* field) const;
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  // The first row from the active one on whose fields the values match; false at the end.
  bool ScanForValues(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                     TLocateOptions options);

  TFields FFields;
  TFieldDefs FFieldDefs{this};
  std::vector<TDataSource*> FDataSources;
  std::unique_ptr<TRecordBuffer> FActiveBuf;
  std::unique_ptr<TRecordBuffer> FTempBuf;
  std::unique_ptr<TRecordBuffer> FSavedBuf;
  TRecordBuffer* FFilterBuffer = nullptr;
  TRecordBuffer* FCalcBuffer = nullptr;
  size_t FCalculatedCount = 0;
  bool FCalculates = false;
  TDataSetState FState = dsInactive;
  int FDisableCount = 0;
  bool FDefaultFields = false;
  bool FHasRecord = false;
  bool FHadRecordBeforeInsert = false;
  bool FCursorOnActive = false;
  bool FBof = true;
  bool FEof = true;
  bool FModified = false;
  bool FAppending = false;
  bool FFiltered = false;
  bool FAutoCalcFields = true;
};
