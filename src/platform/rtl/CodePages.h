// Conversions between the system's text forms: ANSI (Windows-1252), wide (UTF-16), UTF-8 at
// the operating system's edges, and the OEM code page 850 of dBase tables. Also the ANSI
// case rules, which fold accented letters as the Windows code page does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Windows-1252 <-> UTF-16. The five bytes 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// map to the C1 controls of the same value and back, so every byte string survives a round
// trip. Characters 1252 lacks become "?".
std::u16string AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::u16string_view wide);
char16_t AnsiCharToWide(unsigned char c);

// UTF-8 edges. Malformed UTF-8 sequences decode as U+FFFD (and so as "?" in ANSI).
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// The offset of the first byte of utf8 that belongs to no well-formed UTF-8 sequence (overlong
// forms, surrogates and values past U+10FFFF included), or npos when all of it is UTF-8.
size_t InvalidUtf8Offset(std::string_view utf8);
// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& utf8, char32_t codePoint);

// ANSI <-> OEM code page 850, byte for byte (the length never changes). Characters present in
// both convert exactly; an ANSI character 850 lacks takes its best fit (typographic quotes,
// dashes, "ˆ", "˜", "‰", "‹", "›" and "…" to their ASCII forms, "Š" "Ž" "Œ" "Ÿ" and their lower
// case to the base letter, "•" to "·"), or "?" where there is none ("€", "†", "‡", "™", the
// undefined bytes). OEM characters without an ANSI form: box-drawing lines become "-" and
// "|", their corners, tees and crossings "+", "ı" "i", "‗" "_", shades and blocks "?".
std::string CharToOem(std::string_view ansi);
std::string OemToChar(std::string_view oem);

// The system's numbered code pages, as text of a font's character set comes in them. The ANSI
// code page is 1252 and the OEM one 850, whatever the machine's locale; 874, 932, 936, 949, 950
// and 1250-1258 and Mac Roman (10000) come from the C library's converters.
inline constexpr unsigned CP_ACP = 0;    // the ANSI code page
inline constexpr unsigned CP_OEMCP = 1;  // the OEM code page
inline constexpr unsigned CP_MACCP = 2;  // the Macintosh code page
unsigned GetACP();
unsigned GetOEMCP();
bool IsValidCodePage(unsigned codePage);
// Bytes of codePage to UTF-16: a byte or sequence the code page does not define becomes U+FFFD.
// 1252 converts as AnsiToWide does. Raises EConvertError for a code page IsValidCodePage refuses.
std::u16string CodePageToWide(unsigned codePage, std::string_view bytes);
// UTF-16 to bytes of codePage: a character the code page lacks becomes "?".
std::string WideToCodePage(unsigned codePage, std::u16string_view wide);
// The ANSI code page of a font character set (0 ANSI, 128 Shift-JIS, 129 Hangul, 130 Johab,
// 134 GB2312, 136 Big5, 161 Greek, 162 Turkish, 163 Vietnamese, 177 Hebrew, 178 Arabic,
// 186 Baltic, 204 Russian, 222 Thai, 238 East European); false for any other.
bool CharsetCodePage(int charset, unsigned& codePage);

// Bytes of a named encoding ("UTF-8", "ISO-8859-1", "windows-1252", "IBM850", "US-ASCII",
// names compared case-insensitively, with their usual aliases) to ANSI. Returns false for an
// encoding it does not know.
bool EncodingToAnsi(std::string_view bytes, std::string_view encoding, std::string& ansi);

// ANSI case, as the code page folds it: letters with accents fold too (0xE0-0xFE <-> 0xC0-0xDE
// except "÷"/"×"), "š" "œ" "ž" <-> "Š" "Œ" "Ž", "ÿ" <-> "Ÿ"; "ß", "µ", "ª" and "º" have none.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// Collation of ANSI text, < 0, 0, > 0, for sorting names as users expect. Texts are compared
// first by their letters with case and accents set aside ("é" sorts between "e" and "f",
// punctuation and digits before letters, other bytes by value), then by accent (none first),
// then by case (lower first). Str gives 0 only for equal bytes; Text ignores case.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
// Four bytes of s from position from by the collation's first level (letters without case or
// accent), the first in the highest byte; bytes past the end count as 0. Where two texts agree
// by that level before from and their words differ, both comparisons above order the texts as
// the words; equal words leave the order open (a text may end where another holds a byte 0).
uint32_t AnsiCollationWord(std::string_view s, size_t from);
// How many bytes at the start a and b both hold and agree on by the collation's first level.
size_t AnsiCollationCommonStart(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
