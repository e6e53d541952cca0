// The dataset link. A run drives it as Initialize (hooks in), Open on the first read, First,
// Next until Eof with the field reads of each record, Finalize (back to the kept record, hooks
// out). Field names are looked up in the platform dataset at each read instead of keeping its
// field objects: default fields die whenever the dataset closes, also when a host closes it
// behind the link's back without the hooks installed.
#include "report/model/vdxDBSet.h"

#include "platform/data/DataSource.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUnicodeUtils.h"

namespace report {

TvdxDBDataset::TvdxDBDataset(TComponent* owner) : TvdxCustomDBDataSet(owner) {}

TvdxDBDataset::~TvdxDBDataset() { Unhook(); }

TClass TvdxDBDataset::StaticClass() {
  return DefineClass<TvdxDBDataset, TvdxCustomDBDataSet>(
      "TvdxDBDataset", [](TClassBuilder<TvdxDBDataset>& c) {
        c.Prop("DataSet", &TvdxDBDataset::DataSet, &TvdxDBDataset::SetDataSet)
            .Stored(&TvdxDBDataset::IsDataSetStored);
        c.Prop("DataSource", &TvdxDBDataset::DataSource, &TvdxDBDataset::SetDataSource);
        c.Prop("BCDToCurrency", &TvdxDBDataset::BCDToCurrency).Default(false);
      });
}

// Each reference (the dataset, the data source, the hooked dataset) holds a request of its own
// on its link, so dropping one leaves the watch another reference to the same component needs.
void TvdxDBDataset::SetDataSet(TDataSet* value) {
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (!FDataSet) return;
  FDataSet->FreeNotification(this);
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = nullptr;
}

void TvdxDBDataset::SetDataSource(TDataSource* value) {
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = value;
  if (!FDataSource) return;
  FDataSource->FreeNotification(this);
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = nullptr;
}

TDataSet* TvdxDBDataset::EffectiveDataSet() const {
  if (FDataSet) return FDataSet;
  return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TvdxDBDataset::Notification(TComponent* component, TOperation operation) {
  TvdxCustomDBDataSet::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FHooked) {
    FHooked = nullptr;
    FHookToken.reset();
    FBookmark.clear();
    FInitialized = false;
  }
  if (component == FDataSet) FDataSet = nullptr;
  if (component == FDataSource) FDataSource = nullptr;
}

TDataSet& TvdxDBDataset::Bound() const {
  TDataSet* dataSet = EffectiveDataSet();
  if (!dataSet) throw Exception(Format(GlobalResources().Get("dbNotConn"), {Name()}));
  return *dataSet;
}

// ---- the run

// A handler the link puts on a dataset in place of the dataset's own, which it keeps and always
// calls. It reaches the link only while the link's hook lasts: two links may hook one dataset
// and be unhooked or freed in any order, and a hook left inside another's chain then only
// passes on.
struct TvdxDBDataset::THook {
  std::weak_ptr<TvdxDBDataset*> Link;
  TDataSetNotifyEvent Saved;
  bool AfterOpen;

  void operator()(TDataSet* sender) const {
    const std::shared_ptr<TvdxDBDataset*> link = Link.lock();
    if (link && AfterOpen) (*link)->DataSetAfterOpen();
    if (Saved && sender) Saved(sender);
    if (link && !AfterOpen) (*link)->DataSetBeforeClose();
  }
};

void TvdxDBDataset::Hook(TDataSet& dataSet) {
  if (FHooked == &dataSet) return;
  Unhook();
  FHooked = &dataSet;
  FHooked->FreeNotification(this);
  FHookToken = std::make_shared<TvdxDBDataset*>(this);
  dataSet.AfterOpen = THook{FHookToken, std::move(dataSet.AfterOpen), true};
  dataSet.BeforeClose = THook{FHookToken, std::move(dataSet.BeforeClose), false};
}

// Gives handler back its former value when it is still this link's hook; a hook another has
// wrapped since stays in place and only passes on from now.
void TvdxDBDataset::Unhook(TDataSetNotifyEvent& handler) const {
  const THook* hook = handler.target<THook>();
  if (!hook || hook->Link.lock() != FHookToken) return;
  TDataSetNotifyEvent saved = hook->Saved;
  handler = std::move(saved);
}

void TvdxDBDataset::Unhook() {
  if (!FHooked) return;
  Unhook(FHooked->AfterOpen);
  Unhook(FHooked->BeforeClose);
  FHooked->RemoveFreeNotification(this);
  FHookToken.reset();
  FHooked = nullptr;
}

void TvdxDBDataset::Initialize() {
  Hook(Bound());
  FAtRangeEnd = false;
  FInitialized = false;
}

void TvdxDBDataset::Finalize() {
  if (TDataSet* dataSet = EffectiveDataSet()) {
    if (!FBookmark.empty() && dataSet->Active()) dataSet->GotoBookmark(FBookmark);
    FBookmark.clear();
    if (CloseDataSource) Close();
  }
  Unhook();
  FInitialized = false;
}

void TvdxDBDataset::DataSetAfterOpen() { BuildFields(); }

void TvdxDBDataset::DataSetBeforeClose() {
  FBookmark.clear();
  FInitialized = false;
}

void TvdxDBDataset::BuildFields() {
  TStringList names;
  GetFieldList(names);
  FieldNames()->Clear();
  FieldNames()->AddStrings(names);
}

void TvdxDBDataset::Open() {
  TDataSet& dataSet = Bound();
  FInitialized = true;
  try {
    dataSet.Open();
  } catch (...) {
    FInitialized = false;
    throw;
  }
  BuildFields();
  FBookmark = RangeBegin == rbCurrent || RangeEnd == reCurrent ? dataSet.GetBookmark() : "";
  TvdxCustomDBDataSet::Open();
}

void TvdxDBDataset::Close() {
  TvdxCustomDBDataSet::Close();
  FBookmark.clear();
  FInitialized = false;
  if (TDataSet* dataSet = EffectiveDataSet()) dataSet->Close();
}

void TvdxDBDataset::MarkStart() {
  TvdxCustomDBDataSet::MarkStart();
  TDataSet* dataSet = EffectiveDataSet();
  FStartBookmark = dataSet && dataSet->Active() ? dataSet->GetBookmark() : TBookmark();
}

void TvdxDBDataset::ReturnToStart() {
  TvdxCustomDBDataSet::ReturnToStart();
  FAtRangeEnd = false;
  TDataSet* dataSet = EffectiveDataSet();
  if (!dataSet || !dataSet->Active()) return;
  if (FStartBookmark.empty())
    dataSet->First();
  else
    dataSet->GotoBookmark(FStartBookmark);
}

// A dataset closed since the link opened it (by its host, with or without the hooks) opens
// again on the next read.
void TvdxDBDataset::OpenWhenNeeded() {
  if (!FInitialized || !Bound().Active()) Open();
}

void TvdxDBDataset::First() {
  OpenWhenNeeded();
  if (RangeBegin == rbCurrent)
    Bound().GotoBookmark(FBookmark);
  else
    Bound().First();
  FAtRangeEnd = false;
  TvdxCustomDBDataSet::First();
}

void TvdxDBDataset::Next() {
  OpenWhenNeeded();
  FAtRangeEnd = false;
  TDataSet& dataSet = Bound();
  if (RangeEnd == reCurrent && dataSet.CompareBookmarks(dataSet.GetBookmark(), FBookmark) == 0) {
    FAtRangeEnd = true;
    return;
  }
  dataSet.Next();
  TvdxCustomDBDataSet::Next();
}

void TvdxDBDataset::Prior() {
  OpenWhenNeeded();
  Bound().Prior();
  TvdxCustomDBDataSet::Prior();
}

bool TvdxDBDataset::Eof() {
  OpenWhenNeeded();
  const bool ended = TvdxCustomDBDataSet::Eof();
  return ended || Bound().Eof() || FAtRangeEnd;
}

int32_t TvdxDBDataset::RecordCount() {
  OpenWhenNeeded();
  return Bound().RecordCount();
}

// ---- fields

void TvdxDBDataset::GetFieldList(TStrings& list) {
  list.Clear();
  const TStringList& aliases = *FieldAliases();
  if (aliases.Count() > 0) {
    for (int i = 0; i < aliases.Count(); ++i) {
      const std::string_view line = aliases.Get(i);
      const size_t eq = line.find('=');
      if (eq != std::string_view::npos && !line.starts_with('-')) list.Add(line.substr(eq + 1));
    }
  } else if (TDataSet* dataSet = EffectiveDataSet()) {
    try {
      dataSet->GetFieldNames(list);
    } catch (const Exception&) {
      // The list offers what the dataset gave before it failed; an unopened table offers nothing.
    }
  }
}

bool TvdxDBDataset::Listed(std::string_view fieldName) const {
  const TStringList& names = *FieldNames();
  const auto known = FListedAt.find(fieldName);
  if (known != FListedAt.end() && known->second < names.Count() &&
      names.Get(known->second) == fieldName)
    return true;
  const int at = names.IndexOf(fieldName);
  if (at < 0) return false;
  if (names.Get(at) == fieldName) FListedAt.insert_or_assign(std::string(fieldName), at);
  return true;
}

TField* TvdxDBDataset::FieldOf(std::string_view fieldName) const {
  if (!Listed(fieldName)) return nullptr;
  return Bound().FindField(ConvertAlias(fieldName));
}

std::string TvdxDBDataset::MissingField(std::string_view fieldName) {
  const std::string message = GlobalResources().Get("dbFldNotFound") + " " + UserName() + ".\"" +
                              std::string(fieldName) + "\"";
  if (auto* report = dynamic_cast<TvdxReport*>(Report()))
    report->Errors()->Add(report->CurObject + ": " + message);
  return message;
}

Variant TvdxDBDataset::Value(std::string_view fieldName) {
  OpenWhenNeeded();
  TField* field = FieldOf(fieldName);
  if (!field) {
    MissingField(fieldName);
    return Null();
  }
  // 64-bit integers and time stamps come as such from their fields already.
  if (field->DataType() != ftBCD || field->IsNull()) return field->AsVariant();
  return BCDToCurrency ? Variant(field->AsCurrency()) : Variant(field->AsFloat());
}

std::u16string TvdxDBDataset::DisplayText(std::string_view fieldName) {
  OpenWhenNeeded();
  TDataSet& dataSet = Bound();
  if (!dataSet.Active()) return AnsiToWide(UserName() + ".\"" + std::string(fieldName) + "\"");
  if (FieldNames()->Count() == 0) return AnsiToWide(dataSet.FieldByName(fieldName).DisplayText());
  TField* field = FieldOf(fieldName);
  if (!field) return AnsiToWide(MissingField(fieldName));
  return AnsiToWide(field->DisplayText());
}

int32_t TvdxDBDataset::DisplayWidth(std::string_view fieldName) {
  TDataSet* dataSet = EffectiveDataSet();
  if (!dataSet) return 10;
  const std::string name = ConvertAlias(fieldName);
  if (TField* field = dataSet->FindField(name)) return field->DisplayWidth();
  try {
    dataSet->FieldDefs().Update();
  } catch (const Exception&) {
    // Definitions that cannot be read are looked up as they are, below.
  }
  const int index = dataSet->FieldDefs().IndexOf(name);
  if (index < 0) return 10;
  const TFieldDef& def = dataSet->FieldDefs().Items(index);
  switch (def.DataType()) {
    case ftString:
      return def.Size();
    case ftDateTime:
      return 20;
    case ftLargeint:
      return 15;
    default:
      return 10;
  }
}

const TField* TvdxDBDataset::EffectiveField(std::string_view fieldName) {
  TDataSet* dataSet = EffectiveDataSet();
  return dataSet ? dataSet->FindField(ConvertAlias(fieldName)) : nullptr;
}

TvdxFieldType TvdxDBDataset::FieldType(std::string_view fieldName) {
  const TField* field = EffectiveField(fieldName);
  if (!field) return fftNumeric;
  switch (field->DataType()) {
    case ftString:
    case ftMemo:
      return fftString;
    case ftBoolean:
      return fftBoolean;
    default:
      return fftNumeric;
  }
}

bool TvdxDBDataset::IsBlobField(std::string_view fieldName) {
  OpenWhenNeeded();
  const TField* field = FieldOf(fieldName);
  return field && field->IsBlob();
}

bool TvdxDBDataset::IsDateField(std::string_view fieldName) {
  const TField* field = EffectiveField(fieldName);
  if (!field) return false;
  const TFieldType type = field->DataType();
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

void TvdxDBDataset::CopyBlobTo(std::string_view fieldName, TStream& target) {
  OpenWhenNeeded();
  auto* blob = dynamic_cast<TBlobField*>(FieldOf(fieldName));
  if (!blob) return;
  blob->SaveToStream(target);
  target.SetPosition(0);
}

void TvdxDBDataset::CopyBlobTo(std::string_view fieldName, TWideStrings& target) {
  OpenWhenNeeded();
  auto* blob = dynamic_cast<TBlobField*>(FieldOf(fieldName));
  if (!blob) return;
  TMemoryStream content;
  blob->SaveToStream(content);
  content.SetPosition(0);
  TStringList lines;
  lines.LoadFromStream(content);
  target.Assign(&lines);
}

}  // namespace report
