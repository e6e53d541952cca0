// Binary property streams. Lengths read from a stream are checked against the bytes left before
// anything is allocated, nesting is bounded, and a value of the wrong type is an error before
// its payload is taken, so damaged data ends in an exception rather than a wild read.
#include "platform/rtti/Filer.h"

#include <cmath>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Collection.h"

namespace filer_impl {

// Deeper nesting of lists, collections and sub-objects than any real stream has: a cycle of
// sub-objects when writing, damage when reading.
constexpr int MaxNesting = 256;

template <typename E>
class TNestingGuard {
public:
  explicit TNestingGuard(int& depth, const char* message) : FDepth(depth) {
    if (++FDepth > MaxNesting) {
      --FDepth;
      throw E(message);
    }
  }
  ~TNestingGuard() { --FDepth; }

private:
  int& FDepth;
};

// The platform's 80-bit float: 64-bit mantissa with explicit integer bit, 15-bit exponent
// biased by 16383, sign on top.
void DoubleToExtended(double value, uint8_t* out) {
  uint16_t signExponent = std::signbit(value) ? 0x8000 : 0;
  uint64_t mantissa = 0;
  if (std::isnan(value)) {
    signExponent |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    signExponent |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int exponent = 0;
    double fraction = std::frexp(std::fabs(value), &exponent);
    mantissa = uint64_t(std::ldexp(fraction, 64));
    signExponent |= uint16_t(exponent - 1 + 16383);
  }
  PutUInt64LE(out, mantissa);
  PutUInt16LE(out + 8, signExponent);
}

// Raises EReadError "Invalid property value" for finite values a double cannot hold.
double ExtendedToDouble(const uint8_t* in) {
  uint64_t mantissa = GetUInt64LE(in);
  uint16_t signExponent = GetUInt16LE(in + 8);
  int exponent = signExponent & 0x7FFF;
  double value = 0;
  if (exponent == 0x7FFF) {
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa != 0) {
    // Denormals (exponent 0) scale as exponent 1; one rounding, in the conversion to double.
    value = std::ldexp(double(mantissa), std::max(exponent, 1) - 16383 - 63);
    if (std::isinf(value)) throw EReadError(rttitext::InvalidPropertyValue);
  }
  return (signExponent & 0x8000) ? -value : value;
}

bool IsIntegerValue(TValueType type) {
  return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
}

TComponent* FindNestedComponent(TComponent* root, std::string_view path) {
  if (!root || path.empty()) return nullptr;
  TComponent* current = root;
  while (current) {
    size_t dot = path.find('.');
    std::string_view name = path.substr(0, dot);
    TComponent* found = current->FindComponent(name);
    if (!found && SameText(name, "Owner")) found = current;
    current = found;
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return current;
}

}  // namespace filer_impl

// ---- TWriter ------------------------------------------------------------------------------

void TWriter::DefineProperty(std::string_view name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  TMemoryStream data;
  writeData(data);
  if (data.Size() > INT32_MAX) throw EWriteError(rtltext::WriteError);
  uint8_t head[5] = {vaBinary};
  PutInt32LE(head + 1, int32_t(data.Size()));
  WriteBytes(head, sizeof head);
  WriteBytes(data.Memory(), size_t(data.Size()));
}

void TWriter::WriteBytes(const void* data, size_t count) {
  Stream().WriteBuffer(data, int64_t(count));
}

void TWriter::WriteValue(TValueType value) {
  uint8_t code = value;
  WriteBytes(&code, 1);
}

void TWriter::WriteInteger(int64_t value) {
  uint8_t buffer[9];
  size_t size;
  if (value >= INT8_MIN && value <= INT8_MAX) {
    buffer[0] = vaInt8;
    buffer[1] = uint8_t(int8_t(value));
    size = 2;
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    buffer[0] = vaInt16;
    PutInt16LE(buffer + 1, int16_t(value));
    size = 3;
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    buffer[0] = vaInt32;
    PutInt32LE(buffer + 1, int32_t(value));
    size = 5;
  } else {
    buffer[0] = vaInt64;
    PutInt64LE(buffer + 1, value);
    size = 9;
  }
  WriteBytes(buffer, size);
}

void TWriter::WriteChar(char value) { WriteString(std::string_view(&value, 1)); }

void TWriter::WriteWideChar(char16_t value) { WriteWideString(std::u16string_view(&value, 1)); }

void TWriter::WriteFloat(double value) {
  uint8_t buffer[11] = {vaExtended};
  filer_impl::DoubleToExtended(value, buffer + 1);
  WriteBytes(buffer, sizeof buffer);
}

void TWriter::WriteSingle(float value) {
  uint8_t buffer[5] = {vaSingle};
  PutFloatLE(buffer + 1, value);
  WriteBytes(buffer, sizeof buffer);
}

void TWriter::WriteDouble(double value) {
  uint8_t buffer[9] = {vaDouble};
  PutDoubleLE(buffer + 1, value);
  WriteBytes(buffer, sizeof buffer);
}

void TWriter::WriteCurrency(Currency value) {
  uint8_t buffer[9] = {vaCurrency};
  PutInt64LE(buffer + 1, value.Raw());
  WriteBytes(buffer, sizeof buffer);
}

void TWriter::WriteDate(TDateTime value) {
  uint8_t buffer[9] = {vaDate};
  PutDoubleLE(buffer + 1, value);
  WriteBytes(buffer, sizeof buffer);
}

void TWriter::WriteString(std::string_view value) {
  if (value.size() > INT32_MAX) throw EWriteError(rtltext::WriteError);
  if (value.size() <= 255) {
    uint8_t head[2] = {vaString, uint8_t(value.size())};
    WriteBytes(head, sizeof head);
  } else {
    uint8_t head[5] = {vaLString};
    PutInt32LE(head + 1, int32_t(value.size()));
    WriteBytes(head, sizeof head);
  }
  WriteBytes(value.data(), value.size());
}

void TWriter::WriteWideString(std::u16string_view value) {
  if (value.size() > INT32_MAX / 2) throw EWriteError(rtltext::WriteError);
  std::string utf8 = WideToUtf8(value);
  uint8_t head[5];
  if (utf8.size() < value.size() * 2) {
    head[0] = vaUTF8String;
    PutInt32LE(head + 1, int32_t(utf8.size()));
    WriteBytes(head, sizeof head);
    WriteBytes(utf8.data(), utf8.size());
    return;
  }
  head[0] = vaWString;
  PutInt32LE(head + 1, int32_t(value.size()));
  WriteBytes(head, sizeof head);
  // UTF-16LE in memory on the little-endian machines Streams.h insists on.
  WriteBytes(value.data(), value.size() * 2);
}

void TWriter::WriteIdent(std::string_view ident) {
  if (SameText(ident, "False"))
    WriteValue(vaFalse);
  else if (SameText(ident, "True"))
    WriteValue(vaTrue);
  else if (SameText(ident, "Null"))
    WriteValue(vaNull);
  else if (SameText(ident, "nil"))
    WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteStr(std::string_view value) {
  if (value.size() > 255) throw EWriteError(rtltext::WriteError);
  uint8_t length = uint8_t(value.size());
  WriteBytes(&length, 1);
  WriteBytes(value.data(), value.size());
}

void TWriter::WriteSet(const TEnumInfo& elementType, uint32_t mask) {
  WriteValue(vaSet);
  for (int i = 0; i < elementType.Count() && i < 32; ++i)
    if (mask & (uint32_t(1) << i)) WriteStr(elementType.Names()[size_t(i)]);
  WriteStr("");
}

void TWriter::WriteCollection(const TCollection* collection) {
  filer_impl::TNestingGuard<EWriteError> guard(FDepth, rtltext::WriteError);
  WriteValue(vaCollection);
  // Item properties are named from the item, not from the collection's property path.
  std::string savedPath = std::move(FPropPath);
  FPropPath.clear();
  try {
    for (int i = 0; collection && i < collection->Count(); ++i) {
      WriteListBegin();
      WriteProperties(collection->Items(i));
      WriteListEnd();
    }
  } catch (...) {
    FPropPath = std::move(savedPath);
    throw;
  }
  FPropPath = std::move(savedPath);
  WriteListEnd();
}

void TWriter::WriteVariant(const Variant& value) {
  if (VarIsArray(value)) throw EWriteError(rtltext::WriteError);
  switch (VarType(value) & varTypeMask) {
    case varEmpty:
      return WriteValue(vaNil);
    case varNull:
      return WriteValue(vaNull);
    case varOleStr:
      return WriteWideString(value.AsWideString());
    case varString:
      return WriteString(value.AsString());
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
      return WriteInteger(value.AsInt64());
    case varSingle:
      return WriteSingle(float(value.AsDouble()));
    case varDouble:
      return WriteFloat(value.AsDouble());
    case varCurrency:
      return WriteCurrency(value.AsCurrency());
    case varDate:
      return WriteDate(value.AsDate());
    case varBoolean:
      return WriteBoolean(value.AsBoolean());
    default:
      throw EWriteError(rtltext::WriteError);
  }
}

void TWriter::WritePropName(std::string_view name) {
  if (FPropPath.empty()) return WriteStr(name);
  WriteStr(FPropPath + std::string(name));
}

void TWriter::WriteProperties(const TPersistent* instance) {
  for (const TPropInfo* prop : instance->ClassType()->Properties())
    if (prop->IsStored(instance)) WriteProperty(instance, prop);
  const_cast<TPersistent*>(instance)->DefineProperties(*this);
}

void TWriter::WriteProperty(const TPersistent* instance, const TPropInfo* prop) {
  if (!instance->InheritsFrom(prop->DeclaringClass()))
    throw EPropertyError(Format(rttitext::UnknownProperty, {prop->Name()}));
  // A value without a setter could not be read back; sub-objects are written into, not set.
  if (prop->Kind() != tkClass && !prop->Writable()) return;
  const TPropAccess& access = prop->Access();
  switch (prop->Kind()) {
    case tkFloat:
      return WriteFloatProp(instance, prop);
    case tkClass:
      return WriteObjectProp(instance, prop);
    case tkString:
    case tkLString: {
      std::string value = access.GetStr(instance);
      if (value.empty()) return;
      WritePropName(prop->Name());
      return WriteString(value);
    }
    case tkWString: {
      std::u16string value = access.GetWStr(instance);
      if (value.empty()) return;
      WritePropName(prop->Name());
      return WriteWideString(value);
    }
    case tkVariant: {
      Variant value = access.GetVariant(instance);
      if (VarIsEmpty(value)) return;
      WritePropName(prop->Name());
      return WriteVariant(value);
    }
    case tkMethod:
      return;  // events are bound by code and scripts, never by name in a stream
    default:
      return WriteOrdinalProp(instance, prop);
  }
}

void TWriter::WriteOrdinalProp(const TPersistent* instance, const TPropInfo* prop) {
  int64_t value = prop->Access().GetOrd(instance);
  if (prop->HasDefault() ? value == prop->Default() : (prop->Kind() == tkInt64 && value == 0))
    return;
  WritePropName(prop->Name());
  switch (prop->Kind()) {
    case tkChar:
      return WriteChar(char(value));
    case tkWChar:
      return WriteWideChar(char16_t(value));
    case tkEnumeration:
      return WriteIdent(GetEnumName(*prop->EnumType(), int(value)));
    case tkSet:
      return WriteSet(*prop->EnumType(), uint32_t(value));
    default:
      return WriteInteger(value);
  }
}

void TWriter::WriteFloatProp(const TPersistent* instance, const TPropInfo* prop) {
  const TPropAccess& access = prop->Access();
  if (prop->FloatType() == ftCurr) {
    Currency value = access.GetCurr(instance);
    if (value == Currency()) return;
    WritePropName(prop->Name());
    return WriteCurrency(value);
  }
  double value = access.GetFloat(instance);
  if (value == 0) return;
  WritePropName(prop->Name());
  if (prop->FloatType() == ftSingle)
    WriteSingle(float(value));
  else if (prop->TypeName() == "TDateTime")
    WriteDate(value);
  else
    WriteFloat(value);
}

void TWriter::WriteObjectProp(const TPersistent* instance, const TPropInfo* prop) {
  TObject* value = prop->Access().GetObject(instance);
  if (!value) return;
  if (auto* component = dynamic_cast<const TComponent*>(value)) {
    std::string reference = ComponentReference(component);
    if (!prop->Writable() || reference.empty()) return;
    WritePropName(prop->Name());
    return WriteIdent(reference);
  }
  if (auto* collection = dynamic_cast<const TCollection*>(value)) {
    if (collection->Count() == 0) return;
    WritePropName(prop->Name());
    return WriteCollection(collection);
  }
  filer_impl::TNestingGuard<EWriteError> guard(FDepth, rtltext::WriteError);
  size_t pathLength = FPropPath.size();
  FPropPath += prop->Name();
  FPropPath += '.';
  try {
    if (auto* strings = dynamic_cast<const TStrings*>(value))
      WriteStrings(*strings);
    else if (auto* persistent = dynamic_cast<const TPersistent*>(value))
      WriteProperties(persistent);
  } catch (...) {
    FPropPath.resize(pathLength);
    throw;
  }
  FPropPath.resize(pathLength);
}

void TWriter::WriteStrings(const TStrings& strings) {
  if (strings.Count() == 0) return;
  WritePropName("Strings");
  WriteListBegin();
  for (int i = 0; i < strings.Count(); ++i) WriteString(strings.Get(i));
  WriteListEnd();
}

std::string TWriter::ComponentReference(const TComponent* component) const {
  const TComponent* owner = component->Owner();
  if (owner == Root()) return component->Name();
  if (component == Root()) return "Owner";
  if (owner && !owner->Name().empty() && !component->Name().empty())
    return owner->Name() + "." + component->Name();
  if (!component->Name().empty()) return component->Name() + ".Owner";
  return {};
}

// ---- TReader: values ----------------------------------------------------------------------

void TReader::ReadBytes(void* data, size_t count) { Stream().ReadBuffer(data, int64_t(count)); }

void TReader::PropValueError() { throw EReadError(rttitext::InvalidPropertyValue); }

void TReader::PropertyError(const std::string& name) {
  SkipValue();
  throw EReadError(Format(rttitext::UnknownProperty, {name}));
}

uint32_t TReader::ReadLength(size_t unit) {
  uint8_t bytes[4];
  ReadBytes(bytes, 4);
  int32_t count = GetInt32LE(bytes);
  if (count < 0) PropValueError();
  if (int64_t(count) * int64_t(unit) > Stream().Size() - Stream().Position())
    throw EReadError(rtltext::ReadError);
  return uint32_t(count);
}

void TReader::SkipBytes(int64_t count) {
  if (count > Stream().Size() - Stream().Position()) throw EReadError(rtltext::ReadError);
  Stream().Seek(count, soCurrent);
}

TValueType TReader::ReadValue() {
  uint8_t code;
  ReadBytes(&code, 1);
  if (code > vaDouble) PropValueError();
  return TValueType(code);
}

TValueType TReader::NextValue() {
  TValueType value = ReadValue();
  Stream().Seek(-1, soCurrent);
  return value;
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) PropValueError();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) PropValueError();
}

std::string TReader::ReadStr() {
  uint8_t length;
  ReadBytes(&length, 1);
  std::string value(length, '\0');
  ReadBytes(value.data(), length);
  return value;
}

int64_t TReader::ReadInt64() {
  uint8_t bytes[8];
  switch (ReadValue()) {
    case vaInt8:
      ReadBytes(bytes, 1);
      return int8_t(bytes[0]);
    case vaInt16:
      ReadBytes(bytes, 2);
      return GetInt16LE(bytes);
    case vaInt32:
      ReadBytes(bytes, 4);
      return GetInt32LE(bytes);
    case vaInt64:
      ReadBytes(bytes, 8);
      return GetInt64LE(bytes);
    default:
      PropValueError();
  }
}

int32_t TReader::ReadInteger() {
  int64_t value = ReadInt64();
  if (value < INT32_MIN || value > INT32_MAX) PropValueError();
  return int32_t(value);
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue:
      return true;
    case vaFalse:
      return false;
    default:
      PropValueError();
  }
}

char TReader::ReadChar() {
  std::string value = ReadString();
  if (value.size() > 1) PropValueError();
  return value.empty() ? '\0' : value[0];
}

char16_t TReader::ReadWideChar() {
  std::u16string value = ReadWideString();
  if (value.size() > 1) PropValueError();
  return value.empty() ? u'\0' : value[0];
}

double TReader::ReadFloat() {
  uint8_t bytes[10];
  switch (TValueType type = ReadValue()) {
    case vaExtended:
      ReadBytes(bytes, 10);
      return filer_impl::ExtendedToDouble(bytes);
    case vaSingle:
      ReadBytes(bytes, 4);
      return GetFloatLE(bytes);
    case vaDouble:
    case vaDate:
      ReadBytes(bytes, 8);
      return GetDoubleLE(bytes);
    case vaCurrency:
      ReadBytes(bytes, 8);
      return Currency::FromRaw(GetInt64LE(bytes)).ToDouble();
    default:
      if (!filer_impl::IsIntegerValue(type)) PropValueError();
      Stream().Seek(-1, soCurrent);
      return double(ReadInt64());
  }
}

float TReader::ReadSingle() {
  double value = ReadFloat();
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
    PropValueError();
  return float(value);
}

Currency TReader::ReadCurrency() {
  if (NextValue() != vaCurrency) return Currency::FromDouble(ReadFloat());
  uint8_t bytes[9];
  ReadBytes(bytes, 9);
  return Currency::FromRaw(GetInt64LE(bytes + 1));
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

std::string TReader::ReadString() {
  switch (ReadValue()) {
    case vaString:
      return ReadStr();
    case vaLString: {
      std::string value(ReadLength(1), '\0');
      ReadBytes(value.data(), value.size());
      return value;
    }
    case vaWString:
    case vaUTF8String:
      Stream().Seek(-1, soCurrent);
      return WideToAnsi(ReadWideString());
    default:
      PropValueError();
  }
}

std::u16string TReader::ReadWideString() {
  switch (ReadValue()) {
    case vaWString: {
      std::u16string value(ReadLength(2), u'\0');
      ReadBytes(value.data(), value.size() * 2);
      return value;
    }
    case vaUTF8String: {
      std::string utf8(ReadLength(1), '\0');
      ReadBytes(utf8.data(), utf8.size());
      return Utf8ToWide(utf8);
    }
    case vaString:
    case vaLString:
      Stream().Seek(-1, soCurrent);
      return AnsiToWide(ReadString());
    default:
      PropValueError();
  }
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      PropValueError();
  }
}

uint32_t TReader::ReadSet(const TEnumInfo& elementType) {
  if (ReadValue() != vaSet) PropValueError();
  uint32_t mask = 0;
  bool valid = true;
  // An unknown element is reported after the whole set is read, so the stream stays in step.
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) {
    int ordinal = GetEnumValue(elementType, name);
    if (ordinal < 0 || ordinal >= 32)
      valid = false;
    else
      mask |= uint32_t(1) << ordinal;
  }
  if (!valid) PropValueError();
  return mask;
}

Variant TReader::ReadVariant() {
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Variant();
    case vaNull:
      ReadValue();
      return Null();
    case vaInt8:
      return Variant(static_cast<signed char>(ReadInteger()));
    case vaInt16:
      return Variant(static_cast<short>(ReadInteger()));
    case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(ReadInt64());
    case vaExtended:
    case vaDouble:
      return Variant(ReadFloat());
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant(ReadCurrency());
    case vaDate:
      return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
      return Variant(ReadString());
    case vaWString:
    case vaUTF8String:
      return Variant(ReadWideString());
    case vaFalse:
    case vaTrue:
      return Variant(ReadBoolean());
    default:
      throw EReadError(rtltext::ReadError);
  }
}

void TReader::SkipValue() {
  switch (ReadValue()) {
    case vaList:
      return SkipList();
    case vaInt8:
      return SkipBytes(1);
    case vaInt16:
      return SkipBytes(2);
    case vaInt32:
    case vaSingle:
      return SkipBytes(4);
    case vaExtended:
      return SkipBytes(10);
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
      return SkipBytes(8);
    case vaString:
    case vaIdent:
      ReadStr();
      return;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      return SkipBytes(ReadLength(1));
    case vaWString:
      return SkipBytes(int64_t(ReadLength(2)) * 2);
    case vaSet:
      while (!ReadStr().empty()) {
      }
      return;
    case vaCollection:
      return SkipCollection();
    default:
      return;  // vaNull, vaFalse, vaTrue, vaNil carry no data
  }
}

void TReader::SkipList() {
  filer_impl::TNestingGuard<EReadError> guard(FDepth, rttitext::InvalidStreamFormat);
  while (!EndOfList()) SkipValue();
  ReadListEnd();
}

void TReader::SkipCollection() {
  filer_impl::TNestingGuard<EReadError> guard(FDepth, rttitext::InvalidStreamFormat);
  while (!EndOfList()) {
    if (filer_impl::IsIntegerValue(NextValue())) SkipValue();
    ReadListBegin();
    while (!EndOfList()) {
      ReadStr();
      SkipValue();
    }
    ReadListEnd();
  }
  ReadListEnd();
}

// ---- TReader: properties ------------------------------------------------------------------

void TReader::DefineProperty(std::string_view name, const TReaderProc& readData, const TWriterProc&,
                             bool) {
  if (!readData || FPropName.empty() || !SameText(name, FPropName)) return;
  readData(*this);
  FPropName.clear();
}

void TReader::DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
  if (!readData || FPropName.empty() || !SameText(name, FPropName)) return;
  if (ReadValue() != vaBinary) PropValueError();
  TMemoryStream data;
  data.SetSize(ReadLength(1));
  ReadBytes(data.Memory(), size_t(data.Size()));
  data.SetPosition(0);
  readData(data);
  FPropName.clear();
}

void TReader::ReadProperty(TPersistent* instance) {
  std::string path = ReadStr();
  TObject* target = instance;
  size_t start = 0;
  for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
    std::string part = path.substr(start, dot - start);
    const TPropInfo* prop = ClassOf(target)->FindProperty(part);
    if (!prop) PropertyError(part);
    target = prop->Kind() == tkClass ? prop->Access().GetObject(target) : nullptr;
    if (!target) {
      SkipValue();
      throw EReadError(rttitext::InvalidPropertyPath);
    }
    start = dot + 1;
  }
  FPropName = path.substr(start);
  if (auto* strings = dynamic_cast<TStrings*>(target)) {
    if (!SameText(FPropName, "Strings")) PropertyError(FPropName);
    return ReadStrings(*strings);
  }
  if (const TPropInfo* prop = ClassOf(target)->FindProperty(FPropName))
    return ReadPropValue(target, prop);
  std::string name = FPropName;
  if (auto* persistent = dynamic_cast<TPersistent*>(target)) persistent->DefineProperties(*this);
  if (!FPropName.empty()) PropertyError(name);
}

void TReader::ReadPropValue(TObject* instance, const TPropInfo* prop) {
  if (prop->Kind() == tkClass) return ReadObjectProp(instance, prop);
  if (!prop->Writable()) {
    SkipValue();
    throw EReadError(rttitext::ReadOnlyProperty);
  }
  const TPropAccess& access = prop->Access();
  switch (prop->Kind()) {
    case tkInteger:
    case tkInt64:
      return access.SetOrd(instance, ReadInt64());
    case tkChar:
      return access.SetOrd(instance, uint8_t(ReadChar()));
    case tkWChar:
      return access.SetOrd(instance, ReadWideChar());
    case tkEnumeration: {
      int ordinal = GetEnumValue(*prop->EnumType(), ReadIdent());
      if (ordinal < 0) PropValueError();
      return access.SetOrd(instance, ordinal);
    }
    case tkSet:
      return access.SetOrd(instance, ReadSet(*prop->EnumType()));
    case tkFloat:
      if (prop->FloatType() == ftCurr) return access.SetCurr(instance, ReadCurrency());
      return access.SetFloat(instance, ReadFloat());
    case tkString:
    case tkLString:
      return access.SetStr(instance, ReadString());
    case tkWString:
      return access.SetWStr(instance, ReadWideString());
    case tkVariant:
      return access.SetVariant(instance, ReadVariant());
    default:
      return SkipValue();  // events are bound by code and scripts, never from a stream
  }
}

void TReader::ReadObjectProp(TObject* instance, const TPropInfo* prop) {
  const TPropAccess& access = prop->Access();
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      if (prop->Writable()) access.SetObject(instance, nullptr);
      return;
    case vaCollection: {
      ReadValue();
      auto* collection = dynamic_cast<TCollection*>(access.GetObject(instance));
      if (!collection) {
        SkipCollection();
        PropValueError();
      }
      return ReadCollection(collection);
    }
    default: {
      std::string name = ReadIdent();
      if (!prop->Writable() || !prop->PropClass()->InheritsFrom(TComponent::StaticClass()))
        PropValueError();
      FFixups.push_back({TObjectRef(instance), prop, std::move(name)});
    }
  }
}

void TReader::ReadStrings(TStrings& strings) {
  ReadListBegin();
  strings.BeginUpdate();
  try {
    strings.Clear();
    while (!EndOfList()) strings.Add(ReadString());
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
  ReadListEnd();
}

void TReader::ReadCollection(TCollection* collection) {
  filer_impl::TNestingGuard<EReadError> guard(FDepth, rttitext::InvalidStreamFormat);
  collection->BeginUpdate();
  try {
    if (!EndOfList()) collection->Clear();
    while (!EndOfList()) {
      if (filer_impl::IsIntegerValue(NextValue())) ReadInt64();
      TCollectionItem* item = collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

void TReader::FixupReferences() {
  std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& fixup : fixups) {
    TObject* instance = fixup.Instance.Get();
    TComponent* target = filer_impl::FindNestedComponent(Root(), fixup.Name);
    if (instance && target && target->InheritsFrom(fixup.Prop->PropClass()))
      fixup.Prop->Access().SetObject(instance, target);
  }
}
