// Format and its argument list: parses the specifiers, checks each argument's kind against
// its conversion and pads the result. Float digits come from FloatText.h; this file never
// formats a number through the C library.
#include "platform/rtl/Format.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatText.h"

namespace format_detail {

// Widths and precisions beyond this are refused: no real layout needs them, and a mistyped
// "%2000000000d" must not try to allocate gigabytes.
constexpr int kMaxFormatWidth = 1 << 20;

struct TFormatSpec {
  bool LeftJustify = false;
  int Width = -1;
  int Precision = -1;
  char Type = 0;
};

class TFormatter {
public:
  TFormatter(std::string_view format, std::span<const TVarRec> args, const TFormatSettings& s)
      : FFormat(format), FArgs(args), FSettings(s) {}

  std::string Run() {
    FOut.reserve(FFormat.size() + 16);
    size_t pos = 0;
    while (pos < FFormat.size()) {
      const size_t percent = FFormat.find('%', pos);
      if (percent == std::string_view::npos) {
        FOut.append(FFormat.substr(pos));
        break;
      }
      FOut.append(FFormat.substr(pos, percent - pos));
      pos = percent + 1;
      if (pos < FFormat.size() && FFormat[pos] == '%') {
        FOut += '%';
        ++pos;
      } else {
        pos = FormatOne(pos);
      }
    }
    return std::move(FOut);
  }

private:
  [[noreturn]] void Fail(const char* text) const { throw EConvertError(Format(text, {FFormat})); }

  const TVarRec& NextArg() {
    if (FNextArg >= FArgs.size()) Fail(rtltext::ArgumentMissing);
    return FArgs[FNextArg++];
  }

  static bool IsIntegerKind(const TVarRec& a) {
    return a.VKind() == TVarRec::Kind::Integer || a.VKind() == TVarRec::Kind::Int64;
  }

  // Digits or "*" (the value taken from the argument list; a negative one counts as absent).
  bool ReadNumber(size_t& pos, int& value) {
    if (pos < FFormat.size() && FFormat[pos] == '*') {
      ++pos;
      const TVarRec& a = NextArg();
      if (!IsIntegerKind(a) || a.VInteger() > kMaxFormatWidth) Fail(rtltext::InvalidFormat);
      value = a.VInteger() < 0 ? -1 : int(a.VInteger());
      return true;
    }
    if (pos >= FFormat.size() || FFormat[pos] < '0' || FFormat[pos] > '9') return false;
    value = 0;
    for (; pos < FFormat.size() && FFormat[pos] >= '0' && FFormat[pos] <= '9'; ++pos)
      if ((value = value * 10 + (FFormat[pos] - '0')) > kMaxFormatWidth)
        Fail(rtltext::InvalidFormat);
    return true;
  }

  char At(size_t pos) const { return pos < FFormat.size() ? FFormat[pos] : '\0'; }

  // "%" [index ":"] ["-"] [width] ["." precision] type, pos just after the "%".
  size_t FormatOne(size_t pos) {
    TFormatSpec spec;
    bool haveWidth = ReadNumber(pos, spec.Width);
    if (haveWidth && At(pos) == ':') {
      FNextArg = size_t(spec.Width < 0 ? 0 : spec.Width);
      spec.Width = -1;
      haveWidth = false;
      ++pos;
    }
    if (!haveWidth) {
      if (At(pos) == '-') {
        spec.LeftJustify = true;
        ++pos;
      }
      ReadNumber(pos, spec.Width);
    }
    if (At(pos) == '.' && !ReadNumber(++pos, spec.Precision)) spec.Precision = 0;
    if (pos >= FFormat.size()) Fail(rtltext::InvalidFormat);
    const char type = FFormat[pos++];
    spec.Type = type >= 'a' && type <= 'z' ? char(type - 'a' + 'A') : type;
    const size_t start = FOut.size();
    Convert(spec);
    Pad(start, spec);
    return pos;
  }

  void Convert(const TFormatSpec& spec) {
    switch (spec.Type) {
      case 'D':
      case 'U':
      case 'X':
        return AppendInteger(spec);
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M':
        return AppendFloat(spec);
      case 'S':
        return AppendString(spec);
      case 'P':
        return AppendPointer();
      default:
        Fail(rtltext::InvalidFormat);
    }
  }

  // Integer arguments are 32-bit, so %u and %x show a negative one as its 32-bit pattern.
  void AppendInteger(const TFormatSpec& spec) {
    const TVarRec& a = NextArg();
    if (!IsIntegerKind(a)) Fail(rtltext::InvalidFormat);
    const int64_t v = a.VInteger();
    const bool negative = spec.Type == 'D' && v < 0;
    uint64_t magnitude = negative ? 0 - uint64_t(v) : uint64_t(v);
    if (spec.Type != 'D' && a.VKind() == TVarRec::Kind::Integer) magnitude = uint32_t(v);
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, magnitude, spec.Type == 'X' ? 16 : 10).ptr;
    if (spec.Type == 'X')
      for (char* p = buf; p != end; ++p)
        if (*p >= 'a') *p = char(*p - 'a' + 'A');
    if (negative) FOut += '-';
    if (spec.Precision > end - buf) FOut.append(size_t(spec.Precision - (end - buf)), '0');
    FOut.append(buf, end);
  }

  // The platform's defaults: %e and %g 15 significant digits (exponent of at least three
  // digits), %f and %n 2 decimals, %m the settings' currency decimals.
  void AppendFloat(const TFormatSpec& spec) {
    const TVarRec& a = NextArg();
    rtlfloat::TDecimal value;
    if (a.VKind() == TVarRec::Kind::Float)
      value = rtlfloat::DecimalFromDouble(a.VFloat());
    else if (a.VKind() == TVarRec::Kind::Currency)
      value = rtlfloat::DecimalFromCurrency(a.VCurrency());
    else
      Fail(rtltext::InvalidFormat);
    const int p = spec.Precision;
    switch (spec.Type) {
      case 'E':
        return rtlfloat::AppendFloatText(FOut, value, ffExponent, p < 0 ? 15 : p, 3, FSettings);
      case 'G':
        return rtlfloat::AppendFloatText(FOut, value, ffGeneral, p < 0 ? 15 : p, 3, FSettings);
      case 'F':
        return rtlfloat::AppendFloatText(FOut, value, ffFixed, 18, p < 0 ? 2 : p, FSettings);
      case 'N':
        return rtlfloat::AppendFloatText(FOut, value, ffNumber, 18, p < 0 ? 2 : p, FSettings);
      default:
        return rtlfloat::AppendFloatText(FOut, value, ffCurrency, 18,
                                         p < 0 ? FSettings.CurrencyDecimals : p, FSettings);
    }
  }

  void AppendString(const TFormatSpec& spec) {
    const TVarRec& a = NextArg();
    const size_t start = FOut.size();
    if (a.VKind() == TVarRec::Kind::String)
      FOut.append(a.VString());
    else if (a.VKind() == TVarRec::Kind::WideString)
      FOut.append(WideToAnsi(a.VWideString()));
    else if (a.VKind() == TVarRec::Kind::Char)
      FOut += char(a.VInteger());
    else
      Fail(rtltext::InvalidFormat);
    if (spec.Precision >= 0 && FOut.size() - start > size_t(spec.Precision))
      FOut.resize(start + size_t(spec.Precision));
  }

  // Two hex digits per byte of a pointer: 16 on a 64-bit system where the platform had 8.
  void AppendPointer() {
    const TVarRec& a = NextArg();
    if (a.VKind() != TVarRec::Kind::Pointer) Fail(rtltext::InvalidFormat);
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto bits = reinterpret_cast<uintptr_t>(a.VPointer());
    for (int shift = int(sizeof(uintptr_t)) * 8 - 4; shift >= 0; shift -= 4)
      FOut += kHex[(bits >> shift) & 0xF];
  }

  void Pad(size_t start, const TFormatSpec& spec) {
    const size_t length = FOut.size() - start;
    if (spec.Width < 0 || length >= size_t(spec.Width)) return;
    const size_t fill = size_t(spec.Width) - length;
    if (spec.LeftJustify)
      FOut.append(fill, ' ');
    else
      FOut.insert(start, fill, ' ');
  }

  std::string_view FFormat;
  std::span<const TVarRec> FArgs;
  const TFormatSettings& FSettings;
  size_t FNextArg = 0;
  std::string FOut;
};

}  // namespace format_detail

std::string Format(std::string_view format, std::initializer_list<TVarRec> args,
                   const TFormatSettings& settings) {
  return format_detail::TFormatter(format, std::span<const TVarRec>(args.begin(), args.size()),
                                   settings)
      .Run();
}

std::string Format(std::string_view format, std::span<const TVarRec> args,
                   const TFormatSettings& settings) {
  return format_detail::TFormatter(format, args, settings).Run();
}
