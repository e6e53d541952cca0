#include "script/qs_script.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_procs.h"
#include "script/qs_statements.h"
#include "script/qs_types.h"

TqsScript::TqsScript() : FMainStatement(std::make_unique<TqsStatement>(*this)) {}

TqsScript::~TqsScript() { Clear(); }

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

Variant TqsScript::CallFunctionByRef(std::string_view name, Variant& params) {
  auto* proc = dynamic_cast<TqsProcVariable*>(FindLocal(name));
  if (!proc) return Null();
  int high = VarIsArray(params) ? VarArrayHighBound(params) : -1;
  if (high >= proc->Count()) throw Exception("Too many actual parameters");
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
    if (auto* proc = dynamic_cast<TqsProcVariable*>(entry.get())) proc->LocalScript->Terminate();
}

std::vector<std::unique_ptr<TqsCustomVariable>>::const_iterator TqsScript::LowerBound(
    const std::string& upperName) const {
  return std::lower_bound(FEntries.begin(), FEntries.end(), upperName,
                          [](const std::unique_ptr<TqsCustomVariable>& entry,
                             const std::string& name) { return entry->UpperName < name; });
}

TqsCustomVariable* TqsScript::Add(std::unique_ptr<TqsCustomVariable> entry) {
  entry->OwnerTag = OwnerTag;
  auto at = LowerBound(entry->UpperName);
  return FEntries.insert(at, std::move(entry))->get();
}

std::unique_ptr<TqsCustomVariable> TqsScript::Remove(TqsCustomVariable* entry) {
  auto found = std::find_if(FEntries.begin(), FEntries.end(),
                            [entry](const auto& item) { return item.get() == entry; });
  if (found == FEntries.end()) return nullptr;
  std::unique_ptr<TqsCustomVariable> taken = std::move(*found);
  FEntries.erase(found);
  return taken;
}

TqsCustomVariable* TqsScript::FindLocal(std::string_view name) const {
  std::string upper = UpperCase(name);
  auto at = LowerBound(upper);
  return at != FEntries.end() && (*at)->UpperName == upper ? at->get() : nullptr;
}

TqsCustomVariable* TqsScript::Find(std::string_view name) const {
  for (const TqsScript* script = this; script; script = script->ParentScript)
    if (TqsCustomVariable* entry = script->FindLocal(name)) return entry;
  return nullptr;
}

void TqsScript::SetVariable(std::string_view name, const Variant& value) {
  if (TqsCustomVariable* entry = Find(name))
    entry->SetValue(value);
  else
    AddVariable(std::string(name), "Variant", value);
}

void TqsScript::AddValueEntry(const std::string& name, const std::string& typeName,
                              const Variant& value, bool readOnly) {
  if (Find(name)) return;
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
  if (Find(typeName)) return;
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

void TqsScript::NotifyRunLine(const std::string& unitName, const std::string& sourcePos) {
  for (TqsScript* script = this; script; script = script->ParentScript)
    if (script->OnRunLine) {
      script->OnRunLine(*this, unitName, sourcePos);
      return;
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
  for (size_t i = 0; i < FEntries.size();) {
    if (FEntries[i]->OwnerTag == qsModuleTag) {
      ++i;
      continue;
    }
    std::unique_ptr<TqsCustomVariable> entry = std::move(FEntries[i]);
    FEntries.erase(FEntries.begin() + std::ptrdiff_t(i));
  }
  FMainStatement->Clear();
  FCodeLines.clear();
  ErrorPosition.clear();
  ErrorMessage.clear();
  ErrorUnitName.clear();
}

void TqsScript::ClearItems(TqsOwnerTag owner) {
  for (size_t i = FEntries.size(); i-- > 0;)
    if (FEntries[i]->OwnerTag == owner) {
      std::unique_ptr<TqsCustomVariable> entry = std::move(FEntries[i]);
      FEntries.erase(FEntries.begin() + std::ptrdiff_t(i));
    }
  FMainStatement->Clear();
  FCodeLines.clear();
}
