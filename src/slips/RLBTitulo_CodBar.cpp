// The payment code of a slip: the 44 digits built from the title, the typed line a person keys
// in, and the interleaved 2-of-5 bars with their picture. A code that a bank could not read
// back is refused here with a clear error, never printed; where the slip is drawn is the
// layout's business.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/PixelFiller.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLBTitulo.h"

namespace slips_codbar {

constexpr int kAlturaBarras = 50;

bool OnlyDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A whole number into its fixed-width field, zero-padded; anything the field cannot hold
// raises rather than being cut.
std::string NumericField(const std::string& value, int width, const char* name) {
  if (value.empty() || !OnlyDigits(value))
    throw Exception(Format(slipstext::CampoInvalido, {name, value}));
  if (int(value.size()) > width)
    throw Exception(Format(slipstext::CampoLongo, {name, width, value}));
  return std::string(width - value.size(), '0') + value;
}

// The amount in whole cents, a half cent rounded away from zero, in ten digits.
std::string AmountField(Currency valor) {
  const char* name = "Valor do documento";
  int64_t raw = valor.Raw();
  int64_t cents = raw / 100 + (raw % 100 >= 50) - (raw % 100 <= -50);
  std::string shown = CurrToStrF(valor, ffFixed, 2);
  if (cents < 0) throw Exception(Format(slipstext::CampoInvalido, {name, shown}));
  if (cents > 9999999999) throw Exception(Format(slipstext::CampoLongo, {name, 10, shown}));
  std::string digits = IntToStr(cents);
  return std::string(10 - digits.size(), '0') + digits;
}

void RequireCode44(const std::string& codigo) {
  if (codigo.size() != 44 || !OnlyDigits(codigo))
    throw Exception(Format(slipstext::CodigoBarraInvalido, {codigo}));
}

// A group of the typed line: the digits with their modulo-10 digit, a "." after the fifth.
void AppendTypedGroup(std::string& line, std::string_view digits) {
  std::string group(digits);
  group += Modulo10(digits);
  line.append(group, 0, 5);
  line += '.';
  line.append(group, 5, std::string::npos);
}

constexpr const char* kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                      "10100", "01100", "00011", "10010", "01010"};

}  // namespace slips_codbar

std::unique_ptr<TRLCobCodBar> TRLBTitulo::GetCodigoBarra() {
  using namespace slips_codbar;
  std::string s =
      NumericField(Formatar(Cedente()->ContaBancaria()->Banco()->Codigo(), 3, false, '0'), 3,
                   "C\363digo do banco");
  s += '9';
  s += NumericField(FatorVencimento(DataVencimento), 4, "Fator de vencimento");
  s += AmountField(ValorDocumento);
  std::string livre = GetCampoLivreCodigoBarra();
  if (livre.size() != 25 || !OnlyDigits(livre))
    throw Exception(Format(slipstext::CampoLivreInvalido, {s.substr(0, 3), livre}));
  s += livre;
  std::string dv = Modulo11(s, 9);
  // The banking rule keeps 0 out of this position.
  if (dv == "0") dv = "1";
  s.insert(4, dv);
  return std::make_unique<TRLCobCodBar>(std::move(s));
}

std::string TRLCobCodBar::GetLinhaDigitavel() const {
  slips_codbar::RequireCode44(FCodigo);
  std::string_view d = FCodigo;
  std::string line;
  line.reserve(54);
  slips_codbar::AppendTypedGroup(line, std::string(d.substr(0, 4)) + std::string(d.substr(19, 5)));
  line += ' ';
  slips_codbar::AppendTypedGroup(line, d.substr(24, 10));
  line += ' ';
  slips_codbar::AppendTypedGroup(line, d.substr(34, 10));
  line += ' ';
  line += d[4];
  line += ' ';
  line.append(d.substr(5, 14));
  return line;
}

std::string TRLCobCodBar::GetBarras() const {
  if (!slips_codbar::OnlyDigits(FCodigo)) return "Erro";
  std::string digits = FCodigo.size() % 2 ? "0" + FCodigo : FCodigo;
  std::string bars;
  bars.reserve(7 + digits.size() * 5);
  bars += "0000";
  for (size_t i = 0; i < digits.size(); i += 2) {
    const char* first = slips_codbar::kPadroes[digits[i] - '0'];
    const char* second = slips_codbar::kPadroes[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      bars += first[k];
      bars += second[k];
    }
  }
  bars += "100";
  return bars;
}

// A bar picture holds one bit of information per column, so it is kept as a 1-bit bitmap
// (index 0 black, 1 white) from the start: every copy and every output stays that small.
std::unique_ptr<TBitmap> TRLCobCodBar::GetImagemCodigoBarra() const {
  std::string bars = GetBarras();
  int width = 0;
  for (char c : bars) width += c == '0' ? 1 : c == '1' ? 3 : 0;
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf1bit);
  picture->SetSize(width, slips_codbar::kAlturaBarras);
  if (bars == "Erro") {
    TPixelFiller(*picture).TextOut(0, 0, TFont(), bars);
    return picture;
  }
  // Elements alternate bar and space, bar first; the new bitmap is white, so only bars paint.
  std::vector<std::uint8_t> row(size_t(picture->BytesPerScanLine()), 0xFF);
  int x = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const int w = bars[i] == '0' ? 1 : 3;
    if (i % 2 == 0)
      for (int k = x; k < x + w; ++k) row[size_t(k) / 8] &= std::uint8_t(~(0x80 >> (k % 8)));
    x += w;
  }
  for (int y = 0; y < picture->Height(); ++y)
    std::copy(row.begin(), row.end(), picture->ScanLine(y));
  return picture;
}
