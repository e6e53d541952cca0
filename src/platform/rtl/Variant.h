// The dynamically typed value shared by the dBase library, the script engine, expressions and
// the report engine, with the platform's type codes, conversion, arithmetic and comparison
// rules. Variant arrays of one or more dimensions are supported, and so are weak object
// references. A long String is shared by the copies of its variant and copied only when one
// of them changes it, so that passing a big text around costs the same as a short one.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

using TVarType = uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
// Our own code beyond the platform's: a weak reference to an object, which scripts and
// published methods pass around. A destroyed object reads as null, never as a stale pointer.
inline constexpr TVarType varObject = 0x0049;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// The binary operators of VarBinaryOp, named and numbered as the platform's.
enum TVarOp {
  opAdd = 0,
  opSubtract = 1,
  opMultiply = 2,
  opDivide = 3,
  opIntDivide = 4,
  opModulus = 5,
  opAnd = 8,
  opOr = 9,
  opXor = 10
};

struct TVarArrayData;
struct TVarArrayItems;
struct TVarCell;

// The text of a long String, shared by the variants holding it. The count is atomic: variants
// copied from one another may live on different threads.
struct TVarSharedText {
  explicit TVarSharedText(std::string text) : Text(std::move(text)) {}
  std::atomic<int> References{1};
  std::string Text;
};

class Variant {
public:
  // Unassigned (varEmpty). The other constructors take the type code of their C++ type:
  // signed/unsigned char ShortInt/Byte, short Smallint/Word, int Integer, unsigned LongWord,
  // long and long long Int64, float Single, char strings String, char16_t strings OleStr.
  Variant() : FBits(0) {}
  Variant(bool value) : FBits(uint64_t(value)), FType(varBoolean) {}
  Variant(signed char value) : FBits(uint64_t(value)), FType(varShortInt) {}
  Variant(unsigned char value) : FBits(uint64_t(value)), FType(varByte) {}
  Variant(short value) : FBits(uint64_t(value)), FType(varSmallint) {}
  Variant(unsigned short value) : FBits(uint64_t(value)), FType(varWord) {}
  Variant(int value) : FBits(uint64_t(value)), FType(varInteger) {}
  Variant(unsigned value) : FBits(uint64_t(value)), FType(varLongWord) {}
  Variant(long value) : FBits(uint64_t(value)), FType(varInt64) {}
  Variant(long long value) : FBits(uint64_t(value)), FType(varInt64) {}
  Variant(float value) : FBits(std::bit_cast<uint64_t>(double(value))), FType(varSingle) {}
  Variant(double value) : FBits(std::bit_cast<uint64_t>(value)), FType(varDouble) {}
  Variant(Currency value) : FBits(uint64_t(value.Raw())), FType(varCurrency) {}
  Variant(const char* value) : Variant(std::string_view(value)) {}
  // A short text is copied straight into place, without a string made first and moved.
  Variant(std::string_view value) : FBits(0), FType(varString) {
    if (value.size() > SharedTextLength) {
      ConstructShared(std::string(value));
    } else {
      std::construct_at(&FText, value);
      FStore = TStore::Text;
    }
  }
  Variant(std::string value) : FBits(0), FType(varString) {
    if (value.size() > SharedTextLength)
      ConstructShared(std::move(value));
    else
      ConstructText(std::move(value));
  }
  Variant(const char16_t* value) : FWide(value), FType(varOleStr), FStore(TStore::Wide) {}
  Variant(std::u16string value) : FWide(std::move(value)), FType(varOleStr), FStore(TStore::Wide) {}
  Variant(const TObject* value)
      : FObject(TObjectRef(value)), FType(varObject), FStore(TStore::Object) {}
  // A lone char would silently become an integer; say which string or number is meant.
  Variant(char) = delete;

  // The scalar kinds (integers, booleans, floats, dates, currency, Null and Unassigned), which
  // scripts and expressions copy all the time, are copied, moved and dropped as their bits,
  // inline; strings, arrays and objects out of line.
  Variant(const Variant& other) : FBits(0), FType(other.FType) {
    if (other.FStore == TStore::Scalar)
      FBits = other.FBits;
    else
      ConstructFrom(other);
  }
  Variant(Variant&& other) noexcept : FBits(0), FType(other.FType) {
    if (other.FStore == TStore::Scalar)
      FBits = other.FBits;
    else
      ConstructFrom(std::move(other));
  }
  Variant& operator=(const Variant& other) {
    if (FStore == TStore::Scalar && other.FStore == TStore::Scalar) {
      FType = other.FType;
      FBits = other.FBits;
    } else {
      AssignFrom(other);
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (FStore == TStore::Scalar && other.FStore == TStore::Scalar) {
      FType = other.FType;
      FBits = other.FBits;
    } else {
      AssignFrom(std::move(other));
    }
    return *this;
  }
  ~Variant() {
    if (FStore != TStore::Scalar) Destroy();
  }

  // The type code (varArray | element type for arrays).
  TVarType Type() const { return FType; }
  // Makes an Integer another Integer where it lies, without an assignment's checks of what it
  // held: a script's counters change all the time. Only for a variant that holds an Integer.
  void ReplaceInteger(int32_t value) { FBits = uint64_t(value); }

  // Conversions by the platform's rules; they raise EVariantTypeCastError "Could not convert
  // variant of type (%s) into type (%s)" when the value has no such form (Null included).
  // Floats, dates and currency become integers rounded half to even; out-of-range values fail.
  // Scripts read Integer and Boolean values far more often than anything else: those two are
  // read in place, without a call.
  int32_t AsInteger() const {
    return FType == varInteger ? int32_t(int64_t(FBits)) : ConvertedInteger();
  }
  int64_t AsInt64() const;
  // Strings are read by StrToFloat with the default settings; True is -1. A Double, which
  // float arithmetic reads all the time, is read in place as well, and so is an Integer, its
  // usual other operand.
  double AsDouble() const {
    if (FType == varDouble) return std::bit_cast<double>(FBits);
    return FType == varInteger ? double(int32_t(int64_t(FBits))) : ConvertedDouble();
  }
  Currency AsCurrency() const;
  // Strings are read by StrToDateTime with the default settings.
  TDateTime AsDate() const;
  // Numbers are true when not zero; strings "True"/"False" (any case) or numbers.
  bool AsBoolean() const { return FType == varBoolean ? FBits != 0 : ConvertedBoolean(); }
  // Integers by IntToStr, floats by FloatToStr, currency by CurrToStr, dates by DateTimeToStr,
  // booleans as "True"/"False", wide strings to ANSI; Unassigned is "".
  std::string AsString() const { return FType == varString ? *StringText() : ConvertedString(); }
  // The text of a String in place, without the copy AsString makes; null for any other type.
  // It stays valid until this variant changes.
  const std::string* StringText() const {
    if (FType != varString) return nullptr;
    return FStore == TStore::Text ? &FText : &FShared->Text;
  }
  // Appends to the text of a String where it lies; a text shared with other variants is
  // copied first, so they keep theirs. piece may be this variant's own text.
  void AppendText(std::string_view piece);
  // AsString widened from ANSI; an OleStr is returned as it is.
  std::u16string AsWideString() const;
  // The object of a varObject (null once destroyed); Unassigned and Null give null; any other
  // type raises the cast error. Objects convert to nothing else. An object is read inline:
  // every member a script calls reads its instance.
  TObject* AsObject() const { return FType == varObject ? FObject.Get() : ConvertedObject(); }

  // Array elements, indexed from the array's low bound; an index outside raises EVariantError
  // "Variant or safe array index out of bounds", a value that is no array raises EVariantError
  // "Variant is not an array". Put converts the value to the element type; arrays are copied
  // on write, so a copy of the variant never sees the change.
  Variant GetElement(int index) const;
  void PutElement(int index, const Variant& value);
  // The element of a one-dimensional array at index, where it lies, or copied into cell (see
  // SetCell) when the array keeps its items as cells (TVarArrayData); null for anything else, and
  // for an index outside, which GetElement tells.
  const Variant* ElementAt(int index, Variant& cell) const;
  // PutElement's write where the element lies: an index inside, a value of the element type (or
  // any value in a Variant array) and an array no other variant shares. False, with nothing
  // written, otherwise, when only PutElement decides.
  bool PutElementInPlace(int index, const Variant& value);
  // The items of a one-dimensional array where they lie, for a caller that keeps them between
  // reads or writes; false, with items untouched, for anything else. A write through them, only
  // while no other variant shares the array (PutElementInPlace wrote to it), is
  // PutElementInPlace's for a writer that checks the index and the value's type itself, and
  // that stores only a scalar (Cell) into cells. They stay valid only while nothing copies,
  // resizes, reassigns or frees the array, and while no other value is stored into its cells.
  bool ArrayItems(TVarArrayItems& items) const;
  // The same with one index per dimension; another number of indices is out of bounds.
  Variant GetElement(std::span<const int> indices) const;
  const Variant* ElementAt(std::span<const int> indices, Variant& cell) const;
  void PutElement(std::span<const int> indices, const Variant& value);
  // The value as an array's cell: true for a scalar (a number, a flag, a date, Null or
  // Unassigned), false, with cell untouched, for a string, an array or an object.
  bool Cell(TVarCell& cell) const;
  // Makes this variant the cell's value, as a reader of cells does with a variant of its own,
  // which holds only cells: only for a variant that holds a scalar.
  void SetCell(const TVarCell& cell);

private:
  friend struct VarDetail;
  friend Variant Null();

  int32_t ConvertedInteger() const;
  double ConvertedDouble() const;
  bool ConvertedBoolean() const;
  std::string ConvertedString() const;
  TObject* ConvertedObject() const;

  // Which member of the storage is alive. Integers, booleans (0/1) and the raw count of
  // Currency keep their value in the bits, Single, Double and Date their double's bits. A
  // String is made with a text of up to SharedTextLength bytes as its own (Text), which copies
  // as cheaply as a count, and with a longer one Shared; a shared text keeps its room for a
  // short text assigned to it while no other variant holds it.
  enum class TStore : uint8_t { Scalar, Text, Shared, Wide, Array, Object };
  static constexpr size_t SharedTextLength = 64;

  void ConstructText(std::string&& text) {
    std::construct_at(&FText, std::move(text));
    FStore = TStore::Text;
  }
  void ConstructShared(std::string&& text);

  // The member of other's store made in this variant, whose own storage is not alive.
  void ConstructFrom(const Variant& other);
  void ConstructFrom(Variant&& other) noexcept;
  // Assignment when either side is no scalar.
  void AssignFrom(const Variant& other);
  void AssignFrom(Variant&& other) noexcept;
  // Ends the life of a member other than the bits; the storage is the bits (0) afterwards.
  void Destroy() noexcept;

  union {
    uint64_t FBits;
    std::string FText;
    TVarSharedText* FShared;
    std::u16string FWide;
    std::shared_ptr<TVarArrayData> FArray;
    TObjectRef FObject;
  };
  TVarType FType = varEmpty;
  TStore FStore = TStore::Scalar;
};

struct TVarArrayBound {
  int Low = 0;
  int Count = 0;
};

// A scalar item of an array: the variant's bits and type code, in 16 bytes where a variant
// takes 40.
struct TVarCell {
  uint64_t Bits = 0;
  TVarType Type = varEmpty;
};

inline bool Variant::Cell(TVarCell& cell) const {
  if (FStore != TStore::Scalar) return false;
  cell = {FBits, FType};
  return true;
}

inline void Variant::SetCell(const TVarCell& cell) {
  FBits = cell.Bits;
  FType = cell.Type;
}

// Items are stored with the first index varying fastest. In a big array, while every item is a
// scalar, as in arrays of numbers, flags or dates and in a fresh Variant array, they are kept
// as Cells, in two fifths of the memory, which its loops then walk faster; the first string,
// array or object stored moves them all into Items for good. One of the two is used, as Packed
// tells.
struct TVarArrayData {
  std::vector<TVarArrayBound> Bounds;
  TVarType ElementType = varVariant;
  bool Packed = false;
  std::vector<TVarCell> Cells;
  std::vector<Variant> Items;

  // The item at slot where it lies, or copied into cell (Variant::SetCell) from the cells.
  const Variant* At(size_t slot, Variant& cell) const {
    if (!Packed) return &Items[slot];
    cell.SetCell(Cells[slot]);
    return &cell;
  }
};

// What Variant::ArrayItems gives: the first item or the first cell (the other null), the low
// bound, the count and the element type.
struct TVarArrayItems {
  Variant* First = nullptr;
  TVarCell* Cells = nullptr;
  int Low = 0;
  int Count = 0;
  TVarType ElementType = varEmpty;
};

inline bool Variant::ArrayItems(TVarArrayItems& items) const {
  if (!(FType & varArray) || FArray->Bounds.size() != 1) return false;
  TVarArrayData& data = *FArray;
  items = {data.Packed ? nullptr : data.Items.data(), data.Packed ? data.Cells.data() : nullptr,
           data.Bounds[0].Low, data.Bounds[0].Count, data.ElementType};
  return true;
}

// Inline: scripts read array elements in their innermost loops.
inline const Variant* Variant::ElementAt(int index, Variant& cell) const {
  if (!(FType & varArray)) return nullptr;
  const TVarArrayData& data = *FArray;
  if (data.Bounds.size() != 1) return nullptr;
  // Below the low bound the offset wraps past any count: one compare tells both sides.
  const uint64_t offset = uint64_t(int64_t(index) - data.Bounds[0].Low);
  if (offset >= uint64_t(data.Bounds[0].Count)) return nullptr;
  return data.At(offset, cell);
}

// Inline as well: an element of the element type, in an array no other variant shares, is
// written where it lies. An element type is never an array type, so a value of it is never
// this array; only a Variant array must be told that it is not given itself. A value that is
// no scalar, into cells, is left to PutElement, which moves the items out of the cells.
inline bool Variant::PutElementInPlace(int index, const Variant& value) {
  if (!(FType & varArray)) return false;
  TVarArrayData& data = *FArray;
  if (value.FType != data.ElementType && (data.ElementType != varVariant || &value == this))
    return false;
  if (data.Bounds.size() != 1 || FArray.use_count() != 1) return false;
  const uint64_t offset = uint64_t(int64_t(index) - data.Bounds[0].Low);
  if (offset >= uint64_t(data.Bounds[0].Count)) return false;
  if (!data.Packed)
    data.Items[offset] = value;
  else if (!value.Cell(data.Cells[offset]))
    return false;
  return true;
}

inline void Variant::PutElement(int index, const Variant& value) {
  // An array another variant shares, a value to convert, a value that moves the items out of
  // their cells or an index outside goes the general way.
  if (!PutElementInPlace(index, value)) PutElement(std::span<const int>(&index, 1), value);
}

inline const Variant* Variant::ElementAt(std::span<const int> indices, Variant& cell) const {
  if (!(FType & varArray) || FArray->Bounds.size() != indices.size()) return nullptr;
  int64_t slot = 0, stride = 1;
  for (size_t d = 0; d < indices.size(); ++d) {
    const TVarArrayBound& bound = FArray->Bounds[d];
    const int64_t offset = int64_t(indices[d]) - bound.Low;
    if (offset < 0 || offset >= bound.Count) return nullptr;
    slot += offset * stride;
    stride *= bound.Count;
  }
  return FArray->At(size_t(slot), cell);
}

// The Null value (varNull): no data, as a database field without a value.
inline Variant Null() {
  Variant value;
  value.FType = varNull;
  return value;
}
// Unassigned (varEmpty), the value of a fresh Variant.
Variant Unassigned();
// A date variant (varDate); TDateTime alone would make a varDouble.
Variant VarFromDateTime(TDateTime value);

// The type code, as Variant::Type.
TVarType VarType(const Variant& value);
// varNull, and varEmpty (Unassigned), respectively.
bool VarIsNull(const Variant& value);
bool VarIsEmpty(const Variant& value);
// varString or varOleStr.
bool VarIsStr(const Variant& value);
// Integer types, Boolean, Single, Double and Currency, as the platform counts them; not Date.
bool VarIsNumeric(const Variant& value);
// A variant array of any element type.
bool VarIsArray(const Variant& value);
// "Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date", "OleStr",
// "Boolean", "Variant", "ShortInt", "Byte", "Word", "LongWord", "Int64", "String", "Object", with
// "Array " before an array's element type; unknown codes as "$" and four hex digits.
std::string VarTypeAsText(TVarType type);

// Converts to the type code's form (varEmpty and varNull give those values). Raises
// EVariantTypeCastError with both type texts when there is no such form.
Variant VarAsType(const Variant& value, TVarType type);
// As AsString, but Null gives "".
std::string VarToStr(const Variant& value);

// The longest text a join makes ("+" on texts, AppendText): far more than any report or script
// needs, and small enough that a text doubled without end fails cleanly instead of exhausting
// memory. A longer join raises EOutOfMemory "Out of memory" before allocating.
inline constexpr size_t VarMaxJoinedText = size_t(1) << 28;
[[noreturn]] void VarRaiseJoinedTooLong();
inline void VarCheckJoinedLength(size_t left, size_t right) {
  if (left > VarMaxJoinedText || right > VarMaxJoinedText - left) VarRaiseJoinedTooLong();
}

// A one-dimensional array of high - low + 1 elements of the element type (varVariant for any
// value), each Unassigned or the type's zero. Raises EVariantError "Error creating variant or
// safe array" for a bad element type or bounds (high < low - 1, or too many elements).
Variant VarArrayCreate(int low, int high, TVarType elementType);
// An array of several dimensions: bounds holds a low and a high bound per dimension, in order
// (VarArrayCreate({0, 2, 1, 4}, varVariant) is 3 by 4). Errors as above, also for an odd or
// empty bounds list; the element count of all dimensions together is limited as above.
Variant VarArrayCreate(std::span<const int> bounds, TVarType elementType);
// An array of varVariant indexed from 0 holding the given values.
Variant VarArrayOf(std::initializer_list<Variant> values);
// The number of dimensions; errors as GetElement.
int VarArrayDimCount(const Variant& value);
// Bounds of dimension dim, counted from 1; errors as GetElement.
int VarArrayLowBound(const Variant& value, int dim = 1);
int VarArrayHighBound(const Variant& value, int dim = 1);

// Arithmetic and logic. Rules, in the order they are applied:
// - An array operand raises EVariantError "Invalid variant operation".
// - Null with anything gives Null (also in and/or/xor and not).
// - Unassigned is "" beside a string in "+", otherwise Integer 0.
// - "+" of two strings concatenates; the result is OleStr when either side is wide.
// - Otherwise a string is read as a Double (StrToFloat, default settings; failure is the cast
//   error into Double), and Boolean counts as Integer -1/0.
// - "/" always gives Double; a zero divisor raises EZeroDivide "Division by zero".
// - div and mod work on Int64 (floats, strings and currency rounded half to even); a zero
//   divisor raises EDivByZero "Division by zero".
// - Date + or - a number gives Date; Date - Date gives Double; other operators on a Date give
//   Double.
// - Single or Double with anything gives Double (Single is never a result type).
// - Currency with an integer or Currency gives Currency, exactly.
// - Integers combine in 64 bits: Integer when both are types of 32 bits or less and the result
//   fits in 32 bits, otherwise Int64; overflowing 64 bits raises EIntOverflow.
// - A Double result that overflows from finite operands raises EOverflow.
// - and/or/xor of two Booleans are logical and give Boolean; otherwise both sides become
//   Int64 as for div and combined bitwise.
// - div, mod, and/or/xor give Integer when neither side is Int64 and the result fits in 32
//   bits, otherwise Int64.
Variant VarBinaryOp(const Variant& left, const Variant& right, TVarOp op);
// Unary minus: Null stays Null, Boolean and Unassigned act as Integer, a string as Double;
// -2147483648 as Integer becomes Int64.
Variant VarNegate(const Variant& value);
// not: logical on Boolean, otherwise bitwise on the value made Int64 as for div (Unassigned is
// Integer 0, so not Unassigned is Integer -1).
Variant VarNot(const Variant& value);

inline Variant operator+(const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opAdd); }
inline Variant operator-(const Variant& a, const Variant& b) {
  return VarBinaryOp(a, b, opSubtract);
}
inline Variant operator*(const Variant& a, const Variant& b) {
  return VarBinaryOp(a, b, opMultiply);
}
inline Variant operator/(const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opDivide); }
inline Variant operator-(const Variant& a) { return VarNegate(a); }

// Comparison. Rules:
// - Null equals only Null and is less than every other value.
// - Two objects are equal when they are the same object (two destroyed ones too), otherwise
//   vrNotEqual; an object beside any other value raises EVariantError "Invalid variant
//   operation".
// - An array operand raises EVariantError "Invalid variant operation".
// - Unassigned is "" beside a string and Integer 0 otherwise.
// - String with string compares case-sensitively by the ANSI rules (AnsiCompareStr); wide
//   strings are compared as ANSI.
// - String with Date reads the string as a date and time (failure: the cast error into Date).
// - String with another number reads the string as a Double (failure: the cast error).
// - Numbers compare by value: integers exactly in 64 bits, Currency exactly with integers and
//   Currency, everything else as Double; Boolean counts as -1/0, so True < False.
// - A NaN operand gives vrNotEqual.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

// By VarCompareValue: == only for vrEqual, != for anything else; the ordered operators are
// false for vrNotEqual.
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);
