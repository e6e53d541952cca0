// Float and currency as text: the five float formats, the FormatFloat/FormatCurr format-string
// language, text-to-number conversion and the platform's two rounding rules. All digit work is
// done on decimal digits from std::to_chars/from_chars, so the C locale never matters.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"

namespace floattext_detail {

using rtlfloat::TDecimal;

void StripTrailingZeros(TDecimal& d) {
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}

// Keeps the first `keep` significant digits, rounding half away from zero; keep <= 0 may round
// up to a single "1" one place higher.
void RoundDigits(TDecimal& d, int keep) {
  if (keep >= d.Count) return;
  if (keep < 0) {
    d.Count = 0;
    d.Exponent = 0;
    return;
  }
  const bool up = d.Digits[keep] >= '5';
  d.Count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[i] == '9') --i;
    if (i < 0) {
      d.Digits[0] = '1';
      d.Count = 1;
      ++d.Exponent;
      return;
    }
    ++d.Digits[i];
    d.Count = i + 1;
  }
  StripTrailingZeros(d);
}

// The digit at position i counted from the first significant one; zero outside the digits.
char DigitAt(const TDecimal& d, int i) { return i >= 0 && i < d.Count ? d.Digits[i] : '0'; }

void AppendExponentText(std::string& out, char letter, int exponent, bool plus, int minDigits) {
  out += letter;
  if (exponent < 0)
    out += '-';
  else if (plus)
    out += '+';
  char buf[12];
  const auto end = std::to_chars(buf, buf + sizeof buf, std::abs(exponent)).ptr;
  const int len = int(end - buf);
  if (len < minDigits) out.append(size_t(minDigits - len), '0');
  out.append(buf, end);
}

// Integer digits ("0" when there are none) and exactly `decimals` fraction digits, no sign.
void AppendPlainDigits(std::string& out, const TDecimal& d, int decimals, bool grouping,
                       const TFormatSettings& s) {
  const int exp = d.Count > 0 ? d.Exponent : 0;
  const int intLen = std::max(exp, 0);
  if (intLen == 0) out += '0';
  for (int i = 0; i < intLen; ++i) {
    out += DigitAt(d, i);
    const int place = intLen - 1 - i;
    if (grouping && place > 0 && place % 3 == 0) out += s.ThousandSeparator;
  }
  if (decimals <= 0) return;
  out += s.DecimalSeparator;
  for (int j = 0; j < decimals; ++j) out += DigitAt(d, exp + j);
}

void AppendSpecial(std::string& out, const TDecimal& d) {
  if (d.Special == TDecimal::TSpecial::NaN)
    out += "NAN";
  else
    out += d.Negative ? "-INF" : "INF";
}

void AppendGeneralText(std::string& out, TDecimal d, int precision, int expDigits,
                       const TFormatSettings& s) {
  RoundDigits(d, precision);
  if (d.Count == 0) {
    out += '0';
    return;
  }
  if (d.Negative) out += '-';
  if (d.Exponent > precision || d.Exponent < -3) {
    out += d.Digits[0];
    if (d.Count > 1) {
      out += s.DecimalSeparator;
      out.append(d.Digits + 1, size_t(d.Count - 1));
    }
    AppendExponentText(out, 'E', d.Exponent - 1, false, expDigits);
    return;
  }
  AppendPlainDigits(out, d, std::max(d.Count - d.Exponent, 0), false, s);
}

void AppendExponentFormat(std::string& out, TDecimal d, int precision, int expDigits,
                          const TFormatSettings& s) {
  RoundDigits(d, precision);
  if (d.Negative && d.Count > 0) out += '-';
  out += DigitAt(d, 0);
  if (precision > 1) out += s.DecimalSeparator;
  for (int i = 1; i < precision; ++i) out += DigitAt(d, i);
  AppendExponentText(out, 'E', d.Count > 0 ? d.Exponent - 1 : 0, true, expDigits);
}

constexpr const char* kPositiveCurrencyLayouts[4] = {"$1", "1$", "$ 1", "1 $"};
constexpr const char* kNegativeCurrencyLayouts[16] = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

// A layout number out of range falls back to the first layout rather than reading past the
// table.
void AppendCurrencyLayout(std::string& out, const TDecimal& d, int decimals, bool negative,
                          const TFormatSettings& s) {
  const char* layout = negative
                           ? kNegativeCurrencyLayouts[s.NegCurrFormat < 16 ? s.NegCurrFormat : 0]
                           : kPositiveCurrencyLayouts[s.CurrencyFormat < 4 ? s.CurrencyFormat : 0];
  for (const char* p = layout; *p; ++p) {
    if (*p == '$')
      out += s.CurrencyString;
    else if (*p == '1')
      AppendPlainDigits(out, d, decimals, s.ThousandSeparator != '\0', s);
    else
      out += *p;
  }
}

// ffFixed, ffNumber and ffCurrency. A value that rounds to zero loses its sign: "-0,00" would
// tell a reader there is a debt of nothing.
void AppendFixedFormat(std::string& out, TDecimal d, TFloatFormat format, int precision, int digits,
                       const TFormatSettings& s) {
  const int decimals = std::clamp(digits, 0, 18);
  const int limit = std::max(precision, 1);
  if (d.Count > 0 && d.Exponent > limit) {
    AppendGeneralText(out, d, std::min(limit, d.MaxDigits), 0, s);
    return;
  }
  RoundDigits(d, std::min(limit, d.Exponent + decimals));
  const bool negative = d.Negative && d.Count > 0;
  if (format == ffCurrency) {
    AppendCurrencyLayout(out, d, decimals, negative, s);
    return;
  }
  if (negative) out += '-';
  AppendPlainDigits(out, d, decimals, format == ffNumber && s.ThousandSeparator != '\0', s);
}

// ---- The format-string language of FormatFloat and FormatCurr ----

struct TFmtToken {
  enum class TKind { Literal, Digit, Point, Comma, Exponent };
  TKind Kind = TKind::Literal;
  std::string_view Text;  // what a literal copies; the whole "E+00" for an exponent
  char Char = 0;          // "0" or "#" for a digit, "E" or "e" for an exponent
  bool Plus = false;
  int ZeroCount = 0;
};

// Reads the token starting at pos and moves pos past it.
TFmtToken NextFmtToken(std::string_view section, size_t& pos) {
  TFmtToken t;
  const size_t start = pos;
  const char c = section[pos];
  if (c == '0' || c == '#') {
    t.Kind = TFmtToken::TKind::Digit;
    t.Char = c;
    ++pos;
  } else if (c == '.' || c == ',') {
    t.Kind = c == '.' ? TFmtToken::TKind::Point : TFmtToken::TKind::Comma;
    ++pos;
  } else if (c == '"' || c == '\'') {
    const size_t close = std::min(section.find(c, pos + 1), section.size());
    t.Text = section.substr(pos + 1, close - pos - 1);
    pos = std::min(close + 1, section.size());
  } else if ((c == 'E' || c == 'e') && pos + 1 < section.size() &&
             (section[pos + 1] == '+' || section[pos + 1] == '-')) {
    t.Kind = TFmtToken::TKind::Exponent;
    t.Char = c;
    t.Plus = section[pos + 1] == '+';
    pos += 2;
    for (; pos < section.size() && section[pos] == '0'; ++pos) ++t.ZeroCount;
    t.Text = section.substr(start, pos - start);
  } else {
    pos = std::min(section.find_first_of("0#.,\"'Ee", pos + 1), section.size());
    t.Text = section.substr(start, pos - start);
  }
  return t;
}

// Splits at ";" outside quotes into at most three sections; returns how many there are.
int SplitFmtSections(std::string_view format, std::string_view (&sections)[3]) {
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      i = std::min(format.find(c, i + 1), format.size());
    } else if (c == ';') {
      sections[count++] = format.substr(start, i - start);
      start = i + 1;
      if (count == 3) return count;
    }
  }
  sections[count++] = format.substr(start);
  return count;
}

struct TFmtLayout {
  int DigitCount = 0;
  int DecimalIndex = -1;  // placeholders before the decimal point
  int FirstZero = -1;     // placeholder index of the first "0"
  int LastZero = 0;       // one past the placeholder index of the last "0"
  bool Grouping = false;
  bool Scientific = false;

  int MinIntDigits() const {
    return FirstZero >= 0 && FirstZero < DecimalIndex ? DecimalIndex - FirstZero : 0;
  }
  int MinFracDigits() const { return std::max(LastZero - DecimalIndex, 0); }
  int MaxFracDigits() const { return DigitCount - DecimalIndex; }
};

TFmtLayout ScanFmtLayout(std::string_view section) {
  TFmtLayout l;
  size_t pos = 0;
  while (pos < section.size()) {
    const TFmtToken t = NextFmtToken(section, pos);
    if (t.Kind == TFmtToken::TKind::Digit) {
      if (t.Char == '0') {
        if (l.FirstZero < 0) l.FirstZero = l.DigitCount;
        l.LastZero = l.DigitCount + 1;
      }
      ++l.DigitCount;
    } else if (t.Kind == TFmtToken::TKind::Point) {
      if (l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
    } else if (t.Kind == TFmtToken::TKind::Comma) {
      if (l.DecimalIndex < 0) l.Grouping = true;
    } else if (t.Kind == TFmtToken::TKind::Exponent) {
      l.Scientific = true;
    }
  }
  if (l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
  return l;
}

void RoundForLayout(TDecimal& d, const TFmtLayout& l) {
  if (l.Scientific)
    RoundDigits(d, std::max(l.DigitCount, 1));
  else
    RoundDigits(d, d.Exponent + l.MaxFracDigits());
}

// Writes one section for a value already rounded to it. Digits are right-aligned on the
// integer placeholders; integer digits beyond them all go to the first placeholder, so
// "00-00" shows 1234 as "12-34" and 123456 as "1234-56".
class TFmtSectionWriter {
public:
  TFmtSectionWriter(std::string& out, TDecimal d, const TFmtLayout& l, const TFormatSettings& s)
      : FOut(out), FDigits(d), FLayout(l), FSettings(s) {
    if (l.Scientific && d.Count > 0) {
      FExponent = d.Exponent - l.DecimalIndex;
      FDigits.Exponent = l.DecimalIndex;
    }
    const int exp = FDigits.Count > 0 ? FDigits.Exponent : 0;
    FIntDigits = std::max(std::max(exp, 0), l.MinIntDigits());
    FFracDigits = std::max(FDigits.Count > 0 ? FDigits.Count - exp : 0, l.MinFracDigits());
    FGrouping = l.Grouping && s.ThousandSeparator != '\0';
  }

  void Write(std::string_view section) {
    size_t pos = 0;
    int placeholder = 0;
    bool exponentWritten = false;
    while (pos < section.size()) {
      const TFmtToken t = NextFmtToken(section, pos);
      if (t.Kind == TFmtToken::TKind::Digit) {
        WritePlaceholder(placeholder++);
      } else if (t.Kind == TFmtToken::TKind::Exponent && !exponentWritten) {
        AppendExponentText(FOut, t.Char, FExponent, t.Plus, std::min(t.ZeroCount, 4));
        exponentWritten = true;
      } else if (t.Kind == TFmtToken::TKind::Literal || t.Kind == TFmtToken::TKind::Exponent) {
        FOut += t.Text;
      }
    }
  }

private:
  void WritePlaceholder(int k) {
    const int di = FLayout.DecimalIndex;
    if (k == 0)
      for (int place = FIntDigits - 1; place >= di; --place) WriteIntDigit(place);
    if (k < di) {
      const int place = di - 1 - k;
      if (place < FIntDigits) WriteIntDigit(place);
      return;
    }
    const int j = k - di;
    if (j >= FFracDigits) return;
    if (j == 0) FOut += FSettings.DecimalSeparator;
    FOut += DigitAt(FDigits, (FDigits.Count > 0 ? FDigits.Exponent : 0) + j);
  }

  void WriteIntDigit(int place) {
    FOut += DigitAt(FDigits, (FDigits.Count > 0 ? FDigits.Exponent : 0) - 1 - place);
    if (FGrouping && place > 0 && place % 3 == 0) FOut += FSettings.ThousandSeparator;
  }

  std::string& FOut;
  TDecimal FDigits;
  const TFmtLayout& FLayout;
  const TFormatSettings& FSettings;
  int FExponent = 0;
  int FIntDigits = 0;
  int FFracDigits = 0;
  bool FGrouping = false;
};

void WriteFmtSection(std::string& out, std::string_view section, const TDecimal& value,
                     const TFormatSettings& s) {
  const TFmtLayout layout = ScanFmtLayout(section);
  TDecimal d = value;
  RoundForLayout(d, layout);
  TFmtSectionWriter(out, d, layout, s).Write(section);
}

// Chooses the section by sign. A value that rounds to nothing in its section is shown as zero:
// with the zero section when there is one, else with the positive section and no minus sign.
void AppendFormattedValue(std::string& out, std::string_view format, const TDecimal& value,
                          const TFormatSettings& s) {
  if (value.Special != TDecimal::TSpecial::None) return AppendSpecial(out, value);
  if (format.empty()) return AppendGeneralText(out, value, value.MaxDigits, 0, s);
  std::string_view sections[3];
  const int count = SplitFmtSections(format, sections);
  const auto usable = [&](int i) { return i < count && !sections[i].empty(); };
  const std::string_view zeroSection = sections[usable(2) ? 2 : 0];
  if (value.Count == 0) return WriteFmtSection(out, zeroSection, value, s);
  const int index = value.Negative && usable(1) ? 1 : 0;
  const TFmtLayout layout = ScanFmtLayout(sections[index]);
  // The platform gives up on layouts for numbers past 18 integer digits.
  if (!layout.Scientific && value.Exponent > 18)
    return AppendGeneralText(out, value, value.MaxDigits, 0, s);
  TDecimal rounded = value;
  RoundForLayout(rounded, layout);
  if (rounded.Count == 0) return WriteFmtSection(out, zeroSection, rounded, s);
  if (value.Negative && index == 0) out += '-';
  TFmtSectionWriter(out, rounded, layout, s).Write(sections[index]);
}

// ---- Text to number ----

struct TNumberText {
  bool Negative = false;
  std::string_view Int;
  std::string_view Frac;
  int64_t Exp = 0;
};

// Far beyond any exponent a double or a currency can use, small enough never to overflow.
constexpr int64_t kExponentLimit = 100000000;

std::string_view TakeDigitRun(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return text.substr(start, pos - start);
}

bool ReadExponentText(std::string_view text, size_t& pos, int64_t& exp) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::string_view digits = TakeDigitRun(text, pos);
  if (digits.empty()) return false;
  for (char c : digits) exp = std::min(exp * 10 + (c - '0'), kExponentLimit);
  if (negative) exp = -exp;
  return true;
}

// Blanks, a sign, digits with at most one decimal separator, an optional exponent, blanks.
bool ScanNumberText(std::string_view text, char decimalSeparator, TNumberText& n) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  size_t pos = 0;
  if (text[pos] == '+' || text[pos] == '-') n.Negative = text[pos++] == '-';
  n.Int = TakeDigitRun(text, pos);
  if (pos < text.size() && text[pos] == decimalSeparator) n.Frac = TakeDigitRun(text, ++pos);
  if (n.Int.empty() && n.Frac.empty()) return false;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e') &&
      !ReadExponentText(text, ++pos, n.Exp))
    return false;
  return pos == text.size();
}

// Decimal position of the first significant digit (1 for "5", 0 for "0,5"); 0 for zero.
int64_t DecimalMagnitude(const TNumberText& n) {
  const size_t i = n.Int.find_first_not_of('0');
  if (i != std::string_view::npos) return int64_t(n.Int.size() - i) + n.Exp;
  const size_t j = n.Frac.find_first_not_of('0');
  if (j != std::string_view::npos) return n.Exp - int64_t(j);
  return 0;
}

bool NumberTextToDouble(const TNumberText& n, double& result) {
  const size_t need = n.Int.size() + n.Frac.size() + 32;
  char local[128];
  std::string heap;
  char* buf = local;
  if (need > sizeof local) {
    heap.resize(need);
    buf = heap.data();
  }
  char* p = buf;
  if (n.Negative) *p++ = '-';
  *p++ = '0';
  p = std::copy(n.Int.begin(), n.Int.end(), p);
  *p++ = '.';
  p = std::copy(n.Frac.begin(), n.Frac.end(), p);
  *p++ = '0';
  *p++ = 'e';
  p = std::to_chars(p, buf + need, n.Exp).ptr;
  double value = 0;
  const auto r = std::from_chars(buf, p, value);
  if (r.ec == std::errc::result_out_of_range && DecimalMagnitude(n) <= 0)
    value = n.Negative ? -0.0 : 0.0;
  else if (r.ec != std::errc())
    return false;
  result = value;
  return true;
}

// Exact: the digits up to the fourth decimal make the scaled integer and the rest rounds it,
// halves to even as the platform's FPU stored a currency.
bool NumberTextToCurrency(const TNumberText& n, Currency& result) {
  const int64_t intLen = int64_t(n.Int.size());
  const int64_t total = intLen + int64_t(n.Frac.size());
  const auto digit = [&](int64_t i) { return (i < intLen ? n.Int[i] : n.Frac[i - intLen]) - '0'; };
  const int64_t cut = intLen + n.Exp + 4;
  constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 63;
  unsigned __int128 acc = 0;
  for (int64_t i = 0; i < std::min(cut, total); ++i)
    if ((acc = acc * 10 + digit(i)) > kLimit) return false;
  for (int64_t i = total; acc != 0 && i < cut; ++i)
    if ((acc *= 10) > kLimit) return false;
  if (cut >= 0 && cut < total) {
    const int next = digit(cut);
    bool sticky = false;
    for (int64_t i = cut + 1; i < total && !sticky; ++i) sticky = digit(i) != 0;
    if (next > 5 || (next == 5 && (sticky || (acc & 1) != 0))) ++acc;
  }
  if (acc > (n.Negative ? kLimit : kLimit - 1)) return false;
  const uint64_t magnitude = uint64_t(acc);
  result = Currency::FromRaw(int64_t(n.Negative ? 0 - magnitude : magnitude));
  return true;
}

[[noreturn]] void RaiseInvalidFloat(std::string_view text) {
  throw EConvertError(Format(rtltext::InvalidFloat, {text}));
}

constexpr double kTwoPow63 = 9223372036854775808.0;

int64_t CheckedInt64(double integral) {
  if (!(integral >= -kTwoPow63 && integral < kTwoPow63)) throw EOverflow(rtltext::Overflow);
  return int64_t(integral);
}

}  // namespace floattext_detail

namespace rtlfloat {

namespace {

// The digits of a value that is an integer of at most 15 digits divided by a small power of
// ten, the usual amount or quantity, found without the general rounding: when that quotient
// reads back as the value it is also the value correctly rounded to 15 digits, as normal
// doubles lie closer together than 15-digit decimals and no other 15-digit decimal can be as
// near.
bool ShortDecimal(double magnitude, TDecimal& d) {
  constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (!std::isnormal(magnitude) || magnitude >= 1e15) return false;
  for (int decimals = 0; decimals < int(std::size(kPowers)); ++decimals) {
    const double power = kPowers[decimals];
    const double scaled = std::nearbyint(magnitude * power);
    if (scaled >= 1e15) return false;
    if (scaled / power != magnitude) continue;
    const auto end = std::to_chars(d.Digits, d.Digits + sizeof d.Digits, uint64_t(scaled)).ptr;
    d.Count = int(end - d.Digits);
    d.Exponent = d.Count - decimals;
    floattext_detail::StripTrailingZeros(d);
    return true;
  }
  return false;
}

}  // namespace

TDecimal DecimalFromDouble(double value) {
  TDecimal d;
  if (std::isnan(value)) {
    d.Special = TDecimal::TSpecial::NaN;
    return d;
  }
  d.Negative = std::signbit(value);
  if (std::isinf(value)) {
    d.Special = TDecimal::TSpecial::Inf;
    return d;
  }
  if (ShortDecimal(std::fabs(value), d)) return d;
  // "-d.ddddddddddddddde-ddd": 15 significant digits, correctly rounded.
  char buf[32];
  const auto end =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14).ptr;
  d.Digits[0] = buf[0];
  std::copy(buf + 2, buf + 16, d.Digits + 1);
  d.Count = 15;
  const char* e = buf + 17;
  int exponent = 0;
  std::from_chars(*e == '+' ? e + 1 : e, end, exponent);
  d.Exponent = exponent + 1;
  floattext_detail::StripTrailingZeros(d);
  if (d.Count == 0) d.Negative = false;
  return d;
}

TDecimal DecimalFromCurrency(Currency value) {
  TDecimal d;
  d.MaxDigits = 19;
  const int64_t raw = value.Raw();
  d.Negative = raw < 0;
  const uint64_t magnitude = raw < 0 ? 0 - uint64_t(raw) : uint64_t(raw);
  const auto end = std::to_chars(d.Digits, d.Digits + sizeof d.Digits, magnitude).ptr;
  d.Count = int(end - d.Digits);
  d.Exponent = d.Count - 4;
  floattext_detail::StripTrailingZeros(d);
  if (d.Count == 0) d.Negative = false;
  return d;
}

void AppendFloatText(std::string& out, TDecimal value, TFloatFormat format, int precision,
                     int digits, const TFormatSettings& settings) {
  using namespace floattext_detail;
  if (value.Special != TDecimal::TSpecial::None) return AppendSpecial(out, value);
  const int significant = std::clamp(precision, 1, value.MaxDigits);
  const int expDigits = std::clamp(digits, 0, 4);
  switch (format) {
    case ffGeneral:
      return AppendGeneralText(out, value, significant, expDigits, settings);
    case ffExponent:
      return AppendExponentFormat(out, value, significant, expDigits, settings);
    default:
      return AppendFixedFormat(out, value, format, precision, digits, settings);
  }
}

}  // namespace rtlfloat

std::string FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
  std::string out;
  rtlfloat::AppendFloatText(out, rtlfloat::DecimalFromDouble(value), format, precision, digits,
                            settings);
  return out;
}

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
  return CurrToStrF(value, ffGeneral, 0, settings);
}

std::string CurrToStrF(Currency value, TFloatFormat format, int digits,
                       const TFormatSettings& settings) {
  const rtlfloat::TDecimal d = rtlfloat::DecimalFromCurrency(value);
  // A currency is exact, so ffExponent shows every significant digit it has and no padding.
  const int precision = format == ffExponent ? std::max(d.Count, 1) : d.MaxDigits;
  std::string out;
  rtlfloat::AppendFloatText(out, d, format, precision, digits, settings);
  return out;
}

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings) {
  std::string out;
  floattext_detail::AppendFormattedValue(out, format, rtlfloat::DecimalFromDouble(value), settings);
  return out;
}

std::string FormatCurr(std::string_view format, Currency value, const TFormatSettings& settings) {
  std::string out;
  floattext_detail::AppendFormattedValue(out, format, rtlfloat::DecimalFromCurrency(value),
                                         settings);
  return out;
}

bool TryStrToFloat(std::string_view text, double& result, const TFormatSettings& settings) {
  floattext_detail::TNumberText n;
  return floattext_detail::ScanNumberText(text, settings.DecimalSeparator, n) &&
         floattext_detail::NumberTextToDouble(n, result);
}

double StrToFloat(std::string_view text, const TFormatSettings& settings) {
  double result = 0;
  if (!TryStrToFloat(text, result, settings)) floattext_detail::RaiseInvalidFloat(text);
  return result;
}

double StrToFloatDef(std::string_view text, double def, const TFormatSettings& settings) {
  double result = 0;
  return TryStrToFloat(text, result, settings) ? result : def;
}

bool TryStrToCurr(std::string_view text, Currency& result, const TFormatSettings& settings) {
  floattext_detail::TNumberText n;
  return floattext_detail::ScanNumberText(text, settings.DecimalSeparator, n) &&
         floattext_detail::NumberTextToCurrency(n, result);
}

Currency StrToCurr(std::string_view text, const TFormatSettings& settings) {
  Currency result;
  if (!TryStrToCurr(text, result, settings)) floattext_detail::RaiseInvalidFloat(text);
  return result;
}

int64_t Round(double value) {
  double integral = std::trunc(value);
  const double fraction = std::fabs(value - integral);
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(integral, 2.0) != 0))
    integral += value < 0 ? -1 : 1;
  return floattext_detail::CheckedInt64(integral);
}

int64_t Trunc(double value) { return floattext_detail::CheckedInt64(std::trunc(value)); }
