// Host classes as a script sees them: the class entry with its members (published properties,
// properties and methods served by host handlers, owned components, events), the array and
// character accessors, and the adapters through which host events run script procedures.
// How a designator reaches these members is qs_designators.h; nothing here parses source.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "script/qs_entries.h"

class TqsScript;
class TqsMethodHelper;
class TqsProcVariable;

// Host handlers. Instance is the object before the dot (none for a global function), classType
// the class the member was registered on (none for a global function), the name the member's
// upper-case name with ".GET" or ".SET" for an indexed property. Every call gets its own
// instance and arguments, so a handler may run script code that uses the same member again.
// Params holds one element per declared parameter (and the assigned value last for ".SET");
// elements of var parameters are written back to the caller.
using TqsCallMethodArrayEvent = std::function<Variant(
    TObject* instance, TClass classType, const std::string& methodName, Variant& params)>;
// The handler reads its arguments with caller.GetParam and sets var parameters with SetParam.
using TqsCallMethodHelperEvent = std::function<Variant(
    TObject* instance, TClass classType, const std::string& methodName, TqsMethodHelper& caller)>;
using TqsGetPropertyEvent =
    std::function<Variant(TObject* instance, TClass classType, const std::string& propName)>;
using TqsSetPropertyEvent = std::function<void(TObject* instance, TClass classType,
                                               const std::string& propName, const Variant& value)>;
// The value of an indexed property of one index read where the instance keeps it, a text that
// stays valid until the instance changes (a string list's line); none when the instance is gone
// or of no class the member serves, and the handler answers then. It runs no script code and
// changes nothing; an index outside raises what the handler raises.
using TqsTextInPlaceEvent =
    std::function<std::optional<std::string_view>(TObject* instance, const Variant& index)>;
// A method of one String parameter called with a text where it lies (a String variable's or
// constant's, a piece Copy cuts), without a Variant made for it; the handler runs the same code
// on its argument's text. It answers 0 for an instance of no class the member serves and runs no
// script code.
using TqsTextArgumentEvent = std::function<Variant(TObject* instance, const std::string& text)>;
// The value of a function of three arguments that is a piece of the first one's text, cut where
// the other two say (Copy), found where the text lies; the function's handler cuts it the same
// way. It runs no script code and raises what the handler raises for the other two.
using TqsTextPiece = std::string_view (*)(std::string_view text, const Variant& second,
                                          const Variant& third);

// The character at a 1-based index of text, as a one-character string; text with that
// character replaced by the first of value. ERangeError "Range check error" for an index outside
// 1..length or an empty value.
Variant ScriptCharAt(const std::string& text, const Variant& index);
std::string ScriptReplaceChar(std::string text, const Variant& index, const Variant& value);

// A class member: what it works on is set by the designator walk just before each use.
class TqsCustomHelper : public TqsCustomVariable {
public:
  using TqsCustomVariable::TqsCustomVariable;

  // The element before this one in the designator, and the value reached so far (the
  // instance as a weak object reference, or the text a character index works on).
  TqsCustomVariable* ParentEntry = nullptr;
  Variant InstanceValue = Null();
  // The script of the designator that uses the member.
  TqsScript* OwningScript = nullptr;
  // The class the member was registered on; none for a global function.
  TClass HostClass = nullptr;
};

// A property: read and written through the instance's published property of the same name
// (ViaTypeInfo), or through the registered getter and setter. A Boolean property reads 0 as
// false and anything else as true.
class TqsPropertyHelper : public TqsCustomHelper {
public:
  using TqsCustomHelper::TqsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  bool ViaTypeInfo = false;
  TqsGetPropertyEvent Getter;
  TqsSetPropertyEvent Setter;
};

// The arguments of one call (a host member's, or a script routine's on their way to its
// parameters), its own even when the handler calls the same member again: the usual few in
// place on the stack, more on the heap.
class TqsCallArguments {
public:
  explicit TqsCallArguments(size_t size)
      : FData(size <= InlineCount ? reinterpret_cast<Variant*>(FInline)
                                  : static_cast<Variant*>(::operator new(size * sizeof(Variant)))) {
  }
  TqsCallArguments(const TqsCallArguments&) = delete;
  TqsCallArguments& operator=(const TqsCallArguments&) = delete;
  ~TqsCallArguments() {
    std::destroy_n(FData, FCount);
    if (FData != reinterpret_cast<Variant*>(FInline)) ::operator delete(FData);
  }

  // At most the size given, in parameter order.
  void Add(const Variant& value) { std::construct_at(FData + FCount++, value); }
  void Add(Variant&& value) { std::construct_at(FData + FCount++, std::move(value)); }
  // Adds the value make() gives, made in its place instead of moved there.
  template <typename Make>
  void AddMade(Make&& make) {
    ::new (static_cast<void*>(FData + FCount)) Variant(make());
    ++FCount;
  }
  Variant* Data() { return FData; }

private:
  static constexpr size_t InlineCount = 6;
  alignas(Variant) unsigned char FInline[InlineCount * sizeof(Variant)];
  Variant* FData;
  size_t FCount = 0;
};

// A host method, an indexed property or a global host function, declared by its text.
class TqsMethodHelper final : public TqsCustomHelper {
public:
  // Parses declaration in script (ParseDeclarationSyntax) and takes over name, types, macro
  // mark and parameters; read-only.
  TqsMethodHelper(std::string_view declaration, const TqsScript& script);

  // Calls the handler with the parameters' values; var parameters take the values the
  // handler left. Without a handler the value is the integer 0.
  Variant GetValue() override;
  // Only an indexed property is written: the handler gets ".SET" with the value after the
  // parameters.
  void SetValue(const Variant& value) override;

  // During an entry-style call: argument index of the running call; index Count() is the
  // value being assigned. Outside a call, the parameter's value.
  const Variant& GetParam(int index) const {
    // Inline: handlers read every argument through here.
    if (FCallArgs && index >= 0 && index <= Count()) return FCallArgs[index];
    return ParamOutsideCall(index);
  }
  void SetParam(int index, const Variant& value);

  // Whether a caller may read the arguments straight into a call array of its own and call
  // CallWith to read the value: a method, function or indexed property with a helper-style
  // handler.
  bool CallsDirectly() const { return OnCallHelper && !OnCallArray; }
  // Calls the handler on args: Count() arguments, then Null; an indexed property is read (its
  // ".GET"). The handler's values of var parameters stay in args, and the parameters receive
  // them too; no other parameter is set.
  Variant CallWith(Variant* args) { return RunHandler(ReadName(), args); }

  std::string DeclarationText;
  std::string CategoryText;
  std::string DescriptionText;
  TqsCallMethodArrayEvent OnCallArray;
  TqsCallMethodHelperEvent OnCallHelper;
  // Set beside the handler of an indexed property whose value is a text the instance keeps: a
  // comparison reads it there instead of through a call and a copy.
  TqsTextInPlaceEvent TextInPlace;
  // Set beside the handler of a function whose value is such a piece: a call whose text is a
  // String variable and whose other arguments run no code is cut without the call.
  TqsTextPiece TextPiece = nullptr;
  // Set beside the handler of a method of one String parameter: a call whose argument is such a
  // text runs it without the call's arguments.
  TqsTextArgumentEvent TextArgument;
  bool IsIndexProperty = false;
  // Some parameter of the declaration is a var parameter, whose value goes back after a call.
  bool HasVarParams = false;

private:
  // GetParam outside a call, or of an index outside the parameters.
  const Variant& ParamOutsideCall(int index) const;
  Variant Call(const std::string& name, const Variant* assigned);
  Variant RunHandler(const std::string& name, Variant* args);
  // The name the handler reads the value by: an indexed property's ".GET", made on the first
  // read and kept, as a list's lines are read one by one in a loop.
  const std::string& ReadName() {
    if (!IsIndexProperty) return UpperName;
    if (FReadName.empty()) FReadName = UpperName + ".GET";
    return FReadName;
  }

  std::string FReadName;

  // The arguments of the innermost running entry-style call (Count() + 1 of them).
  Variant* FCallArgs = nullptr;
};

// A component the class owns, reached by its name. Reads as the component (none once freed).
class TqsComponentHelper : public TqsCustomHelper {
public:
  explicit TqsComponentHelper(TComponent& component);
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

private:
  TObjectRef FComponent;
};

class TqsCustomEvent;
class TqsProcVariable;
// Makes the adapter that binds a procedure to an event of one shape (qs_events.h).
using TqsEventAdapterClass = std::unique_ptr<TqsCustomEvent> (*)(TObject& instance,
                                                                 const TPropInfo& event,
                                                                 TqsProcVariable& proc);

// An event of the instance: assigning a procedure's name binds it through the adapter, assigning
// "0" unbinds it. Reads as the empty string.
class TqsEventHelper : public TqsCustomHelper {
public:
  // Without an adapter class the procedure gets the event's arguments as the platform gives them.
  explicit TqsEventHelper(std::string name, TqsEventAdapterClass adapter = nullptr);
  Variant GetValue() override;
  // Raises "Event handler must be a procedure" when the name is no script procedure visible
  // from OwningScript.
  void SetValue(const Variant& value) override;

private:
  TqsEventAdapterClass FAdapter;
};

// The element accessor of an array variable: reads and writes the parent's stored Variant
// array in place. Arrays of 1 to 3 dimensions; any other count reads as Null.
class TqsArrayHelper final : public TqsCustomHelper {
public:
  // dimensions integer parameters, all required; -1 for one required and two optional.
  TqsArrayHelper(std::string name, std::string typeText, TqsVarType baseType, int dimensions);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

private:
  std::vector<int> Indices(int count) const;
};

// The character s[i] of a text (1-based). An index outside 1..length, or an empty value
// stored, raises ERangeError "Range check error".
class TqsStringHelper : public TqsCustomHelper {
public:
  TqsStringHelper();
  Variant GetValue() override;
  // Gives the whole new text to ParentEntry.
  void SetValue(const Variant& value) override;
};

// Registers a host class in a script; its members are searched here, then in the ancestor's
// class entry by name.
class TqsClassVariable : public TqsCustomVariable {
public:
  // Named after the class, with its published properties as the first members and one hidden
  // optional parameter (the value of a type cast). The published properties become members when
  // the members are first read.
  TqsClassVariable(TClass hostClass, std::string ancestorName, TqsScript& owningScript);

  // A new instance made by the class record's factory when the hidden parameter is Null (the
  // script owns it until it is freed or the script is cleared; a constructor member then
  // initialises it), or nil for a class whose constructor member makes the object itself;
  // otherwise the parameter's value, a type cast. The parameter is reset.
  Variant GetValue() override;

  // "constructor Create(AOwner: TComponent)" becomes "function Create(AOwner: TComponent):
  // Constructor"; its DeclarationText stays the text given.
  TqsMethodHelper* AddConstructor(std::string_view syntax, TqsCallMethodHelperEvent handler);
  TqsMethodHelper* AddMethod(std::string_view syntax, TqsCallMethodHelperEvent handler);
  TqsEventHelper* AddEvent(const std::string& name, TqsEventAdapterClass adapter = nullptr);
  // Read-only without a setter.
  TqsPropertyHelper* AddProperty(const std::string& name, const std::string& typeName,
                                 TqsGetPropertyEvent getter, TqsSetPropertyEvent setter = {});
  // paramTypes is a comma text of type names; the parameters are named p0, p1, ...
  TqsMethodHelper* AddIndexProperty(const std::string& name, const std::string& paramTypes,
                                    const std::string& typeName, TqsCallMethodHelperEvent handler,
                                    bool readOnly);
  // AddIndexProperty, then the member is the class's default member.
  TqsMethodHelper* AddDefaultProperty(const std::string& name, const std::string& paramTypes,
                                      const std::string& typeName, TqsCallMethodHelperEvent handler,
                                      bool readOnly);
  TqsComponentHelper* AddComponentMember(TComponent& component);

  // The first member of that name (any case) in registration order, else the ancestor
  // entry's; none when neither has it.
  TqsCustomVariable* FindMember(std::string_view name) const;
  int MemberCount() const { return Members().Count(); }
  TqsCustomHelper* Member(int index) const {
    return static_cast<TqsCustomHelper*>(Members().Item(index));
  }

  TClass HostClass;
  std::string AncestorName;
  // Set by a module for a class whose objects need their constructor's arguments (a file
  // stream its file): the constructor member then makes the object and gives it to the script.
  bool ConstructorMakesInstance = false;
  TqsMethodHelper* DefaultMember = nullptr;
  TqsScript& OwningScript;

private:
  template <typename T>
  T* AddMember(std::unique_ptr<T> member);
  // The members, the published properties put before those added so far on the first call.
  const TqsItemList& Members() const;
  void AddPublishedProperties(TqsItemList& members) const;

  // A script knows every registered class, and a report makes one script: the many members of
  // the classes its code never names would cost each report a megabyte.
  mutable TqsItemList FMembers;
  mutable bool FPublishedAdded = false;
};

// Binds a script procedure to one event of an instance through the platform's generic event
// handler, named after the procedure and owned by the adapter: once the adapter is freed the
// handler never runs, and the event is unbound when it still holds this adapter's handler.
class TqsCustomEvent : public TObject {
public:
  TqsCustomEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
  ~TqsCustomEvent() override;

  // Gives the event's arguments to the procedure's parameters by position (extra parameters
  // get Null), runs it unless it is already running, and leaves its parameters' values in
  // args so that the event's var arguments receive them. Nothing once the procedure is gone.
  void CallHandler(std::span<Variant> args);

  const TEventHandlerPtr& Handler() const { return FHandler; }

protected:
  // Runs when the event fires; this one hands the event's arguments over as they are.
  virtual void HandleEvent(std::span<Variant> args) { CallHandler(args); }

private:
  TObjectRef FInstance;
  const TPropInfo& FEvent;
  TObjectRef FProc;
  TEventHandlerPtr FHandler;
};

// A binding module: made once per script by AddRTTI, it registers host things into the
// script (tagged qsModuleTag) in its constructor and serves their handlers afterwards.
class TqsRTTIModule : public TObject {
public:
  explicit TqsRTTIModule(TqsScript& script) : Script(script) {}
  TqsScript& Script;
};

using TqsRTTIModuleClass = std::unique_ptr<TqsRTTIModule> (*)(TqsScript& script);

// The ranks of the system's modules, which order the list whatever order the libraries start
// in: the built-in functions, the service's functions, ini files, the class library, dialogs,
// graphics, forms, the report model, check boxes, barcodes.
inline constexpr int qsSysFunctionsRank = 1;
inline constexpr int qsServiceRank = 2;
inline constexpr int qsIniFilesRank = 3;
inline constexpr int qsClassesRank = 4;
inline constexpr int qsDialogsRank = 5;
inline constexpr int qsGraphicsRank = 6;
inline constexpr int qsFormsRank = 7;
inline constexpr int qsReportRank = 8;
inline constexpr int qsCheckBoxRank = 9;
inline constexpr int qsBarcodeRank = 10;
inline constexpr int qsLastRank = 1000;

// The process-wide list of module classes, in the order AddRTTI makes them: by rank, then in
// the order registered. Teardown removes; registering a class twice keeps one entry.
void RegisterRTTIModule(TqsRTTIModuleClass moduleClass, int rank = qsLastRank);
void UnregisterRTTIModule(TqsRTTIModuleClass moduleClass);
const std::vector<TqsRTTIModuleClass>& RTTIModuleList();
