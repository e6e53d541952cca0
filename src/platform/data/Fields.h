// Field definitions (what a cursor offers) and fields (typed views of the active row through
// which everyone reads and writes values), with the platform's conversion rules and texts.
// Fields hold no values themselves: every read and write goes through their dataset. Lookup
// fields take their value from another dataset, calculated fields from their dataset's
// OnCalcFields; no display or edit formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class TDataSet;
class TStream;

enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
  ftMemo,
  ftLargeint,
  ftTimeStamp
};

// The platform's name of a field type as messages show it: "String", "SmallInt", "Integer",
// "Boolean", "Float", "Currency", "BCD", "Date", "Time", "DateTime", "Blob", "Memo",
// "Largeint", "TimeStamp", "Unknown".
const char* FieldTypeName(TFieldType type);

// A data field shows a column of the cursor; a calculated field a value its dataset's
// OnCalcFields computes for each row; a lookup field a value of another dataset.
PUBLISHED_ENUM(TFieldKind, fkData, fkCalculated, fkLookup);

// What a cursor offers under one name. For BCD fields Size is the count of decimals and
// Precision the count of digits; for strings Size is the declared width.
class TFieldDef {
public:
  TFieldDef(std::string name, TFieldType dataType, int size, int precision, int fieldNo)
      : FName(std::move(name)),
        FDataType(dataType),
        FSize(size),
        FPrecision(precision),
        FFieldNo(fieldNo) {}

  const std::string& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  int Precision() const { return FPrecision; }
  // 1-based position among the definitions.
  int FieldNo() const { return FFieldNo; }

private:
  std::string FName;
  TFieldType FDataType;
  int FSize;
  int FPrecision;
  int FFieldNo;
};

// The definitions of a dataset's cursor, in cursor order. Names are unique, compared
// case-insensitively by the ANSI rules.
class TFieldDefs {
public:
  explicit TFieldDefs(TDataSet* dataSet) : FDataSet(dataSet) {}

  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)".
  const TFieldDef& Items(int index) const;
  // Raises EDatabaseError "Duplicate field name '%s'" when the name is taken.
  void Add(std::string_view name, TFieldType dataType, int size = 0, int precision = 0);
  void Clear() { FItems.clear(); }
  // Position of the definition of that name, -1 when absent.
  int IndexOf(std::string_view name) const;
  // Raises EDatabaseError "Field '%s' not found" when absent.
  const TFieldDef& Find(std::string_view name) const;
  // Brings the definitions up to date from the dataset (TDataSet::InitFieldDefs).
  void Update();

private:
  TDataSet* FDataSet;
  std::vector<TFieldDef> FItems;
};

// A typed view of one column of the active row. A field is a component: persistent fields are
// owned by a form and joined to a dataset with SetDataSet before it opens; default fields are
// made and freed by the dataset itself. Reads give the type's empty value (0, "", False) for a
// null field; writes need the dataset in edit or insert state (a calculated field's also while
// its row is calculated).
class TField : public TComponent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Joins this field to dataSet's Fields (leaving the former one); both must be closed.
  // Raises EDatabaseError "Duplicate field name '%s'" when dataSet already has the name.
  void SetDataSet(TDataSet* dataSet);
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(std::string_view name);
  TFieldType DataType() const { return FDataType; }
  // 1-based position of the bound field definition while the dataset is open, else 0.
  int FieldNo() const { return FFieldNo; }
  // Position in the dataset's Fields, -1 without dataset.
  int Index() const;
  // Width of string fields, decimals of BCD fields; 0 for the others.
  int Size() const { return FSize; }
  void SetSize(int size);
  // FieldName unless a label was set.
  const std::string& DisplayLabel() const;
  void SetDisplayLabel(std::string_view label) { FDisplayLabel = label; }
  // Characters a column of this field takes: the width set, or the type's default.
  int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }
  void SetDisplayWidth(int width) { FDisplayWidth = width; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // True for memo and blob fields, whose contents travel through CreateBlobStream.
  virtual bool IsBlob() const { return false; }

  // A lookup field is bound to no definition and cannot be written: its value is
  // LookupResultField of the first row of LookupDataSet whose LookupKeyFields equal the values
  // of this dataset's KeyFields (names ";" apart, as many on each side); none when no row
  // matches, a key field is null or LookupDataSet is closed. Opening the dataset raises
  // "Lookup information for field '%s' is incomplete" when a part is missing, "Circular
  // datalinks are not allowed" when LookupDataSet is the field's own dataset and "Field '%s'
  // not found" for a key field that is not a data field of it. A calculated field is bound to
  // no definition either (TDataSet::OnCalcFields). Set while the dataset is closed.
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value);
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* value);
  const std::string& KeyFields() const { return FKeyFields; }
  void SetKeyFields(std::string_view value);
  const std::string& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(std::string_view value);
  const std::string& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(std::string_view value);

  // True when the active row holds no value for this field (always for a closed dataset or an
  // empty one).
  bool IsNull() const;
  // Makes the field null.
  void Clear();

  // Typed access. A type the field cannot be read or written as raises EDatabaseError
  // "Cannot access field '%s' as type %s"; text that does not convert raises the field's
  // invalid-value text.
  virtual std::string AsString() const;
  virtual void SetAsString(std::string_view value);
  virtual int32_t AsInteger() const;
  virtual void SetAsInteger(int32_t value);
  virtual int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(int64_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  // Through AsFloat unless the type keeps exact money.
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  // Null for a null field, else the value in the type's own variant kind. Setting Null or
  // Unassigned clears the field.
  virtual Variant AsVariant() const;
  void SetAsVariant(const Variant& value);
  // The text a report or a grid shows; AsString unless the type says otherwise.
  virtual std::string DisplayText() const { return AsString(); }

protected:
  TField(TComponent* owner, TFieldType dataType);

  // The value of the active row (false and Null when it has none).
  bool GetData(Variant& value) const;
  void SetData(const Variant& value);
  virtual int DefaultWidth() const { return 10; }
  // SetAsVariant for a value that is not null.
  virtual void SetVarValue(const Variant& value);
  [[noreturn]] void AccessError(const char* typeName) const;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TDataSet;

  TDataSet* FDataSet = nullptr;
  std::string FFieldName;
  std::string FDisplayLabel;
  TFieldType FDataType;
  int FFieldNo = 0;
  // Position among the dataset's calculated fields while it is open.
  size_t FCalculatedIndex = 0;
  int FSize = 0;
  int FDisplayWidth = 0;
  bool FReadOnly = false;
  TFieldKind FFieldKind = fkData;
  TDataSet* FLookupDataSet = nullptr;
  std::string FKeyFields, FLookupKeyFields, FLookupResultField;
};

// ANSI text. Conversions read the text by the process's format settings.
class TStringField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TStringField(TComponent* owner) : TField(owner, ftString) {}

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  int64_t AsLargeInt() const override;
  void SetAsLargeInt(int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime value) override;
  // True when the text starts with T, t, Y or y; written as "T" or "F".
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
  Variant AsVariant() const override;

protected:
  int DefaultWidth() const override { return Size(); }
  void SetVarValue(const Variant& value) override { SetAsString(value.AsString()); }
};

// Whole numbers of 32 bits; the smallint kind holds 16 bits. Writing a number outside the
// kind's range raises EDatabaseError "%g is not a valid value for field '%s'. The allowed range
// is %g to %g".
class TIntegerField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TIntegerField(TComponent* owner)
      : TIntegerField(owner, ftInteger, INT32_MIN, INT32_MAX) {}

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override { SetAsLargeInt(value); }
  int64_t AsLargeInt() const override;
  void SetAsLargeInt(int64_t value) override;
  double AsFloat() const override { return double(AsLargeInt()); }
  // Rounds half to even.
  void SetAsFloat(double value) override;
  Variant AsVariant() const override;

protected:
  TIntegerField(TComponent* owner, TFieldType dataType, int64_t minValue, int64_t maxValue)
      : TField(owner, dataType), FMinValue(minValue), FMaxValue(maxValue) {}
  int DefaultWidth() const override { return 11; }
  void SetVarValue(const Variant& value) override { SetAsLargeInt(value.AsInt64()); }

private:
  int64_t FMinValue;
  int64_t FMaxValue;
};

class TSmallintField : public TIntegerField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint, -32768, 32767) {}

protected:
  int DefaultWidth() const override { return 6; }
};

class TLargeintField : public TIntegerField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TLargeintField(TComponent* owner)
      : TIntegerField(owner, ftLargeint, INT64_MIN, INT64_MAX) {}

protected:
  int DefaultWidth() const override { return 15; }
};

// Doubles, shown in the general format with 15 significant digits (the currency kind: in the
// currency format of the settings).
class TFloatField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TFloatField(TComponent* owner) : TFloatField(owner, ftFloat) {}

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  // Rounds half to even.
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override { SetAsFloat(value); }
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  Variant AsVariant() const override;

protected:
  TFloatField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
  void SetVarValue(const Variant& value) override { SetAsFloat(value.AsDouble()); }
};

class TCurrencyField : public TFloatField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TCurrencyField(TComponent* owner) : TFloatField(owner, ftCurrency) {}

  std::string DisplayText() const override;
};

// Fixed-point numbers kept exactly as Currency (four decimals at most).
class TBCDField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TBCDField(TComponent* owner) : TField(owner, ftBCD) {}

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  // Rounds half to even.
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override { SetAsCurrency(Currency(value)); }
  double AsFloat() const override { return AsCurrency().ToDouble(); }
  void SetAsFloat(double value) override { SetAsCurrency(Currency::FromDouble(value)); }
  Currency AsCurrency() const override;
  void SetAsCurrency(Currency value) override;
  Variant AsVariant() const override;

protected:
  void SetVarValue(const Variant& value) override { SetAsCurrency(value.AsCurrency()); }
};

// Shown as "True" or "False"; text is read by those words or any prefix of them (any case).
class TBooleanField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TBooleanField(TComponent* owner) : TField(owner, ftBoolean) {}

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
  Variant AsVariant() const override;

protected:
  int DefaultWidth() const override { return 5; }
  void SetVarValue(const Variant& value) override { SetAsBoolean(value.AsBoolean()); }
};

// Date and time values: the date kind keeps the day only (shown in the short date format), the
// time kind the time of day only (long time format), the date-time kind both.
class TDateTimeField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TDateTimeField(TComponent* owner) : TDateTimeField(owner, ftDateTime) {}

  std::string AsString() const override;
  // Reads the text by StrToDate, StrToTime or StrToDateTime with their texts.
  void SetAsString(std::string_view value) override;
  double AsFloat() const override { return AsDateTime(); }
  void SetAsFloat(double value) override { SetAsDateTime(value); }
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime value) override;
  Variant AsVariant() const override;

protected:
  TDateTimeField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
  int DefaultWidth() const override { return 18; }
  void SetVarValue(const Variant& value) override { SetAsDateTime(value.AsDate()); }
};

class TDateField : public TDateTimeField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}
};

class TTimeField : public TDateTimeField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}
};

// The time stamps of SQL servers: a date and a time of day, read and shown as the date-time kind.
class TSQLTimeStampField : public TDateTimeField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TSQLTimeStampField(TComponent* owner) : TDateTimeField(owner, ftTimeStamp) {}
};

// Binary contents read and written whole or through the dataset's blob streams. Shown as
// "(BLOB)", or "(Blob)" when empty.
class TBlobField : public TField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TBlobField(TComponent* owner) : TBlobField(owner, ftBlob) {}

  bool IsBlob() const override { return true; }
  // The whole content as bytes.
  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  Variant AsVariant() const override;
  std::string DisplayText() const override;
  // Writes the content at stream's position.
  void SaveToStream(TStream& stream) const;
  // Replaces the content with stream's bytes from its position to its end.
  void LoadFromStream(TStream& stream);

protected:
  TBlobField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}
  void SetVarValue(const Variant& value) override { SetAsString(value.AsString()); }
};

// ANSI text of any length. Shown as "(MEMO)", or "(Memo)" when empty.
class TMemoField : public TBlobField {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}
};

// A new field of the class that serves dataType (TStringField for ftString, ...), owned by
// owner (which may be null); null for ftUnknown.
TField* CreateFieldOfType(TFieldType dataType, TComponent* owner);

// The fields of a dataset in the order they joined it. The list does not own them.
class TFields {
public:
  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  // Case-insensitive by the ANSI rules; null when absent.
  TField* FindField(std::string_view name) const;
  // Raises EDatabaseError "Field '%s' not found" when absent.
  TField& FieldByName(std::string_view name) const;
  int IndexOf(const TField* field) const;

private:
  friend class TField;
  friend class TDataSet;
  void Add(TField* field);
  void Remove(TField* field);

  std::vector<TField*> FItems;
};
