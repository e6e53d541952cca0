// The cursor of the rows dataset: a row buffer holds only the row's number, and a field read
// asks the value function, so walking a million rows allocates nothing per row.
#include "support/RowsDataSet.h"

#include <string>

#include "platform/data/Fields.h"

namespace rowsdataset_detail {

struct TRow : TRecordBuffer {
  int Index = -1;
};

std::vector<TRowsDataSet::TColumn> StringColumns(const std::vector<std::string>& names) {
  std::vector<TRowsDataSet::TColumn> columns;
  for (const std::string& name : names) columns.push_back({name, ftString, 20});
  return columns;
}

}  // namespace rowsdataset_detail

using rowsdataset_detail::TRow;

TRowsDataSet::TRowsDataSet(TComponent* owner, std::vector<TColumn> columns, int rowCount,
                           TValueOf valueOf)
    : TDataSet(owner),
      FColumns(std::move(columns)),
      FRowCount(rowCount),
      FValueOf(std::move(valueOf)) {}

TRowsDataSet::TRowsDataSet(TComponent* owner, const std::vector<std::string>& columns,
                           std::vector<std::vector<Variant>> rows)
    : TDataSet(owner),
      FColumns(rowsdataset_detail::StringColumns(columns)),
      FRowCount(int(rows.size())),
      FValueOf([rows = std::move(rows)](int row, int column) {
        return rows[size_t(row)][size_t(column)];
      }) {}

TRowsDataSet::~TRowsDataSet() { CloseOnDestroy(); }

int TRowsDataSet::RecNo() {
  auto* row = static_cast<TRow*>(GetActiveRecBuf());
  return row ? row->Index + 1 : 0;
}

std::unique_ptr<TRecordBuffer> TRowsDataSet::AllocRecordBuffer() {
  return std::make_unique<TRow>();
}

void TRowsDataSet::InternalInitFieldDefs() {
  for (const TColumn& column : FColumns) FieldDefs().Add(column.Name, column.DataType, column.Size);
}

TGetResult TRowsDataSet::GetRecord(TRecordBuffer& buffer, TGetMode mode) {
  if (mode == gmNext) {
    if (FCursor >= FRowCount - 1) return FCursor = FRowCount, grEOF;
    ++FCursor;
  } else if (mode == gmPrior) {
    if (FCursor <= 0) return FCursor = -1, grBOF;
    --FCursor;
  } else if (FCursor < 0 || FCursor >= FRowCount) {
    return grError;
  }
  static_cast<TRow&>(buffer).Index = FCursor;
  return grOK;
}

bool TRowsDataSet::GetFieldData(TField* field, Variant& value) {
  auto* row = static_cast<TRow*>(GetActiveRecBuf());
  if (!row || row->Index < 0) return false;
  Variant held = FValueOf(row->Index, field->FieldNo() - 1);
  if (VarIsNull(held)) return false;
  value = std::move(held);
  return true;
}

TBookmark TRowsDataSet::GetBookmarkData(const TRecordBuffer& buffer) {
  return std::to_string(static_cast<const TRow&>(buffer).Index);
}

void TRowsDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  FCursor = std::stoi(bookmark);
}
