// std::to_chars with a precision rounds exactly as printf does on the double's binary value, and
// it never consults the locale.
#include "report/export/vdxExportPDF_Emitter.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace report {

namespace vdxpdf {

namespace {

// Content streams hold many numbers, most of them far from a tie between two hundredths: in this
// range the product with 100 is off by less than 2e-8, so rounding it decides as rounding the
// exact value would. Numbers near a tie, and large ones, take the exact path: nothing here.
std::optional<int64_t> NearHundredths(double value) {
  const double scaled = value * 100;
  if (!(std::fabs(scaled) < 1e8)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= 1e-6) return std::nullopt;
  return int64_t(whole) + (fraction > 0.5 ? 1 : 0);
}

// "nan" or "inf" would break the content's syntax for every reader; such a value has no place.
double Finite(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

void AppendNumber(std::string& out, double value) {
  value = Finite(value);
  if (const std::optional<int64_t> near = NearHundredths(value)) {
    const int64_t hundredths = *near;
    // Written from the last digit back into a buffer and appended once.
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    uint64_t rest = uint64_t(hundredths < 0 ? -hundredths : hundredths);
    *--p = char('0' + rest % 10);
    *--p = char('0' + rest / 10 % 10);
    *--p = '.';
    rest /= 100;
    do {
      *--p = char('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (hundredths < 0) *--p = '-';
    out.append(p, size_t(end - p));
    return;
  }
  char text[340];
  const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  std::string_view written(text, size_t(end - text));
  if (written == "-0.00") written.remove_prefix(1);
  out.append(written);
}

std::string Number(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

int64_t Hundredths(double value) {
  value = Finite(value);
  if (const std::optional<int64_t> near = NearHundredths(value)) return *near;
  std::string text;
  AppendNumber(text, value);
  text.erase(text.size() - 3, 1);
  int64_t hundredths = 0;
  std::from_chars(text.data(), text.data() + text.size(), hundredths);
  return hundredths;
}

void AppendInt(std::string& out, int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendOp(std::string& out, std::string_view operands, std::string_view op) {
  out.append(operands).append(1, ' ').append(op).append("\r\n");
}

void AppendOpNumbers(std::string& out, std::initializer_list<double> operands,
                     std::string_view op) {
  for (const double value : operands) {
    AppendNumber(out, value);
    out += ' ';
  }
  out.append(op).append("\r\n");
}

std::string PdfRef(int number) {
  std::string text;
  AppendInt(text, number);
  return text + " 0 R";
}

std::string PdfObjectHeader(int number) {
  std::string text;
  AppendInt(text, number);
  return text + " 0 obj";
}

std::string HexTextString(std::u16string_view text) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  out.reserve(out.size() + text.size() * 4 + 1);
  for (const char16_t unit : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += Digits[(unit >> shift) & 15];
  out += '>';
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

std::string LiteralString(std::string_view bytes) {
  std::string out = "(";
  for (const char c : bytes) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '(':
        out += "\\(";
        break;
      case ')':
        out += "\\)";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  out += ')';
  return out;
}

}  // namespace vdxpdf

}  // namespace report
