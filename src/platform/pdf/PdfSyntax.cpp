// std::to_chars with a precision rounds exactly as printf does on the double's binary value, and
// it never consults the locale; the shortcuts below write the same digits faster for the values
// pages are made of, and nothing here allocates per character.
#include "platform/pdf/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/rtl/DateTime.h"

namespace pdf {

namespace {

constexpr double PowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// Below 2^40 a double's rounding error is under 2^-12, far from deciding a last place.
constexpr double ExactScaled = 1099511627776.0;
constexpr char HexDigits[] = "0123456789ABCDEF";

double Finite(double value) { return std::isfinite(value) ? value : 0; }

// Most coordinates are far from a tie between two last places: in this range the product with
// the power of ten is off by less than 2e-8, so rounding it decides as rounding the exact value
// would. Numbers near a tie, and large ones, take the exact path.
std::optional<int64_t> NearUnits(double value, int decimals) {
  const double scaled = value * PowersOfTen[decimals];
  if (!(std::fabs(scaled) < 1e8)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= 1e-6) return std::nullopt;
  return int64_t(whole) + (fraction > 0.5 ? 1 : 0);
}

// units / 10^decimals with exactly decimals places, written from the last digit back.
void AppendUnits(std::string& out, int64_t units, int decimals) {
  char text[32];
  char* const end = text + sizeof text;
  char* p = end;
  uint64_t rest = uint64_t(units < 0 ? -units : units);
  for (int i = 0; i < decimals; ++i, rest /= 10) *--p = char('0' + rest % 10);
  *--p = '.';
  do {
    *--p = char('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (units < 0) *--p = '-';
  out.append(p, size_t(end - p));
}

// A double needs at most 309 integer digits, a sign, a point and the decimals.
std::string_view FixedText(char (&text)[340], double value, int decimals) {
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string_view written(text, size_t(end - text));
  if (written.front() == '-' && written.find_first_not_of("0.", 1) == std::string_view::npos)
    written.remove_prefix(1);
  return written;
}

// The delimiters of PDF syntax, and "#", which starts an escape inside a name.
bool IsNameDelimiter(unsigned char c) {
  return std::string_view("()<>[]{}/%#").find(char(c)) != std::string_view::npos;
}

void AppendTwoDigits(std::string& out, int value) {
  out += char('0' + value / 10 % 10);
  out += char('0' + value % 10);
}

}  // namespace

void AppendInt(std::string& out, int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A value whose product by the power of ten is a whole number well inside double precision has
// exactly that number as its places, which integer digits write faster than fixed-point
// formatting.
void AppendReal(std::string& out, double value, int decimals) {
  value = Finite(value);
  const double scaled = value * PowersOfTen[decimals];
  if (std::abs(scaled) < ExactScaled && scaled == std::trunc(scaled)) {
    const auto units = static_cast<int64_t>(scaled);
    AppendUnits(out, units, decimals);
    for (; decimals > 0 && out.back() == '0'; --decimals) out.pop_back();
    if (out.back() == '.') out.pop_back();
    return;
  }
  char text[340];
  std::string_view written = FixedText(text, value, decimals);
  if (written.find('.') != std::string_view::npos) {
    written.remove_suffix(written.size() - 1 - written.find_last_not_of('0'));
    if (written.back() == '.') written.remove_suffix(1);
  }
  out.append(written);
}

void AppendFixed(std::string& out, double value, int decimals) {
  value = Finite(value);
  if (const std::optional<int64_t> near = NearUnits(value, decimals)) {
    AppendUnits(out, *near, decimals);
    return;
  }
  char text[340];
  out.append(FixedText(text, value, decimals));
}

std::string Fixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

int64_t FixedUnits(double value, int decimals) {
  value = Finite(value);
  if (const std::optional<int64_t> near = NearUnits(value, decimals)) return *near;
  std::string text;
  AppendFixed(text, value, decimals);
  text.erase(text.size() - size_t(decimals) - 1, 1);
  int64_t units = 0;
  std::from_chars(text.data(), text.data() + text.size(), units);
  return units;
}

// Runs of plain bytes are appended whole; only the bytes that need an escape go one by one.
void AppendLiteralString(std::string& out, std::string_view bytes) {
  out += '(';
  size_t run = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool control = c < 0x20 || c == 0x7F;
    if (!control && c != '(' && c != ')' && c != '\\') continue;
    out.append(bytes.substr(run, i - run));
    out += '\\';
    if (control) {
      out += char('0' + (c >> 6));
      out += char('0' + ((c >> 3) & 7));
      out += char('0' + (c & 7));
    } else {
      out += char(c);
    }
    run = i + 1;
  }
  out.append(bytes.substr(run));
  out += ')';
}

std::string LiteralString(std::string_view bytes) {
  std::string out;
  AppendLiteralString(out, bytes);
  return out;
}

std::string HexString(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2 + 2);
  out += '<';
  for (const char byte : bytes) AppendHex(out, uint8_t(byte));
  out += '>';
  return out;
}

void AppendHexTextString(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size() * 4 + 6);
  out += "<FEFF";
  for (const char16_t unit : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += HexDigits[(unit >> shift) & 15];
  out += '>';
}

std::string HexTextString(std::u16string_view text) {
  std::string out;
  AppendHexTextString(out, text);
  return out;
}

std::string Utf16BEText(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (const char16_t unit : text) {
    out += char(unit >> 8);
    out += char(unit & 0xFF);
  }
  return out;
}

void AppendHex(std::string& out, uint8_t value) {
  out += HexDigits[value >> 4];
  out += HexDigits[value & 15];
}

void AppendName(std::string& out, std::string_view name) {
  out += '/';
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c < 0x7F && !IsNameDelimiter(c)) {
      out += ch;
      continue;
    }
    out += '#';
    AppendHex(out, c);
  }
}

void AppendDate(std::string& out, double dateTime) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(dateTime, year, month, day);
  DecodeTime(dateTime, hour, minute, second, msec);
  out += "D:";
  AppendTwoDigits(out, year / 100);
  AppendTwoDigits(out, year % 100);
  for (int part : {month, day, hour, minute, second}) AppendTwoDigits(out, part);
}

void AppendRef(std::string& out, int number) {
  AppendInt(out, number);
  out += " 0 R";
}

std::string Ref(int number) {
  std::string out;
  AppendRef(out, number);
  return out;
}

void AppendObjectHeader(std::string& out, int number) {
  AppendInt(out, number);
  out += " 0 obj";
}

std::string ObjectHeader(int number) {
  std::string out;
  AppendObjectHeader(out, number);
  return out;
}

}  // namespace pdf
