// Rules of bank 033: a 7-digit number's modulo-11 digit, a free field led by "9" and the
// payee code, and the portfolio as stored at its end. Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob033 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) { return Modulo11(P(t.NossoNumero, 7), 9); }

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return "9" + PCampo(f.Cod, 7, kCodigoCedente) + PCampo(f.NN, 12, kNossoNumero) +
         CalcularDigitoNossoNumero(t) + "0" + f.Car;
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = P(f.Ag, 4) + "/" + P(f.Cod, 7);
  textos.NossoNumero = P(f.NN, 12) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = L(f.Car, 3);
  textos.EspecieDocumento.clear();
}

}  // namespace slips_cob033

void RegisterRLCob033() {
  RegistrarRegrasBanco("033",
                       {"BANESPA", 12, &slips_cob033::CalcularDigitoNossoNumero,
                        &slips_cob033::GetCampoLivreCodigoBarra, &slips_cob033::FormatarBoleto});
}
