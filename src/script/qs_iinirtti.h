// Settings files as scripts see them: the file-backed TIniFile and the in-memory TMemIniFile
// over their common TCustomIniFile, with lists stored as numbered keys and whole files copied to
// and from streams. One binding module, a typed handler for each member; the start-up step that
// puts it in the module list before the class library's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/IniFiles.h"
#include "platform/rtti/ClassInfo.h"
#include "script/qs_classes.h"

class TStrings;

// The ini classes' records, and the resolver through which ClassOf finds them.
template <>
TClass ClassRecord<TCustomIniFile>();
template <>
TClass ClassRecord<TIniFile>();
template <>
TClass ClassRecord<TMemIniFile>();
TClass IniFileClassOf(const TObject* object);

// A list kept in section as "Items0" ... and "Count": with isClear the section is erased first.
void WriteIniStrings(TCustomIniFile& ini, std::string_view section, const TStrings& list,
                     bool isClear);
// The list WriteIniStrings kept, appended to list (cleared first with isClear). It reads no
// more items than the section has keys, whatever "Count" says, so a hostile count neither
// allocates nor loops without bound; absent items read as "".
void ReadIniStrings(const TCustomIniFile& ini, std::string_view section, TStrings& list,
                    bool isClear);

namespace qs_iinirtti {

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

}  // namespace qs_iinirtti

// Start-up: the module joins the module list at its rank and the ini classes' resolver the
// class records; teardown removes both.
void RegisterIniFilesScripting();
void UnregisterIniFilesScripting();
