// The engine's loose type rules and the reading of constant texts.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"

class TqsScript;

// The base type of the entry of that name in the script or its parents; fvtClass when there
// is none (an unknown type name is taken for a class the front end resolves later).
TqsVarType TypeOfName(std::string_view name, const TqsScript& script);

// A type as the rules compare it: a base type and, for classes and enumerations, a name (only
// its first 32 characters count).
struct TqsTypeRec {
  TqsVarType BaseType;
  std::string TypeName;
};

// Both names are class entries of the script and the source's host class is the target's or
// descends from it, or the source entry reaches the target through the ancestor names the
// classes were registered with.
bool ClassInheritsFrom(std::string_view targetName, std::string_view sourceName,
                       const TqsScript& script);
// Whether a value of the source type may stand where the target type is expected: Variant
// fits everything and takes everything; Integer and Int64 take each other, Float and Enum;
// Float takes Integer; Char and String take each other; a class takes its registered
// descendants; an enumeration takes Integer, Int64 and the same enumeration; Constructor takes
// nothing.
bool TypesCompatible(const TqsTypeRec& target, const TqsTypeRec& source, const TqsScript& script);
// TypesCompatible of the entries' types, except that a Float never fits an Integer or Int64.
bool IsAssignable(const TqsCustomVariable& target, const TqsCustomVariable& source,
                  const TqsScript& script);

// Format's argument list made from a one-dimensional Variant array: integers of 32 bits or
// less as integers, Int64 as Int64, floats, currency and dates as floats, texts whole, Booleans
// as Booleans, anything else as the integer 0. Keeps the texts the list refers to.
class TqsFormatArgs {
public:
  explicit TqsFormatArgs(const Variant& values);
  std::span<const TVarRec> Items() const { return FItems; }

private:
  std::deque<std::string> FTexts;
  std::deque<std::u16string> FWideTexts;
  std::vector<TVarRec> FItems;
};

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
