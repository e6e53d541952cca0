// Enumeration names: the TEnumInfo the published-property layer reads, and the one declaration
// that makes an enumeration and its names from the same identifier list, so that the names
// templates and scripts store can never drift from the enumerators. Nothing of the class
// registry lives here, so that the lowest layers (graphics, gui) can declare their enumerations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of an enumeration type, ordinal n named Names()[n]. Each published enumeration E
// has a function `const TEnumInfo& EnumTypeInfo(E)` beside it, found by argument lookup; the
// macros below make it.
class TEnumInfo {
public:
  // names: the enumerators separated by commas, as a macro's argument list spells them.
  TEnumInfo(std::string name, std::string_view names);

  const std::string& Name() const { return FName; }
  int Count() const { return int(FNames.size()); }
  const std::vector<std::string>& Names() const { return FNames; }

private:
  std::string FName;
  std::vector<std::string> FNames;
};

// Boolean as the enumeration False, True.
const TEnumInfo& EnumTypeInfo(bool);

// The name of ordinal value; "" when it lies outside the enumeration.
std::string GetEnumName(const TEnumInfo& info, int value);
// The ordinal of name (compared ignoring ASCII case), -1 when it names no element.
int GetEnumValue(const TEnumInfo& info, std::string_view name);

namespace enumerations_detail {

constexpr bool IsIdentifierChar(char c, bool first) {
  return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (!first && c >= '0' && c <= '9');
}

// True when text is identifiers separated by commas and blanks: no explicit values, which
// would break "ordinal n is the n-th name", and no empty element.
constexpr bool IsEnumeratorList(std::string_view text) {
  bool expectName = true;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (expectName && IsIdentifierChar(c, true)) {
      while (i < text.size() && IsIdentifierChar(text[i], false)) ++i;
      expectName = false;
    } else if (!expectName && c == ',') {
      ++i;
      expectName = true;
    } else {
      return false;
    }
  }
  return !expectName;
}

}  // namespace enumerations_detail

// PUBLISHED_ENUM(TPenStyle, psSolid, psDash, ...); declares the unscoped enumeration and its
// names, the enumerators' own spellings in declaration order, under the type's name.
// PUBLISHED_ENUM_CLASS does the same for a scoped enumeration. The enumerators take no explicit
// values and the type no explicit underlying type: stored forms hold ordinals 0, 1, 2...
#define PUBLISHED_ENUM(Name, ...) \
  enum Name { __VA_ARGS__ };      \
  PUBLISHED_ENUM_NAMES_(Name, #__VA_ARGS__)
#define PUBLISHED_ENUM_CLASS(Name, ...) \
  enum class Name { __VA_ARGS__ };      \
  PUBLISHED_ENUM_NAMES_(Name, #__VA_ARGS__)
#define PUBLISHED_ENUM_NAMES_(Name, names)                    \
  inline const TEnumInfo& EnumTypeInfo(Name) {                \
    static const TEnumInfo info(#Name, names);                \
    return info;                                              \
  }                                                           \
  static_assert(enumerations_detail::IsEnumeratorList(names), \
                #Name " must list plain enumerators: its names are their spellings")
