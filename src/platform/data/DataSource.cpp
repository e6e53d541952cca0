// Data sources pass a dataset's notices to their links; the master link turns them into the
// detail's master-change and master-disable calls. Sources, links and datasets keep plain
// pointers to each other and each side detaches the others when it goes away.
#include "platform/data/DataSource.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

// ---- TDataSource ----

TClass TDataSource::StaticClass() {
  return DefineClass<TDataSource, TComponent>("TDataSource", [](TClassBuilder<TDataSource>& c) {
    c.Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    c.Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
    c.Prop("OnStateChange", &TDataSource::OnStateChange);
    c.Prop("OnDataChange", &TDataSource::OnDataChange);
  });
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  try {
    SetDataSet(nullptr);
  } catch (...) {
    // Only link handlers can raise here; a destructor has nobody to report them to.
  }
  for (TDataLink* link : FLinks) {
    link->FDataSource = nullptr;
    link->FActive = link->FEditing = false;
  }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  // dataSet must not follow this source through its own master sources. The depth bound stops
  // the walk on a loop that a descendant's DataSource override might build.
  const TDataSet* walk = dataSet;
  for (int depth = 0; walk && depth < 1000; ++depth) {
    const TDataSource* master = walk->DataSource();
    if (master == this) throw EDatabaseError(datatext::CircularDataLink);
    walk = master ? master->DataSet() : nullptr;
  }
  if (FDataSet) FDataSet->RemoveDataSource(this);
  FDataSet = dataSet;
  if (FDataSet) FDataSet->AddDataSource(this);
  DataEvent(deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  DataEvent(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const {
  return FDataSet && FEnabled ? FDataSet->State() : dsInactive;
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) {
    for (size_t i = 0; i < FLinks.size(); ++i) FLinks[i]->DataEvent(event, field);
    if (OnStateChange) OnStateChange(this);
    return;
  }
  if (!FEnabled) return;
  for (size_t i = 0; i < FLinks.size(); ++i) FLinks[i]->DataEvent(event, field);
  if (OnDataChange && event != deCheckBrowseMode && event != deLayoutChange) {
    OnDataChange(this, event == deFieldChange || event == deRecordChange ? field : nullptr);
  }
}

// ---- TDataLink ----

TDataLink::~TDataLink() {
  if (!FDataSource) return;
  std::vector<TDataLink*>& links = FDataSource->FLinks;
  links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == FDataSource) return;
  if (FDataSource) {
    std::vector<TDataLink*>& links = FDataSource->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  FDataSource = source;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::UpdateState() {
  TDataSet* dataSet = DataSet();
  bool active = FDataSource && FDataSource->Enabled() && dataSet && dataSet->Active();
  if (active != FActive) {
    FActive = active;
    ActiveChanged();
  }
  bool editing = FActive && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) return UpdateState();
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      return RecordChanged(field);
    case deDataSetChange:
      return DataSetChanged();
    case deDataSetScroll:
      return DataSetScrolled();
    case deLayoutChange:
      return LayoutChanged();
    case deCheckBrowseMode:
      return CheckBrowseMode();
    case deUpdateState:
      break;
  }
}

// ---- TMasterDataLink ----

void TMasterDataLink::SetDataSource(TDataSource* source) {
  if (source && FDetail && FDetail->IsLinkedTo(source)) {
    throw EDatabaseError(datatext::CircularDataLink);
  }
  TDataLink::SetDataSource(source);
}

void TMasterDataLink::SetFieldNames(std::string_view names) {
  FFieldNames = names;
  if (Active()) ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  FFields.clear();
  if (!Active()) {
    if (OnMasterDisable) OnMasterDisable();
    return;
  }
  std::string_view rest = FFieldNames;
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string name = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!name.empty()) FFields.push_back(&DataSet()->FieldByName(name));
  }
  if (OnMasterChange) OnMasterChange();
}

void TMasterDataLink::RecordChanged(TField* field) {
  if (!OnMasterChange) return;
  if (!field || std::find(FFields.begin(), FFields.end(), field) != FFields.end()) {
    OnMasterChange();
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (FDetail && FDetail->Active()) FDetail->CheckBrowseMode();
}
