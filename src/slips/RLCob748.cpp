// Rules of bank 748: the number carries the current year, and the free field ends with its
// own modulo-11 digit. Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob748 {
using namespace slips_cob;

// The year is read once per operation so that a slip made at midnight on New Year's Eve
// still agrees with itself.
std::string DigitoDoAno(const TCampos& f, const std::string& ano) {
  return Modulo11(P(f.Ag, 4) + P(f.DigAg, 2) + P(f.Conta, 5) + ano + "2" + P(f.NN, 5), 9);
}

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  return DigitoDoAno(CamposDe(t), AnoCorrente2());
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  std::string ano = AnoCorrente2();
  std::string s = "31" + ano + "2" + PCampo(f.NN, 5, kNossoNumero) + DigitoDoAno(f, ano) +
                  PCampo(f.Ag, 4, kAgencia) + PCampo(f.DigAg, 2, kDigitoAgencia) +
                  PCampo(f.Conta, 5, kConta) + "10";
  return s + Modulo11(s, 9);
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  std::string ano = AnoCorrente2();
  textos.AgenciaCodigo = P(f.Ag, 4) + "." + P(f.DigAg, 2) + "/" + P(f.Cod, 5);
  textos.NossoNumero = ano + "/2" + P(f.NN, 5) + "-" + DigitoDoAno(f, ano);
  textos.Carteira = B(f.Car, 3);
  textos.EspecieDocumento = Especie748(t.EspecieDocumento);
}

}  // namespace slips_cob748

void RegisterRLCob748() {
  RegistrarRegrasBanco("748",
                       {"BANSICREDI", 19, &slips_cob748::CalcularDigitoNossoNumero,
                        &slips_cob748::GetCampoLivreCodigoBarra, &slips_cob748::FormatarBoleto});
}
