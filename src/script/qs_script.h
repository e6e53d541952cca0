// The script component: its table of named entries, seen by its statements, its host and the
// translator; host registration of classes, objects and functions; the run flags statements
// test; and where a translation's outcome is left.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "script/qs_classes.h"
#include "script/qs_entries.h"

class TqsProcVariable;
class TqsStatement;

// The source of a script that holds nothing but the function name answering expression, in
// language ("PascalScript", "C++Script", "BasicScript" or "JScript", without regard to case),
// ended by a line end as every script line is; empty for any other language.
std::string ExpressionFunctionText(std::string_view language, std::string_view name,
                                   std::string_view expression);

class TqsScript;

// A script's line hook. Every hook that is set anywhere counts, so a statement learns from one
// test that none is, the usual case, instead of looking for one up its script's parents.
class TqsRunLineEvent {
public:
  using THandler = std::function<void(TqsScript& sender, const std::string& unitName,
                                      const std::string& sourcePos)>;

  TqsRunLineEvent() = default;
  TqsRunLineEvent(const TqsRunLineEvent& other) { Set(other.FHandler); }
  TqsRunLineEvent(TqsRunLineEvent&& other) noexcept { Take(other); }
  ~TqsRunLineEvent() { Set(nullptr); }
  TqsRunLineEvent& operator=(THandler handler) {
    Set(std::move(handler));
    return *this;
  }
  TqsRunLineEvent& operator=(const TqsRunLineEvent& other) {
    if (this != &other) Set(other.FHandler);
    return *this;
  }
  TqsRunLineEvent& operator=(TqsRunLineEvent&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }

  explicit operator bool() const { return bool(FHandler); }
  void operator()(TqsScript& sender, const std::string& unitName,
                  const std::string& sourcePos) const {
    FHandler(sender, unitName, sourcePos);
  }
  // Whether a hook is set on any script.
  static bool AnySet() { return FSetCount.load(std::memory_order_relaxed) != 0; }

private:
  void Set(THandler handler) {
    const bool was = bool(FHandler);
    FHandler = std::move(handler);
    FSetCount.fetch_add(int(bool(FHandler)) - int(was), std::memory_order_relaxed);
  }
  void Take(TqsRunLineEvent& other) noexcept {
    THandler handler;
    handler.swap(other.FHandler);
    if (handler) FSetCount.fetch_sub(1, std::memory_order_relaxed);
    Set(std::move(handler));
  }

  THandler FHandler;
  static inline std::atomic<int> FSetCount{0};
};

class TqsScript : public TComponent {
public:
  explicit TqsScript(TComponent* owner = nullptr);
  // Clears the script (event adapters unbind, owned objects are freed), then frees the
  // binding modules.
  ~TqsScript() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The entry table: sorted by name without regard to case, duplicates allowed; a new entry
  // goes before those of the same name, so lookups find the one added last. Add stamps the
  // entry with OwnerTag and takes it over.
  TqsCustomVariable* Add(std::unique_ptr<TqsCustomVariable> entry);
  int Count() const { return int(FEntries.size()); }
  TqsCustomVariable* Items(int index) const { return SortedEntries()[size_t(index)].get(); }
  // Takes the entry out of the table without freeing it.
  std::unique_ptr<TqsCustomVariable> Remove(TqsCustomVariable* entry);
  // In this script only; none when absent.
  TqsCustomVariable* FindLocal(std::string_view name) const;
  // This script, then up the parents.
  TqsCustomVariable* Find(std::string_view name) const;
  // Find, kept only when it is a class entry.
  TqsClassVariable* FindClass(std::string_view name) const;
  // Find; a found entry receives the value, otherwise a new Variant variable is added.
  void SetVariable(std::string_view name, const Variant& value);

  // Host registration. A name that exists here or up the parents is left alone where noted.
  virtual void AddConst(const std::string& name, const std::string& typeName, const Variant& value);
  virtual void AddVariable(const std::string& name, const std::string& typeName,
                           const Variant& value);
  virtual void AddType(const std::string& typeName, TqsVarType baseType);
  // The type entry, then one constant per name of the comma text: 0, 1, 2, ... for an
  // enumeration, 1, 2, 4, ... for a set's bits. Existing names are not checked.
  virtual void AddEnum(const std::string& typeName, const std::string& names);
  virtual void AddEnumSet(const std::string& typeName, const std::string& names);
  // The class entry of hostClass's name: the existing one when there is one (none when the
  // name is taken by something else), else a new entry with the published properties; a new
  // entry takes over the default member of ancestorName's class entry.
  virtual TqsClassVariable* AddClass(TClass hostClass, const std::string& ancestorName);
  // A variable of the object's class name holding it as a weak reference.
  virtual void AddObject(const std::string& name, TObject* object);
  // A component of an unregistered class is registered first when it is a form, data module
  // or frame (told by the registered "TForm", "TDataModule" and "TFrame" class records), with
  // that ancestor, else ignored; its owned components become members of its class entry; then
  // AddObject under its name.
  virtual void AddComponent(TComponent& component);
  virtual void AddForm(TComponent& form);
  // A global host function from its declaration text; an empty description means the name.
  // No existence check.
  virtual TqsMethodHelper* AddMethod(const std::string& syntax, TqsCallMethodHelperEvent handler,
                                     const std::string& category = {},
                                     const std::string& description = {});
  // The same with an array-style handler; gives the new entry's position in the table.
  virtual int AddMethodVariantParams(const std::string& syntax, TqsCallMethodArrayEvent handler,
                                     const std::string& category = {},
                                     const std::string& description = {});
  // Makes every listed binding module for this script once, its entries tagged qsModuleTag.
  void AddRTTI();
  // Frees the modules and their entries.
  void RemoveRTTI();
  // Asks the program's registration loader (LoadMissingRegistrations) for what a name missing
  // here may need, then makes the binding modules listed since the script's were made, for the
  // script up the parents that has its modules; their entries rank below the scripts' own, as
  // made first. True when any was made.
  bool AddLoadedModules();
  // The script takes over an object it constructed: freed by Clear unless it is gone by then
  // or is a component that has an owner.
  void OwnObject(std::unique_ptr<TObject> object);
  // Whether the script took over object and has not freed it.
  bool OwnsObject(const TObject* object) const;
  // Frees an object the script took over and answers true; any other object belongs to its
  // host, which frees it: false, and nothing is done.
  bool FreeObject(TObject* object);
  // Gives up an object the script took over, for its caller to free; null for any other.
  std::unique_ptr<TObject> ReleaseObject(TObject* object);
  // Keeps an event adapter until Clear.
  void AddEventAdapter(std::unique_ptr<TqsCustomEvent> adapter);

  // The main block; empty after creation.
  TqsStatement& MainStatement() const { return *FMainStatement; }
  // Translates Lines (every line ended by CR LF) in SyntaxType and builds the entries and
  // statements. Errors are recorded (ErrorMessage, ErrorPosition, ErrorUnitName), not raised;
  // faults of the configuration raise. True when no error was recorded. Entries of an earlier
  // compile stay: clear first.
  bool Compile();
  // The value of an expression in the script's language, compiled as a function of a
  // temporary script whose parent is the running procedure's local script (so its parameters
  // are seen), else this script. A text that does not compile gives the error message and
  // sets EvaluateError; a language without a wrapper gives Null with the flag set. Run-time
  // errors raise. Evaluated while no procedure runs, in a script with its binding modules,
  // the compiled function is kept for the next Evaluate of the same text and language, until
  // the entry table of this script or of a parent changes.
  Variant Evaluate(const std::string& expression);
  // Runs the main block; the run flags are cleared on the way out, also when it raises.
  void Execute();
  // Runs the procedure of that name in this script with the array's elements as arguments
  // (anything else passes none) and gives its value; Null when there is no such procedure.
  // More arguments than parameters raise "Too many actual parameters".
  Variant CallFunction(std::string_view name, const Variant& params);
  // CallFunction, then the parameters' values are copied back into the array.
  Variant CallFunctionByRef(std::string_view name, Variant& params);
  // Stops this script and every procedure it holds at the next statement boundary.
  void Terminate();

  // Hands the statement's position to the nearest script up the chain with an OnRunLine;
  // nothing at all to do when no script has one.
  void NotifyRunLine(const std::string& unitName, const std::string& sourcePos) {
    if (!TqsRunLineEvent::AnySet()) return;
    for (TqsScript* script = this; script; script = script->ParentScript)
      if (script->OnRunLine) {
        script->OnRunLine(*this, unitName, sourcePos);
        return;
      }
  }
  // Records that the line of sourcePos ("line:column") holds code.
  void AddCodeLine(const std::string& unitName, const std::string& sourcePos);
  bool IsExecutableLine(int line, const std::string& unitName) const;

  // Frees the event adapters (which unbind their events), every entry except the binding
  // modules' (tagged qsModuleTag) and the objects the script owns; forgets the executable
  // lines and the error.
  void Clear();
  // Frees the entries registered by owner and forgets the executable lines; the error stays.
  void ClearItems(TqsOwnerTag owner);

  // The source text and its language, what Compile translates.
  TStringList Lines;
  std::string SyntaxType = "PascalScript";

  TqsScript* ParentScript = nullptr;
  // Stamped on every entry Add receives.
  TqsOwnerTag OwnerTag = qsNoTag;
  bool ModulesAdded = false;
  bool IsMainProgram = false;
  TqsScript* RunningProgram = nullptr;
  // A number that changes whenever an entry is added or removed.
  uint64_t EntriesVersion() const { return FEntriesVersion; }
  bool LateClassBinding = false;

  // Run flags the statements test.
  bool Running = false;
  bool ExitRequested = false;
  bool BreakRequested = false;
  bool ContinueRequested = false;
  bool StopRequested = false;
  // Changes whenever anything but a loop's steps done in place may have run since it last
  // changed (TqsLoopBody): what a step found of an array stays valid while it stays the same.
  uint64_t StepWindow = 1;

  // The read hook given to variables the host adds.
  TqsGetVariableValueEvent OnGetVarValue;
  // Called before each statement runs, with the script the statement belongs to.
  TqsRunLineEvent OnRunLine;

  // Set by Evaluate when its text did not compile.
  bool EvaluateError = false;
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
  // When assigned, gives a used unit's intermediate program (XML text) instead of the one
  // translated from its source.
  std::function<void(TqsScript& script, const std::string& unitName, std::string& il)> OnGetILUnit;

private:
  void AddValueEntry(const std::string& name, const std::string& typeName, const Variant& value,
                     bool readOnly);
  void AddNamedConstants(const std::string& typeName, const std::string& names, bool bits);
  TqsCustomVariable* FindUpper(const std::string& upperName) const;
  const std::vector<std::unique_ptr<TqsCustomVariable>>& SortedEntries() const;
  // Drops the entries for which drop holds, keeping the others in their order.
  template <class Predicate>
  std::vector<std::unique_ptr<TqsCustomVariable>> TakeEntries(Predicate drop);

  // A change of the entry table drops what was found in it: the routine CallFunctionByRef
  // keeps, the functions Evaluate keeps, and the version that kept ones of children check.
  void EntriesChanged();
  struct TEvaluation;
  bool StillFits(const TEvaluation& evaluation) const;

  TStrings* LinesProperty() const { return const_cast<TStringList*>(&Lines); }
  void SetLines(const TStrings* value);
  void FreeOwnedObjects();

  // The entries, in the table's order up to FSortedCount and in the order they were added after
  // it: a host adds tens of thousands of entries between two reads by position, and inserting
  // each in its place moved all after it. They are put in order at the next read by position.
  mutable std::vector<std::unique_ptr<TqsCustomVariable>> FEntries;
  mutable size_t FSortedCount = 0;
  // Per name in upper case, its entries in the order they were added, so a lookup takes the last.
  std::unordered_map<std::string, std::vector<TqsCustomVariable*>> FByName;
  std::vector<std::unique_ptr<TqsRTTIModule>> FModules;
  // The module list's classes that FModules were made from.
  std::vector<TqsRTTIModuleClass> FModuleClasses;
  // While modules are added after the script's own entries.
  bool FAddingLoadedModules = false;
  // What a host registration finds of name: Find, but while modules are added after the
  // script's own entries those do not count, so that the modules register all they would have
  // as made first.
  TqsCustomVariable* FindRegistered(std::string_view name) const;
  std::vector<std::unique_ptr<TqsCustomEvent>> FEventAdapters;
  std::vector<TObjectRef> FOwnedObjects;
  std::unique_ptr<TqsStatement> FMainStatement;
  // Per unit name (empty for the script's own text), the lines that hold statements.
  std::map<std::string, std::set<int>> FCodeLines;
  // CallFunctionByRef's last routine and the name it was asked by; dropped whenever an entry
  // is added or removed.
  std::string FCalledName;
  TqsProcVariable* FCalledProc = nullptr;
  // Numbers the state of the entry table: a new number, never used by any script before, on
  // every change.
  uint64_t FEntriesVersion;
  // Evaluate's kept functions by language and text (a line end between them). Shared, so that
  // one keeps running when a change of the table drops it meanwhile.
  std::unordered_map<std::string, std::shared_ptr<TEvaluation>> FEvaluations;
};
