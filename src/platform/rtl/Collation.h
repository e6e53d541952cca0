// Internal to the runtime layer: the collation of CodePages.h as sort keys, for the string list,
// which sorts many texts and makes each text's key once. Not for subsystems; they compare with
// AnsiCompareStr and AnsiCompareText.
#pragma once

#include <string>
#include <string_view>

// Appends to keys the letters of s as the first level of that collation sees them, one byte
// for each byte of s: two keys compared byte by byte (a key that is the start of the other
// first) order as AnsiCompareStr and AnsiCompareText do, except where the keys are equal, where
// those two go on to accent and case.
void AppendAnsiCollationKey(std::string& keys, std::string_view s);
