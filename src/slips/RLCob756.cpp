// Rules of bank 756: the number's digit weighs agency, payee code and number 3, 1, 9, 7 from
// the left, and the free field opens with the portfolio's one digit. Interchange files are not
// written here.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLCob.h"

namespace slips_cob756 {
using namespace slips_cob;

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  std::string s = P(f.Ag, 4) + P(f.Cod, 10) + P(f.NN, 7);
  static constexpr int kPesos[4] = {3, 1, 9, 7};
  int soma = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9')
      throw EConvertError(Format(rtltext::InvalidInteger, {std::string(1, s[i])}));
    soma += (s[i] - '0') * kPesos[i % 4];
  }
  int r = soma % 11;
  return IntToStr(r > 1 ? 11 - r : 0);
}

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  return LCampo(IntToStr(StrToInt(f.Car)), 1, kCarteira) + PCampo(f.Ag, 4, kAgencia) + "02" +
         PCampo(f.Cod, 7, kCodigoCedente) + PCampo(f.NN, 7, kNossoNumero) +
         CalcularDigitoNossoNumero(t) + "001";
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo = P(f.Ag, 4) + " / " + P(f.Cod, 7);
  textos.NossoNumero = P(f.NN, 7) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = f.Car;
  textos.EspecieDocumento = EspeciePadrao(t.EspecieDocumento);
}

}  // namespace slips_cob756

void RegisterRLCob756() {
  RegistrarRegrasBanco("756",
                       {"BANCOOB", 18, &slips_cob756::CalcularDigitoNossoNumero,
                        &slips_cob756::GetCampoLivreCodigoBarra, &slips_cob756::FormatarBoleto});
}
