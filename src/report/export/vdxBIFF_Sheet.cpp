// The worksheet and its substream. Rows stay sorted by inserting after the last row with a
// number not above the new one, searched from the end, so rows added in order cost one step;
// row blocks of up to 32 rows end in a DBCELL that points back at their ROW records.
#include <algorithm>
#include <limits>
#include <typeinfo>
#include <vector>

#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"

namespace report {

namespace {

constexpr int MaxMergedPerRecord = 1026;
// A sheet holds at most this many page breaks, all in one record that may not run on into
// continuation records: a longer list made readers refuse the whole workbook. The breaks after
// it are left out, so a long sheet prints its first pages as laid out and the rest where the
// printer's page ends.
constexpr size_t MaxPageBreaks = 1026;
constexpr int RowsPerBlock = 32;

void WriteWordRecord(TBiffStream& stream, uint16_t id, uint16_t value) {
  stream.AddRecord(id).WriteInt(value, 2);
}

void WriteDoubleRecord(TBiffStream& stream, uint16_t id, double value) {
  uint8_t bytes[8];
  PutDoubleLE(bytes, value);
  stream.AddRecord(id).Write(bytes, 8);
}

}  // namespace

// ---- cells and rows ----

TBiffRecord TBiffCell::WriteHead(TBiffStream& stream, uint16_t id) {
  TBiffRecord record = stream.AddRecord(id);
  // Row, column and XF in one piece, as every cell of a sheet writes them.
  uint8_t head[6];
  PutUInt16LE(head, uint16_t(Row));
  PutUInt16LE(head + 2, uint16_t(Col));
  PutUInt16LE(head + 4, uint16_t(XF));
  record.Write(head, sizeof head);
  return record;
}

void TBiffCell::Flush(TBiffStream& stream) { WriteHead(stream, 0x0201); }

void TBiffTextCell::Flush(TBiffStream& stream) { WriteHead(stream, 0x00FD).WriteInt(SSTIndex, 4); }

void TBiffNumberCell::Flush(TBiffStream& stream) {
  uint8_t bytes[8];
  PutDoubleLE(bytes, Value);
  WriteHead(stream, 0x0203).Write(bytes, 8);
}

void TBiffFormulaCell::Flush(TBiffStream& stream) {
  TBiffRecord record = WriteHead(stream, 0x0006);
  record.WriteZeros(14);
  record.WriteInt(uint32_t(Tokens.Size()), 2);
  if (Tokens.Size()) record.WriteStream(Tokens);
}

void TBiffRow::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x0208);
  record.WriteInt(uint32_t(Row), 2);
  record.WriteInt(uint32_t(FirstCol), 2);
  record.WriteInt(uint32_t(LastCol + 1), 2);
  record.WriteInt(Height > 0 ? uint32_t(Height & 0x7FFF) : 0x8000u, 2);
  record.WriteInt(0, 4);
  const uint32_t flags = (OutlineLevel & 7u) | (Hidden ? 0x20u : 0) | (Height > 0 ? 0x40u : 0) |
                         0x100u | (uint32_t(XF) & 0xFFF) << 16;
  record.WriteInt(flags, 4);
}

void TBiffColInfo::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x007D);
  for (uint32_t v : {uint32_t(Column), uint32_t(Column), uint32_t(Width), uint32_t(XF), 0u, 0u})
    record.WriteInt(v, 2);
}

// ---- TBiffSheet ----

TBiffSheet::TBiffSheet(TBiffSheetOwner& workbook) : FWorkbook(workbook) {}

void TBiffSheet::AddCell(std::unique_ptr<TBiffCell> cell) {
  const TBiffCell& added = *cell;
  const int32_t row = added.Row, col = added.Col;
  vdxAssert(row >= FWrittenRows, BiffUnit, "A cell added above the rows written out");
  // Asked of every cell: the exact class, not a walk through the hierarchy.
  if (typeid(added) == typeid(TBiffTextCell)) ++StringCells;
  int at = FRows.Count() - 1;
  while (at >= 0 && FRows[at]->Row > row) --at;
  if (at >= 0 && FRows[at]->Row == row) {
    TBiffRow* existing = FRows[at];
    existing->FirstCol = std::min(existing->FirstCol, col);
    existing->LastCol = std::max(existing->LastCol, col);
    existing->Cells.Add(std::move(cell));
  } else {
    auto made = std::make_unique<TBiffRow>();
    made->Row = row;
    made->FirstCol = made->LastCol = col;
    made->Cells.Add(std::move(cell));
    FRows.Insert(at + 1, std::move(made));
  }
  FirstRow = FirstRow < 0 ? row : std::min(FirstRow, row);
  LastRow = std::max(LastRow, row);
  FirstCol = FirstCol < 0 ? col : std::min(FirstCol, col);
  LastCol = std::max(LastCol, col);
}

void TBiffSheet::SetColWidth(int column, int width) {
  if (column < 0 || column > 254) return;
  auto info = std::make_unique<TBiffColInfo>();
  info->Column = uint16_t(column);
  info->Width = uint16_t(width);
  FColInfos.Add(std::move(info));
}

void TBiffSheet::SetRowHeight(int row, int height) {
  if (row < 0 || row > 65534) return;
  TBiffRow* found = FindRow(row);
  if (!found) {
    auto blank = std::make_unique<TBiffCell>();
    blank->Row = row;
    AddCell(std::move(blank));
    found = FindRow(row);
  }
  found->Height = height;
}

void TBiffSheet::MergeCells(const TBiffRange& range) {
  vdxAssert(range.Right >= range.Left && range.Bottom >= range.Top, BiffUnit,
            "A merged range ends before it starts");
  if (range.Right == range.Left && range.Bottom == range.Top) return;
  FMerged.push_back(range);
}

void TBiffSheet::AddPageBreak(int row) { FPageBreaks.push_back(row); }

TEscherShape* TBiffSheet::AddShape() {
  if (!FDrawing) FDrawing = FWorkbook.DrawingStore().AddDrawing();
  return FDrawing->AddShape();
}

// The rows are sorted (AddCell inserts in order): the one after the last found is tried first,
// then the rows are bisected, so that a row without cells costs no walk over every row.
TBiffRow* TBiffSheet::FindRow(int row) {
  const int count = FRows.Count();
  if (count == 0) return nullptr;
  int at = FRowCursor < count ? FRowCursor : 0;
  if (FRows[at]->Row != row) {
    int low = 0, high = count;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (FRows[middle]->Row < row)
        low = middle + 1;
      else
        high = middle;
    }
    if (low == count || FRows[low]->Row != row) return nullptr;
    at = low;
  }
  FRowCursor = (at + 1) % count;
  return FRows[at];
}

void TBiffSheet::StreamRows(bool useFileCache) {
  FRowStream = std::make_unique<TBiffStream>(useFileCache);
}

void TBiffSheet::WriteRowsBefore(int row) {
  if (!FRowStream || row <= FWrittenRows) return;
  WriteRowBlocks(*FRowStream, row);
  FWrittenRows = row;
}

void TBiffSheet::EndRows() {
  if (!FRowStream) return;
  WriteRowBlocks(*FRowStream, -1);
  FWrittenRows = std::numeric_limits<int>::max();
  FMergedStream = std::make_unique<TBiffStream>(FRowStream->FileMode());
  WriteMergedCells(*FMergedStream);
  // Assigning an empty list would keep the capacity: a sheet's ranges, kept by every finished
  // sheet, were most of a long export's memory.
  std::vector<TBiffRange>().swap(FMerged);
  // A long report's sheets wait for the workbook's end: none of them holds a buffer until then.
  FRowStream->Settle();
  FMergedStream->Settle();
}

void TBiffSheet::Flush(TBiffStream& stream) {
  stream.AddBOF(0x0010);
  WriteSettings(stream);
  if (FRowStream) {
    WriteRowBlocks(*FRowStream, -1);
    stream.Append(*FRowStream);
  } else {
    WriteRowBlocks(stream, -1);
  }
  WriteDrawing(stream);
  Window.Flush(stream);
  if (FMergedStream) stream.Append(*FMergedStream);
  WriteMergedCells(stream);
  stream.AddEOF();
}

void TBiffSheet::WriteSettings(TBiffStream& stream) {
  WriteWordRecord(stream, 0x000D, 1);
  WriteWordRecord(stream, 0x000C, 100);
  WriteWordRecord(stream, 0x000F, 1);
  WriteWordRecord(stream, 0x0011, 0);
  WriteDoubleRecord(stream, 0x0010, 0.001);
  WriteWordRecord(stream, 0x005F, 1);
  WriteWordRecord(stream, 0x002A, 0);
  WriteWordRecord(stream, 0x002B, 0);
  WriteWordRecord(stream, 0x0082, 1);
  stream.AddRecord(0x0080).WriteZeros(8);
  TBiffRecord rowHeight = stream.AddRecord(0x0225);
  rowHeight.WriteInt(0, 2);
  rowHeight.WriteInt(300, 2);
  WriteWordRecord(stream, 0x0081, 0x00C1);
  if (!FPageBreaks.empty()) {
    const size_t count = std::min(FPageBreaks.size(), MaxPageBreaks);
    TBiffRecord breaks = stream.AddRecord(0x001B);
    breaks.WriteInt(uint32_t(count), 2);
    for (size_t i = 0; i < count; ++i)
      for (uint32_t v : {uint32_t(FPageBreaks[i]), 0u, 254u}) breaks.WriteInt(v, 2);
  }
  stream.AddRecord(0x0014);
  stream.AddRecord(0x0015);
  WriteWordRecord(stream, 0x0083, 0);
  WriteWordRecord(stream, 0x0084, 0);
  const uint16_t marginIds[4] = {0x0026, 0x0028, 0x0027, 0x0029};
  for (int i = 0; i < 4; ++i) WriteDoubleRecord(stream, marginIds[i], Margins[i]);
  PageSetup.Flush(stream);
  WriteWordRecord(stream, 0x0055, 8);
  for (int i = 0; i < FColInfos.Count(); ++i) FColInfos[i]->Flush(stream);
  if (FirstRow < 0) FirstRow = 0;
  if (FirstCol < 0) FirstCol = 0;
  TBiffRecord dimensions = stream.AddRecord(0x0200);
  dimensions.WriteInt(uint32_t(FirstRow), 4);
  dimensions.WriteInt(uint32_t(LastRow + 1), 4);
  dimensions.WriteInt(uint32_t(FirstCol), 2);
  dimensions.WriteInt(uint32_t(LastCol + 1), 2);
  dimensions.WriteInt(0, 2);
}

// A block is written once no row can join it: its last possible row lies before before.
void TBiffSheet::WriteRowBlocks(TBiffStream& stream, int before) {
  int first = 0;
  for (; first < FRows.Count() && (before < 0 || FRows[first]->Row + RowsPerBlock <= before);) {
    int end = first;
    while (end < FRows.Count() && FRows[end]->Row <= FRows[first]->Row + RowsPerBlock - 1) ++end;
    for (int i = first; i < end; ++i) {
      FRows[i]->RowRecordPos = stream.DataSize();
      FRows[i]->Flush(stream);
    }
    for (int i = first; i < end; ++i) {
      TBiffRow* row = FRows[i];
      row->FirstCellPos = stream.DataSize();
      for (int c = 0; c < row->Cells.Count(); ++c) row->Cells[c]->Flush(stream);
    }
    const int64_t dbcellPos = stream.DataSize();
    TBiffRecord dbcell = stream.AddRecord(0x00D7);
    dbcell.WriteInt(uint32_t(dbcellPos - FRows[first]->RowRecordPos), 4);
    for (int i = first; i < end; ++i)
      dbcell.WriteInt(uint32_t(FRows[i]->FirstCellPos - FRows[i]->RowRecordPos - 20), 2);
    first = end;
  }
  // Written rows leave the model when they go to the sheet's own stream.
  if (FRowStream) {
    FRows.DeleteFirst(first);
    FRowCursor = 0;
  }
}

// Each shape's drawing records are followed by its OBJ record, the first drawing record also
// holding the drawing's and the group's headers, as readers pair them.
void TBiffSheet::WriteDrawing(TBiffStream& stream) {
  if (!FDrawing) return;
  TMemoryStream data;
  const std::vector<int64_t> ends = FWorkbook.DrawingStore().WriteDrawing(*FDrawing, data);
  int64_t start = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    stream.AddRecord(0x00EC).Write(data.Memory() + start, ends[i] - start);
    start = ends[i];
    TBiffRecord obj = stream.AddRecord(0x005D);
    // A picture with its object id, then the clipboard format, the picture options and the end.
    for (uint32_t v : {0x0015u, 18u, 8u, uint32_t(i + 1)}) obj.WriteInt(v, 2);
    obj.WriteZeros(14);
    for (uint32_t v : {0x0007u, 2u, 0xFFFFu, 0x0008u, 2u, 0u, 0u, 0u}) obj.WriteInt(v, 2);
  }
}

void TBiffSheet::WriteMergedCells(TBiffStream& stream) {
  for (size_t first = 0; first < FMerged.size(); first += MaxMergedPerRecord) {
    const size_t count = std::min(FMerged.size() - first, size_t(MaxMergedPerRecord));
    TBiffRecord record = stream.AddRecord(0x00E5);
    record.WriteInt(uint32_t(count), 2);
    for (size_t i = first; i < first + count; ++i) {
      const TBiffRange& r = FMerged[i];
      for (int32_t v : {r.Top, r.Bottom, r.Left, r.Right}) record.WriteInt(uint32_t(v), 2);
    }
  }
}

}  // namespace report
