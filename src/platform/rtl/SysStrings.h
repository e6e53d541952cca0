// String helpers of the runtime layer over ANSI strings: trimming, ASCII case, integer text
// conversions with the platform's rules and texts, replacing and quoting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Remove characters <= " " (spaces and control characters) from the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII-only case (accented letters unchanged); see CodePages.h for the ANSI rules.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits);
// Accept leading blanks, a sign, decimal digits or hexadecimal after "$", "0x" or "0X";
// raise EConvertError "'%s' is not a valid integer value" otherwise or on overflow.
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t def);
int64_t StrToInt64Def(std::string_view text, int64_t def);
bool TryStrToInt(std::string_view text, int32_t& result);
bool TryStrToInt64(std::string_view text, int64_t& result);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags);
// 1-based position of sub in s, 0 when absent.
size_t Pos(std::string_view sub, std::string_view s);
std::string StringOfChar(char c, int count);
// 'It''s' quoting, with the quote doubled inside.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// Takes a quoted string from the front of s; returns s unchanged when it does not start with
// the quote.
std::string AnsiDequotedStr(std::string_view s, char quote);
