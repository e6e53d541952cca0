// Currency: exact sums, products and quotients at the fourth decimal, halves to even,
// and the overflow and division errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "support/RaisedMessage.h"

namespace currency_test {

Currency Raw(int64_t raw) { return Currency::FromRaw(raw); }

TEST(CurrencyTest, ProductsRoundAtTheFourthDecimalHalvesToEven) {
  const struct {
    int64_t a, b, product;
  } cases[] = {
      {1, 5000, 0},             // 0,0001 * 0,5 = 0,00005 -> 0
      {3, 5000, 2},             // 0,00015 -> 0,0002
      {-1, 5000, 0},            //
      {-3, 5000, -2},           //
      {5, 5000, 2},             // 0,00025 -> 0,0002
      {12345, 20000, 24690},    // 1,2345 * 2
      {12345, 12345, 15240},    // 1,52399025
      {-15000, -15000, 22500},  //
      {INT64_MAX, 10000, INT64_MAX},
      {INT64_MIN, 10000, INT64_MIN},
  };
  for (const auto& c : cases)
    EXPECT_EQ((Raw(c.a) * Raw(c.b)).Raw(), c.product) << c.a << "*" << c.b;
}

TEST(CurrencyTest, QuotientsRoundHalvesToEven) {
  const struct {
    int64_t a, b, quotient;
  } cases[] = {
      {10000, 30000, 3333},
      {20000, 30000, 6667},
      {1, 20000, 0},
      {3, 20000, 2},
      {-3, 20000, -2},
      {3, -20000, -2},
      {-10000, -30000, 3333},
      {INT64_MAX, 10000, INT64_MAX},
      {INT64_MIN, 10000, INT64_MIN},
      {10000, INT64_MAX, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ((Raw(c.a) / Raw(c.b)).Raw(), c.quotient) << c.a << "/" << c.b;
}

TEST(CurrencyTest, SumsAndIntegerProductsAreExact) {
  Currency total;
  for (int i = 0; i < 10; ++i) total += Raw(1000);
  EXPECT_EQ(total, Currency(1));
  EXPECT_EQ(Raw(15) - Raw(20), Raw(-5));
  EXPECT_EQ(Raw(12345) * int64_t(3), Raw(37035));
  EXPECT_EQ(-Raw(INT64_MAX), Raw(-INT64_MAX));
  EXPECT_LT(Raw(-1), Raw(0));
  EXPECT_EQ(Currency(-7).Raw(), -70000);
}

TEST(CurrencyTest, OverflowAndDivisionByZeroRaise) {
  const std::function<void()> overflows[] = {
      [] { Raw(INT64_MAX) + Raw(1); },
      [] { Raw(INT64_MIN) - Raw(1); },
      [] { -Raw(INT64_MIN); },
      [] { Raw(INT64_MAX) * Currency(2); },
      [] { Currency(1000000000) * Currency(1000000000); },
      [] { Raw(INT64_MAX) * int64_t(2); },
      [] { Raw(INT64_MIN) * int64_t(-1); },
      [] { Raw(INT64_MIN) / Currency(-1); },
      [] { Raw(INT64_MAX) / Raw(1); },
  };
  for (const auto& call : overflows) EXPECT_EQ(MessageOf<EIntOverflow>(call), "Integer overflow");
  EXPECT_EQ(MessageOf<EZeroDivide>([] { Currency(1) / Currency(0); }), "Division by zero");
}

TEST(CurrencyTest, FromDoubleRoundsTheScaledValueHalvesToEven) {
  const struct {
    double value;
    int64_t raw;
  } cases[] = {
      {1.5, 15000},
      {0.03125, 312},
      {0.09375, 938},
      {-0.03125, -312},
      // The double's exact binary value decides, not its shortest decimal text.
      {0.00015, 1},
      {1.23455, 12346},
      {0.1, 1000},
      {-1234.5678, -12345678},
      {922337203685477.0, 9223372036854770000},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
  EXPECT_DOUBLE_EQ(Raw(-12345678).ToDouble(), -1234.5678);
  for (double bad : {1e15, -1e16, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(MessageOf<EOverflow>([&] { Currency::FromDouble(bad); }), "Floating point overflow")
        << bad;
}

}  // namespace currency_test
