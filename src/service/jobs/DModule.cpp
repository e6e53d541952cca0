// The data module: the report job's datasets with the settings every job and template editing
// rely on.
#include "service/jobs/DModule.h"

#include "dbase/TirvaneDataSet.h"

namespace {

TTirvaneDataSet* CriaTabela(TComponent* owner, const char* name) {
  auto* table = new TTirvaneDataSet(owner);
  table->SetName(name);
  table->SetAutoFlush(false);
  table->SetExclusive(false);
  table->SetLargeIntegerAs(asInteger);
  table->SetLockProtocol(TgsLokProtocol::Default);
  table->SetTranslateASCII(true);
  table->SetUseDeleted(false);
  table->SetUserID(0);
  return table;
}

}  // namespace

TDM::TDM(TComponent* owner)
    : TComponent(owner),
      DSCabec(CriaTabela(this, "DSCabec")),
      DSDetalhe(CriaTabela(this, "DSDetalhe")) {
  SetName("DM");
}
