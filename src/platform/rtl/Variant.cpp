// The Variant's conversions, arrays, arithmetic and comparison. Every operation first reduces
// its operands to a few numeric kinds, so the result-type rules live in one place each; the
// platform's COM-specific types (dispatch, unknown, by-reference) are not represented.
#include "platform/rtl/Variant.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace {

// Far more than any report or script needs, and small enough to fail cleanly instead of
// exhausting memory on a bad bound.
constexpr int64_t kVarArrayMaxItems = int64_t(1) << 24;
// Arrays from this many items on keep scalar items as cells (TVarArrayData). A smaller one fits
// a core's second-level cache as variants (640 KB), where its items are read fastest in place.
constexpr int64_t kVarArrayCellItems = int64_t(1) << 14;

[[noreturn]] void VarRaiseCast(TVarType from, TVarType to) {
  throw EVariantTypeCastError(
      Format(rtltext::VarTypeCouldNotConvert, {VarTypeAsText(from), VarTypeAsText(to)}));
}

[[noreturn]] void VarRaiseInvalidOp() { throw EVariantError(rtltext::InvalidVarOp); }

bool VarIsSmallIntType(TVarType type) {
  switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
      return true;
    default:
      return false;
  }
}

// Rounds half to even as the platform converts floats to integers; false when out of range.
bool VarRoundToInt64(double value, int64_t& result) {
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return false;
  result = int64_t(std::nearbyint(value));
  return true;
}

int64_t VarRoundCurrency(Currency value) {
  int64_t raw = value.Raw(), whole = raw / 10000, rest = raw % 10000;
  int64_t half = rest < 0 ? -rest : rest;
  if (half > 5000 || (half == 5000 && whole % 2 != 0)) whole += raw < 0 ? -1 : 1;
  return whole;
}

bool VarInt64ToCurrency(int64_t value, Currency& result) {
  int64_t raw;
  if (__builtin_mul_overflow(value, int64_t(10000), &raw)) return false;
  result = Currency::FromRaw(raw);
  return true;
}

bool VarInRange(int64_t value, TVarType type) {
  switch (type) {
    case varSmallint:
      return value >= SHRT_MIN && value <= SHRT_MAX;
    case varInteger:
      return value >= INT_MIN && value <= INT_MAX;
    case varShortInt:
      return value >= SCHAR_MIN && value <= SCHAR_MAX;
    case varByte:
      return value >= 0 && value <= UCHAR_MAX;
    case varWord:
      return value >= 0 && value <= USHRT_MAX;
    case varLongWord:
      return value >= 0 && value <= int64_t(UINT_MAX);
    default:
      return true;
  }
}

struct VarTypeName {
  TVarType Type;
  const char* Name;
};

constexpr VarTypeName kVarTypeNames[] = {
    {varEmpty, "Empty"},       {varNull, "Null"},       {varSmallint, "Smallint"},
    {varInteger, "Integer"},   {varSingle, "Single"},   {varDouble, "Double"},
    {varCurrency, "Currency"}, {varDate, "Date"},       {varOleStr, "OleStr"},
    {varBoolean, "Boolean"},   {varVariant, "Variant"}, {varShortInt, "ShortInt"},
    {varByte, "Byte"},         {varWord, "Word"},       {varLongWord, "LongWord"},
    {varInt64, "Int64"},       {varString, "String"},   {varObject, "Object"},
};

const char* VarBaseTypeName(TVarType type) {
  for (const VarTypeName& entry : kVarTypeNames)
    if (entry.Type == type) return entry.Name;
  return nullptr;
}

}  // namespace

// The implementation's access to a Variant's storage; everything that needs the raw value
// goes through here so the class itself stays a plain value type.
struct VarDetail {
  static int64_t Int(const Variant& v) { return int64_t(v.FBits); }
  static double Dbl(const Variant& v) { return std::bit_cast<double>(v.FBits); }
  static const std::string& Str(const Variant& v) { return *v.StringText(); }
  static const std::u16string& Wide(const Variant& v) { return v.FWide; }
  static Currency Curr(const Variant& v) { return Currency::FromRaw(Int(v)); }
  // The ANSI text without a copy when the variant already holds one.
  static std::string_view AnsiView(const Variant& v, std::string& buffer) {
    if (v.FType == varString) return Str(v);
    buffer = v.AsString();
    return buffer;
  }

  static Variant Make(TVarType type, int64_t value) {
    Variant v(static_cast<long long>(value));
    v.FType = type;
    return v;
  }
  static Variant Make(TVarType type, double value) {
    Variant v(value);
    v.FType = type;
    return v;
  }
  static Variant Make(TVarType type, std::shared_ptr<TVarArrayData> data) {
    Variant v;
    std::construct_at(&v.FArray, std::move(data));
    v.FStore = Variant::TStore::Array;
    v.FType = type;
    return v;
  }

  // A shared text is shared on a move too: the moved-from variant keeps its text, as a copy's.
  static TVarSharedText* Acquire(TVarSharedText* text) {
    text->References.fetch_add(1, std::memory_order_relaxed);
    return text;
  }
  static void Release(TVarSharedText* text) {
    if (text->References.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text;
  }
  // A shared text that no other variant holds takes a short text into its own room, as a string
  // assigned to another keeps its room: a variable emptied and grown again, as a script builds a
  // report's text each time, grows where it grew before. A shared text may then be short.
  static bool TakesIntoOwnText(Variant& v, const Variant& other) noexcept {
    using TStore = Variant::TStore;
    if (v.FStore != TStore::Shared || other.FStore != TStore::Text ||
        v.FShared->References.load(std::memory_order_acquire) != 1 ||
        other.FText.size() > v.FShared->Text.capacity())
      return false;
    v.FShared->Text.assign(other.FText);
    return true;
  }

  // Copies or moves, as Source is a const or an rvalue reference, the member of from's store
  // into v, whose storage is not alive.
  template <typename Source>
  static void ConstructMember(Variant& v, Source&& from) {
    using TStore = Variant::TStore;
    switch (from.FStore) {
      case TStore::Scalar:
        v.FBits = from.FBits;
        break;
      case TStore::Text:
        std::construct_at(&v.FText, std::forward<Source>(from).FText);
        break;
      case TStore::Shared:
        v.FShared = Acquire(from.FShared);
        break;
      case TStore::Wide:
        std::construct_at(&v.FWide, std::forward<Source>(from).FWide);
        break;
      case TStore::Array:
        std::construct_at(&v.FArray, std::forward<Source>(from).FArray);
        break;
      case TStore::Object:
        std::construct_at(&v.FObject, std::forward<Source>(from).FObject);
        break;
    }
    v.FStore = from.FStore;
  }
  // The same over v's member of the same store, with the type code.
  template <typename Source>
  static void AssignMember(Variant& v, Source&& from) {
    using TStore = Variant::TStore;
    switch (v.FStore) {
      case TStore::Scalar:
        v.FBits = from.FBits;
        break;
      case TStore::Text:
        v.FText = std::forward<Source>(from).FText;
        break;
      case TStore::Shared:
        if (v.FShared != from.FShared) {
          TVarSharedText* old = v.FShared;
          v.FShared = Acquire(from.FShared);
          Release(old);
        }
        break;
      case TStore::Wide:
        v.FWide = std::forward<Source>(from).FWide;
        break;
      case TStore::Array:
        v.FArray = std::forward<Source>(from).FArray;
        break;
      case TStore::Object:
        v.FObject = std::forward<Source>(from).FObject;
        break;
    }
    v.FType = from.FType;
  }

  static const TVarArrayData& Array(const Variant& v) {
    if (!(v.FType & varArray)) throw EVariantError(rtltext::VarNotArray);
    return *v.FArray;
  }
  // Copy on write: a shared array is cloned before the first change.
  static TVarArrayData& MutableArray(Variant& v) {
    Array(v);
    auto& data = v.FArray;
    if (data.use_count() > 1) data = std::make_shared<TVarArrayData>(*data);
    return *data;
  }
  // Stores value at slot, moving the items out of the cells first when value is no scalar.
  static void Store(TVarArrayData& array, size_t slot, Variant&& value) {
    if (array.Packed) {
      if (value.Cell(array.Cells[slot])) return;
      array.Items.reserve(array.Cells.size());
      Variant item;
      for (const TVarCell& cell : array.Cells) {
        item.SetCell(cell);
        array.Items.push_back(item);
      }
      array.Packed = false;
      std::vector<TVarCell>().swap(array.Cells);
    }
    array.Items[slot] = std::move(value);
  }
  static size_t Slot(const TVarArrayData& array, std::span<const int> indices) {
    if (indices.size() != array.Bounds.size()) throw EVariantError(rtltext::VarArrayBounds);
    int64_t slot = 0, stride = 1;
    for (size_t d = 0; d < indices.size(); ++d) {
      int64_t offset = int64_t(indices[d]) - array.Bounds[d].Low;
      if (offset < 0 || offset >= array.Bounds[d].Count)
        throw EVariantError(rtltext::VarArrayBounds);
      slot += offset * stride;
      stride *= array.Bounds[d].Count;
    }
    return size_t(slot);
  }
  static const TVarArrayBound& Bound(const Variant& v, int dim) {
    const TVarArrayData& array = Array(v);
    if (dim < 1 || size_t(dim) > array.Bounds.size()) throw EVariantError(rtltext::VarArrayBounds);
    return array.Bounds[size_t(dim - 1)];
  }

  static int64_t ToInt64(const Variant& v, TVarType target);
  static double ToDouble(const Variant& v, TVarType target);
  static Currency ToCurrency(const Variant& v, TVarType target);
  static TDateTime ToDate(const Variant& v, TVarType target);
  static bool ToBoolean(const Variant& v, TVarType target);
  static std::string ToAnsi(const Variant& v, TVarType target);
  static int64_t StringToInt64(const std::string& text, TVarType from, TVarType target);
  static Variant ToIntegerType(const Variant& v, TVarType target);
  static Variant ToSingle(const Variant& v);
};

// ---- Conversions ----

int64_t VarDetail::StringToInt64(const std::string& text, TVarType from, TVarType target) {
  int64_t result;
  double value;
  if (TryStrToInt64(text, result)) return result;
  if (TryStrToFloat(text, value) && VarRoundToInt64(value, result)) return result;
  VarRaiseCast(from, target);
}

int64_t VarDetail::ToInt64(const Variant& v, TVarType target) {
  int64_t result;
  switch (v.FType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return Int(v) ? -1 : 0;
    case varInt64:
      return Int(v);
    case varCurrency:
      return VarRoundCurrency(Curr(v));
    case varSingle:
    case varDouble:
    case varDate:
      if (!VarRoundToInt64(Dbl(v), result)) VarRaiseCast(v.FType, target);
      return result;
    case varString:
      return StringToInt64(Str(v), v.FType, target);
    case varOleStr:
      return StringToInt64(WideToAnsi(Wide(v)), v.FType, target);
    default:
      if (!VarIsSmallIntType(v.FType)) VarRaiseCast(v.FType, target);
      return Int(v);
  }
}

double VarDetail::ToDouble(const Variant& v, TVarType target) {
  double result;
  switch (v.FType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return Int(v) ? -1 : 0;
    case varInt64:
      return double(Int(v));
    case varCurrency:
      return Curr(v).ToDouble();
    case varSingle:
    case varDouble:
    case varDate:
      return Dbl(v);
    case varString:
    case varOleStr:
      if (!TryStrToFloat(ToAnsi(v, target), result)) VarRaiseCast(v.FType, target);
      return result;
    default:
      if (!VarIsSmallIntType(v.FType)) VarRaiseCast(v.FType, target);
      return double(Int(v));
  }
}

Currency VarDetail::ToCurrency(const Variant& v, TVarType target) {
  Currency result;
  switch (v.FType) {
    case varCurrency:
      return Curr(v);
    case varSingle:
    case varDouble:
    case varDate: {
      double value = Dbl(v);
      if (!(std::fabs(value) < 922337203685477.5)) VarRaiseCast(v.FType, target);
      return Currency::FromDouble(value);
    }
    case varString:
    case varOleStr:
      if (!TryStrToCurr(ToAnsi(v, target), result)) VarRaiseCast(v.FType, target);
      return result;
    default:
      if (!VarInt64ToCurrency(ToInt64(v, target), result)) VarRaiseCast(v.FType, target);
      return result;
  }
}

TDateTime VarDetail::ToDate(const Variant& v, TVarType target) {
  if (v.FType != varString && v.FType != varOleStr) return ToDouble(v, target);
  TDateTime result;
  if (!TryStrToDateTime(ToAnsi(v, target), result)) VarRaiseCast(v.FType, target);
  return result;
}

bool VarDetail::ToBoolean(const Variant& v, TVarType target) {
  if (v.FType != varString && v.FType != varOleStr) return ToDouble(v, target) != 0;
  std::string text = ToAnsi(v, target);
  double value;
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  if (!TryStrToFloat(text, value)) VarRaiseCast(v.FType, target);
  return value != 0;
}

std::string VarDetail::ToAnsi(const Variant& v, TVarType target) {
  switch (v.FType) {
    case varEmpty:
      return std::string();
    case varBoolean:
      return Int(v) ? "True" : "False";
    case varInt64:
      return IntToStr(Int(v));
    case varCurrency:
      return CurrToStr(Curr(v));
    case varSingle:
    case varDouble:
      return FloatToStr(Dbl(v));
    case varDate:
      return DateTimeToStr(Dbl(v));
    case varString:
      return Str(v);
    case varOleStr:
      return WideToAnsi(Wide(v));
    default:
      if (!VarIsSmallIntType(v.FType)) VarRaiseCast(v.FType, target);
      return IntToStr(Int(v));
  }
}

Variant VarDetail::ToIntegerType(const Variant& v, TVarType target) {
  int64_t value = ToInt64(v, target);
  if (!VarInRange(value, target)) VarRaiseCast(v.FType, target);
  return Make(target, value);
}

Variant VarDetail::ToSingle(const Variant& v) {
  double value = ToDouble(v, varSingle);
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) VarRaiseCast(v.FType, varSingle);
  return Variant(float(value));
}

int32_t Variant::ConvertedInteger() const {
  if (FType == varEmpty) return 0;
  return int32_t(VarDetail::Int(VarAsType(*this, varInteger)));
}
int64_t Variant::AsInt64() const { return VarDetail::ToInt64(*this, varInt64); }
double Variant::ConvertedDouble() const { return VarDetail::ToDouble(*this, varDouble); }
Currency Variant::AsCurrency() const { return VarDetail::ToCurrency(*this, varCurrency); }
TDateTime Variant::AsDate() const { return VarDetail::ToDate(*this, varDate); }
bool Variant::ConvertedBoolean() const { return VarDetail::ToBoolean(*this, varBoolean); }
std::string Variant::ConvertedString() const { return VarDetail::ToAnsi(*this, varString); }

void Variant::ConstructFrom(const Variant& other) { VarDetail::ConstructMember(*this, other); }

void Variant::ConstructFrom(Variant&& other) noexcept {
  VarDetail::ConstructMember(*this, std::move(other));
}

void Variant::AssignFrom(const Variant& other) {
  if (this == &other) return;
  if (VarDetail::TakesIntoOwnText(*this, other)) return;
  if (FStore == other.FStore) {
    VarDetail::AssignMember(*this, other);
    return;
  }
  // The copy is made first, so that a failing copy leaves this variant as it was.
  Variant copy(other);
  AssignFrom(std::move(copy));
}

void Variant::AssignFrom(Variant&& other) noexcept {
  if (this == &other) return;
  if (VarDetail::TakesIntoOwnText(*this, other)) return;
  if (FStore == other.FStore) {
    VarDetail::AssignMember(*this, std::move(other));
    return;
  }
  if (FStore != TStore::Scalar) Destroy();
  VarDetail::ConstructMember(*this, std::move(other));
  FType = other.FType;
}

void Variant::Destroy() noexcept {
  switch (FStore) {
    case TStore::Scalar:
      return;
    case TStore::Text:
      std::destroy_at(&FText);
      break;
    case TStore::Shared:
      VarDetail::Release(FShared);
      break;
    case TStore::Wide:
      std::destroy_at(&FWide);
      break;
    case TStore::Array:
      std::destroy_at(&FArray);
      break;
    case TStore::Object:
      std::destroy_at(&FObject);
      break;
  }
  FStore = TStore::Scalar;
  FBits = 0;
}

void Variant::ConstructShared(std::string&& text) {
  FShared = new TVarSharedText(std::move(text));
  FStore = TStore::Shared;
}

void VarRaiseJoinedTooLong() { throw EOutOfMemory(rtltext::OutOfMemory); }

void Variant::AppendText(std::string_view piece) {
  if (FStore == TStore::Shared && FShared->References.load(std::memory_order_acquire) == 1) {
    VarCheckJoinedLength(FShared->Text.size(), piece.size());
    FShared->Text.append(piece);
    return;
  }
  if (FStore == TStore::Text && FText.size() + piece.size() <= SharedTextLength) {
    FText.append(piece);
    return;
  }
  // A new text, made before the old one goes: piece may lie in it.
  const std::string& old = *StringText();
  VarCheckJoinedLength(old.size(), piece.size());
  std::string text;
  text.reserve(old.size() + piece.size());
  text.append(old).append(piece);
  auto* shared = new TVarSharedText(std::move(text));
  Destroy();
  FShared = shared;
  FStore = TStore::Shared;
}

TObject* Variant::ConvertedObject() const {
  if (FType == varEmpty || FType == varNull) return nullptr;
  VarRaiseCast(FType, varObject);
}

std::u16string Variant::AsWideString() const {
  if (FType == varOleStr) return VarDetail::Wide(*this);
  if (const std::string* text = StringText()) return AnsiToWide(*text);
  return AnsiToWide(VarDetail::ToAnsi(*this, varOleStr));
}

Variant VarAsType(const Variant& value, TVarType type) {
  if (value.Type() == type) return value;
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  if (value.Type() == varNull || (value.Type() & varArray)) VarRaiseCast(value.Type(), type);
  switch (type) {
    case varSingle:
      return VarDetail::ToSingle(value);
    case varDouble:
      return VarDetail::ToDouble(value, type);
    case varCurrency:
      return VarDetail::ToCurrency(value, type);
    case varDate:
      return VarFromDateTime(VarDetail::ToDate(value, type));
    case varBoolean:
      return VarDetail::ToBoolean(value, type);
    case varString:
      return VarDetail::ToAnsi(value, type);
    case varOleStr:
      return value.AsWideString();
    case varInt64:
      return VarDetail::Make(type, VarDetail::ToInt64(value, type));
    default:
      if (!VarIsSmallIntType(type)) VarRaiseCast(value.Type(), type);
      return VarDetail::ToIntegerType(value, type);
  }
}

std::string VarToStr(const Variant& value) {
  return value.Type() == varNull ? std::string() : value.AsString();
}

// ---- Type queries ----

Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return VarDetail::Make(varDate, value); }

TVarType VarType(const Variant& value) { return value.Type(); }
bool VarIsNull(const Variant& value) { return value.Type() == varNull; }
bool VarIsEmpty(const Variant& value) { return value.Type() == varEmpty; }
bool VarIsArray(const Variant& value) { return (value.Type() & varArray) != 0; }

bool VarIsStr(const Variant& value) {
  return value.Type() == varString || value.Type() == varOleStr;
}

bool VarIsNumeric(const Variant& value) {
  TVarType type = value.Type();
  return VarIsSmallIntType(type) || type == varInt64 || type == varBoolean || type == varSingle ||
         type == varDouble || type == varCurrency;
}

std::string VarTypeAsText(TVarType type) {
  const char* name = VarBaseTypeName(type & varTypeMask);
  std::string text = name ? name : "$" + IntToHex(type & varTypeMask, 4);
  return type & varArray ? "Array " + text : text;
}

// ---- Arrays ----

Variant VarArrayCreate(int low, int high, TVarType elementType) {
  const int bounds[] = {low, high};
  return VarArrayCreate(bounds, elementType);
}

Variant VarArrayCreate(std::span<const int> bounds, TVarType elementType) {
  bool validType =
      elementType == varVariant || (elementType != varEmpty && elementType != varNull &&
                                    VarBaseTypeName(elementType) != nullptr);
  if (!validType || bounds.empty() || bounds.size() % 2 != 0)
    throw EVariantError(rtltext::VarArrayCreateError);
  auto data = std::make_shared<TVarArrayData>();
  int64_t total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    int64_t count = int64_t(bounds[i + 1]) - bounds[i] + 1;
    if (count < 0 || count > kVarArrayMaxItems) throw EVariantError(rtltext::VarArrayCreateError);
    total *= count;
    if (total > kVarArrayMaxItems) throw EVariantError(rtltext::VarArrayCreateError);
    data->Bounds.push_back({bounds[i], int(count)});
  }
  data->ElementType = elementType;
  Variant zero = elementType == varVariant ? Variant() : VarAsType(Variant(), elementType);
  TVarCell cell;
  data->Packed = total >= kVarArrayCellItems && zero.Cell(cell);
  if (data->Packed)
    data->Cells.assign(size_t(total), cell);
  else
    data->Items.assign(size_t(total), zero);
  return VarDetail::Make(varArray | elementType, std::move(data));
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  auto data = std::make_shared<TVarArrayData>();
  data->Items.assign(values.begin(), values.end());
  data->Bounds.push_back({0, int(values.size())});
  return VarDetail::Make(varArray | varVariant, std::move(data));
}

int VarArrayDimCount(const Variant& value) { return int(VarDetail::Array(value).Bounds.size()); }

int VarArrayLowBound(const Variant& value, int dim) { return VarDetail::Bound(value, dim).Low; }

int VarArrayHighBound(const Variant& value, int dim) {
  const TVarArrayBound& bound = VarDetail::Bound(value, dim);
  return int(bound.Low + int64_t(bound.Count) - 1);
}

Variant Variant::GetElement(int index) const {
  // One dimension, the usual array, is indexed without the general walk over the bounds.
  Variant cell;
  if (const Variant* element = ElementAt(index, cell)) return *element;
  return GetElement(std::span<const int>(&index, 1));
}

Variant Variant::GetElement(std::span<const int> indices) const {
  const TVarArrayData& array = VarDetail::Array(*this);
  Variant cell;
  return *array.At(VarDetail::Slot(array, indices), cell);
}

void Variant::PutElement(std::span<const int> indices, const Variant& value) {
  const TVarArrayData& shared = VarDetail::Array(*this);
  size_t slot = VarDetail::Slot(shared, indices);
  // A value of the element type, the usual one, is taken as it is, without a conversion. The
  // copy is made before the array is written: the value may be this very array.
  const TVarType type = shared.ElementType;
  Variant stored = type == varVariant || value.Type() == type ? value : VarAsType(value, type);
  VarDetail::Store(VarDetail::MutableArray(*this), slot, std::move(stored));
}

// ---- Arithmetic ----

namespace {

// An operand reduced to what the result-type rules look at. Small is an integer of 32 bits or
// less (Boolean and Unassigned included); Big is Int64.
enum class VarNumKind { Small, Big, Float, Curr, Date };

struct VarNum {
  VarNumKind Kind;
  int64_t I = 0;
  double D = 0;
  Currency C;

  static VarNum Integer(VarNumKind kind, int64_t value) { return {kind, value, 0, Currency()}; }
  static VarNum Float(VarNumKind kind, double value) { return {kind, 0, value, Currency()}; }

  bool IsInt() const { return Kind == VarNumKind::Small || Kind == VarNumKind::Big; }
  double AsDouble() const {
    return IsInt() ? double(I) : Kind == VarNumKind::Curr ? C.ToDouble() : D;
  }
};

VarNum VarToNum(const Variant& v) {
  switch (v.Type()) {
    case varInt64:
      return VarNum::Integer(VarNumKind::Big, v.AsInt64());
    case varSingle:
    case varDouble:
    case varString:
    case varOleStr:
      return VarNum::Float(VarNumKind::Float, v.AsDouble());
    case varCurrency:
      return {VarNumKind::Curr, 0, 0, v.AsCurrency()};
    case varDate:
      return VarNum::Float(VarNumKind::Date, v.AsDate());
    default:
      return VarNum::Integer(VarNumKind::Small, v.AsInt64());
  }
}

// Floats and currency become integers for div, mod and the bitwise operators.
int64_t VarNumToInt64(const VarNum& n) {
  if (n.IsInt()) return n.I;
  if (n.Kind == VarNumKind::Curr) return VarRoundCurrency(n.C);
  int64_t result;
  if (!VarRoundToInt64(n.D, result))
    VarRaiseCast(n.Kind == VarNumKind::Date ? varDate : varDouble, varInt64);
  return result;
}

Variant VarIntResult(int64_t value, bool bothSmall) {
  if (bothSmall && value >= INT_MIN && value <= INT_MAX) return Variant(int(value));
  return Variant(static_cast<long long>(value));
}

double VarCheckFloat(double result, double a, double b) {
  if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b))
    throw EOverflow(rtltext::Overflow);
  return result;
}

double VarFloatOp(double a, double b, TVarOp op) {
  switch (op) {
    case opAdd:
      return VarCheckFloat(a + b, a, b);
    case opSubtract:
      return VarCheckFloat(a - b, a, b);
    case opMultiply:
      return VarCheckFloat(a * b, a, b);
    default:
      if (b == 0) throw EZeroDivide(rtltext::DivByZero);
      return VarCheckFloat(a / b, a, b);
  }
}

int64_t VarIntOp(int64_t a, int64_t b, TVarOp op) {
  int64_t r = 0;
  bool overflow = false;
  switch (op) {
    case opAdd:
      overflow = __builtin_add_overflow(a, b, &r);
      break;
    case opSubtract:
      overflow = __builtin_sub_overflow(a, b, &r);
      break;
    case opMultiply:
      overflow = __builtin_mul_overflow(a, b, &r);
      break;
    case opIntDivide:
    case opModulus:
      if (b == 0) throw EDivByZero(rtltext::DivByZero);
      if (b == -1) return op == opModulus ? 0 : VarIntOp(0, a, opSubtract);
      return op == opModulus ? a % b : a / b;
    case opAnd:
      return a & b;
    case opOr:
      return a | b;
    default:
      return a ^ b;
  }
  if (overflow) throw EIntOverflow(rtltext::IntOverflow);
  return r;
}

Currency VarNumToCurrency(const VarNum& n) {
  if (n.Kind == VarNumKind::Curr) return n.C;
  Currency result;
  if (!VarInt64ToCurrency(n.I, result)) throw EIntOverflow(rtltext::IntOverflow);
  return result;
}

Variant VarCurrencyOp(const VarNum& a, const VarNum& b, TVarOp op) {
  if (op == opMultiply && a.IsInt()) return b.C * a.I;
  if (op == opMultiply && b.IsInt()) return a.C * b.I;
  Currency x = VarNumToCurrency(a), y = VarNumToCurrency(b);
  switch (op) {
    case opAdd:
      return x + y;
    case opSubtract:
      return x - y;
    default:
      return x * y;
  }
}

// + - * once both sides are numbers.
Variant VarNumericOp(const VarNum& a, const VarNum& b, TVarOp op) {
  bool aDate = a.Kind == VarNumKind::Date, bDate = b.Kind == VarNumKind::Date;
  if (aDate || bDate) {
    double r = VarFloatOp(a.AsDouble(), b.AsDouble(), op);
    bool date = op == opAdd || (op == opSubtract && !(aDate && bDate));
    return date ? VarFromDateTime(r) : Variant(r);
  }
  if (a.Kind == VarNumKind::Float || b.Kind == VarNumKind::Float)
    return VarFloatOp(a.AsDouble(), b.AsDouble(), op);
  if (a.Kind == VarNumKind::Curr || b.Kind == VarNumKind::Curr) return VarCurrencyOp(a, b, op);
  return VarIntResult(VarIntOp(a.I, b.I, op),
                      a.Kind == VarNumKind::Small && b.Kind == VarNumKind::Small);
}

bool VarIsStrOrEmpty(const Variant& v) { return VarIsStr(v) || VarIsEmpty(v); }

Variant VarConcat(const Variant& a, const Variant& b) {
  if (a.Type() == varOleStr || b.Type() == varOleStr) {
    std::u16string left = a.AsWideString();
    const std::u16string right = b.AsWideString();
    VarCheckJoinedLength(left.size(), right.size());
    return std::move(left) + right;
  }
  std::string left = a.AsString();
  const std::string right = b.AsString();
  VarCheckJoinedLength(left.size(), right.size());
  return std::move(left) + right;
}

}  // namespace

Variant VarBinaryOp(const Variant& left, const Variant& right, TVarOp op) {
  // Two Integers, the common case of script arithmetic, skip the general rules (same result).
  if (left.Type() == varInteger && right.Type() == varInteger && op >= opAdd && op <= opModulus &&
      op != opDivide)
    return VarIntResult(VarIntOp(VarDetail::Int(left), VarDetail::Int(right), op), true);
  // A Double beside a Double or an Integer (amounts times quantities), and the / of two
  // Integers, go straight to the float operation the rules would reach (same result and errors).
  if (op <= opDivide) {
    const bool leftFloat = left.Type() == varDouble, rightFloat = right.Type() == varDouble;
    if ((leftFloat || left.Type() == varInteger) && (rightFloat || right.Type() == varInteger) &&
        (leftFloat || rightFloat || op == opDivide))
      return VarFloatOp(leftFloat ? VarDetail::Dbl(left) : double(VarDetail::Int(left)),
                        rightFloat ? VarDetail::Dbl(right) : double(VarDetail::Int(right)), op);
  }
  bool logic = op == opAnd || op == opOr || op == opXor;
  if ((op < opAdd || op > opModulus) && !logic) VarRaiseInvalidOp();
  if (VarIsArray(left) || VarIsArray(right)) VarRaiseInvalidOp();
  if (VarIsNull(left) || VarIsNull(right)) return Null();
  if (op == opAdd && VarIsStrOrEmpty(left) && VarIsStrOrEmpty(right) &&
      (VarIsStr(left) || VarIsStr(right)))
    return VarConcat(left, right);
  if (logic && left.Type() == varBoolean && right.Type() == varBoolean) {
    bool a = left.AsBoolean(), b = right.AsBoolean();
    return op == opAnd ? a && b : op == opOr ? a || b : a != b;
  }
  VarNum a = VarToNum(left), b = VarToNum(right);
  if (op == opDivide) return VarFloatOp(a.AsDouble(), b.AsDouble(), op);
  if (op == opIntDivide || op == opModulus || logic) {
    bool bothSmall = a.Kind != VarNumKind::Big && b.Kind != VarNumKind::Big;
    return VarIntResult(VarIntOp(VarNumToInt64(a), VarNumToInt64(b), op), bothSmall);
  }
  return VarNumericOp(a, b, op);
}

Variant VarNegate(const Variant& value) {
  if (VarIsArray(value)) VarRaiseInvalidOp();
  if (VarIsNull(value)) return Null();
  VarNum n = VarToNum(value);
  switch (n.Kind) {
    case VarNumKind::Float:
      return -n.D;
    case VarNumKind::Date:
      return VarFromDateTime(-n.D);
    case VarNumKind::Curr:
      return -n.C;
    default:
      return VarIntResult(VarIntOp(0, n.I, opSubtract), n.Kind == VarNumKind::Small);
  }
}

Variant VarNot(const Variant& value) {
  if (VarIsArray(value)) VarRaiseInvalidOp();
  if (VarIsNull(value)) return Null();
  if (value.Type() == varBoolean) return !value.AsBoolean();
  VarNum n = VarToNum(value);
  return VarIntResult(~VarNumToInt64(n), n.Kind != VarNumKind::Big);
}

// ---- Comparison ----

namespace {

template <class T>
TVariantRelationship VarRelation(T a, T b) {
  return a < b ? vrLessThan : b < a ? vrGreaterThan : vrEqual;
}

TVariantRelationship VarCompareNum(const VarNum& a, const VarNum& b) {
  if (a.IsInt() && b.IsInt()) return VarRelation(a.I, b.I);
  bool exact =
      (a.IsInt() || a.Kind == VarNumKind::Curr) && (b.IsInt() || b.Kind == VarNumKind::Curr);
  if (exact) {
    auto scaled = [](const VarNum& n) {
      return n.Kind == VarNumKind::Curr ? __int128(n.C.Raw()) : __int128(n.I) * 10000;
    };
    return VarRelation(scaled(a), scaled(b));
  }
  double x = a.AsDouble(), y = b.AsDouble();
  if (std::isnan(x) || std::isnan(y)) return vrNotEqual;
  return VarRelation(x, y);
}

// The number a string stands for beside the other operand: a date beside a date.
VarNum VarStringAsNum(const Variant& text, const Variant& other) {
  if (other.Type() == varDate) return VarNum::Float(VarNumKind::Date, text.AsDate());
  return VarNum::Float(VarNumKind::Float, text.AsDouble());
}

}  // namespace

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  if (a.Type() == varInteger && b.Type() == varInteger)
    return VarRelation(VarDetail::Int(a), VarDetail::Int(b));
  bool aNull = VarIsNull(a), bNull = VarIsNull(b);
  if (aNull || bNull) return aNull && bNull ? vrEqual : aNull ? vrLessThan : vrGreaterThan;
  if (VarIsArray(a) || VarIsArray(b)) VarRaiseInvalidOp();
  if (a.Type() == varObject || b.Type() == varObject) {
    if (a.Type() == b.Type()) return a.AsObject() == b.AsObject() ? vrEqual : vrNotEqual;
    // Scripts write nil, the number 0, for "no object" (obj <> nil): an object equals it exactly
    // when it was never set or is gone. Any other number is no object at all.
    const Variant& object = a.Type() == varObject ? a : b;
    const Variant& other = a.Type() == varObject ? b : a;
    if (!VarIsNumeric(other) || other.AsDouble() != 0) VarRaiseInvalidOp();
    return object.AsObject() ? vrNotEqual : vrEqual;
  }
  if (VarIsStrOrEmpty(a) && VarIsStrOrEmpty(b)) {
    std::string bufferA, bufferB;
    int order = AnsiCompareStr(VarDetail::AnsiView(a, bufferA), VarDetail::AnsiView(b, bufferB));
    return order < 0 ? vrLessThan : order > 0 ? vrGreaterThan : vrEqual;
  }
  VarNum x = VarIsStr(a) ? VarStringAsNum(a, b) : VarToNum(a);
  VarNum y = VarIsStr(b) ? VarStringAsNum(b, a) : VarToNum(b);
  return VarCompareNum(x, y);
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator!=(const Variant& a, const Variant& b) { return VarCompareValue(a, b) != vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }

bool operator<=(const Variant& a, const Variant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == vrLessThan || r == vrEqual;
}

bool operator>(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) == vrGreaterThan;
}

bool operator>=(const Variant& a, const Variant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == vrGreaterThan || r == vrEqual;
}
