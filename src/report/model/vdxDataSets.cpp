// Report datasets and the process-wide list that resolves their user names. Reports are built
// and run on several threads of the service at once, so the list is only ever touched under its
// mutex; navigating one dataset is the caller's own business.
#include "report/model/vdxDataSets.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

struct TGlobalDataSets {
  std::mutex Lock;
  std::vector<TvdxDataSet*> Items;
};

TGlobalDataSets& GlobalDataSets() {
  static TGlobalDataSets list;
  return list;
}

}  // namespace

TvdxDialogComponent::TvdxDialogComponent(TComponent* owner) : TvdxReportComponent(owner) {
  KeptInPreparedPages = false;
  SetWidth(28);
  SetHeight(28);
}

TClass TvdxDialogComponent::StaticClass() {
  return DefineClass<TvdxDialogComponent, TvdxReportComponent>(
      "TvdxDialogComponent", [](TClassBuilder<TvdxDialogComponent>&) {});
}

TvdxDataSet::TvdxDataSet(TComponent* owner) : TvdxDialogComponent(owner) {
  TGlobalDataSets& list = GlobalDataSets();
  std::lock_guard lock(list.Lock);
  list.Items.push_back(this);
}

TvdxDataSet::~TvdxDataSet() {
  TGlobalDataSets& list = GlobalDataSets();
  std::lock_guard lock(list.Lock);
  std::erase(list.Items, this);
}

TClass TvdxDataSet::StaticClass() {
  return DefineClass<TvdxDataSet, TvdxDialogComponent>(
      "TvdxDataSet", [](TClassBuilder<TvdxDataSet>& c) {
        c.Prop("Enabled", &TvdxDataSet::Enabled).Default(true);
        c.Prop("RangeBegin", &TvdxDataSet::RangeBegin).Default(rbFirst);
        c.Prop("RangeEnd", &TvdxDataSet::RangeEnd).Default(reLast);
        c.Prop("RangeEndCount", &TvdxDataSet::RangeEndCount).Default(0);
        c.Prop("UserName", &TvdxDataSet::UserName,
               [](TvdxDataSet& d, const std::string& v) { d.SetUserName(v); });
        c.Prop("OnCheckEOF", &TvdxDataSet::OnCheckEOF);
        c.Prop("OnFirst", &TvdxDataSet::OnFirst);
        c.Prop("OnNext", &TvdxDataSet::OnNext);
        c.Prop("OnPrior", &TvdxDataSet::OnPrior);
      });
}

void TvdxDataSet::SetUserName(std::string_view value) {
  if (Trim(value).empty()) throw Exception(GlobalResources().Get("prInvProp"));
  FUserName = value;
}

void TvdxDataSet::SetName(std::string_view name) {
  const std::string before = Name();
  TvdxDialogComponent::SetName(name);
  if (!name.empty() && (FUserName.empty() || FUserName == before)) SetUserName(name);
}

void TvdxDataSet::Open() {
  if (OnOpen) OnOpen(this);
}

void TvdxDataSet::Close() {
  if (OnClose) OnClose(this);
}

void TvdxDataSet::First() {
  RecNo = 0;
  FEof = false;
  if (OnFirst) OnFirst(this);
}

void TvdxDataSet::Next() {
  FEof = false;
  ++RecNo;
  if (RangeEnd == reCount && RecNo >= RangeEndCount) {
    RecNo = RangeEndCount - 1;
    FEof = true;
  } else if (OnNext) {
    OnNext(this);
  }
}

void TvdxDataSet::Prior() {
  --RecNo;
  if (OnPrior) OnPrior(this);
}

bool TvdxDataSet::Eof() {
  bool eof = RangeEnd == reCount && (RecNo >= RangeEndCount || FEof);
  if (OnCheckEOF) OnCheckEOF(this, eof);
  return eof;
}

void TvdxDataSet::MarkStart() {
  FStartRecNo = RecNo;
  FStartEof = FEof;
}

void TvdxDataSet::ReturnToStart() {
  RecNo = FStartRecNo;
  FEof = FStartEof;
}

int32_t TvdxDataSet::RecordCount() {
  return RangeBegin == rbFirst && RangeEnd == reCount ? RangeEndCount : 0;
}

// Dropping the former report's request leaves any link that report keeps with this dataset for
// reasons of its own.
void TvdxDataSet::SetReport(TvdxComponent* report) {
  if (report == FReport) return;
  if (FReport) FReport->RemoveFreeNotification(this);
  FReport = report;
  if (FReport) FReport->FreeNotification(this);
}

void TvdxDataSet::Notification(TComponent* component, TOperation operation) {
  TvdxDialogComponent::Notification(component, operation);
  if (operation == opRemove && component == FReport) FReport = nullptr;
}

bool TvdxDataSet::HasField(std::string_view fieldName) {
  TStringList fields;
  GetFieldList(fields);
  return fields.IndexOf(fieldName) >= 0;
}

TvdxUserDataSet::TvdxUserDataSet(TComponent* owner) : TvdxDataSet(owner) {}

TClass TvdxUserDataSet::StaticClass() {
  return DefineClass<TvdxUserDataSet, TvdxDataSet>(
      "TvdxUserDataSet", [](TClassBuilder<TvdxUserDataSet>& c) {
        c.Prop("Fields", &TvdxUserDataSet::Fields, &TvdxUserDataSet::SetFields);
        c.Prop("OnGetValue", &TvdxUserDataSet::OnGetValue);
        c.Prop("OnNewGetValue", &TvdxUserDataSet::OnNewGetValue);
      });
}

std::u16string TvdxUserDataSet::DisplayText(std::string_view fieldName) {
  const std::string name(fieldName);
  auto text = [](const Variant& value) {
    return VarIsNull(value) || VarIsEmpty(value) ? u"" : value.AsWideString();
  };
  std::u16string result;
  if (OnGetValue) {
    Variant value = Null();
    OnGetValue(name, value);
    result = text(value);
  }
  if (OnNewGetValue) {
    Variant value = Null();
    OnNewGetValue(this, name, value);
    result = text(value);
  }
  return result;
}

Variant TvdxUserDataSet::Value(std::string_view fieldName) {
  const std::string name(fieldName);
  Variant value = Null();
  if (OnGetValue) OnGetValue(name, value);
  if (OnNewGetValue) OnNewGetValue(this, name, value);
  return value;
}

TvdxCustomDBDataSet::TvdxCustomDBDataSet(TComponent* owner) : TvdxDataSet(owner) {
  FFieldNames->SetSorted(true);
  FFieldNames->Duplicates = dupIgnore;
}

TClass TvdxCustomDBDataSet::StaticClass() {
  return DefineClass<TvdxCustomDBDataSet, TvdxDataSet>(
      "TvdxCustomDBDataSet", [](TClassBuilder<TvdxCustomDBDataSet>& c) {
        c.Prop("FieldAliases", &TvdxCustomDBDataSet::FieldAliases,
               &TvdxCustomDBDataSet::SetFieldAliases);
        c.Prop("OpenDataSource", &TvdxCustomDBDataSet::OpenDataSource).Default(true);
        c.Prop("CloseDataSource", &TvdxCustomDBDataSet::CloseDataSource).Default(false);
        c.Prop("OnOpen", &TvdxCustomDBDataSet::OnOpen);
        c.Prop("OnClose", &TvdxCustomDBDataSet::OnClose);
      });
}

int32_t TvdxCustomDBDataSet::FieldsCount() {
  TStringList fields;
  GetFieldList(fields);
  return fields.Count();
}

std::string TvdxCustomDBDataSet::ConvertAlias(std::string_view name) const {
  for (int i = 0; i < FFieldAliases->Count(); ++i) {
    const std::string_view line = FFieldAliases->Get(i);
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && AnsiSameText(line.substr(eq + 1), name))
      return std::string(line.substr(0, eq));
  }
  return std::string(name);
}

TClass TvdxCustomDatabase::StaticClass() {
  return DefineClass<TvdxCustomDatabase, TvdxDialogComponent>(
      "TvdxCustomDatabase", [](TClassBuilder<TvdxCustomDatabase>&) {});
}

TvdxDataSet* FindDataSetByUserName(TvdxDataSet* fallback, std::string_view name,
                                   const TvdxComponent* report) {
  if (name.empty()) return nullptr;
  if (!report) return fallback;
  TGlobalDataSets& list = GlobalDataSets();
  std::lock_guard lock(list.Lock);
  for (TvdxDataSet* dataSet : list.Items) {
    const auto* owner = dynamic_cast<const TvdxComponent*>(dataSet->Owner());
    if (owner && owner->IsReport() && owner != report) continue;
    if (AnsiSameText(dataSet->UserName(), name)) return dataSet;
  }
  return fallback;
}

TvdxDataSet* FindDataSet(TvdxDataSet* fallback, std::string_view name,
                         const TvdxComponent& component) {
  auto* report = ClassCast<TvdxReport>(component.GetReport());
  if (!report || report->EngineOptions()->UseGlobalDatasets)
    return FindDataSetByUserName(fallback, name, report);
  if (name.empty()) return nullptr;
  return report->GetDataset(name);
}

void ListGlobalDataSets(TStrings& list) {
  list.Clear();
  TGlobalDataSets& global = GlobalDataSets();
  std::lock_guard lock(global.Lock);
  for (TvdxDataSet* dataSet : global.Items)
    if (dataSet->Enabled && !dataSet->UserName().empty())
      list.AddObject(dataSet->UserName(), dataSet);
}

// ---- TvdxDataSetLink

void TvdxDataSetLink::Watch(TvdxDataSet* value) {
  if (FDataSet) FDataSet->RemoveFreeNotification(&FHolder);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(&FHolder);
}

void TvdxDataSetLink::SetDataSet(TvdxDataSet* value) {
  Watch(value);
  FName = FDataSet ? FDataSet->UserName() : "";
}

std::string TvdxDataSetLink::Name() const { return FDataSet ? FDataSet->UserName() : FName; }

void TvdxDataSetLink::SetName(const std::string& value) {
  FName = value;
  TvdxDataSet* found = FindDataSet(FDataSet, value, FHolder);
  if (found != FDataSet) Watch(found);
}

}  // namespace report
