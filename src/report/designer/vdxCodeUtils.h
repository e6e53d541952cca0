// What the designer knows of the script languages' texts: for now the empty script a new report
// or a language switch starts from. The event-handler templates join it later.
#pragma once

#include <string_view>

class TStrings;

// Replaces lines with the empty script of language: its main block for a language that has one
// ("begin", "", "end." for PascalScript; "{", "", "}" for C++Script), nothing otherwise.
void GetEmptyScript(TStrings& lines, std::string_view language);
