#include "script/qs_types.h"

#include <cstdint>
#include <string>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_script.h"

TqsVarType TypeOfName(std::string_view name, const TqsScript& script) {
  const TqsCustomVariable* entry = script.Find(name);
  return entry ? entry->BaseType : fvtClass;
}

Variant ConstantTextToVariant(std::string_view text) {
  if (text.empty()) return Null();
  if (text.front() == '\'')
    return Variant(std::string(text.substr(1, text.size() >= 2 ? text.size() - 2 : 0)));
  int64_t whole = 0;
  if (TryStrToInt64(text, whole)) {
    if (whole >= INT32_MIN && whole <= INT32_MAX) return Variant(int(whole));
    return Variant(static_cast<long long>(whole));
  }
  TFormatSettings settings = FormatSettings;
  settings.DecimalSeparator = '.';
  return Variant(StrToFloat(text, settings));
}
