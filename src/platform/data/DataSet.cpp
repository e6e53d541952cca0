// The dataset's state machine over a descendant's cursor: opening and binding fields,
// navigation with one active row, bookmarks, editing, filtering and the notices to data
// sources. The cursor may run off an end while the active row stays; UpdateCursorPos puts it
// back before the next move, so a descendant never has to remember the active row itself.
#include "platform/data/DataSet.h"

#include <algorithm>
#include <utility>

#include "platform/data/DataSource.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace dataset_detail {

// The default blob stream: the content in memory, written into the field as a whole after every
// change, so that a failed write surfaces at once instead of in a destructor.
class TFieldBlobStream : public TMemoryStream {
public:
  using TStore = std::function<void(const std::string&)>;

  TFieldBlobStream(std::string content, TStore store)
      : TMemoryStream(std::move(content)), FStore(std::move(store)) {}

  int64_t Write(const void* buffer, int64_t count) override {
    if (!FStore) throw EWriteError(rtltext::WriteError);
    int64_t written = TMemoryStream::Write(buffer, count);
    Store();
    return written;
  }

  void SetSize(int64_t newSize) override {
    if (!FStore) throw EWriteError(rtltext::WriteError);
    TMemoryStream::SetSize(newSize);
    Store();
  }

private:
  void Store() { FStore(std::string(reinterpret_cast<const char*>(Memory()), size_t(Size()))); }

  TStore FStore;
};

// Restores the dataset state a filter evaluation or a calculation replaced, also when the
// handler raises.
class TStateRestorer {
public:
  TStateRestorer(TDataSetState& state, TRecordBuffer*& buffer)
      : FState(state), FBuffer(buffer), FSavedState(state), FSavedBuffer(buffer) {}
  ~TStateRestorer() {
    FState = FSavedState;
    FBuffer = FSavedBuffer;
  }

private:
  TDataSetState& FState;
  TRecordBuffer*& FBuffer;
  TDataSetState FSavedState;
  TRecordBuffer* FSavedBuffer;
};

// Guards the walk along master sources against a loop that a descendant's DataSource override
// might build.
constexpr int MaxLinkDepth = 1000;

// The names of a ";" list, blanks around them and empty entries dropped.
std::vector<std::string> NamesOf(std::string_view names) {
  std::vector<std::string> out;
  while (!names.empty()) {
    const size_t end = names.find(';');
    std::string name = Trim(names.substr(0, end));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    if (!name.empty()) out.push_back(std::move(name));
  }
  return out;
}

// The fields a ";" list names, raising "Field '%s' not found" for a missing one.
std::vector<TField*> FieldsNamed(const TDataSet& dataSet, std::string_view names) {
  std::vector<TField*> fields;
  for (const std::string& name : NamesOf(names)) fields.push_back(&dataSet.FieldByName(name));
  return fields;
}

// One value as itself, several as a value array, as Locate and Lookup take and give them.
Variant ValueOrArray(const std::vector<Variant>& values) {
  if (values.size() == 1) return values[0];
  Variant array = VarArrayCreate(0, int(values.size()) - 1, varVariant);
  for (size_t i = 0; i < values.size(); ++i) array.PutElement(int(i), values[i]);
  return array;
}

// One value per field: the elements of an array, else the value itself.
std::vector<Variant> ValuesOf(const Variant& values, size_t count) {
  std::vector<Variant> out;
  if (!VarIsArray(values)) {
    out.push_back(values);
  } else {
    const int low = VarArrayLowBound(values);
    for (size_t i = 0; i < count && low + int(i) <= VarArrayHighBound(values); ++i)
      out.push_back(values.GetElement(low + int(i)));
  }
  out.resize(count);
  return out;
}

// A calculated text keeps no more than its field's width, as a data field's text would.
Variant CalculatedValue(const TField& field, const Variant& value) {
  if (VarIsNull(value) || VarIsEmpty(value)) return Null();
  if (field.DataType() != ftString || field.Size() <= 0) return value;
  std::string text = value.AsString();
  if (text.size() > size_t(field.Size())) text.resize(size_t(field.Size()));
  return Variant(text);
}

bool ValueMatches(const TField& field, const Variant& value, TLocateOptions options) {
  std::string text = field.AsString();
  std::string wanted = VarToStr(value);
  if (options.Contains(loCaseInsensitive)) {
    text = AnsiUpperCase(text);
    wanted = AnsiUpperCase(wanted);
  }
  if (options.Contains(loPartialKey)) return text.compare(0, wanted.size(), wanted) == 0;
  return text == wanted;
}

}  // namespace dataset_detail

TClass TDataSet::StaticClass() {
  return DefineClass<TDataSet, TComponent>("TDataSet", [](TClassBuilder<TDataSet>& c) {
    c.Prop("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
    c.Prop("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
    c.Prop("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
    c.Prop("BeforeOpen", &TDataSet::BeforeOpen);
    c.Prop("AfterOpen", &TDataSet::AfterOpen);
    c.Prop("BeforeClose", &TDataSet::BeforeClose);
    c.Prop("AfterClose", &TDataSet::AfterClose);
    c.Prop("BeforeInsert", &TDataSet::BeforeInsert);
    c.Prop("AfterInsert", &TDataSet::AfterInsert);
    c.Prop("BeforeEdit", &TDataSet::BeforeEdit);
    c.Prop("AfterEdit", &TDataSet::AfterEdit);
    c.Prop("BeforePost", &TDataSet::BeforePost);
    c.Prop("AfterPost", &TDataSet::AfterPost);
    c.Prop("BeforeCancel", &TDataSet::BeforeCancel);
    c.Prop("AfterCancel", &TDataSet::AfterCancel);
    c.Prop("BeforeDelete", &TDataSet::BeforeDelete);
    c.Prop("AfterDelete", &TDataSet::AfterDelete);
    c.Prop("BeforeScroll", &TDataSet::BeforeScroll);
    c.Prop("AfterScroll", &TDataSet::AfterScroll);
    c.Prop("OnCalcFields", &TDataSet::OnCalcFields);
    c.Prop("OnFilterRecord", &TDataSet::OnFilterRecord);
    c.Prop("OnNewRecord", &TDataSet::OnNewRecord);
  });
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  FState = dsInactive;
  std::vector<TDataSource*> sources = std::move(FDataSources);
  FDataSources.clear();
  for (TDataSource* source : sources) {
    source->FDataSet = nullptr;
    try {
      source->DataEvent(deUpdateState, nullptr);
    } catch (...) {
      // A destructor has nobody to report to; the links are detached either way.
    }
  }
  if (FDefaultFields) DestroyFields();
  for (TField* field : FFields.FItems) {
    field->FDataSet = nullptr;
    field->FFieldNo = 0;
  }
}

// ---- opening and closing ----

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  bool destroying = ComponentState().Contains(csDestroying);
  if (value) {
    RunEvent(BeforeOpen);
    FState = dsOpening;
    try {
      OpenCursor();
    } catch (...) {
      CloseCursor();
      FState = dsInactive;
      throw;
    }
    SetState(dsBrowse);
    RunEvent(AfterOpen);
    if (FHasRecord) DoAfterScroll();
  } else {
    if (!destroying) RunEvent(BeforeClose);
    FState = dsInactive;
    FModified = false;
    try {
      DataEvent(deUpdateState);
    } catch (...) {
      CloseCursor();
      throw;
    }
    CloseCursor();
    if (!destroying) RunEvent(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  InternalOpen();
  FFieldDefs.Clear();
  InternalInitFieldDefs();
  if (FFields.Count() == 0) {
    FDefaultFields = true;
    CreateFields();
  }
  BindFields();
  FActiveBuf = AllocRecordBuffer();
  FTempBuf = AllocRecordBuffer();
  InternalFirst();
  FHasRecord = FetchInto(gmNext);
  FBof = true;
  FEof = !FHasRecord;
}

void TDataSet::CloseCursor() noexcept {
  try {
    InternalClose();
  } catch (...) {
    // InternalClose must not fail; the base state is reset regardless.
  }
  for (TField* field : FFields.FItems) field->FFieldNo = 0;
  if (FDefaultFields) DestroyFields();
  FDefaultFields = false;
  FActiveBuf.reset();
  FTempBuf.reset();
  FSavedBuf.reset();
  FHasRecord = false;
  FCursorOnActive = false;
  FBof = FEof = true;
  FModified = false;
}

void TDataSet::CloseOnDestroy() noexcept {
  Destroying();
  try {
    SetActive(false);
  } catch (...) {
    // Only data-source handlers can raise here, and the cursor is closed before they are
    // passed on; a destructor has nobody to report them to.
  }
}

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    const TFieldDef& def = FFieldDefs.Items(i);
    TField* field = CreateFieldOfType(def.DataType(), nullptr);
    if (!field) continue;
    field->FFieldName = def.Name();
    field->FSize = def.Size();
    field->FDataSet = this;
    FFields.Add(field);
  }
}

void TDataSet::DestroyFields() noexcept {
  std::vector<TField*> fields = std::move(FFields.FItems);
  FFields.FItems.clear();
  for (TField* field : fields) {
    field->FDataSet = nullptr;
    delete field;
  }
}

void TDataSet::BindFields() {
  FCalculatedCount = 0;
  FCalculates = false;
  for (TField* field : FFields.FItems) {
    if (field->FieldKind() != fkData) {
      if (field->FieldKind() == fkLookup) CheckLookupField(*field);
      if (field->FieldKind() == fkCalculated) field->FCalculatedIndex = FCalculatedCount++;
      field->FFieldNo = 0;
      FCalculates = true;
      continue;
    }
    int index = FFieldDefs.IndexOf(field->FieldName());
    if (index < 0) throw EDatabaseError(Format(datatext::FieldNotFound, {field->FieldName()}));
    const TFieldDef& def = FFieldDefs.Items(index);
    if (def.DataType() != field->DataType()) {
      throw EDatabaseError(Format(
          datatext::FieldTypeMismatch,
          {field->FieldName(), FieldTypeName(field->DataType()), FieldTypeName(def.DataType())}));
    }
    field->FFieldNo = def.FieldNo();
  }
}

void TDataSet::CheckLookupField(const TField& field) const {
  const size_t keys = dataset_detail::NamesOf(field.KeyFields()).size();
  if (!field.LookupDataSet() || keys == 0 ||
      keys != dataset_detail::NamesOf(field.LookupKeyFields()).size() ||
      dataset_detail::NamesOf(field.LookupResultField()).size() != 1)
    throw EDatabaseError(Format(datatext::LookupInfoIncomplete, {field.FieldName()}));
  if (field.LookupDataSet() == this) throw EDatabaseError(datatext::CircularDataLink);
  for (const TField* key : dataset_detail::FieldsNamed(*this, field.KeyFields()))
    if (key->FieldKind() != fkData)
      throw EDatabaseError(Format(datatext::FieldNotFound, {key->FieldName()}));
}

void TDataSet::InitFieldDefs() {
  if (!Active()) return;
  FFieldDefs.Clear();
  InternalInitFieldDefs();
}

void TDataSet::GetFieldNames(TStrings& list) const {
  list.BeginUpdate();
  list.Clear();
  for (TField* field : FFields.FItems) list.Add(field->FieldName());
  list.EndUpdate();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(datatext::DataSetClosed);
}

void TDataSet::CheckInactive() const {
  if (Active()) throw EDatabaseError(datatext::DataSetOpen);
}

void TDataSet::SetState(TDataSetState state) {
  if (FState == state) return;
  FState = state;
  FModified = false;
  DataEvent(deUpdateState);
}

void TDataSet::RunEvent(const TDataSetNotifyEvent& event) {
  if (event) event(this);
}

void TDataSet::DoBeforeScroll() { RunEvent(BeforeScroll); }
void TDataSet::DoAfterScroll() { RunEvent(AfterScroll); }

// ---- reading rows ----

bool TDataSet::RecordFilterAccepts(TRecordBuffer& buffer) {
  if (!FFiltered || !OnFilterRecord) return true;
  dataset_detail::TStateRestorer restore(FState, FFilterBuffer);
  FState = dsFilter;
  FFilterBuffer = &buffer;
  bool accept = true;
  OnFilterRecord(this, accept);
  return accept;
}

// A row is calculated once the filter took it: a filter reads no calculated values.
TGetResult TDataSet::Fetch(TRecordBuffer& buffer, TGetMode mode) {
  for (;;) {
    TGetResult result = GetRecord(buffer, mode);
    if (result != grOK) return result;
    if (RecordFilterAccepts(buffer)) {
      CalculateFields(buffer);
      return grOK;
    }
    if (mode == gmCurrent) return grError;
  }
}

// Every calculation starts from an empty row, so a value the handler leaves unset is none
// rather than the value of the row the buffer held before.
void TDataSet::CalculateFields(TRecordBuffer& row) {
  row.FCalculated.assign(FCalculatedCount, Null());
  if (!FCalculates || !OnCalcFields) return;
  dataset_detail::TStateRestorer restore(FState, FCalcBuffer);
  FState = dsCalcFields;
  FCalcBuffer = &row;
  OnCalcFields(this);
}

Variant TDataSet::RowValues(TRecordBuffer& row, std::string_view fieldNames) {
  const std::vector<TField*> fields = dataset_detail::FieldsNamed(*this, fieldNames);
  if (fields.empty()) return Null();
  CalculateFields(row);
  dataset_detail::TStateRestorer restore(FState, FCalcBuffer);
  FState = dsCalcFields;
  FCalcBuffer = &row;
  std::vector<Variant> values;
  for (TField* field : fields) values.push_back(field->AsVariant());
  return dataset_detail::ValueOrArray(values);
}

// Reads into the spare buffer and makes it the active row only on success, so a failed move
// keeps the row the dataset stood on.
bool TDataSet::FetchInto(TGetMode mode) {
  FCursorOnActive = false;
  if (Fetch(*FTempBuf, mode) != grOK) return false;
  std::swap(FActiveBuf, FTempBuf);
  FCursorOnActive = true;
  return true;
}

void TDataSet::UpdateCursorPos() {
  if (FHasRecord && !FCursorOnActive) {
    InternalSetToRecord(*FActiveBuf);
    FCursorOnActive = true;
  }
}

void TDataSet::InternalSetToRecord(const TRecordBuffer& buffer) {
  InternalGotoBookmark(GetBookmarkData(buffer));
}

void TDataSet::Resync() {
  FHasRecord = FetchInto(gmCurrent) || FetchInto(gmNext) || FetchInto(gmPrior);
  FBof = FEof = !FHasRecord;
  DataEvent(deDataSetChange);
}

TRecordBuffer* TDataSet::GetActiveRecBuf() const {
  switch (FState) {
    case dsBrowse:
      return FHasRecord ? FActiveBuf.get() : nullptr;
    case dsEdit:
    case dsInsert:
      return FActiveBuf.get();
    case dsFilter:
      return FFilterBuffer;
    case dsCalcFields:
      return FCalcBuffer;
    default:
      return nullptr;
  }
}

// ---- navigation ----

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalFirst();
  FHasRecord = FetchInto(gmNext);
  FBof = true;
  FEof = !FHasRecord;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalLast();
  FHasRecord = FetchInto(gmPrior);
  FEof = true;
  FBof = !FHasRecord;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof)) return 0;
  FBof = FEof = false;
  DoBeforeScroll();
  int step = distance > 0 ? 1 : -1;
  int moved = 0;
  for (; moved != distance; moved += step) {
    UpdateCursorPos();
    if (!FetchInto(step > 0 ? gmNext : gmPrior)) {
      (step > 0 ? FEof : FBof) = true;
      break;
    }
  }
  DataEvent(deDataSetScroll);
  DoAfterScroll();
  return moved;
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() {
  if (!FHasRecord || FState == dsInsert) return {};
  return GetBookmarkData(*FActiveBuf);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  FCursorOnActive = false;
  InternalGotoBookmark(bookmark);
  if (!FetchInto(gmCurrent)) throw EDatabaseError(datatext::RecordNotFound);
  FHasRecord = true;
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  if (a.empty() || b.empty()) return int(!a.empty()) - int(!b.empty());
  int order = a.compare(b);
  return (order > 0) - (order < 0);
}

// ---- editing ----

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (FState == dsEdit || FState == dsInsert) {
    if (FModified) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::CheckCanModify() {
  if (!CanModify()) throw EDatabaseError(datatext::DataSetReadOnly);
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (!FHasRecord) return Insert();
  CheckCanModify();
  RunEvent(BeforeEdit);
  UpdateCursorPos();
  InternalEdit();
  // The cursor may have read the row anew for editing. A handler that raises leaves no edit
  // behind, nor what the cursor holds for one (a record lock).
  try {
    CalculateFields(*FActiveBuf);
  } catch (...) {
    InternalCancel();
    throw;
  }
  SetState(dsEdit);
  DataEvent(deRecordChange);
  RunEvent(AfterEdit);
}

void TDataSet::Insert() { BeginInsertAppend(false); }
void TDataSet::Append() { BeginInsertAppend(true); }

// The row the dataset stood on waits in FSavedBuf, so Cancel returns to it without asking the
// cursor.
void TDataSet::BeginInsertAppend(bool append) {
  CheckBrowseMode();
  CheckCanModify();
  RunEvent(BeforeInsert);
  DoBeforeScroll();
  UpdateCursorPos();
  if (!FSavedBuf) FSavedBuf = AllocRecordBuffer();
  std::swap(FActiveBuf, FSavedBuf);
  FHadRecordBeforeInsert = FHasRecord;
  FHasRecord = true;
  FCursorOnActive = false;
  FAppending = append;
  FBof = FEof = false;
  InternalInitRecord(*FActiveBuf);
  FActiveBuf->FCalculated.assign(FCalculatedCount, Null());
  SetState(dsInsert);
  try {
    RunEvent(OnNewRecord);
  } catch (...) {
    Cancel();
    throw;
  }
  FModified = false;
  DataEvent(deDataSetChange);
  RunEvent(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Post() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  RunEvent(BeforePost);
  InternalPost();
  SetState(dsBrowse);
  FCursorOnActive = true;
  Resync();
  RunEvent(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  RunEvent(BeforeCancel);
  bool wasInsert = FState == dsInsert;
  InternalCancel();
  SetState(dsBrowse);
  if (wasInsert) {
    std::swap(FActiveBuf, FSavedBuf);
    FHasRecord = FHadRecordBeforeInsert;
    FCursorOnActive = FHasRecord;
  }
  if (FHasRecord) {
    Resync();
  } else {
    FBof = FEof = true;
    DataEvent(deDataSetChange);
  }
  RunEvent(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) return Cancel();
  if (!FHasRecord) throw EDatabaseError(datatext::DataSetEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  RunEvent(BeforeDelete);
  DoBeforeScroll();
  UpdateCursorPos();
  InternalDelete();
  SetState(dsBrowse);
  Resync();
  RunEvent(AfterDelete);
  DoAfterScroll();
}

void TDataSet::SetFieldData(TField*, const Variant&) {
  throw EDatabaseError(datatext::DataSetReadOnly);
}

void TDataSet::InternalPost() { throw EDatabaseError(datatext::DataSetReadOnly); }
void TDataSet::InternalDelete() { throw EDatabaseError(datatext::DataSetReadOnly); }

// ---- field values ----

bool TDataSet::ReadFieldValue(const TField* field, Variant& value) {
  const TRecordBuffer* row = GetActiveRecBuf();
  if (!row) return false;
  switch (field->FieldKind()) {
    case fkLookup:
      return LookupFieldValue(*field, value);
    case fkCalculated: {
      const size_t at = field->FCalculatedIndex;
      if (FState == dsFilter || at >= row->FCalculated.size() || VarIsNull(row->FCalculated[at]))
        return false;
      value = row->FCalculated[at];
      return true;
    }
    default:
      return GetFieldData(const_cast<TField*>(field), value);
  }
}

bool TDataSet::LookupFieldValue(const TField& field, Variant& value) {
  TDataSet* other = field.LookupDataSet();
  if (!other || !other->Active()) return false;
  std::vector<Variant> keys;
  for (const TField* key : dataset_detail::FieldsNamed(*this, field.KeyFields())) {
    keys.push_back(key->AsVariant());
    if (VarIsNull(keys.back())) return false;
  }
  Variant found =
      other->Lookup(field.LookupKeyFields(), dataset_detail::ValueOrArray(keys),
                    field.LookupResultField());
  if (VarIsNull(found) || VarIsEmpty(found)) return false;
  value = std::move(found);
  return true;
}

void TDataSet::CheckFieldWritable(const TField* field) const {
  const bool calculated = field->FieldKind() == fkCalculated;
  if (FState != dsEdit && FState != dsInsert && !(calculated && FState == dsCalcFields))
    throw EDatabaseError(datatext::NotEditing);
  if (!calculated && (field->ReadOnly() || field->FieldKind() == fkLookup)) {
    throw EDatabaseError(Format(datatext::FieldReadOnly, {field->FieldName()}));
  }
}

// A calculated value changes no record: it neither marks the row modified nor calculates the
// row again, and while the row is calculated nobody hears of it.
void TDataSet::WriteFieldValue(TField* field, const Variant& value) {
  CheckFieldWritable(field);
  if (field->FieldKind() == fkCalculated) {
    std::vector<Variant>& calculated = GetActiveRecBuf()->FCalculated;
    calculated.resize(FCalculatedCount, Null());
    calculated[field->FCalculatedIndex] = dataset_detail::CalculatedValue(*field, value);
    if (FState != dsCalcFields) DataEvent(deFieldChange, field);
    return;
  }
  SetFieldData(field, value);
  FModified = true;
  if (FAutoCalcFields) CalculateFields(*FActiveBuf);
  DataEvent(deFieldChange, field);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  dataset_detail::TFieldBlobStream::TStore store;
  if (mode != bmRead) {
    CheckFieldWritable(field);
    store = [this, field](const std::string& content) {
      WriteFieldValue(field, content.empty() ? Null() : Variant(content));
    };
  }
  std::string content;
  Variant value;
  if (mode == bmWrite) {
    WriteFieldValue(field, Null());
  } else if (ReadFieldValue(field, value)) {
    content = value.AsString();
  }
  return std::make_unique<dataset_detail::TFieldBlobStream>(std::move(content), std::move(store));
}

// ---- search ----

bool TDataSet::ScanForValues(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                             TLocateOptions options) {
  for (; !Eof(); Next()) {
    bool all = true;
    for (size_t i = 0; all && i < fields.size(); ++i)
      all = dataset_detail::ValueMatches(*fields[i], values[i], options);
    if (all) return true;
  }
  return false;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  const std::vector<TField*> fields = dataset_detail::FieldsNamed(*this, keyFields);
  const std::vector<Variant> values = dataset_detail::ValuesOf(keyValues, fields.size());
  const TBookmark start = GetBookmark();
  DisableControls();
  bool found = false;
  try {
    First();
    found = ScanForValues(fields, values, options);
    if (!found && !start.empty()) GotoBookmark(start);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  return found;
}

Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields) {
  CheckBrowseMode();
  const std::vector<TField*> fields = dataset_detail::FieldsNamed(*this, keyFields);
  const std::vector<Variant> values = dataset_detail::ValuesOf(keyValues, fields.size());
  const std::vector<TField*> results = dataset_detail::FieldsNamed(*this, resultFields);
  const TBookmark start = GetBookmark();
  DisableControls();
  Variant result = Null();
  try {
    First();
    if (ScanForValues(fields, values, {}) && !results.empty()) {
      std::vector<Variant> found;
      for (TField* field : results) found.push_back(field->AsVariant());
      result = dataset_detail::ValueOrArray(found);
    }
    if (!start.empty()) GotoBookmark(start);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  return result;
}

// ---- filters, controls, data sources ----

void TDataSet::SetFiltered(bool value) {
  if (value == FFiltered) return;
  if (!Active()) {
    FFiltered = value;
    return;
  }
  CheckBrowseMode();
  FFiltered = value;
  First();
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0 || --FDisableCount > 0) return;
  DataEvent(deUpdateState);
  if (Active()) DataEvent(deDataSetChange);
}

// Closing is passed on even while controls are disabled: links must drop the fields that are
// about to be freed.
void TDataSet::DataEvent(TDataEvent event, TField* field) {
  if (ControlsDisabled() && !(event == deUpdateState && FState == dsInactive)) return;
  for (size_t i = 0; i < FDataSources.size(); ++i) FDataSources[i]->DataEvent(event, field);
}

bool TDataSet::IsLinkedTo(const TDataSource* source) const {
  for (int depth = 0; source; ++depth) {
    if (depth == dataset_detail::MaxLinkDepth) return true;
    const TDataSet* dataSet = source->DataSet();
    if (!dataSet) break;
    if (dataSet == this) return true;
    source = dataSet->DataSource();
  }
  return false;
}

void TDataSet::AddDataSource(TDataSource* source) { FDataSources.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  auto it = std::find(FDataSources.begin(), FDataSources.end(), source);
  if (it != FDataSources.end()) FDataSources.erase(it);
}
