// Each built-in function is registered with its own small handler, so a call goes straight to
// its code instead of comparing names. Dates come from the platform clock; Random is a
// generator of our own, so runs do not depend on the C library's.
#include "script/qs_sysfunctions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_binding.h"
#include "script/qs_ole.h"
#include "script/qs_script.h"
#include "script/qs_types.h"

namespace {

using qs_binding::Args;
using qs_binding::Int;
using qs_binding::Text;
using qs_binding::TextOf;
using Body = Variant (*)(Args& a);

struct Builtin {
  const char* Category;
  const char* Declaration;
  Body Call;
  // A function whose value is a piece of its first argument's text: how it cuts it.
  TqsTextPiece Piece = nullptr;
};

std::function<void(const std::string&)>& ShowMessageHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// splitmix64: small, fast and the same on every platform.
uint64_t& RandomState() {
  static uint64_t state = 0x9E3779B97F4A7C15ull;
  return state;
}

double NextRandom() {
  uint64_t z = (RandomState() += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) * 0x1.0p-53;
}

Variant IntegerValue(int64_t value) {
  if (value >= INT32_MIN && value <= INT32_MAX) return Variant(int(value));
  return Variant(static_cast<long long>(value));
}

double Float(Args& a, int i) { return a.GetParam(i).AsDouble(); }

std::string_view CopyPiece(std::string_view s, const Variant& from, const Variant& count) {
  const int64_t first = std::max(from.AsInteger(), 1);
  const int64_t length = count.AsInteger();
  if (first > int64_t(s.size()) || length <= 0) return {};
  return s.substr(size_t(first - 1), size_t(length));
}

Variant Copy(Args& a) {
  std::string held;
  return Variant(CopyPiece(TextOf(a, 0, held), a.GetParam(1), a.GetParam(2)));
}

Variant Delete(Args& a) {
  std::string s = Text(a, 0);
  int64_t from = Int(a, 1);
  int64_t count = Int(a, 2);
  if (from >= 1 && from <= int64_t(s.size()) && count > 0) {
    s.erase(size_t(from - 1), size_t(count));
    a.SetParam(0, Variant(s));
  }
  return Null();
}

Variant Insert(Args& a) {
  std::string into = Text(a, 1);
  int64_t at = std::clamp<int64_t>(Int(a, 2), 1, int64_t(into.size()) + 1);
  into.insert(size_t(at - 1), Text(a, 0));
  a.SetParam(1, Variant(into));
  return Null();
}

Variant NameCase(Args& a) {
  std::string s = AnsiLowerCase(Text(a, 0));
  for (size_t i = 0; i < s.size(); ++i)
    if (i == 0 || s[i - 1] == ' ') s[i] = AnsiUpperCase(std::string(1, s[i]))[0];
  return Variant(s);
}

Variant SetLength(Args& a) {
  Variant s = a.GetParam(0);
  int length = std::max(Int(a, 1), 0);
  if (VarType(s) == varOleStr) {
    std::u16string text = s.AsWideString();
    text.resize(size_t(length), u' ');
    a.SetParam(0, Variant(text));
  } else if (VarIsStr(s) || VarIsEmpty(s) || VarIsNull(s)) {
    std::string text = s.AsString();
    text.resize(size_t(length), ' ');
    a.SetParam(0, Variant(text));
  } else {
    int low = VarArrayLowBound(s);
    Variant resized = VarArrayCreate(low, low + length - 1, varVariant);
    for (int i = low; i < low + length && i <= VarArrayHighBound(s); ++i)
      resized.PutElement(i, s.GetElement(i));
    a.SetParam(0, resized);
  }
  return Null();
}

Variant Length(Args& a) {
  const Variant& s = a.GetParam(0);
  if (const std::string* text = s.StringText()) return Variant(int(text->size()));
  if (VarIsArray(s)) return Variant(VarArrayHighBound(s) - VarArrayLowBound(s) + 1);
  return Variant(int(s.AsString().size()));
}

Variant DaysInMonth(Args& a) {
  static const int days[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = Int(a, 0);
  int month = Int(a, 1);
  if (month < 0 || month > 12) return Variant(0);
  return Variant(days[month] + (month == 2 && IsLeapYear(year) ? 1 : 0));
}

Variant DecodeDateParts(Args& a) {
  int year = 0, month = 0, day = 0;
  DecodeDate(Float(a, 0), year, month, day);
  a.SetParam(1, Variant(year));
  a.SetParam(2, Variant(month));
  a.SetParam(3, Variant(day));
  return Null();
}

Variant DecodeTimeParts(Args& a) {
  int hour = 0, min = 0, sec = 0, msec = 0;
  DecodeTime(Float(a, 0), hour, min, sec, msec);
  a.SetParam(1, Variant(hour));
  a.SetParam(2, Variant(min));
  a.SetParam(3, Variant(sec));
  a.SetParam(4, Variant(msec));
  return Null();
}

Variant ValidDate(Args& a) {
  Variant value = a.GetParam(0);
  std::string text = VarType(value) == varDate ? DateToStr(value.AsDate()) : value.AsString();
  TDateTime date = 0;
  return Variant(TryStrToDate(text, date));
}

Variant MakeVarArray(Args& a) {
  Variant bounds = a.GetParam(0);
  std::vector<int> values;
  if (VarIsArray(bounds))
    for (int i = VarArrayLowBound(bounds); i <= VarArrayHighBound(bounds); ++i)
      values.push_back(bounds.GetElement(i).AsInteger());
  return VarArrayCreate(values, TVarType(Int(a, 1)));
}

Variant ShowMessage(Args& a) {
  std::string text = Text(a, 0);
  if (ShowMessageHook())
    ShowMessageHook()(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
  return Null();
}

Variant Randomize(Args&) {
  RandomState() = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return Null();
}

// The order and texts are what the designer's function list shows.
const Builtin Builtins[] = {
    {"ctConv", "function IntToStr(i: Integer): String",
     [](Args& a) { return Variant(IntToStr(a.GetParam(0).AsInt64())); }},
    {"ctConv", "function FloatToStr(e: Extended): String",
     [](Args& a) { return Variant(FloatToStr(Float(a, 0))); }},
    {"ctConv", "function DateToStr(e: Extended): String",
     [](Args& a) { return Variant(DateToStr(Float(a, 0))); }},
    {"ctConv", "function TimeToStr(e: Extended): String",
     [](Args& a) { return Variant(TimeToStr(Float(a, 0))); }},
    {"ctConv", "function DateTimeToStr(e: Extended): String",
     [](Args& a) { return Variant(DateTimeToStr(Float(a, 0))); }},
    {"ctConv", "function BoolToStr(B: Boolean): string;",
     [](Args& a) { return Variant(a.GetParam(0).AsBoolean() ? "-1" : "0"); }},
    {"ctConv", "function VarToStr(v: Variant): String",
     [](Args& a) { return Variant(VarToStr(a.GetParam(0))); }},
    {"ctConv", "function StrToInt(s: String): Integer",
     [](Args& a) { return Variant(StrToInt(Text(a, 0))); }},
    {"ctConv", "function StrToInt64(s: String): Int64",
     [](Args& a) { return Variant(static_cast<long long>(StrToInt64(Text(a, 0)))); }},
    {"ctConv", "function StrToFloat(s: String): Extended",
     [](Args& a) { return Variant(StrToFloat(Text(a, 0))); }},
    {"ctConv", "function StrToDate(s: String): Extended",
     [](Args& a) { return VarFromDateTime(StrToDate(Text(a, 0))); }},
    {"ctConv", "function StrToTime(s: String): Extended",
     [](Args& a) { return VarFromDateTime(StrToTime(Text(a, 0))); }},
    {"ctConv", "function StrToDateTime(s: String): Extended",
     [](Args& a) { return VarFromDateTime(StrToDateTime(Text(a, 0))); }},
    {"ctConv", "function StrToBool(const S: string): Boolean;",
     [](Args& a) { return Variant(a.GetParam(0).AsBoolean()); }},
    {"ctFormat", "function Format(Fmt: String; Args: array): String",
     [](Args& a) {
       TqsFormatArgs args(a.GetParam(1));
       return Variant(Format(Text(a, 0), args.Items()));
     }},
    {"ctFormat", "function FormatFloat(Fmt: String; Value: Extended): String",
     [](Args& a) { return Variant(FormatFloat(Text(a, 0), Float(a, 1))); }},
    {"ctFormat", "function FormatDateTime(Fmt: String; DateTime: TDateTime): String",
     [](Args& a) { return Variant(FormatDateTime(Text(a, 0), Float(a, 1))); }},
    {"ctFormat", "function FormatMaskText(EditMask: string; Value: string): string",
     [](Args& a) { return Variant(FormatMaskText(Text(a, 0), Text(a, 1))); }},
    {"ctDate", "function EncodeDate(Year, Month, Day: Word): TDateTime",
     [](Args& a) { return VarFromDateTime(EncodeDate(Int(a, 0), Int(a, 1), Int(a, 2))); }},
    {"ctDate", "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
     DecodeDateParts},
    {"ctDate", "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
     [](Args& a) {
       return VarFromDateTime(EncodeTime(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)));
     }},
    {"ctDate", "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
     DecodeTimeParts},
    {"ctDate", "function Date: TDateTime", [](Args&) { return VarFromDateTime(Date()); }},
    {"ctDate", "function Time: TDateTime", [](Args&) { return VarFromDateTime(Time()); }},
    {"ctDate", "function Now: TDateTime", [](Args&) { return VarFromDateTime(Now()); }},
    {"ctDate", "function DayOfWeek(aDate: TDateTime): Integer",
     [](Args& a) { return Variant(DayOfWeek(Float(a, 0))); }},
    {"ctDate", "function IsLeapYear(Year: Word): Boolean",
     [](Args& a) { return Variant(IsLeapYear(Int(a, 0))); }},
    {"ctDate", "function DaysInMonth(nYear, nMonth: Integer): Integer", DaysInMonth},
    {"ctString", "function Length(s: Variant): Integer", Length},
    {"ctString", "function Copy(s: String; from, count: Integer): String", Copy, CopyPiece},
    {"ctString", "function Pos(substr, s: String): Integer",
     [](Args& a) {
       std::string heldSub, held;
       return Variant(int(Pos(TextOf(a, 0, heldSub), TextOf(a, 1, held))));
     }},
    {"ctString", "procedure Delete(var s: String; from, count: Integer)", Delete},
    {"ctString", "procedure DeleteStr(var s: String; from, count: Integer)", Delete},
    {"ctString", "procedure Insert(s: String; var s2: String; pos: Integer)", Insert},
    {"ctString", "function Uppercase(s: String): String",
     [](Args& a) { return Variant(AnsiUpperCase(Text(a, 0))); }},
    {"ctString", "function Lowercase(s: String): String",
     [](Args& a) { return Variant(AnsiLowerCase(Text(a, 0))); }},
    {"ctString", "function Trim(s: String): String",
     [](Args& a) { return Variant(Trim(Text(a, 0))); }},
    {"ctString", "function NameCase(s: String): String", NameCase},
    {"ctString", "function CompareText(s, s1: String): Integer",
     [](Args& a) { return Variant(AnsiCompareText(Text(a, 0), Text(a, 1))); }},
    {"ctString", "function Chr(i: Integer): Char",
     [](Args& a) { return Variant(std::string(1, char(Int(a, 0)))); }},
    {"ctString", "function Ord(ch: Char): Integer",
     [](Args& a) {
       std::string s = Text(a, 0);
       return Variant(s.empty() ? 0 : int(static_cast<unsigned char>(s[0])));
     }},
    {"ctString", "procedure SetLength(var S: Variant; L: Integer)", SetLength},
    {"ctMath", "function Round(e: Extended): Integer",
     [](Args& a) { return IntegerValue(Round(Float(a, 0))); }},
    {"ctMath", "function Trunc(e: Extended): Integer",
     [](Args& a) { return IntegerValue(Trunc(Float(a, 0))); }},
    {"ctMath", "function Int(e: Extended): Integer",
     [](Args& a) { return Variant(std::trunc(Float(a, 0))); }},
    {"ctMath", "function Frac(X: Extended): Extended",
     [](Args& a) { return Variant(Float(a, 0) - std::trunc(Float(a, 0))); }},
    {"ctMath", "function Sqrt(e: Extended): Extended",
     [](Args& a) { return Variant(std::sqrt(Float(a, 0))); }},
    {"ctMath", "function Abs(e: Extended): Extended",
     [](Args& a) { return Variant(std::fabs(Float(a, 0))); }},
    {"ctMath", "function Sin(e: Extended): Extended",
     [](Args& a) { return Variant(std::sin(Float(a, 0))); }},
    {"ctMath", "function Cos(e: Extended): Extended",
     [](Args& a) { return Variant(std::cos(Float(a, 0))); }},
    {"ctMath", "function ArcTan(X: Extended): Extended",
     [](Args& a) { return Variant(std::atan(Float(a, 0))); }},
    {"ctMath", "function Tan(X: Extended): Extended",
     [](Args& a) { return Variant(std::sin(Float(a, 0)) / std::cos(Float(a, 0))); }},
    {"ctMath", "function Exp(X: Extended): Extended",
     [](Args& a) { return Variant(std::exp(Float(a, 0))); }},
    {"ctMath", "function Ln(X: Extended): Extended",
     [](Args& a) { return Variant(std::log(Float(a, 0))); }},
    {"ctMath", "function Pi: Extended", [](Args&) { return Variant(3.1415926535897932385); }},
    {"ctOther", "procedure Inc(var i: Integer; incr: Integer = 1)",
     [](Args& a) {
       a.SetParam(0, a.GetParam(0) + a.GetParam(1));
       return Null();
     }},
    {"ctOther", "procedure Dec(var i: Integer; decr: Integer = 1)",
     [](Args& a) {
       a.SetParam(0, a.GetParam(0) - a.GetParam(1));
       return Null();
     }},
    {"ctOther", "procedure RaiseException(Param: String)",
     [](Args& a) -> Variant { throw Exception(Text(a, 0)); }},
    {"ctOther", "procedure ShowMessage(Msg: Variant)", ShowMessage},
    {"ctOther", "procedure Randomize", Randomize},
    {"ctOther", "function Random: Extended", [](Args&) { return Variant(NextRandom()); }},
    {"ctOther", "function ValidInt(cInt: String): Boolean",
     [](Args& a) {
       int32_t value = 0;
       return Variant(TryStrToInt(Text(a, 0), value));
     }},
    {"ctOther", "function ValidFloat(cFlt: String): Boolean",
     [](Args& a) {
       double value = 0;
       return Variant(TryStrToFloat(Text(a, 0), value));
     }},
    {"ctOther", "function ValidDate(cDate: String): Boolean", ValidDate},
    {"ctOther", "function ExtractFilePath(const FileName: string): string;",
     [](Args& a) { return Variant(ExtractFilePath(Text(a, 0))); }},
    // Linux has no automation servers, so no class string names one.
    {"ctOther", "function CreateOleObject(ClassName: String): Variant",
     [](Args&) -> Variant { throw EOleSysError("Invalid class string", int32_t(0x800401F3)); }},
    {"ctOther", "function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", MakeVarArray},
    {"ctOther", "function VarType(V: Variant): Integer",
     [](Args& a) { return Variant(int(VarType(a.GetParam(0)))); }},
};

void AddTypes(TqsScript& script) {
  const std::pair<const char*, TqsVarType> types[] = {
      {"Byte", fvtInt},        {"Word", fvtInt},
      {"Integer", fvtInt},     {"Longint", fvtInt},
      {"Cardinal", fvtInt},    {"TColor", fvtInt},
      {"TAlphaColor", fvtInt}, {"Boolean", fvtBool},
      {"Real", fvtFloat},      {"Single", fvtFloat},
      {"Double", fvtFloat},    {"Extended", fvtFloat},
      {"Currency", fvtFloat},  {"TDate", fvtFloat},
      {"TTime", fvtFloat},     {"TDateTime", fvtFloat},
      {"Char", fvtChar},       {"String", fvtString},
      {"Variant", fvtVariant}, {"Pointer", fvtVariant},
      {"Array", fvtArray},     {"Constructor", fvtConstructor},
      {"Int64", fvtInt64}};
  for (const auto& [name, type] : types) script.AddType(name, type);
}

void AddVariantTypeCodes(TqsScript& script) {
  const std::pair<const char*, int> codes[] = {
      {"varEmpty", 0},    {"varNull", 1},      {"varSmallint", 2},    {"varInteger", 3},
      {"varSingle", 4},   {"varDouble", 5},    {"varCurrency", 6},    {"varDate", 7},
      {"varOleStr", 8},   {"varDispatch", 9},  {"varError", 10},      {"varBoolean", 11},
      {"varVariant", 12}, {"varUnknown", 13},  {"varShortInt", 16},   {"varByte", 17},
      {"varWord", 18},    {"varLongWord", 19}, {"varInt64", 20},      {"varStrArg", 72},
      {"varString", 256}, {"varAny", 257},     {"varTypeMask", 4095}, {"varArray", 8192},
      {"varByRef", 16384}};
  for (const auto& [name, code] : codes) script.AddConst(name, "Integer", Variant(code));
}

}  // namespace

TqsSysFunctions::TqsSysFunctions(TqsScript& script) : TqsRTTIModule(script) {
  AddTypes(script);
  script.AddConst("True", "Boolean", Variant(true));
  script.AddConst("False", "Boolean", Variant(false));
  script.AddConst("nil", "Variant", Variant(0));
  script.AddConst("Null", "Variant", Null());
  script.Add(std::make_unique<TqsStringHelper>());
  script.Add(std::make_unique<TqsArrayHelper>("__ArrayHelper", "", fvtVariant, -1));
  script.AddVariable("ExceptionClassName", "String", Variant(""));
  script.AddVariable("ExceptionMessage", "String", Variant(""));
  for (const Builtin& builtin : Builtins) {
    Body call = builtin.Call;
    script
        .AddMethod(
            builtin.Declaration,
            [call](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
              return call(caller);
            },
            builtin.Category)
        ->TextPiece = builtin.Piece;
  }
  AddVariantTypeCodes(script);
}

std::unique_ptr<TqsRTTIModule> TqsSysFunctions::Create(TqsScript& script) {
  return std::make_unique<TqsSysFunctions>(script);
}

void SetShowMessageHook(std::function<void(const std::string& text)> hook) {
  ShowMessageHook() = std::move(hook);
}

std::string FormatMaskText(const std::string& editMask, const std::string& value) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t semicolon; (semicolon = editMask.find(';', start)) != std::string::npos;) {
    fields.push_back(editMask.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  fields.push_back(editMask.substr(start));
  const bool keepLiterals = fields.size() < 2 || fields[1] != "0";
  const char blank = fields.size() > 2 && !fields[2].empty() ? fields[2][0] : ' ';
  const std::string& mask = fields[0];
  std::string result;
  size_t next = 0;
  auto take = [&]() { return next < value.size() ? value[next++] : blank; };
  for (size_t i = 0; i < mask.size(); ++i) {
    char m = mask[i];
    if (m == '<' || m == '>' || m == '!') continue;
    if (std::string_view("09#LlAaCc").find(m) != std::string_view::npos) {
      result += take();
      continue;
    }
    if (m == '\\' && i + 1 < mask.size()) m = mask[++i];
    result += m;
    if (keepLiterals && next < value.size()) ++next;
  }
  return result;
}
