// The dataset link: how a report reads a platform dataset (the service's dBase tables, a
// client dataset of a slip packet, ...). It sits beside the report on the host form, or inside
// a report, and templates find it by its user name. It opens the dataset on first use, lists
// the fields the report may use (FieldAliases rename and hide them), keeps the current record
// for the current-record ranges and hooks the dataset's open and close so that it notices
// when someone else opens or closes it. The link never changes data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/data/DataSet.h"
#include "platform/rtl/TextHash.h"
#include "report/model/vdxDataSets.h"

class TDataSource;

namespace report {

class TvdxDBDataset : public TvdxCustomDBDataSet {
public:
  explicit TvdxDBDataset(TComponent* owner);
  // Gives the dataset its own open and close handlers back.
  ~TvdxDBDataset() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The dataset to read; setting it clears DataSource. Stored only for a link outside a report.
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  // The other way to name it: the dataset of this data source; setting it clears DataSet.
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  // DataSet when set, else the data source's dataset; null when neither gives one.
  TDataSet* EffectiveDataSet() const;
  // BCD fields read as currency values instead of floating-point values.
  bool BCDToCurrency = false;

  // Before a run: raises "DataSet %s is not connected to data" (the link's name) without a
  // dataset; otherwise hooks its after-open and before-close handlers.
  void Initialize() override;
  // After a run: back to the kept record, closed when CloseDataSource asks, handlers restored.
  void Finalize() override;
  // Opens the dataset once per run, lists the fields and keeps the current record's bookmark
  // for rbCurrent or reCurrent. Without a dataset raises as Initialize does.
  void Open() override;
  void Close() override;
  // MarkStart notes the record the dataset stands on; ReturnToStart goes back to it, or to the
  // first record when the dataset was closed (the run opened it there).
  void MarkStart() override;
  void ReturnToStart() override;
  // Every reading operation below opens the link first when it is not open for this run.
  void First() override;
  // With reCurrent, Next on the kept record ends the range without moving.
  void Next() override;
  void Prior() override;
  bool Eof() override;
  // A field the report may not use gives Null and a line in the report's Errors: the object
  // being evaluated, ": Field not found: ", UserName, "." and the field in double quotes.
  Variant Value(std::string_view fieldName) override;
  // The field's text; UserName."field" while the dataset is closed.
  std::u16string DisplayText(std::string_view fieldName) override;
  int32_t DisplayWidth(std::string_view fieldName) override;
  TvdxFieldType FieldType(std::string_view fieldName) override;
  bool IsBlobField(std::string_view fieldName) override;
  bool IsDateField(std::string_view fieldName) override;
  int32_t RecordCount() override;
  void CopyBlobTo(std::string_view fieldName, TStream& target) override;
  void CopyBlobTo(std::string_view fieldName, TWideStrings& target) override;
  // The aliases of FieldAliases, hidden ("-") fields left out; without aliases the dataset's
  // field names.
  void GetFieldList(TStrings& list) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  bool IsDataSetStored() const { return !GetReport(); }
  void OpenWhenNeeded();
  TDataSet& Bound() const;
  void BuildFields();
  // Whether the field list holds the name, compared as the list compares.
  bool Listed(std::string_view fieldName) const;
  // The platform field behind a name of the field list; null when the report may not use it.
  TField* FieldOf(std::string_view fieldName) const;
  // The field of that name (or alias) in EffectiveDataSet; null without either.
  const TField* EffectiveField(std::string_view fieldName);
  // The "Field not found" text for fieldName, also added to the report's Errors.
  std::string MissingField(std::string_view fieldName);
  struct THook;
  void Hook(TDataSet& dataSet);
  void Unhook();
  void Unhook(TDataSetNotifyEvent& handler) const;
  void DataSetAfterOpen();
  void DataSetBeforeClose();

  TDataSet* FDataSet = nullptr;
  TDataSource* FDataSource = nullptr;
  // The dataset whose handlers the link replaced; its hooks reach the link while FHookToken
  // lives.
  TDataSet* FHooked = nullptr;
  std::shared_ptr<TvdxDBDataset*> FHookToken;
  TBookmark FBookmark;
  // The record of MarkStart; empty when the dataset was closed or had none.
  TBookmark FStartBookmark;
  bool FInitialized = false;
  bool FAtRangeEnd = false;
  // Where the field list held each name asked for, as spelled: every row reads each field
  // again, and the collating search of the list would be made anew each time. A place is
  // trusted only while the list still holds that very spelling there.
  mutable std::unordered_map<std::string, int, TTextHash<char>, std::equal_to<>> FListedAt;
};

}  // namespace report
