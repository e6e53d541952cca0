// Exact currency arithmetic on the scaled 64-bit count. Products and quotients go through a
// 128-bit intermediate so that no digit is lost before the single rounding step; nothing here
// formats or parses (see FormatFloat.cpp).
#include "platform/rtl/Currency.h"

#include <cmath>
#include <cstdint>

#include "platform/rtl/Exceptions.h"

namespace currency_detail {

constexpr int64_t kScale = 10000;

[[noreturn]] void RaiseCurrencyOverflow() { throw EIntOverflow(rtltext::IntOverflow); }

Currency CheckedCurrency(__int128 raw) {
  if (raw > INT64_MAX || raw < INT64_MIN) RaiseCurrencyOverflow();
  return Currency::FromRaw(int64_t(raw));
}

// numerator / denominator rounded to the nearest integer, halves to even.
__int128 DivideHalfEven(__int128 numerator, __int128 denominator) {
  __int128 quotient = numerator / denominator;
  const __int128 remainder = numerator % denominator;
  const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
  const __int128 divisor = denominator < 0 ? -denominator : denominator;
  if (twice > divisor || (twice == divisor && (quotient & 1) != 0))
    quotient += (numerator < 0) != (denominator < 0) ? -1 : 1;
  return quotient;
}

}  // namespace currency_detail

// The platform multiplied in the FPU's extended precision and stored with round-to-even;
// long double reproduces that on x86 and is exact elsewhere.
Currency Currency::FromDouble(double value) {
  const long double scaled = (long double)value * currency_detail::kScale;
  long double integral = std::trunc(scaled);
  const long double fraction = std::fabs(scaled - integral);
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(integral, 2.0L) != 0))
    integral += scaled < 0 ? -1 : 1;
  if (!(integral >= -9223372036854775808.0L && integral < 9223372036854775808.0L))
    throw EOverflow(rtltext::Overflow);
  return FromRaw(int64_t(integral));
}

Currency operator+(Currency a, Currency b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a.FValue, b.FValue, &sum)) currency_detail::RaiseCurrencyOverflow();
  return Currency::FromRaw(sum);
}

Currency operator-(Currency a, Currency b) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a.FValue, b.FValue, &difference))
    currency_detail::RaiseCurrencyOverflow();
  return Currency::FromRaw(difference);
}

Currency operator*(Currency a, Currency b) {
  const __int128 product = __int128(a.FValue) * b.FValue;
  return currency_detail::CheckedCurrency(
      currency_detail::DivideHalfEven(product, currency_detail::kScale));
}

Currency operator/(Currency a, Currency b) {
  if (b.FValue == 0) throw EZeroDivide(rtltext::DivByZero);
  const __int128 numerator = __int128(a.FValue) * currency_detail::kScale;
  return currency_detail::CheckedCurrency(currency_detail::DivideHalfEven(numerator, b.FValue));
}

Currency operator*(Currency a, int64_t b) {
  return currency_detail::CheckedCurrency(__int128(a.FValue) * b);
}

Currency Currency::operator-() const {
  if (FValue == INT64_MIN) currency_detail::RaiseCurrencyOverflow();
  return FromRaw(-FValue);
}
