// MDX pages: a count, the block the tag took just before this page, then entries of link and
// key. An interior page holds count + 1 links, the last carrying only the rightmost child;
// reading gives that entry a key beyond every other in the tag's order, so that the
// framework's search always descends through it.
#include "dbase/gs6_mdx.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {

constexpr int kMdxEntriesAt = 8;
constexpr int kMdxTagEntriesAt = 544;
constexpr int kMdxTagEntryLength = 32;
constexpr int kMdxExpressionAt = 24;
constexpr int kMdxExpressionRoom = 221;
constexpr int kMdxForAt = 762;
constexpr int kMdxMaxKeyLength = 240;
constexpr double kMdxEmptyDate = 1.0E+100;
// The tag table of 48 entries ends at 2080; pages of new files start on the next 1024 bytes.
constexpr int kMdxTableEnd = kMdxTagEntriesAt + gsMdxMaxTags * kMdxTagEntryLength;
constexpr int32_t kMdxFirstPageBlock = 6;
constexpr const char* kTooManyTags =
    "Index file %s cannot take another tag: it holds at most %d tags";

int EntrySizeFor(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }

char MdxTypeOf(const TgsVariant& key) {
  return key.Kind() == gsvFloat ? 'N' : key.Kind() == gsvDate ? 'D' : 'C';
}

// Today as year modulo 100, month and day.
void PutToday(uint8_t* at) {
  int year, month, day;
  DecodeDate(Now(), year, month, day);
  at[0] = uint8_t(year % 100);
  at[1] = uint8_t(month);
  at[2] = uint8_t(day);
}

}  // namespace

std::array<uint8_t, 12> PackDecimal(double value) {
  std::array<uint8_t, 12> packed{};
  packed[0] = 52;
  packed[1] = 1;
  if (!std::isfinite(value) || value == 0) return packed;
  // Fifteen significant digits and the decimal exponent (the digits before the point).
  char digits[40];
  int count = 0, exponent = 0;
  const double magnitude = std::fabs(value);
  if (magnitude < 1E15 && magnitude == std::floor(magnitude)) {
    // A whole number of fifteen digits at most is its own digits, which the general way below
    // would print too: codes and counters are the usual numeric keys.
    count = int(std::to_chars(digits, digits + sizeof digits, uint64_t(magnitude)).ptr - digits);
    exponent = count;
  } else {
    // d.dddddddddddddde±x
    char text[40];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14);
    if (error != std::errc()) return packed;
    const char* at = text;
    for (; at < end && *at != 'e'; ++at)
      if (*at >= '0' && *at <= '9') digits[count++] = *at;
    exponent = 1;
    std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
    ++exponent;
    if (exponent > 15) {
      exponent = 15;
      count = 15;
      std::fill(digits, digits + count, '9');
    }
    if (exponent < -52) return packed;
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  if (count % 2) digits[count++] = '0';
  const int bytes = count / 2;
  for (int i = 0; i < bytes; ++i)
    packed[size_t(2 + i)] = uint8_t((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
  packed[0] = uint8_t(exponent + 52);
  packed[1] = uint8_t(2 * bytes * 4 + 1 + (value < 0 ? 0x80 : 0));
  return packed;
}

double UnpackDecimal(const uint8_t* bytes) {
  const int digitBytes = std::min(8, (bytes[1] >> 3) & 15);
  int64_t integer = 0;
  for (int i = 0; i < digitBytes; ++i)
    integer = integer * 100 + (bytes[2 + i] >> 4 & 15) * 10 + (bytes[2 + i] & 15);
  // Powers of ten up to 10^22 are exact doubles: one product or quotient, rounded once, where
  // a step a digit would round at every step (seeks unpack the keys of every page they halve).
  static constexpr double kPowersOfTen[] = {1E0,  1E1,  1E2,  1E3,  1E4,  1E5,  1E6,  1E7,
                                            1E8,  1E9,  1E10, 1E11, 1E12, 1E13, 1E14, 1E15,
                                            1E16, 1E17, 1E18, 1E19, 1E20, 1E21, 1E22};
  constexpr int kLargest = int(std::size(kPowersOfTen)) - 1;
  double value = double(integer);
  for (int scale = 2 * digitBytes - bytes[0] + 52; scale != 0;) {
    const int step = std::clamp(scale, -kLargest, kLargest);
    value = step < 0 ? value * kPowersOfTen[-step] : value / kPowersOfTen[step];
    scale -= step;
  }
  return bytes[1] & 0x80 ? -value : value;
}

namespace {

// The eight digit bytes of a packed decimal as one number, the first byte highest.
uint64_t DigitWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes + 2, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Whether bytes are a packed decimal as PackDecimal writes it (zero as 34 01, else a first digit
// that is not 0, no trailing zero byte, unused bytes 0) of at most fifteen significant digits
// whose unpacking takes one exact power of ten. Such values unpack exactly rounded and no two
// of them to one double, so that their order is that of their packed bytes (PackedOrder).
bool InPackedOrderForm(const uint8_t* bytes) {
  const int digitBytes = (bytes[1] >> 3) & 15;
  const uint64_t digits = DigitWord(bytes);
  if (bytes[10] != 0 || bytes[11] != 0) return false;
  if (digitBytes == 0) return bytes[0] == 52 && bytes[1] == 1 && digits == 0;
  constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0F, kSix = 0x0606060606060606;
  const bool decimalDigits =
      (((digits & kLow) + kSix) & ~kLow) == 0 && ((((digits >> 4) & kLow) + kSix) & ~kLow) == 0;
  const int unused = 8 * (8 - digitBytes);
  return digitBytes <= 8 && (bytes[1] & 0x7F) == 8 * digitBytes + 1 && decimalDigits &&
         digits >> 60 != 0 && (unused == 0 ? (digits & 15) == 0 : digits << (64 - unused) == 0) &&
         ((digits >> unused) & 0xFF) != 0 && bytes[0] <= 52 + 15 &&
         2 * digitBytes - bytes[0] + 52 <= 22;
}

TPackedOrderKey PackedOrderKey(const uint8_t* bytes) {
  return {(bytes[1] & 0x78) == 0 ? 0 : bytes[1] & 0x80 ? -1 : 1, bytes[0], DigitWord(bytes)};
}

// The order of the values of two packed decimals in the form InPackedOrderForm accepts.
int PackedOrder(const TPackedOrderKey& a, const TPackedOrderKey& b) {
  if (a.Sign != b.Sign) return a.Sign < b.Sign ? -1 : 1;
  if (a.Sign == 0) return 0;
  const int result = a.Exponent != b.Exponent ? (a.Exponent < b.Exponent ? -1 : 1)
                     : a.Digits != b.Digits   ? (a.Digits < b.Digits ? -1 : 1)
                                              : 0;
  return a.Sign < 0 ? -result : result;
}

}  // namespace

// Writes the sorted keys bottom-up: one page buffer per level; a full page goes to a new block
// chained after the tag's last one, and its last key, with its block, into the level above.
class GSobjSortMDX : public TgsSort {
public:
  GSobjSortMDX(GSobjMDXTag& tag)
      : TgsSort((tag.KeyType() == 'C' ? tag.KeyLength() : 8) + 1, !tag.IsDescendingStored(),
                tag.IsUnique()),
        FTag(tag) {}

  void Add(size_t level, int32_t link, const uint8_t* key) {
    if (FLevels.size() <= level) FLevels.emplace_back(size_t(FTag.PageBytes()), 0);
    if (Count(level) == FTag.MaxKeys()) {
      const std::vector<uint8_t> last = LastKey(level);
      const int32_t block = WriteLevel(level);
      Add(level + 1, block, last.data());
    }
    std::vector<uint8_t>& page = FLevels[level];
    const int count = Count(level);
    uint8_t* entry = page.data() + kMdxEntriesAt + count * FTag.EntrySize();
    PutInt32LE(entry, link);
    std::memcpy(entry + 4, key, size_t(FTag.KeyLength()));
    PutInt32LE(page.data(), count + 1);
  }

  // Writes every level still held; the highest becomes the root. 0 when no key was added.
  int32_t Finish() {
    int32_t root = 0;
    for (size_t level = 0; level < FLevels.size(); ++level) {
      const std::vector<uint8_t> last = LastKey(level);
      const int32_t block = WriteLevel(level);
      if (level + 1 == FLevels.size())
        root = block;
      else
        Add(level + 1, block, last.data());
    }
    return root;
  }

private:
  int Count(size_t level) const { return GetInt32LE(FLevels[level].data()); }
  std::vector<uint8_t> LastKey(size_t level) const {
    const uint8_t* entry =
        FLevels[level].data() + kMdxEntriesAt + (Count(level) - 1) * FTag.EntrySize() + 4;
    return std::vector<uint8_t>(entry, entry + FTag.KeyLength());
  }

  // Interior pages count their last entry as the rightmost child only.
  int32_t WriteLevel(size_t level) {
    std::vector<uint8_t>& page = FLevels[level];
    if (level > 0) PutInt32LE(page.data(), Count(level) - 1);
    int32_t previous = 0;
    const int32_t block = FTag.AllocateTagPage(previous);
    PutInt32LE(page.data() + 4, previous);
    FTag.File()->WritePage(FTag.Address(block), page.data(), page.size());
    std::fill(page.begin(), page.end(), uint8_t(0));
    return block;
  }

  GSobjMDXTag& FTag;
  std::vector<std::vector<uint8_t>> FLevels;
};

// ---- GSobjMDXTag ----

GSobjMDXTag::GSobjMDXTag(GSobjIndexFile* file, std::string_view name, int32_t headerBlock)
    : GSobjIndexTag(file, name), FHeaderBlock(headerBlock) {
  FStrDefaultWidth = 10;
  if (FHeaderBlock < 0) {
    FHeaderBlock = file->AllocatePage();
    MarkHeaderChanged();
  }
}

int GSobjMDXTag::PageBytes() const { return static_cast<GSobjMDXFile*>(File())->BlockLength(); }

void GSobjMDXTag::SetSizes(int keyLength) {
  FKeyLength = keyLength;
  FEntrySize = EntrySizeFor(keyLength);
  FMaxKeys = (PageBytes() - kMdxEntriesAt) / FEntrySize - 1;
}

int32_t GSobjMDXTag::AllocateTagPage(int32_t& previous) {
  const int32_t block = File()->AllocatePage();
  previous = FLastBlock;
  if (FFirstBlock == 0) FFirstBlock = block;
  FLastBlock = block;
  MarkHeaderChanged();
  return block;
}

void GSobjMDXTag::NormalizeKey(TgsVariant& key, bool trim) {
  switch (FKeyType) {
    case 'N': {
      const double value = key.AsFloat();
      // A whole number of fifteen digits at most reads back from its packed form unchanged.
      if (value != 0 && std::fabs(value) < 1E15 && value == std::floor(value)) {
        key.SetFloat(value);
        break;
      }
      const auto packed = PackDecimal(value);
      key.SetFloat(UnpackDecimal(packed.data()));
      break;
    }
    case 'D':
      if (key.Kind() != gsvFloat) {
        const double day = key.AsDate();
        key.SetFloat(day < 0.1 ? kMdxEmptyDate : day);
      }
      break;
    default:
      if (key.Kind() != gsvCharacter) key.SetString(key.AsString());
      if (trim) key.TrimRight();
  }
}

bool GSobjMDXTag::DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                            bool unique) {
  GSobjIndexTag::DefineTag(keyText, forText, ascending, unique);
  FDescendingStored = !ascending;
  FReversedView = false;
  TgsVariant key;
  bool ok = false;
  FKeyLength = 0;
  EvaluateKey(key, ok);
  if (!ok) return true;
  FKeyType = MdxTypeOf(key);
  const int keyLength = FKeyType == 'N' ? 12 : FKeyType == 'D' ? 8 : int(key.AsString().size());
  // The sort takes keys of up to 240 bytes, the key and its end byte.
  if (keyLength < 1 || keyLength + 1 > gsMaxSortKeyLength)
    throw ETirvaneError(gsmSortKeyLength,
                        {gsMaxSortKeyLength, keyLength < 1 ? keyLength : keyLength + 1});
  SetSizes(keyLength);
  const std::vector<uint8_t> zero(size_t(PageBytes()), 0);
  File()->WritePage(Address(FHeaderBlock), zero.data(), zero.size());
  Build();
  return true;
}

bool GSobjMDXTag::AddKey(const GSobjIndexKeyData& key) {
  GSobjIndexKeyData added(key);
  added.RecordNo = 0;
  return GSobjIndexTag::AddKey(added);
}

int32_t GSobjMDXTag::ReadRootPage() {
  if (HeaderChanged()) return FRootPage;
  uint8_t root[4];
  if (!File()->ReadPage(Address(FHeaderBlock), root, sizeof root)) File()->RaiseCorrupted();
  FRootPage = GetInt32LE(root);
  return FRootPage;
}

void GSobjMDXTag::ReadRawNode(int32_t page, TRawNode& node) {
  const auto& file = *static_cast<GSobjMDXFile*>(File());
  if (page < 1 || Address(page) < file.HeaderLength() ||
      !File()->ReadRawPage(Address(page), size_t(PageBytes()), node))
    File()->RaiseCorrupted();
  const int32_t count = GetInt32LE(node.Data);
  if (count < 0 || count > FMaxKeys) File()->RaiseCorrupted();
  node.Interior = GetInt32LE(node.Data + kMdxEntriesAt + count * FEntrySize) != 0;
  node.Left = GetInt32LE(node.Data + 4);
  node.Count = node.Interior ? count + 1 : count;
}

void GSobjMDXTag::RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) {
  const uint8_t* entry = node.Data + kMdxEntriesAt + index * FEntrySize;
  if (node.Interior && index == node.Count - 1) {
    if (FKeyType == 'C')
      key.SetString(FDescendingStored ? "" : "\xFF");
    else
      key.SetFloat(FDescendingStored ? 1.7E-308 : 1.7E+308);
  } else if (FKeyType == 'N') {
    key.SetFloat(UnpackDecimal(entry + 4));
  } else if (FKeyType == 'D') {
    key.SetFloat(GetDoubleLE(entry + 4));
  } else {
    const uint8_t* text = entry + 4;
    key.SetString(std::string_view(reinterpret_cast<const char*>(text),
                                   text[0] == 0 ? 0 : TrimmedLength(text, size_t(FKeyLength))));
  }
  key.Link = GetInt32LE(entry);
  key.RecordNo = 0;
}

int32_t GSobjMDXTag::DescendLink(TRawNode& node, int index, GSobjIndexKeyData& /*entry*/) {
  return GetInt32LE(node.Data + kMdxEntriesAt + index * FEntrySize);
}

bool GSobjMDXTag::SoughtPacked(const TgsVariant& key) {
  if (key.Kind() != gsvFloat || key.Length() != sizeof(double)) return false;
  double value = 0;
  std::memcpy(&value, key.Data(), sizeof value);
  if (!FPackedKnown || !(value == FPackedFrom)) {
    const auto packed = PackDecimal(value);
    FPacked = PackedOrderKey(packed.data());
    FPackedFrom = value;
    FPackedKnown = true;
    FPackedExact = UnpackDecimal(packed.data()) == value && InPackedOrderForm(packed.data());
  }
  return FPackedExact;
}

int GSobjMDXTag::CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& scratch) {
  if (node.Interior && index == node.Count - 1)
    return GSobjIndexTag::CompareAt(node, index, key, prefixResult, scratch);
  return CompareOwn(node, index, key, prefixResult);
}

int GSobjMDXTag::HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& /*scratch*/) {
  // Entry high, which an interior page's sentinel can only be, is never compared here.
  if (FKeyType == 'N' && node.Order && *node.Order == 2 && SoughtPacked(key)) {
    const uint8_t* first = node.Data + kMdxEntriesAt + 4;
    const int size = FEntrySize;
    const TPackedOrderKey sought = FPacked;
    // The order chosen once.
    if (FDescendingStored)
      return Halve(high, [&](int index) {
        return PackedOrder(sought, PackedOrderKey(first + index * size)) < 0;
      });
    return Halve(high, [&](int index) {
      return PackedOrder(sought, PackedOrderKey(first + index * size)) > 0;
    });
  }
  return Halve(high, [&](int index) { return CompareOwn(node, index, key, prefixResult) > 0; });
}

inline int GSobjMDXTag::CompareOwn(const TRawNode& node, int index, const TgsVariant& key,
                                   int prefixResult) {
  const uint8_t* stored = node.Data + kMdxEntriesAt + index * FEntrySize + 4;
  if (FKeyType == 'N' && node.Order && *node.Order == 2 && SoughtPacked(key)) {
    const int result = PackedOrder(FPacked, PackedOrderKey(stored));
    return FDescendingStored ? -result : result;
  }
  if (FKeyType == 'N' || FKeyType == 'D') {
    const double value = FKeyType == 'N' ? UnpackDecimal(stored) : GetDoubleLE(stored);
    return CompareStored(key, gsvFloat, &value, sizeof value, prefixResult);
  }
  return CompareStored(key, gsvCharacter, stored,
                       stored[0] == 0 ? 0 : TrimmedLength(stored, size_t(FKeyLength)),
                       prefixResult);
}

int8_t GSobjMDXTag::StoredOrder(TRawNode& node) {
  // The interior sentinel, as RawEntry gives it.
  const bool sentinel = node.Interior && node.Own == node.Count;
  const int stored = sentinel ? node.Own - 1 : node.Own;
  const uint8_t* first = node.Data + kMdxEntriesAt + 4;
  if (FKeyType == 'N') {
    const uint8_t* key = first;
    TPackedOrderKey before;
    for (int i = 0; i < stored; ++i, key += FEntrySize) {
      if (!InPackedOrderForm(key)) return 0;
      const TPackedOrderKey current = PackedOrderKey(key);
      if (i > 0) {
        const int result = PackedOrder(before, current);
        if ((FDescendingStored ? -result : result) > 0) return -1;
      }
      before = current;
    }
    if (sentinel && stored > 0 &&
        CompareStoredFloats(UnpackDecimal(key - FEntrySize),
                            FDescendingStored ? 1.7E-308 : 1.7E+308) > 0)
      return -1;
    return 2;
  }
  if (FKeyType == 'D') {
    double before = 0;
    for (int i = 0; i < node.Own; ++i) {
      const double value = sentinel && i == stored ? (FDescendingStored ? 1.7E-308 : 1.7E+308)
                                                   : GetDoubleLE(first + i * FEntrySize);
      if (i > 0 && CompareStoredFloats(before, value) > 0) return -1;
      before = value;
    }
    return 1;
  }
  static constexpr uint8_t kHighest[] = {0xFF};
  const uint8_t* before = nullptr;
  size_t beforeLength = 0;
  for (int i = 0; i < node.Own; ++i) {
    const uint8_t* text = first + i * FEntrySize;
    size_t length = text[0] == 0 ? 0 : TrimmedLength(text, size_t(FKeyLength));
    if (sentinel && i == stored) {
      text = kHighest;
      length = FDescendingStored ? 0 : 1;
    }
    if (i > 0 && CompareStoredTexts(before, beforeLength, text, length) > 0) return -1;
    before = text;
    beforeLength = length;
  }
  return 1;
}

void GSobjMDXTag::PutKey(uint8_t* at, const TgsVariant& key) const {
  if (FKeyType == 'N') {
    const auto packed = PackDecimal(key.AsFloat());
    std::memcpy(at, packed.data(), packed.size());
  } else if (FKeyType == 'D') {
    PutDoubleLE(at, key.AsFloat());
  } else {
    std::memset(at, ' ', size_t(FKeyLength));
    // An empty key has no buffer to copy from.
    if (key.Length() > 0) std::memcpy(at, key.Data(), std::min(key.Length(), size_t(FKeyLength)));
  }
}

void GSobjMDXTag::WriteEntries(int32_t block, int32_t previous, const GSobjIndexKey& node, int from,
                               int to) {
  std::vector<uint8_t> bytes(static_cast<size_t>(PageBytes()), 0);
  const bool interior = !node.IsLeaf();
  PutInt32LE(bytes.data(), std::max(0, to - from - (interior ? 1 : 0)));
  PutInt32LE(bytes.data() + 4, previous);
  uint8_t* entry = bytes.data() + kMdxEntriesAt;
  for (int i = from; i < to; ++i, entry += FEntrySize) {
    const GSobjIndexKeyData& key = *node.Key(i);
    PutInt32LE(entry, key.Link);
    if (!interior || i < to - 1) PutKey(entry + 4, key);
  }
  File()->WritePage(Address(block), bytes.data(), bytes.size());
}

void GSobjMDXTag::WriteNode(GSobjIndexKey& node) {
  if (node.Kind == gsNodeNewRoot) node.Kind = gsNodeInterior;
  const int room = node.IsLeaf() ? FMaxKeys : FMaxKeys + 1;
  while (node.Count() > room) {
    const int left = node.Count() - node.Count() / 2;
    int32_t previous = 0;
    const int32_t block = AllocateTagPage(previous);
    WriteEntries(block, previous, node, 0, left);
    GSobjIndexKeyData separator(*node.Key(left - 1));
    separator.Link = block;
    for (int i = 0; i < left; ++i) node.DeleteKey(0);
    node.Position -= left;
    InsertSplitSeparator(node, separator);
  }
  WriteEntries(node.Page, std::max(0, node.Left), node, 0, node.Count());
}

bool GSobjMDXTag::LoadHeader() {
  std::vector<uint8_t> bytes(static_cast<size_t>(PageBytes()), 0);
  if (!File()->ReadPage(Address(FHeaderBlock), bytes.data(), bytes.size())) return false;
  const uint8_t* b = bytes.data();
  const int32_t root = GetInt32LE(b);
  const char type = char(b[9]);
  const int keyLength = GetUInt16LE(b + 12);
  const int maxKeys = GetUInt16LE(b + 14);
  const int entrySize = GetUInt16LE(b + 18);
  const auto* text = reinterpret_cast<const char*>(b + kMdxExpressionAt);
  const size_t textLength = strnlen(text, kMdxExpressionRoom);
  const int64_t units = File()->Disk()->FileSize() / gsMdxUnit;
  const auto& file = *static_cast<GSobjMDXFile*>(File());
  if ((type != 'C' && type != 'N' && type != 'D') || keyLength < 1 ||
      keyLength > kMdxMaxKeyLength || (type == 'N' && keyLength != 12) ||
      (type == 'D' && keyLength != 8) || entrySize != EntrySizeFor(keyLength) ||
      Address(root) < file.HeaderLength() || root + file.PageUnits() > units || textLength == 0 ||
      textLength == size_t(kMdxExpressionRoom))
    return false;
  SetSizes(keyLength);
  if (maxKeys != FMaxKeys || FMaxKeys < 1) return false;
  const bool hasFor = b[245] != 0;
  const auto* forText = reinterpret_cast<const char*>(b + kMdxForAt);
  const size_t forRoom = bytes.size() > size_t(kMdxForAt) ? bytes.size() - kMdxForAt : 0;
  const size_t forLength = strnlen(forText, forRoom);
  if (hasFor && forLength == forRoom) return false;
  FKeyText.assign(text, textLength);
  FHasFor = hasFor;
  FForText = hasFor ? std::string(forText, forLength) : std::string();
  CompileKey();
  if (FHasFor) CompileFor();
  FKeyType = type;
  FRootPage = root;
  FUnique = b[23] != 0;
  FDescendingStored = (b[8] & 0x08) != 0;
  FAscending = !FDescendingStored;
  FFirstBlock = GetInt32LE(b + 248);
  FLastBlock = GetInt32LE(b + 252);
  GSobjIndexTag::ReadTagHeader();
  return true;
}

void GSobjMDXTag::ReadTagHeader() {
  if (!LoadHeader()) File()->RaiseCorrupted();
}

void GSobjMDXTag::WriteTagHeader() {
  if (!HeaderChanged()) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(PageBytes()), 0);
  uint8_t* b = bytes.data();
  PutInt32LE(b, FRootPage);
  b[8] = uint8_t(0x10 | (FUnique ? 0x40 : 0) | (FDescendingStored ? 0x08 : 0));
  b[9] = uint8_t(FKeyType);
  PutUInt16LE(b + 12, uint16_t(FKeyLength));
  PutUInt16LE(b + 14, uint16_t(FMaxKeys));
  PutUInt16LE(b + 18, uint16_t(FEntrySize));
  b[23] = FUnique ? 0x40 : 0;
  FKeyText.copy(reinterpret_cast<char*>(b + kMdxExpressionAt), kMdxExpressionRoom - 1);
  b[245] = FHasFor ? 1 : 0;
  b[246] = 1;
  PutInt32LE(b + 248, FFirstBlock);
  PutInt32LE(b + 252, FLastBlock);
  if (FHasFor && bytes.size() > size_t(kMdxForAt))
    FForText.copy(reinterpret_cast<char*>(b + kMdxForAt), bytes.size() - kMdxForAt - 1);
  File()->WritePage(Address(FHeaderBlock), b, bytes.size());
  GSobjIndexTag::WriteTagHeader();
}

void GSobjMDXTag::Build() {
  ReleaseNodes();
  GSO_dBHandler& table = *Table();
  FFirstBlock = FLastBlock = 0;
  GSobjSortMDX sort(*this);
  AddTableKeys(sort, true);
  const int count = table.RecordCount();
  table.StatusReport(-1, 2, count);
  TgsVariant key;
  int32_t record = 0;
  int written = 0;
  TgsHeldWrites held(*File());
  std::vector<uint8_t> bytes(size_t(FKeyLength) + 1);
  while (sort.NextKey(key, record)) {
    table.StatusReport(2, ++written, 0);
    PutKey(bytes.data(), key);
    sort.Add(0, TableRecord(record), bytes.data());
  }
  FRootPage = sort.Finish();
  table.StatusReport(0, 0, 0);
  if (FRootPage == 0) {
    int32_t previous = 0;
    FRootPage = AllocateTagPage(previous);
    const std::vector<uint8_t> zero(size_t(PageBytes()), 0);
    File()->WritePage(Address(FRootPage), zero.data(), zero.size());
  }
  held.Release();
  MarkHeaderChanged();
  WriteTagHeader();
}

// ---- GSobjMDXFile ----

GSobjMDXFile::GSobjMDXFile(GSO_dBHandler* table, std::string_view name, bool create)
    : GSobjIndexFile(table) {
  OpenDiskFile(name, ".mdx", create);
  if (!Disk()) return;
  if (!create && Disk()->FileSize() > gsMdxUnit) {
    if (!ReadFileHeader()) {
      FCorrupted = true;
      return;
    }
  } else {
    CreateFileHeader();
  }
  MarkProductionIndex();
}

GSobjMDXFile::~GSobjMDXFile() {
  try {
    Close();
  } catch (const Exception&) {
    // Closing from a destructor: what could not be written stays as the file had it.
  }
}

void GSobjMDXFile::Close() {
  for (int i = 0; i < TagCount(); ++i) TagAt(i)->ReleaseNodes();
  if (FChanged && Disk() && !FCorrupted) {
    FChanged = false;
    std::vector<uint8_t> header(static_cast<size_t>(FHeaderLength), 0);
    if (GSobjIndexFile::ReadPage(0, header.data(), header.size())) {
      PutToday(header.data() + 1);
      PutUInt16LE(header.data() + 28, uint16_t(TagCount()));
      // Every page lies below the file's end, also those another process added.
      PutInt32LE(header.data() + 32, ResetPageCounter());
      GSobjIndexFile::WritePage(0, header.data(), header.size());
    }
  }
  GSobjIndexFile::Close();
}

bool GSobjMDXFile::ReadFileHeader() {
  uint8_t first[gsMdxUnit];
  if (!ReadPage(0, first, sizeof first)) return false;
  FPageUnits = GetUInt16LE(first + 20);
  FBlockLength = GetUInt16LE(first + 22);
  const int maxTags = first[25];
  const int entryLength = GetUInt16LE(first + 26);
  const int tags = GetUInt16LE(first + 28);
  // The sizes must agree before anything is read by them (or multiplied: two 16-bit sizes
  // need not fit an int together).
  if (FPageUnits < 1 || FPageUnits > 64 || FBlockLength != FPageUnits * gsMdxUnit ||
      maxTags > gsMdxMaxTags || entryLength != kMdxTagEntryLength || tags > maxTags)
    return false;
  FHeaderLength = FPageUnits * FBlockLength;
  if (FHeaderLength > Disk()->FileSize()) return false;
  const int tableLength = kMdxTagEntriesAt + tags * kMdxTagEntryLength;
  std::vector<uint8_t> header(static_cast<size_t>(tableLength), 0);
  if (!ReadPage(0, header.data(), header.size())) return false;
  ResetPageCounter();
  FTableEnd = Disk()->FileSize();
  for (int i = 0; i < tags; ++i) {
    const uint8_t* entry = header.data() + kMdxTagEntriesAt + i * kMdxTagEntryLength;
    const auto* name = reinterpret_cast<const char*>(entry + 4);
    auto tag = std::make_unique<GSobjMDXTag>(this, UpperCase(std::string(name, strnlen(name, 11))),
                                             GetInt32LE(entry));
    const int64_t address = int64_t(tag->HeaderBlock()) * gsMdxUnit;
    if (address < std::max(FHeaderLength, tableLength) || !tag->LoadHeader()) return false;
    FTableEnd = std::min(FTableEnd, address);
    GSobjIndexFile::AddTag(tag.release());
  }
  return true;
}

void GSobjMDXFile::CreateFileHeader() {
  FBlockLength = 1024;
  FPageUnits = 2;
  FHeaderLength = 2048;
  std::vector<uint8_t> header(size_t(kMdxTableEnd), 0);
  uint8_t* h = header.data();
  h[0] = 2;
  PutToday(h + 1);
  PutToday(h + 44);
  const std::string name =
      Table() ? UpperCase(BaseName(Table()->FileName())).substr(0, 8) : std::string();
  name.copy(reinterpret_cast<char*>(h + 4), 8);
  PutUInt16LE(h + 20, uint16_t(FPageUnits));
  PutUInt16LE(h + 22, uint16_t(FBlockLength));
  h[24] = 1;
  h[25] = gsMdxMaxTags;
  PutUInt16LE(h + 26, kMdxTagEntryLength);
  PutInt32LE(h + 32, kMdxFirstPageBlock);
  GSobjIndexFile::WritePage(0, h, header.size());
  FPageCounter = kMdxFirstPageBlock;
  FTableEnd = int64_t(kMdxFirstPageBlock) * gsMdxUnit;
}

int GSobjMDXFile::TagCapacity() const {
  return int(
      std::clamp<int64_t>((FTableEnd - kMdxTagEntriesAt) / kMdxTagEntryLength, 0, gsMdxMaxTags));
}

void GSobjMDXFile::WriteTagTable() {
  std::vector<uint8_t> header(size_t(kMdxTagEntriesAt + TagCapacity() * kMdxTagEntryLength), 0);
  if (!ReadPage(0, header.data(), header.size())) RaiseCorrupted();
  PutUInt16LE(header.data() + 28, uint16_t(TagCount()));
  std::fill(header.begin() + kMdxTagEntriesAt - kMdxTagEntryLength, header.end(), uint8_t(0));
  for (int i = 0; i < TagCount(); ++i) {
    uint8_t* entry = header.data() + kMdxTagEntriesAt + i * kMdxTagEntryLength;
    PutInt32LE(entry, Tag(i)->HeaderBlock());
    Tag(i)->TagName().substr(0, 10).copy(reinterpret_cast<char*>(entry + 4), 10);
    entry[19] = 2;
    entry[20] = uint8_t(Tag(i)->KeyType());
    entry[17 - kMdxTagEntryLength] = uint8_t(i + 1);
  }
  GSobjIndexFile::WritePage(0, header.data(), header.size());
  FChanged = true;
}

bool GSobjMDXFile::AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
                          bool ascending, bool unique) {
  if (!Disk()) return false;
  GSobjMDXTag* existing = nullptr;
  for (int i = 0; i < TagCount(); ++i)
    if (SameText(TagAt(i)->TagName(), name)) existing = Tag(i);
  if (!existing && TagCount() >= TagCapacity())
    throw ETirvaneError(Format(kTooManyTags, {FileName(), TagCapacity()}));
  if (existing) RemoveTag(existing);
  auto* tag = new GSobjMDXTag(this, name, -1);
  int at = 0;
  while (at < TagCount() && CompareText(TagAt(at)->TagName(), name) <= 0) ++at;
  InsertTag(at, tag);
  const bool defined = tag->DefineTag(keyText, forText, ascending, unique);
  WriteTagTable();
  return defined;
}

bool GSobjMDXFile::DeleteTag(std::string_view name) {
  GSobjMDXTag* found = nullptr;
  for (int i = 0; i < TagCount(); ++i)
    if (SameText(TagAt(i)->TagName(), name)) found = Tag(i);
  if (!found) return false;
  found->ReleaseNodes();
  RemoveTag(found);
  WriteTagTable();
  if (TagCount() == 0) Reindex();
  return true;
}

int32_t GSobjMDXFile::AllocatePage() {
  if (FPageCounter < 0) ResetPageCounter();
  const int32_t block = FPageCounter;
  FPageCounter += FPageUnits;
  return block;
}

int32_t GSobjMDXFile::ResetPageCounter() {
  FPageCounter = Disk() ? int32_t(Disk()->FileSize() / gsMdxUnit) : 0;
  return FPageCounter;
}

void GSobjMDXFile::WritePage(int64_t address, const void* buffer, size_t length) {
  GSobjIndexFile::WritePage(address, buffer, length);
  FChanged = true;
}

void GSobjMDXFile::Reindex() {
  if (!Disk()) return;
  Disk()->WaitForLock({0, gsWholeFileLength});
  try {
    for (int i = 0; i < TagCount(); ++i) Tag(i)->ReleaseNodes();
    FTableEnd = std::max<int64_t>(FTableEnd, int64_t(kMdxFirstPageBlock) * gsMdxUnit);
    Disk()->Truncate(FTableEnd);
    FPageCounter = int32_t(FTableEnd / gsMdxUnit);
    for (int i = 0; i < TagCount(); ++i) {
      GSobjMDXTag& tag = *Tag(i);
      tag.SetHeaderBlock(AllocatePage());
      tag.DefineTag(tag.KeyExpressionText(), tag.ForText(), !tag.IsDescendingStored(),
                    tag.IsUnique());
    }
    WriteTagTable();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void GSobjMDXFile::RenameFile(std::string_view newName) {
  GSobjIndexFile::RenameFile(newName);
  if (!Disk()) return;
  // A whole 512-byte block: an enciphered table's pages are enciphered as wholes.
  uint8_t block[gsMdxUnit];
  if (!ReadPage(0, block, sizeof block)) RaiseCorrupted();
  std::fill(block + 4, block + 13, uint8_t(0));
  UpperCase(BaseName(FileName())).substr(0, 8).copy(reinterpret_cast<char*>(block + 4), 8);
  GSobjIndexFile::WritePage(0, block, sizeof block);
}

void RegisterMDXFormat() {
  RegisterIndexFormat(".mdx", [](GSO_dBHandler* table, std::string_view name) {
    return new GSobjMDXFile(table, name);
  });
}

void UnregisterMDXFormat() { RegisterIndexFormat(".mdx", {}); }
