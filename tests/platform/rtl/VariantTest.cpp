// Variant conversion, arithmetic and comparison rules, checked through the result's type code
// and its text under the default (Brazilian) settings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

void PrintTo(const Variant& v, std::ostream* os) {
  *os << VarTypeAsText(v.Type());
  if (!VarIsArray(v)) *os << " '" << VarToStr(v) << "'";
}

namespace {

const TDateTime kVarDay = EncodeDate(2024, 3, 5);
const Currency kVarOneAndHalf = Currency::FromRaw(15000);

// The most derived error class, so that a table row can say which one it expects.
std::string VarErrorClass(const Exception& e) {
  if (dynamic_cast<const EVariantTypeCastError*>(&e)) return "EVariantTypeCastError";
  if (dynamic_cast<const EVariantError*>(&e)) return "EVariantError";
  if (dynamic_cast<const EDivByZero*>(&e)) return "EDivByZero";
  if (dynamic_cast<const EIntOverflow*>(&e)) return "EIntOverflow";
  if (dynamic_cast<const EZeroDivide*>(&e)) return "EZeroDivide";
  if (dynamic_cast<const EOverflow*>(&e)) return "EOverflow";
  return "Exception";
}

template <class F>
std::string VarErrorOf(F&& action) {
  try {
    action();
  } catch (const Exception& e) {
    return VarErrorClass(e) + ": " + e.Message();
  }
  return "(no error)";
}

std::string VarCastText(const char* from, const char* to) {
  return std::string("EVariantTypeCastError: Could not convert variant of type (") + from +
         ") into type (" + to + ")";
}

TEST(VariantTest, ConstructorsPickThePlatformTypes) {
  struct Case {
    Variant value;
    TVarType type;
  } cases[] = {
      {Variant(), varEmpty},
      {Null(), varNull},
      {short(1), varSmallint},
      {1, varInteger},
      {1.5f, varSingle},
      {1.5, varDouble},
      {kVarOneAndHalf, varCurrency},
      {VarFromDateTime(kVarDay), varDate},
      {u"x", varOleStr},
      {true, varBoolean},
      {static_cast<signed char>(1), varShortInt},
      {static_cast<unsigned char>(1), varByte},
      {static_cast<unsigned short>(1), varWord},
      {1u, varLongWord},
      {1LL, varInt64},
      {"x", varString},
      {std::string("x"), varString},
      {VarArrayOf({1, 2}), varArray | varVariant},
  };
  for (const Case& c : cases) EXPECT_EQ(VarType(c.value), c.type) << VarTypeAsText(c.type);
}

TEST(VariantTest, TypeQueriesAndTypeTexts) {
  EXPECT_TRUE(VarIsStr(u"x"));
  EXPECT_TRUE(VarIsStr("x"));
  EXPECT_FALSE(VarIsStr(1));
  EXPECT_TRUE(VarIsNumeric(true));
  EXPECT_TRUE(VarIsNumeric(kVarOneAndHalf));
  EXPECT_FALSE(VarIsNumeric(VarFromDateTime(kVarDay)));
  EXPECT_FALSE(VarIsNumeric("1"));
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_FALSE(VarIsEmpty(Null()));
  EXPECT_TRUE(VarIsArray(VarArrayCreate(0, 1, varInteger)));
  struct Case {
    TVarType type;
    const char* text;
  } cases[] = {
      {varEmpty, "Empty"},
      {varNull, "Null"},
      {varSmallint, "Smallint"},
      {varInteger, "Integer"},
      {varDouble, "Double"},
      {varString, "String"},
      {varOleStr, "OleStr"},
      {varBoolean, "Boolean"},
      {varCurrency, "Currency"},
      {varDate, "Date"},
      {varInt64, "Int64"},
      {varLongWord, "LongWord"},
      {varArray | varInteger, "Array Integer"},
      {0x000E, "$000E"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarTypeAsText(c.type), c.text);
}

TEST(VariantTest, ConversionsToText) {
  struct Case {
    Variant value;
    const char* text;
  } cases[] = {
      {Null(), ""},
      {Unassigned(), ""},
      {true, "True"},
      {false, "False"},
      {42, "42"},
      {LLONG_MAX, "9223372036854775807"},
      {1.5, "1,5"},
      {0.5f, "0,5"},
      {Currency::FromRaw(123400), "12,34"},
      {VarFromDateTime(kVarDay), "05/03/2024"},
      {VarFromDateTime(kVarDay + EncodeTime(14, 7, 9, 0)), "05/03/2024 14:07:09"},
      {u"a\u00E7\u00E3o", "a\xE7\xE3o"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarToStr(c.value), c.text) << c.text;
  EXPECT_EQ(Variant("a\xE7").AsWideString(), u"a\u00E7");
}

TEST(VariantTest, ConversionsToNumbers) {
  struct Case {
    Variant value;
    int64_t integer;
    double real;
  } cases[] = {
      {true, -1, -1},       {false, 0, 0},
      {2.5, 2, 2.5},        {3.5, 4, 3.5},
      {-2.5, -2, -2.5},     {"12", 12, 12},
      {" 12", 12, 12},      {"1,6", 2, 1.6},
      {"$FF", 255, NAN},    {kVarOneAndHalf, 2, 1.5},
      {Unassigned(), 0, 0}, {VarFromDateTime(kVarDay + 0.75), 45357, kVarDay + 0.75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.AsInteger(), c.integer) << VarToStr(c.value);
    if (!std::isnan(c.real)) {
      EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.real) << VarToStr(c.value);
    }
  }
  EXPECT_EQ(Variant(1.25).AsCurrency(), Currency::FromRaw(12500));
  EXPECT_EQ(Variant("12,3456").AsCurrency(), Currency::FromRaw(123456));
  EXPECT_EQ(Variant("05/03/2024").AsDate(), kVarDay);
  for (const char* text : {"true", "TRUE", "2", "-0,5"}) EXPECT_TRUE(Variant(text).AsBoolean());
  for (const char* text : {"False", "0"}) EXPECT_FALSE(Variant(text).AsBoolean());
}

TEST(VariantTest, VarAsTypeKeepsTheRequestedType) {
  struct Case {
    Variant value;
    TVarType type;
    const char* text;
  } cases[] = {
      {300, varSmallint, "300"}, {"7", varByte, "7"},
      {1.5, varCurrency, "1,5"}, {5, varString, "5"},
      {5, varOleStr, "5"},       {1, varNull, ""},
      {Null(), varEmpty, ""},    {1.0, varDate, "31/12/1899"},
      {"0,5", varSingle, "0,5"}, {4000000000.0, varLongWord, "4000000000"},
      {0, varBoolean, "False"},
  };
  for (const Case& c : cases) {
    Variant converted = VarAsType(c.value, c.type);
    EXPECT_EQ(VarType(converted), c.type) << VarTypeAsText(c.type);
    EXPECT_EQ(VarToStr(converted), c.text) << VarTypeAsText(c.type);
  }
}

TEST(VariantTest, ImpossibleConversionsRaiseTheCastError) {
  Variant null = Null(), text = "abc";
  struct Case {
    std::function<void()> action;
    std::string error;
  } cases[] = {
      {[&] { null.AsInteger(); }, VarCastText("Null", "Integer")},
      {[&] { null.AsString(); }, VarCastText("Null", "String")},
      {[&] { text.AsInteger(); }, VarCastText("String", "Integer")},
      {[&] { text.AsDate(); }, VarCastText("String", "Date")},
      {[&] { text.AsBoolean(); }, VarCastText("String", "Boolean")},
      {[&] { text.AsCurrency(); }, VarCastText("String", "Currency")},
      {[] { Variant(u"abc").AsDouble(); }, VarCastText("OleStr", "Double")},
      {[] { VarAsType(300, varByte); }, VarCastText("Integer", "Byte")},
      {[] { VarAsType(-1, varLongWord); }, VarCastText("Integer", "LongWord")},
      {[] { VarAsType(1, varVariant); }, VarCastText("Integer", "Variant")},
      {[] { VarAsType(1e300, varSingle); }, VarCastText("Double", "Single")},
      {[] { Variant(1e300).AsInt64(); }, VarCastText("Double", "Int64")},
      {[] { Variant(double(NAN)).AsInt64(); }, VarCastText("Double", "Int64")},
      {[] { Variant(4e9).AsInteger(); }, VarCastText("Double", "Integer")},
      {[] { Variant(1e300).AsCurrency(); }, VarCastText("Double", "Currency")},
      {[] { Variant(LLONG_MAX).AsCurrency(); }, VarCastText("Int64", "Currency")},
      {[] { VarArrayOf({1}).AsInteger(); }, VarCastText("Array Variant", "Integer")},
  };
  for (const Case& c : cases) EXPECT_EQ(VarErrorOf(c.action), c.error);
}

TEST(VariantTest, ArithmeticResultTypes) {
  Variant day = VarFromDateTime(kVarDay);
  struct Case {
    Variant a, b;
    TVarOp op;
    TVarType type;
    const char* text;
  } cases[] = {
      {1, 2, opAdd, varInteger, "3"},
      {INT_MAX, 1, opAdd, varInt64, "2147483648"},
      {INT_MIN, 1, opSubtract, varInt64, "-2147483649"},
      {1LL, 1, opAdd, varInt64, "2"},
      {short(2), static_cast<unsigned char>(3), opMultiply, varInteger, "6"},
      {4000000000u, 1, opAdd, varInt64, "4000000001"},
      {1, 0.5, opAdd, varDouble, "1,5"},
      {0.5f, 1, opAdd, varDouble, "1,5"},
      {7, 2, opDivide, varDouble, "3,5"},
      {12.5, 3, opMultiply, varDouble, "37,5"},
      {3, 0.5, opSubtract, varDouble, "2,5"},
      {0.75, 0.25, opDivide, varDouble, "3"},
      {7, 2, opIntDivide, varInteger, "3"},
      {-7, 2, opModulus, varInteger, "-1"},
      {7.5, 2, opIntDivide, varInteger, "4"},
      {LLONG_MIN, -1, opModulus, varInt64, "0"},
      {kVarOneAndHalf, 2, opAdd, varCurrency, "3,5"},
      {kVarOneAndHalf, kVarOneAndHalf, opMultiply, varCurrency, "2,25"},
      {kVarOneAndHalf, 3, opMultiply, varCurrency, "4,5"},
      {kVarOneAndHalf, 0.25, opAdd, varDouble, "1,75"},
      {Currency(3), 2, opDivide, varDouble, "1,5"},
      {day, 1, opAdd, varDate, "06/03/2024"},
      {day, 0.5, opSubtract, varDate, "04/03/2024 12:00:00"},
      {day, VarFromDateTime(EncodeDate(2024, 3, 1)), opSubtract, varDouble, "4"},
      {day, 2, opMultiply, varDouble, "90712"},
      {true, 1, opAdd, varInteger, "0"},
      {true, true, opAdd, varInteger, "-2"},
      {"1", "2", opAdd, varString, "12"},
      {"10", 5, opAdd, varDouble, "15"},
      {"2,5", 2, opMultiply, varDouble, "5"},
      {"10", "4", opSubtract, varDouble, "6"},
      {u"wide", "ansi", opAdd, varOleStr, "wideansi"},
      {Unassigned(), 5, opAdd, varInteger, "5"},
      {Unassigned(), "a", opAdd, varString, "a"},
      {Unassigned(), Unassigned(), opAdd, varInteger, "0"},
      {Null(), 1, opAdd, varNull, ""},
      {1, Null(), opMultiply, varNull, ""},
      {"x", Null(), opAdd, varNull, ""},
      {Null(), true, opAnd, varNull, ""},
      {true, false, opAnd, varBoolean, "False"},
      {true, false, opOr, varBoolean, "True"},
      {true, true, opXor, varBoolean, "False"},
      {12, 10, opAnd, varInteger, "8"},
      {12, 3, opOr, varInteger, "15"},
      {6, 3, opXor, varInteger, "5"},
      {true, 12, opAnd, varInteger, "12"},
      {1LL << 40, 1, opOr, varInt64, "1099511627777"},
  };
  for (const Case& c : cases) {
    Variant result = VarBinaryOp(c.a, c.b, c.op);
    SCOPED_TRACE(VarToStr(c.a) + " op" + std::to_string(c.op) + " " + VarToStr(c.b));
    EXPECT_EQ(VarTypeAsText(VarType(result)), VarTypeAsText(c.type));
    EXPECT_EQ(VarToStr(result), c.text);
  }
  EXPECT_EQ(VarToStr(Variant(10) - 4 * Variant(2) / 4), "8");
}

TEST(VariantTest, ArithmeticErrors) {
  struct Case {
    Variant a, b;
    TVarOp op;
    std::string error;
  } cases[] = {
      {1, 0, opIntDivide, "EDivByZero: Division by zero"},
      {1.5, 0, opModulus, "EDivByZero: Division by zero"},
      {1, 0, opDivide, "EZeroDivide: Division by zero"},
      {0.0, 0.0, opDivide, "EZeroDivide: Division by zero"},
      {Currency(1), Currency(0), opDivide, "EZeroDivide: Division by zero"},
      {"abc", 1, opAdd, VarCastText("String", "Double")},
      {"abc", "d", opSubtract, VarCastText("String", "Double")},
      {1e300, 1, opIntDivide, VarCastText("Double", "Int64")},
      {LLONG_MAX, 1, opAdd, "EIntOverflow: Integer overflow"},
      {LLONG_MIN, -1, opIntDivide, "EIntOverflow: Integer overflow"},
      {1e308, 10, opMultiply, "EOverflow: Floating point overflow"},
      {-1e308, 1e308, opSubtract, "EOverflow: Floating point overflow"},
      {2, 0.0, opDivide, "EZeroDivide: Division by zero"},
      {VarArrayOf({1}), 1, opAdd, "EVariantError: Invalid variant operation"},
      {1, Null(), TVarOp(6), "EVariantError: Invalid variant operation"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VarErrorOf([&] { VarBinaryOp(c.a, c.b, c.op); }), c.error) << VarToStr(c.a);
}

TEST(VariantTest, NegateAndNot) {
  struct Case {
    Variant result;
    TVarType type;
    const char* text;
  } cases[] = {
      {-Variant(5), varInteger, "-5"},
      {-Variant(INT_MIN), varInt64, "2147483648"},
      {-Variant(true), varInteger, "1"},
      {-Variant("2,5"), varDouble, "-2,5"},
      {-Variant(kVarOneAndHalf), varCurrency, "-1,5"},
      {-Null(), varNull, ""},
      {VarNot(true), varBoolean, "False"},
      {VarNot(0), varInteger, "-1"},
      {VarNot(Unassigned()), varInteger, "-1"},
      {VarNot(1LL), varInt64, "-2"},
      {VarNot(Null()), varNull, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarType(c.result), c.type) << c.text;
    EXPECT_EQ(VarToStr(c.result), c.text);
  }
  EXPECT_EQ(VarErrorOf([] { -Variant(LLONG_MIN); }), "EIntOverflow: Integer overflow");
  EXPECT_EQ(VarErrorOf([] { VarNot(VarArrayOf({})); }), "EVariantError: Invalid variant operation");
}

TEST(VariantTest, CompareValue) {
  Variant day = VarFromDateTime(kVarDay);
  struct Case {
    Variant a, b;
    TVariantRelationship expected;
  } cases[] = {
      {"10", 9, vrGreaterThan},
      {"10", "9", vrLessThan},
      {"abc", "abd", vrLessThan},
      {"abc", "abc", vrEqual},
      {u"b", "a", vrGreaterThan},
      {Null(), Null(), vrEqual},
      {Null(), 0, vrLessThan},
      {Null(), "", vrLessThan},
      {Null(), Unassigned(), vrLessThan},
      {-5, Null(), vrGreaterThan},
      {Unassigned(), 0, vrEqual},
      {Unassigned(), "", vrEqual},
      {Unassigned(), "a", vrLessThan},
      {1.0, 1, vrEqual},
      {kVarOneAndHalf, 1.5, vrEqual},
      {Currency(2), 2, vrEqual},
      {kVarOneAndHalf, 2, vrLessThan},
      {1LL << 62, (1LL << 62) + 1, vrLessThan},  // beyond a double's precision
      {true, -1, vrEqual},
      {true, false, vrLessThan},
      {day, "05/03/2024", vrEqual},
      {"05/03/2024", day + 1, vrLessThan},
      {NAN, 1, vrNotEqual},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << VarToStr(c.a) << " ? " << VarToStr(c.b);
}

TEST(VariantTest, ComparisonOperators) {
  EXPECT_TRUE(Variant("10") > 9);
  EXPECT_FALSE(Variant("10") > "9");
  EXPECT_TRUE(Null() == Null());
  EXPECT_TRUE(Null() != 0);
  EXPECT_TRUE(Null() < 0);
  EXPECT_TRUE(Null() <= Null());
  EXPECT_FALSE(Null() > "");
  EXPECT_TRUE(Variant(2) >= 1.5);
  Variant nan = NAN;
  EXPECT_FALSE(nan < 1);
  EXPECT_FALSE(nan >= 1);
  EXPECT_TRUE(nan != 1);
  EXPECT_EQ(VarErrorOf([] { (void)(Variant("abc") == 1); }), VarCastText("String", "Double"));
  EXPECT_EQ(VarErrorOf([] { (void)(Variant("x") < VarFromDateTime(kVarDay)); }),
            VarCastText("String", "Date"));
  EXPECT_EQ(VarErrorOf([] { (void)(VarArrayOf({1}) == VarArrayOf({1})); }),
            "EVariantError: Invalid variant operation");
}

TEST(VariantTest, ArraysAreBoundedAndCopiedOnWrite) {
  Variant a = VarArrayCreate(1, 3, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayLowBound(a), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarType(a.GetElement(2)), varInteger);
  Variant copy = a;
  a.PutElement(2, "7");
  EXPECT_EQ(VarType(a.GetElement(2)), varInteger);
  EXPECT_EQ(a.GetElement(2).AsInteger(), 7);
  EXPECT_EQ(copy.GetElement(2).AsInteger(), 0);
  // A value of the element type is written where the element lies, but never into a copy's.
  copy = a;
  a.PutElement(3, 9);
  EXPECT_EQ(a.GetElement(3).AsInteger(), 9);
  EXPECT_EQ(copy.GetElement(3).AsInteger(), 0);

  Variant mixed = VarArrayOf({1, "a", Null()});
  mixed.PutElement(0, mixed);  // an array may hold (a copy of) itself
  EXPECT_EQ(VarArrayHighBound(mixed), 2);
  EXPECT_EQ(VarType(mixed.GetElement(1)), varString);
  EXPECT_TRUE(VarIsNull(mixed.GetElement(2)));
  EXPECT_EQ(VarType(mixed.GetElement(0).GetElement(0)), varInteger);

  Variant empty = VarArrayCreate(0, -1, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty), -1);
  struct Case {
    std::function<void()> action;
    std::string error;
  } cases[] = {
      {[&] { a.GetElement(0); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { a.PutElement(4, 1); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { a.PutElement(0, 1); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { a.PutElement(INT_MIN, 1); },
       "EVariantError: Variant or safe array index out of bounds"},
      {[&] { a.GetElement(INT_MIN); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { VarArrayLowBound(a, 2); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { a.PutElement(1, "x"); }, VarCastText("String", "Integer")},
      {[] { VarArrayLowBound(1); }, "EVariantError: Variant is not an array"},
      {[] { Variant(1).GetElement(0); }, "EVariantError: Variant is not an array"},
      {[] { VarArrayCreate(0, -2, varInteger); },
       "EVariantError: Error creating variant or safe array"},
      {[] { VarArrayCreate(INT_MIN, INT_MAX, varInteger); },
       "EVariantError: Error creating variant or safe array"},
      {[] { VarArrayCreate(0, 1, varNull); },
       "EVariantError: Error creating variant or safe array"},
      {[] { VarArrayCreate(0, 1, varArray | varInteger); },
       "EVariantError: Error creating variant or safe array"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarErrorOf(c.action), c.error);
}

TEST(VariantTest, ArraysOfSeveralDimensionsKeepEachElementApart) {
  const int bounds[] = {0, 2, 1, 4};
  Variant grid = VarArrayCreate(bounds, varVariant);
  EXPECT_EQ(VarArrayDimCount(grid), 2);
  EXPECT_EQ(VarArrayLowBound(grid, 2), 1);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 4);
  EXPECT_EQ(VarArrayHighBound(grid, 1), 2);
  for (int i = 0; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) {
      const int at[] = {i, j};
      grid.PutElement(at, i * 10 + j);
    }
  for (int i = 0; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) {
      const int at[] = {i, j};
      EXPECT_EQ(grid.GetElement(at).AsInteger(), i * 10 + j);
    }
  EXPECT_EQ(VarArrayDimCount(VarArrayOf({1})), 1);

  const int oneIndex[] = {1}, outside[] = {3, 1}, huge[] = {0, 4095, 0, 4095, 0, 4095};
  const int odd[] = {0, 1, 2};
  struct Case {
    std::function<void()> action;
    std::string error;
  } cases[] = {
      {[&] { grid.GetElement(oneIndex); },
       "EVariantError: Variant or safe array index out of bounds"},
      {[&] { grid.GetElement(1); }, "EVariantError: Variant or safe array index out of bounds"},
      {[&] { grid.PutElement(outside, 1); },
       "EVariantError: Variant or safe array index out of bounds"},
      {[&] { VarArrayHighBound(grid, 3); },
       "EVariantError: Variant or safe array index out of bounds"},
      {[&] { VarArrayLowBound(grid, 0); },
       "EVariantError: Variant or safe array index out of bounds"},
      {[&] { VarArrayCreate(huge, varVariant); },
       "EVariantError: Error creating variant or safe array"},
      {[&] { VarArrayCreate(odd, varVariant); },
       "EVariantError: Error creating variant or safe array"},
      {[] { VarArrayDimCount(Null()); }, "EVariantError: Variant is not an array"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarErrorOf(c.action), c.error);
}

// A big array keeps its scalar items in less memory, as cells, until a string, an array or an
// object is stored: every kind of scalar reads back as it was written, before and after the
// items move out of the cells, and by every way of reading; copies keep their own items.
TEST(VariantTest, BigArraysKeepEveryValueWhereverTheirItemsLie) {
  const int count = 20000;
  Variant big = VarArrayCreate(1, count, varVariant);
  TVarArrayItems items;
  ASSERT_TRUE(big.ArrayItems(items));
  EXPECT_TRUE(items.Cells && !items.First);
  const Variant scalars[] = {Variant(7),
                             Variant(int64_t(1) << 40),
                             Variant(2.5),
                             Variant(true),
                             Null(),
                             Unassigned(),
                             Variant(1.5f),
                             Variant(kVarOneAndHalf),
                             VarFromDateTime(kVarDay),
                             Variant(uint8_t(200))};
  const int size = int(std::size(scalars));
  for (int i = 0; i < size; ++i) {
    big.PutElement(i + 1, scalars[i]);
    EXPECT_TRUE(big.PutElementInPlace(count - i, scalars[i]));
  }
  auto expectScalars = [&](const Variant& array, const std::string& when) {
    for (int i = 0; i < size; ++i) {
      Variant cell;
      const Variant* at = array.ElementAt(i + 1, cell);
      ASSERT_TRUE(at) << when;
      for (const Variant& read : {array.GetElement(i + 1), *at, array.GetElement(count - i)}) {
        EXPECT_EQ(VarType(read), VarType(scalars[i])) << when << " " << i;
        EXPECT_EQ(VarToStr(read), VarToStr(scalars[i])) << when << " " << i;
      }
    }
  };
  expectScalars(big, "in cells");

  Variant copy = big;
  EXPECT_FALSE(big.PutElementInPlace(count / 2, 3));
  big.PutElement(count / 2, 3);
  EXPECT_TRUE(VarIsEmpty(copy.GetElement(count / 2)));
  EXPECT_FALSE(big.PutElementInPlace(count / 2, "text"));
  big.PutElement(count / 2, "text");
  ASSERT_TRUE(big.ArrayItems(items));
  EXPECT_TRUE(items.First && !items.Cells);
  expectScalars(big, "moved out");
  expectScalars(copy, "copy");
  EXPECT_EQ(big.GetElement(count / 2).AsString(), "text");
  EXPECT_TRUE(VarIsEmpty(big.GetElement(count / 2 + 1)));
  big.PutElement(2, big);
  EXPECT_EQ(big.GetElement(2).GetElement(count / 2).AsString(), "text");
  EXPECT_EQ(VarErrorOf([&] { big.GetElement(count + 1); }),
            "EVariantError: Variant or safe array index out of bounds");

  // An array of a scalar type converts a value first and so keeps its cells; one of Strings
  // never had any.
  Variant integers = VarArrayCreate(0, count - 1, varInteger);
  integers.PutElement(5, "12");
  ASSERT_TRUE(integers.ArrayItems(items));
  EXPECT_TRUE(items.Cells);
  EXPECT_EQ(VarType(integers.GetElement(5)), varInteger);
  EXPECT_EQ(integers.GetElement(5).AsInteger() + integers.GetElement(6).AsInteger(), 12);
  Variant texts = VarArrayCreate(0, count - 1, varString);
  ASSERT_TRUE(texts.ArrayItems(items));
  EXPECT_TRUE(items.First);
  EXPECT_EQ(VarType(texts.GetElement(0)), varString);

  const int bounds[] = {0, 199, 1, 100};
  Variant grid = VarArrayCreate(bounds, varVariant);
  const int at[] = {199, 100}, first[] = {0, 1};
  grid.PutElement(at, 2.5);
  Variant cell;
  EXPECT_EQ(grid.ElementAt(at, cell)->AsDouble(), 2.5);
  grid.PutElement(first, "corner");
  EXPECT_EQ(grid.GetElement(at).AsDouble(), 2.5);
  EXPECT_EQ(grid.ElementAt(first, cell)->AsString(), "corner");
}

}  // namespace

TEST(VariantTest, ObjectReferencesAreWeakAndConvertToNothingElse) {
  auto object = std::make_unique<TObject>();
  TObject other;
  Variant held(object.get());
  Variant copy = held;
  EXPECT_EQ(VarType(held), varObject);
  EXPECT_EQ(VarTypeAsText(varObject), "Object");
  EXPECT_EQ(held.AsObject(), object.get());
  EXPECT_TRUE(held == copy);
  EXPECT_EQ(VarCompareValue(held, Variant(&other)), vrNotEqual);
  EXPECT_EQ(Variant().AsObject(), nullptr);
  EXPECT_EQ(Null().AsObject(), nullptr);
  EXPECT_THROW(held.AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant(1).AsObject(), EVariantTypeCastError);
  EXPECT_THROW(VarCompareValue(held, Variant(1)), EVariantError);
  EXPECT_THROW(VarCompareValue(held, Variant("0")), EVariantError);
  EXPECT_TRUE(held != Variant(0));
  EXPECT_FALSE(Variant(0) == held);

  object.reset();
  EXPECT_EQ(held.AsObject(), nullptr);
  EXPECT_EQ(copy.AsObject(), nullptr);
  EXPECT_TRUE(held == Variant(0));
  EXPECT_TRUE(Variant(0) == copy);
}

namespace {

// What a value holds, enough to tell every kind and value of the table below apart.
std::string VarHolding(const Variant& v) {
  if (VarIsArray(v))
    return "array of " + std::to_string(VarArrayHighBound(v) + 1) + ": " +
           VarToStr(v.GetElement(0));
  if (VarType(v) == varObject) return "object " + std::to_string(v.AsObject() != nullptr);
  return VarTypeAsText(v.Type()) + " " + VarToStr(v);
}

}  // namespace

TEST(VariantTest, AssignmentsBetweenEveryKindKeepBothValues) {
  TObject object;
  const Variant kinds[] = {Variant(),
                           Null(),
                           Variant(-7),
                           Variant(2.5),
                           VarFromDateTime(kVarDay),
                           Variant(kVarOneAndHalf),
                           Variant(std::string(40, 'x')),
                           Variant(std::string(300, 'y')),
                           Variant(std::string(200, 'z')),
                           Variant("short"),
                           Variant(u"wide text"),
                           VarArrayOf({Variant("first"), Variant(2)}),
                           Variant(&object)};
  for (const Variant& from : kinds) {
    for (const Variant& to : kinds) {
      const std::string expected = VarHolding(from), kept = VarHolding(to);
      Variant copied = to;
      copied = from;
      EXPECT_EQ(VarHolding(copied), expected) << kept;
      EXPECT_EQ(VarHolding(from), expected);

      Variant source = from;
      Variant moved = to;
      moved = std::move(source);
      EXPECT_EQ(VarHolding(moved), expected) << kept;
      Variant constructed(std::move(moved));
      EXPECT_EQ(VarHolding(constructed), expected);

      Variant& self = copied;
      copied = self;
      copied = std::move(self);
      EXPECT_EQ(VarHolding(copied), expected);
    }
  }
}

// A long text is shared by the copies of its variant; an append changes only the variant
// appended to, whatever the lengths before and after and wherever the piece lies.
TEST(VariantTest, TextsAreSharedByCopiesAndAppendedToOneVariantOnly) {
  const std::string shortText = "abc", longText(100, 'L');
  Variant copied(longText);
  Variant copy = copied;
  EXPECT_EQ(copy.StringText(), copied.StringText());

  struct Case {
    const char* what;
    std::string start;
    // The piece, or none to append the variant's own text.
    std::optional<std::string> piece;
  } cases[] = {
      {"short stays short", shortText, "def"},
      {"short grows past the shared length", shortText, std::string(70, 's')},
      {"short appended to itself", shortText, std::nullopt},
      {"near the length appended to itself", std::string(40, 'n'), std::nullopt},
      {"long grows", longText, "tail"},
      {"long appended to itself", longText, std::nullopt},
      {"empty gets nothing", "", ""},
  };
  for (const Case& c : cases) {
    Variant text(c.start);
    Variant before = text;
    const std::string piece = c.piece ? *c.piece : c.start;
    if (c.piece)
      text.AppendText(*c.piece);
    else
      text.AppendText(*text.StringText());
    EXPECT_EQ(text.AsString(), c.start + piece) << c.what;
    EXPECT_EQ(VarType(text), varString) << c.what;
    EXPECT_EQ(before.AsString(), c.start) << c.what;
    // Appended again with no copy about: the value grows where it lies.
    text.AppendText("!");
    EXPECT_EQ(text.AsString(), c.start + piece + "!") << c.what;
    EXPECT_EQ(before.AsString(), c.start) << c.what;
  }

  // A long text given a short one, copied or moved, then grown: a copy taken before keeps its
  // text, and so does the one taken after.
  for (const bool moved : {false, true}) {
    Variant text(longText);
    const Variant sharedBefore = text;
    Variant shortText(std::string("ab"));
    if (moved)
      text = std::move(shortText);
    else
      text = shortText;
    EXPECT_EQ(sharedBefore.AsString(), longText);
    Variant alone(longText);
    Variant other(std::string("cd"));
    if (moved)
      alone = std::move(other);
    else
      alone = other;
    alone.AppendText("ef");
    const Variant takenAfter = alone;
    alone = Variant("x");
    EXPECT_EQ(text.AsString(), "ab");
    EXPECT_EQ(alone.AsString(), "x");
    EXPECT_EQ(takenAfter.AsString(), "cdef");
  }
}
