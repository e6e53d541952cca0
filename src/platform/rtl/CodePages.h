// Conversions between the system's text forms: ANSI (Windows-1252), wide (UTF-16), UTF-8 at
// the operating system's edges, and the OEM code page 850 of dBase tables. Also the ANSI
// case rules, which fold accented letters as the Windows code page does.
#pragma once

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

// ANSI <-> OEM code page 850. Characters present in both convert exactly; an ANSI character
// 850 lacks takes its best fit (accents dropped, typographic quotes and dashes to their ASCII
// forms), or "?" where there is none.
std::string CharToOem(std::string_view ansi);
std::string OemToChar(std::string_view oem);

// Bytes of a named encoding ("UTF-8", "ISO-8859-1", "windows-1252", "IBM850", "US-ASCII",
// names compared case-insensitively, with their usual aliases) to ANSI. Returns false for an
// encoding it does not know.
bool EncodingToAnsi(std::string_view bytes, std::string_view encoding, std::string& ansi);

// ANSI case: letters with accents fold too (0xE7 <-> 0xC7); "ß" and "ÿ" keep their case as
// in the code page.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// Compare by the ANSI case rules: < 0, 0, > 0. Text ignores case.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
