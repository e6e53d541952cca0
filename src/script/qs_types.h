// The engine's loose type rules and the reading of constant texts.
#pragma once

#include <memory>
#include <string_view>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"

class TqsScript;

// The base type of the entry of that name in the script or its parents; fvtClass when there
// is none (an unknown type name is taken for a class the front end resolves later).
TqsVarType TypeOfName(std::string_view name, const TqsScript& script);

// "" gives Null; 'text' a string; otherwise an integer (32-bit when it fits, else 64-bit,
// "$" for hexadecimal), failing that a float written with "." whatever the decimal separator.
// Raises the platform's conversion error for anything else.
Variant ConstantTextToVariant(std::string_view text);

// A host routine's declaration, "function Name(a, b: Integer; var c: String = 'x'): Type" or a
// procedure, as an entry with one parameter child per declared name. A first word starting
// with "macro" marks a routine whose arguments arrive as source texts. Only the last name of
// a group takes its default, and a parameter is optional exactly when that default is not
// Null. The text is not checked: whatever was read is declared.
std::unique_ptr<TqsCustomVariable> ParseDeclarationSyntax(std::string_view text,
                                                          const TqsScript& script);
