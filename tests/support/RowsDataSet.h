// A read-only dataset for tests and benchmarks whose values come from a function of row and
// column, so that a large dataset takes no memory; the row numbers are the bookmarks. It does not
// edit, filter or link to a master: it only walks its rows as a report does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataSet.h"

class TRowsDataSet : public TDataSet {
public:
  struct TColumn {
    std::string Name;
    TFieldType DataType = ftString;
    int Size = 0;
  };
  // The value of a row and a column, both from 0.
  using TValueOf = std::function<Variant(int row, int column)>;

  // rowCount rows of the given columns, each value asked of valueOf when a field is read (Null:
  // the field is null).
  TRowsDataSet(TComponent* owner, std::vector<TColumn> columns, int rowCount, TValueOf valueOf);
  // The given rows under string columns of 20 characters.
  TRowsDataSet(TComponent* owner, const std::vector<std::string>& columns,
               std::vector<std::vector<Variant>> rows);
  ~TRowsDataSet() override;

  int RecNo() override;
  int RecordCount() override { return FRowCount; }

protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalOpen() override { FCursor = -1; }
  void InternalClose() override {}
  void InternalInitFieldDefs() override;
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = FRowCount; }
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override;
  bool GetFieldData(TField* field, Variant& value) override;
  TBookmark GetBookmarkData(const TRecordBuffer& buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;

private:
  std::vector<TColumn> FColumns;
  int FRowCount;
  TValueOf FValueOf;
  int FCursor = -1;
};
