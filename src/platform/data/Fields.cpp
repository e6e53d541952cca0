// Field definitions, the field list and the typed fields. Every value is read from and written
// to the dataset's active row at the moment of the call; conversions follow the platform's
// rules and texts. Display formats are not supported: text comes from the format settings.
#include "platform/data/Fields.h"

#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace fields_detail {

[[noreturn]] void RaiseListIndex(int index) {
  throw EListError(Format(rtltext::ListIndexError, {index}));
}

[[noreturn]] void RaiseFieldNotFound(std::string_view name) {
  throw EDatabaseError(Format(datatext::FieldNotFound, {name}));
}

}  // namespace fields_detail

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case ftString:
      return "String";
    case ftSmallint:
      return "SmallInt";
    case ftInteger:
      return "Integer";
    case ftBoolean:
      return "Boolean";
    case ftFloat:
      return "Float";
    case ftCurrency:
      return "Currency";
    case ftBCD:
      return "BCD";
    case ftDate:
      return "Date";
    case ftTime:
      return "Time";
    case ftDateTime:
      return "DateTime";
    case ftBlob:
      return "Blob";
    case ftMemo:
      return "Memo";
    case ftLargeint:
      return "Largeint";
    case ftTimeStamp:
      return "TimeStamp";
    case ftUnknown:
      break;
  }
  return "Unknown";
}

// ---- class records ----

TClass TField::StaticClass() {
  return DefineClass<TField, TComponent>("TField", [](TClassBuilder<TField>& c) {
    c.Prop("FieldName", &TField::FieldName, &TField::SetFieldName);
    c.Prop("Size", &TField::Size, &TField::SetSize).Default(0);
    c.Prop("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
    c.Prop("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
    c.Prop("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
    c.Prop("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
    c.Prop("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
    c.Prop("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
  });
}

TClass TStringField::StaticClass() {
  return DefineClass<TStringField, TField>("TStringField", [](TClassBuilder<TStringField>&) {});
}

TClass TIntegerField::StaticClass() {
  return DefineClass<TIntegerField, TField>("TIntegerField", [](TClassBuilder<TIntegerField>&) {});
}

TClass TSmallintField::StaticClass() {
  return DefineClass<TSmallintField, TIntegerField>("TSmallintField",
                                                    [](TClassBuilder<TSmallintField>&) {});
}

TClass TLargeintField::StaticClass() {
  return DefineClass<TLargeintField, TIntegerField>("TLargeintField",
                                                    [](TClassBuilder<TLargeintField>&) {});
}

TClass TFloatField::StaticClass() {
  return DefineClass<TFloatField, TField>("TFloatField", [](TClassBuilder<TFloatField>&) {});
}

TClass TCurrencyField::StaticClass() {
  return DefineClass<TCurrencyField, TFloatField>("TCurrencyField",
                                                  [](TClassBuilder<TCurrencyField>&) {});
}

TClass TBCDField::StaticClass() {
  return DefineClass<TBCDField, TField>("TBCDField", [](TClassBuilder<TBCDField>&) {});
}

TClass TBooleanField::StaticClass() {
  return DefineClass<TBooleanField, TField>("TBooleanField", [](TClassBuilder<TBooleanField>&) {});
}

TClass TDateTimeField::StaticClass() {
  return DefineClass<TDateTimeField, TField>("TDateTimeField",
                                             [](TClassBuilder<TDateTimeField>&) {});
}

TClass TDateField::StaticClass() {
  return DefineClass<TDateField, TDateTimeField>("TDateField", [](TClassBuilder<TDateField>&) {});
}

TClass TTimeField::StaticClass() {
  return DefineClass<TTimeField, TDateTimeField>("TTimeField", [](TClassBuilder<TTimeField>&) {});
}

TClass TSQLTimeStampField::StaticClass() {
  return DefineClass<TSQLTimeStampField, TDateTimeField>("TSQLTimeStampField",
                                                         [](TClassBuilder<TSQLTimeStampField>&) {});
}

TClass TBlobField::StaticClass() {
  return DefineClass<TBlobField, TField>("TBlobField", [](TClassBuilder<TBlobField>&) {});
}

TClass TMemoField::StaticClass() {
  return DefineClass<TMemoField, TBlobField>("TMemoField", [](TClassBuilder<TMemoField>&) {});
}

// ---- TFieldDefs ----

const TFieldDef& TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) fields_detail::RaiseListIndex(index);
  return FItems[size_t(index)];
}

void TFieldDefs::Add(std::string_view name, TFieldType dataType, int size, int precision) {
  if (IndexOf(name) >= 0) throw EDatabaseError(Format(datatext::DuplicateFieldName, {name}));
  FItems.emplace_back(std::string(name), dataType, size, precision, Count() + 1);
}

int TFieldDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (AnsiSameText(FItems[i].Name(), name)) return int(i);
  }
  return -1;
}

const TFieldDef& TFieldDefs::Find(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0) fields_detail::RaiseFieldNotFound(name);
  return FItems[size_t(index)];
}

void TFieldDefs::Update() { FDataSet->InitFieldDefs(); }

// ---- TFields ----

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) fields_detail::RaiseListIndex(index);
  return FItems[size_t(index)];
}

TField* TFields::FindField(std::string_view name) const {
  for (TField* field : FItems) {
    if (AnsiSameText(field->FieldName(), name)) return field;
  }
  return nullptr;
}

TField& TFields::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (!field) fields_detail::RaiseFieldNotFound(name);
  return *field;
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i] == field) return int(i);
  }
  return -1;
}

void TFields::Add(TField* field) { FItems.push_back(field); }

void TFields::Remove(TField* field) {
  int index = IndexOf(field);
  if (index >= 0) FItems.erase(FItems.begin() + index);
}

// ---- TField ----

TField::TField(TComponent* owner, TFieldType dataType) : TComponent(owner), FDataType(dataType) {}

TField::~TField() {
  if (FDataSet) FDataSet->FFields.Remove(this);
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (dataSet) {
    dataSet->CheckInactive();
    if (!FFieldName.empty() && dataSet->FindField(FFieldName)) {
      throw EDatabaseError(Format(datatext::DuplicateFieldName, {FFieldName}));
    }
  }
  if (FDataSet) FDataSet->FFields.Remove(this);
  FDataSet = dataSet;
  if (FDataSet) FDataSet->FFields.Add(this);
}

void TField::SetFieldName(std::string_view name) {
  if (FDataSet) {
    FDataSet->CheckInactive();
    TField* other = FDataSet->FindField(name);
    if (other && other != this) {
      throw EDatabaseError(Format(datatext::DuplicateFieldName, {name}));
    }
  }
  FFieldName = name;
}

int TField::Index() const { return FDataSet ? FDataSet->FFields.IndexOf(this) : -1; }

void TField::SetSize(int size) {
  if (FDataSet) FDataSet->CheckInactive();
  FSize = size;
}

void TField::SetFieldKind(TFieldKind value) {
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = value;
}

void TField::SetLookupDataSet(TDataSet* value) {
  if (FDataSet) FDataSet->CheckInactive();
  if (FLookupDataSet) RemoveFreeNotification(FLookupDataSet);
  FLookupDataSet = value;
  if (FLookupDataSet) FreeNotification(FLookupDataSet);
}

void TField::SetKeyFields(std::string_view value) {
  if (FDataSet) FDataSet->CheckInactive();
  FKeyFields = value;
}

void TField::SetLookupKeyFields(std::string_view value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupKeyFields = value;
}

void TField::SetLookupResultField(std::string_view value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupResultField = value;
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FLookupDataSet) FLookupDataSet = nullptr;
}

const std::string& TField::DisplayLabel() const {
  return FDisplayLabel.empty() ? FFieldName : FDisplayLabel;
}

bool TField::IsNull() const {
  Variant value;
  return !GetData(value);
}

void TField::Clear() { SetData(Null()); }

bool TField::GetData(Variant& value) const {
  if (!FDataSet) throw EDatabaseError(Format(datatext::DataSetMissing, {FFieldName}));
  return FDataSet->ReadFieldValue(this, value);
}

void TField::SetData(const Variant& value) {
  if (!FDataSet) throw EDatabaseError(Format(datatext::DataSetMissing, {FFieldName}));
  FDataSet->WriteFieldValue(this, value);
}

void TField::AccessError(const char* typeName) const {
  throw EDatabaseError(Format(datatext::FieldAccessError, {FFieldName, typeName}));
}

std::string TField::AsString() const { AccessError("String"); }
void TField::SetAsString(std::string_view) { AccessError("String"); }
int32_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
int64_t TField::AsLargeInt() const { AccessError("Largeint"); }
void TField::SetAsLargeInt(int64_t) { AccessError("Largeint"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }
void TField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
Variant TField::AsVariant() const { AccessError("Variant"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

void TField::SetAsVariant(const Variant& value) {
  if (VarIsNull(value) || VarIsEmpty(value)) {
    Clear();
  } else {
    SetVarValue(value);
  }
}

// ---- TStringField ----

std::string TStringField::AsString() const {
  Variant value;
  return GetData(value) ? value.AsString() : std::string();
}

void TStringField::SetAsString(std::string_view value) { SetData(Variant(value)); }
int32_t TStringField::AsInteger() const { return StrToInt(AsString()); }
void TStringField::SetAsInteger(int32_t value) { SetAsString(IntToStr(value)); }
int64_t TStringField::AsLargeInt() const { return StrToInt64(AsString()); }
void TStringField::SetAsLargeInt(int64_t value) { SetAsString(IntToStr(value)); }
double TStringField::AsFloat() const { return StrToFloat(AsString()); }
void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
TDateTime TStringField::AsDateTime() const { return StrToDateTime(AsString()); }
void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToStr(value)); }

bool TStringField::AsBoolean() const {
  std::string text = AsString();
  if (text.empty()) return false;
  char c = text[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }

Variant TStringField::AsVariant() const {
  Variant value;
  if (!GetData(value)) return Null();
  // Datasets give a String already: it is handed on instead of copied into another.
  if (value.Type() == varString) return value;
  return Variant(value.AsString());
}

// ---- TIntegerField ----

std::string TIntegerField::AsString() const {
  Variant value;
  return GetData(value) ? IntToStr(value.AsInt64()) : std::string();
}

void TIntegerField::SetAsString(std::string_view value) {
  if (value.empty()) return Clear();
  int64_t number;
  if (!TryStrToInt64(value, number)) {
    throw EDatabaseError(Format(datatext::InvalidIntegerValue, {value, FieldName()}));
  }
  SetAsLargeInt(number);
}

int32_t TIntegerField::AsInteger() const {
  Variant value;
  return GetData(value) ? value.AsInteger() : 0;
}

int64_t TIntegerField::AsLargeInt() const {
  Variant value;
  return GetData(value) ? value.AsInt64() : 0;
}

void TIntegerField::SetAsLargeInt(int64_t value) {
  if (value < FMinValue || value > FMaxValue) {
    throw EDatabaseError(Format(datatext::FieldRangeError, {double(value), FieldName(),
                                                            double(FMinValue), double(FMaxValue)}));
  }
  SetData(DataType() == ftLargeint ? Variant(static_cast<long long>(value))
                                   : Variant(int32_t(value)));
}

void TIntegerField::SetAsFloat(double value) { SetAsLargeInt(Round(value)); }

Variant TIntegerField::AsVariant() const {
  Variant value;
  if (!GetData(value)) return Null();
  if (DataType() == ftLargeint) return Variant(static_cast<long long>(value.AsInt64()));
  return Variant(value.AsInteger());
}

// ---- TFloatField ----

std::string TFloatField::AsString() const {
  Variant value;
  return GetData(value) ? FloatToStr(value.AsDouble()) : std::string();
}

void TFloatField::SetAsString(std::string_view value) {
  if (value.empty()) return Clear();
  double number;
  if (!TryStrToFloat(value, number)) {
    throw EDatabaseError(Format(datatext::InvalidFloatValue, {value, FieldName()}));
  }
  SetAsFloat(number);
}

int32_t TFloatField::AsInteger() const {
  Variant value;
  return GetData(value) ? Variant(value.AsDouble()).AsInteger() : 0;
}

double TFloatField::AsFloat() const {
  Variant value;
  return GetData(value) ? value.AsDouble() : 0.0;
}

void TFloatField::SetAsFloat(double value) { SetData(Variant(value)); }

Variant TFloatField::AsVariant() const {
  Variant value;
  return GetData(value) ? Variant(value.AsDouble()) : Null();
}

std::string TCurrencyField::DisplayText() const {
  Variant value;
  if (!GetData(value)) return std::string();
  return FloatToStrF(value.AsDouble(), ffCurrency, 15, FormatSettings.CurrencyDecimals);
}

// ---- TBCDField ----

std::string TBCDField::AsString() const {
  Variant value;
  return GetData(value) ? CurrToStr(value.AsCurrency()) : std::string();
}

void TBCDField::SetAsString(std::string_view value) {
  if (value.empty()) return Clear();
  Currency number;
  if (!TryStrToCurr(value, number)) {
    throw EDatabaseError(Format(datatext::InvalidFloatValue, {value, FieldName()}));
  }
  SetAsCurrency(number);
}

int32_t TBCDField::AsInteger() const {
  Variant value;
  return GetData(value) ? value.AsInteger() : 0;
}

Currency TBCDField::AsCurrency() const {
  Variant value;
  return GetData(value) ? value.AsCurrency() : Currency();
}

void TBCDField::SetAsCurrency(Currency value) { SetData(Variant(value)); }

Variant TBCDField::AsVariant() const {
  Variant value;
  return GetData(value) ? Variant(value.AsCurrency()) : Null();
}

// ---- TBooleanField ----

namespace fields_detail {
constexpr std::string_view BooleanTexts[2] = {"False", "True"};
}

std::string TBooleanField::AsString() const {
  Variant value;
  if (!GetData(value)) return std::string();
  return std::string(fields_detail::BooleanTexts[value.AsBoolean() ? 1 : 0]);
}

// "False" is tried first, so the prefix test never takes an ambiguous text for true.
void TBooleanField::SetAsString(std::string_view value) {
  if (value.empty()) return Clear();
  for (bool candidate : {false, true}) {
    std::string_view text = fields_detail::BooleanTexts[candidate ? 1 : 0];
    if (AnsiSameText(value, text.substr(0, value.size()))) return SetAsBoolean(candidate);
  }
  throw EDatabaseError(Format(datatext::InvalidBoolValue, {value, FieldName()}));
}

bool TBooleanField::AsBoolean() const {
  Variant value;
  return GetData(value) && value.AsBoolean();
}

void TBooleanField::SetAsBoolean(bool value) { SetData(Variant(value)); }

Variant TBooleanField::AsVariant() const {
  Variant value;
  return GetData(value) ? Variant(value.AsBoolean()) : Null();
}

// ---- TDateTimeField ----

std::string TDateTimeField::AsString() const {
  Variant value;
  if (!GetData(value)) return std::string();
  TDateTime dateTime = value.AsDate();
  switch (DataType()) {
    case ftDate:
      return DateToStr(dateTime);
    case ftTime:
      return TimeToStr(dateTime);
    default:
      return DateTimeToStr(dateTime);
  }
}

void TDateTimeField::SetAsString(std::string_view value) {
  if (value.empty()) return Clear();
  switch (DataType()) {
    case ftDate:
      return SetAsDateTime(StrToDate(value));
    case ftTime:
      return SetAsDateTime(StrToTime(value));
    default:
      return SetAsDateTime(StrToDateTime(value));
  }
}

TDateTime TDateTimeField::AsDateTime() const {
  Variant value;
  return GetData(value) ? value.AsDate() : 0.0;
}

// Dates keep the whole days and times the time of day; negative date-times carry the time as
// a positive fraction, so the time kind takes the fraction's absolute value.
void TDateTimeField::SetAsDateTime(TDateTime value) {
  if (DataType() == ftDate) value = std::trunc(value);
  if (DataType() == ftTime) value = std::fabs(value - std::trunc(value));
  SetData(VarFromDateTime(value));
}

Variant TDateTimeField::AsVariant() const {
  Variant value;
  return GetData(value) ? VarFromDateTime(value.AsDate()) : Null();
}

// ---- TBlobField ----

std::string TBlobField::AsString() const {
  if (!DataSet()) throw EDatabaseError(Format(datatext::DataSetMissing, {FieldName()}));
  std::unique_ptr<TStream> stream =
      DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
  std::string content(size_t(stream->Size()), '\0');
  stream->ReadBuffer(content.data(), int64_t(content.size()));
  return content;
}

void TBlobField::SetAsString(std::string_view value) {
  if (!DataSet()) throw EDatabaseError(Format(datatext::DataSetMissing, {FieldName()}));
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(this, bmWrite);
  stream->WriteBuffer(value.data(), int64_t(value.size()));
}

Variant TBlobField::AsVariant() const { return IsNull() ? Null() : Variant(AsString()); }

std::string TBlobField::DisplayText() const {
  std::string name = FieldTypeName(DataType());
  return "(" + (IsNull() ? name : AnsiUpperCase(name)) + ")";
}

void TBlobField::SaveToStream(TStream& stream) const {
  std::string content = AsString();
  stream.WriteBuffer(content.data(), int64_t(content.size()));
}

void TBlobField::LoadFromStream(TStream& stream) {
  int64_t remaining = stream.Size() - stream.Position();
  std::string content(size_t(remaining > 0 ? remaining : 0), '\0');
  stream.ReadBuffer(content.data(), int64_t(content.size()));
  SetAsString(content);
}

TField* CreateFieldOfType(TFieldType dataType, TComponent* owner) {
  switch (dataType) {
    case ftString:
      return new TStringField(owner);
    case ftSmallint:
      return new TSmallintField(owner);
    case ftInteger:
      return new TIntegerField(owner);
    case ftLargeint:
      return new TLargeintField(owner);
    case ftBoolean:
      return new TBooleanField(owner);
    case ftFloat:
      return new TFloatField(owner);
    case ftCurrency:
      return new TCurrencyField(owner);
    case ftBCD:
      return new TBCDField(owner);
    case ftDate:
      return new TDateField(owner);
    case ftTime:
      return new TTimeField(owner);
    case ftDateTime:
      return new TDateTimeField(owner);
    case ftTimeStamp:
      return new TSQLTimeStampField(owner);
    case ftBlob:
      return new TBlobField(owner);
    case ftMemo:
      return new TMemoField(owner);
    case ftUnknown:
      break;
  }
  return nullptr;
}
