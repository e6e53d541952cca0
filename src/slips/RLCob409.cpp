// Rules of bank 409: a 14-digit number's modulo-11 digit and a free field led by "5" with the
// payee code and its digit. Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob409 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) { return Modulo11(P(t.NossoNumero, 14), 9); }

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return "5" + PCampo(f.Cod + f.DigCod, 7, kCodigoCedente) + "00" + PCampo(f.NN, 15, kNossoNumero);
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = f.Ag + "/" + f.Cod;
  textos.NossoNumero = P(f.NN, 15) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = L(f.Car, 3);
  textos.EspecieDocumento.clear();
}

}  // namespace slips_cob409

void RegisterRLCob409() {
  RegistrarRegrasBanco("409",
                       {"UNIBANCO", 15, &slips_cob409::CalcularDigitoNossoNumero,
                        &slips_cob409::GetCampoLivreCodigoBarra, &slips_cob409::FormatarBoleto});
}
