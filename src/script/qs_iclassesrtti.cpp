// Each member has its own typed handler, which answers 0 for an instance that is gone, so that
// a script never reaches a freed object. Objects travel as weak object references; what a
// script constructs is the script's until it frees it or the script is cleared.
#include "script/qs_iclassesrtti.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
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
#include "script/qs_binding.h"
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

using namespace qs_binding;

// The tree frees what it holds, so it takes only what it may free, and never its own ancestor.
inline constexpr const char* XMLItemLoop = "An XML item cannot hold itself or an item above it";
inline constexpr const char* XMLItemNotOwned =
    "Only an item the script made or an item of a tree can be added to an XML item";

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

// "constructor Create" of a class whose new instance, made by the class record, needs nothing
// more.
Variant MadeInstance(TObject& made, Args&) { return ObjectValue(&made); }

// The file and stream members that string lists, memory streams and XML documents share; a
// missing stream does nothing.
template <typename T>
TqsCallMethodHelperEvent LoadFile() {
  return Method<T>([](T& t, Args& a) { t.LoadFromFile(Text(a, 0)); });
}
template <typename T>
TqsCallMethodHelperEvent SaveFile() {
  return Method<T>([](T& t, Args& a) { t.SaveToFile(Text(a, 0)); });
}
template <typename T>
TqsCallMethodHelperEvent LoadStream() {
  return Method<T>([](T& t, Args& a) {
    if (auto* stream = ArgAs<TStream>(a, 0)) t.LoadFromStream(*stream);
  });
}
template <typename T>
TqsCallMethodHelperEvent SaveStream() {
  return Method<T>([](T& t, Args& a) {
    if (auto* stream = ArgAs<TStream>(a, 0)) t.SaveToStream(*stream);
  });
}

void AddCollection(TqsClassVariable& collection) {
  using C = TCollection;
  collection.AddMethod("procedure Clear", Method<C>([](C& c, Args&) { c.Clear(); }));
  collection.AddProperty("Count", "Integer", Getter<C>([](C& c) { return c.Count(); }));
  collection.AddDefaultProperty(
      "Items", "Integer", "TCollectionItem",
      Indexed<C>([](C& c, const Variant& i) { return ObjectValue(c.Items(i.AsInteger())); }, NoSet),
      true);
}

void AddList(TqsClassVariable& list) {
  using L = TList;
  list.AddMethod("function Add(Item: TObject): Integer",
                 Method<L>([](L& l, Args& a) { return l.Add(ObjectAt(a, 0)); }));
  list.AddMethod("procedure Clear", Method<L>([](L& l, Args&) { l.Clear(); }));
  list.AddMethod("procedure Delete(Index: Integer)",
                 Method<L>([](L& l, Args& a) { l.Delete(Int(a, 0)); }));
  list.AddMethod("function IndexOf(Item: TObject): Integer",
                 Method<L>([](L& l, Args& a) { return l.IndexOf(ObjectAt(a, 0)); }));
  list.AddMethod("procedure Insert(Index: Integer; Item: TObject)",
                 Method<L>([](L& l, Args& a) { l.Insert(Int(a, 0), ObjectAt(a, 1)); }));
  list.AddMethod("function Remove(Item: TObject): Integer",
                 Method<L>([](L& l, Args& a) { return l.Remove(ObjectAt(a, 0)); }));
  list.AddProperty("Count", "Integer", Getter<L>([](L& l) { return l.Count(); }));
  list.AddDefaultProperty(
      "Items", "Integer", "TObject",
      Indexed<L>([](L& l, const Variant& i) { return ObjectValue(l.Items(i.AsInteger())); },
                 [](L& l, const Variant& i, const Variant& item) {
                   l.SetItems(i.AsInteger(), ObjectArgument(item));
                 }),
      false);
}

void AddStringList(TqsClassVariable& stringList) {
  using SL = TStringList;
  stringList.AddMethod("function Find(s: String; var Index: Integer): Boolean",
                       Method<SL>([](SL& l, Args& a) {
                         int index = 0;
                         const bool found = l.Find(Text(a, 0), index);
                         a.SetParam(1, Variant(index));
                         return found;
                       }));
  stringList.AddMethod("procedure Sort", Method<SL>([](SL& l, Args&) { l.Sort(); }));
  stringList.AddProperty("Duplicates", "TDuplicates",
                         Getter<SL>([](SL& l) { return int(l.Duplicates); }),
                         Setter<SL>([](SL& l, const Variant& value) {
                           const int duplicates = value.AsInteger();
                           if (duplicates >= dupIgnore && duplicates <= dupError)
                             l.Duplicates = TDuplicates(duplicates);
                         }));
  stringList.AddProperty("Sorted", "Boolean", Getter<SL>([](SL& l) { return l.Sorted(); }),
                         Setter<SL>([](SL& l, const Variant& v) { l.SetSorted(v.AsBoolean()); }));
}

// Read sizes Buffer by what the stream can still give, not by Count, so that a huge Count on
// a small stream allocates only what is there; a negative Count reads nothing.
int64_t StreamRead(TStream& stream, Args& a) {
  const int64_t count = std::max<int64_t>(0, a.GetParam(1).AsInt64());
  const int64_t left = std::max<int64_t>(0, stream.Size() - stream.Position());
  std::string buffer(size_t(std::min(count, left)), '\0');
  const int64_t read = stream.Read(buffer.data(), int64_t(buffer.size()));
  buffer.resize(size_t(read));
  a.SetParam(0, Variant(std::move(buffer)));
  return read;
}

// Write takes at most Buffer's own bytes, whatever Count says: nothing past the text is read.
int64_t StreamWrite(TStream& stream, Args& a) {
  const std::string buffer = Text(a, 0);
  const int64_t count = std::clamp<int64_t>(a.GetParam(1).AsInt64(), 0, int64_t(buffer.size()));
  return stream.Write(buffer.data(), count);
}

void AddStream(TqsClassVariable& stream) {
  using S = TStream;
  stream.AddMethod("function Read(var Buffer: string; Count: Longint): Longint",
                   Method<S>(StreamRead));
  stream.AddMethod("function Write(Buffer: string; Count: Longint): Longint",
                   Method<S>(StreamWrite));
  stream.AddMethod("function Seek(Offset: Longint; Origin: Word): Longint",
                   Method<S>([](S& s, Args& a) {
                     const int origin = Int(a, 1);
                     if (origin < soBeginning || origin > soEnd)
                       throw EStreamError(rtltext::SeekError);
                     return s.Seek(a.GetParam(0).AsInt64(), TSeekOrigin(origin));
                   }));
  stream.AddMethod("function CopyFrom(Source: TStream; Count: Longint): Longint",
                   Method<S>([](S& s, Args& a) -> Variant {
                     auto* source = ArgAs<TStream>(a, 0);
                     return source ? Variant(s.CopyFrom(*source, a.GetParam(1).AsInt64()))
                                   : Variant(0);
                   }));
  // Declared as the scripts know them; the values are 64-bit, so files past 4 GiB are read and
  // written through them.
  stream.AddProperty("Position", "Longint", Getter<S>([](S& s) { return s.Position(); }),
                     Setter<S>([](S& s, const Variant& v) { s.SetPosition(v.AsInt64()); }));
  stream.AddProperty("Size", "Longint", Getter<S>([](S& s) { return s.Size(); }));
}

void AddDocument(TqsClassVariable& document) {
  using D = TqsXMLDocument;
  document.AddConstructor("constructor Create", Method<D>(MadeInstance));
  document.AddMethod("procedure SaveToStream(Stream: TStream)", SaveStream<D>());
  document.AddMethod("procedure LoadFromStream(Stream: TStream)", LoadStream<D>());
  document.AddMethod("procedure SaveToFile(const FileName: String)", SaveFile<D>());
  document.AddMethod("procedure LoadFromFile(const FileName: String)", LoadFile<D>());
  document.AddProperty("Root", "TqsXMLItem",
                       Getter<D>([](D& d) { return ObjectValue(&d.Root()); }));
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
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

  AddObjectClass(*Script.AddClass(ClassRecord<TObject>(), ""));
  // Any object the platform can copy, persistent or not: string lists and drawing tools too.
  Script.AddClass(TPersistent::StaticClass(), "TObject")
      ->AddMethod("procedure Assign(Source: TPersistent)",
                  Method<TObject>([](TObject& o, Args& a) { AssignObject(o, ObjectAt(a, 0)); }));
  Script.AddClass(TCollectionItem::StaticClass(), "TPersistent");
  AddCollection(*Script.AddClass(TCollection::StaticClass(), "TPersistent"));
  AddList(*Script.AddClass(ClassRecord<TList>(), "TObject"));
  AddStrings(*Script.AddClass(ClassRecord<TStrings>(), "TPersistent"));
  AddStringList(*Script.AddClass(ClassRecord<TStringList>(), "TStrings"));
  AddStream(*Script.AddClass(ClassRecord<TStream>(), "TObject"));

  TqsClassVariable* fileStream = Script.AddClass(ClassRecord<TFileStream>(), "TStream");
  fileStream->ConstructorMakesInstance = true;
  fileStream->AddConstructor("constructor Create(Filename: String; Mode: Word)",
                             [this](TObject*, TClass, const std::string&, Args& a) {
                               auto stream =
                                   std::make_unique<TFileStream>(Text(a, 0), uint16_t(Int(a, 1)));
                               Variant made = ObjectValue(stream.get());
                               Script.OwnObject(std::move(stream));
                               return made;
                             });

  using M = TMemoryStream;
  TqsClassVariable* memoryStream = Script.AddClass(ClassRecord<TMemoryStream>(), "TStream");
  memoryStream->AddMethod("procedure Clear", Method<M>([](M& m, Args&) { m.Clear(); }));
  memoryStream->AddMethod("procedure LoadFromStream(Stream: TStream)", LoadStream<M>());
  memoryStream->AddMethod("procedure LoadFromFile(Filename: String)", LoadFile<M>());
  memoryStream->AddMethod("procedure SaveToStream(Stream: TStream)", SaveStream<M>());
  memoryStream->AddMethod("procedure SaveToFile(Filename: String)", SaveFile<M>());

  using C = TComponent;
  TqsClassVariable* component = Script.AddClass(TComponent::StaticClass(), "TPersistent");
  component->AddConstructor("constructor Create(AOwner: TComponent)",
                            Method<TObject>([](TObject& made, Args& a) {
                              auto* self = dynamic_cast<C*>(&made);
                              if (auto* owner = ArgAs<C>(a, 0); self && owner)
                                owner->InsertComponent(self);
                              return ObjectValue(&made);
                            }));
  component->AddProperty("Owner", "TComponent",
                         Getter<C>([](C& c) { return ObjectValue(c.Owner()); }));

  AddXMLItem(*Script.AddClass(ClassRecord<TqsXMLItem>(), "TObject"));
  AddDocument(*Script.AddClass(ClassRecord<TqsXMLDocument>(), "TObject"));
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

void TFunctions::AddObjectClass(TqsClassVariable& object) {
  object.AddConstructor("constructor Create", Method<TObject>(MadeInstance));
  object.AddMethod("procedure Free", Method<TObject>([this](TObject& o, Args&) {
                     if (Script.FreeObject(&o)) return;
                     // A child of an XML item was made by its parent on the heap and leaves it
                     // when freed; any other object the script did not make is its host's to
                     // free.
                     auto* item = dynamic_cast<TqsXMLItem*>(&o);
                     if (item && item->Parent()) delete item;
                   }));
  object.AddMethod("function ClassName: String",
                   Method<TObject>([](TObject& o, Args&) { return ClassNameOf(&o); }));
}

// A string list keeps its objects as plain pointers. The objects a script stores there are
// remembered by address, so that reading one back gives the object while it lives and nil once
// it is gone, never a freed object.
TObject* TFunctions::Stored(TObject* object) {
  if (object) FStoredObjects[object] = TObjectRef(object);
  return object;
}

TObject* TFunctions::StoredObject(TObject* object) const {
  auto found = FStoredObjects.find(object);
  return found == FStoredObjects.end() ? object : found->second.Get();
}

void TFunctions::AddStrings(TqsClassVariable& strings) {
  using S = TStrings;
  strings.AddConstructor("constructor Create", Method<S>(MadeInstance));
  // A line added or looked for is often a piece of a text or a text variable: the call takes it
  // where it lies.
  const auto add = [](S& s, const std::string& line) { return s.Add(line); };
  strings.AddMethod("function Add(const S: string): Integer", TextMethod<S>(add))->TextArgument =
      TextArgument<S>(add);
  strings.AddMethod(
      "function AddObject(const S: string; AObject: TObject): Integer",
      Method<S>([this](S& s, Args& a) { return s.AddObject(Text(a, 0), Stored(ObjectAt(a, 1))); }));
  strings.AddMethod("procedure Clear", Method<S>([](S& s, Args&) { s.Clear(); }));
  strings.AddMethod("procedure Delete(Index: Integer)",
                    Method<S>([](S& s, Args& a) { s.Delete(Int(a, 0)); }));
  const auto indexOf = [](S& s, const std::string& line) { return s.IndexOf(line); };
  strings.AddMethod("function IndexOf(const S: string): Integer", TextMethod<S>(indexOf))
      ->TextArgument = TextArgument<S>(indexOf);
  strings.AddMethod("function IndexOfName(const Name: string): Integer",
                    Method<S>([](S& s, Args& a) { return s.IndexOfName(Text(a, 0)); }));
  strings.AddMethod("function IndexOfObject(AObject: TObject): Integer",
                    Method<S>([](S& s, Args& a) { return s.IndexOfObject(ObjectAt(a, 0)); }));
  strings.AddMethod("procedure Insert(Index: Integer; const S: string)",
                    Method<S>([](S& s, Args& a) { s.Insert(Int(a, 0), Text(a, 1)); }));
  strings.AddMethod("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
                    Method<S>([this](S& s, Args& a) {
                      s.InsertObject(Int(a, 0), Text(a, 1), Stored(ObjectAt(a, 2)));
                    }));
  strings.AddMethod("procedure LoadFromFile(const FileName: string)", LoadFile<S>());
  strings.AddMethod("procedure LoadFromStream(Stream: TStream)", LoadStream<S>());
  strings.AddMethod("procedure SaveToFile(const FileName: string)", SaveFile<S>());
  strings.AddMethod("procedure Move(CurIndex, NewIndex: Integer)",
                    Method<S>([](S& s, Args& a) { s.Move(Int(a, 0), Int(a, 1)); }));
  strings.AddMethod("procedure SaveToStream(Stream: TStream)", SaveStream<S>());
  strings.AddProperty("CommaText", "string", Getter<S>([](S& s) { return s.CommaText(); }),
                      Setter<S>([](S& s, const Variant& v) { s.SetCommaText(v.AsString()); }));
  strings.AddProperty("Count", "Integer", Getter<S>([](S& s) { return s.Count(); }));
  strings.AddIndexProperty(
      "Names", "Integer", "string",
      Indexed<S>([](S& s, const Variant& i) { return s.Names(i.AsInteger()); }, NoSet), true);
  strings.AddIndexProperty("Objects", "Integer", "TObject",
                           Indexed<S>(
                               [this](S& s, const Variant& i) {
                                 return ObjectValue(StoredObject(s.Objects(i.AsInteger())));
                               },
                               [this](S& s, const Variant& i, const Variant& object) {
                                 s.PutObject(i.AsInteger(), Stored(ObjectArgument(object)));
                               }),
                           false);
  strings.AddIndexProperty(
      "Values", "String", "string",
      Indexed<S>([](S& s, const Variant& name) { return s.Values(name.AsString()); },
                 [](S& s, const Variant& name, const Variant& value) {
                   s.SetValues(name.AsString(), value.AsString());
                 }),
      false);
  // A line is read where it lies, copied once into the value; a comparison reads it in place.
  const auto line = [](S& s, const Variant& i) { return s.Get(i.AsInteger()); };
  strings
      .AddDefaultProperty(
          "Strings", "Integer", "string",
          Indexed<S>(line, [](S& s, const Variant& i,
                              const Variant& text) { s.Put(i.AsInteger(), text.AsString()); }),
          false)
      ->TextInPlace = TextInPlace<S>(line);
  strings.AddProperty("Text", "string", Getter<S>([](S& s) { return s.Text(); }),
                      Setter<S>([](S& s, const Variant& v) { s.SetText(v.AsString()); }));
}

void TFunctions::AddXMLItem(TqsClassVariable& item) {
  using X = TqsXMLItem;
  item.AddConstructor("constructor Create", Method<X>(MadeInstance));
  item.AddMethod("procedure AddItem(Item: TqsXMLItem)", Method<X>([this](X& x, Args& a) {
                   if (auto* child = Adoptable(x, a, 0)) x.AddItem(*child);
                 }));
  item.AddMethod("procedure Clear", Method<X>([](X& x, Args&) { x.Clear(); }));
  item.AddMethod("procedure InsertItem(Index: Integer; Item: TqsXMLItem)",
                 Method<X>([this](X& x, Args& a) {
                   if (auto* child = Adoptable(x, a, 1)) x.InsertItem(Int(a, 0), *child);
                 }));
  item.AddMethod("function Add: TqsXMLItem",
                 Method<X>([](X& x, Args&) { return ObjectValue(&x.Add()); }));
  item.AddMethod("function Find(const Name: String): Integer",
                 Method<X>([](X& x, Args& a) { return x.Find(Text(a, 0)); }));
  item.AddMethod("function FindItem(const Name: String): TqsXMLItem",
                 Method<X>([](X& x, Args& a) { return ObjectValue(&x.FindItem(Text(a, 0))); }));
  item.AddMethod("function Root: TqsXMLItem",
                 Method<X>([](X& x, Args&) { return ObjectValue(&x.Root()); }));
  item.AddProperty("Data", "Integer", Getter<X>([](X& x) { return x.Data; }),
                   Setter<X>([](X& x, const Variant& v) { x.Data = v.AsInteger(); }));
  item.AddProperty("Count", "Integer", Getter<X>([](X& x) { return x.Count(); }));
  item.AddDefaultProperty("Items", "Integer", "TqsXMLItem",
                          Indexed<X>(
                              [](X& x, const Variant& i) {
                                const int index = i.AsInteger();
                                if (index < 0 || index >= x.Count())
                                  throw EListError(Format(rtltext::ListIndexError, {index}));
                                return ObjectValue(&x.Items(index));
                              },
                              NoSet),
                          true);
  item.AddIndexProperty(
      "Prop", "String", "String",
      Indexed<X>([](X& x, const Variant& name) { return x.Prop(name.AsString()); },
                 [](X& x, const Variant& name, const Variant& value) {
                   x.SetProp(name.AsString(), value.AsString());
                 }),
      false);
  item.AddProperty("Name", "String", Getter<X>([](X& x) { return x.Name; }),
                   Setter<X>([](X& x, const Variant& v) { x.Name = v.AsString(); }));
  item.AddProperty("Parent", "TqsXMLItem", Getter<X>([](X& x) { return ObjectValue(x.Parent()); }));
  item.AddProperty("Text", "String", Getter<X>([](X& x) { return x.Text; }),
                   Setter<X>([](X& x, const Variant& v) { x.Text = v.AsString(); }));
}

// The item argument at index, when parent may take it: none when it is missing; an error for
// an ancestor of parent, or for an item neither the script made nor a tree holds.
TqsXMLItem* TFunctions::Adoptable(TqsXMLItem& parent, Args& a, int index) const {
  auto* child = ArgAs<TqsXMLItem>(a, index);
  if (!child) return nullptr;
  for (TqsXMLItem* up = &parent; up; up = up->Parent())
    if (up == child) throw EInvalidOperation(XMLItemLoop);
  if (!child->Parent() && !Script.OwnsObject(child)) throw EInvalidOperation(XMLItemNotOwned);
  return child;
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
