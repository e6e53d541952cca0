// The data module. Its datasets arrive with the dBase library; until then it is only created
// and freed in the order the program keeps for it.
#include "service/DModule.h"

TDM::TDM(TComponent* owner) : TComponent(owner) { SetName("DM"); }
