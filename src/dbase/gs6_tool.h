// Shared containers of the dBase table library: an owning object list, the typed value buffer
// that index keys and expression results travel in, and the bit set of record numbers that
// filters keep; with the file-name helpers the library's files share.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"

// The name unchanged when it has an extension, else with ext (dot included) appended.
std::string DefaultExtension(std::string_view name, std::string_view ext);
// The file name without its folder and without its extension.
std::string BaseName(std::string_view name);

// A list of objects that frees an item when it is removed or cleared, and clears itself when it
// is destroyed. A derived list that only refers to its items overrides ReleaseItem and clears
// itself in its own destructor (the base's destructor no longer sees the override).
class TgsCollection : public TObject {
public:
  TgsCollection() = default;
  TgsCollection(const TgsCollection&) = delete;
  TgsCollection& operator=(const TgsCollection&) = delete;
  ~TgsCollection() override;

  void Add(TObject* item) { FItems.push_back(item); }
  // Room for n items without growing again.
  void Reserve(size_t n) { FItems.reserve(n); }
  // Puts item before the one at index (at the end when index is Count()).
  void Insert(size_t index, TObject* item) {
    FItems.insert(FItems.begin() + ptrdiff_t(index), item);
  }
  // Takes the item at index out of the list and releases it.
  void Delete(size_t index);
  // Takes item out of the list and releases it; nothing when the list does not hold it.
  void Remove(TObject* item);
  void Clear();
  size_t Count() const { return FItems.size(); }
  TObject* Items(size_t index) const { return FItems[index]; }
  bool Contains(const TObject* item) const;

protected:
  virtual void ReleaseItem(TObject* item) { delete item; }

private:
  std::vector<TObject*> FItems;
};

enum TgsVariantKind : uint8_t {
  gsvNone = 0,
  gsvCharacter = 1,
  gsvFloat = 2,    // 8-byte IEEE double
  gsvDate = 3,     // 32-bit Julian day
  gsvBoolean = 4,  // 1 byte
  gsvBinary = 5,
};

// A value as bytes and a kind. The buffer grows on demand and is never shared.
class TgsVariant {
public:
  explicit TgsVariant(size_t capacity = 0) : FBuffer(capacity) {}

  TgsVariantKind Kind() const { return FKind; }
  size_t Length() const { return FLength; }
  size_t Capacity() const { return FBuffer.size(); }
  const uint8_t* Data() const { return FBuffer.data(); }
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(Data()), FLength}; }

  void Assign(const TgsVariant& source);
  // Length 0, kind none; the buffer stays.
  void Clear();
  // Room for n bytes and length n, keeping the content; growing resets the kind.
  void SetSize(size_t n);
  void SetString(std::string_view text);
  void SetFloat(double value);
  void SetDate(int32_t day);
  void SetBoolean(bool value);
  void SetBinary(const void* data, size_t n);
  void AppendBinary(const void* data, size_t n);
  // The value's text upper-cased (ANSI rules), as a character value.
  void UpperCase();
  // Character values only: blanks appended up to n bytes, never shortened.
  void PadTo(size_t n);
  // Character values only: trailing blanks dropped.
  void TrimRight();

  std::string AsString() const;
  double AsFloat() const;
  int32_t AsDate() const;
  bool AsBoolean() const;

  // -1, 0 or 1 as this value comes before, equals or follows other (none counts as less than
  // everything). Character values compare by bytes (through collation when it is given); when
  // this value is a proper prefix of other the result is prefixResult, and a text that goes on
  // beyond other with blanks only equals it (stored keys keep no trailing blanks). position gets
  // the bytes compared. Kinds that differ, neither being binary, raise ETirvaneError.
  int Compare(const TgsVariant* other, int& position, const uint8_t* collation,
              int prefixResult) const;
  // As Compare, with a float compared by its 8 raw bytes.
  int CompareBinary(const TgsVariant* other, int& position) const;
  // Compare, without collation, with a value of kind held as the length bytes at data (as a
  // value of that kind holds them): a key compared where it is stored, not copied out first.
  int CompareValue(TgsVariantKind kind, const uint8_t* data, size_t length, int prefixResult) const;
  // Compare of two character (character set) or binary values given as bytes, neither empty.
  // Defined here: a search compares keys on every step it takes.
  static int CompareBytes(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength,
                          bool character, const uint8_t* collation, int prefixResult,
                          int& position) {
    const size_t n = std::min(aLength, bLength);
    size_t i = 0;
    if (!(character && collation)) {
      // Eight bytes at a time up to the first that differs.
      for (uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
          const uint64_t differ = x ^ y;
          i += size_t((std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                  : std::countl_zero(differ)) /
                      8);
          position = int(i) + 1;
          return a[i] < b[i] ? -1 : 1;
        }
      }
    }
    for (; i < n; ++i) {
      uint8_t x = a[i], y = b[i];
      if (character && collation) x = collation[x], y = collation[y];
      if (x != y) {
        position = int(i) + 1;
        return x < y ? -1 : 1;
      }
    }
    position = int(n);
    if (aLength == bLength) return 0;
    if (aLength > bLength) return character && AllBlanks(a + n, aLength - n) ? 0 : 1;
    return character ? prefixResult : -1;
  }
  // Whether the length bytes at text are all blanks. A text compared with a stored key, which
  // keeps no trailing blanks, ends as the key does when only blanks follow it.
  static bool AllBlanks(const uint8_t* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if (text[i] != ' ') return false;
    return true;
  }

private:
  int CompareWith(const TgsVariant* other, int& position, const uint8_t* collation,
                  int prefixResult, bool rawFloat) const;
  int CompareAs(TgsVariantKind otherKind, const uint8_t* data, size_t length, int& position,
                const uint8_t* collation, int prefixResult, bool rawFloat) const;
  void Store(TgsVariantKind kind, const void* data, size_t n);
  double FloatAt() const;
  int32_t DateAt() const;

  std::vector<uint8_t> FBuffer;
  size_t FLength = 0;
  TgsVariantKind FKind = gsvNone;
};

// Record numbers as bits in pages of 16384 bytes, grown on demand.
class TgsHugeSet {
public:
  static constexpr int64_t PageBytes = 16384;
  static constexpr int64_t PageNumbers = PageBytes * 8;

  enum TOperation { Clear = 0, Set = 1, Toggle = 2 };

  // Zeroes every page; the highest changed number becomes -1.
  void ClearAll();
  // Clears, sets or toggles n (n >= 0), adding missing pages zero-filled.
  void Change(int64_t n, TOperation operation);
  // False for numbers above the highest changed one.
  bool Contains(int64_t n) const;
  int64_t Highest() const { return FHighest; }
  size_t PageCount() const { return FPages.size(); }

private:
  std::vector<std::unique_ptr<uint8_t[]>> FPages;
  int64_t FHighest = -1;
};

// A number as tables store it and seeks and VAL give it, with a "." whatever the platform's
// number settings; false for a text that is no finite number.
bool DBFTextToNumber(std::string_view text, double& value);

// Room for the text of any finite double with the most decimals a field can give (255).
inline constexpr size_t gsFixedTextRoom = 576;
// Writes value with decimals decimals (0 to 255) as printf's "%.*f" writes it ("inf" and "nan"
// too) at text (gsFixedTextRoom bytes); the end of the text.
char* FixedText(double value, int decimals, char* text);
