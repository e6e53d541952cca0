// The service's own function for report scripts: ExisteArquivo tells a template whether a file
// is there (a logo, say), so that it shows a picture only when it can. One binding module,
// ranked right after the script engine's built-in functions; it keeps no state of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/LibraryStart.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "script/qs_classes.h"

class TVendarolixMyFunctions : public TqsRTTIModule {
public:
  // Registers "function ExisteArquivo(S: String): Boolean" into script.
  explicit TVendarolixMyFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
  // The call handler: ExisteArquivo of the first parameter as text for "EXISTEARQUIVO" (in any
  // case), an empty Variant for any other name.
  Variant CallMethod(TObject* instance, TClass classType, const std::string& methodName,
                     Variant& params);
};

// Whether a file (not a folder) exists at path; false for an empty path and for a path the
// file-access check that is set (CheckFileAccess) refuses to read.
bool ExisteArquivo(const std::string& path);

// The library's entry in a program's start-up list: the module joins (and leaves) the script
// engine's module list.
void RegisterServiceScripting();
void UnregisterServiceScripting();

inline constexpr TLibraryStart ServiceScriptStart{RegisterServiceScripting,
                                                  UnregisterServiceScripting};
