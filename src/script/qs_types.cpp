#include "script/qs_types.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_parser.h"
#include "script/qs_script.h"

namespace {

// The default after "=": a number, a string, a negative number, or the current value of the
// entry a name gives (Null when no entry has it).
Variant ReadDefaultValue(TqsParser& parser, const TqsScript& script) {
  std::string number = parser.GetNumber();
  if (!number.empty()) return ConstantTextToVariant(number);
  std::string text = parser.GetString();
  if (!text.empty()) return ConstantTextToVariant(text);
  parser.SkipSpaces();
  int start = parser.Position();
  if (parser.ReadPunctuation() == "-") {
    number = parser.GetNumber();
    if (!number.empty()) return ConstantTextToVariant("-" + number);
  }
  parser.SetPosition(start);
  TqsCustomVariable* entry = script.Find(parser.ReadWord());
  return entry ? entry->GetValue() : Null();
}

// Reads the groups after "(" up to ")" or the end of the text.
void ReadParameters(TqsParser& parser, TqsCustomVariable& routine, const TqsScript& script) {
  std::vector<std::string> names;
  bool byReference = false;
  for (;;) {
    std::string word = parser.ReadWord();
    if (!word.empty()) {
      if (SameText(word, "var"))
        byReference = true;
      else if (!SameText(word, "const"))
        names.push_back(word);
      continue;
    }
    parser.SkipSpaces();
    std::string mark = parser.ReadPunctuation();
    if (mark == ":") {
      std::string typeName = parser.ReadWord();
      Variant defaultValue = Null();
      parser.SkipSpaces();
      int afterType = parser.Position();
      if (parser.ReadPunctuation() == "=")
        defaultValue = ReadDefaultValue(parser, script);
      else
        parser.SetPosition(afterType);
      for (size_t i = 0; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        auto param =
            std::make_unique<TqsParamItem>(names[i], typeName, TypeOfName(typeName, script),
                                           byReference, last && !VarIsNull(defaultValue));
        if (last) param->DefaultValue = defaultValue;
        routine.Add(std::move(param));
      }
      names.clear();
      byReference = false;
    } else if (mark == ";") {
      names.clear();
      byReference = false;
    } else if (mark != ",") {
      return;
    }
  }
}

}  // namespace

bool ClassInheritsFrom(std::string_view targetName, std::string_view sourceName,
                       const TqsScript& script) {
  TqsClassVariable* target = script.FindClass(targetName);
  TqsClassVariable* source = script.FindClass(sourceName);
  if (!target || !source) return false;
  if (source->HostClass->InheritsFrom(target->HostClass)) return true;
  // The scripts' own class tree counts too: string lists and pictures are persistent objects
  // there, though the platform's classes do not descend from TPersistent. The walk is bounded,
  // since ancestor names are only texts and may go round.
  TqsClassVariable* entry = source;
  for (int depth = 0; entry && depth < 64; ++depth) {
    if (entry == target) return true;
    entry = entry->AncestorName.empty() ? nullptr : script.FindClass(entry->AncestorName);
  }
  return false;
}

bool TypesCompatible(const TqsTypeRec& target, const TqsTypeRec& source, const TqsScript& script) {
  TqsVarType from = source.BaseType;
  if (from == fvtVariant && target.BaseType != fvtConstructor) return true;
  switch (target.BaseType) {
    case fvtInt:
    case fvtInt64:
      return from == fvtInt || from == fvtFloat || from == fvtEnum || from == fvtInt64;
    case fvtBool:
      return from == fvtBool;
    case fvtFloat:
      return from == fvtInt || from == fvtFloat;
    case fvtChar:
    case fvtString:
      return from == fvtChar || from == fvtString;
    case fvtClass:
      return from == fvtClass && ClassInheritsFrom(target.TypeName, source.TypeName, script);
    case fvtArray:
      return from == fvtArray;
    case fvtVariant:
      return true;
    case fvtEnum:
      return from == fvtInt || from == fvtInt64 ||
             (from == fvtEnum && SameText(std::string_view(target.TypeName).substr(0, 32),
                                          std::string_view(source.TypeName).substr(0, 32)));
    default:
      return false;
  }
}

bool IsAssignable(const TqsCustomVariable& target, const TqsCustomVariable& source,
                  const TqsScript& script) {
  if ((target.BaseType == fvtInt || target.BaseType == fvtInt64) && source.BaseType == fvtFloat)
    return false;
  return TypesCompatible({target.BaseType, target.TypeText}, {source.BaseType, source.TypeText},
                         script);
}

TqsFormatArgs::TqsFormatArgs(const Variant& values) {
  for (int i = VarArrayLowBound(values); i <= VarArrayHighBound(values); ++i) {
    Variant value = values.GetElement(i);
    switch (value.Type()) {
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
        FItems.emplace_back(int(value.AsInteger()));
        break;
      case varLongWord:
      case varInt64:
        FItems.emplace_back(static_cast<long long>(value.AsInt64()));
        break;
      case varSingle:
      case varDouble:
      case varCurrency:
      case varDate:
        FItems.emplace_back(value.AsDouble());
        break;
      case varString:
        FItems.emplace_back(std::string_view(FTexts.emplace_back(value.AsString())));
        break;
      case varOleStr:
        FItems.emplace_back(FWideTexts.emplace_back(value.AsWideString()));
        break;
      case varBoolean:
        FItems.emplace_back(value.AsBoolean());
        break;
      default:
        FItems.emplace_back(0);
        break;
    }
  }
}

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

std::unique_ptr<TqsCustomVariable> ParseDeclarationSyntax(std::string_view text,
                                                          const TqsScript& script) {
  TqsParser parser;
  if (script.WideIdentifiers) parser.AddWideIdentChars();
  parser.SetText(text);
  std::string kind = parser.ReadWord();
  bool macro = SameText(kind.substr(0, std::min<size_t>(kind.size(), 5)), "macro");
  if (macro) kind.erase(0, 5);
  std::string name = parser.ReadWord();
  std::string resultType;
  if (SameText(kind, "function")) {
    size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
      TqsParser tail;
      if (script.WideIdentifiers) tail.AddWideIdentChars();
      tail.SetText(text.substr(colon + 1));
      resultType = tail.ReadWord();
    }
  }
  auto routine =
      std::make_unique<TqsCustomVariable>(name, resultType, TypeOfName(resultType, script));
  routine->TakesSourceText = macro;
  parser.SkipSpaces();
  if (parser.ReadPunctuation() == "(") ReadParameters(parser, *routine, script);
  return routine;
}
