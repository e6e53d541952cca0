// Data sources and data links: how a dataset's changes reach those that follow it. A data
// source stands for one dataset; links attach to sources and hear of state changes, scrolls
// and field changes. The master link makes a detail dataset follow its master's row. No
// data-aware controls live here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/rtti/Component.h"

class TDataLink;

class TDataSource : public TComponent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TDataSource(TComponent* owner);
  // Leaves the dataset and detaches the links, which then see no data source.
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Raises EDatabaseError "Circular datalinks are not allowed" when dataSet follows this
  // source through its master sources.
  void SetDataSet(TDataSet* dataSet);
  // A disabled source tells its links that it is inactive and passes nothing on.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // The dataset's state, dsInactive without dataset or when disabled.
  TDataSetState State() const;

  std::function<void(TDataSource* sender)> OnStateChange;
  // field is null when the whole row (or the position) changed.
  std::function<void(TDataSource* sender, TField* field)> OnDataChange;

private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent event, TField* field);

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
  bool FEnabled = true;
};

// Something that follows a data source. Descendants override the notices they care about.
class TDataLink {
public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();

  TDataSource* DataSource() const { return FDataSource; }
  virtual void SetDataSource(TDataSource* source);
  // The source's dataset, null without one.
  TDataSet* DataSet() const;
  // The source is enabled and its dataset open.
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }

protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  // The rows changed as a whole; the default calls RecordChanged(nullptr).
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // The dataset moved; the default calls DataSetChanged.
  virtual void DataSetScrolled() { DataSetChanged(); }
  // field changed, or the whole row when field is null.
  virtual void RecordChanged(TField*) {}
  // The dataset is about to leave the active row.
  virtual void CheckBrowseMode() {}
  virtual void LayoutChanged() { DataSetChanged(); }

private:
  friend class TDataSource;

  void DataEvent(TDataEvent event, TField* field);
  void UpdateState();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
};

// The link of a detail dataset to its master: knows the master fields by name and calls
// OnMasterChange when the master opens, moves or changes one of them, and OnMasterDisable when
// the master closes or the source goes away. Before the master leaves its row, the detail posts
// or cancels its own edit.
class TMasterDataLink : public TDataLink {
public:
  explicit TMasterDataLink(TDataSet* detail) : FDetail(detail) {}

  // Raises EDatabaseError "Circular datalinks are not allowed" when source's dataset is the
  // detail or follows it.
  void SetDataSource(TDataSource* source) override;
  // Master field names separated by ";".
  const std::string& FieldNames() const { return FFieldNames; }
  void SetFieldNames(std::string_view names);
  // The master's fields named by FieldNames while the link is active, else empty.
  const std::vector<TField*>& Fields() const { return FFields; }

  std::function<void()> OnMasterChange;
  std::function<void()> OnMasterDisable;

protected:
  // Resolves the field names (raising "Field '%s' not found" for a missing one).
  void ActiveChanged() override;
  void RecordChanged(TField* field) override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }

private:
  TDataSet* FDetail;
  std::string FFieldNames;
  std::vector<TField*> FFields;
};
