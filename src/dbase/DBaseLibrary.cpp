// The library's process-wide objects: made by the start-up list, never by static initialisers.
#include "dbase/DBaseLibrary.h"

#include <memory>

#include "dbase/GSO_DiskFile.h"
#include "dbase/TirvaneDataSet.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_fctn.h"
#include "dbase/gs6_mdx.h"
#include "dbase/gs6_ndx.h"
#include "dbase/gs6_ntx.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::unique_ptr<TgsDBFDate>& SharedDBFDate() {
  static std::unique_ptr<TgsDBFDate> date;
  return date;
}

}  // namespace

TgsDBFDate& DBFDate() {
  if (!SharedDBFDate()) throw Exception("The dBase library has not been started");
  return *SharedDBFDate();
}

void RegisterDBaseLibrary() {
  if (!SharedDBFDate()) SharedDBFDate() = std::make_unique<TgsDBFDate>();
  StartFileColl();
  StartExpressions();
  if (GlobalFunctions().Count() == 0) RegisterExpressionFunctions();
  StartAliases();
  RegisterNDXFormat();
  RegisterCDXFormat();
  RegisterNTXFormat();
  RegisterMDXFormat();
}

void UnregisterDBaseLibrary() {
  UnregisterMDXFormat();
  UnregisterNTXFormat();
  UnregisterCDXFormat();
  UnregisterNDXFormat();
  EndAliases();
  EndExpressions();
  EndFileColl();
  SharedDBFDate().reset();
}
