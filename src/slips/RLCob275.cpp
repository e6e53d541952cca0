// Rules of bank 275: the number's modulo-10 digit over number, agency and account, and a free
// field of agency, account, account digit and number. Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob275 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return Modulo10(P(f.NN, 15) + P(f.Ag, 4) + P(f.Conta, 7));
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return PCampo(f.Ag, 4, kAgencia) + PCampo(f.Conta, 7, kConta) +
         PCampo(f.DigConta, 1, kDigitoConta) + PCampo(f.NN, 13, kNossoNumero);
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = P(f.Ag, 4) + "/" + P(f.Conta, 7) + "-" + f.DigConta;
  textos.NossoNumero = P(f.NN, 15) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = P(f.Car, 1);
  textos.EspecieDocumento.clear();
}

}  // namespace slips_cob275

void RegisterRLCob275() {
  RegistrarRegrasBanco("275",
                       {"Banco Real S.A.", 8, &slips_cob275::CalcularDigitoNossoNumero,
                        &slips_cob275::GetCampoLivreCodigoBarra, &slips_cob275::FormatarBoleto});
}
