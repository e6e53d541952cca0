// TDM, the data module: the second object the program creates, home of the report job's two
// dBase datasets (header and detail). It holds nothing until the dBase library's dataset
// lands; the program already creates it in its place, after the main form.
#pragma once

#include "platform/rtti/Component.h"

class TDM : public TComponent {
public:
  // Named "DM" under owner (the application object).
  explicit TDM(TComponent* owner);
};
