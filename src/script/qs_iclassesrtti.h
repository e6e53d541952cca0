// The class library as scripts see it: objects, persistent objects, collections, lists, string
// lists, streams, components and the engine's own XML tree, with the file-mode and seek
// constants. One binding module whose three handlers select by class and upper-case member
// name; the start-up step that puts it in the module list after the built-in functions.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtti/ClassInfo.h"
#include "script/qs_classes.h"

class TqsXMLItem;
class TqsXMLDocument;

// The XML tree's class records, and the resolver through which ClassOf finds them.
template <>
TClass ClassRecord<TqsXMLItem>();
template <>
TClass ClassRecord<TqsXMLDocument>();
TClass ScriptXMLClassOf(const TObject* object);

namespace qs_iclassesrtti {

class TFunctions : public TqsDispatchModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);

protected:
  Variant CallMethod(TObject* instance, TClass classType, const std::string& name,
                     TqsMethodHelper& caller) override;
  Variant GetProp(TObject* instance, TClass classType, const std::string& name) override;
  void SetProp(TObject* instance, TClass classType, const std::string& name,
               const Variant& value) override;

  // Members are told by names compared as views, which the compiler does in line, length
  // first: a host call compares its name with many.
  Variant ObjectMethod(TObject* instance, std::string_view name);
  Variant XMLItemMethod(TqsXMLItem& item, std::string_view name, TqsMethodHelper& caller);

  // The objects scripts stored in string lists, by address (see StringsMethod).
  std::map<const TObject*, TObjectRef> FStoredObjects;
};

}  // namespace qs_iclassesrtti

// Start-up: the module joins the module list at its rank, the XML classes' resolver the class
// records; teardown removes both.
void RegisterClassesScripting();
void UnregisterClassesScripting();
