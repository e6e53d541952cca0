// The script as its translator sees it: where the text of a used unit comes from, and where
// the outcome of a translation is left for the script's user.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/StringList.h"

class TqsScript {
public:
  // The first recorded syntax error of the last translation and its "line:column"; both empty
  // after a translation without error.
  std::string ErrorMessage;
  std::string ErrorPosition;
  // The unit the error lies in; empty for the script's own text. Set by the innermost unit
  // that failed and kept until the script's user clears it.
  std::string ErrorUnitName;
  // Folders searched in order for a used unit's file.
  TStringList IncludeFolders;
  // Characters 128 to 255 may appear in identifiers.
  bool WideIdentifiers = false;
  // When assigned, gives the text of a used unit instead of a file.
  std::function<void(TqsScript& script, const std::string& unitName, std::string& text)> OnGetUnit;
};
