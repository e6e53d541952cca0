// Captions of the windows built in code, from the report string table as Qt text. A name the
// table lacks shows as itself, as everywhere else.
#pragma once

#include <QString>

#include "platform/gui/QtBridge.h"
#include "report/model/vdxRes.h"

namespace report {

inline QString ResText(int id) { return AnsiToQString(GetResourceText(id)); }
inline QString ResText(const char* name) { return AnsiToQString(GlobalResources().Get(name)); }

}  // namespace report
