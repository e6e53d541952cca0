#include "report/model/vdxVariables.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

namespace {

bool IsCategoryHeader(const std::string& name) { return !name.empty() && name[0] == ' '; }

// Names typed in a designer or script compare as the user sees them.
bool SameName(std::string_view a, std::string_view b) { return AnsiSameText(a, b); }

}  // namespace

TClass TvdxVariable::StaticClass() {
  return DefineClass<TvdxVariable, TCollectionItem>(
      "TvdxVariable", [](TClassBuilder<TvdxVariable>& c) {
        c.Prop("Name", &TvdxVariable::Name);
        c.Prop("Value", &TvdxVariable::Value).Stored(&TvdxVariable::IsValueStored);
      });
}

void TvdxVariable::Assign(const TObject* source) {
  if (const auto* other = dynamic_cast<const TvdxVariable*>(source)) {
    Name = other->Name;
    Value = other->Value;
    return;
  }
  TCollectionItem::Assign(source);
}

// ---- TvdxVariables

TClass TvdxVariables::StaticClass() {
  return DefineClass<TvdxVariables, TCollection>("TvdxVariables",
                                                 [](TClassBuilder<TvdxVariables>&) {});
}

TvdxVariable* TvdxVariables::Add() { return static_cast<TvdxVariable*>(TCollection::Add()); }

TvdxVariable* TvdxVariables::Insert(int index) {
  return static_cast<TvdxVariable*>(TCollection::Insert(index));
}

TvdxVariable* TvdxVariables::Items(int index) const {
  return static_cast<TvdxVariable*>(TCollection::Items(index));
}

int TvdxVariables::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(Items(i)->Name, name)) return i;
  return -1;
}

Variant TvdxVariables::GetVariables(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? Null() : Items(i)->Value;
}

void TvdxVariables::SetVariables(std::string_view name, const Variant& value) {
  const int i = IndexOf(name);
  TvdxVariable* item = i < 0 ? Add() : Items(i);
  if (i < 0) item->Name = std::string(name);
  item->Value = value;
}

int TvdxVariables::IndexOfCategory(std::string_view category) const {
  const std::string header = " " + std::string(category);
  for (int i = 0; i < Count(); ++i)
    if (IsCategoryHeader(Items(i)->Name) && SameName(Items(i)->Name, header)) return i;
  return -1;
}

int TvdxVariables::CategoryEnd(int index) const {
  int i = index;
  while (i < Count() && !Items(i)->Name.empty() && !IsCategoryHeader(Items(i)->Name)) ++i;
  return i;
}

void TvdxVariables::GetCategoriesList(TStrings& list, bool clearList) const {
  if (clearList) list.Clear();
  for (int i = 0; i < Count(); ++i)
    if (IsCategoryHeader(Items(i)->Name)) list.Add(Items(i)->Name.substr(1, 255));
}

void TvdxVariables::GetVariablesList(std::string_view category, TStrings& list) const {
  list.Clear();
  int first = 0;
  if (!category.empty()) {
    first = IndexOfCategory(category);
    if (first < 0) return;
    ++first;
  }
  const int end = CategoryEnd(first);
  for (int i = first; i < end; ++i) list.Add(Items(i)->Name);
}

void TvdxVariables::DeleteCategory(std::string_view name) {
  const int header = IndexOfCategory(name);
  if (header < 0) return;
  const int end = CategoryEnd(header + 1);
  BeginUpdate();
  for (int i = end - 1; i >= header; --i) Delete(i);
  EndUpdate();
}

void TvdxVariables::DeleteVariable(std::string_view name) {
  const int i = IndexOf(name);
  if (i >= 0) Delete(i);
}

void TvdxVariables::AddVariable(std::string_view category, std::string_view name,
                                const Variant& value) {
  const int header = IndexOfCategory(category);
  if (header < 0) return;
  const int existing = IndexOf(name);
  if (existing >= 0) {
    Items(existing)->Value = value;
    return;
  }
  TvdxVariable* item = Insert(CategoryEnd(header + 1));
  item->Name = std::string(name);
  item->Value = value;
}

void TvdxVariables::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TvdxVariables::LoadFromStream(TStream& stream) {
  Clear();
  TvdxXMLDocument document;
  document.LoadFromStream(stream);
  if (SameText(document.RootItem().TagName, "variables"))
    LoadFromXMLItem(document.RootItem(), document.LegacyHeader);
}

void TvdxVariables::LoadFromXMLItem(const TvdxXMLItem& item, bool oldFormat) {
  BeginUpdate();
  Clear();
  TvdxXMLSerializer::ReadCollectionItems(*this, item, oldFormat);
  EndUpdate();
}

void TvdxVariables::SaveToFile(const std::string& fileName) {
  SaveFileSafely(
      fileName, [this](TStream& stream) { SaveToStream(stream); }, TLinkAtName::Follow);
}

void TvdxVariables::SaveToStream(TStream& stream) {
  TvdxXMLDocument document;
  document.IndentOutput = true;
  document.RootItem().TagName = "variables";
  SaveToXMLItem(document.RootItem());
  document.SaveToStream(stream);
}

void TvdxVariables::SaveToXMLItem(TvdxXMLItem& item) {
  TvdxXMLSerializer::WriteCollectionItems(*this, item);
}

// ---- TvdxArray

TClass TvdxArray::StaticClass() {
  return DefineClass<TvdxArray, TCollection>("TvdxArray", [](TClassBuilder<TvdxArray>&) {});
}

TvdxVariable* TvdxArray::Items(int index) const {
  return static_cast<TvdxVariable*>(TCollection::Items(index));
}

int TvdxArray::IndexOf(const Variant& key) const {
  const std::string name = VarToStr(key);
  for (int i = 0; i < Count(); ++i)
    if (SameName(Items(i)->Name, name)) return i;
  return -1;
}

Variant TvdxArray::GetVariables(const Variant& key) const {
  const int i = IndexOf(key);
  return i < 0 ? Null() : Items(i)->Value;
}

void TvdxArray::SetVariables(const Variant& key, const Variant& value) {
  const int i = IndexOf(key);
  auto* item = static_cast<TvdxVariable*>(i < 0 ? Add() : Items(i));
  if (i < 0) item->Name = VarToStr(key);
  item->Value = value;
}

}  // namespace report
