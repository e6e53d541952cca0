// CDX pages. A leaf entry is an n-byte little-endian number: the record in its low bits, the
// duplicate count (bytes shared with the previous key of the page) and the trailing count
// (bytes cut from the key's end: blanks of a character key, zeros of others) in the top bits;
// the key's remaining bytes pack from the page end downward. Interior entries are the whole
// key, then its record number and the child's address, both big-endian; the key is the last
// of the child's subtree, which is what the framework's separators are.
#include "dbase/gs6_cdx.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {

constexpr int kCdxPageHead = 12;
constexpr int kCdxLeafHead = 24;
constexpr int kCdxLeafRoom = gsCdxPageSize - kCdxLeafHead;  // 488

// The n bytes of a leaf's entry index as one number, the first byte lowest; read as one word
// where the page holds eight bytes from the entry on, as a leaf search reads entry after entry.
uint64_t LeafEntryBits(const uint8_t* page, int index, int n) {
  const int at = kCdxLeafHead + index * n;
  if (at + 8 <= gsCdxPageSize)
    return GetUInt64LE(page + at) & (n == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1);
  uint64_t value = 0;
  for (int b = n - 1; b >= 0; --b) value = value << 8 | page[at + b];
  return value;
}
constexpr int kCdxInteriorRoom = gsCdxPageSize - kCdxPageHead;  // 500
constexpr int kCdxExpressionAt = 512;
constexpr uint8_t kCdxDirectoryOptions = 0xE0;
constexpr uint8_t kCdxTagOptions = 0x60;
enum : uint16_t { kCdxInterior = 0, kCdxLeaf = 2 };

uint32_t GetUInt32BE(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutUInt32BE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

int BitLength(int value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// The character tables of the GENERAL collation: weight and accent of every source byte.
constexpr uint8_t kWeights[256] = {
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x11, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
    0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
    0x27, 0x60, 0x61, 0x62, 0x64, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x70, 0x72,
    0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x28, 0x29, 0x2A, 0x2B, 0x2C,
    0x2D, 0x60, 0x61, 0x62, 0x64, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x70, 0x72,
    0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x2E, 0x2F, 0x30, 0x31, 0x10,
    0x10, 0x10, 0x18, 0x32, 0x13, 0x33, 0x34, 0x35, 0x36, 0x37, 0x76, 0x18, 0x00, 0x10, 0x10, 0x10,
    0x10, 0x18, 0x18, 0x13, 0x13, 0x38, 0x1E, 0x1E, 0x39, 0x3A, 0x76, 0x18, 0x00, 0x10, 0x10, 0x7D,
    0x20, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x13, 0x45, 0x1E, 0x46, 0x47,
    0x48, 0x49, 0x58, 0x59, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x57, 0x4F, 0x13, 0x50, 0x51, 0x52, 0x53,
    0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x06, 0x62, 0x66, 0x66, 0x66, 0x66, 0x6A, 0x6A, 0x6A, 0x6A,
    0x65, 0x70, 0x72, 0x72, 0x72, 0x72, 0x72, 0x54, 0x81, 0x78, 0x78, 0x78, 0x78, 0x7D, 0x12, 0x0C,
    0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x06, 0x62, 0x66, 0x66, 0x66, 0x66, 0x6A, 0x6A, 0x6A, 0x6A,
    0x65, 0x70, 0x72, 0x72, 0x72, 0x72, 0x72, 0x55, 0x81, 0x78, 0x78, 0x78, 0x78, 0x7D, 0x12, 0x7D,
};

constexpr uint8_t kLetterAccents[32] = {
    0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x20, 0x20,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kHighAccents[2][32] = {
    {0x22, 0x21, 0x23, 0x25, 0x24, 0x26, 0x80, 0x27, 0x22, 0x21, 0x23,
     0x24, 0x22, 0x21, 0x23, 0x24, 0x00, 0x25, 0x22, 0x21, 0x23, 0x25,
     0x24, 0x00, 0x00, 0x22, 0x21, 0x23, 0x24, 0x21, 0x80, 0x80},
    {0x22, 0x21, 0x23, 0x25, 0x24, 0x26, 0x80, 0x27, 0x22, 0x21, 0x23,
     0x24, 0x22, 0x21, 0x23, 0x24, 0x00, 0x25, 0x22, 0x21, 0x23, 0x25,
     0x24, 0x00, 0x00, 0x22, 0x21, 0x23, 0x24, 0x21, 0x80, 0x24},
};

uint8_t AccentOf(uint8_t c) {
  if (c >= 0x40 && c < 0x80) return kLetterAccents[c & 0x1F];
  if (c >= 0xC0) return kHighAccents[c >= 0xE0 ? 1 : 0][c & 0x1F];
  switch (c) {
    case 0x8A:
    case 0x9A:
      return 0x28;
    case 0x8C:
    case 0x9C:
      return 0x80;
    case 0x9F:
      return 0x24;
    case 0xA0:
      return 0x21;
    default:
      return 0;
  }
}

// A weight that stands for two letters, with their accents.
struct TExpansion {
  uint8_t Weight1, Accent1, Weight2, Accent2;
};

const TExpansion* ExpansionOf(uint8_t weight) {
  static constexpr TExpansion kOE{0x72, 0x20, 0x66, 0x20}, kAE{0x60, 0x20, 0x66, 0x20},
      kSS{0x76, 0x20, 0x76, 0x20}, kTH{0x77, 0x00, 0x69, 0x00};
  switch (weight) {
    case 0:
      return &kOE;
    case 6:
      return &kAE;
    case 12:
      return &kSS;
    case 18:
      return &kTH;
    default:
      return nullptr;
  }
}

}  // namespace

// Named rather than anonymous: the builder class holds a leaf page.
namespace cdx_detail {

// How a leaf packs its entries: bytes per entry and the bits of each field.
struct TPacking {
  int Bytes = 3;
  int RecordBits = 0;
  int CountBits = 0;  // duplicate and trailing counts alike
  uint32_t RecordMask = 0;

  static uint32_t MaskOf(int bits) {
    return bits <= 0 ? 0 : bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  }
  // Grows from bytes one at a time until the record mask reaches largest (or is all ones).
  static TPacking For(int keyLength, int64_t largest, int bytes, bool grow) {
    TPacking p;
    p.CountBits = BitLength(keyLength);
    for (p.Bytes = bytes;; ++p.Bytes) {
      p.RecordBits = 8 * p.Bytes - 2 * p.CountBits;
      p.RecordMask = MaskOf(p.RecordBits);
      if (!grow || p.RecordMask == 0xFFFFFFFFu || int64_t(p.RecordMask) >= largest) return p;
    }
  }
};

// One leaf page being filled: entries from the front, key bytes from the back.
class TLeafPage {
public:
  TLeafPage(int keyLength, TPacking packing) : FKeyLength(keyLength), FPacking(packing) { Clear(); }

  void Clear() {
    std::fill(std::begin(Bytes), std::end(Bytes), uint8_t(0));
    Count = 0;
    Free = kCdxLeafRoom;
    FKeyEnd = gsCdxPageSize;
    FPrevious.clear();
  }
  // The room the key takes after the previous one.
  int Cost(const std::string& stored, const std::string& previous) const {
    return int(stored.size()) - Shared(stored, previous) + FPacking.Bytes;
  }
  void Add(const std::string& stored, uint32_t record) {
    const int duplicate = Shared(stored, FPrevious);
    const int trailing = FKeyLength - int(stored.size());
    const int bytes = int(stored.size()) - duplicate;
    const int n = FPacking.Bytes;
    const uint64_t value = (record & FPacking.RecordMask) |
                           uint64_t(duplicate) << (8 * n - 2 * FPacking.CountBits) |
                           uint64_t(trailing) << (8 * n - FPacking.CountBits);
    uint8_t* entry = Bytes + kCdxLeafHead + Count * n;
    for (int i = 0; i < n; ++i) entry[i] = uint8_t(value >> (8 * i));
    FKeyEnd -= bytes;
    std::memcpy(Bytes + FKeyEnd, stored.data() + duplicate, size_t(bytes));
    Free -= bytes + n;
    ++Count;
    FPrevious = stored;
  }
  // Writes the page head: attribute, count, siblings and the packing fields.
  void Finish(uint16_t attribute, int32_t left, int32_t right) {
    PutUInt16LE(Bytes, attribute);
    PutUInt16LE(Bytes + 2, uint16_t(Count));
    PutInt32LE(Bytes + 4, left);
    PutInt32LE(Bytes + 8, right);
    PutUInt16LE(Bytes + 12, uint16_t(Free));
    PutUInt32LE(Bytes + 14, FPacking.RecordMask);
    const uint8_t countMask = uint8_t(TPacking::MaskOf(FPacking.CountBits));
    Bytes[18] = countMask;
    Bytes[19] = countMask;
    Bytes[20] = uint8_t(FPacking.RecordBits);
    Bytes[21] = uint8_t(FPacking.CountBits);
    Bytes[22] = uint8_t(FPacking.CountBits);
    Bytes[23] = uint8_t(FPacking.Bytes);
  }
  const TPacking& Packing() const { return FPacking; }
  const std::string& Previous() const { return FPrevious; }

  static int Shared(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return int(i);
  }

  uint8_t Bytes[gsCdxPageSize];
  int Count = 0;
  int Free = kCdxLeafRoom;

private:
  int FKeyLength;
  TPacking FPacking;
  int FKeyEnd = gsCdxPageSize;
  std::string FPrevious;
};

}  // namespace cdx_detail

using cdx_detail::TLeafPage;
using cdx_detail::TPacking;

std::string GeneralSortString(std::string_view text) {
  std::string weights, accents;
  for (const char ch : text) {
    const auto c = uint8_t(ch);
    const uint8_t weight = kWeights[c];
    const TExpansion* expansion = ExpansionOf(weight);
    // The record at weight 12 serves the accents only: that weight is written as itself.
    if (expansion && weight != 12) {
      weights += char(expansion->Weight1);
      weights += char(expansion->Weight2);
    } else {
      weights += char(weight);
    }
    const uint8_t accent = AccentOf(c);
    if (accent == 0x80) {
      if (expansion && expansion->Accent1) accents += char(expansion->Accent1 | 0xF0);
      if (expansion && expansion->Accent2) accents += char(expansion->Accent2 | 0xF0);
    } else if (accent != 0) {
      accents += char(accent | 0xF0);
    }
  }
  while (!accents.empty() && uint8_t(accents.back()) == 0xF0) accents.pop_back();
  return weights + accents;
}

// Writes the sorted keys bottom-up: one page buffer per level, each page written once. A full
// page waits for the next key of its level: only then is it known to have a right neighbour,
// allocated then; the last page of each level links to none. A full page's last key goes into
// the level above.
class GSobjSortCDX : public TgsSort {
public:
  GSobjSortCDX(GSobjCDXTag& tag, int64_t largestRecord)
      : TgsSort(tag.KeyLength() + 1, true, tag.IsUnique()),
        FTag(tag),
        FLeaf(tag.KeyLength(), TPacking::For(tag.KeyLength(), largestRecord, 3, true)) {}

  void AddLeaf(const std::string& stored, int32_t record) {
    if (FLevels.empty()) FLevels.push_back({});
    if (FLevels[0].Full) {
      FLeaf.Finish(kCdxLeaf, FLevels[0].Left, FTag.File()->AllocatePage());
      WriteLevel(0, FLeaf.Bytes);
      FLeaf.Clear();
    }
    TLevel& level = FLevels[0];
    if (level.Address < 0) level.Address = FTag.File()->AllocatePage();
    FLeaf.Add(stored, uint32_t(record));
    level.Last = stored;
    level.LastRecord = record;
    level.Full = FLeaf.Free < 2 * (FLeaf.Packing().Bytes + FTag.KeyLength());
  }

  // Writes what every level still holds; the highest becomes the root. 0 when no key came.
  int32_t Finish() {
    int32_t root = 0;
    for (size_t at = 0; at < FLevels.size(); ++at) {
      const bool top = at + 1 == FLevels.size();
      const uint16_t attribute = uint16_t((at == 0 ? kCdxLeaf : kCdxInterior) + (top ? 1 : 0));
      if (at == 0) {
        if (FLeaf.Count == 0) continue;
        FLeaf.Finish(attribute, FLevels[0].Left, -1);
        FTag.File()->WritePage(FLevels[0].Address, FLeaf.Bytes, gsCdxPageSize);
      } else {
        if (FLevels[at].Count == 0) continue;
        FinishInterior(FLevels[at], attribute, -1);
        FTag.File()->WritePage(FLevels[at].Address, FLevels[at].Page.data(), gsCdxPageSize);
      }
      if (top) {
        root = FLevels[at].Address;
      } else {
        // Adding may grow the levels, moving them.
        const TLevel level = FLevels[at];
        AddInterior(at + 1, level.Last, level.LastRecord, level.Address);
      }
    }
    return root;
  }

private:
  struct TLevel {
    std::vector<uint8_t> Page = std::vector<uint8_t>(gsCdxPageSize, 0);
    int32_t Address = -1, Left = -1;
    int Count = 0;
    // The page holds as many keys as it can and waits for the next key of the level.
    bool Full = false;
    std::string Last;
    int32_t LastRecord = 0;
  };

  static void FinishInterior(TLevel& level, uint16_t attribute, int32_t right) {
    PutUInt16LE(level.Page.data(), attribute);
    PutUInt16LE(level.Page.data() + 2, uint16_t(level.Count));
    PutInt32LE(level.Page.data() + 4, level.Left);
    PutInt32LE(level.Page.data() + 8, right);
  }

  // The full page of level at is written; its last key goes up and the level starts anew on
  // the page allocated as its right neighbour.
  void WriteLevel(size_t at, const uint8_t* bytes) {
    TLevel& level = FLevels[at];
    const int32_t address = level.Address;
    FTag.File()->WritePage(address, bytes, gsCdxPageSize);
    const std::string last = level.Last;
    const int32_t lastRecord = level.LastRecord;
    level.Left = address;
    level.Address = GetInt32LE(bytes + 8);
    level.Count = 0;
    level.Full = false;
    AddInterior(at + 1, last, lastRecord, address);
  }

  void AddInterior(size_t at, const std::string& stored, int32_t record, int32_t child) {
    if (FLevels.size() <= at) FLevels.push_back({});
    if (FLevels[at].Full) {
      FinishInterior(FLevels[at], kCdxInterior, FTag.File()->AllocatePage());
      const std::vector<uint8_t> page = FLevels[at].Page;
      WriteLevel(at, page.data());
    }
    TLevel& level = FLevels[at];
    if (level.Address < 0) level.Address = FTag.File()->AllocatePage();
    if (level.Count == 0) std::fill(level.Page.begin(), level.Page.end(), uint8_t(0));
    const int entrySize = FTag.KeyLength() + 8;
    FTag.PutInteriorEntry(level.Page.data() + kCdxPageHead + level.Count * entrySize, stored,
                          record, child);
    ++level.Count;
    level.Last = stored;
    level.LastRecord = record;
    level.Full = level.Count >= kCdxInteriorRoom / entrySize;
  }

  GSobjCDXTag& FTag;
  TLeafPage FLeaf;
  std::vector<TLevel> FLevels;
};

// ---- GSobjCDXTag ----

GSobjCDXTag::GSobjCDXTag(GSobjIndexFile* file, int32_t headerAddress, std::string_view name)
    : GSobjIndexTag(file, UpperCase(name)), FHeaderAddress(headerAddress) {
  FStrDefaultWidth = 10;
  if (FHeaderAddress < 0) {
    FHeaderAddress = file->AllocatePage();
    file->AllocatePage();
    MarkHeaderChanged();
  }
  if (FHeaderAddress == 0) FOptions = kCdxDirectoryOptions;
}

void GSobjCDXTag::SetSizes(int keyLength) {
  FKeyLength = keyLength;
  FInteriorKeys = kCdxInteriorRoom / (keyLength + 8);
  // A leaf holds the most: entries of two bytes whose keys repeat the previous one.
  FMaxKeys = kCdxLeafRoom / 2;
}

void GSobjCDXTag::NormalizeKey(TgsVariant& key, bool trim) {
  if (key.Kind() == gsvBinary) return;
  if (FKeyType == 'C') {
    if (key.Kind() != gsvCharacter) key.SetString(key.AsString());
    // A general tag's keys are weights, where blanks are no longer blanks: a text sought
    // there loses its trailing blanks.
    if (trim || IsGeneral()) key.TrimRight();
    if (IsGeneral() && key.Length() > 0) {
      std::string sorted = GeneralSortString(key.Bytes());
      if (FKeyLength > 0 && sorted.size() > size_t(FKeyLength)) sorted.resize(size_t(FKeyLength));
      key.SetBinary(sorted.data(), sorted.size());
    }
    return;
  }
  double value = FKeyType == 'D' && key.Kind() != gsvFloat ? double(key.AsDate()) : key.AsFloat();
  if (value == 0) value = 0;  // -0.0 is 0.0
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bits = bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(bits >> (56 - 8 * i));
  size_t length = 8;
  // A leaf gives cut bytes back as zeros, so only zero bytes may be cut.
  if (trim)
    while (length > 0 && bytes[length - 1] == 0) --length;
  key.SetBinary(bytes, length);
}

bool GSobjCDXTag::DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                            bool unique) {
  GSobjIndexTag::DefineTag(keyText, forText, ascending, unique);
  FReversedView = !ascending;
  FDescendingStored = false;
  FKeyLength = 0;
  if (!FKeyText.empty()) {
    TgsVariant key;
    bool ok = false;
    EvaluateKey(key, ok);
    if (!ok) return false;
    int keyLength = 8;
    if (key.Kind() == gsvFloat) {
      FKeyType = 'N';
    } else if (key.Kind() == gsvDate) {
      FKeyType = 'D';
    } else {
      FKeyType = 'C';
      keyLength = int(key.Kind() == gsvCharacter ? key.Length() : key.AsString().size());
      if (IsGeneral()) keyLength *= 2;
    }
    // The sort takes keys of up to 240 bytes, the key and its end byte.
    if (keyLength < 1 || keyLength + 1 > gsMaxSortKeyLength)
      throw ETirvaneError(gsmSortKeyLength,
                          {gsMaxSortKeyLength, keyLength < 1 ? keyLength : keyLength + 1});
    SetSizes(keyLength);
  } else {
    FKeyType = 'C';
    SetSizes(10);
  }
  const std::vector<uint8_t> zero(gsCdxHeaderSize, 0);
  File()->WritePage(FHeaderAddress, zero.data(), zero.size());
  Build();
  MarkHeaderChanged();
  WriteTagHeader();
  return true;
}

bool GSobjCDXTag::AddKey(const GSobjIndexKeyData& key) {
  GSobjIndexKeyData added(key);
  added.RecordNo = added.Link;
  return GSobjIndexTag::AddKey(added);
}

int32_t GSobjCDXTag::ReadRootPage() {
  // Another process may have rebuilt the file; a header this tag changed and has not written
  // yet holds the root to use.
  if (HeaderChanged()) return FRootPage;
  uint8_t root[4];
  if (!File()->ReadPage(FHeaderAddress, root, sizeof root)) File()->RaiseCorrupted();
  const int32_t page = GetInt32LE(root);
  if (page <= 0 || page % gsCdxPageSize != 0) File()->RaiseCorrupted();
  FRootPage = page;
  return FRootPage;
}

std::string GSobjCDXTag::StoredBytes(const TgsVariant& key) const {
  std::string bytes(key.Bytes().substr(0, size_t(FKeyLength)));
  if (IsGeneral())
    for (size_t i = bytes.size(); i > 0 && uint8_t(bytes[i - 1]) >= 0xF0; --i)
      bytes[i - 1] = char(bytes[i - 1] & 0x0F);
  return bytes;
}

void GSobjCDXTag::TakeStored(std::string_view bytes, GSobjIndexKeyData& key, bool interior) const {
  if (FKeyType != 'C') {
    while (!bytes.empty() && bytes.back() == 0) bytes.remove_suffix(1);
    key.SetBinary(bytes.data(), bytes.size());
    return;
  }
  if (interior || !IsGeneral())
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  if (IsGeneral()) {
    // The accent bytes at the end were stored as their low four bits, a plain letter's as 0:
    // the key keeps its length rather than ending at that zero, or it would read back as
    // another key and seeks of it would miss.
    char text[gsCdxPageSize];
    const size_t length = std::min(bytes.size(), sizeof text);
    std::memcpy(text, bytes.data(), length);
    for (size_t i = length; i > 1 && uint8_t(text[i - 1]) <= 0x0F; --i)
      text[i - 1] = char(text[i - 1] | 0xF0);
    key.SetString(std::string_view(text, length));
  } else {
    bytes = bytes.substr(0, strnlen(bytes.data(), bytes.size()));
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    key.SetString(bytes);
  }
}

void GSobjCDXTag::ReadRawNode(int32_t page, TRawNode& node) {
  if (page <= 0 || page % gsCdxPageSize != 0 || !File()->ReadRawPage(page, gsCdxPageSize, node))
    File()->RaiseCorrupted();
  const uint8_t* bytes = node.Data;
  const int attribute = GetUInt16LE(bytes);
  const int count = GetUInt16LE(bytes + 2);
  // A page without keys is an empty tree's root leaf only, and no page below the root is a
  // root: a zeroed page or one out of its place is damage, not an empty branch.
  if (attribute > 3 || (count == 0 && (attribute != 3 || node.Below)) ||
      (node.Below && (attribute & 1) != 0))
    File()->RaiseCorrupted();
  node.Left = GetInt32LE(bytes + 4);
  node.Right = GetInt32LE(bytes + 8);
  node.Count = count;
  node.Interior = attribute < kCdxLeaf;
  if (node.Interior) {
    if (count > FInteriorKeys) File()->RaiseCorrupted();
    return;
  }
  const int free = GetUInt16LE(bytes + 12);
  const uint32_t recordMask = GetUInt32LE(bytes + 14);
  const int recordBits = bytes[20], duplicateBits = bytes[21], trailingBits = bytes[22];
  const int n = bytes[23];
  // The fields must describe one consistent packing, or entries would be read out of place.
  if (n < 2 || n > 8 || duplicateBits > 8 || trailingBits > 8 ||
      duplicateBits + trailingBits > 16 || recordBits + duplicateBits + trailingBits != 8 * n ||
      recordMask != TPacking::MaskOf(recordBits) || bytes[18] != TPacking::MaskOf(duplicateBits) ||
      bytes[19] != TPacking::MaskOf(trailingBits) || free > kCdxLeafRoom ||
      count * n > kCdxLeafRoom)
    File()->RaiseCorrupted();
  // Each key is stored as the bytes that follow the ones it shares with the key before it,
  // from the end of the page backwards.
  node.Sequential = true;
  node.Previous.assign(size_t(FKeyLength), '\0');
  node.At = gsCdxPageSize;
}

void GSobjCDXTag::RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) {
  const uint8_t* bytes = node.Data;
  if (node.Interior) {
    const uint8_t* entry = bytes + kCdxPageHead + index * (FKeyLength + 8);
    TakeStored(std::string_view(reinterpret_cast<const char*>(entry), size_t(FKeyLength)), key,
               true);
    key.RecordNo = int32_t(GetUInt32BE(entry + FKeyLength));
    key.Link = int32_t(GetUInt32BE(entry + FKeyLength + 4));
    return;
  }
  int32_t record = 0;
  int shared = 0;
  const size_t length = DecodeLeafEntry(node, index, record, shared);
  TakeStored(std::string_view(node.Previous).substr(0, length), key, false);
  key.RecordNo = key.Link = record;
}

int32_t GSobjCDXTag::DescendLink(TRawNode& node, int index, GSobjIndexKeyData& /*entry*/) {
  return int32_t(GetUInt32BE(node.Data + kCdxPageHead + index * (FKeyLength + 8) + FKeyLength + 4));
}

size_t GSobjCDXTag::DecodeLeafEntry(TRawNode& node, int index, int32_t& record, int& shared) const {
  // Every leaf search decodes entry after entry: the masks are taken from the page, where
  // ReadRawNode checked them, and the few key bytes are moved one at a time rather than
  // through library calls.
  const uint8_t* bytes = node.Data;
  const int n = bytes[23], duplicateBits = bytes[21], trailingBits = bytes[22];
  const uint64_t value = LeafEntryBits(bytes, index, n);
  const int recordBits = 8 * n - trailingBits - duplicateBits;
  const int counts = recordBits >= 64 ? 0 : int(value >> recordBits);
  const int trailing = (counts >> duplicateBits) & bytes[19];
  const int duplicate = counts & bytes[18];
  const int stored = FKeyLength - duplicate - trailing;
  if (stored < 0 || node.At - stored < kCdxLeafHead + node.Count * n) File()->RaiseCorrupted();
  node.At -= stored;
  auto* previous = reinterpret_cast<uint8_t*>(node.Previous.data()) + duplicate;
  const uint8_t* from = bytes + node.At;
  for (int i = 0; i < stored; ++i) previous[i] = from[i];
  // The cut bytes are blanks in a character key: a key that shares more with the next one
  // than its own bytes ("Edu" before "Edu Lima") shares those blanks.
  const uint8_t pad = FKeyType == 'C' && !IsGeneral() ? ' ' : 0;
  for (int i = stored; i < stored + trailing; ++i) previous[i] = pad;
  record = int32_t(uint32_t(value) & GetUInt32LE(bytes + 14));
  shared = duplicate;
  return size_t(FKeyLength - trailing);
}

int GSobjCDXTag::CompareEntry(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& entry) {
  if (node.Interior || FKeyType == 'C' || FDescendingStored || key.Kind() != gsvBinary ||
      key.Length() == 0)
    return GSobjIndexTag::CompareEntry(node, index, key, prefixResult, entry);
  int32_t record = 0;
  int shared = 0;
  size_t length = DecodeLeafEntry(node, index, record, shared);
  // The key TakeStored would make: the bytes without their trailing zeros.
  const auto* stored = reinterpret_cast<const uint8_t*>(node.Previous.data());
  while (length > 0 && stored[length - 1] == 0) --length;
  if (length == 0) return 1;
  int position = 0;
  const int answer = TgsVariant::CompareBytes(key.Data(), key.Length(), stored, length, false,
                                              nullptr, prefixResult, position);
  if (answer == 0) {
    entry.SetBinary(stored, length);
    entry.RecordNo = entry.Link = record;
  }
  return answer;
}

int GSobjCDXTag::SearchLeaf(TRawNode& node, int from, const TgsVariant& key, int prefixResult,
                            GSobjIndexKeyData& entry) {
  const size_t length = key.Length(), keyLength = size_t(FKeyLength);
  // A key of these bytes compares as CompareEntry compares it when both are seen padded with
  // zeros to the key length: neither then ends in a zero byte.
  if (FKeyType == 'C' || FDescendingStored || key.Kind() != gsvBinary || length == 0 ||
      length > keyLength || key.Data()[length - 1] == 0)
    return GSobjIndexTag::SearchLeaf(node, from, key, prefixResult, entry);
  const uint8_t* wanted = key.Data();
  // The key as the page stores it, padded with zeros to the key length.
  uint8_t sought[gsMaxSortKeyLength];
  std::memcpy(sought, wanted, length);
  std::memset(sought + length, 0, keyLength - length);
  // Entries are looked at where the page stores them, never rebuilt: an entry's bytes past
  // those it shares with the entry before are its stored ones, then zeros. The masks are
  // taken from the page, where ReadRawNode checked them.
  const uint8_t* bytes = node.Data;
  const int n = bytes[23], duplicateBits = bytes[21], trailingBits = bytes[22];
  // Without duplicate and trailing bits (63 for 64) the masks below take nothing from the shift.
  const int countsShift = std::min(8 * n - trailingBits - duplicateBits, 63);
  const int duplicateMask = bytes[18], trailingMask = bytes[19];
  const uint32_t recordMask = GetUInt32LE(bytes + 14);
  const int lowest = kCdxLeafHead + node.Count * n;
  // How many first bytes the key shares with the entry before, the key being greater there;
  // before the first entry stands one of zeros, and the key ends in a byte that is not.
  size_t same = 0;
  while (sought[same] == 0) ++same;
  for (int i = from; i < node.Count; ++i) {
    const uint64_t value = LeafEntryBits(bytes, i, n);
    const int counts = int(value >> countsShift);
    const int trailing = (counts >> duplicateBits) & trailingMask;
    const int duplicate = counts & duplicateMask;
    const int stored = FKeyLength - duplicate - trailing;
    if (stored < 0 || node.At - stored < lowest) File()->RaiseCorrupted();
    node.At -= stored;
    // Sharing more bytes than the key did with the entry before, the entry differs from the
    // key where that one did, and as it did.
    if (size_t(duplicate) > same) continue;
    const uint8_t* tail = bytes + node.At;
    const size_t end = size_t(duplicate + stored);
    size_t at = size_t(duplicate);
    while (at < end && sought[at] == tail[at - size_t(duplicate)]) ++at;
    if (at == end)
      while (at < keyLength && sought[at] == 0) ++at;
    same = at;
    if (at == keyLength) {
      // The entry is the key's bytes followed by zeros: the key TakeStored would make.
      entry.SetBinary(wanted, length);
      entry.RecordNo = entry.Link = int32_t(uint32_t(value) & recordMask);
      return 0;
    }
    if (sought[at] > (at < end ? tail[at - size_t(duplicate)] : 0)) continue;
    return -1;
  }
  return 1;
}

int GSobjCDXTag::CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& scratch) {
  if (!node.Interior || FKeyType == 'C' || key.Kind() != gsvBinary)
    return GSobjIndexTag::CompareAt(node, index, key, prefixResult, scratch);
  return CompareInterior(node, index, key, prefixResult);
}

inline int GSobjCDXTag::CompareInterior(const TRawNode& node, int index, const TgsVariant& key,
                                        int prefixResult) const {
  const uint8_t* stored = node.Data + kCdxPageHead + index * (FKeyLength + 8);
  size_t length = size_t(FKeyLength);
  // The key TakeStored would make: the bytes without their trailing zeros.
  while (length > 0 && stored[length - 1] == 0) --length;
  return CompareStored(key, gsvBinary, stored, length, prefixResult);
}

int GSobjCDXTag::HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& scratch) {
  if (!node.Interior || FKeyType == 'C' || key.Kind() != gsvBinary)
    return GSobjIndexTag::HalveEntries(node, high, key, prefixResult, scratch);
  const size_t length = key.Length(), keyLength = size_t(FKeyLength);
  if (length == 0 || length > keyLength || key.Data()[length - 1] == 0)
    return Halve(high,
                 [&](int index) { return CompareInterior(node, index, key, prefixResult) > 0; });
  // A key ending in a byte that is not zero compares with an entry as CompareInterior compares
  // them when both are seen padded with zeros to the key length.
  uint8_t sought[gsMaxSortKeyLength];
  std::memcpy(sought, key.Data(), length);
  std::memset(sought + length, 0, keyLength - length);
  const uint8_t* first = node.Data + kCdxPageHead;
  const size_t size = keyLength + 8;
  const int order = FDescendingStored ? -1 : 1;
  return Halve(high, [&](int index) {
    int position = 0;
    return TgsVariant::CompareBytes(sought, keyLength, first + size_t(index) * size, keyLength,
                                    false, nullptr, -1, position) == order;
  });
}

int64_t GSobjCDXTag::LargestRecord(const GSobjIndexKey* node) const {
  int64_t largest = 0;
  if (IsDirectory())
    largest = File()->Disk() ? File()->Disk()->FileSize() : 0;
  else if (Table())
    largest = Table()->RecordCount();
  if (node)
    for (int i = 0; i < node->Count(); ++i)
      largest = std::max<int64_t>(largest, node->Key(i)->Link);
  return largest;
}

void GSobjCDXTag::WriteLeaf(int32_t page, int32_t left, int32_t right, bool root,
                            const GSobjIndexKey& node, int from, int to) {
  TLeafPage leaf(FKeyLength, TPacking::For(FKeyLength, LargestRecord(&node), 2, true));
  for (int i = from; i < to; ++i) leaf.Add(StoredBytes(*node.Key(i)), uint32_t(node.Key(i)->Link));
  leaf.Finish(uint16_t(kCdxLeaf + (root ? 1 : 0)), left, right);
  File()->WritePage(page, leaf.Bytes, sizeof leaf.Bytes);
}

void GSobjCDXTag::PutInteriorEntry(uint8_t* at, const std::string& stored, int32_t record,
                                   int32_t child) const {
  std::memset(at, FKeyType == 'C' ? ' ' : 0, size_t(FKeyLength));
  std::memcpy(at, stored.data(), std::min(stored.size(), size_t(FKeyLength)));
  PutUInt32BE(at + FKeyLength, uint32_t(record));
  PutUInt32BE(at + FKeyLength + 4, uint32_t(child));
}

void GSobjCDXTag::WriteInterior(int32_t page, int32_t left, int32_t right, bool root,
                                const GSobjIndexKey& node, int from, int to) {
  uint8_t bytes[gsCdxPageSize] = {};
  PutUInt16LE(bytes, uint16_t(kCdxInterior + (root ? 1 : 0)));
  PutUInt16LE(bytes + 2, uint16_t(to - from));
  PutInt32LE(bytes + 4, left);
  PutInt32LE(bytes + 8, right);
  for (int i = from; i < to; ++i) {
    const GSobjIndexKeyData& key = *node.Key(i);
    PutInteriorEntry(bytes + kCdxPageHead + (i - from) * (FKeyLength + 8), StoredBytes(key),
                     key.RecordNo, key.Link);
  }
  File()->WritePage(page, bytes, sizeof bytes);
}

void GSobjCDXTag::LinkSibling(int32_t page, int at, int32_t link) {
  if (page <= 0) return;
  uint8_t bytes[gsCdxPageSize];
  if (!File()->ReadPage(page, bytes, sizeof bytes)) File()->RaiseCorrupted();
  PutInt32LE(bytes + at, link);
  File()->WritePage(page, bytes, sizeof bytes);
}

void GSobjCDXTag::LinkPast(const GSobjIndexKey& node) {
  // Other programs walk a level along these links and balance neighbours by them: a page no
  // parent lists must not stay between two that it does.
  LinkSibling(node.Left, 8, node.Right);
  LinkSibling(node.Right, 4, node.Left);
}

void GSobjCDXTag::WriteNode(GSobjIndexKey& node) {
  if (node.Kind == gsNodeNewRoot) node.Kind = gsNodeInterior;
  const bool leaf = node.IsLeaf();
  for (;;) {
    int split = 0;
    if (leaf) {
      const TPacking packing = TPacking::For(FKeyLength, LargestRecord(&node), 2, true);
      TLeafPage measure(FKeyLength, packing);
      std::string previous;
      int total = 0;
      for (int i = 0; i < node.Count(); ++i) {
        const std::string stored = StoredBytes(*node.Key(i));
        total += measure.Cost(stored, previous);
        if (total < 250) split = i + 1;
        previous = stored;
      }
      if (total <= kCdxLeafRoom) break;
    } else {
      if (node.Count() <= FInteriorKeys) break;
      split = node.Count() - node.Count() / 2;
    }
    const int32_t page = File()->AllocatePage();
    GSobjIndexKeyData separator(*node.Key(split - 1));
    separator.Link = page;
    // A splitting root moves to a new page itself, so the new neighbour is written after.
    InsertSplitSeparator(node, separator);
    if (leaf)
      WriteLeaf(page, node.Left, node.Page, false, node, 0, split);
    else
      WriteInterior(page, node.Left, node.Page, false, node, 0, split);
    LinkSibling(node.Left, 8, page);
    node.Left = page;
    for (int i = 0; i < split; ++i) node.DeleteKey(0);
    node.Position -= split;
  }
  if (leaf)
    WriteLeaf(node.Page, node.Left, node.Right, !node.Parent, node, 0, node.Count());
  else
    WriteInterior(node.Page, node.Left, node.Right, !node.Parent, node, 0, node.Count());
}

bool GSobjCDXTag::LoadHeader() {
  uint8_t bytes[gsCdxHeaderSize];
  if (!File()->ReadPage(FHeaderAddress, bytes, sizeof bytes)) return false;
  const int32_t root = GetInt32LE(bytes);
  const int keyLength = GetUInt16LE(bytes + 12);
  const int64_t size = File()->Disk() ? File()->Disk()->FileSize() : 0;
  if (root <= 0 || root % gsCdxPageSize != 0 || root + gsCdxPageSize > size || keyLength < 1 ||
      keyLength > gsCdxMaxKeyLength)
    return false;
  const auto* text = reinterpret_cast<const char*>(bytes + kCdxExpressionAt);
  const size_t room = gsCdxHeaderSize - kCdxExpressionAt;
  const size_t keyTextLength = strnlen(text, room);
  if (keyTextLength == room || (!IsDirectory() && keyTextLength == 0)) return false;
  const uint8_t options = bytes[14];
  const bool hasFor = (options & 0x08) != 0;
  std::string forText;
  if (hasFor) {
    const char* forAt = text + keyTextLength + 1;
    const size_t forRoom = room - keyTextLength - 1;
    const size_t forLength = strnlen(forAt, forRoom);
    if (forLength == forRoom) return false;
    forText.assign(forAt, forLength);
  }
  const std::string collation(reinterpret_cast<const char*>(bytes + 494),
                              strnlen(reinterpret_cast<const char*>(bytes + 494), 8));
  FCollation = SameText(collation, "GENERAL")   ? gsCollationGeneral
               : SameText(collation, "MACHINE") ? gsCollationMachine
                                                : gsCollationNone;
  FKeyText.assign(text, keyTextLength);
  FForText = forText;
  FHasFor = hasFor;
  FKeyLength = 0;
  FKeyType = 'C';
  if (!FKeyText.empty()) {
    CompileKey();
    TgsVariant key;
    bool ok = false;
    EvaluateKey(key, ok);
    FKeyType = key.Kind() == gsvFloat ? 'N' : key.Kind() == gsvDate ? 'D' : 'C';
    if (FKeyType != 'C' && keyLength != 8) return false;
  }
  if (hasFor) CompileFor();
  SetSizes(keyLength);
  FRootPage = root;
  FChangeCounter = GetUInt32LE(bytes + 8);
  FOptions = IsDirectory() ? kCdxDirectoryOptions : kCdxTagOptions;
  FUnique = (options & 0x01) != 0;
  FAscending = GetUInt16LE(bytes + 502) == 0;
  FReversedView = !FAscending;
  FDescendingStored = false;
  GSobjIndexTag::ReadTagHeader();
  return true;
}

void GSobjCDXTag::ReadTagHeader() {
  if (!LoadHeader()) File()->RaiseCorrupted();
}

void GSobjCDXTag::WriteTagHeader() {
  if (!HeaderChanged()) return;
  uint8_t bytes[gsCdxHeaderSize] = {};
  PutInt32LE(bytes, FRootPage);
  PutUInt32LE(bytes + 8, FChangeCounter);
  PutUInt16LE(bytes + 12, uint16_t(FKeyLength));
  bytes[14] = uint8_t(FOptions | (FUnique ? 0x01 : 0) | (FHasFor ? 0x08 : 0));
  bytes[15] = IsGeneral() ? 2 : 1;
  if (IsGeneral()) std::memcpy(bytes + 494, "GENERAL", 7);
  PutUInt16LE(bytes + 502, FAscending ? 0 : 1);
  const auto keyLength = uint16_t(FKeyText.size());
  const auto forLength = uint16_t(FForText.size());
  PutUInt16LE(bytes + 504, FKeyText.empty() ? 0 : uint16_t(keyLength + 1));
  PutUInt16LE(bytes + 506, FHasFor ? uint16_t(forLength + 1) : 1);
  PutUInt16LE(bytes + 510, FKeyText.empty() ? 1 : uint16_t(keyLength + 1));
  const size_t room = gsCdxHeaderSize - kCdxExpressionAt;
  const size_t keyBytes = std::min(FKeyText.size(), room - 2);
  std::memcpy(bytes + kCdxExpressionAt, FKeyText.data(), keyBytes);
  if (FHasFor)
    std::memcpy(bytes + kCdxExpressionAt + keyBytes + 1, FForText.data(),
                std::min(FForText.size(), room - keyBytes - 2));
  File()->WritePage(FHeaderAddress, bytes, sizeof bytes);
  GSobjIndexTag::WriteTagHeader();
}

void GSobjCDXTag::RaiseChangeCounter(uint32_t above) {
  // Whole 512-byte blocks: pages of an enciphered table are enciphered as wholes.
  uint8_t block[gsCdxPageSize];
  if (!File()->ReadPage(FHeaderAddress, block, sizeof block)) File()->RaiseCorrupted();
  FChangeCounter = std::max(GetUInt32LE(block + 8), above) + 1;
  PutUInt32LE(block + 8, FChangeCounter);
  File()->WritePage(FHeaderAddress, block, sizeof block);
}

void GSobjCDXTag::Build() {
  ReleaseNodes();
  FRootPage = 0;
  TgsHeldWrites held(*File());
  if (!IsDirectory() && Table()) {
    GSO_dBHandler& table = *Table();
    const int count = table.RecordCount();
    GSobjSortCDX sort(*this, count);
    // Numbers go in whole: the sort appends the record to the key's bytes.
    AddTableKeys(sort, FKeyType == 'C');
    table.StatusReport(-1, 2, count);
    TgsVariant key;
    int32_t record = 0;
    int written = 0;
    while (sort.NextKey(key, record)) {
      table.StatusReport(2, ++written, 0);
      std::string stored = StoredBytes(key);
      if (key.Kind() == gsvBinary)
        while (!stored.empty() && stored.back() == 0) stored.pop_back();
      sort.AddLeaf(stored, record);
    }
    FRootPage = sort.Finish();
    table.StatusReport(0, 0, 0);
  }
  if (FRootPage == 0) {
    FRootPage = File()->AllocatePage();
    TLeafPage leaf(FKeyLength, TPacking::For(FKeyLength, 0, 3, false));
    leaf.Finish(kCdxLeaf + 1, -1, -1);
    File()->WritePage(FRootPage, leaf.Bytes, sizeof leaf.Bytes);
  }
  held.Release();
}

// ---- GSobjCDXFile ----

GSobjCDXFile::GSobjCDXFile(GSO_dBHandler* table, std::string_view name, bool create)
    : GSobjIndexFile(table) {
  OpenDiskFile(name, ".cdx", create);
  FOrdersByRecord = true;
  FNodesOutliveWrites = true;
  if (!Disk()) return;
  if (!create && Disk()->FileSize() <= gsCdxPageSize) {
    // A file too short for its directory is damaged, not new: making a directory over it
    // would drop every tag it had without a word.
    FCorrupted = true;
    return;
  }
  if (!create) {
    FDirectory = std::make_unique<GSobjCDXTag>(this, 0, BaseName(FileName()));
    if (!FDirectory->LoadHeader()) {
      FCorrupted = true;
      return;
    }
    ResetPageCounter();
    FDirectory->Reset(0);
    for (int32_t header = FDirectory->CurrentRecord(); header != 0 && !FDirectory->IsEOF();
         header = FDirectory->Move(gsNextRecord)) {
      auto tag = std::make_unique<GSobjCDXTag>(this, header, FDirectory->CurrentKey().AsString());
      if (header < 0 || header % gsCdxPageSize != 0 || !tag->LoadHeader()) {
        FCorrupted = true;
        break;
      }
      GSobjIndexFile::AddTag(tag.release());
    }
    FDirectory->ReleaseNodes();
  } else {
    CreateDirectory();
  }
  MarkProductionIndex();
}

GSobjCDXFile::~GSobjCDXFile() {
  try {
    if (FDirectory) FDirectory->ReleaseNodes();
  } catch (const Exception&) {
    // Closing from a destructor: what could not be written stays as the file had it.
  }
}

void GSobjCDXFile::CreateDirectory() {
  FPageCounter = 0;
  FDirectory = std::make_unique<GSobjCDXTag>(this, -1, BaseName(FileName()));
  FDirectory->DefineTag("", "", true, false);
  FDirectory->Reset(0);
}

bool GSobjCDXFile::AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
                          bool ascending, bool unique) {
  if (!FDirectory) return false;
  const std::string upper = UpperCase(name);
  FDirectory->Reset(0);
  GSobjCDXTag* existing = nullptr;
  for (int i = 0; i < TagCount(); ++i)
    if (SameText(TagAt(i)->TagName(), upper)) existing = Tag(i);
  TgsVariant key;
  key.SetString(upper);
  if (existing) {
    if (FDirectory->Seek(key, existing->HeaderAddress()) != 0)
      FDirectory->DeleteCurrent(*FDirectory->Root());
    existing->ReleaseNodes();
    RemoveTag(existing);
  }
  auto* tag = new GSobjCDXTag(this, -1, upper);
  tag->SetCollation(FNewCollation);
  GSobjIndexFile::AddTag(tag);
  const bool defined = tag->DefineTag(keyText, forText, ascending, unique);
  GSobjIndexKeyData entry;
  entry.SetString(upper);
  entry.Link = tag->HeaderAddress();
  FDirectory->AddKey(entry);
  FDirectory->ReleaseNodes();
  return defined;
}

bool GSobjCDXFile::DeleteTag(std::string_view name) {
  if (!FDirectory || TagCount() == 0) return false;
  GSobjCDXTag* found = nullptr;
  for (int i = 0; i < TagCount(); ++i)
    if (SameText(TagAt(i)->TagName(), name)) found = Tag(i);
  if (!found) return false;
  FDirectory->Reset(0);
  TgsVariant key;
  key.SetString(found->TagName());
  if (FDirectory->Seek(key, found->HeaderAddress()) != 0)
    FDirectory->DeleteCurrent(*FDirectory->Root());
  found->ReleaseNodes();
  RemoveTag(found);
  FDirectory->ReleaseNodes();
  if (TagCount() == 0) Reindex();
  return true;
}

int32_t GSobjCDXFile::AllocatePage() {
  if (FPageCounter < 0) ResetPageCounter();
  const int32_t page = FPageCounter;
  FPageCounter += gsCdxPageSize;
  return page;
}

int32_t GSobjCDXFile::ResetPageCounter() {
  FPageCounter = Disk() ? int32_t(Disk()->FileSize()) : 0;
  return FPageCounter;
}

void GSobjCDXFile::Reindex() {
  if (!Disk()) return;
  struct TDefinition {
    std::string Name, Key, For;
    bool Ascending, Unique;
    uint8_t Collation;
  };
  Disk()->WaitForLock({0, gsWholeFileLength});
  const uint8_t newCollation = FNewCollation;
  try {
    std::vector<TDefinition> definitions;
    for (int i = 0; i < TagCount(); ++i) {
      GSobjCDXTag& tag = *Tag(i);
      tag.ReleaseNodes();
      definitions.push_back({tag.TagName(), tag.KeyExpressionText(), tag.ForText(),
                             tag.IsAscending(), tag.IsUnique(), tag.Collation()});
    }
    if (FDirectory) FDirectory->ReleaseNodes();
    // In a shared file the change counter goes on from the old one, so that a reader that
    // checked it before the rebuild does not meet the same value again over different pages.
    uint32_t counter = 0;
    const bool counted = Disk()->IsShared() && ReadChangeCounter(counter);
    FDirectory.reset();
    ClearTags();
    Disk()->Truncate(0);
    CreateDirectory();
    for (const TDefinition& d : definitions) {
      FNewCollation = d.Collation;
      AddTag(d.Name, d.Key, d.For, d.Ascending, d.Unique);
    }
    if (counted && FDirectory) FDirectory->RaiseChangeCounter(counter);
  } catch (...) {
    FNewCollation = newCollation;
    Unlock();
    throw;
  }
  FNewCollation = newCollation;
  Unlock();
}

bool GSobjCDXFile::UpdateRecordKeys(int32_t record, bool append) {
  // The counter is raised while the nodes this update leaves are kept, and counted as this
  // handler's: the next update under the same lock goes on from them.
  const TgsKeptNodesUse keptNodesUse(*this);
  const bool changed = GSobjIndexFile::UpdateRecordKeys(record, append);
  if (changed && FDirectory) {
    FDirectory->RaiseChangeCounter();
    CounterWritten(FDirectory->ChangeCounter());
  }
  return changed;
}

bool GSobjCDXFile::ChangedByOthers() {
  if (!Disk() || !Disk()->IsShared()) return false;
  uint32_t counter = 0;
  return ReadChangeCounter(counter) && counter != FDirectory->ChangeCounter();
}

bool GSobjCDXFile::ReadChangeCounter(uint32_t& counter) {
  if (!FDirectory) return false;
  uint8_t head[12];
  if (!ReadPage(0, head, sizeof head)) return false;
  counter = GetUInt32LE(head + 8);
  return true;
}

void RegisterCDXFormat() {
  RegisterIndexFormat(".cdx", [](GSO_dBHandler* table, std::string_view name) {
    return new GSobjCDXFile(table, name);
  });
}

void UnregisterCDXFormat() { RegisterIndexFormat(".cdx", {}); }
