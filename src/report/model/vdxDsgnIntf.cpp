// The designer's registries. They are filled at start-up and read by the designer on the main
// thread, like the platform's class registry they feed.
#include "report/model/vdxDsgnIntf.h"

#include <algorithm>

#include "report/model/vdxDataSets.h"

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

TvdxObjectCollection& ObjectRegistry() {
  static TvdxObjectCollection registry;
  return registry;
}

TvdxComponentEditorCollection& ComponentEditorRegistry() {
  static TvdxComponentEditorCollection registry;
  return registry;
}

TvdxExportFilterCollection& ExportFilterRegistry() {
  static TvdxExportFilterCollection registry;
  return registry;
}
