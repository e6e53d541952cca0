// Rules of bank 399: a three-character check of the number (digit, due-date marker, and a
// digit over a sum of number, payee code and due date) and a free field that carries the due
// date's day of the year. Interchange files are not written here.
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLCob.h"

namespace slips_cob399 {
using namespace slips_cob;

std::string DoisDigitos(int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

// The sum's first term has 15 digits, so it is added in 64 bits.
std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  std::string n = P(t.NossoNumero, 13);
  std::string c = P(t.Cedente()->CodigoCedente, 7);
  std::string d1 = Modulo11(n, 9);
  std::string marca = t.DataVencimento != 0 ? "4" : "5";
  int64_t v = StrToInt64(n + d1 + marca) + StrToInt64(c);
  if (t.DataVencimento != 0) {
    int year, month, day;
    DecodeDate(t.DataVencimento, year, month, day);
    v += StrToInt64(DoisDigitos(day) + DoisDigitos(month) + DoisDigitos(year % 100));
  }
  return d1 + marca + Modulo11(IntToStr(v), 9);
}

// Day of the year in three digits and the year's last digit; "0000" without a due date.
std::string ParteData(TDateTime vencimento) {
  if (vencimento == 0) return "0000";
  int year, month, day;
  DecodeDate(vencimento, year, month, day);
  int64_t diaDoAno = Trunc(EncodeDate(year, month, day) - EncodeDate(year, 1, 1)) + 1;
  return P(IntToStr(diaDoAno), 3) + char('0' + year % 10);
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return PCampo(f.Cod, 7, kCodigoCedente) + PCampo(f.NN, 13, kNossoNumero) +
         ParteData(t.DataVencimento) + "2";
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = f.Cod;
  textos.NossoNumero = P(f.NN, 13) + CalcularDigitoNossoNumero(t);
  textos.Carteira = "CNR";
  textos.EspecieDocumento.clear();
}

}  // namespace slips_cob399

void RegisterRLCob399() {
  RegistrarRegrasBanco("399",
                       {"HSBC", 14, &slips_cob399::CalcularDigitoNossoNumero,
                        &slips_cob399::GetCampoLivreCodigoBarra, &slips_cob399::FormatarBoleto});
}
