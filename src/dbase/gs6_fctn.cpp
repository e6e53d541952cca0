// Each general function reads its arguments through the call node, which evaluates and checks
// them, so a function holds nothing between calls and may be nested in its own arguments.
#include "dbase/gs6_fctn.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "dbase/SysTirv.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sql.h"
#include "dbase/gs6_tool.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"

namespace {

using TEvaluate = void (*)(TgsExpFunction& call, Variant& value, TgsExpType& type);

// One general function: its name and how it evaluates a call.
class TgsGeneralFunction : public TgsUserDefFunction {
public:
  TgsGeneralFunction(const char* name, TEvaluate evaluate) : FName(name), FEvaluate(evaluate) {}
  std::string GetName() const override { return FName; }
  void Evaluate(TgsExpFunction& call, Variant& value, TgsExpType& type) override {
    FEvaluate(call, value, type);
  }

private:
  const char* FName;
  TEvaluate FEvaluate;
};

double Num(TgsExpFunction& call, size_t i) {
  Variant v;
  TgsExpType t;
  call.ArgValue(i, v, etNumber, t);
  return v.AsDouble();
}

std::string Txt(TgsExpFunction& call, size_t i) {
  Variant v;
  TgsExpType t;
  call.ArgValue(i, v, etText, t);
  return VarToStr(v);
}

// An optional argument: its value when it has the numeric type, else none.
bool OptNum(TgsExpFunction& call, size_t i, double& value) {
  Variant v;
  TgsExpType t;
  call.ArgValue(i, v, etAny, t);
  if (!IsNumericType(t) || VarIsNull(v)) return false;
  value = v.AsDouble();
  return true;
}

// Nearest integer, halves to even.
double Rounded(double x) { return std::nearbyint(x); }

// x kept between lo and hi; a value that is no number gives lo.
double Bounded(double x, double lo, double hi) { return x >= lo ? std::min(x, hi) : lo; }

// The Julian day of 1 January of the year 1.
constexpr int kFirstCalendarDay = 1721426;

bool BlankDay(double day) { return day == 0 || day == gsMissingDate; }
int DayOf(double day) { return day > 0 && day < 1e8 ? int(day) : 0; }

void SetNumber(Variant& value, TgsExpType& type, double x) {
  value = x;
  type = etNumber;
}

void SetText(Variant& value, TgsExpType& type, std::string text) {
  value = std::move(text);
  type = etText;
}

void SetBoolean(Variant& value, TgsExpType& type, bool b) {
  value = b;
  type = etBoolean;
}

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimEnd(std::string s) {
  while (!s.empty() && IsControlOrBlank(s.back())) s.pop_back();
  return s;
}

std::string TrimStart(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsControlOrBlank(s[i])) ++i;
  return s.substr(i);
}

// Case changes touch the ASCII letters only: the text is the table's code page 850 bytes, where
// the platform's ANSI rules would turn accented letters into other characters (an "õ" into a
// line-drawing one), and the programs that share the indexes leave accented letters as they are.
std::string UpperAZ(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

[[noreturn]] void MustBe(const char* function, const char* range) {
  throw ETirvaneExpression(gsmArgumentMust, {function, range});
}

// A 32-bit integer bound of x, as CEILING and FLOOR give it.
double Int32Bound(double x) {
  if (!(x >= double(INT_MIN) && x <= double(INT_MAX))) throw EIntOverflow("Integer overflow");
  return x;
}

void Math(TgsExpFunction& call, Variant& value, TgsExpType& type, double (*f)(double)) {
  SetNumber(value, type, f(Num(call, 0)));
}

void At(TgsExpFunction& call, Variant& value, TgsExpType& type, bool upper) {
  std::string search = Txt(call, 0);
  std::string target = Txt(call, 1);
  if (upper) {
    search = UpperAZ(search);
    target = UpperAZ(target);
  }
  double occurrence = 1;
  OptNum(call, 2, occurrence);
  double n = std::trunc(occurrence);
  size_t position = 0;
  size_t from = 0;
  for (double i = 0; i < n; ++i) {
    size_t k = target.find(search, from);
    if (k == std::string::npos) break;
    position = k + 1;
    from = k + 1;
  }
  SetNumber(value, type, double(position));
}

// x scaled by 10^n and rounded, halves away from zero, on the value as its shortest decimal
// text shows it, so 2.675 at two decimals rounds up although its binary form lies just below.
double ScaledHalfUp(double x, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", x * std::pow(10.0, n));
  return std::round(std::strtod(buffer, nullptr));
}

// x written with decimals decimals, halves rounded away from zero.
std::string FixedText(double x, int decimals) {
  const double scaled = ScaledHalfUp(x, decimals);
  char buffer[1200];
  if (std::fabs(scaled) < 1e15)
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, scaled == 0 ? 0.0 : scaled / std::pow(10.0, decimals));
  else
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

// Without a width, a link's width of 0 or more is used with no decimals; otherwise a numeric
// field keeps its own width and decimals and any other number gets 10 digits and its decimals,
// widened by one blank before a number too long for them.
void Str(TgsExpFunction& call, Variant& value, TgsExpType& type) {
  double x = Num(call, 0);
  double widthArg = 0;
  double decimalsArg = 0;
  int width = 10;
  int decimals = 0;
  bool widen = false;
  TgsExpUserLink* link = call.Link();
  if (OptNum(call, 1, widthArg)) {
    width = int(Bounded(Rounded(widthArg), -1.0, 1000.0));
    if (OptNum(call, 2, decimalsArg)) decimals = int(Bounded(Rounded(decimalsArg), 0.0, 100.0));
  } else if (link && link->DefaultWidth >= 0) {
    width = link->DefaultWidth;
  } else {
    bool isField = false;
    int length = 0;
    call.ArgNumberForm(0, isField, length, decimals);
    decimals = std::clamp(decimals, 0, 100);
    width = isField && length > 0 ? length : 10 + (decimals > 0 ? decimals + 1 : 0);
    widen = !isField;
  }
  if (width <= 0) return SetText(value, type, "");
  std::string text = FixedText(x, decimals);
  if (int(text.size()) > width) {
    if (!widen) return SetText(value, type, std::string(size_t(width), '*'));
    width = int(text.size()) + 1;
  }
  SetText(value, type, std::string(size_t(width) - text.size(), ' ') + text);
}

// The pad functions: value, length and an optional one-character pad.
void Pad(TgsExpFunction& call, Variant& value, TgsExpType& type, int where) {
  Variant padValue;
  TgsExpType padType;
  call.ArgValue(2, padValue, etAny, padType);
  char pad = ' ';
  if (padType != etEmpty) {
    std::string p = padType == etText ? VarToStr(padValue) : std::string();
    if (p.size() != 1) throw ETirvaneExpression(gsmValueRequired, {"Char"});
    pad = p[0];
  }
  Variant v;
  TgsExpType t;
  call.ArgValue(0, v, etAny, t);
  if (t == etEmpty) throw ETirvaneExpression(gsmArgumentNeeded, {"Value", 1, "Pad"});
  std::string text = VarToStr(v);
  double length = Rounded(Num(call, 1));
  if (!(length > double(text.size()))) return SetText(value, type, text);
  size_t missing = size_t(std::min(length, 1e6)) - text.size();
  size_t left = where < 0 ? missing : where == 0 ? missing / 2 : 0;
  SetText(value, type, std::string(left, pad) + text + std::string(missing - left, pad));
}

void Extreme(TgsExpFunction& call, Variant& value, TgsExpType& type, bool max) {
  const char* name = max ? "Max()" : "Min()";
  TgsExpType first;
  call.ArgValue(0, value, etAny, first);
  if (first == etEmpty) throw ETirvaneExpression(gsmValueRequiredFor, {name});
  for (size_t i = 1; i < call.ArgCount(); ++i) {
    Variant v;
    TgsExpType t;
    call.ArgValue(i, v, etAny, t);
    if (t != first) throw ETirvaneExpression(gsmSameTypeArguments, {name});
    if (max ? value < v : v < value) value = v;
  }
  type = first;
}

// FV and PV: payment, rate, periods, the other value and the payment time.
void Annuity(TgsExpFunction& call, Variant& value, TgsExpType& type, bool future) {
  double payment = Num(call, 0);
  double rate = Num(call, 1);
  double periods = std::trunc(Num(call, 2));
  double other = 0;
  OptNum(call, 3, other);
  double time = 0;
  if (OptNum(call, 4, time)) {
    time = std::trunc(time);
    if (time < -1 || time > 1) MustBe(future ? "FV PaymentTime" : "PV PaymentTime", "0 or 1");
  }
  if (rate <= -1) MustBe(future ? "FV" : "PV", "> -1");
  double t = time == 1 ? 1 : 0;
  double result;
  if (rate == 0) {
    result = -other - payment * periods;
  } else {
    double q = std::pow(1 + rate, periods);
    double a = (1 + rate * t) * (q - 1) / rate;
    result = future ? -other * q - payment * a : (-other - payment * a) / q;
  }
  SetNumber(value, type, std::fabs(result));
}

char SoundexDigit(char c) {
  static const char kCodes[] = "01230120022455012623010202";
  return c >= 'A' && c <= 'Z' ? kCodes[c - 'A'] : '0';
}

struct TFunctionEntry {
  const char* Name;
  TEvaluate Evaluate;
};

const TFunctionEntry kFunctions[] = {
    {"ABS", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Math(c, v, t, std::fabs); }},
    {"ALLTRIM",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetText(v, t, TrimStart(TrimEnd(Txt(c, 0))));
     }},
    {"ACOS",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double x = Num(c, 0);
       if (std::fabs(x) > 1) MustBe("ACOS", "-1 to +1");
       SetNumber(v, t, std::acos(x));
     }},
    {"ASIN",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double x = Num(c, 0);
       if (std::fabs(x) > 1) MustBe("ASIN", "-1 to +1");
       SetNumber(v, t, std::asin(x));
     }},
    {"ATAN", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Math(c, v, t, std::atan); }},
    {"ATN2",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, std::atan2(Num(c, 0), Num(c, 1)));
     }},
    {"ASC",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       SetNumber(v, t, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
     }},
    {"AT", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { At(c, v, t, false); }},
    {"ATC", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { At(c, v, t, true); }},
    {"BETWEEN",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       Variant x, low, high;
       TgsExpType xt, lt, ht;
       c.ArgValue(0, x, etAny, xt);
       c.ArgValue(1, low, xt, lt);
       c.ArgValue(2, high, xt, ht);
       SetBoolean(v, t, low <= x && x <= high);
     }},
    {"CEILING",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, Int32Bound(std::ceil(Num(c, 0))));
     }},
    {"CHR",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double code = Rounded(Num(c, 0));
       if (!(code >= 0 && code <= 255)) throw ETirvaneExpression(gsmValueRequired, {"Byte"});
       SetText(v, t, std::string(1, char(int(code))));
     }},
    {"COS", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Math(c, v, t, std::cos); }},
    {"CTOD",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       v = s.empty() ? gsMissingDate : double(DBFDate().TextToDay(s));
       t = etDate;
     }},
    {"DATE",
     [](TgsExpFunction&, Variant& v, TgsExpType& t) {
       v = double(DBFDate().Today());
       t = etDate;
     }},
    {"DESCEND",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       Variant x;
       c.ArgValue(0, x, etAny, t);
       if (t == etText) {
         std::string s = VarToStr(x);
         for (char& ch : s) ch = char((256 - static_cast<unsigned char>(ch)) % 256);
         v = s;
       } else if (t == etNumber || t == etInteger) {
         double d = x.AsDouble();
         v = d == 0 ? 0.0 : -d;
       } else if (t == etDate || t == etDateTime) {
         double d = x.AsDouble();
         v = d == gsMissingDate ? d : 5231808 - d;
       } else if (t == etBoolean) {
         v = !x.AsBoolean();
       } else {
         SetBoolean(v, t, false);
       }
     }},
    {"DOW",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, DBFDate().DayOfWeek(DayOf(Num(c, 0))));
     }},
    {"DTOC",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double day = Num(c, 0);
       double form = 0;
       bool compact = OptNum(c, 1, form) && Rounded(form) == 1 && day != gsMissingDate;
       SetText(v, t, compact ? DBFDate().DayToText(DayOf(day))
                             : DBFDate().DayToDisplay(DayOf(day)));
     }},
    {"DTOR",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, Num(c, 0) * M_PI / 180);
     }},
    {"DTOS",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       // A day before the calendar's first (a blank date plus days) is written as zeros.
       const int day = DayOf(Num(c, 0));
       SetText(v, t, day > 0 && day < kFirstCalendarDay ? "00000000" : DBFDate().DayToText(day));
     }},
    {"EMPTY",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       Variant x;
       TgsExpType xt;
       c.ArgValue(0, x, etAny, xt);
       bool empty = false;
       if (xt == etText) {
         empty = VarToStr(x).find_first_not_of(' ') == std::string::npos;
       } else if (xt == etNumber || xt == etInteger) {
         empty = x.AsDouble() == 0;
       } else if (xt == etDate || xt == etDateTime) {
         empty = BlankDay(x.AsDouble());
       } else if (xt == etBoolean) {
         empty = !x.AsBoolean();
       }
       SetBoolean(v, t, empty);
     }},
    {"FLOOR",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, Int32Bound(std::floor(Num(c, 0))));
     }},
    {"FV", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Annuity(c, v, t, true); }},
    {"IIF",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       Variant condition;
       TgsExpType ct;
       c.ArgValue(0, condition, etBoolean, ct);
       c.ArgValue(condition.AsBoolean() ? 1 : 2, v, etAny, t);
     }},
    {"INLIST",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       Variant x;
       TgsExpType xt;
       c.ArgValue(0, x, etAny, xt);
       bool found = false;
       if (xt != etEmpty) {
         if (xt == etText) x = TrimRight(VarToStr(x));
         for (size_t i = 1; i < c.ArgCount() && !found; ++i) {
           Variant item;
           TgsExpType it;
           c.ArgValue(i, item, etAny, it);
           found = item == x;
         }
       }
       SetBoolean(v, t, found);
     }},
    {"INT",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       const double x = std::trunc(Num(c, 0));
       SetNumber(v, t, x == 0 ? 0.0 : x);  // -0.0 is 0
     }},
    {"LEFT",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       double n = Num(c, 1);
       size_t count = n > 0.01 ? size_t(std::min(std::trunc(n), 1e6)) : 0;
       if (s.size() < count) s.append(count - s.size(), ' ');
       SetText(v, t, s.substr(0, count));
     }},
    {"LEN",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, double(Txt(c, 0).size()));
     }},
    {"LOG",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double x = Num(c, 0);
       if (!(x > 0)) MustBe("LOG", "> 0");
       SetNumber(v, t, std::log(x));
     }},
    {"LOG10",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double x = Num(c, 0);
       if (!(x > 0)) MustBe("LOG10", "> 0");
       SetNumber(v, t, std::log10(x));
     }},
    {"LOWER",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetText(v, t, LowerAZ(Txt(c, 0)));
     }},
    {"LTRIM",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) { SetText(v, t, TrimStart(Txt(c, 0))); }},
    {"MAX", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Extreme(c, v, t, true); }},
    {"MIN", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Extreme(c, v, t, false); }},
    {"MOD",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double a = std::trunc(Num(c, 0));
       double b = std::trunc(Num(c, 1));
       if (b == 0) throw EDivByZero("Division by zero");
       SetNumber(v, t, std::fmod(a, b));
     }},
    {"PADC", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Pad(c, v, t, 0); }},
    {"PADL", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Pad(c, v, t, -1); }},
    {"PADR", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Pad(c, v, t, 1); }},
    {"PI",
     [](TgsExpFunction&, Variant& v, TgsExpType& t) { SetNumber(v, t, 3.1415926535897932385); }},
    {"PV", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Annuity(c, v, t, false); }},
    {"PROPER",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       std::string upper = UpperAZ(s);
       std::string lower = LowerAZ(s);
       std::string result;
       for (size_t i = 0; i < s.size() && i < upper.size() && i < lower.size(); ++i) {
         unsigned char before = i == 0 ? ' ' : static_cast<unsigned char>(result.back());
         bool starts = before == ' ' || before == 127 ||
                       (before < 128 && std::ispunct(before) && before != '\'' && before != '`');
         result += starts ? upper[i] : lower[i];
       }
       SetText(v, t, result);
     }},
    {"RIGHT",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       double n = std::trunc(Num(c, 1));
       SetText(v, t, n > 0 && n < double(s.size()) ? s.substr(s.size() - size_t(n)) : s);
     }},
    {"RTRIM",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) { SetText(v, t, TrimEnd(Txt(c, 0))); }},
    {"RTOD",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetNumber(v, t, Num(c, 0) * 180 / M_PI);
     }},
    {"Round",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double x = Num(c, 0);
       double n = 0;
       if (OptNum(c, 1, n)) n = Bounded(Rounded(n), -300.0, 300.0);
       double result = ScaledHalfUp(x, int(n)) / std::pow(10.0, n);
       SetNumber(v, t, std::isfinite(result) ? result : x);
     }},
    {"SIN", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Math(c, v, t, std::sin); }},
    {"SOUNDEX",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = UpperAZ(Txt(c, 0));
       if (s.empty()) return SetText(v, t, "0000");
       std::string code(1, s[0]);
       for (size_t i = 1; i < s.size(); ++i)
         if (char d = SoundexDigit(s[i]); d != '0') code += d;
       std::string result;
       for (size_t i = 0; i < code.size(); ++i)
         if (i == 0 || code[i] != code[i - 1]) result += code[i];
       SetText(v, t, (result + "0000").substr(0, 4));
     }},
    {"SPACE",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       double n = std::trunc(Num(c, 0));
       SetText(v, t, std::string(n > 0 ? size_t(std::min(n, 1e6)) : 0, ' '));
     }},
    {"STR", Str},
    {"STRTRAN",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       std::string search = Txt(c, 1);
       Variant r;
       TgsExpType rt;
       c.ArgValue(2, r, etAny, rt);
       std::string replacement = rt == etText ? VarToStr(r) : std::string();
       double start = 1;
       double count = 1e18;
       OptNum(c, 3, start);
       OptNum(c, 4, count);
       start = std::trunc(start);
       count = std::trunc(count);
       if (s.empty() || search.empty()) return SetText(v, t, s);
       std::string result;
       size_t from = 0;
       double seen = 0;
       double replaced = 0;
       for (size_t at; (at = s.find(search, from)) != std::string::npos;) {
         ++seen;
         result += s.substr(from, at - from);
         if (seen >= start && replaced < count) {
           result += replacement;
           ++replaced;
         } else {
           result += search;
         }
         from = at + search.size();
       }
       SetText(v, t, result + s.substr(from));
     }},
    {"STRZERO",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       // The sign goes before the zeros: STRZERO(-5, 4) is -005.
       Str(c, v, t);
       std::string s = VarToStr(v);
       const size_t digits = s.find_first_not_of(' ');
       if (digits != std::string::npos && s[digits] == '-' && digits > 0) {
         s[digits] = '0';
         s[0] = '-';
         std::fill(s.begin() + 1, s.begin() + std::ptrdiff_t(digits), '0');
       } else {
         std::fill(s.begin(), s.begin() + std::ptrdiff_t(std::min(digits, s.size())), '0');
       }
       v = s;
     }},
    {"SUBSTR",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       std::string s = Txt(c, 0);
       double start = std::trunc(Num(c, 1));
       if (!(start > 0 && start <= double(s.size()))) return SetText(v, t, "");
       double count = double(s.size());
       OptNum(c, 2, count);
       count = std::trunc(count);
       if (!(count > 0)) return SetText(v, t, "");
       SetText(v, t, s.substr(size_t(start) - 1, size_t(std::min(count, double(s.size())))));
     }},
    {"TAN", [](TgsExpFunction& c, Variant& v, TgsExpType& t) { Math(c, v, t, std::tan); }},
    {"TRIM",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) { SetText(v, t, TrimEnd(Txt(c, 0))); }},
    {"UPPER",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       SetText(v, t, UpperAZ(Txt(c, 0)));
     }},
    {"VAL",
     [](TgsExpFunction& c, Variant& v, TgsExpType& t) {
       // Number texts in tables and keys have a "." whatever the platform's settings.
       double x = 0;
       if (!DBFTextToNumber(Trim(Txt(c, 0)), x)) x = 0;
       SetNumber(v, t, x);
     }},
};

}  // namespace

void RegisterExpressionFunctions() {
  for (const TFunctionEntry& f : kFunctions)
    GlobalFunctions().Register(std::make_unique<TgsGeneralFunction>(f.Name, f.Evaluate));
}
