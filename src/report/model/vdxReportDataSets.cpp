#include "report/model/vdxReportDataSets.h"

#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxDataSets.h"

namespace report {

// A component of the list's own, so that the platform's free notifications reach the list.
class TvdxReportDataSets::TWatcher : public TComponent {
public:
  explicit TWatcher(TvdxReportDataSets& list) : TComponent(nullptr), FList(list) {}

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Told from the platform's destructor, when the dataset is no longer one: compared by
    // address only.
    if (operation == opRemove) FList.DataSetFreed(component);
  }

private:
  TvdxReportDataSets& FList;
};

// ---- TvdxDataSetItem

TvdxDataSetItem::~TvdxDataSetItem() { SetDataSet(nullptr); }

TClass TvdxDataSetItem::StaticClass() {
  return DefineClass<TvdxDataSetItem, TCollectionItem>(
      "TvdxDataSetItem", [](TClassBuilder<TvdxDataSetItem>& c) {
        using I = TvdxDataSetItem;
        c.Prop("DataSet", &I::DataSet, &I::SetDataSet);
        c.Prop("DataSetName", &I::DataSetName, &I::SetDataSetName);
      });
}

void TvdxDataSetItem::Assign(const TObject* source) {
  const auto* item = dynamic_cast<const TvdxDataSetItem*>(source);
  if (!item) return TCollectionItem::Assign(source);
  SetDataSet(item->FDataSet);
  FDataSetName = item->FDataSetName;
}

void TvdxDataSetItem::SetDataSet(TvdxDataSet* value) {
  auto* list = dynamic_cast<TvdxReportDataSets*>(Collection());
  if (FDataSet && list) list->Unwatch(FDataSet);
  FDataSet = value;
  if (FDataSet && list) list->Watch(FDataSet);
  FDataSetName = FDataSet ? FDataSet->UserName() : "";
}

std::string TvdxDataSetItem::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TvdxDataSetItem::SetDataSetName(const std::string& value) {
  FDataSetName = value;
  if (value.empty()) {
    SetDataSet(nullptr);
    return;
  }
  auto* list = dynamic_cast<TvdxReportDataSets*>(Collection());
  if (!list || !list->Report()) return;
  TvdxDataSet* found = FindDataSetByUserName(FDataSet, value, list->Report());
  if (found != FDataSet) SetDataSet(found);
  FDataSetName = value;
}

// ---- TvdxReportDataSets

TvdxReportDataSets::TvdxReportDataSets(TvdxComponent* report)
    : TCollection(TvdxDataSetItem::StaticClass()),
      FReport(report),
      FWatcher(std::make_unique<TWatcher>(*this)) {}

// The items go first, while the watcher can still be told to forget their datasets.
TvdxReportDataSets::~TvdxReportDataSets() { Clear(); }

TClass TvdxReportDataSets::StaticClass() {
  return DefineClass<TvdxReportDataSets, TCollection>("TvdxReportDataSets",
                                                      [](TClassBuilder<TvdxReportDataSets>&) {});
}

TvdxDataSetItem* TvdxReportDataSets::Add(TvdxDataSet* dataSet) {
  auto* item = static_cast<TvdxDataSetItem*>(TCollection::Add());
  item->SetDataSet(dataSet);
  return item;
}

TvdxDataSetItem* TvdxReportDataSets::Items(int index) const {
  return static_cast<TvdxDataSetItem*>(TCollection::Items(index));
}

TvdxDataSetItem* TvdxReportDataSets::FindByDataSet(const TvdxDataSet* dataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == dataSet) return Items(i);
  return nullptr;
}

TvdxDataSetItem* TvdxReportDataSets::Find(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const TvdxDataSet* dataSet = Items(i)->DataSet();
    if (dataSet && SameText(dataSet->UserName(), name)) return Items(i);
  }
  return nullptr;
}

void TvdxReportDataSets::Initialize() {
  for (int i = 0; i < Count(); ++i)
    if (TvdxDataSet* dataSet = Items(i)->DataSet()) {
      dataSet->SetReport(FReport);
      dataSet->Initialize();
    }
}

void TvdxReportDataSets::Finalize() {
  for (int i = 0; i < Count(); ++i)
    if (TvdxDataSet* dataSet = Items(i)->DataSet()) dataSet->Finalize();
}

void TvdxReportDataSets::MarkStart() {
  for (int i = 0; i < Count(); ++i)
    if (TvdxDataSet* dataSet = Items(i)->DataSet()) dataSet->MarkStart();
}

void TvdxReportDataSets::ReturnToStart() {
  for (int i = 0; i < Count(); ++i)
    if (TvdxDataSet* dataSet = Items(i)->DataSet()) dataSet->ReturnToStart();
}

void TvdxReportDataSets::Watch(TvdxDataSet* dataSet) { dataSet->FreeNotification(FWatcher.get()); }

// Each item's watch is a request of its own, so a dataset another item holds stays watched.
void TvdxReportDataSets::Unwatch(TvdxDataSet* dataSet) {
  dataSet->RemoveFreeNotification(FWatcher.get());
}

void TvdxReportDataSets::DataSetFreed(const TComponent* dataSet) {
  bool freed = false;
  for (int i = Count() - 1; i >= 0; --i) {
    TvdxDataSetItem* item = Items(i);
    if (!item->FDataSet || static_cast<TComponent*>(item->FDataSet) != dataSet) continue;
    item->FDataSet = nullptr;
    Delete(i);
    freed = true;
  }
  if (freed && OnDataSetFreed) OnDataSetFreed();
}

}  // namespace report
