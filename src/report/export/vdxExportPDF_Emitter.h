// The syntax the PDF export writes: numbers with two decimals, plain integers and the two forms of
// text strings. Numbers never pass through the C locale. Only the PDF export's files include it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace report {

namespace vdxpdf {

// Pixels at 96 per inch to points.
inline constexpr double PdfPointsPerPixel = 0.75;

// printf's "%.2f" with a point whatever the locale; a value that rounds to zero has no sign, and
// one that is not finite is written as zero.
void AppendNumber(std::string& out, double value);
std::string Number(double value);
// The number AppendNumber writes for value, in hundredths.
int64_t Hundredths(double value);
void AppendInt(std::string& out, int64_t value);
// A content stream's operator line: the operands, a blank, the operator and CR LF; the numbers
// as AppendNumber writes them, each followed by a blank.
void AppendOp(std::string& out, std::string_view operands, std::string_view op);
void AppendOpNumbers(std::string& out, std::initializer_list<double> operands, std::string_view op);
// "n 0 R" and "n 0 obj".
std::string PdfRef(int number);
std::string PdfObjectHeader(int number);
// "<FEFF" and four upper-case hexadecimal digits per UTF-16 code unit, then ">".
std::string HexTextString(std::u16string_view text);
// The bytes FE FF and the code units high byte first: what an encrypted text string encrypts.
std::string Utf16BEText(std::u16string_view text);
// "(", the bytes with line feed, carriage return, parentheses and backslash escaped, ")".
std::string LiteralString(std::string_view bytes);

}  // namespace vdxpdf

}  // namespace report
