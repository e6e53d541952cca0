// The runtime's small string helpers over ANSI text. Integer parsing follows the platform's
// rules (leading blanks, sign, "$"/"0x" hexadecimal, nothing after the digits) and never
// depends on the C locale; ANSI case and collation live in CodePages.cpp.
#include "platform/rtl/SysStrings.h"

#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {
namespace rtlstr {

bool IsBlankOrControl(char c) { return (unsigned char)c <= ' '; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : c; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 0x20) : c; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int DigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  return base == 16 ? HexDigitValue(c) : -1;
}

// Parses into the bits of the value, refusing magnitudes above the limits. Decimal values
// must fit the signed range; hexadecimal ones may use every bit of the type ("$FFFFFFFF" is
// -1 as a 32-bit value), as hexadecimal text is how the platform writes bit patterns.
bool ParseInteger(std::string_view text, uint64_t signedMax, uint64_t unsignedMax, uint64_t& bits) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return false;
  uint64_t limit = base == 16 ? unsignedMax : signedMax + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0 || magnitude > (limit - unsigned(digit)) / base) return false;
    magnitude = magnitude * base + unsigned(digit);
  }
  bits = negative ? uint64_t(0) - magnitude : magnitude;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(std::string_view text) {
  throw EConvertError(Format(rtltext::InvalidInteger, {text}));
}

bool EqualAt(std::string_view s, size_t at, std::string_view pattern, bool ignoreCase) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    char a = s[at + k], b = pattern[k];
    if (a != b && !(ignoreCase && AnsiLowerChar(a) == AnsiLowerChar(b))) return false;
  }
  return true;
}

}  // namespace rtlstr
}  // namespace

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && rtlstr::IsBlankOrControl(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && rtlstr::IsBlankOrControl(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = rtlstr::AsciiUpper(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = rtlstr::AsciiLower(c);
  return out;
}

int CompareStr(std::string_view a, std::string_view b) {
  int d = a.compare(b);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Folds to upper case as the platform does, so "_" sorts after the letters.
int CompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = rtlstr::AsciiUpper(a[i]), y = rtlstr::AsciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Texts of different lengths differ at once, and equal bytes need no folding: names are compared
// this way far more often than they are sorted.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && rtlstr::AsciiUpper(a[i]) != rtlstr::AsciiUpper(b[i])) return false;
  return true;
}

std::string IntToStr(int64_t value) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* p = end;
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  do {
    *--p = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return std::string(p, end);
}

// Negative values show their 64-bit two's complement.
std::string IntToHex(int64_t value, int digits) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  uint64_t bits = uint64_t(value);
  do {
    *--p = "0123456789ABCDEF"[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  size_t length = size_t(end - p);
  size_t width = digits > 0 && size_t(digits) > length ? size_t(digits) : length;
  std::string out(width - length, '0');
  out.append(p, end);
  return out;
}

bool TryStrToInt(std::string_view text, int32_t& result) {
  uint64_t bits;
  if (!rtlstr::ParseInteger(text, std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<uint32_t>::max(), bits))
    return false;
  result = int32_t(uint32_t(bits));
  return true;
}

bool TryStrToInt64(std::string_view text, int64_t& result) {
  uint64_t bits;
  if (!rtlstr::ParseInteger(text, std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<uint64_t>::max(), bits))
    return false;
  result = int64_t(bits);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t result;
  if (!TryStrToInt(text, result)) rtlstr::RaiseInvalidInteger(text);
  return result;
}

int64_t StrToInt64(std::string_view text) {
  int64_t result;
  if (!TryStrToInt64(text, result)) rtlstr::RaiseInvalidInteger(text);
  return result;
}

int32_t StrToIntDef(std::string_view text, int32_t def) {
  int32_t result;
  return TryStrToInt(text, result) ? result : def;
}

int64_t StrToInt64Def(std::string_view text, int64_t def) {
  int64_t result;
  return TryStrToInt64(text, result) ? result : def;
}

// Case-insensitive matching uses the ANSI case rules, so "Ç" finds "ç".
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags) {
  if (oldPattern.empty()) return std::string(s);
  bool ignoreCase = (flags & rfIgnoreCase) != 0;
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i + oldPattern.size() <= s.size()) {
    if (rtlstr::EqualAt(s, i, oldPattern, ignoreCase)) {
      out.append(newPattern);
      i += oldPattern.size();
      if (!(flags & rfReplaceAll)) break;
    } else {
      out += s[i++];
    }
  }
  out.append(s.substr(i));
  return out;
}

size_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string StringOfChar(char c, int count) {
  return std::string(count > 0 ? size_t(count) : 0, c);
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out;
  out.reserve(s.size() + 2);
  out += quote;
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// A missing closing quote takes the text to the end.
std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 >= s.size() || s[i + 1] != quote) break;
      ++i;
    }
    out += s[i];
  }
  return out;
}
