// Rules of bank code 000, the slip of no named bank: the portfolio-and-number rules of bank
// 341 without its portfolio "112" case, an empty display name and the first logo.
// Interchange files are not written here.
#include "slips/RLCob.h"

void RegisterRLCob000() {
  RegistrarRegrasBanco("000",
                       {"", 0, [](TRLBTitulo& t) { return slips_cob::DigitoCarteiraNN(t, false); },
                        [](TRLBTitulo& t) { return slips_cob::CampoLivreCarteiraNN(t, false); },
                        &slips_cob::FormatarCarteiraNN});
}
