// Field values as other programs store them: numbers as right-aligned text with "." whatever the
// platform's settings, dates as "yyyymmdd", and FoxPro's binary fields little-endian. Bytes from
// the file are never trusted: a value that cannot be read raises the library's error naming the
// file, field and text, and a value too large for its field is refused rather than cut.
#include "dbase/GSO_dBaseFld.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "dbase/SysTirv.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_tool.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {

// Julian day of 0001-01-01, where the milliseconds of a T field count from.
constexpr double kFldTimeBaseDay = 1721425;
constexpr double kFldMsPerDay = 86400000;
constexpr uint32_t kFldBlankBlock = 0x20202020;

std::string FldTrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string FldTrimLeft(std::string_view text) {
  size_t from = 0;
  while (from < text.size() && text[from] == ' ') ++from;
  return std::string(text.substr(from));
}

bool FldIn(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool FldTypeFits(char type, char expected) {
  if (type == expected) return true;
  if (expected == 'G') return FldIn(type, "BM");
  if (expected == 'N') return FldIn(type, "BFGIM");
  return false;
}

// The value right-aligned in no fixed width with decimals after ".", as N and F fields keep it.
std::string FldFixed(double value, int decimals) {
  // Every numeric write of a record formats here, without printf's locale and format parsing.
  char text[gsFixedTextRoom];
  return std::string(text, FixedText(value, decimals, text));
}



// Bytes of a binary value of width bytes, the field's own length deciding how many are stored.
struct TFldBinary {
  uint8_t Bytes[8] = {};
};

// One table function: its name and how a call evaluates against the table.
using TFldEvaluate = void (*)(GSO_dBaseFld& table, TgsExpFunction& call, Variant& value,
                              TgsExpType& type);

class TgslDBFFunction : public TgsUserDefFunction {
public:
  TgslDBFFunction(GSO_dBaseFld& table, const char* name, TFldEvaluate evaluate)
      : FTable(table), FName(name), FEvaluate(evaluate) {}
  std::string GetName() const override { return FName; }
  void Evaluate(TgsExpFunction& call, Variant& value, TgsExpType& type) override {
    FEvaluate(FTable, call, value, type);
  }

private:
  GSO_dBaseFld& FTable;
  const char* FName;
  TFldEvaluate FEvaluate;
};

std::string FldNameArgument(TgsExpFunction& call) {
  Variant value;
  TgsExpType type;
  call.ArgValue(0, value, etText, type);
  return TirvUpperCase(VarToStr(value));
}

struct TFldFunctionEntry {
  const char* Name;
  TFldEvaluate Evaluate;
};

const TFldFunctionEntry kFldFunctions[] = {
    {"RECNO",
     [](GSO_dBaseFld& table, TgsExpFunction&, Variant& v, TgsExpType& t) {
       v = double(table.RecordNumber());
       t = etNumber;
     }},
    {"DELETED",
     [](GSO_dBaseFld& table, TgsExpFunction&, Variant& v, TgsExpType& t) {
       v = table.IsDeleted();
       t = etBoolean;
     }},
    {"BOF",
     [](GSO_dBaseFld& table, TgsExpFunction&, Variant& v, TgsExpType& t) {
       v = table.IsBOF();
       t = etBoolean;
     }},
    {"EOF",
     [](GSO_dBaseFld& table, TgsExpFunction&, Variant& v, TgsExpType& t) {
       v = table.IsEOF();
       t = etBoolean;
     }},
    {"TYPE",
     [](GSO_dBaseFld& table, TgsExpFunction& c, Variant& v, TgsExpType& t) {
       v = std::string(1, table.FieldByName(FldNameArgument(c)).Type());
       t = etText;
     }},
    {"LEN",
     [](GSO_dBaseFld& table, TgsExpFunction& c, Variant& v, TgsExpType& t) {
       v = double(table.FieldByName(FldNameArgument(c)).Bytes[16]);
       t = etNumber;
     }},
    {"FIELDNO",
     [](GSO_dBaseFld& table, TgsExpFunction& c, Variant& v, TgsExpType& t) {
       v = double(table.FieldNumber(FldNameArgument(c)));
       t = etNumber;
     }},
};

// One field of the table as a named value of its expressions.
class TgslDBFFieldVars : public TgsUserDefFieldVar {
public:
  TgslDBFFieldVars(GSO_dBaseFld& table, int number, std::string names, int length, int decimals)
      : TgsUserDefFieldVar(std::move(names), length, decimals), FTable(table), FNumber(number) {}
  int OwnerId() const override { return gsOwnerTableField; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    switch (FTable.FieldType(FNumber)) {
      case 'C':
        value = FTable.RawTextByNumber(FNumber);
        type = etText;
        break;
      case 'D':
        value = double(FTable.DateByNumber(FNumber));
        type = etDate;
        break;
      case 'F':
      case 'N':
        value = FTable.NumberByNumber(FNumber);
        type = etNumber;
        break;
      case 'L':
        value = FTable.LogicalByNumber(FNumber);
        type = etBoolean;
        break;
      case 'M':
        value = FTable.MemoText(FNumber);
        type = etText;
        break;
      default:
        value = FTable.RawTextByNumber(FNumber);
        type = etMemo;
    }
  }
  // Index keys of one field, the usual key, are read straight from the record.
  void EvaluateTo(TgsVariant& target, TgsExpType& type) override {
    if (FTable.FieldValue(FNumber, target))
      type = target.Kind() == gsvCharacter ? etText : etNumber;
    else
      TgsUserDefFieldVar::EvaluateTo(target, type);
  }

private:
  GSO_dBaseFld& FTable;
  int FNumber;
};

}  // namespace

GSO_dBaseFld::GSO_dBaseFld(std::string_view fileName, bool shared, bool readWrite,
                           std::string_view key)
    : GSO_dBaseDBF(fileName, shared, readWrite, key),
      FChanged(size_t(FieldCount()), false),
      FBuffer(RecordBuffer()) {
  BindExpressions();
}

void GSO_dBaseFld::BindExpressions() {
  for (const TFldFunctionEntry& f : kFldFunctions)
    FLink.AddFunction(std::make_unique<TgslDBFFunction>(*this, f.Name, f.Evaluate));
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string name = Field(i).Name();
    FLink.AddFieldVar(new TgslDBFFieldVars(*this, i + 1, name + ";" + Alias() + "." + name,
                                           Field(i).Length(), Field(i).Decimals()));
  }
}

void GSO_dBaseFld::GoToRecord(int position) {
  GSO_dBaseDBF::GoToRecord(position);
  std::fill(FChanged.begin(), FChanged.end(), false);
}

bool GSO_dBaseFld::FieldChanged(int number) const {
  return number >= 1 && number <= FieldCount() && FChanged[size_t(number - 1)];
}

int GSO_dBaseFld::FieldNumber(std::string_view name) const {
  const std::string wanted = FldTrimRight(name);
  for (int i = 0; i < FieldCount(); ++i)
    if (TirvCompareText(Field(i).Name(), wanted) == 0) return i + 1;
  return 0;
}

const GSO_FieldDescriptor& GSO_dBaseFld::FieldByName(std::string_view name) const {
  const int number = FieldNumber(name);
  if (number == 0) throw ETirvaneError(gsmNoFieldName, {FileName() + "->" + std::string(name)});
  return Field(number - 1);
}

const GSO_FieldDescriptor* GSO_dBaseFld::Descriptor(int number) const {
  return number >= 1 && number <= FieldCount() ? &Field(number - 1) : nullptr;
}

int GSO_dBaseFld::NumberOf(std::string_view name, char expected) const {
  const GSO_FieldDescriptor& field = FieldByName(name);
  if (expected != 0 && !FldTypeFits(field.Type(), expected))
    throw ETirvaneError(gsmFieldIncorrectType, {field.Name()});
  return field.Number();
}

char* GSO_dBaseFld::FieldBytes(const GSO_FieldDescriptor& field) {
  TakeUnreadRecord();
  return FBuffer + field.Offset();
}

void GSO_dBaseFld::MarkChanged(const GSO_FieldDescriptor& field) {
  // A search key built in a buffer of its own changes nothing of the record.
  if (FBuffer != RecordBuffer()) return;
  ClearNull(field);
  FChanged[size_t(field.Number() - 1)] = true;
  SetRecordChanged();
}

std::string GSO_dBaseFld::StoredText(const GSO_FieldDescriptor& field) {
  return std::string(FieldBytes(field), size_t(field.Length()));
}

std::string GSO_dBaseFld::FieldError(const GSO_FieldDescriptor& field,
                                     const std::string& text) const {
  return BaseName(FileName()) + "->" + field.Name() + " (" + text + ")";
}

std::string GSO_dBaseFld::FieldName(int number) const {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? field->Name() : std::string();
}

char GSO_dBaseFld::FieldType(int number) const {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? field->Type() : '\0';
}

int GSO_dBaseFld::FieldLength(int number) const {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? field->Length() : 0;
}

int GSO_dBaseFld::FieldDecimals(int number) const {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? field->Decimals() : 0;
}

int GSO_dBaseFld::FieldOffset(int number) const {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? field->Offset() : 0;
}

std::string GSO_dBaseFld::RawTextByName(std::string_view name) {
  return RawTextByNumber(NumberOf(name, 0));
}

std::string GSO_dBaseFld::RawTextByNumber(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field ? StoredText(*field) : std::string();
}

void GSO_dBaseFld::PutRawTextByName(std::string_view name, std::string_view text) {
  PutRawTextByNumber(NumberOf(name, 0), text);
}

void GSO_dBaseFld::PutRawTextByNumber(int number, std::string_view text) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return;
  const size_t length = size_t(field->Length());
  const size_t count = std::min(length, text.size());
  char* bytes = FieldBytes(*field);
  std::memset(bytes, ' ', length);
  const bool left = FldIn(field->Type(), "CDL");
  std::memcpy(bytes + (left ? 0 : length - count), text.data(), count);
  MarkChanged(*field);
}

int GSO_dBaseFld::DateByName(std::string_view name) { return DateByNumber(NumberOf(name, 'D')); }

int GSO_dBaseFld::DateByNumber(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return 0;
  const std::string text = StoredText(*field);
  try {
    return DBFDate().TextToDay(text);
  } catch (const EConvertError&) {
    throw ETirvaneError(gsmInvalidDate, {FieldError(*field, text)});
  }
}

bool GSO_dBaseFld::PutDateByName(std::string_view name, int day) {
  return PutDateByNumber(NumberOf(name, 'D'), day);
}

bool GSO_dBaseFld::PutDateByNumber(int number, int day) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field || field->Type() != 'D') return false;
  const auto invalid = [&] { return ETirvaneError(gsmInvalidFieldValue, {"Date", field->Name()}); };
  if (day == -1) throw invalid();
  std::string text;
  try {
    text = DBFDate().DayToText(day);
  } catch (const EConvertError&) {
    throw invalid();
  }
  PutRawTextByNumber(number, text);
  return true;
}

bool GSO_dBaseFld::LogicalByName(std::string_view name) {
  return LogicalByNumber(NumberOf(name, 'L'));
}

bool GSO_dBaseFld::LogicalByNumber(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field && field->Length() > 0 && FldIn(FieldBytes(*field)[0], gsLogicalTrue);
}

void GSO_dBaseFld::PutLogicalByName(std::string_view name, bool value) {
  PutLogicalByNumber(NumberOf(name, 'L'), value);
}

void GSO_dBaseFld::PutLogicalByNumber(int number, bool value) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return;
  if (field->Type() != 'L') throw ETirvaneError(gsmInvalidFieldValue, {"Logical", field->Name()});
  PutRawTextByNumber(number, value ? "T" : "F");
}

double GSO_dBaseFld::NumberByName(std::string_view name) {
  return NumberByNumber(NumberOf(name, 'N'));
}

double GSO_dBaseFld::NumberByNumber(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return 0;
  if (Version() == 0x30 && FldIn(field->Type(), "BGIMTY")) return BinaryNumber(*field);
  return TextNumber(*field, FieldBytes(*field));
}

bool GSO_dBaseFld::FieldValue(int number, TgsVariant& value) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field && ValueOfBytes(*field, FieldBytes(*field), value);
}

bool GSO_dBaseFld::FieldValueIn(int number, const char* record, TgsVariant& value) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  return field && ValueOfBytes(*field, record + field->Offset(), value);
}

bool GSO_dBaseFld::ValueOfBytes(const GSO_FieldDescriptor& field, const char* bytes,
                                TgsVariant& value) {
  switch (field.Type()) {
    case 'C':
      value.SetString(std::string_view(bytes, size_t(field.Length())));
      return true;
    case 'F':
    case 'N':
      value.SetFloat(TextNumber(field, bytes));
      return true;
    default:
      return false;
  }
}

double GSO_dBaseFld::TextNumber(const GSO_FieldDescriptor& field, const char* bytes) {
  std::string_view text(bytes, size_t(field.Length()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  if (text.empty() || DBFTextToNumber(text, value)) return value;
  // Stars are what the programs writing these tables put for a value too wide for the field;
  // they read it as 0.
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string_view::npos &&
      text.find_first_not_of('*', first) == std::string_view::npos)
    return 0;
  throw ETirvaneError(gsmInvalidNumeric, {FieldError(field, std::string(text))});
}

double GSO_dBaseFld::BinaryNumber(const GSO_FieldDescriptor& field) {
  TFldBinary b;
  std::memcpy(b.Bytes, FieldBytes(field), std::min<size_t>(8, size_t(field.Length())));
  switch (field.Type()) {
    case 'B':
      return GetDoubleLE(b.Bytes);
    case 'T': {
      if (GetUInt64LE(b.Bytes) == 0) return 0;
      return (GetInt32LE(b.Bytes) - kFldTimeBaseDay) * kFldMsPerDay + GetInt32LE(b.Bytes + 4);
    }
    case 'Y':
      return double(GetInt64LE(b.Bytes)) / 10000;
    default:
      return GetUInt32LE(b.Bytes) == kFldBlankBlock ? 0 : GetInt32LE(b.Bytes);
  }
}

void GSO_dBaseFld::PutNumberByName(std::string_view name, double value) {
  PutNumberByNumber(NumberOf(name, 'N'), value);
}

void GSO_dBaseFld::PutNumberByNumber(int number, double value) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return;
  const bool binary = Version() == 0x30 && FldIn(field->Type(), "BGIMTY");
  if (!binary && !FldIn(field->Type(), "BFGMN"))
    throw ETirvaneError(gsmFieldIncorrectType, {field->Name()});
  if (binary) {
    PutBinaryNumber(*field, value);
    return;
  }
  const std::string text = FldFixed(value, field->Decimals());
  if (!std::isfinite(value) || int(text.size()) > field->Length())
    throw ETirvaneError(gsmNumericTooBig, {field->Name() + " - " + text});
  PutRawTextByNumber(number, text);
}

void GSO_dBaseFld::PutBinaryNumber(const GSO_FieldDescriptor& field, double value) {
  // Values the binary form cannot hold are refused as a text field refuses too many digits.
  const auto tooBig = [&] {
    return ETirvaneError(gsmNumericTooBig, {field.Name() + " - " + FldFixed(value, 0)});
  };
  TFldBinary b;
  switch (field.Type()) {
    case 'B':
      PutDoubleLE(b.Bytes, value);
      break;
    case 'T': {
      if (value == 0) break;
      const double days = std::trunc(value / kFldMsPerDay);
      if (!(std::fabs(days) < 2e9)) throw tooBig();
      PutInt32LE(b.Bytes, int32_t(days + kFldTimeBaseDay));
      PutInt32LE(b.Bytes + 4, int32_t(std::trunc(value - days * kFldMsPerDay)));
      break;
    }
    case 'Y': {
      const double scaled = std::nearbyint(value * 10000);
      if (!(std::fabs(scaled) < 9.2e18)) throw tooBig();
      PutInt64LE(b.Bytes, int64_t(scaled));
      break;
    }
    default: {
      const double whole = std::trunc(value);
      if (!(whole >= INT32_MIN && whole <= INT32_MAX)) throw tooBig();
      PutInt32LE(b.Bytes, int32_t(whole));
    }
  }
  char* bytes = FieldBytes(field);
  std::memset(bytes, 0, size_t(field.Length()));
  std::memcpy(bytes, b.Bytes, std::min<size_t>(8, size_t(field.Length())));
  MarkChanged(field);
}

std::string GSO_dBaseFld::TextByName(std::string_view name) {
  return TextByNumber(NumberOf(name, 0));
}

std::string GSO_dBaseFld::TextByNumber(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return std::string();
  const std::string text = FldTrimRight(StoredText(*field));
  switch (field->Type()) {
    case 'B':
      return FldTrimLeft(text) > "0" ? "--BINARY--" : "--binary--";
    case 'G':
      return FldTrimLeft(text) > "0" ? "-GENERAL--" : "-general--";
    case 'D':
      return DBFDate().DayToDisplay(DateByNumber(number));
    case 'F':
    case 'N': {
      const std::string shown = FldTrimLeft(text);
      return shown.empty() ? FldFixed(0, field->Decimals()) : shown;
    }
    case 'L':
      return LogicalByNumber(number) ? "T" : "F";
    case 'M':
      return MemoText(number);
    default:
      return text;
  }
}

void GSO_dBaseFld::PutTextByName(std::string_view name, std::string_view text) {
  PutTextByNumber(NumberOf(name, 0), text);
}

void GSO_dBaseFld::PutTextByNumber(int number, std::string_view text) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field) return;
  switch (field->Type()) {
    case 'D': {
      int day = 0;
      try {
        day = DBFDate().TextToDay(text);
      } catch (const EConvertError&) {
        throw ETirvaneError(gsmInvalidDate, {FieldError(*field, std::string(text))});
      }
      PutDateByNumber(number, day);
      return;
    }
    case 'F':
    case 'N': {
      const std::string trimmed = FldTrimRight(text);
      double value = 0;
      if (!trimmed.empty() && !TryStrToFloat(trimmed, value))
        throw ETirvaneError(gsmInvalidFieldValue, {"Number", field->Name()});
      PutNumberByNumber(number, value);
      return;
    }
    case 'L': {
      const char first = text.empty() ? 'F' : text[0];
      bool value = FldIn(first, gsLogicalTrue);
      if (!value && !FldIn(first, gsLogicalFalse)) {
        double x = 0;
        if (!TryStrToFloat(Trim(text), x))
          throw ETirvaneError(gsmInvalidFieldValue, {"Logical", field->Name()});
        value = std::trunc(x) != 0;
      }
      PutLogicalByNumber(number, value);
      return;
    }
    case 'M':
      WriteMemo(number, text.data(), text.size());
      return;
    default:
      PutRawTextByNumber(number, text);
  }
}

void GSO_dBaseFld::BlankRecord() {
  // The record blanked keeps what it was as the saved record, which key updates read.
  TakeUnreadRecord();
  std::memset(FBuffer, ' ', size_t(RecordLength()));
  for (int i = 0; i < FieldCount(); ++i) {
    const GSO_FieldDescriptor& field = Field(i);
    if (Version() == 0x30 && FldIn(field.Type(), "BGIMTY"))
      PutBinaryNumber(field, 0);
    else if (FldIn(field.Type(), "FN"))
      PutNumberByNumber(i + 1, 0);
  }
  std::fill(FChanged.begin(), FChanged.end(), true);
  SetRecordChanged();
  NotifyStatus(gsStatusRecordBlanked, 0);
}

void GSO_dBaseFld::DeleteRecord() {
  if (RecordBuffer()[0] == '*') return;
  RecordBuffer()[0] = '*';
  SetRecordChanged();
  PutRecord(RecordNumber());
}

void GSO_dBaseFld::RecallRecord() {
  if (RecordBuffer()[0] == ' ') return;
  RecordBuffer()[0] = ' ';
  SetRecordChanged();
  PutRecord(RecordNumber());
}

uint32_t GSO_dBaseFld::MemoBlock(const GSO_FieldDescriptor& field) {
  if (Version() == 0x30) {
    TFldBinary b;
    std::memcpy(b.Bytes, FieldBytes(field), std::min<size_t>(4, size_t(field.Length())));
    const uint32_t block = GetUInt32LE(b.Bytes);
    return block == kFldBlankBlock ? 0 : block;
  }
  const double block = TextNumber(field, FieldBytes(field));
  if (!(block >= 0 && block <= UINT32_MAX && block == std::trunc(block)))
    throw ETirvaneError(gsmInvalidNumeric, {FieldError(field, FldTrimRight(StoredText(field)))});
  return uint32_t(block);
}

int64_t GSO_dBaseFld::MemoLength(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  if (!field || !FldIn(field->Type(), "BGM")) return 0;
  GSobjMemo* memo = OpenMemo();
  return memo ? memo->MemoLength(MemoBlock(*field)) : 0;
}

void GSO_dBaseFld::ReadMemo(int number, void* buffer, size_t& length) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  GSobjMemo* memo = field && FldIn(field->Type(), "BGM") ? OpenMemo() : nullptr;
  if (!memo) {
    length = 0;
    return;
  }
  memo->ReadMemo(buffer, MemoBlock(*field), length);
}

void GSO_dBaseFld::WriteMemo(int number, const void* data, size_t length) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  GSobjMemo* memo = field && FldIn(field->Type(), "BGM") ? OpenMemo() : nullptr;
  if (!memo) return;
  uint32_t block = MemoBlock(*field);
  memo->WriteMemo(data, block, length);
  if (length == 0) block = 0;
  if (Version() == 0x30) {
    char* bytes = FieldBytes(*field);
    TFldBinary b;
    PutUInt32LE(b.Bytes, block);
    std::memset(bytes, 0, size_t(field->Length()));
    std::memcpy(bytes, b.Bytes, std::min<size_t>(4, size_t(field->Length())));
    MarkChanged(*field);
  } else {
    PutRawTextByNumber(number, std::to_string(block));
  }
}

std::string GSO_dBaseFld::MemoText(int number) {
  const GSO_FieldDescriptor* field = Descriptor(number);
  GSobjMemo* memo = field && FldIn(field->Type(), "BGM") ? OpenMemo() : nullptr;
  return memo ? memo->ReadContent(MemoBlock(*field)) : std::string();
}

void GSO_dBaseFld::SetFieldsFromValues(char* buffer, std::string_view names,
                                       const Variant& values) {
  struct TRestore {
    GSO_dBaseFld& Table;
    ~TRestore() { Table.FBuffer = Table.RecordBuffer(); }
  } restore{*this};
  FBuffer = buffer;
  std::memset(buffer, ' ', size_t(RecordLength()));
  const bool array = VarIsArray(values);
  const int low = array ? VarArrayLowBound(values) : 0;
  const int high = array ? VarArrayHighBound(values) : 0;
  // Name lists end in ";" as an expression's field names are listed: empty names are no fields.
  int i = 0;
  for (size_t from = 0; from <= names.size();) {
    const size_t end = std::min(names.find(';', from), names.size());
    const std::string name = Trim(names.substr(from, end - from));
    from = end + 1;
    if (name.empty()) continue;
    if (array ? low + i > high : i > 0) break;
    const Variant value = array ? values.GetElement(low + i) : values;
    PutTextByName(name, VarIsNull(value) ? std::string() : VarToStr(value));
    ++i;
  }
}

void GSO_dBaseFld::ReKey(std::string_view newKey) {
  const std::string oldKey = ReadKey();
  OpenMemo();
  SetKeys(oldKey, newKey);
  for (int record = 1; record <= RecordCount(); ++record) {
    GSO_dBaseDBF::GoToRecord(record);
    for (int number = 1; number <= FieldCount(); ++number) {
      const char type = FieldType(number);
      // FoxPro's own tables keep doubles in B fields.
      const bool memo = type == 'M' || type == 'G' || (type == 'B' && Version() != 0x30);
      if (!memo || MemoBlock(Field(number - 1)) == 0) continue;
      const std::string content = MemoText(number);
      WriteMemo(number, content.data(), content.size());
    }
    PutRecord(record);
  }
  RewriteDescriptors();
  SetKeys(newKey, newKey);
}
