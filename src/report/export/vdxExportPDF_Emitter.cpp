// std::to_chars with a precision rounds exactly as printf does on the double's binary value, and
// it never consults the locale.
#include "report/export/vdxExportPDF_Emitter.h"

#include <charconv>
#include <cmath>

namespace vdxpdf {

void AppendNumber(std::string& out, double value) {
  // "nan" or "inf" would break the content's syntax for every reader; such a value has no place.
  if (!std::isfinite(value)) value = 0;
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

void AppendInt(std::string& out, int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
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
