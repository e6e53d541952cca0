// Rules of bank 237: the number's digit over portfolio and number with base 7 ("P" for a
// remainder of 1), and its own place-of-payment text on the slip. Interchange files are not
// written here.
#include "platform/rtl/SysStrings.h"
#include "slips/RLCob.h"

namespace slips_cob237 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  int r = StrToInt(Modulo11(P(t.Carteira, 2) + P(t.NossoNumero, 11), 7, true));
  if (r == 1) return "P";
  if (r == 0) return "0";
  return IntToStr(11 - r);
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return PCampo(f.Ag, 4, kAgencia) + PCampo(f.Car, 2, kCarteira) + PCampo(f.NN, 11, kNossoNumero) +
         PCampo(f.Conta, 7, kConta) + "0";
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = P(f.Ag, 4) + "-" + f.DigAg + "/" + P(f.Conta, 7) + "-" + f.DigConta;
  textos.NossoNumero = P(f.Car, 2) + "/" + P(f.NN, 11) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = P(f.Car, 3);
  textos.EspecieDocumento = EspeciePadrao(t.EspecieDocumento);
  if (t.LocalPagamento == "PAG\xC1VEL EM QUALQUER BANCO AT\xC9 O VENCIMENTO")
    t.LocalPagamento = "PAGAR PREFERENCIALMENTE EM QUALQUER AG\xCANCIA BRADESCO.";
}

}  // namespace slips_cob237

void RegisterRLCob237() {
  RegistrarRegrasBanco("237",
                       {"BRADESCO", 6, &slips_cob237::CalcularDigitoNossoNumero,
                        &slips_cob237::GetCampoLivreCodigoBarra, &slips_cob237::FormatarBoleto});
}
