// The bytes of PDF syntax that both PDF writers share: integers, reals, literal and text strings,
// names, dates, references and object headers. Numbers never pass through the C locale. It knows
// nothing of pages, fonts or the objects a document holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pdf {

// Plain decimal.
void AppendInt(std::string& out, int64_t value);
// Fixed point rounded to decimals places (0 to 6), then trailing zeros and a trailing point
// dropped: 0, 0.75, 0.3333, -2.5 at four places. A value that rounds to zero is written "0",
// without a sign; one that is not finite is written as zero, since "nan" or "inf" would break the
// syntax for every reader.
void AppendReal(std::string& out, double value, int decimals);
// Fixed point with exactly decimals places (1 to 6), as printf's "%.*f" rounds the double's
// binary value: 0.00, -2.50. A value that rounds to zero has no sign; one that is not finite is
// written as zero.
void AppendFixed(std::string& out, double value, int decimals);
std::string Fixed(double value, int decimals);
// The number AppendFixed writes for value, in units of its last place.
int64_t FixedUnits(double value, int decimals);
// A literal string in parentheses: "(", ")" and "\" get a backslash, bytes 0x00-0x1F and 0x7F
// become a backslash and three octal digits, every other byte passes unchanged. Binary data (an
// encrypted string) reads back whole: no line end stands bare in it.
void AppendLiteralString(std::string& out, std::string_view bytes);
std::string LiteralString(std::string_view bytes);
// "<", two upper-case hexadecimal digits per byte, ">".
std::string HexString(std::string_view bytes);
// "<FEFF" and four upper-case hexadecimal digits per UTF-16 code unit, then ">".
void AppendHexTextString(std::string& out, std::u16string_view text);
std::string HexTextString(std::u16string_view text);
// The bytes FE FF and the code units high byte first: what an encrypted text string encrypts.
std::string Utf16BEText(std::u16string_view text);
// Two upper-case hexadecimal digits.
void AppendHex(std::string& out, uint8_t value);
// A name: "/" and the bytes, where a byte that is not a printable ASCII character, a delimiter or
// "#" is written as "#" and two hexadecimal digits.
void AppendName(std::string& out, std::string_view name);
// The text of a PDF date, "D:" and the local date and time as yyyymmddhhnnss. A value outside
// the platform's date range raises EConvertError.
void AppendDate(std::string& out, double dateTime);
// "n 0 R".
void AppendRef(std::string& out, int number);
std::string Ref(int number);
// "n 0 obj".
void AppendObjectHeader(std::string& out, int number);
std::string ObjectHeader(int number);

}  // namespace pdf
