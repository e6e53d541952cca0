// Number formatting and parsing with the platform's rules: Format with its argument list,
// FormatFloat/FormatCurr and their format-string language, FloatToStrF, FloatToStr and the
// text-to-number conversions, plus the platform's two rounding rules.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"

// One argument of Format, keeping the kind that decides which conversions accept it
// (%d takes integers only, %f takes floats and currency, %s takes text).
class TVarRec {
public:
  enum class Kind { Integer, Int64, Float, Currency, String, WideString, Char, Pointer, Boolean };

  TVarRec(int v) : FKind(Kind::Integer), FInt(v) {}
  TVarRec(unsigned v) : FKind(Kind::Int64), FInt(v) {}
  TVarRec(long v) : FKind(Kind::Int64), FInt(v) {}
  TVarRec(long long v) : FKind(Kind::Int64), FInt(v) {}
  TVarRec(unsigned long v) : FKind(Kind::Int64), FInt(int64_t(v)) {}
  TVarRec(unsigned long long v) : FKind(Kind::Int64), FInt(int64_t(v)) {}
  TVarRec(double v) : FKind(Kind::Float), FFloat(v) {}
  TVarRec(Currency v) : FKind(Kind::Currency), FCurr(v) {}
  TVarRec(bool v) : FKind(Kind::Boolean), FInt(v) {}
  TVarRec(char v) : FKind(Kind::Char), FInt((unsigned char)v) {}
  TVarRec(const char* v) : FKind(Kind::String), FStr(v) {}
  TVarRec(std::string_view v) : FKind(Kind::String), FStr(v) {}
  TVarRec(const std::string& v) : FKind(Kind::String), FStr(v) {}
  TVarRec(const std::u16string& v) : FKind(Kind::WideString), FWide(v) {}
  TVarRec(const void* v) : FKind(Kind::Pointer), FPtr(v) {}

  Kind VKind() const { return FKind; }
  int64_t VInteger() const { return FInt; }
  double VFloat() const { return FFloat; }
  Currency VCurrency() const { return FCurr; }
  std::string_view VString() const { return FStr; }
  std::u16string_view VWideString() const { return FWide; }
  const void* VPointer() const { return FPtr; }

private:
  Kind FKind;
  int64_t FInt = 0;
  double FFloat = 0;
  Currency FCurr;
  std::string_view FStr;
  std::u16string_view FWide;
  const void* FPtr = nullptr;
};

// Format("%s: %d", {name, count}): specifiers "%" [index ":"] ["-"] [width] ["." prec] type with
// type d u x e f g n m p s (either case), "*" taking width or precision from the list, "%%" a
// literal "%". An index (0-based) also sets the argument the next specifier takes. %u and %x
// show a negative int as its 32-bit pattern; %p shows all of the pointer (16 hex digits on a
// 64-bit system). Widths and precisions above 1,048,576 are refused. Raises EConvertError with
// "Format '%s' invalid or incompatible with argument" or "No argument for format '%s'", quoting
// the whole format string. The arguments must outlive the call.
std::string Format(std::string_view format, std::initializer_list<TVarRec> args,
                   const TFormatSettings& settings = FormatSettings);
std::string Format(std::string_view format, std::span<const TVarRec> args,
                   const TFormatSettings& settings = FormatSettings);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Doubles are taken at 15 significant digits, as the platform converts them, and then
// rounded half away from zero to the digits asked for. Precision is the significant digits of
// ffGeneral and ffExponent (digits: least exponent digits, 0-4); for ffFixed, ffNumber and
// ffCurrency digits is the decimals (0-18) and a value with more integer digits than precision
// is written as ffGeneral. A value that rounds to zero is written without a minus sign. NaN and
// infinities give "NAN", "INF" and "-INF".
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings = FormatSettings);
// Currency is written from its exact digits (ffGeneral shows every one of them); ffExponent
// shows all significant digits the value has.
std::string CurrToStr(Currency value, const TFormatSettings& settings = FormatSettings);
std::string CurrToStrF(Currency value, TFloatFormat format, int digits,
                       const TFormatSettings& settings = FormatSettings);
// Format strings: up to three sections (positive; negative; zero) of "0", "#", ".", ",",
// "E+"/"E-"/"e+"/"e-", quoted text and other literal characters. An empty or missing negative
// or zero section means the positive one (with "-" for a negative value). A value that rounds
// to zero in its section's layout is shown as zero: with the zero section when there is one,
// else with the positive section and no sign. Without "E+", a value of more than 18 integer
// digits is written as FloatToStr would; an empty format also gives FloatToStr's text.
std::string FormatFloat(std::string_view format, double value,
                        const TFormatSettings& settings = FormatSettings);
std::string FormatCurr(std::string_view format, Currency value,
                       const TFormatSettings& settings = FormatSettings);

// Accept leading and trailing spaces, a sign, the settings' decimal separator and an
// exponent; raise EConvertError "'%s' is not a valid floating point value" otherwise, and for a
// value beyond the type's range (a double too small to hold becomes 0). StrToCurr is exact and
// rounds past the fourth decimal with halves to even.
double StrToFloat(std::string_view text, const TFormatSettings& settings = FormatSettings);
double StrToFloatDef(std::string_view text, double def,
                     const TFormatSettings& settings = FormatSettings);
bool TryStrToFloat(std::string_view text, double& result,
                   const TFormatSettings& settings = FormatSettings);
Currency StrToCurr(std::string_view text, const TFormatSettings& settings = FormatSettings);
bool TryStrToCurr(std::string_view text, Currency& result,
                  const TFormatSettings& settings = FormatSettings);

// Round halves to even (Round(2.5) = 2, Round(3.5) = 4); Trunc toward zero. Both raise
// EOverflow when the result does not fit in 64 bits.
int64_t Round(double value);
int64_t Trunc(double value);
