// Check digits, fixed-width fields, edit masks and the due-date factor, from the values the
// bank rules and the barcode depend on.
#include <gtest/gtest.h>

#include "SlipTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "slips/RLBTitulo.h"

namespace {

TEST(Modulo10, Digits) {
  const struct {
    const char* digits;
    const char* expected;
  } cases[] = {
      {"0019", "0"},  // 9 x 2 = 18 counts 1 + 8: sum 10
      {"", "0"},     {"1", "8"}, {"261533", "4"}, {"99999", "5"}, {"0123456789", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Modulo10(c.digits), c.expected) << c.digits;
}

TEST(Modulo11, DigitsAndRemainders) {
  const struct {
    const char* digits;
    int base;
    const char* digit;
    const char* remainder;
  } cases[] = {
      {"001", 9, "9", "2"},
      {"109", 9, "0", "0"},  // weighted sum 22, a multiple of 11
      {"104", 9, "0", "1"},
      {"103", 9, "1", "10"},
      {"", 9, "0", "0"},
      {"11111111", 9, "0", "0"},   // weights 2..9
      {"11111111", 7, "1", "10"},  // weights 2..7, then 2 and 3 again
      {"123456789012345678901234567890", 9, "7", "4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Modulo11(c.digits, c.base), c.digit) << c.digits << " base " << c.base;
    EXPECT_EQ(Modulo11(c.digits, c.base, true), c.remainder) << c.digits << " base " << c.base;
  }
}

TEST(Modulo, NonDigitRaisesConversionError) {
  using slipstest::MensagemDe;
  EXPECT_EQ(MensagemDe<EConvertError>([] { Modulo10("12a4"); }),
            "'a' is not a valid integer value");
  EXPECT_EQ(MensagemDe<EConvertError>([] { Modulo11("1-2", 9); }),
            "'-' is not a valid integer value");
  EXPECT_EQ(MensagemDe<EConvertError>([] { Modulo11("12 ", 9, true); }),
            "' ' is not a valid integer value");
}

TEST(Formatar, FieldCases) {
  const struct {
    const char* text;
    int width;
    bool left;
    char fill;
    const char* expected;
  } cases[] = {
      {"12", 4, false, '0', "0012"},
      {"12345", 3, false, '0', "345"},
      {"12345", 3, true, '0', "123"},
      {"ab", 4, true, '#', "AB  "},  // "#" is no digit or letter: blanks pad
      {"S\xE3o Jo\xE3o", 10, true, ' ', "SAO JOAO  "},
      {"Qual?", 6, true, ' ', "QUAL  "},
      {"  \t7\r\n", 3, false, '0', "007"},
      {"x", 3, false, 'z', "ZZX"},  // the fill is upper-cased too
      {"\xC0\xC9\xCD\xD1\xD3\xDA\xC7\xC5\xDF\x80", 10, true, ' ', "AEINOUC   "},
      {"a`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 33, true, ' ', "A`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<> "},
      {"123", 0, false, '0', ""},
      {"123", -5, true, '0', ""},
      {"", 3, false, '0', "000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Formatar(c.text, c.width, c.left, c.fill), c.expected) << c.text;
}

TEST(FormatarMascara, TaxpayerAndPostalNumbers) {
  const char* cpf = "!000\\.000\\.000\\-00;0; ";
  const char* cnpj = "!00\\.000\\.000\\/0000\\-00;0; ";
  const char* cep = "00000-000;0; ";
  const struct {
    const char* mask;
    const char* value;
    const char* expected;
  } cases[] = {
      {cpf, "12345678901", "123.456.789-01"},
      {cnpj, "12345678000195", "12.345.678/0001-95"},
      {cep, "01310100", "01310-100"},
      {cpf, "123456789", "  1.234.567-89"},  // right-aligned: blanks in front
      {cep, "0131", "0131 -   "},            // left-aligned: blanks behind
      {"!000;0;_", "12345", "345"},
      {"00-00;1;_", "12-3", "12-3_"},  // a value holding its literals
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatarMascara(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(FatorVencimento, DaysSinceBaseDateRestartingAt1000) {
  const struct {
    TDateTime date;
    const char* expected;
  } cases[] = {
      {EncodeDate(1997, 10, 8), "1"},
      {EncodeDate(2000, 7, 3), "1000"},
      {EncodeDate(2000, 7, 3) + 0.99, "1000"},
      {EncodeDate(2024, 5, 10), "9712"},
      {EncodeDate(2025, 2, 21), "9999"},
      // The four digits ran out: the banks count on from 1000.
      {EncodeDate(2025, 2, 22), "1000"},
      {EncodeDate(2025, 2, 23), "1001"},
      {EncodeDate(2049, 10, 1), "9987"},
      {EncodeDate(1997, 10, 7), "0"},
      {EncodeDate(1997, 10, 6), "-1"},
      {0, "0"},  // no due date
  };
  for (const auto& c : cases) EXPECT_EQ(FatorVencimento(c.date), c.expected) << c.date;
}

}  // namespace
