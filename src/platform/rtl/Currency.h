// Currency: a signed 64-bit count of ten-thousandths, with exact arithmetic. Money in slips,
// aggregates and interchange files travels in this type, never as a double.
#pragma once

#include <compare>
#include <cstdint>

class Currency {
public:
  constexpr Currency() = default;
  constexpr Currency(int units) : FValue(int64_t(units) * 10000) {}

  // From the scaled count itself (12.3456 is FromRaw(123456)).
  static constexpr Currency FromRaw(int64_t tenThousandths) {
    Currency c;
    c.FValue = tenThousandths;
    return c;
  }
  // Rounds to the nearest ten-thousandth, halves to even as the platform's FPU did.
  // Raises EOverflow when the value does not fit.
  static Currency FromDouble(double value);

  constexpr int64_t Raw() const { return FValue; }
  double ToDouble() const { return double(FValue) / 10000.0; }

  // Sums and products raise EIntOverflow when the result does not fit; products and
  // quotients round to the nearest ten-thousandth, halves to even. Division by zero raises
  // EZeroDivide.
  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);
  friend Currency operator*(Currency a, int64_t b);
  Currency operator-() const;
  Currency& operator+=(Currency b) { return *this = *this + b; }
  Currency& operator-=(Currency b) { return *this = *this - b; }

  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
  int64_t FValue = 0;
};
