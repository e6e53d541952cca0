// The containers behind keys, expression results and filters. Values compare as index keys
// must: bytes without any locale, a float by value or by its raw bytes, a prefix by the
// caller's choice.
#include "dbase/gs6_tool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dbase/gs6_date.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

std::string DefaultExtension(std::string_view name, std::string_view ext) {
  if (!ExtractFileExt(name).empty()) return std::string(name);
  return std::string(name) + std::string(ext);
}

std::string BaseName(std::string_view name) { return ChangeFileExt(ExtractFileName(name), ""); }

// ---- TgsCollection ----

TgsCollection::~TgsCollection() { Clear(); }

void TgsCollection::Remove(TObject* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  ReleaseItem(item);
}

void TgsCollection::Delete(size_t index) {
  TObject* item = FItems[index];
  FItems.erase(FItems.begin() + ptrdiff_t(index));
  ReleaseItem(item);
}

void TgsCollection::Clear() {
  std::vector<TObject*> items;
  items.swap(FItems);
  for (TObject* item : items) ReleaseItem(item);
}

bool TgsCollection::Contains(const TObject* item) const {
  return std::find(FItems.begin(), FItems.end(), item) != FItems.end();
}

// ---- TgsVariant ----

void TgsVariant::Assign(const TgsVariant& source) {
  Store(source.FKind, source.Data(), source.FLength);
}

void TgsVariant::Clear() {
  FLength = 0;
  FKind = gsvNone;
}

void TgsVariant::SetSize(size_t n) {
  if (n > FBuffer.size()) {
    FBuffer.resize(n);
    FKind = gsvNone;
  }
  FLength = n;
}

void TgsVariant::Store(TgsVariantKind kind, const void* data, size_t n) {
  SetSize(n);
  if (n > 0) std::memmove(FBuffer.data(), data, n);
  FKind = kind;
}

void TgsVariant::SetString(std::string_view text) { Store(gsvCharacter, text.data(), text.size()); }

void TgsVariant::SetFloat(double value) { Store(gsvFloat, &value, sizeof value); }

void TgsVariant::SetDate(int32_t day) { Store(gsvDate, &day, sizeof day); }

void TgsVariant::SetBoolean(bool value) {
  const uint8_t byte = value ? 1 : 0;
  Store(gsvBoolean, &byte, 1);
}

void TgsVariant::SetBinary(const void* data, size_t n) { Store(gsvBinary, data, n); }

void TgsVariant::AppendBinary(const void* data, size_t n) {
  const size_t old = FLength;
  SetSize(old + n);
  if (n > 0) std::memmove(FBuffer.data() + old, data, n);
  FKind = gsvBinary;
}

void TgsVariant::UpperCase() { SetString(AnsiUpperCase(AsString())); }

void TgsVariant::PadTo(size_t n) {
  if (FKind != gsvCharacter || FLength >= n) return;
  const size_t old = FLength;
  SetSize(n);
  std::memset(FBuffer.data() + old, ' ', n - old);
  FKind = gsvCharacter;
}

void TgsVariant::TrimRight() {
  if (FKind != gsvCharacter) return;
  while (FLength > 0 && FBuffer[FLength - 1] == ' ') --FLength;
}

namespace {

// A stored number of at most fifteen digits, blanks before it, a sign and a "." at most: the
// whole of its digits is exact in a double, and so is its division by a power of ten up to
// 10^15, which rounds as the general reading does. Index builds read every record's number.
bool PlainNumber(std::string_view text, double& value) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  uint64_t whole = 0;
  int digits = 0, decimals = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      whole = whole * 10 + uint64_t(c - '0');
      if (++digits > 15) return false;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = double(whole) / kTens[std::max(decimals, 0)];
  if (negative) value = -value;
  return true;
}

// A whole value is copied by its fixed size, which compiles to one move: keys are compared on
// every step of a search.
double FloatOf(const uint8_t* data, size_t length) {
  double value = 0;
  if (length >= sizeof value)
    std::memcpy(&value, data, sizeof value);
  else
    std::memcpy(&value, data, length);
  return value;
}

int32_t DateOf(const uint8_t* data, size_t length) {
  int32_t day = 0;
  if (length >= sizeof day)
    std::memcpy(&day, data, sizeof day);
  else
    std::memcpy(&day, data, length);
  return day;
}

}  // namespace

double TgsVariant::FloatAt() const { return FloatOf(Data(), FLength); }

int32_t TgsVariant::DateAt() const { return DateOf(Data(), FLength); }

std::string TgsVariant::AsString() const {
  if (FLength == 0) return std::string();
  switch (FKind) {
    case gsvCharacter:
    case gsvBinary:
      return std::string(Bytes());
    case gsvFloat:
      return FloatToStr(FloatAt());
    case gsvDate:
      return DBFDate().DayToDisplay(DateAt());
    case gsvBoolean:
      return FBuffer[0] ? "T" : "F";
    default:
      return std::string();
  }
}

double TgsVariant::AsFloat() const {
  if (FLength == 0) return 0;
  switch (FKind) {
    case gsvCharacter: {
      // Plain digits, the usual code sought by a numeric key, are read here as the whole number
      // they are; up to fifteen of them the double holds it exactly, as the general reading
      // gives it.
      uint64_t whole = 0;
      size_t digits = 0;
      for (; digits < FLength && digits <= 15 && FBuffer[digits] >= '0' && FBuffer[digits] <= '9';
           ++digits)
        whole = whole * 10 + uint64_t(FBuffer[digits] - '0');
      if (digits == FLength && digits <= 15) return double(whole);
      return StrToFloatDef(Bytes(), 0);
    }
    case gsvFloat:
    case gsvBinary:
      return FloatAt();
    case gsvDate:
      return DateAt();
    case gsvBoolean:
      return FBuffer[0] ? 1 : 0;
    default:
      return 0;
  }
}

int32_t TgsVariant::AsDate() const {
  if (FLength == 0) return 0;
  switch (FKind) {
    case gsvCharacter:
      return DBFDate().TextToDay(Bytes());
    case gsvFloat: {
      const double day = std::trunc(FloatAt());
      if (!(day > 0 && day < 2147483647.0)) return 0;
      return DBFDate().TextToDay(DBFDate().DayToText(int(day)));
    }
    case gsvDate:
    case gsvBinary:
      return DateAt();
    default:
      return 0;
  }
}

bool TgsVariant::AsBoolean() const {
  if (FLength == 0) return false;
  switch (FKind) {
    case gsvCharacter:
      return std::strchr(gsLogicalTrue, char(FBuffer[0])) != nullptr && FBuffer[0] != 0;
    case gsvFloat:
      return std::trunc(FloatAt()) != 0;
    case gsvBoolean:
    case gsvBinary:
      return FBuffer[0] != 0;
    default:
      return false;
  }
}

int TgsVariant::Compare(const TgsVariant* other, int& position, const uint8_t* collation,
                        int prefixResult) const {
  return CompareWith(other, position, collation, prefixResult, false);
}

int TgsVariant::CompareBinary(const TgsVariant* other, int& position) const {
  return CompareWith(other, position, nullptr, -1, true);
}

int TgsVariant::CompareValue(TgsVariantKind kind, const uint8_t* data, size_t length,
                             int prefixResult) const {
  if (FKind == gsvNone) return length > 0 ? -1 : 0;
  int position = 0;
  return CompareAs(kind, data, length, position, nullptr, prefixResult, false);
}

int TgsVariant::CompareWith(const TgsVariant* other, int& position, const uint8_t* collation,
                            int prefixResult, bool rawFloat) const {
  position = 0;
  if (FKind == gsvNone) return other && other->FLength > 0 ? -1 : 0;
  if (!other) return 1;
  return CompareAs(other->FKind, other->Data(), other->FLength, position, collation, prefixResult,
                   rawFloat);
}

int TgsVariant::CompareAs(TgsVariantKind otherKind, const uint8_t* data, size_t length,
                          int& position, const uint8_t* collation, int prefixResult,
                          bool rawFloat) const {
  TgsVariantKind kind = FKind;
  if (otherKind != FKind) {
    if (FKind == gsvBinary)
      kind = otherKind;
    else if (otherKind != gsvBinary)
      throw ETirvaneError(gsmVariantTypesMismatch, {});
  }
  if (rawFloat && kind == gsvFloat) kind = gsvBinary;
  if (length == 0 && kind == gsvCharacter) return AllBlanks(Data(), FLength) ? 0 : 1;
  if (FLength == 0 || length == 0) return FLength > 0 ? 1 : length > 0 ? -1 : 0;
  switch (kind) {
    case gsvCharacter:
    case gsvBinary:
      return CompareBytes(Data(), FLength, data, length, kind == gsvCharacter, collation,
                          prefixResult, position);
    case gsvFloat: {
      const double a = FloatAt(), b = FloatOf(data, length);
      return a < b ? -1 : a > b ? 1 : 0;
    }
    case gsvDate: {
      const int32_t a = DateAt(), b = DateOf(data, length);
      return a < b ? -1 : a > b ? 1 : 0;
    }
    case gsvBoolean:
      if (FBuffer[0] == data[0]) return 0;
      return FBuffer[0] ? 1 : -1;
    default:
      return 0;
  }
}

// ---- TgsHugeSet ----

void TgsHugeSet::ClearAll() {
  for (auto& page : FPages) std::memset(page.get(), 0, PageBytes);
  FHighest = -1;
}

void TgsHugeSet::Change(int64_t n, TOperation operation) {
  if (n < 0) return;
  const size_t pageIndex = size_t(n / PageNumbers);
  while (FPages.size() <= pageIndex) FPages.push_back(std::make_unique<uint8_t[]>(PageBytes));
  uint8_t& byte = FPages[pageIndex][(n / 8) % PageBytes];
  const uint8_t bit = uint8_t(1u << (n % 8));
  switch (operation) {
    case Clear:
      byte &= uint8_t(~bit);
      break;
    case Set:
      byte |= bit;
      break;
    case Toggle:
      byte ^= bit;
      break;
  }
  if (n > FHighest) FHighest = n;
}

bool TgsHugeSet::Contains(int64_t n) const {
  if (n < 0 || n > FHighest) return false;
  const size_t pageIndex = size_t(n / PageNumbers);
  if (pageIndex >= FPages.size()) return false;
  return (FPages[pageIndex][(n / 8) % PageBytes] >> (n % 8)) & 1;
}

char* FixedText(double value, int decimals, char* text) {
  char* const end = text + gsFixedTextRoom;
  // A whole number, the usual value of a field or key, printed as the integer it is: the text the
  // fixed form gives, cheaper. A negative zero keeps its sign through the fixed form.
  if (std::fabs(value) < 1E15 && value == std::trunc(value) &&
      !(value == 0 && std::signbit(value))) {
    char* at = std::to_chars(text, end, int64_t(value)).ptr;
    if (decimals > 0) {
      *at++ = '.';
      at = std::fill_n(at, decimals, '0');
    }
    return at;
  }
  return std::to_chars(text, end, value, std::chars_format::fixed, decimals).ptr;
}

bool DBFTextToNumber(std::string_view text, double& value) {
  static const TFormatSettings dot = InvariantFormatSettings();
  if (PlainNumber(text, value)) return true;
  return TryStrToFloat(text, value, dot) && std::isfinite(value);
}
