// A small in-memory dataset for the tests: rows of Variants behind the dataset protocol, with
// editing, stable bookmarks (row ids) and a master link that limits the rows to those whose
// detail fields equal the master's fields. It shows that the protocol is enough for a
// descendant and lets the tests watch the base's state machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"

// Runs action and checks that it raises E with exactly message.
template <typename E, typename F>
void ExpectRaises(F action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "nothing raised; expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// UTF-8 text in UTF-16 or UTF-32 (unitBytes 2 or 4), after its byte order mark.
inline std::string WideText(std::string_view utf8, size_t unitBytes, bool bigEndian) {
  std::string bytes;
  auto unit = [&](uint32_t code) {
    for (size_t i = 0; i < unitBytes; ++i)
      bytes += char((code >> (8 * (bigEndian ? unitBytes - 1 - i : i))) & 0xFF);
  };
  unit(0xFEFF);
  const std::u16string wide = Utf8ToWide(utf8);
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t code = wide[i];
    if (unitBytes == 4 && code >= 0xD800 && code <= 0xDBFF)
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[++i] - 0xDC00);
    unit(code);
  }
  return bytes;
}

struct TTestColumn {
  std::string Name;
  TFieldType DataType;
  int Size = 0;
};

class TTestDataSet : public TDataSet {
public:
  TTestDataSet(TComponent* owner, std::vector<TTestColumn> columns,
               std::vector<std::vector<Variant>> rows = {})
      : TDataSet(owner), FColumns(std::move(columns)) {
    for (auto& values : rows) FRows.push_back({FNextId++, std::move(values)});
    FMasterLink.OnMasterChange = [this] { MasterChanged(); };
    FMasterLink.OnMasterDisable = [this] { MasterChanged(); };
  }
  ~TTestDataSet() override { CloseOnDestroy(); }

  void SetMasterSource(TDataSource* source) { FMasterLink.SetDataSource(source); }
  void SetMasterFields(std::string_view names) { FMasterLink.SetFieldNames(names); }
  // The detail's fields matched, in order, against the master fields.
  std::vector<std::string> DetailFields;
  TDataSource* DataSource() const override { return FMasterLink.DataSource(); }
  bool ReadOnlyData = false;
  bool CanModify() override { return !ReadOnlyData; }

  int RecNo() override {
    TRecordBuffer* buffer = GetActiveRecBuf();
    if (!buffer) return 0;
    int id = static_cast<TRecord*>(buffer)->Id;
    for (size_t i = 0; i < FView.size(); ++i)
      if (FRows[FView[i]].Id == id) return int(i) + 1;
    return 0;
  }
  int RecordCount() override { return int(FView.size()); }
  // The stored value of a column in every row, in storage order.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> result;
    for (const TRow& row : FRows) result.push_back(VarToStr(row.Values[size_t(column)]));
    return result;
  }

protected:
  struct TRecord : TRecordBuffer {
    int Id = -1;
    std::vector<Variant> Values;
  };
  struct TRow {
    int Id;
    std::vector<Variant> Values;
  };

  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override {
    return std::make_unique<TRecord>();
  }
  void InternalOpen() override {
    BuildView();
    FCursor = -1;
  }
  void InternalClose() override { FView.clear(); }
  void InternalInitFieldDefs() override {
    for (const TTestColumn& column : FColumns)
      FieldDefs().Add(column.Name, column.DataType, column.Size);
  }
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = int(FView.size()); }
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override {
    int count = int(FView.size());
    if (mode == gmNext) {
      if (FCursor >= count - 1) return FCursor = count, grEOF;
      ++FCursor;
    } else if (mode == gmPrior) {
      if (FCursor <= 0) return FCursor = -1, grBOF;
      FCursor = std::min(FCursor, count) - 1;
    } else if (FCursor < 0 || FCursor >= count) {
      return grError;
    }
    auto& record = static_cast<TRecord&>(buffer);
    record.Id = FRows[FView[size_t(FCursor)]].Id;
    record.Values = FRows[FView[size_t(FCursor)]].Values;
    return grOK;
  }
  bool GetFieldData(TField* field, Variant& value) override {
    auto* record = static_cast<TRecord*>(GetActiveRecBuf());
    if (!record) return false;
    const Variant& stored = record->Values[size_t(field->FieldNo() - 1)];
    if (VarIsNull(stored) || VarIsEmpty(stored)) return false;
    value = stored;
    return true;
  }
  void SetFieldData(TField* field, const Variant& value) override {
    static_cast<TRecord*>(GetActiveRecBuf())->Values[size_t(field->FieldNo() - 1)] = value;
  }
  TBookmark GetBookmarkData(const TRecordBuffer& buffer) override {
    return std::to_string(static_cast<const TRecord&>(buffer).Id);
  }
  void InternalGotoBookmark(const TBookmark& bookmark) override {
    int id = StrToIntDef(bookmark, -1);
    for (size_t i = 0; i < FView.size(); ++i) {
      if (FRows[FView[i]].Id == id) {
        FCursor = int(i);
        return;
      }
    }
    throw EDatabaseError("Bookmark not found");
  }
  void InternalInitRecord(TRecordBuffer& buffer) override {
    auto& record = static_cast<TRecord&>(buffer);
    record.Id = -1;
    record.Values.assign(FColumns.size(), Null());
  }
  void InternalPost() override {
    auto& record = static_cast<TRecord&>(*GetActiveRecBuf());
    if (State() == dsEdit) {
      FRows[FView[size_t(FCursor)]].Values = record.Values;
      return;
    }
    bool atEnd = Appending() || FCursor < 0 || FCursor >= int(FView.size());
    size_t at = atEnd ? FRows.size() : FView[size_t(FCursor)];
    int id = FNextId++;
    FRows.insert(FRows.begin() + long(at), TRow{id, record.Values});
    BuildView();
    FCursor = int(FView.size());
    for (size_t i = 0; i < FView.size(); ++i)
      if (FRows[FView[i]].Id == id) FCursor = int(i);
  }
  void InternalDelete() override {
    FRows.erase(FRows.begin() + long(FView[size_t(FCursor)]));
    BuildView();
  }

private:
  bool InRange(const TRow& row) const {
    const std::vector<TField*>& masters = FMasterLink.Fields();
    if (!FMasterLink.Active()) return true;
    for (size_t i = 0; i < masters.size() && i < DetailFields.size(); ++i) {
      size_t column = 0;
      while (column < FColumns.size() && !SameText(FColumns[column].Name, DetailFields[i]))
        ++column;
      if (VarToStr(row.Values.at(column)) != masters[i]->AsString()) return false;
    }
    return true;
  }
  void BuildView() {
    FView.clear();
    for (size_t i = 0; i < FRows.size(); ++i)
      if (InRange(FRows[i])) FView.push_back(i);
  }
  void MasterChanged() {
    if (!Active()) return;
    CheckBrowseMode();
    BuildView();
    First();
  }

  std::vector<TTestColumn> FColumns;
  std::vector<TRow> FRows;
  std::vector<size_t> FView;
  TMasterDataLink FMasterLink{this};
  int FCursor = -1;
  int FNextId = 1;
};
