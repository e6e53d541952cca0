// The system's single-byte text is Windows-1252; these conversions are the only place that
// knows the code page tables (1252, OEM 850) and the ANSI case and collation rules. They are
// table driven and allocate the result once; they never consult the C locale.
#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {
namespace rtlcp {

using ByteTable = std::array<unsigned char, 256>;

// 1252 at 0x80-0x9F; the five holes keep the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// OEM 850 at 0x80-0xFF; 0x00-0x7F is ASCII.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Best fit in 850 for the 1252 characters 850 lacks (all of them sit at 0x80-0x9F, since 850
// holds every Latin-1 character): quotes and dashes to ASCII, letters to their base letter,
// the bullet to the middle dot. 0 = no fit, written as "?" (the euro sign, daggers, the
// trade mark and the five undefined bytes).
constexpr std::array<unsigned char, 32> kOemBestFit = {
    0, 0,    '\'', 0,   '"', '.',  0,   0,   '^', '%', 'S', '<', 'O', 0, 'Z', 0,
    0, '\'', '\'', '"', '"', 0xFA, '-', '-', '~', 0,   's', '>', 'o', 0, 'z', 'Y'};

constexpr char16_t Cp1252ToWide(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c);
}

// The 1252 byte of a code point, or -1 when 1252 has no such character.
constexpr int WideToCp1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == u) return 0x80 + i;
  return -1;
}

constexpr int WideToCp850(char32_t u) {
  if (u < 0x80) return int(u);
  for (int i = 0; i < 128; ++i)
    if (kCp850High[i] == u) return 0x80 + i;
  return -1;
}

constexpr ByteTable MakeAnsiToOem() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) {
    int oem = WideToCp850(Cp1252ToWide((unsigned char)c));
    if (oem < 0) oem = kOemBestFit[c - 0x80] ? kOemBestFit[c - 0x80] : '?';
    t[c] = (unsigned char)oem;
  }
  return t;
}

// 850 characters without a 1252 form: lines of the box-drawing set become "-" and "|", their
// corners, tees and crossings "+", so that framed OEM text stays readable; the dotless i and
// the double low line take their nearest letter; shades and blocks become "?".
constexpr unsigned char OemFallback(char16_t u) {
  if (u == 0x2500 || u == 0x2550) return '-';
  if (u == 0x2502 || u == 0x2551) return '|';
  if (u >= 0x2500 && u <= 0x257F) return '+';
  if (u == 0x0131) return 'i';
  if (u == 0x2017) return '_';
  return '?';
}

constexpr ByteTable MakeOemToAnsi() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) {
    char16_t u = c < 0x80 ? char16_t(c) : kCp850High[c - 0x80];
    int ansi = WideToCp1252(u);
    t[c] = ansi >= 0 ? (unsigned char)ansi : OemFallback(u);
  }
  return t;
}

constexpr ByteTable MakeUpper() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = (unsigned char)c;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = (unsigned char)(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = (unsigned char)(c - 0x20);
  t[0x9A] = 0x8A;
  t[0x9C] = 0x8C;
  t[0x9E] = 0x8E;
  t[0xFF] = 0x9F;
  return t;
}

constexpr ByteTable kUpper = MakeUpper();

constexpr ByteTable MakeLower() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = (unsigned char)c;
  for (int c = 0; c < 256; ++c)
    if (kUpper[c] != c) t[kUpper[c]] = (unsigned char)c;
  return t;
}

constexpr ByteTable kLower = MakeLower();
constexpr ByteTable kAnsiToOem = MakeAnsiToOem();
constexpr ByteTable kOemToAnsi = MakeOemToAnsi();

// Base letters of the lower-case accented letters 0xE0-0xFF; 0 = not folded to a base.
constexpr const char* kBaseLetters = "aaaaaaaceeeeiiiidnooooo\0ouuuuy\0y";

// Collation keys. Primary: the base letter without case or accent, other bytes as they are,
// so "é" sorts among the "e"s and punctuation before letters. Secondary: which accent (0 for
// none). Tertiary: lower case before upper case.
constexpr ByteTable MakePrimary() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char low = kLower[c];
    unsigned char base = low >= 0xE0 ? (unsigned char)kBaseLetters[low - 0xE0] : low;
    if (low == 0x9A) base = 's';
    if (low == 0x9C) base = 'o';
    if (low == 0x9E) base = 'z';
    if (low == 0xDF) base = 's';
    t[c] = base ? base : low;
  }
  return t;
}

constexpr ByteTable kPrimary = MakePrimary();

constexpr ByteTable MakeSecondary() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = kPrimary[c] == kLower[c] ? 0 : kLower[c];
  return t;
}

constexpr ByteTable kSecondary = MakeSecondary();

constexpr ByteTable MakeTertiary() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = kLower[c] != c ? 1 : 0;
  return t;
}

constexpr ByteTable kTertiary = MakeTertiary();

std::string MapBytes(std::string_view s, const ByteTable& table) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = char(table[(unsigned char)s[i]]);
  return out;
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Where the first n bytes of a and b first differ, n when they do not. Sorted lists compare
// texts that share a long start ("line 1", "line 2"), so the start is skipped eight bytes at a
// time.
size_t FirstDifference(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x == y) continue;
    // The byte first in memory is the low one on a little-endian machine.
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                               : std::countl_zero(x ^ y);
    return i + size_t(bit / 8);
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Compares two strings by the levels of collation in one pass: the primary key decides at the
// first byte where it differs, then the length (shorter first), then the accent at the first
// byte where that differs, then, when byCase, the case likewise. The same as comparing whole
// strings level by level, as equal bytes have equal keys.
int Collate(std::string_view a, std::string_view b, bool byCase) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  int accent = 0, letterCase = 0;
  for (size_t i = FirstDifference(a.data(), b.data(), n); i < n; ++i) {
    const unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
    if (ca == cb) continue;
    if (int d = int(kPrimary[ca]) - int(kPrimary[cb])) return Sign(d);
    if (!accent) accent = Sign(int(kSecondary[ca]) - int(kSecondary[cb]));
    if (!letterCase) letterCase = Sign(int(kTertiary[ca]) - int(kTertiary[cb]));
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (accent) return accent;
  return byCase ? letterCase : 0;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i], advancing i. An invalid sequence yields U+FFFD and
// consumes its longest valid prefix (at least one byte), so one damaged character never
// swallows the next.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char b = (unsigned char)s[i++];
  if (b < 0x80) return b;
  int extra = b >= 0xC2 && b <= 0xDF   ? 1
              : b >= 0xE0 && b <= 0xEF ? 2
              : b >= 0xF0 && b <= 0xF4 ? 3
                                       : 0;
  if (extra == 0) return kReplacement;
  char32_t cp = b & (0x3F >> extra);
  unsigned char lo = 0x80, hi = 0xBF;
  if (b == 0xE0) lo = 0xA0;
  if (b == 0xED) hi = 0x9F;
  if (b == 0xF0) lo = 0x90;
  if (b == 0xF4) hi = 0x8F;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    unsigned char c = (unsigned char)s[i];
    if (c < lo || c > hi) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

// Decodes one code point at w[i]; an unpaired surrogate yields U+FFFD.
char32_t DecodeUtf16(std::u16string_view w, size_t& i) {
  char32_t u = w[i++];
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (u <= 0xDBFF && i < w.size() && w[i] >= 0xDC00 && w[i] <= 0xDFFF)
    return 0x10000 + ((u - 0xD800) << 10) + (w[i++] - 0xDC00);
  return kReplacement;
}

size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

char CodePointToAnsi(char32_t cp) {
  int c = WideToCp1252(cp);
  return c >= 0 ? char(c) : '?';
}

bool IsEncodingName(std::string_view name, std::initializer_list<std::string_view> aliases) {
  for (std::string_view alias : aliases)
    if (AnsiSameText(name, alias)) return true;
  return false;
}

bool IsAscii(std::u16string_view wide) {
  return std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c < 0x80; });
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

}  // namespace rtlcp
}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

char16_t AnsiCharToWide(unsigned char c) { return rtlcp::Cp1252ToWide(c); }

std::u16string AnsiToWide(std::string_view ansi) {
  std::u16string out(ansi.size(), u'\0');
  for (size_t i = 0; i < ansi.size(); ++i) out[i] = rtlcp::Cp1252ToWide((unsigned char)ansi[i]);
  return out;
}

std::string WideToAnsi(std::u16string_view wide) {
  // ASCII, most text, is the same in the code page.
  if (rtlcp::IsAscii(wide)) return std::string(wide.begin(), wide.end());
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size();) out += rtlcp::CodePointToAnsi(rtlcp::DecodeUtf16(wide, i));
  return out;
}

std::u16string Utf8ToWide(std::string_view utf8) {
  // ASCII, most text, is its own UTF-16.
  if (rtlcp::IsAscii(utf8)) return std::u16string(utf8.begin(), utf8.end());
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = rtlcp::DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  // ASCII, most text, is its own UTF-8.
  if (rtlcp::IsAscii(wide)) return std::string(wide.begin(), wide.end());
  size_t length = 0;
  for (size_t i = 0; i < wide.size();) length += rtlcp::Utf8Length(rtlcp::DecodeUtf16(wide, i));
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < wide.size();) AppendUtf8(out, rtlcp::DecodeUtf16(wide, i));
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  size_t length = 0;
  for (char c : ansi) length += rtlcp::Utf8Length(rtlcp::Cp1252ToWide((unsigned char)c));
  std::string out;
  out.reserve(length);
  for (char c : ansi) AppendUtf8(out, rtlcp::Cp1252ToWide((unsigned char)c));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) out += rtlcp::CodePointToAnsi(rtlcp::DecodeUtf8(utf8, i));
  return out;
}

std::string CharToOem(std::string_view ansi) { return rtlcp::MapBytes(ansi, rtlcp::kAnsiToOem); }

std::string OemToChar(std::string_view oem) { return rtlcp::MapBytes(oem, rtlcp::kOemToAnsi); }

// ISO-8859-1 bytes are taken as they stand: 1252 agrees with it on every printable
// character, and documents labelled Latin-1 that use 0x80-0x9F were written in 1252.
bool EncodingToAnsi(std::string_view bytes, std::string_view encoding, std::string& ansi) {
  if (rtlcp::IsEncodingName(encoding, {"UTF-8", "UTF8"})) {
    ansi = Utf8ToAnsi(bytes);
  } else if (rtlcp::IsEncodingName(encoding, {"windows-1252", "cp1252", "x-cp1252", "ISO-8859-1",
                                              "ISO8859-1", "ISO_8859-1", "latin1", "l1"})) {
    ansi.assign(bytes);
  } else if (rtlcp::IsEncodingName(encoding, {"IBM850", "cp850", "850", "csPC850Multilingual"})) {
    ansi = OemToChar(bytes);
  } else if (rtlcp::IsEncodingName(encoding, {"US-ASCII", "ASCII", "us", "ANSI_X3.4-1968"})) {
    ansi.assign(bytes);
    for (char& c : ansi)
      if ((unsigned char)c >= 0x80) c = '?';
  } else {
    return false;
  }
  return true;
}

char AnsiUpperChar(char c) { return char(rtlcp::kUpper[(unsigned char)c]); }

char AnsiLowerChar(char c) { return char(rtlcp::kLower[(unsigned char)c]); }

std::string AnsiUpperCase(std::string_view s) { return rtlcp::MapBytes(s, rtlcp::kUpper); }

std::string AnsiLowerCase(std::string_view s) { return rtlcp::MapBytes(s, rtlcp::kLower); }

int AnsiCompareStr(std::string_view a, std::string_view b) { return rtlcp::Collate(a, b, true); }

int AnsiCompareText(std::string_view a, std::string_view b) { return rtlcp::Collate(a, b, false); }

uint32_t AnsiCollationWord(std::string_view s, size_t from) {
  uint32_t word = 0;
  for (size_t i = from; i < from + 4; ++i)
    word = word << 8 | (i < s.size() ? rtlcp::kPrimary[(unsigned char)s[i]] : 0);
  return word;
}

size_t AnsiCollationCommonStart(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = rtlcp::FirstDifference(a.data(), b.data(), n);
  while (i < n && rtlcp::kPrimary[(unsigned char)a[i]] == rtlcp::kPrimary[(unsigned char)b[i]]) ++i;
  return i;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (rtlcp::kLower[(unsigned char)a[i]] != rtlcp::kLower[(unsigned char)b[i]]) return false;
  return true;
}

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong
// forms, surrogates and values past U+10FFFF included), or npos.
size_t InvalidUtf8Offset(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = (unsigned char)bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > bytes.size()) return i;
    const unsigned char second = (unsigned char)bytes[i + 1];
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return i;
    for (size_t k = 2; k < length; ++k)
      if (((unsigned char)bytes[i + k] & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::string_view::npos;
}

namespace {
namespace rtlcp {

struct TCodePageName {
  unsigned CodePage;
  const char* IconvName;
};

constexpr TCodePageName kIconvCodePages[] = {
    {874, "CP874"},   {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},
    {1250, "CP1250"}, {1251, "CP1251"}, {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"},
    {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}, {1361, "JOHAB"},  {10000, "MACINTOSH"}};

constexpr std::pair<int, unsigned> kCharsetCodePages[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};

unsigned ResolveCodePage(unsigned codePage) {
  switch (codePage) {
    case CP_ACP:
      return GetACP();
    case CP_OEMCP:
      return GetOEMCP();
    case CP_MACCP:
      return 10000;
    default:
      return codePage;
  }
}

const char* IconvName(unsigned codePage) {
  for (const TCodePageName& entry : kIconvCodePages)
    if (entry.CodePage == codePage) return entry.IconvName;
  return nullptr;
}

// One conversion through iconv. Undefined input is replaced (U+FFFD going to UTF-16, "?"
// going to a code page) and skipped by its own unit size, so a damaged text converts whole.
class TIconv {
public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {
    if (FHandle == iconv_t(-1)) RaiseLastOSError();
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  std::string Convert(std::string_view input, std::string_view replacement, size_t unitSize) {
    std::string out(input.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t result = iconv(FHandle, &in, &inLeft, &outPtr, &outLeft);
      used = out.size() - outLeft;
      if (result != size_t(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (a sequence cut off by the end): replace one unit and go on.
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2);
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      size_t skip = std::min(unitSize, inLeft);
      // A character beyond the code page that UTF-16 writes as a pair is one "?".
      if (unitSize == 2 && inLeft >= 4 && (uint8_t(in[1]) & 0xFC) == 0xD8 &&
          (uint8_t(in[3]) & 0xFC) == 0xDC)
        skip = 4;
      in += skip;
      inLeft -= skip;
      iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

private:
  iconv_t FHandle;
};

[[noreturn]] void UnsupportedCodePage(unsigned codePage) {
  throw EConvertError(Format("Code page %d is not supported", {int(codePage)}));
}

}  // namespace rtlcp
}  // namespace

unsigned GetACP() { return 1252; }

unsigned GetOEMCP() { return 850; }

bool IsValidCodePage(unsigned codePage) {
  codePage = rtlcp::ResolveCodePage(codePage);
  return codePage == 1252 || codePage == 850 || rtlcp::IconvName(codePage);
}

std::u16string CodePageToWide(unsigned codePage, std::string_view bytes) {
  codePage = rtlcp::ResolveCodePage(codePage);
  if (codePage == 1252) return AnsiToWide(bytes);
  std::u16string wide;
  if (codePage == 850) {
    wide.reserve(bytes.size());
    for (unsigned char c : bytes) wide += c < 0x80 ? char16_t(c) : rtlcp::kCp850High[c - 0x80];
    return wide;
  }
  const char* name = rtlcp::IconvName(codePage);
  if (!name) rtlcp::UnsupportedCodePage(codePage);
  if (bytes.empty()) return wide;
  rtlcp::TIconv converter("UTF-16LE", name);
  const std::string units = converter.Convert(bytes, std::string_view("\xFD\xFF", 2), 1);
  wide.resize(units.size() / 2);
  for (size_t i = 0; i < wide.size(); ++i)
    wide[i] = char16_t(uint8_t(units[2 * i]) | uint8_t(units[2 * i + 1]) << 8);
  return wide;
}

std::string WideToCodePage(unsigned codePage, std::u16string_view wide) {
  codePage = rtlcp::ResolveCodePage(codePage);
  if (codePage == 1252) return WideToAnsi(wide);
  std::string bytes;
  if (codePage == 850) {
    bytes.reserve(wide.size());
    for (char16_t u : wide) {
      const int b = rtlcp::WideToCp850(u);
      bytes += b < 0 ? '?' : char(b);
    }
    return bytes;
  }
  const char* name = rtlcp::IconvName(codePage);
  if (!name) rtlcp::UnsupportedCodePage(codePage);
  if (wide.empty()) return bytes;
  std::string units(wide.size() * 2, '\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    units[2 * i] = char(wide[i] & 0xFF);
    units[2 * i + 1] = char(wide[i] >> 8);
  }
  rtlcp::TIconv converter(name, "UTF-16LE");
  return converter.Convert(units, "?", 2);
}

bool CharsetCodePage(int charset, unsigned& codePage) {
  for (const auto& [set, page] : rtlcp::kCharsetCodePages)
    if (set == charset) {
      codePage = page;
      return true;
    }
  return false;
}
