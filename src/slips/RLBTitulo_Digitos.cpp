// Check digits, fixed-width fields, edit masks and the due-date factor: the arithmetic every
// bank rule and the barcode stand on. The interchange files call Formatar and Modulo11 too, so
// their results are a contract; nothing here knows any bank.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLBTitulo.h"

namespace slips_digitos {

int DigitValue(char c) {
  if (c < '0' || c > '9') throw EConvertError(Format(rtltext::InvalidInteger, {std::string(1, c)}));
  return c - '0';
}

// What Formatar keeps of a character once upper-cased: the 94 allowed characters stay,
// accented capitals lose their accent, anything else becomes a blank.
char PlainFieldChar(unsigned char c) {
  static constexpr std::string_view kMarks = "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
  if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    return char(c);
  if (c < 0x80 && kMarks.find(char(c)) != std::string_view::npos) return char(c);
  if (c >= 192 && c <= 196) return 'A';
  if (c == 199) return 'C';
  if (c >= 200 && c <= 203) return 'E';
  if (c >= 204 && c <= 207) return 'I';
  if (c == 209) return 'N';
  if (c >= 210 && c <= 214) return 'O';
  if (c >= 217 && c <= 220) return 'U';
  return ' ';
}

// Upper-casing and the character rule folded into one table, since every slip formats dozens
// of fields.
const std::array<char, 256>& FieldCharTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = PlainFieldChar((unsigned char)AnsiUpperChar(char(c)));
    return t;
  }();
  return table;
}

bool IsMaskInputChar(char c) {
  static constexpr std::string_view kInput = "09#LlAaCc";
  return kInput.find(c) != std::string_view::npos;
}

// One position of an edit mask: an input position or a literal character.
struct TMaskPosition {
  bool Input;
  char Literal;
};

struct TParsedMask {
  std::vector<TMaskPosition> Positions;
  bool RightAligned = false;
  bool ValueHasLiterals = true;
  char Blank = ' ';
};

// Splits "body;save;blank" and reads the body's positions.
TParsedMask ParseMask(std::string_view mask) {
  TParsedMask parsed;
  size_t i = 0;
  if (!mask.empty() && mask[0] == '!') {
    parsed.RightAligned = true;
    i = 1;
  }
  for (; i < mask.size() && mask[i] != ';'; ++i) {
    if (mask[i] == '\\' && i + 1 < mask.size())
      parsed.Positions.push_back({false, mask[++i]});
    else
      parsed.Positions.push_back({IsMaskInputChar(mask[i]), mask[i]});
  }
  std::string_view rest = i < mask.size() ? mask.substr(i + 1) : std::string_view();
  if (!rest.empty()) parsed.ValueHasLiterals = rest[0] != '0';
  if (rest.size() >= 3 && rest[1] == ';') parsed.Blank = rest[2];
  return parsed;
}

}  // namespace slips_digitos

std::string Modulo10(std::string_view digitos) {
  int sum = 0;
  int weight = 2;
  for (size_t i = digitos.size(); i-- > 0;) {
    int product = slips_digitos::DigitValue(digitos[i]) * weight;
    sum += product / 10 + product % 10;
    weight = 3 - weight;
  }
  int r = sum % 10;
  return std::string(1, char('0' + (r == 0 ? 0 : 10 - r)));
}

std::string Modulo11(std::string_view digitos, int base, bool raw) {
  // The remainder is kept as the sum grows, so no length of text can overflow it.
  int64_t r = 0;
  int64_t weight = 2;
  for (size_t i = digitos.size(); i-- > 0;) {
    r = (r + slips_digitos::DigitValue(digitos[i]) * (weight % 11)) % 11;
    weight = weight >= base ? 2 : weight + 1;
  }
  if (raw) return IntToStr(r);
  return std::string(1, char('0' + (r > 1 ? 11 - r : 0)));
}

std::string Formatar(std::string_view texto, int largura, bool alinharEsquerda,
                     char preenchimento) {
  const std::array<char, 256>& table = slips_digitos::FieldCharTable();
  size_t begin = 0, end = texto.size();
  while (begin < end && (unsigned char)texto[begin] <= ' ') ++begin;
  while (end > begin && (unsigned char)texto[end - 1] <= ' ') --end;
  size_t width = size_t(std::max(largura, 0));
  size_t n = end - begin;
  size_t kept = std::min(n, width);
  unsigned char f = (unsigned char)preenchimento;
  bool alnum = (f >= '0' && f <= '9') || (f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z');
  char fill = alnum ? AnsiUpperChar(preenchimento) : ' ';

  std::string result;
  result.reserve(width);
  size_t from = alinharEsquerda ? begin : end - kept;
  if (!alinharEsquerda) result.append(width - kept, fill);
  for (size_t i = from; i < from + kept; ++i) result += table[(unsigned char)texto[i]];
  if (alinharEsquerda) result.append(width - kept, fill);
  return result;
}

std::string FormatarMascara(std::string_view mascara, std::string_view valor) {
  slips_digitos::TParsedMask mask = slips_digitos::ParseMask(mascara);
  size_t inputs = 0;
  for (const auto& p : mask.Positions) inputs += p.Input || mask.ValueHasLiterals;
  // Without '!' a short value fills the first positions, with it the last ones.
  size_t skip = 0, missing = 0;
  if (valor.size() < inputs) {
    if (mask.RightAligned) missing = inputs - valor.size();
  } else if (mask.RightAligned) {
    skip = valor.size() - inputs;
  }
  std::string result;
  result.reserve(mask.Positions.size());
  size_t slot = 0, next = skip;
  for (const auto& p : mask.Positions) {
    bool takesValue = p.Input || mask.ValueHasLiterals;
    if (!p.Input) result += p.Literal;
    if (!takesValue) continue;
    bool filled = slot++ >= missing && next < valor.size();
    char c = filled ? valor[next++] : mask.Blank;
    if (p.Input) result += c;
  }
  return result;
}

std::string FatorVencimento(TDateTime vencimento) {
  if (vencimento == 0) return "0";
  int64_t days = Trunc(vencimento - EncodeDate(1997, 10, 7));
  // The four digits of the factor ran out on 2025-02-22; the banks restarted them at 1000.
  if (days >= 10000) days = (days - 1000) % 9000 + 1000;
  return IntToStr(days);
}
