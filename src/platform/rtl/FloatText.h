// Internal to the runtime layer: a number as its decimal digits, shared by Format and the
// float conversions so that both round and lay out digits in one place. Not for subsystems;
// they call the functions of Format.h.
#pragma once

#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

namespace rtlfloat {

// value = 0.Digits x 10^Exponent with no leading or trailing zero digit; Count 0 is zero.
// MaxDigits is how many significant digits the source type carries (15 for doubles as the
// platform converts them, 19 for currency).
struct TDecimal {
  enum class TSpecial : unsigned char { None, NaN, Inf };
  char Digits[20] = {};
  int Count = 0;
  int Exponent = 0;
  int MaxDigits = 15;
  bool Negative = false;
  TSpecial Special = TSpecial::None;
};

// The double at 15 significant digits (the nearest such decimal), NaN and infinities marked.
TDecimal DecimalFromDouble(double value);
// The exact value of the scaled integer.
TDecimal DecimalFromCurrency(Currency value);

// Appends value in one of the five float formats. For ffGeneral and ffExponent, precision is
// the count of significant digits and digits the minimum exponent digits (0-4); for ffFixed,
// ffNumber and ffCurrency, digits is the count of decimals (0-18) and a value with more integer
// digits than precision is written as ffGeneral instead.
void AppendFloatText(std::string& out, TDecimal value, TFloatFormat format, int precision,
                     int digits, const TFormatSettings& settings);

}  // namespace rtlfloat
