// TDM, the data module: the second object the program creates, home of the report job's two
// dBase datasets, DSCabec for the header table and DSDetalhe for the detail table. The main
// form's dataset links read them (TFPrincipal::LigaDados).
#pragma once

#include "platform/rtti/Component.h"

class TTirvaneDataSet;

class TDM : public TComponent {
public:
  // Named "DM" under owner (the application object); both datasets shared, not exclusive,
  // without auto flush, translating OEM text to ANSI and hiding deleted records.
  explicit TDM(TComponent* owner);

  TTirvaneDataSet* DSCabec;
  TTirvaneDataSet* DSDetalhe;
};
