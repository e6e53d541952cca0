// Each handler first picks the class the member was registered on, then the member by its
// upper-case name, and answers 0 for a member it does not know or an instance that is gone, so
// that a script never reaches a freed object. Objects travel as weak object references; what
// a script constructs is the script's until it frees it or the script is cleared.
#include "script/qs_iclassesrtti.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Published.h"
#include "script/qs_script.h"
#include "script/qs_xml.h"

template <>
TClass ClassRecord<TqsXMLItem>() {
  return DefineClass<TqsXMLItem, TObject>("TqsXMLItem", [](TClassBuilder<TqsXMLItem>&) {});
}

template <>
TClass ClassRecord<TqsXMLDocument>() {
  return DefineClass<TqsXMLDocument, TObject>("TqsXMLDocument",
                                              [](TClassBuilder<TqsXMLDocument>&) {});
}

TClass ScriptXMLClassOf(const TObject* object) {
  if (dynamic_cast<const TqsXMLItem*>(object)) return ClassRecord<TqsXMLItem>();
  if (dynamic_cast<const TqsXMLDocument*>(object)) return ClassRecord<TqsXMLDocument>();
  return nullptr;
}

namespace qs_iclassesrtti {
namespace {

using Args = TqsMethodHelper;

// The tree frees what it holds, so it takes only what it may free, and never its own ancestor.
inline constexpr const char* XMLItemLoop = "An XML item cannot hold itself or an item above it";
inline constexpr const char* XMLItemNotOwned =
    "Only an item the script made or an item of a tree can be added to an XML item";

template <typename T>
T* ArgAs(Args& a, int index) {
  return dynamic_cast<T*>(ObjectArgument(a.GetParam(index)));
}
std::string Text(Args& a, int index) { return a.GetParam(index).AsString(); }
TObject* ObjectAt(Args& a, int index) { return ObjectArgument(a.GetParam(index)); }
int Int(Args& a, int index) { return a.GetParam(index).AsInteger(); }
Variant Object(const TObject* object) { return Variant(object); }

// Source copied into target when the platform knows how: persistent objects by their own
// Assign, string lists, drawing tools and pictures by theirs; any other pair raises the
// platform's "Cannot assign a %s to a %s".
void AssignObject(TObject& target, TObject* source) {
  if (auto* persistent = dynamic_cast<TPersistent*>(&target)) return persistent->Assign(source);
  auto assign = [&]<typename T>(T* to) {
    const T* from = dynamic_cast<const T*>(source);
    if (!to || !from) return false;
    to->Assign(*from);
    return true;
  };
  if (assign(dynamic_cast<TStrings*>(&target)) || assign(dynamic_cast<TFont*>(&target)) ||
      assign(dynamic_cast<TPen*>(&target)) || assign(dynamic_cast<TBrush*>(&target)) ||
      assign(dynamic_cast<TGraphic*>(&target)) || assign(dynamic_cast<TPicture*>(&target)))
    return;
  throw EConvertError(Format(rttitext::AssignError, {ClassNameOf(source), ClassNameOf(&target)}));
}

Variant CollectionMethod(TCollection& collection, std::string_view name, Args& a) {
  if (name == "CLEAR") collection.Clear();
  if (name == "ITEMS.GET") return Object(collection.Items(Int(a, 0)));
  return Variant(0);
}

Variant ListMethod(TList& list, std::string_view name, Args& a) {
  if (name == "ADD") return Variant(list.Add(ObjectAt(a, 0)));
  if (name == "CLEAR") list.Clear();
  if (name == "DELETE") list.Delete(Int(a, 0));
  if (name == "INDEXOF") return Variant(list.IndexOf(ObjectAt(a, 0)));
  if (name == "INSERT") list.Insert(Int(a, 0), ObjectAt(a, 1));
  if (name == "REMOVE") return Variant(list.Remove(ObjectAt(a, 0)));
  if (name == "ITEMS.GET") return Object(list.Items(Int(a, 0)));
  if (name == "ITEMS.SET") list.SetItems(Int(a, 0), ObjectAt(a, 1));
  return Variant(0);
}

// The file and stream members that string lists, memory streams and XML documents share.
template <typename T>
void FileMembers(T& target, std::string_view name, Args& a) {
  if (name == "LOADFROMFILE") target.LoadFromFile(Text(a, 0));
  if (name == "SAVETOFILE") target.SaveToFile(Text(a, 0));
  if (name == "LOADFROMSTREAM" || name == "SAVETOSTREAM") {
    auto* stream = ArgAs<TStream>(a, 0);
    if (stream && name == "LOADFROMSTREAM") target.LoadFromStream(*stream);
    if (stream && name == "SAVETOSTREAM") target.SaveToStream(*stream);
  }
}

// A string list keeps its objects as plain pointers. The objects a script stores there are
// remembered by address, so that reading one back gives the object while it lives and nil once
// it is gone, never a freed object.
using TStoredObjects = std::map<const TObject*, TObjectRef>;

TObject* Stored(TStoredObjects& stored, TObject* object) {
  if (object) stored[object] = TObjectRef(object);
  return object;
}

TObject* StoredObject(const TStoredObjects& stored, TObject* object) {
  auto found = stored.find(object);
  return found == stored.end() ? object : found->second.Get();
}

Variant StringsMethod(TStrings& strings, std::string_view name, Args& a, TStoredObjects& stored) {
  // A line read, what a loop over a list does most, is told first.
  if (name == "STRINGS.GET") return Variant(strings.Get(Int(a, 0)));
  if (name == "CREATE") return Object(&strings);
  if (name == "ADD") return Variant(strings.Add(Text(a, 0)));
  if (name == "ADDOBJECT")
    return Variant(strings.AddObject(Text(a, 0), Stored(stored, ObjectAt(a, 1))));
  if (name == "CLEAR") strings.Clear();
  if (name == "DELETE") strings.Delete(Int(a, 0));
  if (name == "INDEXOF") return Variant(strings.IndexOf(Text(a, 0)));
  if (name == "INDEXOFNAME") return Variant(strings.IndexOfName(Text(a, 0)));
  if (name == "INDEXOFOBJECT") return Variant(strings.IndexOfObject(ObjectAt(a, 0)));
  if (name == "INSERT") strings.Insert(Int(a, 0), Text(a, 1));
  if (name == "INSERTOBJECT")
    strings.InsertObject(Int(a, 0), Text(a, 1), Stored(stored, ObjectAt(a, 2)));
  if (name == "MOVE") strings.Move(Int(a, 0), Int(a, 1));
  FileMembers(strings, name, a);
  if (name == "NAMES.GET") return Variant(strings.Names(Int(a, 0)));
  if (name == "OBJECTS.GET") return Object(StoredObject(stored, strings.Objects(Int(a, 0))));
  if (name == "OBJECTS.SET") strings.PutObject(Int(a, 0), Stored(stored, ObjectAt(a, 1)));
  if (name == "VALUES.GET") return Variant(strings.Values(Text(a, 0)));
  if (name == "VALUES.SET") strings.SetValues(Text(a, 0), Text(a, 1));
  if (name == "STRINGS.SET") strings.Put(Int(a, 0), Text(a, 1));
  return Variant(0);
}

// The instance as a string list, if it is one. A plain TStringList, the usual one, is told by
// its exact type, which costs far less than the cast through the hierarchy.
TStrings* AsStrings(TObject* instance) {
  if (!instance) return nullptr;
  if (typeid(*instance) == typeid(TStringList)) return static_cast<TStringList*>(instance);
  return dynamic_cast<TStrings*>(instance);
}

// A string list's property of that name into value; false for a name it has not.
bool StringsProp(const TStrings& strings, std::string_view name, Variant& value) {
  if (name == "COMMATEXT")
    value = strings.CommaText();
  else if (name == "COUNT")
    value = strings.Count();
  else if (name == "TEXT")
    value = strings.Text();
  else
    return false;
  return true;
}

Variant StringListMethod(TStringList& list, std::string_view name, Args& a) {
  if (name == "FIND") {
    int index = 0;
    const bool found = list.Find(Text(a, 0), index);
    a.SetParam(1, Variant(index));
    return Variant(found);
  }
  if (name == "SORT") list.Sort();
  return Variant(0);
}

// Read sizes Buffer by what the stream can still give, not by Count, so that a huge Count on
// a small stream allocates only what is there; a negative Count reads nothing.
Variant StreamRead(TStream& stream, Args& a) {
  const int64_t count = std::max<int64_t>(0, a.GetParam(1).AsInt64());
  const int64_t left = std::max<int64_t>(0, stream.Size() - stream.Position());
  std::string buffer(size_t(std::min(count, left)), '\0');
  const int64_t read = stream.Read(buffer.data(), int64_t(buffer.size()));
  buffer.resize(size_t(read));
  a.SetParam(0, Variant(std::move(buffer)));
  return Variant(read);
}

// Write takes at most Buffer's own bytes, whatever Count says: nothing past the text is read.
Variant StreamWrite(TStream& stream, Args& a) {
  const std::string buffer = Text(a, 0);
  const int64_t count = std::clamp<int64_t>(a.GetParam(1).AsInt64(), 0, int64_t(buffer.size()));
  return Variant(stream.Write(buffer.data(), count));
}

Variant StreamMethod(TStream& stream, std::string_view name, Args& a) {
  if (name == "READ") return StreamRead(stream, a);
  if (name == "WRITE") return StreamWrite(stream, a);
  if (name == "SEEK") {
    const int origin = Int(a, 1);
    if (origin < soBeginning || origin > soEnd) throw EStreamError(rtltext::SeekError);
    return Variant(stream.Seek(a.GetParam(0).AsInt64(), TSeekOrigin(origin)));
  }
  if (name == "COPYFROM")
    if (auto* source = ArgAs<TStream>(a, 0))
      return Variant(stream.CopyFrom(*source, a.GetParam(1).AsInt64()));
  return Variant(0);
}

Variant MemoryStreamMethod(TMemoryStream& stream, std::string_view name, Args& a) {
  if (name == "CLEAR") stream.Clear();
  FileMembers(stream, name, a);
  return Variant(0);
}

Variant DocumentMethod(TqsXMLDocument& document, std::string_view name, Args& a) {
  if (name == "CREATE") return Object(&document);
  FileMembers(document, name, a);
  return Variant(0);
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsDispatchModule(script) {
  const std::pair<const char*, int> constants[] = {{"fmCreate", fmCreate},
                                                   {"fmOpenRead", fmOpenRead},
                                                   {"fmOpenWrite", fmOpenWrite},
                                                   {"fmOpenReadWrite", fmOpenReadWrite},
                                                   {"fmShareExclusive", fmShareExclusive},
                                                   {"fmShareDenyWrite", fmShareDenyWrite},
                                                   {"fmShareDenyNone", fmShareDenyNone},
                                                   {"soFromBeginning", soBeginning},
                                                   {"soFromCurrent", soCurrent},
                                                   {"soFromEnd", soEnd}};
  for (const auto& [name, value] : constants) Script.AddConst(name, "Integer", Variant(value));
  Script.AddEnum("TDuplicates", "dupIgnore, dupAccept, dupError");
  Script.AddEnum("TPrinterOrientation", "poPortrait, poLandscape");

  const TqsCallMethodHelperEvent method = MethodHandler();
  const TqsGetPropertyEvent get = PropertyGetter();
  const TqsSetPropertyEvent set = PropertySetter();

  TqsClassVariable* object = Script.AddClass(ClassRecord<TObject>(), "");
  object->AddConstructor("constructor Create", method);
  object->AddMethod("procedure Free", method);
  object->AddMethod("function ClassName: String", method);

  Script.AddClass(TPersistent::StaticClass(), "TObject")
      ->AddMethod("procedure Assign(Source: TPersistent)", method);
  Script.AddClass(TCollectionItem::StaticClass(), "TPersistent");

  TqsClassVariable* collection = Script.AddClass(TCollection::StaticClass(), "TPersistent");
  collection->AddMethod("procedure Clear", method);
  collection->AddProperty("Count", "Integer", get);
  collection->AddDefaultProperty("Items", "Integer", "TCollectionItem", method, true);

  TqsClassVariable* list = Script.AddClass(ClassRecord<TList>(), "TObject");
  list->AddMethod("function Add(Item: TObject): Integer", method);
  list->AddMethod("procedure Clear", method);
  list->AddMethod("procedure Delete(Index: Integer)", method);
  list->AddMethod("function IndexOf(Item: TObject): Integer", method);
  list->AddMethod("procedure Insert(Index: Integer; Item: TObject)", method);
  list->AddMethod("function Remove(Item: TObject): Integer", method);
  list->AddProperty("Count", "Integer", get);
  list->AddDefaultProperty("Items", "Integer", "TObject", method, false);

  TqsClassVariable* strings = Script.AddClass(ClassRecord<TStrings>(), "TPersistent");
  strings->AddConstructor("constructor Create", method);
  strings->AddMethod("function Add(const S: string): Integer", method);
  strings->AddMethod("function AddObject(const S: string; AObject: TObject): Integer", method);
  strings->AddMethod("procedure Clear", method);
  strings->AddMethod("procedure Delete(Index: Integer)", method);
  strings->AddMethod("function IndexOf(const S: string): Integer", method);
  strings->AddMethod("function IndexOfName(const Name: string): Integer", method);
  strings->AddMethod("function IndexOfObject(AObject: TObject): Integer", method);
  strings->AddMethod("procedure Insert(Index: Integer; const S: string)", method);
  strings->AddMethod("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
                     method);
  strings->AddMethod("procedure LoadFromFile(const FileName: string)", method);
  strings->AddMethod("procedure LoadFromStream(Stream: TStream)", method);
  strings->AddMethod("procedure SaveToFile(const FileName: string)", method);
  strings->AddMethod("procedure Move(CurIndex, NewIndex: Integer)", method);
  strings->AddMethod("procedure SaveToStream(Stream: TStream)", method);
  strings->AddProperty("CommaText", "string", get, set);
  strings->AddProperty("Count", "Integer", get);
  strings->AddIndexProperty("Names", "Integer", "string", method, true);
  strings->AddIndexProperty("Objects", "Integer", "TObject", method, false);
  strings->AddIndexProperty("Values", "String", "string", method, false);
  strings->AddDefaultProperty("Strings", "Integer", "string", method, false);
  strings->AddProperty("Text", "string", get, set);

  TqsClassVariable* stringList = Script.AddClass(ClassRecord<TStringList>(), "TStrings");
  stringList->AddMethod("function Find(s: String; var Index: Integer): Boolean", method);
  stringList->AddMethod("procedure Sort", method);
  stringList->AddProperty("Duplicates", "TDuplicates", get, set);
  stringList->AddProperty("Sorted", "Boolean", get, set);

  TqsClassVariable* stream = Script.AddClass(ClassRecord<TStream>(), "TObject");
  stream->AddMethod("function Read(var Buffer: string; Count: Longint): Longint", method);
  stream->AddMethod("function Write(Buffer: string; Count: Longint): Longint", method);
  stream->AddMethod("function Seek(Offset: Longint; Origin: Word): Longint", method);
  stream->AddMethod("function CopyFrom(Source: TStream; Count: Longint): Longint", method);
  // Declared as the scripts know them; the values are 64-bit, so files past 4 GiB are read and
  // written through them.
  stream->AddProperty("Position", "Longint", get, set);
  stream->AddProperty("Size", "Longint", get);

  TqsClassVariable* fileStream = Script.AddClass(ClassRecord<TFileStream>(), "TStream");
  fileStream->ConstructorMakesInstance = true;
  fileStream->AddConstructor("constructor Create(Filename: String; Mode: Word)", method);

  TqsClassVariable* memoryStream = Script.AddClass(ClassRecord<TMemoryStream>(), "TStream");
  memoryStream->AddMethod("procedure Clear", method);
  memoryStream->AddMethod("procedure LoadFromStream(Stream: TStream)", method);
  memoryStream->AddMethod("procedure LoadFromFile(Filename: String)", method);
  memoryStream->AddMethod("procedure SaveToStream(Stream: TStream)", method);
  memoryStream->AddMethod("procedure SaveToFile(Filename: String)", method);

  TqsClassVariable* component = Script.AddClass(TComponent::StaticClass(), "TPersistent");
  component->AddConstructor("constructor Create(AOwner: TComponent)", method);
  component->AddProperty("Owner", "TComponent", get);

  TqsClassVariable* item = Script.AddClass(ClassRecord<TqsXMLItem>(), "TObject");
  item->AddConstructor("constructor Create", method);
  item->AddMethod("procedure AddItem(Item: TqsXMLItem)", method);
  item->AddMethod("procedure Clear", method);
  item->AddMethod("procedure InsertItem(Index: Integer; Item: TqsXMLItem)", method);
  item->AddMethod("function Add: TqsXMLItem", method);
  item->AddMethod("function Find(const Name: String): Integer", method);
  item->AddMethod("function FindItem(const Name: String): TqsXMLItem", method);
  item->AddMethod("function Root: TqsXMLItem", method);
  item->AddProperty("Data", "Integer", get, set);
  item->AddProperty("Count", "Integer", get);
  item->AddDefaultProperty("Items", "Integer", "TqsXMLItem", method, true);
  item->AddIndexProperty("Prop", "String", "String", method, false);
  item->AddProperty("Name", "String", get, set);
  item->AddProperty("Parent", "TqsXMLItem", get);
  item->AddProperty("Text", "String", get, set);

  TqsClassVariable* document = Script.AddClass(ClassRecord<TqsXMLDocument>(), "TObject");
  document->AddConstructor("constructor Create", method);
  document->AddMethod("procedure SaveToStream(Stream: TStream)", method);
  document->AddMethod("procedure LoadFromStream(Stream: TStream)", method);
  document->AddMethod("procedure SaveToFile(const FileName: String)", method);
  document->AddMethod("procedure LoadFromFile(const FileName: String)", method);
  document->AddProperty("Root", "TqsXMLItem", get);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

Variant TFunctions::CallMethod(TObject* instance, TClass classType, const std::string& name,
                               Args& a) {
  if (classType == ClassRecord<TFileStream>() && name == "CREATE") {
    auto stream = std::make_unique<TFileStream>(Text(a, 0), uint16_t(Int(a, 1)));
    Variant made = Object(stream.get());
    Script.OwnObject(std::move(stream));
    return made;
  }
  if (!instance) return Variant(0);
  if (classType == ClassRecord<TObject>()) return ObjectMethod(instance, name);
  if (classType == TPersistent::StaticClass()) {
    if (name == "ASSIGN") AssignObject(*instance, ObjectAt(a, 0));
    return Variant(0);
  }
  if (classType == TComponent::StaticClass() && name == "CREATE") {
    auto* self = dynamic_cast<TComponent*>(instance);
    if (auto* owner = ArgAs<TComponent>(a, 0); self && owner) owner->InsertComponent(self);
    return Object(instance);
  }
  // A string list's own members, what scripts call most, go straight there: a string list is
  // none of the kinds tried before it below.
  if (classType == ClassRecord<TStrings>())
    if (TStrings* strings = AsStrings(instance))
      return StringsMethod(*strings, name, a, FStoredObjects);
  if (auto* collection = dynamic_cast<TCollection*>(instance))
    return CollectionMethod(*collection, name, a);
  if (auto* list = dynamic_cast<TList*>(instance)) return ListMethod(*list, name, a);
  if (auto* stringList = dynamic_cast<TStringList*>(instance);
      stringList && classType == ClassRecord<TStringList>())
    return StringListMethod(*stringList, name, a);
  if (auto* strings = dynamic_cast<TStrings*>(instance))
    return StringsMethod(*strings, name, a, FStoredObjects);
  if (auto* memory = dynamic_cast<TMemoryStream*>(instance);
      memory && classType == ClassRecord<TMemoryStream>())
    return MemoryStreamMethod(*memory, name, a);
  if (auto* stream = dynamic_cast<TStream*>(instance)) return StreamMethod(*stream, name, a);
  if (auto* item = dynamic_cast<TqsXMLItem*>(instance)) return XMLItemMethod(*item, name, a);
  if (auto* document = dynamic_cast<TqsXMLDocument*>(instance))
    return DocumentMethod(*document, name, a);
  return Variant(0);
}

Variant TFunctions::ObjectMethod(TObject* instance, std::string_view name) {
  if (name == "CREATE") return Object(instance);
  if (name == "CLASSNAME") return Variant(ClassNameOf(instance));
  if (name == "FREE" && !Script.FreeObject(instance)) {
    // A child of an XML item was made by its parent on the heap and leaves it when freed; any
    // other object the script did not make is its host's to free.
    auto* item = dynamic_cast<TqsXMLItem*>(instance);
    if (item && item->Parent()) delete item;
  }
  return Variant(0);
}

Variant TFunctions::XMLItemMethod(TqsXMLItem& item, std::string_view name, Args& a) {
  if (name == "CREATE") return Object(&item);
  if (name == "CLEAR") item.Clear();
  if (name == "ADD") return Object(&item.Add());
  if (name == "FIND") return Variant(item.Find(Text(a, 0)));
  if (name == "FINDITEM") return Object(&item.FindItem(Text(a, 0)));
  if (name == "ROOT") return Object(&item.Root());
  if (name == "ITEMS.GET") {
    const int index = Int(a, 0);
    if (index < 0 || index >= item.Count())
      throw EListError(Format(rtltext::ListIndexError, {index}));
    return Object(&item.Items(index));
  }
  if (name == "PROP.GET") return Variant(item.Prop(Text(a, 0)));
  if (name == "PROP.SET") item.SetProp(Text(a, 0), Text(a, 1));
  if (name == "ADDITEM" || name == "INSERTITEM") {
    const bool insert = name == "INSERTITEM";
    auto* child = ArgAs<TqsXMLItem>(a, insert ? 1 : 0);
    if (!child) return Variant(0);
    for (TqsXMLItem* up = &item; up; up = up->Parent())
      if (up == child) throw EInvalidOperation(XMLItemLoop);
    if (!child->Parent() && !Script.OwnsObject(child)) throw EInvalidOperation(XMLItemNotOwned);
    if (insert)
      item.InsertItem(Int(a, 0), *child);
    else
      item.AddItem(*child);
  }
  return Variant(0);
}

Variant TFunctions::GetProp(TObject* instance, TClass classType, const std::string& name) {
  Variant value;
  // As in CallMethod, a string list's own properties go straight there.
  if (classType == ClassRecord<TStrings>())
    if (TStrings* strings = AsStrings(instance); strings && StringsProp(*strings, name, value))
      return value;
  if (auto* collection = dynamic_cast<TCollection*>(instance)) return Variant(collection->Count());
  if (auto* list = dynamic_cast<TList*>(instance)) return Variant(list->Count());
  if (auto* stringList = dynamic_cast<TStringList*>(instance);
      stringList && classType == ClassRecord<TStringList>()) {
    if (name == "DUPLICATES") return Variant(int(stringList->Duplicates));
    if (name == "SORTED") return Variant(stringList->Sorted());
  }
  if (auto* strings = dynamic_cast<TStrings*>(instance); strings && StringsProp(*strings, name, value))
    return value;
  if (auto* stream = dynamic_cast<TStream*>(instance)) {
    if (name == "POSITION") return Variant(stream->Position());
    if (name == "SIZE") return Variant(stream->Size());
  }
  if (auto* component = dynamic_cast<TComponent*>(instance); component && name == "OWNER")
    return Object(component->Owner());
  if (auto* item = dynamic_cast<TqsXMLItem*>(instance)) {
    if (name == "DATA") return Variant(item->Data);
    if (name == "COUNT") return Variant(item->Count());
    if (name == "NAME") return Variant(item->Name);
    if (name == "PARENT") return Object(item->Parent());
    if (name == "TEXT") return Variant(item->Text);
  }
  if (auto* document = dynamic_cast<TqsXMLDocument*>(instance); document && name == "ROOT")
    return Object(&document->Root());
  return Variant(0);
}

void TFunctions::SetProp(TObject* instance, TClass classType, const std::string& name,
                         const Variant& value) {
  if (auto* stringList = dynamic_cast<TStringList*>(instance);
      stringList && classType == ClassRecord<TStringList>()) {
    const int duplicates = value.AsInteger();
    if (name == "DUPLICATES" && duplicates >= dupIgnore && duplicates <= dupError)
      stringList->Duplicates = TDuplicates(duplicates);
    if (name == "SORTED") stringList->SetSorted(value.AsBoolean());
  }
  if (auto* strings = dynamic_cast<TStrings*>(instance)) {
    if (name == "COMMATEXT") strings->SetCommaText(value.AsString());
    if (name == "TEXT") strings->SetText(value.AsString());
  }
  if (auto* stream = dynamic_cast<TStream*>(instance); stream && name == "POSITION")
    stream->SetPosition(value.AsInt64());
  if (auto* item = dynamic_cast<TqsXMLItem*>(instance)) {
    if (name == "DATA") item->Data = value.AsInteger();
    if (name == "NAME") item->Name = value.AsString();
    if (name == "TEXT") item->Text = value.AsString();
  }
}

}  // namespace qs_iclassesrtti

void RegisterClassesScripting() {
  RegisterClassResolver(&ScriptXMLClassOf);
  RegisterRTTIModule(&qs_iclassesrtti::TFunctions::Create, qsClassesRank);
}

void UnregisterClassesScripting() {
  UnregisterRTTIModule(&qs_iclassesrtti::TFunctions::Create);
  UnregisterClassResolver(&ScriptXMLClassOf);
}
