// The barcode encoder: pattern tables and check digits of the 23 symbologies, and the drawing of
// the module string onto a canvas. The symbol is laid out in picture units (one narrow module
// each) and every corner goes through one transform into the target rectangle, so bars stay
// sharp at any size without an intermediate picture. Text a symbology cannot carry is refused
// with an error naming the character rather than printed as a barcode of other data.
#include "report/model/vdxBarcode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace report {

namespace {

constexpr const char* kClassName = "TvdxBarcode";
constexpr std::string_view kFnc1 = "&FNC1;";

constexpr TBCdata kTypes[BarcodeTypeCount] = {{"2_5_interleaved", true},
                                              {"2_5_industrial", true},
                                              {"2_5_matrix", true},
                                              {"Code39", false},
                                              {"Code39 Extended", false},
                                              {"Code128A", false},
                                              {"Code128B", false},
                                              {"Code128C", false},
                                              {"Code93", false},
                                              {"Code93 Extended", false},
                                              {"MSI", true},
                                              {"PostNet", true},
                                              {"Codebar", false},
                                              {"EAN8", true},
                                              {"EAN13", true},
                                              {"UPC_A", true},
                                              {"UPC_E0", true},
                                              {"UPC_E1", true},
                                              {"UPC Supp2", true},
                                              {"UPC Supp5", true},
                                              {"EAN128A", false},
                                              {"EAN128B", false},
                                              {"EAN128C", true}};

// EAN/UPC left-hand odd-parity (L) codes, one bit per module; the R codes are their
// complements and the G codes the R codes reversed.
constexpr const char* kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// The parity of EAN-13 digits 2-7 by the first digit.
constexpr const char* kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E number system 0 by check digit (E even = G code, o odd = L code); columns 2-6 are the
// five-digit add-on's parity by its check digit.
constexpr const char* kUpcEParity[10] = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                         "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};

// 2 of 5: five elements per digit, 1 wide.
constexpr const char* kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};

// Code 39: the characters in check-value order and their nine elements (bar first, 1 wide).
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr const char* kCode39[43] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010"};
constexpr const char* kCode39Star = "010010100";

// Code 93: the characters in value order, the four shifts ($) (%) (/) (+) written "[", "]",
// "{", "}", and their six element widths (bar first).
constexpr std::string_view kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
constexpr const char* kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Code 128: the six element widths of values 0-105 (103-105 the start symbols).
constexpr const char* kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr int kCode128Fnc1 = 102;
constexpr const char* kCode128Stop = "2331112";

// POSTNET: five bars per digit, 1 full height.
constexpr const char* kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

// Codabar: the characters and their seven elements (bar first, 1 wide).
constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
constexpr const char* kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                      "1000010", "0100001", "0100100", "0110000", "1001000",
                                      "0001100", "0011000", "1000101", "1010001", "1010100",
                                      "0010101", "0011010", "0101001", "0001011", "0001110"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitOf(char c) { return c - '0'; }

// A byte, as the module widths are kept: the value rounded half to even, its low eight bits.
std::uint8_t ByteOf(double v) {
  if (!std::isfinite(v)) return 0;
  return std::uint8_t(int(std::nearbyint(std::fmod(v, 256.0))) & 0xFF);
}

std::string WithoutFnc1(std::string_view s) {
  std::string result;
  for (size_t i = 0; i < s.size();) {
    if (s.substr(i, kFnc1.size()) == kFnc1) {
      i += kFnc1.size();
    } else {
      result += s[i++];
    }
  }
  return result;
}

std::string LeftPad(std::string_view s, size_t n) {
  std::string result(s);
  if (result.size() < n) result.insert(0, n - result.size(), '0');
  return result;
}

// Elements alternating bar and space, bar first: 1 wide ("6", "1"), 0 narrow ("5", "0").
std::string NarrowWide(std::string_view bits) {
  std::string result;
  for (size_t i = 0; i < bits.size(); ++i) {
    bool wide = bits[i] == '1';
    result += i % 2 == 0 ? (wide ? '6' : '5') : (wide ? '1' : '0');
  }
  return result;
}

// Each digit's five elements of table, every 1 written as one and every 0 as zero.
std::string DigitElements(std::string_view digits, const char* const (&table)[10], const char* one,
                          const char* zero) {
  std::string result;
  for (char c : digits)
    for (int k = 0; k < 5; ++k) result += table[DigitOf(c)][k] == '1' ? one : zero;
  return result;
}

// Element widths 1-4, bar first, as module codes: bars "5".."8", spaces "0".."3".
std::string WidthsToModules(std::string_view widths) {
  std::string result;
  for (size_t i = 0; i < widths.size(); ++i)
    result += char((i % 2 == 0 ? '5' : '0') + (widths[i] - '1'));
  return result;
}

// One module per bit, 1 a bar: the EAN/UPC codes do not depend on the wide-bar ratio.
std::string Modules(std::string_view bits) {
  std::string result;
  for (char b : bits) result += b == '1' ? '5' : '0';
  return result;
}

std::string EanCode(int digit, char parity) {
  std::string bits = kEanL[digit];
  if (parity == 'L') return Modules(bits);
  for (char& b : bits) b = b == '1' ? '0' : '1';
  if (parity == 'G') std::reverse(bits.begin(), bits.end());
  return Modules(bits);
}

// The full-ASCII pair (or single character) of a character below 128 in Code 39 terms; Code 93
// writes the same pairs with its own shift characters.
std::string FullAscii(unsigned char c) {
  auto pair = [](char shift, int letter) { return std::string{shift, char(letter)}; };
  if (c == 0) return "%U";
  if (c <= 26) return pair('$', 'A' + c - 1);
  if (c <= 31) return pair('%', 'A' + c - 27);
  if (c == ' ' || IsDigit(char(c)) || (c >= 'A' && c <= 'Z')) return std::string(1, char(c));
  if (c <= '/') return pair('/', 'A' + c - '!');
  if (c == ':') return "/Z";
  if (c <= '?') return pair('%', 'F' + c - ';');
  if (c == '@') return "%V";
  if (c <= '_') return pair('%', 'K' + c - '[');
  if (c == '`') return "%W";
  if (c <= 'z') return pair('+', c - 32);
  return pair('%', 'P' + c - '{');
}

char Code93Shift(char c) {
  switch (c) {
    case '$':
      return '[';
    case '%':
      return ']';
    case '/':
      return '{';
    case '+':
      return '}';
    default:
      return c;
  }
}

// The number system digit and the six digits of a zero-suppressed UPC-E number expanded into
// the eleven digits of its UPC-A form.
std::string ExpandUpcE(char numberSystem, std::string_view d) {
  std::string r(1, numberSystem);
  switch (d[5]) {
    case '0':
    case '1':
    case '2':
      r += std::string{d[0], d[1], d[5]} + "0000" + std::string{d[2], d[3], d[4]};
      break;
    case '3':
      r += std::string{d[0], d[1], d[2]} + "00000" + std::string{d[3], d[4]};
      break;
    case '4':
      r += std::string{d[0], d[1], d[2], d[3]} + "00000" + d[4];
      break;
    default:
      r += std::string(d.substr(0, 5)) + "0000" + d[5];
  }
  return r;
}

// The character as an error message names it: itself when printable, else "#" and its code.
std::string CharName(char c) {
  auto code = static_cast<unsigned char>(c);
  if (code < 32 || code == 127) return "#" + std::to_string(code);
  return std::string(1, c);
}

}  // namespace

const TBCdata& BarcodeTypeData(TvdxBarcodeType type) { return kTypes[type]; }

TvdxBarcode::TvdxBarcode(TComponent* owner) : TComponent(owner) {
  FFont.SetName("Arial");
  FFont.SetSize(9);
}

TClass TvdxBarcode::StaticClass() {
  return DefineClass<TvdxBarcode, TComponent>("TvdxBarcode", [](TClassBuilder<TvdxBarcode>& c) {
    using C = TvdxBarcode;
    c.Prop("Height", &C::Height);
    c.Prop("Text", &C::Text);
    c.Prop("Modul", &C::Modul);
    c.Prop("Ratio", &C::Ratio);
    c.Prop("Typ", &C::Typ);
    c.Prop("Checksum", &C::Checksum);
    c.Prop("CheckSumMethod", &C::CheckSumMethod);
    c.Prop("Angle", &C::Angle);
    c.Prop("Color", &C::Color);
    c.Prop("ColorBar", &C::ColorBar);
    c.Prop("Font", &C::FontProperty, &C::SetFont);
  });
}

void TvdxBarcode::Assign(const TObject* source) {
  auto* other = dynamic_cast<const TvdxBarcode*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  Height = other->Height;
  Text = other->Text;
  Modul = other->Modul;
  Ratio = other->Ratio;
  Typ = other->Typ;
  Checksum = other->Checksum;
  Angle = other->Angle;
  Color = other->Color;
  ColorBar = other->ColorBar;
  CheckSumMethod = other->CheckSumMethod;
}

std::string TvdxBarcode::CheckDigitMod10(std::string_view digits) {
  int sum = 0;
  bool three = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, three = !three)
    sum = (sum + DigitOf(*it) * (three ? 3 : 1)) % 10;
  return std::string(digits) + char('0' + (10 - (sum + 10) % 10) % 10);
}

std::string TvdxBarcode::CheckDigitAddOn(std::string_view s) {
  std::string_view data = s.substr(0, s.empty() ? 0 : s.size() - 1);
  int sum = 0;
  bool three = true;
  for (auto it = data.rbegin(); it != data.rend(); ++it, three = !three)
    sum = (sum + DigitOf(*it) * (three ? 3 : 9)) % 10;
  return std::string(data) + char('0' + (sum + 10) % 10);
}

std::string TvdxBarcode::MakeCheckDigit(std::string_view s) const {
  return CheckSumMethod == csmModulo10 ? CheckDigitMod10(s) : std::string(s);
}

std::string TvdxBarcode::PadZeros(int n) const { return LeftPad(Text, size_t(std::max(n, 0))); }

void TvdxBarcode::BadCharacter(char c) const {
  throw Exception(std::string(kClassName) + ":" + kTypes[Typ].Name + " bad character <" +
                  CharName(c) + ">");
}

void TvdxBarcode::BadLength() const {
  throw Exception(std::string("Invalid Text len (") + kTypes[Typ].Name + ")");
}

void TvdxBarcode::ComputeModuleWidths() {
  double ratio = Ratio;
  auto clampRatio = [&ratio](double low, double high) {
    if (!(ratio >= low)) ratio = low;
    if (ratio > high) ratio = high;
  };
  switch (Typ) {
    case bcCode_2_5_matrix:
      clampRatio(2.25, 3.0);
      break;
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCode93:
    case bcCode93Extended:
    case bcCodeMSI:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
      break;
    default:
      clampRatio(2.0, 3.0);
  }
  FModules[0] = std::uint8_t(Modul);
  FModules[1] = ByteOf(Modul * ratio);
  FModules[2] = std::uint8_t(FModules[1] * 3 / 2);
  FModules[3] = std::uint8_t(FModules[1] * 2);
}

void TvdxBarcode::ModuleWidth(char code, int& width, TBarLineType& lineType) const {
  if (code >= '0' && code <= '3') {
    width = FModules[code - '0'];
    lineType = blSpace;
  } else if (code >= '5' && code <= '8') {
    width = FModules[code - '5'];
    lineType = blBar;
  } else if (code >= 'A' && code <= 'D') {
    width = FModules[code - 'A'];
    lineType = blShortBar;
  } else {
    throw Exception(std::string(kClassName) + ": internal Error");
  }
}

std::string TvdxBarcode::EncodeModules() {
  ComputeModuleWidths();
  const int type = Typ;
  if (type >= 0 && type < BarcodeTypeCount && kTypes[type].Num) {
    Text = Trim(Text);
    for (char c : type >= bcCodeEAN128A ? WithoutFnc1(Text) : Text)
      if (!IsDigit(c)) throw Exception("Barcode must be numeric");
  }
  if (type < 0 || type >= BarcodeTypeCount)
    throw Exception(std::string(kClassName) + ": wrong BarcodeType");
  FShownText = Text;
  return Encode();
}

int TvdxBarcode::Width() { return ModulesWidth(EncodeModules()); }

int TvdxBarcode::ModulesWidth(std::string_view modules) const {
  int width = 0;
  TBarLineType kind;
  for (char code : modules) {
    int w = 0;
    ModuleWidth(code, w, kind);
    width += w;
  }
  return width;
}

std::string TvdxBarcode::Encode() {
  std::string r;
  switch (Typ) {
    case bcCode_2_5_interleaved:
      if (AddsCheckDigit() && Text.size() % 2 == 1) Text = MakeCheckDigit(Text);
      // A lone last digit has no partner to interleave with; printing the symbol without it
      // would give other data.
      if (Text.size() % 2 == 1) BadLength();
      FShownText = Text;
      r = "5050";
      for (size_t i = 0; i < Text.size(); i += 2) {
        const char* bars = kTwoOfFive[DigitOf(Text[i])];
        const char* spaces = kTwoOfFive[DigitOf(Text[i + 1])];
        for (int k = 0; k < 5; ++k) {
          r += bars[k] == '1' ? '6' : '5';
          r += spaces[k] == '1' ? '1' : '0';
        }
      }
      return r + "605";
    case bcCode_2_5_industrial:
      return "55055050" + DigitElements(Text, kTwoOfFive, "60", "50") + "55050550";
    case bcCode_2_5_matrix:
      r = "705050";
      for (char c : Text) r += NarrowWide(kTwoOfFive[DigitOf(c)]) + "0";
      return r + "70505";
    case bcCode39:
      return Code39(Text);
    case bcCode39Extended: {
      std::string ascii;
      for (char c : Text) {
        if (static_cast<unsigned char>(c) >= 128) BadCharacter(c);
        ascii += FullAscii(static_cast<unsigned char>(c));
      }
      return Code39(ascii);
    }
    case bcCode93:
      return Code93(Text);
    case bcCode93Extended: {
      std::string ascii;
      for (char c : Text) {
        if (static_cast<unsigned char>(c) >= 128) BadCharacter(c);
        std::string pair = FullAscii(static_cast<unsigned char>(c));
        if (pair.size() == 2) pair[0] = Code93Shift(pair[0]);
        ascii += pair;
      }
      return Code93(ascii);
    }
    case bcCodeMSI: {
      r = "60";
      int sum = 0;
      for (size_t i = 0; i < Text.size(); ++i) {
        int d = DigitOf(Text[i]);
        for (int bit = 3; bit >= 0; --bit) r += (d >> bit) & 1 ? "60" : "51";
        // Doubled from the rightmost digit, as the symbology's readers check it.
        bool doubled = (Text.size() - 1 - i) % 2 == 0;
        sum += doubled ? (2 * d) / 10 + (2 * d) % 10 : d;
      }
      int check = (10 - sum % 10) % 10;
      for (int bit = 3; bit >= 0; --bit) r += (check >> bit) & 1 ? "60" : "51";
      return r + "515";
    }
    case bcCodePostNet:
      return "51" + DigitElements(Text, kPostNet, "51", "A1") + "5";
    case bcCodeCodabar: {
      auto pattern = [](size_t i) { return NarrowWide(kCodabar[i]); };
      r = pattern(kCodabarChars.find('A')) + "0";
      for (char c : Text) {
        size_t i = kCodabarChars.find(c);
        if (i == std::string_view::npos) BadCharacter(c);
        r += pattern(i) + "0";
      }
      return r + pattern(kCodabarChars.find('B'));
    }
    case bcCodeEAN8:
      return EncodeEAN8();
    case bcCodeEAN13:
      return EncodeEAN13();
    case bcCodeUPC_A:
      return EncodeUPC_A();
    case bcCodeUPC_E0:
      return EncodeUPC_E(false);
    case bcCodeUPC_E1:
      return EncodeUPC_E(true);
    case bcCodeUPC_Supp2:
      return EncodeSupp2();
    case bcCodeUPC_Supp5:
      return EncodeSupp5();
    default:
      return Code128();
  }
}

std::string TvdxBarcode::Code39(std::string_view s) {
  std::string r = NarrowWide(kCode39Star) + "0";
  int sum = 0;
  for (char c : s) {
    size_t value = kCode39Chars.find(c);
    if (value == std::string_view::npos) BadCharacter(c);
    r += NarrowWide(kCode39[value]) + "0";
    sum = (sum + int(value)) % 43;
  }
  if (Checksum) r += NarrowWide(kCode39[sum]) + "0";
  return r + NarrowWide(kCode39Star);
}

std::string TvdxBarcode::Code93(std::string_view s) {
  std::string widths = "111141";
  std::vector<int> values;
  for (char c : s) {
    size_t value = kCode93Chars.find(c);
    if (value == std::string_view::npos)
      throw Exception(std::string(kClassName) + ":Code93 bad Data <" + Text + ">");
    values.push_back(int(value));
    widths += kCode93[value];
  }
  int sumC = 0;
  int sumK = 0;
  for (size_t j = 0; j < values.size(); ++j) {
    int v = values[values.size() - 1 - j];
    sumC = (sumC + v * int(j % 20 + 1)) % 47;
    sumK = (sumK + v * int((j + 1) % 15 + 1)) % 47;
  }
  const int c = sumC;
  const int k = (sumC + sumK) % 47;
  widths += std::string(kCode93[c]) + kCode93[k] + "1111411";
  return WidthsToModules(widths);
}

std::string TvdxBarcode::Code128() {
  int start;
  switch (Typ) {
    case bcCode128A:
    case bcCodeEAN128A:
      start = 103;
      break;
    case bcCode128B:
    case bcCodeEAN128B:
      start = 104;
      break;
    case bcCode128C:
    case bcCodeEAN128C:
      start = 105;
      break;
    default:
      throw Exception(std::string(kClassName) + ": wrong BarcodeType in Code_128");
  }
  const bool ean = Typ >= bcCodeEAN128A;
  const bool setC = start == 105;
  std::string widths = kCode128[start];
  int sum = start;
  int position = 1;
  auto add = [&](int value) {
    widths += kCode128[value];
    sum = int((sum + std::int64_t(value) * position) % 103);
    ++position;
  };
  std::string w = Text;
  bool appended = false;
  if (ean) {
    add(kCode128Fnc1);
    if (AddsCheckDigit()) {
      w += MakeCheckDigit(WithoutFnc1(Text)).back();
      appended = true;
    }
  }
  if (setC && w.size() % 2 == 1) {
    // The padding zero goes after a leading FNC1, so that it pairs with the first digit.
    size_t at = 0;
    while (w.compare(at, kFnc1.size(), kFnc1) == 0) at += kFnc1.size();
    w.insert(at, 1, '0');
    if (!appended) Text = w;
  }
  for (size_t i = 0; i < w.size();) {
    if (w.compare(i, kFnc1.size(), kFnc1) == 0) {
      add(kCode128Fnc1);
      i += kFnc1.size();
    } else if (setC) {
      if (!IsDigit(w[i])) BadCharacter(w[i]);
      if (i + 1 >= w.size() || !IsDigit(w[i + 1])) BadCharacter(i + 1 < w.size() ? w[i + 1] : ' ');
      add(DigitOf(w[i]) * 10 + DigitOf(w[i + 1]));
      i += 2;
    } else {
      auto c = static_cast<unsigned char>(w[i]);
      unsigned last = start == 103 ? '_' : 127;
      if (c < ' ' || c > last) BadCharacter(w[i]);
      add(c - ' ');
      ++i;
    }
  }
  widths += std::string(kCode128[sum]) + kCode128Stop;
  FShownText = WithoutFnc1(w);
  return WidthsToModules(widths);
}

std::string TvdxBarcode::EncodeEAN8() {
  // With a check digit the first seven digits are kept and the eighth is computed; Text itself
  // stays as it was.
  if (Text.size() > 8) BadLength();
  std::string code =
      AddsCheckDigit() ? CheckDigitMod10(LeftPad(Text.substr(0, 7), 7)) : PadZeros(8);
  FShownText = code;
  std::string r = "505";
  for (int i = 0; i < 4; ++i) r += EanCode(DigitOf(code[i]), 'L');
  r += "05050";
  for (int i = 4; i < 8; ++i) r += EanCode(DigitOf(code[i]), 'R');
  return r + "505";
}

std::string TvdxBarcode::EncodeEAN13() {
  if (Text.size() > 13) BadLength();
  if (Text.size() != 13) {
    Text = PadZeros(13);
    if (AddsCheckDigit()) Text = MakeCheckDigit(Text.substr(1, 12));
  }
  FShownText = Text;
  const char* parity = kEan13Parity[DigitOf(Text[0])];
  std::string r = "505";
  for (int i = 1; i < 7; ++i) r += EanCode(DigitOf(Text[i]), parity[i - 1]);
  r += "05050";
  for (int i = 7; i < 13; ++i) r += EanCode(DigitOf(Text[i]), 'R');
  return r + "505";
}

std::string TvdxBarcode::EncodeUPC_A() {
  // Eleven digits get their check digit; of twelve the last is computed again.
  if (Text.size() > 12) BadLength();
  Text = AddsCheckDigit() ? CheckDigitMod10(LeftPad(Text.substr(0, 11), 11)) : PadZeros(12);
  FShownText = Text;
  std::string r = "505";
  for (int i = 0; i < 6; ++i) r += EanCode(DigitOf(Text[i]), 'L');
  r += "05050";
  for (int i = 6; i < 12; ++i) r += EanCode(DigitOf(Text[i]), 'R');
  return r + "505";
}

std::string TvdxBarcode::EncodeUPC_E(bool numberSystem1) {
  // The six digits of the zero-suppressed number and its check digit; the check digit is the
  // one of the expanded UPC-A number, which the parity of the six digits encodes.
  if (Text.size() > 7) BadLength();
  std::string body;
  if (AddsCheckDigit()) {
    body = LeftPad(Text.substr(0, 6), 6);
  } else {
    Text = PadZeros(7);
    body = Text.substr(0, 6);
  }
  const char check = CheckDigitMod10(ExpandUpcE(numberSystem1 ? '1' : '0', body)).back();
  if (AddsCheckDigit()) Text = body + check;
  FShownText = Text;
  const char* parity = kUpcEParity[DigitOf(check)];
  std::string r = "505";
  for (int i = 0; i < 6; ++i) {
    bool even = (parity[i] == 'E') != numberSystem1;
    r += EanCode(DigitOf(body[i]), even ? 'G' : 'L');
  }
  return r + "050505";
}

std::string TvdxBarcode::EncodeSupp5() {
  // Five digits and, optionally, their add-on check digit, which only the parity carries.
  if (Text.size() > 6) BadLength();
  Text = PadZeros(5);
  const std::string digits = Text.substr(0, 5);
  const char check = CheckDigitAddOn(digits + "0").back();
  if (Checksum) Text = digits + check;
  FShownText = Text;
  const char* parity = kUpcEParity[DigitOf(check)];
  std::string r = "5055";
  for (int i = 0; i < 5; ++i) {
    if (i > 0) r += "05";
    r += EanCode(DigitOf(digits[i]), parity[i + 1] == 'E' ? 'G' : 'L');
  }
  return r;
}

std::string TvdxBarcode::EncodeSupp2() {
  if (Text.size() > 2) BadLength();
  Text = PadZeros(2);
  FShownText = Text;
  static constexpr const char* kParity[4] = {"LL", "LG", "GL", "GG"};
  const char* parity = kParity[(DigitOf(Text[0]) * 10 + DigitOf(Text[1])) % 4];
  return "5055" + EanCode(DigitOf(Text[0]), parity[0]) + "05" +
         EanCode(DigitOf(Text[1]), parity[1]);
}

namespace {

// Picture units of the unrotated symbol (x along it, y across it, the text band at the bottom)
// to device pixels: rotated counter-clockwise by the angle about the origin, moved back into
// the positive quadrant and stretched into the rectangle, which is what stretching a picture
// drawn in module units did.
class TModuleTransform {
public:
  TModuleTransform(double angle, double width, double height, const TRect& rect)
      : FCos(std::cos(angle * std::numbers::pi / 180)),
        FSin(std::sin(angle * std::numbers::pi / 180)),
        FRect(rect) {
    const double xs[4] = {0, width, 0, width};
    const double ys[4] = {0, 0, height, height};
    double maxX = -HUGE_VAL;
    double maxY = -HUGE_VAL;
    FMinX = FMinY = HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
      auto [x, y] = Rotate(xs[i], ys[i]);
      FMinX = std::min(FMinX, x);
      FMinY = std::min(FMinY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
    FScaleX = rect.Width() / (maxX - FMinX);
    FScaleY = rect.Height() / (maxY - FMinY);
  }

  TPoint Map(double x, double y) const {
    auto [rx, ry] = Rotate(x, y);
    return TPoint{int(std::nearbyint(FRect.Left + (rx - FMinX) * FScaleX)),
                  int(std::nearbyint(FRect.Top + (ry - FMinY) * FScaleY))};
  }

  // The rectangle x1..x2 by y1..y2 of the unrotated symbol, as the four corners of a polygon.
  std::array<TPoint, 4> Box(double x1, double y1, double x2, double y2) const {
    return {Map(x1, y1), Map(x1, y2), Map(x2, y2), Map(x2, y1)};
  }

private:
  std::pair<double, double> Rotate(double x, double y) const {
    return {x * FCos + y * FSin, -x * FSin + y * FCos};
  }

  double FCos;
  double FSin;
  TRect FRect;
  double FMinX;
  double FMinY;
  double FScaleX = 1;
  double FScaleY = 1;
};

bool Paints(TColor color) { return color != clNone && color != clTransparent; }

// Fills a box of the symbol in the brush: a rectangle when the rotation keeps it upright, which
// covers exactly the pixels inside it, else the polygon of its corners.
void FillBox(TCanvas& canvas, const std::array<TPoint, 4>& corners) {
  auto [minX, maxX] = std::minmax({corners[0].X, corners[1].X, corners[2].X, corners[3].X});
  auto [minY, maxY] = std::minmax({corners[0].Y, corners[1].Y, corners[2].Y, corners[3].Y});
  const bool upright = (corners[0].X == corners[1].X && corners[1].Y == corners[2].Y) ||
                       (corners[0].Y == corners[1].Y && corners[1].X == corners[2].X);
  if (upright)
    canvas.FillRect(TRect{minX, minY, maxX, maxY});
  else
    canvas.Polygon(corners);
}

}  // namespace

std::vector<TvdxBarcode::TTextPiece> TvdxBarcode::TextPieces(TCanvas& canvas, double width,
                                                             double scale) const {
  const std::string& s = FShownText;
  auto part = [&s](size_t from, size_t count) {
    return from < s.size() ? s.substr(from, count) : std::string();
  };
  switch (Typ) {
    case bcCodeEAN8:
      return {{part(0, 4), 3, 30}, {part(4, 4), 35, width - 4}};
    case bcCodeEAN13:
      return {{part(0, 1), -8, -2}, {part(1, 6), 3, 44}, {part(7, 6), 49, width - 4}};
    case bcCodeUPC_A:
      return {{part(0, 1), -8, -2},
              {part(1, 5), 10, 44},
              {part(6, 5), 49, 83},
              {part(11, 1), width + 1, width + 8}};
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
      return {{part(0, 6), 3, 44}, {part(6, 1), width + 1, width + 8}};
    default: {
      double textWidth = canvas.TextWidth(s) / scale;
      double x = (width - textWidth) / 2;
      return {{s, x, x + textWidth}};
    }
  }
}

void TvdxBarcode::DrawBarcode(TCanvas& canvas, const TRect& rect, bool showText) {
  const std::string modules = EncodeModules();
  const int w = ModulesWidth(modules);
  if (w <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
  const double angle = std::isfinite(Angle) ? Angle : 0;
  const bool side = angle != 0 && angle != 180;
  const double scale = (side ? rect.Height() : rect.Width()) / double(w);
  const int pictureHeight = int(std::nearbyint((side ? rect.Width() : rect.Height()) / scale));
  if (pictureHeight <= 0) return;
  Height = pictureHeight;
  const int t = std::abs(FFont.Height()) + 2;
  const bool digitsBeside = Typ >= bcCodeEAN8 && Typ <= bcCodeUPC_E1;
  if (showText) Height -= digitsBeside ? t / 2 : t + 2;
  const TModuleTransform transform(angle, w, pictureHeight, rect);

  canvas.Save();
  canvas.Pen().SetStyle(psClear);
  int x = 0;
  for (char code : modules) {
    int width = 0;
    TBarLineType kind;
    ModuleWidth(code, width, kind);
    TColor color = kind == blSpace ? Color : ColorBar;
    if (width > 0 && Height > 0 && Paints(color)) {
      int top = kind == blShortBar ? Height - 2 * Height / 5 : 0;
      canvas.Brush().SetColor(color);
      FillBox(canvas, transform.Box(x, top, x + width, Height));
    }
    x += width;
  }
  if (showText) {
    TFont& font = canvas.Font();
    font.Assign(FFont);
    font.SetHeight(int(std::nearbyint(FFont.Height() * scale)));
    font.SetOrientation(int(std::nearbyint(std::fmod(angle, 360) * 10)));
    const double bandTop = pictureHeight - t - 2;
    if (font.Height() != 0) {
      for (const TTextPiece& piece : TextPieces(canvas, w, scale)) {
        if (Paints(Color)) {
          canvas.Brush().SetColor(Color);
          FillBox(canvas, transform.Box(piece.X, bandTop, piece.BoxRight, pictureHeight));
        }
        canvas.Brush().SetStyle(bsClear);
        TPoint at = transform.Map(piece.X, bandTop + 1);
        canvas.TextOut(at.X, at.Y, piece.Text);
      }
    }
  }
  canvas.Restore();
}

}  // namespace report
