// Rules of bank 104: the number keeps its own length, and payee codes starting with "870"
// take the free field of account, agency and number instead of number, agency and code.
// Interchange files are not written here.
#include "slips/RLCob.h"

namespace slips_cob104 {
using namespace slips_cob;

// The number formatted to its own stored length (blanks around it become leading zeros).
std::string Numero(const TRLBTitulo& t) { return P(t.NossoNumero, int(t.NossoNumero.size())); }

std::string CalcularDigitoNossoNumero(TRLBTitulo& t) { return Modulo11(Numero(t), 9); }

std::string GetCampoLivreCodigoBarra(TRLBTitulo& t) {
  TCampos f = CamposDe(t);
  std::string n = Numero(t);
  if (n.starts_with('9') || !f.Cod.starts_with("870") || f.Car == "CS")
    return n + PCampo(f.Ag, 4, kAgencia) + PCampo(f.Cod, 11, kCodigoCedente);
  return Trecho(f.Conta, 4, 5) + PCampo(f.Ag, 4, kAgencia) + "87" + Trecho(n, 2, 14);
}

void FormatarBoleto(TRLBTitulo& t, TTextosBoleto& textos) {
  TCampos f = CamposDe(t);
  textos.AgenciaCodigo =
      P(f.Ag, 4) + "." + Trecho(f.Cod, 1, 3) + "." + P(Trecho(f.Cod, 4, 8), 8) + "-" + f.DigCod;
  textos.NossoNumero = Numero(t) + "-" + CalcularDigitoNossoNumero(t);
  textos.Carteira = L(f.Car, 2);
  textos.EspecieDocumento = EspeciePadrao(t.EspecieDocumento);
}

}  // namespace slips_cob104

void RegisterRLCob104() {
  RegistrarRegrasBanco("104",
                       {"Caixa Econ. Federal", 4, &slips_cob104::CalcularDigitoNossoNumero,
                        &slips_cob104::GetCampoLivreCodigoBarra, &slips_cob104::FormatarBoleto});
}
