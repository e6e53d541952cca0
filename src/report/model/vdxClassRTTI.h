// The report model as report scripts see it: one binding module registering the model's
// constants, enumerations, sets, classes with their members and the date functions into every
// script, and the start-up step that puts it in the script engine's module list. The report's
// own run-time names (its objects, "Report", "Engine", the macro functions) are not here: the
// report adds them when it prepares its script.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/Object.h"
#include "platform/rtti/Enumerations.h"
#include "script/qs_classes.h"

namespace report {

namespace vdxClassRTTI {

// The names of an enumeration in order, joined by commas, as the script's AddEnum takes them.
std::string JoinNames(const TEnumInfo& info);

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);

private:
  void AddConstants();
  void AddClasses();
  void AddWideStrings();
  void AddFunctions();

  // A wide-string list carries each line's value as a plain number. Objects a script stores
  // there are remembered by that number, so that reading the value back gives the object while
  // it lives and Null once it is gone, never an address to a freed object.
  std::map<intptr_t, TObjectRef> FListObjects;
};

}  // namespace vdxClassRTTI

// Start-up: the module joins the script engine's module list and the global resources' script
// messages go to the script engine, now and after every language file; teardown undoes both
// and gives the engine back its own texts.
void RegisterReportScripting();
void UnregisterReportScripting();

}  // namespace report
