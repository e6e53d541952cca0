// The class library as scripts see it: objects, persistent objects, collections, lists, string
// lists, streams, components and the engine's own XML tree, with the file-mode and seek
// constants. One binding module, a typed handler for each member; the start-up step that puts it
// in the module list after the built-in functions.
#pragma once

#include <map>
#include <memory>
#include <string>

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

class TFunctions : public TqsRTTIModule {
public:
  explicit TFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);

private:
  // The classes whose handlers need the script or the stored objects.
  void AddObjectClass(TqsClassVariable& object);
  void AddStrings(TqsClassVariable& strings);
  void AddXMLItem(TqsClassVariable& item);

  // What a string list stores or gives back as an object (see FStoredObjects).
  TObject* Stored(TObject* object);
  TObject* StoredObject(TObject* object) const;
  TqsXMLItem* Adoptable(TqsXMLItem& parent, TqsMethodHelper& caller, int index) const;

  // The objects scripts stored in string lists, by address.
  std::map<const TObject*, TObjectRef> FStoredObjects;
};

}  // namespace qs_iclassesrtti

// Start-up: the module joins the module list at its rank, the XML classes' resolver the class
// records; teardown removes both.
void RegisterClassesScripting();
void UnregisterClassesScripting();
