// The designer's registries. They are filled at start-up and read by the designer on the main
// thread, like the platform's class registry they feed.
#include "report/model/vdxDsgnIntf.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "report/model/vdxDataSets.h"

namespace report {

void TvdxObjectCollection::RegisterObject(TClass classRef, TBitmap* buttonBmp, int kind,
                                          int imageIndex, int flags, std::string categoryName,
                                          std::string buttonHint) {
  for (const TvdxObjectItem& item : FItems)
    if (item.ClassRef == classRef && item.Flags == flags) return;
  if (classRef) {
    RegisterClass(classRef);
    if (kind == 0) {
      if (classRef->InheritsFrom(TvdxDataSet::StaticClass()) ||
          classRef->InheritsFrom(TvdxCustomDatabase::StaticClass()))
        kind = ObjectKindDataSet;
      else if (classRef->InheritsFrom(TvdxDialogComponent::StaticClass()))
        kind = ObjectKindDialog;
      else
        kind = ObjectKindReport;
    }
  }
  FItems.push_back({classRef, buttonBmp, imageIndex, std::move(categoryName), std::move(buttonHint),
                    flags, kind});
}

void TvdxObjectCollection::RegisterCategory(std::string categoryName, TBitmap* buttonBmp,
                                            std::string buttonHint, int imageIndex) {
  FItems.push_back(
      {nullptr, buttonBmp, imageIndex, std::move(categoryName), std::move(buttonHint), 0, 0});
}

void TvdxObjectCollection::Unregister(TClass classRef) {
  std::erase_if(FItems,
                [classRef](const TvdxObjectItem& item) { return item.ClassRef == classRef; });
}

void TvdxComponentEditorCollection::Register(TClass componentClass,
                                             TvdxComponentEditorClass editorClass) {
  FItems.emplace_back(componentClass, editorClass);
}

void TvdxComponentEditorCollection::Unregister(TClass componentClass,
                                               TvdxComponentEditorClass editorClass) {
  std::erase(FItems, std::pair(componentClass, editorClass));
}

TvdxComponentEditorClass TvdxComponentEditorCollection::FindEditor(TClass componentClass) const {
  for (const auto& [component, editor] : FItems)
    if (component == componentClass) return editor;
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (componentClass->InheritsFrom(it->first)) return it->second;
  return nullptr;
}

void TvdxPropertyEditorCollection::Register(std::string propertyType, TClass objectClass,
                                            std::string propertyName,
                                            TvdxPropertyEditorClass editorClass) {
  FItems.push_back({std::move(propertyType), objectClass, std::move(propertyName), editorClass});
}

void TvdxPropertyEditorCollection::RegisterEventEditor(TvdxPropertyEditorClass editorClass) {
  FItems.push_back({{}, nullptr, {}, editorClass});
  FEventEditorIndex = Count() - 1;
}

int TvdxPropertyEditorCollection::FindEditor(std::string_view propertyType, const TObject* object,
                                             std::string_view propertyName) const {
  const std::string type = LowerCase(propertyType);
  if (type.starts_with("tvdx") && type.ends_with("event")) return FEventEditorIndex;
  const TClass objectClass = ClassOf(object);
  int typeOnly = -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const TvdxPropertyEditorItem& item = FItems[size_t(i)];
    if (item.ObjectClass) {
      if (objectClass && objectClass->InheritsFrom(item.ObjectClass) &&
          SameText(item.MatchName, propertyName))
        return i;
    } else if (item.PropertyType == propertyType) {
      if (item.MatchName.empty())
        typeOnly = i;
      else if (SameText(item.MatchName, propertyName))
        return i;
    }
  }
  return typeOnly;
}

void TvdxPropertyEditorCollection::Clear() {
  FItems.clear();
  FEventEditorIndex = -1;
}

void HideProperties(TClass objectClass, std::string_view names) {
  size_t start = 0;
  while (start <= names.size()) {
    const size_t end = std::min(names.find(';', start), names.size());
    PropertyEditorRegistry().Register({}, objectClass,
                                      std::string(names.substr(start, end - start)), nullptr);
    start = end + 1;
  }
}

void TvdxWizardCollection::Register(TvdxWizardClass wizardClass, int imageIndex) {
  for (const TvdxWizardItem& item : FItems)
    if (item.WizardClass == wizardClass) return;
  FItems.push_back({wizardClass, nullptr, imageIndex, false});
}

void TvdxWizardCollection::Unregister(TvdxWizardClass wizardClass) {
  std::erase_if(FItems, [wizardClass](const TvdxWizardItem& item) {
    return item.WizardClass == wizardClass;
  });
}

void TvdxExportFilterCollection::Register(TvdxCustomExportFilter* filter) {
  if (!filter) return;
  std::lock_guard lock(FLock);
  if (std::find(FItems.begin(), FItems.end(), filter) == FItems.end()) FItems.push_back(filter);
}

void TvdxExportFilterCollection::Unregister(TvdxCustomExportFilter* filter) {
  std::lock_guard lock(FLock);
  std::erase(FItems, filter);
}

int TvdxExportFilterCollection::Count() const {
  std::lock_guard lock(FLock);
  return int(FItems.size());
}

TvdxCustomExportFilter* TvdxExportFilterCollection::GetItems(int index) const {
  std::lock_guard lock(FLock);
  return FItems.at(size_t(index));
}

namespace {

// The five registries are members of one object made on first use of any of them, so that the
// program's end frees them together and in one fixed order instead of the reverse of whichever
// registry the program happened to touch first. Members are freed in the reverse of their
// declaration: the object registry first, then the component editor, property editor, export
// filter and wizard registries.
struct TDesignerRegistries {
  TvdxWizardCollection Wizards;
  TvdxExportFilterCollection ExportFilters;
  TvdxPropertyEditorCollection PropertyEditors;
  TvdxComponentEditorCollection ComponentEditors;
  TvdxObjectCollection Objects;
};

TDesignerRegistries& Registries() {
  static TDesignerRegistries registries;
  return registries;
}

}  // namespace

TvdxObjectCollection& ObjectRegistry() { return Registries().Objects; }

TvdxComponentEditorCollection& ComponentEditorRegistry() { return Registries().ComponentEditors; }

TvdxExportFilterCollection& ExportFilterRegistry() { return Registries().ExportFilters; }

TvdxPropertyEditorCollection& PropertyEditorRegistry() { return Registries().PropertyEditors; }

TvdxWizardCollection& WizardRegistry() { return Registries().Wizards; }

}  // namespace report
