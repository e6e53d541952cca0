// Every source of records a template reads is a report dataset: a small navigation and
// field-access interface. Templates name datasets by their user name, which is resolved through
// one process-wide list of every dataset alive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Enumerations.h"
#include "report/model/vdxClass.h"

class TStream;

namespace report {

PUBLISHED_ENUM(TvdxRangeBegin, rbFirst, rbCurrent);
PUBLISHED_ENUM(TvdxRangeEnd, reLast, reCurrent, reCount);
enum TvdxFieldType { fftNumeric, fftString, fftBoolean };

// A non-printable object of dialog and data pages, shown in the designer as a 28 x 28 icon.
class TvdxDialogComponent : public TvdxReportComponent {
public:
  explicit TvdxDialogComponent(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TWideStrings;
class TvdxDataSet;
using TvdxCheckEOFEvent = std::function<void(TObject* sender, bool& eof)>;
using TvdxDataSetEvent = std::function<void(TObject* sender)>;

class TvdxDataSet : public TvdxDialogComponent {
public:
  // Joins the global dataset list; leaves it when destroyed.
  explicit TvdxDataSet(TComponent* owner);
  ~TvdxDataSet() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual std::u16string DisplayText(std::string_view) { return u""; }
  virtual int32_t DisplayWidth(std::string_view) { return 10; }
  virtual TvdxFieldType FieldType(std::string_view) { return fftNumeric; }
  virtual Variant Value(std::string_view) { return Null(); }
  const std::string& UserName() const { return FUserName; }
  // A blank name raises "Invalid property value" and keeps the old one; others are kept
  // untrimmed.
  virtual void SetUserName(std::string_view value);
  // Prepare the dataset before a run and undo that after it.
  virtual void Initialize() {}
  virtual void Finalize() {}
  // A run of two passes begins the second where it began the first: MarkStart notes where the
  // dataset stands as the first pass begins, ReturnToStart goes back there.
  virtual void MarkStart();
  virtual void ReturnToStart();
  virtual void Open();
  virtual void Close();
  virtual void First();
  // Past the last of reCount rows RecNo stays on the last row and Eof turns on.
  virtual void Next();
  virtual void Prior();
  // Ends by itself only with reCount; OnCheckEOF may change the answer.
  virtual bool Eof();
  virtual int32_t FieldsCount() { return 0; }
  virtual bool IsBlobField(std::string_view) { return false; }
  // A date, time or date-and-time field, whose null is no number (ConvertNulls leaves it null).
  virtual bool IsDateField(std::string_view) { return false; }
  // RangeEndCount for rbFirst with reCount, otherwise unknown (0).
  virtual int32_t RecordCount();
  // A blob field's content: written into target and target rewound, or as lines of text.
  // Other fields copy nothing.
  virtual void CopyBlobTo(std::string_view, TStream&) {}
  virtual void CopyBlobTo(std::string_view, TWideStrings&) {}
  virtual void GetFieldList(TStrings& list) { list.Clear(); }
  bool HasField(std::string_view fieldName);

  // The report whose Errors hear of the fields this dataset lacks: the one whose dataset list
  // last prepared it for a run, else the report that owns it; null when neither exists (a
  // report that is freed is forgotten).
  TvdxComponent* Report() const { return FReport ? FReport : GetReport(); }
  void SetReport(TvdxComponent* report);

  // A dataset whose user name followed its name keeps following it.
  void SetName(std::string_view name) override;

  bool Enabled = true;
  TvdxRangeBegin RangeBegin = rbFirst;
  TvdxRangeEnd RangeEnd = reLast;
  int32_t RangeEndCount = 0;
  int32_t RecNo = 0;
  bool OpenDataSource = true;
  bool CloseDataSource = false;
  TvdxCheckEOFEvent OnCheckEOF;
  TvdxDataSetEvent OnFirst;
  TvdxDataSetEvent OnNext;
  TvdxDataSetEvent OnPrior;
  TvdxDataSetEvent OnOpen;
  TvdxDataSetEvent OnClose;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::string FUserName;
  bool FEof = false;
  int32_t FStartRecNo = 0;
  bool FStartEof = false;
  TvdxComponent* FReport = nullptr;
};

using TvdxGetValueEvent = std::function<void(const std::string& varName, Variant& value)>;
using TvdxNewGetValueEvent =
    std::function<void(TObject* sender, const std::string& varName, Variant& value)>;

// A dataset a host program drives through events, without any database.
class TvdxUserDataSet : public TvdxDataSet {
public:
  explicit TvdxUserDataSet(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::u16string DisplayText(std::string_view fieldName) override;
  Variant Value(std::string_view fieldName) override;
  int32_t FieldsCount() override { return FFields->Count(); }
  void GetFieldList(TStrings& list) override { list.Assign(*FFields); }

  TStringList* Fields() const { return FFields.get(); }
  void SetFields(TStringList* value) { FFields->Assign(*value); }
  TvdxGetValueEvent OnGetValue;
  TvdxNewGetValueEvent OnNewGetValue;

private:
  std::unique_ptr<TStringList> FFields = std::make_unique<TStringList>();
};

// The base of datasets over database tables and queries.
class TvdxCustomDBDataSet : public TvdxDataSet {
public:
  explicit TvdxCustomDBDataSet(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int32_t FieldsCount() override;
  // The field behind an alias: the name of the first "field=alias" line whose alias is name
  // (ignoring case); name itself when none is.
  std::string ConvertAlias(std::string_view name) const;

  TStringList* FieldAliases() const { return FFieldAliases.get(); }
  void SetFieldAliases(TStringList* value) { FFieldAliases->Assign(*value); }

protected:
  // Sorted, duplicates ignored; filled by subclasses.
  TStringList* FieldNames() const { return FFieldNames.get(); }

private:
  std::unique_ptr<TStringList> FFieldAliases = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> FFieldNames = std::make_unique<TStringList>();
};

// The base of database-connection objects.
class TvdxCustomDatabase : public TvdxDialogComponent {
public:
  using TvdxDialogComponent::TvdxDialogComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// The dataset whose user name is name (ignoring case), searched in construction order among
// those not owned by a report other than report. Null for an empty name; fallback without a
// report or when nothing matches.
TvdxDataSet* FindDataSetByUserName(TvdxDataSet* fallback, std::string_view name,
                                   const TvdxComponent* report);
// The dataset named name for a report object: with no report, or a report whose engine options
// use the global list, as FindDataSetByUserName; otherwise the report's own list's dataset of
// that name, null when it lists none.
TvdxDataSet* FindDataSet(TvdxDataSet* fallback, std::string_view name,
                         const TvdxComponent& component);
// A report object's dataset, named by user name: the name given is kept while no dataset of
// that name can be found, and the dataset is forgotten when it is freed (the holder passes its
// Notification on to Forget).
class TvdxDataSetLink {
public:
  explicit TvdxDataSetLink(TvdxComponent& holder) : FHolder(holder) {}
  TvdxDataSetLink(const TvdxDataSetLink&) = delete;
  TvdxDataSetLink& operator=(const TvdxDataSetLink&) = delete;

  TvdxDataSet* DataSet() const { return FDataSet; }
  // The name follows the dataset's user name (empty for none).
  void SetDataSet(TvdxDataSet* value);
  // The dataset's user name when one is set, else the name given.
  std::string Name() const;
  // Looks the name up among the datasets the holder's report may use; the current dataset
  // stays when none matches.
  void SetName(const std::string& value);
  void Forget(const TComponent* component) {
    if (component == FDataSet) FDataSet = nullptr;
  }

private:
  void Watch(TvdxDataSet* value);

  TvdxComponent& FHolder;
  TvdxDataSet* FDataSet = nullptr;
  std::string FName;
};

// Clears list and adds the user name of every enabled dataset that has one, the dataset
// attached.
void ListGlobalDataSets(TStrings& list);

}  // namespace report
