// Rules of bank 001, which depend on the layout of the bank's own number: with portfolios 16,
// 17 and 18 the agreement code shares the number's positions, and a 7-digit agreement moves
// agency and payee code out of the free field. Interchange files are not written here.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLCob.h"

std::string Modulo11A(std::string_view digitos, int base, bool raw) {
  std::string r = Modulo11(digitos, base, true);
  if (raw) return r;
  int d = 11 - StrToInt(r);
  return d > 9 ? "X" : std::string(1, char('0' + d));
}

namespace slips_cob001 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  if (t.LayoutNN == lnC7_N10) return Modulo11A(f.Conv + P(f.NN, 10), 9, false);
  return Modulo11A(P(f.NN, 11), 9, false);
}

// The number's part of the free field; portfolios 16 to 18 put the agreement code in front.
std::string NumeroDoCampoLivre(const TCampos& f, const std::string& carteira) {
  if (carteira != "16" && carteira != "17" && carteira != "18")
    return PCampo(f.NN, 11, kNossoNumero);
  // An empty agreement would print the agreement "0000" and so a slip nobody can pay.
  if (Trim(f.Conv).empty()) throw Exception(Format(slipstext::ConvenioVazio, {"001", carteira}));
  size_t length = f.Conv.size();
  if (length <= 4) return P(f.Conv, 4) + PCampo(f.NN, 7, kNossoNumero);
  if (length <= 6) return P(f.Conv, 6) + PCampo(f.NN, 5, kNossoNumero);
  if (length == 7) return P(f.Conv, 7) + PCampo(f.NN, 10, kNossoNumero);
  return std::string();
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  std::string carteira = LCampo(f.Car, 2, kCarteira);
  std::string numero = NumeroDoCampoLivre(f, carteira);
  if (f.Conv.size() == 7) return "000000" + numero + carteira;
  return numero + PCampo(f.Ag, 4, kAgencia) + PCampo(f.Cod, 8, kCodigoCedente) + carteira;
}

std::string NossoNumeroImpresso(TRLBTitulo& t, const std::string& doMotor) {
  TCampos f = CamposDe(t);
  switch (t.LayoutNN) {
    case lnN11:
      return P(f.NN, 11) + "." + CalcularDigitoNossoNumero(t);
    case lnN16:
      return doMotor;
    case lnN17:
      return P(f.NN, 17) + "." + CalcularDigitoNossoNumero(t);
    case lnC7_N10:
      return P(f.Conv, 7) + P(f.NN, 10);
    case lnC4_N7:
      return P(f.Conv, 4) + P(f.NN, 7) + "." + CalcularDigitoNossoNumero(t);
    case lnC6_N5:
      return P(f.Conv, 6) + P(f.NN, 5) + "-" + CalcularDigitoNossoNumero(t);
  }
  return doMotor;
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  if (Trim(f.DigAg).empty())
    textos.AgenciaCodigo = P(f.Ag, 4) + "." + P(f.Cod, 11) + "." + f.DigCod;
  else
    textos.AgenciaCodigo = P(f.Ag, 4) + "-" + f.DigAg + "/" + P(f.Cod, 8) + "-" + f.DigCod;
  textos.NossoNumero = NossoNumeroImpresso(t, textos.NossoNumero);
  textos.Carteira = L(f.Car, 2);
  textos.EspecieDocumento = EspeciePadrao(t.EspecieDocumento);
}

}  // namespace slips_cob001

void RegisterRLCob001() {
  RegistrarRegrasBanco("001",
                       {"BANCO DO BRASIL", 0, &slips_cob001::CalcularDigitoNossoNumero,
                        &slips_cob001::GetCampoLivreCodigoBarra, &slips_cob001::FormatarBoleto});
}
