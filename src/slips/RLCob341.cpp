// Rules of bank 341: check digit and free field over agency, account, portfolio and number,
// where portfolio "112" leaves agency and account out of the number's digit.
// Interchange files are not written here.
#include "slips/RLCob.h"

void RegisterRLCob341() {
  RegistrarRegrasBanco(
      "341",
      {"Banco Ita\xFA S.A.", 10, [](TRLBTitulo& t) { return slips_cob::DigitoCarteiraNN(t, true); },
       [](TRLBTitulo& t) { return slips_cob::CampoLivreCarteiraNN(t, true); },
       &slips_cob::FormatarCarteiraNN});
}
