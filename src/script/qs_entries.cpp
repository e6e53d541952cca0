#include "script/qs_entries.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "script/qs_procs.h"

TObject* InstanceOfValue(const Variant& value) {
  switch (value.Type()) {
    case varEmpty:
    case varNull:
      return nullptr;
    case varObject:
      return value.AsObject();
    default:
      throw EInvalidCast(rttitext::InvalidCast);
  }
}

TObject* ObjectArgument(const Variant& value) {
  if (VarIsNumeric(value) && value.AsDouble() == 0) return nullptr;
  return InstanceOfValue(value);
}

void CheckObjectForMember(const Variant& value, const std::string& member) {
  const char* none = nullptr;
  if (value.Type() == varObject)
    none = value.AsObject() ? nullptr : "Object has been freed: ";
  else if (VarIsNull(value) || VarIsEmpty(value) || (VarIsNumeric(value) && value.AsDouble() == 0))
    none = "Object is nil: ";
  if (none) throw EInvalidCast(none + ("'" + member + "'"));
}

TqsItemList::~TqsItemList() { TqsItemList::Clear(); }

void TqsItemList::Clear() {
  // First to last, each child gone from the list before the next is freed.
  while (!FItems.empty()) {
    std::unique_ptr<TqsItemList> first = std::move(FItems.front());
    FItems.erase(FItems.begin());
  }
}

std::unique_ptr<TqsItemList> TqsItemList::Remove(TqsItemList* item) {
  auto found =
      std::find_if(FItems.begin(), FItems.end(),
                   [item](const std::unique_ptr<TqsItemList>& p) { return p.get() == item; });
  if (found == FItems.end()) return nullptr;
  std::unique_ptr<TqsItemList> taken = std::move(*found);
  FItems.erase(found);
  return taken;
}

TqsCustomVariable::TqsCustomVariable(std::string name, std::string typeText, TqsVarType baseType)
    : EntryName(std::move(name)),
      UpperName(UpperCase(EntryName)),
      BaseType(baseType),
      TypeText(std::move(typeText)) {}

void TqsCustomVariable::SetValue(const Variant& value) {
  if (ReadOnly) return;
  if (PendingRead) KeepForPendingReads(StoredValue);
  StoredValue = value;
}

void TqsCustomVariable::KeepForPendingReads(const Variant& stored) {
  for (TqsPendingRead* read = PendingRead; read; read = read->Outer)
    if (!read->Kept && (!read->Owner || read->Owner->KeptDepth() == read->Depth)) {
      read->Value = stored;
      read->Kept = true;
    }
}

Variant TqsCustomVariable::GetValue() { return StoredValue; }

int TqsCustomVariable::RequiredParamCount() const {
  int required = 0;
  for (int i = 0; i < Count(); ++i)
    if (!Param(i)->Optional) ++required;
  return required;
}

std::string TqsCustomVariable::TypeNameText() const {
  switch (BaseType) {
    case fvtInt:
      return "Integer";
    case fvtBool:
      return "Boolean";
    case fvtFloat:
      return "Extended";
    case fvtChar:
      return "Char";
    case fvtString:
      return "String";
    case fvtClass:
    case fvtEnum:
      return TypeText;
    case fvtArray:
      return "Array";
    case fvtInt64:
      return "Int64";
    default:
      return "Variant";
  }
}

void TqsVariable::SetValue(const Variant& value) {
  // An Integer into an Integer variable, the usual assignment, needs no conversion and goes
  // straight on, without the frame a conversion needs; so does a Double into a Double one, as
  // a float sum in a loop makes.
  if (BaseType == fvtInt && value.Type() == varInteger && !ReadOnly) {
    StoredValue = value;
    return;
  }
  if (BaseType == fvtFloat && value.Type() == varDouble && !ReadOnly && !PendingRead) {
    StoredValue = value;
    return;
  }
  SetConverted(value);
}

void TqsVariable::SetConverted(const Variant& value) {
  if (ReadOnly) return;
  if (PendingRead) KeepForPendingReads(StoredValue);
  switch (BaseType) {
    case fvtInt:
      StoredValue = value.AsInteger();
      break;
    case fvtInt64:
      StoredValue = Variant(static_cast<long long>(value.AsInt64()));
      break;
    case fvtBool:
      StoredValue = value.AsBoolean();
      break;
    case fvtFloat:
      StoredValue = value.AsDouble();
      break;
    case fvtString:
      if (value.Type() == varString)
        StoredValue = value;
      else
        StoredValue = Variant(value.AsString());
      break;
    default:
      StoredValue = value;
      break;
  }
}

Variant TqsVariable::GetValue() {
  if (!ReadHandler) return StoredValue;
  return ApplyReadHandler(StoredValue);
}

Variant TqsVariable::ApplyReadHandler(const Variant& stored) const {
  if (!ReadHandler) return stored;
  Variant replaced = ReadHandler(EntryName, BaseType, stored);
  return VarIsNull(replaced) ? stored : replaced;
}

TqsStringVariable::TqsStringVariable(std::string name)
    : TqsVariable(std::move(name), "String", fvtString) {
  StoredValue = Variant("");
}

void TqsStringVariable::SetValue(const Variant& value) {
  if (PendingRead) KeepForPendingReads(StoredValue);
  if (value.Type() == varString)
    StoredValue = value;
  else
    StoredValue = Variant(value.AsString());
}

TqsParamItem::TqsParamItem(std::string name, std::string typeText, TqsVarType baseType,
                           bool byReference, bool optional)
    : TqsCustomVariable(std::move(name), std::move(typeText), baseType),
      ByReference(byReference),
      Optional(optional) {}
