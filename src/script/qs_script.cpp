#include "script/qs_script.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "platform/rtti/RegistrationLoader.h"
#include "script/qs_iconst.h"
#include "script/qs_ilparser.h"
#include "script/qs_procs.h"
#include "script/qs_statements.h"
#include "script/qs_tools.h"
#include "script/qs_types.h"

namespace {

uint64_t NewEntriesVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TqsScript::TqsScript(TComponent* owner)
    : TComponent(owner),
      FMainStatement(std::make_unique<TqsStatement>(*this)),
      FEntriesVersion(NewEntriesVersion()) {
  IncludeFolders.Add("");
}

TqsScript::~TqsScript() {
  Clear();
  RemoveRTTI();
}

TClass TqsScript::StaticClass() {
  return DefineClass<TqsScript, TComponent>("TqsScript", [](TClassBuilder<TqsScript>& c) {
    c.Prop("Lines", &TqsScript::LinesProperty, &TqsScript::SetLines);
    c.Prop("SyntaxType", &TqsScript::SyntaxType);
  });
}

void TqsScript::SetLines(const TStrings* value) {
  if (value) Lines.Assign(*value);
}

void TqsScript::Execute() {
  struct ResetFlags {
    TqsScript& script;
    ~ResetFlags() { script.ExitRequested = script.StopRequested = script.Running = false; }
  } reset{*this};
  ExitRequested = StopRequested = false;
  Running = true;
  IsMainProgram = true;
  FMainStatement->Execute();
}

bool TqsScript::Compile() {
  ErrorMessage.clear();
  // Every line, the last one too, ends with its line break: languages that end statements
  // at a line end need one after the last line.
  std::string text;
  for (int i = 0; i < Lines.Count(); ++i) text.append(Lines.Get(i)).append("\r\n");
  TqsILParser parser(*this);
  parser.LoadLanguage(SyntaxType);
  if (parser.TranslateSource(text)) parser.BuildScriptItems();
  if (ErrorMessage.empty()) ErrorPosition.clear();
  return ErrorMessage.empty();
}

namespace {

// The text in one allocation: Evaluate makes one for every expression it is given.
std::string Joined(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

std::string ExpressionFunctionText(std::string_view language, std::string_view name,
                                   std::string_view expression) {
  if (SameText(language, "PascalScript"))
    return Joined(
        {"function ", name, ": Variant; begin Result := ", expression, " end; begin end.\r\n"});
  if (SameText(language, "C++Script"))
    return Joined({"Variant ", name, "() { return ", expression, "; } {}\r\n"});
  if (SameText(language, "BasicScript"))
    return Joined({"function ", name, "\r\nreturn ", expression, "\r\nend function\r\n"});
  if (SameText(language, "JScript"))
    return Joined({"function ", name, "() { return (", expression, "); }\r\n"});
  return {};
}

namespace {

// A language's expression wrapper translated once, around a stand-in expression: Evaluate then
// translates only the expression it is given and builds the wrapper's program with it in the
// stand-in's place. Kept per thread and language name for the grammar it was translated with,
// and made again when the language is registered anew.
struct TPreparedWrapper {
  std::shared_ptr<const TqsGrammar> Grammar;
  std::string Text;
  TqsXMLDocument Program;
  TqsILParser::ExpressionPlace Place;
  // The program holds an expression being built instead of the stand-in.
  bool Lent = false;
};

constexpr const char* EvaluateFunctionName = "qsEvaluateFUNC";

std::unique_ptr<TPreparedWrapper> PrepareWrapper(const std::string& language,
                                                 std::shared_ptr<const TqsGrammar> grammar) {
  auto wrapper = std::make_unique<TPreparedWrapper>();
  wrapper->Grammar = std::move(grammar);
  wrapper->Text = ExpressionFunctionText(language, EvaluateFunctionName, "0");
  TqsScript script;
  TqsILParser parser(script);
  parser.LoadLanguage(language);
  if (!parser.TranslateSource(wrapper->Text)) return nullptr;
  wrapper->Place = parser.FirstExpression();
  if (wrapper->Place.Path.empty()) return nullptr;
  wrapper->Program.Root().Assign(parser.ILDocument().Root());
  return wrapper;
}

TPreparedWrapper* PreparedWrapper(const std::string& language) {
  thread_local std::map<std::string, std::unique_ptr<TPreparedWrapper>> prepared;
  std::shared_ptr<const TqsGrammar> grammar = GetParsedLanguageGrammar(language);
  std::unique_ptr<TPreparedWrapper>& wrapper = prepared[UpperCase(language)];
  if (!wrapper || wrapper->Grammar != grammar) wrapper = PrepareWrapper(language, grammar);
  return wrapper.get();
}

// The wrapper's program with an expression in the stand-in's place while it lives.
class LentProgram {
public:
  LentProgram(TPreparedWrapper& wrapper, std::unique_ptr<TqsXMLItem> expression)
      : FWrapper(wrapper), FParent(&wrapper.Program.Root()) {
    const std::vector<int>& path = wrapper.Place.Path;
    for (size_t i = 0; i + 1 < path.size(); ++i) FParent = &FParent->Items(path[i]);
    FIndex = path.back();
    FStandIn.AddItem(FParent->Items(FIndex));
    FParent->InsertItem(FIndex, *expression.release());
    FWrapper.Lent = true;
  }
  LentProgram(const LentProgram&) = delete;
  LentProgram& operator=(const LentProgram&) = delete;
  ~LentProgram() {
    TqsXMLItem& expression = FParent->Items(FIndex);
    FParent->InsertItem(FIndex, FStandIn.Items(0));
    delete &expression;
    FWrapper.Lent = false;
  }

  const TqsXMLItem& Program() const { return FWrapper.Program.Root(); }

private:
  TPreparedWrapper& FWrapper;
  TqsXMLItem* FParent;
  int FIndex = 0;
  TqsXMLItem FStandIn;
};

bool HasLineEnd(const std::string& text) {
  // One loop over the text: a search for a set of bytes searches the set again at every byte.
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// Compiles text, the language's wrapper around expression, into script as Compile would, but
// translates only the expression when the prepared wrapper allows it. An expression with a
// line end is always compiled whole: Compile would make every line end a CR LF. Reusable tells
// whether what was built holds for any values of the variables it names.
bool CompileWrapper(TqsScript& script, const std::string& text, const std::string& expression,
                    bool& reusable) {
  reusable = false;
  if (!HasLineEnd(expression)) {
    TPreparedWrapper* wrapper = PreparedWrapper(script.SyntaxType);
    TqsILParser parser(script);
    parser.LoadLanguage(script.SyntaxType);
    std::unique_ptr<TqsXMLItem> translated =
        wrapper && !wrapper->Lent ? parser.TranslateExpression(text, wrapper->Text, wrapper->Place)
                                  : nullptr;
    if (translated) {
      LentProgram program(*wrapper, std::move(translated));
      script.ErrorMessage.clear();
      script.ErrorPosition.clear();
      const bool built = parser.BuildScriptItems(program.Program());
      reusable = built && !parser.ReadValues();
      return built;
    }
  }
  script.Lines.SetText(text);
  return script.Compile();
}

}  // namespace

// A compiled Evaluate function kept by its script, with what it was compiled against: the
// language's grammar and the versions of the script's parents' entry tables.
struct TqsScript::TEvaluation {
  std::unique_ptr<TqsScript> Script;
  TqsCustomVariable* Function = nullptr;
  std::shared_ptr<const TqsGrammar> Grammar;
  std::vector<uint64_t> ParentVersions;
};

bool TqsScript::StillFits(const TEvaluation& evaluation) const {
  if (evaluation.Grammar != GetParsedLanguageGrammar(SyntaxType)) return false;
  size_t at = 0;
  for (const TqsScript* parent = ParentScript; parent; parent = parent->ParentScript, ++at)
    if (at == evaluation.ParentVersions.size() ||
        evaluation.ParentVersions[at] != parent->FEntriesVersion)
      return false;
  return at == evaluation.ParentVersions.size();
}

Variant TqsScript::Evaluate(const std::string& expression) {
  // A report evaluates the same few texts over and over.
  constexpr size_t MaxKeptEvaluations = 256;
  EvaluateError = false;
  TqsScript* context = RunningProgram ? RunningProgram : this;
  struct RestoreRunLine {
    TqsScript& script;
    decltype(OnRunLine) saved = std::exchange(script.OnRunLine, nullptr);
    ~RestoreRunLine() { script.OnRunLine = std::move(saved); }
  } restore{*this};
  // Kept only where what it names is this script's and its parents', and the objects it makes
  // belong to this script's modules, as they would when compiled anew.
  const bool keep = context == this && ModulesAdded && !HasLineEnd(expression);
  std::string key;
  if (keep) {
    key = Joined({SyntaxType, "\n", expression});
    if (auto found = FEvaluations.find(key);
        found != FEvaluations.end() && StillFits(*found->second)) {
      const std::shared_ptr<TEvaluation> kept = found->second;
      return kept->Function->GetValue();
    }
  }
  auto evaluation = std::make_unique<TqsScript>();
  if (!context->ModulesAdded) evaluation->AddRTTI();
  evaluation->ParentScript = context;
  evaluation->OnGetVarValue = context->OnGetVarValue;
  evaluation->SyntaxType = SyntaxType;
  std::string text = ExpressionFunctionText(SyntaxType, EvaluateFunctionName, expression);
  if (text.empty()) {
    EvaluateError = true;
    return Null();
  }
  bool reusable = false;
  if (!CompileWrapper(*evaluation, text, expression, reusable)) {
    EvaluateError = true;
    return Variant(evaluation->ErrorMessage);
  }
  TqsCustomVariable* function = evaluation->FindLocal(EvaluateFunctionName);
  if (!function) return Null();
  if (!keep || !reusable) return function->GetValue();
  auto kept = std::make_shared<TEvaluation>();
  kept->Script = std::move(evaluation);
  kept->Function = function;
  kept->Grammar = GetParsedLanguageGrammar(SyntaxType);
  for (const TqsScript* parent = ParentScript; parent; parent = parent->ParentScript)
    kept->ParentVersions.push_back(parent->FEntriesVersion);
  if (FEvaluations.size() >= MaxKeptEvaluations) FEvaluations.clear();
  FEvaluations[key] = kept;
  return kept->Function->GetValue();
}

Variant TqsScript::CallFunctionByRef(std::string_view name, Variant& params) {
  // A host calls the same routine over and over: the last one found is kept by the name it
  // was asked with until the entry table loses an entry.
  TqsProcVariable* proc = FCalledProc && name == FCalledName ? FCalledProc : nullptr;
  if (!proc) {
    proc = ExactlyA<TqsProcVariable>(FindLocal(name));
    if (!proc) return Null();
    FCalledName = name;
    FCalledProc = proc;
  }
  int high = VarIsArray(params) ? VarArrayHighBound(params) : -1;
  if (high >= proc->Count()) throw Exception(ScriptMessage(TqsMessage::TooManyParams));
  // A host function the routine called may call it again: that call must not overwrite the
  // running call's parameters and locals, and gives its own parameters back before they are put
  // back.
  TqsSavedLocals saved(proc);
  for (int i = 0; i <= high; ++i) proc->Param(i)->SetValue(params.GetElement(i));
  Variant result = proc->GetValue();
  for (int i = 0; i <= high; ++i) params.PutElement(i, proc->Param(i)->GetValue());
  return result;
}

Variant TqsScript::CallFunction(std::string_view name, const Variant& params) {
  Variant arguments = params;
  return CallFunctionByRef(name, arguments);
}

void TqsScript::Terminate() {
  ExitRequested = StopRequested = true;
  for (const auto& entry : FEntries)
    if (auto* proc = ExactlyA<TqsProcVariable>(entry.get())) proc->LocalScript->Terminate();
}

void TqsScript::EntriesChanged() {
  FCalledProc = nullptr;
  FEntriesVersion = NewEntriesVersion();
  FEvaluations.clear();
}

TqsCustomVariable* TqsScript::Add(std::unique_ptr<TqsCustomVariable> entry) {
  entry->OwnerTag = OwnerTag;
  EntriesChanged();
  TqsCustomVariable* added = entry.get();
  std::vector<TqsCustomVariable*>& named = FByName[added->UpperName];
  if (FAddingLoadedModules)
    named.insert(
        std::find_if(named.begin(), named.end(),
                     [](const TqsCustomVariable* other) { return other->OwnerTag != qsModuleTag; }),
        added);
  else
    named.push_back(added);
  FEntries.push_back(std::move(entry));
  return added;
}

std::unique_ptr<TqsCustomVariable> TqsScript::Remove(TqsCustomVariable* entry) {
  auto taken = TakeEntries([entry](const TqsCustomVariable& item) { return &item == entry; });
  return taken.empty() ? nullptr : std::move(taken.front());
}

template <class Predicate>
std::vector<std::unique_ptr<TqsCustomVariable>> TqsScript::TakeEntries(Predicate drop) {
  std::vector<std::unique_ptr<TqsCustomVariable>> taken;
  size_t kept = 0;
  size_t sortedKept = 0;
  for (size_t i = 0; i < FEntries.size(); ++i) {
    if (drop(*FEntries[i])) {
      taken.push_back(std::move(FEntries[i]));
      continue;
    }
    if (i < FSortedCount) ++sortedKept;
    FEntries[kept++].swap(FEntries[i]);
  }
  FEntries.resize(kept);
  FSortedCount = sortedKept;
  for (const std::unique_ptr<TqsCustomVariable>& entry : taken) {
    auto named = FByName.find(entry->UpperName);
    std::erase(named->second, entry.get());
    if (named->second.empty()) FByName.erase(named);
  }
  if (!taken.empty()) EntriesChanged();
  return taken;
}

// The entries added since the last read by position go newest first among those of one name and
// before the older ones of their name, so a position read sees the table an insertion in place
// would have made.
const std::vector<std::unique_ptr<TqsCustomVariable>>& TqsScript::SortedEntries() const {
  if (FSortedCount == FEntries.size()) return FEntries;
  const auto byName = [](const std::unique_ptr<TqsCustomVariable>& a,
                         const std::unique_ptr<TqsCustomVariable>& b) {
    return a->UpperName < b->UpperName;
  };
  const auto added = FEntries.begin() + std::ptrdiff_t(FSortedCount);
  std::reverse(added, FEntries.end());
  std::stable_sort(added, FEntries.end(), byName);
  std::vector<std::unique_ptr<TqsCustomVariable>> merged;
  merged.reserve(FEntries.size());
  std::merge(std::make_move_iterator(added), std::make_move_iterator(FEntries.end()),
             std::make_move_iterator(FEntries.begin()), std::make_move_iterator(added),
             std::back_inserter(merged), byName);
  FEntries = std::move(merged);
  FSortedCount = FEntries.size();
  return FEntries;
}

TqsCustomVariable* TqsScript::FindUpper(const std::string& upperName) const {
  auto named = FByName.find(upperName);
  return named == FByName.end() ? nullptr : named->second.back();
}

TqsCustomVariable* TqsScript::FindLocal(std::string_view name) const {
  return FindUpper(UpperCase(name));
}

// The name is put in upper case once for the whole chain of scripts.
TqsCustomVariable* TqsScript::Find(std::string_view name) const {
  const std::string upper = UpperCase(name);
  for (const TqsScript* script = this; script; script = script->ParentScript)
    if (TqsCustomVariable* entry = script->FindUpper(upper)) return entry;
  return nullptr;
}

TqsClassVariable* TqsScript::FindClass(std::string_view name) const {
  return dynamic_cast<TqsClassVariable*>(Find(name));
}

TqsCustomVariable* TqsScript::FindRegistered(std::string_view name) const {
  if (!FAddingLoadedModules) return Find(name);
  auto named = FByName.find(UpperCase(name));
  if (named != FByName.end())
    for (auto entry = named->second.rbegin(); entry != named->second.rend(); ++entry)
      if ((*entry)->OwnerTag == qsModuleTag) return *entry;
  return ParentScript ? ParentScript->Find(name) : nullptr;
}

void TqsScript::SetVariable(std::string_view name, const Variant& value) {
  if (TqsCustomVariable* entry = Find(name))
    entry->SetValue(value);
  else
    AddVariable(std::string(name), "Variant", value);
}

void TqsScript::AddValueEntry(const std::string& name, const std::string& typeName,
                              const Variant& value, bool readOnly) {
  if (FindRegistered(name)) return;
  auto entry = std::make_unique<TqsVariable>(name, typeName, TypeOfName(typeName, *this));
  entry->SetValue(value);
  entry->ReadOnly = readOnly;
  if (!readOnly) entry->ReadHandler = OnGetVarValue;
  Add(std::move(entry));
}

void TqsScript::AddConst(const std::string& name, const std::string& typeName,
                         const Variant& value) {
  AddValueEntry(name, typeName, value, true);
}

void TqsScript::AddVariable(const std::string& name, const std::string& typeName,
                            const Variant& value) {
  AddValueEntry(name, typeName, value, false);
}

void TqsScript::AddType(const std::string& typeName, TqsVarType baseType) {
  if (FindRegistered(typeName)) return;
  Add(std::make_unique<TqsTypeVariable>(typeName, typeName, baseType));
}

void TqsScript::AddNamedConstants(const std::string& typeName, const std::string& names,
                                  bool bits) {
  Add(std::make_unique<TqsVariable>(typeName, typeName, fvtEnum));
  TStringList list;
  list.SetCommaText(names);
  for (int i = 0; i < list.Count(); ++i) {
    auto constant = std::make_unique<TqsVariable>(Trim(list.Get(i)), typeName, fvtEnum);
    constant->SetValue(bits ? Variant(static_cast<long long>(int64_t(1) << i)) : Variant(i));
    constant->ReadOnly = true;
    Add(std::move(constant));
  }
}

void TqsScript::AddEnum(const std::string& typeName, const std::string& names) {
  AddNamedConstants(typeName, names, false);
}

void TqsScript::AddEnumSet(const std::string& typeName, const std::string& names) {
  AddNamedConstants(typeName, names, true);
}

TqsClassVariable* TqsScript::AddClass(TClass hostClass, const std::string& ancestorName) {
  // Modules register members on what this returns without checking, so a class registered
  // twice answers its existing entry.
  if (TqsCustomVariable* existing = FindRegistered(hostClass->ClassName()))
    return dynamic_cast<TqsClassVariable*>(existing);
  auto entry = std::make_unique<TqsClassVariable>(hostClass, ancestorName, *this);
  if (auto* ancestor = dynamic_cast<TqsClassVariable*>(FindRegistered(ancestorName)))
    entry->DefaultMember = ancestor->DefaultMember;
  return static_cast<TqsClassVariable*>(Add(std::move(entry)));
}

void TqsScript::AddObject(const std::string& name, TObject* object) {
  AddVariable(name, ClassNameOf(object), Variant(object));
}

void TqsScript::AddComponent(TComponent& component) {
  TqsClassVariable* entry = FindClass(component.ClassName());
  if (!entry) {
    for (const char* ancestor : {"TForm", "TDataModule", "TFrame"}) {
      TClass ancestorClass = GetClass(ancestor);
      if (ancestorClass && component.InheritsFrom(ancestorClass)) {
        entry = AddClass(component.ClassType(), ancestor);
        break;
      }
    }
    if (!entry) return;
  }
  for (int i = 0; i < component.ComponentCount(); ++i)
    entry->AddComponentMember(*component.Components(i));
  AddObject(component.Name(), &component);
}

void TqsScript::AddForm(TComponent& form) { AddComponent(form); }

TqsMethodHelper* TqsScript::AddMethod(const std::string& syntax, TqsCallMethodHelperEvent handler,
                                      const std::string& category, const std::string& description) {
  auto method = std::make_unique<TqsMethodHelper>(syntax, *this);
  method->OnCallHelper = std::move(handler);
  method->CategoryText = category;
  method->DescriptionText = description.empty() ? method->EntryName : description;
  return static_cast<TqsMethodHelper*>(Add(std::move(method)));
}

int TqsScript::AddMethodVariantParams(const std::string& syntax, TqsCallMethodArrayEvent handler,
                                      const std::string& category, const std::string& description) {
  TqsMethodHelper* method = AddMethod(syntax, nullptr, category, description);
  method->OnCallArray = std::move(handler);
  const auto& entries = SortedEntries();
  auto found = std::find_if(entries.begin(), entries.end(),
                            [method](const auto& entry) { return entry.get() == method; });
  return int(found - entries.begin());
}

void TqsScript::AddRTTI() {
  if (ModulesAdded) return;
  struct RestoreTag {
    TqsScript& script;
    TqsOwnerTag tag;
    ~RestoreTag() { script.OwnerTag = tag; }
  } restore{*this, OwnerTag};
  OwnerTag = qsModuleTag;
  for (TqsRTTIModuleClass moduleClass : RTTIModuleList()) {
    FModules.push_back(moduleClass(*this));
    FModuleClasses.push_back(moduleClass);
  }
  ModulesAdded = true;
}

bool TqsScript::AddLoadedModules() {
  TqsScript* owner = this;
  while (owner && !owner->ModulesAdded) owner = owner->ParentScript;
  if (!owner) return false;
  // A class lookup may have had the loader bring the modules before: they are made all the same.
  LoadMissingRegistrations();
  struct Restore {
    TqsScript& script;
    TqsOwnerTag tag;
    ~Restore() {
      script.OwnerTag = tag;
      script.FAddingLoadedModules = false;
    }
  } restore{*owner, owner->OwnerTag};
  owner->OwnerTag = qsModuleTag;
  owner->FAddingLoadedModules = true;
  bool added = false;
  for (TqsRTTIModuleClass moduleClass : RTTIModuleList()) {
    if (std::find(owner->FModuleClasses.begin(), owner->FModuleClasses.end(), moduleClass) !=
        owner->FModuleClasses.end())
      continue;
    owner->FModules.push_back(moduleClass(*owner));
    owner->FModuleClasses.push_back(moduleClass);
    added = true;
  }
  return added;
}

void TqsScript::RemoveRTTI() {
  if (!ModulesAdded) return;
  ClearItems(qsModuleTag);
  FModules.clear();
  FModuleClasses.clear();
  ModulesAdded = false;
}

void TqsScript::OwnObject(std::unique_ptr<TObject> object) {
  FOwnedObjects.emplace_back(object.release());
}

bool TqsScript::OwnsObject(const TObject* object) const {
  return object && std::find(FOwnedObjects.begin(), FOwnedObjects.end(), TObjectRef(object)) !=
                       FOwnedObjects.end();
}

bool TqsScript::FreeObject(TObject* object) { return ReleaseObject(object) != nullptr; }

std::unique_ptr<TObject> TqsScript::ReleaseObject(TObject* object) {
  if (!OwnsObject(object)) return nullptr;
  std::erase(FOwnedObjects, TObjectRef(object));
  return std::unique_ptr<TObject>(object);
}

void TqsScript::AddEventAdapter(std::unique_ptr<TqsCustomEvent> adapter) {
  FEventAdapters.push_back(std::move(adapter));
}

void TqsScript::FreeOwnedObjects() {
  std::vector<TObjectRef> owned = std::move(FOwnedObjects);
  FOwnedObjects.clear();
  for (const TObjectRef& ref : owned) {
    TObject* object = ref.Get();
    if (!object) continue;
    auto* component = dynamic_cast<TComponent*>(object);
    if (component && component->Owner()) continue;
    delete object;
  }
}

void TqsScript::AddCodeLine(const std::string& unitName, const std::string& sourcePos) {
  FCodeLines[unitName].insert(StrToIntDef(sourcePos.substr(0, sourcePos.find(':')), 0));
}

bool TqsScript::IsExecutableLine(int line, const std::string& unitName) const {
  auto unit = FCodeLines.find(unitName);
  return unit != FCodeLines.end() && unit->second.count(line) != 0;
}

void TqsScript::Clear() {
  EntriesChanged();
  FEventAdapters.clear();
  // The module's entries close up in one pass, and the others are freed first to last once
  // they are out of the list: erasing each from the list in turn moved all after it.
  std::vector<std::unique_ptr<TqsCustomVariable>> freed =
      TakeEntries([](const TqsCustomVariable& entry) { return entry.OwnerTag != qsModuleTag; });
  for (std::unique_ptr<TqsCustomVariable>& entry : freed) entry.reset();
  FMainStatement->Clear();
  FreeOwnedObjects();
  FCodeLines.clear();
  ErrorPosition.clear();
  ErrorMessage.clear();
  ErrorUnitName.clear();
}

void TqsScript::ClearItems(TqsOwnerTag owner) {
  EntriesChanged();
  // Freed last to first, the order they have always been freed in here.
  std::vector<std::unique_ptr<TqsCustomVariable>> freed =
      TakeEntries([owner](const TqsCustomVariable& entry) { return entry.OwnerTag == owner; });
  for (size_t i = freed.size(); i-- > 0;) freed[i].reset();
  FMainStatement->Clear();
  FCodeLines.clear();
}
