// Rules of bank 356: the check digit of bank 275, carried inside the free field between
// account and number. Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob356 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return Modulo10(P(f.NN, 15) + P(f.Ag, 4) + P(f.Conta, 7));
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return PCampo(f.Ag, 4, kAgencia) + PCampo(f.Conta, 7, kConta) +
         P(CalcularDigitoNossoNumero(t), 1) + PCampo(f.NN, 13, kNossoNumero);
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = P(f.Ag, 4) + "/" + P(f.Conta, 7) + "-" + CalcularDigitoNossoNumero(t);
  textos.NossoNumero = P(f.NN, 7);
  textos.Carteira = P(f.Car, 2);
  textos.EspecieDocumento = EspeciePadrao(t.EspecieDocumento);
}

}  // namespace slips_cob356

void RegisterRLCob356() {
  RegistrarRegrasBanco("356",
                       {"Banco Real ABN AMRO", 8, &slips_cob356::CalcularDigitoNossoNumero,
                        &slips_cob356::GetCampoLivreCodigoBarra, &slips_cob356::FormatarBoleto});
}
