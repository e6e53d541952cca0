// Rules of bank code 000, the slip of no named bank: the portfolio-and-number rules of bank
// 341 without its portfolio "112" case, an empty display name and the first logo.
// Interchange files are not written here.
#include "slips/RLCob.h"

class TRLBanco000 : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

TClass TRLBanco000::StaticClass() {
  return DefineClass<TRLBanco000, TPersistent>("TRLBanco000", [](TClassBuilder<TRLBanco000>& c) {
    slips_cob::PublicarRegras(
        c, {"", 0, [](TRLBTitulo& t) { return slips_cob::DigitoCarteiraNN(t, false); },
            [](TRLBTitulo& t) { return slips_cob::CampoLivreCarteiraNN(t, false); },
            &slips_cob::FormatarCarteiraNN});
  });
}

void RegisterRLCob000() { RegisterClass(TRLBanco000::StaticClass()); }
