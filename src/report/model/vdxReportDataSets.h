// The datasets a template uses, by user name, so that it can be loaded into any host whose
// datasets carry those names. A report keeps two lists: the datasets it uses (stored) and the
// ones enabled for a run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"

namespace report {

class TvdxComponent;
class TvdxDataSet;

class TvdxDataSetItem : public TCollectionItem {
public:
  explicit TvdxDataSetItem(TCollection* collection) : TCollectionItem(collection) {}
  ~TvdxDataSetItem() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  TvdxDataSet* DataSet() const { return FDataSet; }
  // DataSetName follows the dataset's user name (empty for none).
  void SetDataSet(TvdxDataSet* value);
  // The dataset's user name when one is set, else the stored name.
  std::string DataSetName() const;
  // An empty name drops the dataset; another is looked up among the datasets the list's
  // report may use, keeping the current one when none matches.
  void SetDataSetName(const std::string& value);

private:
  friend class TvdxReportDataSets;
  TvdxDataSet* FDataSet = nullptr;
  std::string FDataSetName;
};

class TvdxReportDataSets : public TCollection {
public:
  explicit TvdxReportDataSets(TvdxComponent* report);
  ~TvdxReportDataSets() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxComponent* Report() const { return FReport; }
  // A new item holding dataSet.
  TvdxDataSetItem* Add(TvdxDataSet* dataSet);
  TvdxDataSetItem* Items(int index) const;
  TvdxDataSetItem* FindByDataSet(const TvdxDataSet* dataSet) const;
  // The first item whose dataset's user name is name (ASCII letters ignoring case), or null.
  TvdxDataSetItem* Find(std::string_view name) const;
  // Around a run: every listed dataset, its errors going to the list's report, is initialized;
  // afterwards finalized.
  void Initialize();
  void Finalize();
  // Every listed dataset's MarkStart and ReturnToStart: the passes of a run begin alike.
  void MarkStart();
  void ReturnToStart();
  // Called after the items of a freed dataset left the list.
  std::function<void()> OnDataSetFreed;

private:
  friend class TvdxDataSetItem;
  class TWatcher;
  // Told when a listed dataset is freed: its items leave the list.
  void Watch(TvdxDataSet* dataSet);
  void Unwatch(TvdxDataSet* dataSet);
  void DataSetFreed(const TComponent* dataSet);

  TvdxComponent* FReport;
  std::unique_ptr<TWatcher> FWatcher;
};

}  // namespace report
