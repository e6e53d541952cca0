// Rules of bank 341: check digit and free field over agency, account, portfolio and number,
// where portfolio "112" leaves agency and account out of the number's digit.
// Interchange files are not written here.
#include "slips/RLCob.h"

class TRLBanco341 : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

TClass TRLBanco341::StaticClass() {
  return DefineClass<TRLBanco341, TPersistent>("TRLBanco341", [](TClassBuilder<TRLBanco341>& c) {
    slips_cob::PublicarRegras(
        c, {"Banco Ita\xFA S.A.", 10,
            [](TRLBTitulo& t) { return slips_cob::DigitoCarteiraNN(t, true); },
            [](TRLBTitulo& t) { return slips_cob::CampoLivreCarteiraNN(t, true); },
            &slips_cob::FormatarCarteiraNN});
  });
}

void RegisterRLCob341() { RegisterClass(TRLBanco341::StaticClass()); }
