// The client dataset's cursor is a row number over the packet's records; bookmarks are row
// numbers in decimal. Filtered counts ask the filter about every row, which is fine for the
// size of the packets the service reads.
#include "platform/data/ClientDataSet.h"

#include <algorithm>
#include <charconv>

#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"

namespace cds_detail {

struct TClientRecord : TRecordBuffer {
  int Row = -1;
};

int RowOf(const TRecordBuffer& buffer) { return static_cast<const TClientRecord&>(buffer).Row; }

// The row a bookmark names, -1 for bytes that are no row number.
int BookmarkRow(const TBookmark& bookmark) {
  int row = -1;
  const char* end = bookmark.data() + bookmark.size();
  auto [ptr, error] = std::from_chars(bookmark.data(), end, row);
  return error == std::errc() && ptr == end && row >= 0 ? row : -1;
}

}  // namespace cds_detail

TClass TClientDataSet::StaticClass() {
  return DefineClass<TClientDataSet, TDataSet>(
      "TClientDataSet", [](TClassBuilder<TClientDataSet>& c) {
        c.Prop("FileName", &TClientDataSet::FileName, &TClientDataSet::SetFileName);
      });
}

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() { CloseOnDestroy(); }

void TClientDataSet::LoadFromFile(const std::string& fileName, std::string_view sourceName) {
  Close();
  LoadPacket(TDataPacketReader::OpenFile(fileName, sourceName));
  Open();
}

void TClientDataSet::LoadFromStream(TStream& stream) {
  Close();
  int64_t remaining = stream.Size() - stream.Position();
  std::string bytes(size_t(remaining > 0 ? remaining : 0), '\0');
  stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  LoadPacket(TDataPacketReader::FromBytes(std::move(bytes), "(stream)"));
  Open();
}

void TClientDataSet::LoadPacket(std::unique_ptr<TDataPacketReader> packet) {
  FPacket = std::move(packet);
}

void TClientDataSet::InternalOpen() {
  if (!FPacket) {
    if (FFileName.empty()) throw EDatabaseError(datatext::MissingDataPacket);
    LoadPacket(TDataPacketReader::OpenFile(FFileName));
  }
  FCursor = -1;
}

void TClientDataSet::InternalClose() {
  FPacket.reset();
  FCursor = -1;
}

void TClientDataSet::InternalInitFieldDefs() {
  if (!FPacket) return;
  for (const TDataPacketField& field : FPacket->Fields()) {
    FieldDefs().Add(field.Name, field.DataType, field.Size, field.Precision);
  }
}

void TClientDataSet::InitFieldDefs() {
  FieldDefs().Clear();
  if (Active() || FPacket || FFileName.empty()) return InternalInitFieldDefs();
  const std::unique_ptr<TDataPacketReader> packet = TDataPacketReader::OpenFile(FFileName);
  for (const TDataPacketField& field : packet->Fields()) {
    FieldDefs().Add(field.Name, field.DataType, field.Size, field.Precision);
  }
}

std::unique_ptr<TRecordBuffer> TClientDataSet::AllocRecordBuffer() {
  return std::make_unique<cds_detail::TClientRecord>();
}

TGetResult TClientDataSet::GetRecord(TRecordBuffer& buffer, TGetMode mode) {
  const int rows = RowCount();
  switch (mode) {
    case gmNext:
      if (FCursor >= rows - 1) {
        FCursor = rows;
        return grEOF;
      }
      ++FCursor;
      break;
    case gmPrior:
      if (FCursor <= 0) {
        FCursor = -1;
        return grBOF;
      }
      FCursor = std::min(FCursor, rows) - 1;
      break;
    case gmCurrent:
      if (FCursor < 0) return grBOF;
      if (FCursor >= rows) return grEOF;
      break;
  }
  static_cast<cds_detail::TClientRecord&>(buffer).Row = FCursor;
  return grOK;
}

bool TClientDataSet::GetFieldData(TField* field, Variant& value) {
  TRecordBuffer* buffer = GetActiveRecBuf();
  if (!buffer) return false;
  int row = cds_detail::RowOf(*buffer);
  size_t column = size_t(field->FieldNo() - 1);
  if (row < 0 || row >= RowCount() || column >= FPacket->Fields().size()) return false;
  const Variant& stored = FPacket->Record(size_t(row))[column];
  if (VarIsNull(stored)) return false;
  value = stored;
  return true;
}

TBookmark TClientDataSet::GetBookmarkData(const TRecordBuffer& buffer) {
  return std::to_string(cds_detail::RowOf(buffer));
}

bool TClientDataSet::BookmarkValid(const TBookmark& bookmark) {
  int row = cds_detail::BookmarkRow(bookmark);
  return Active() && row >= 0 && row < RowCount();
}

int TClientDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  if (a.empty() || b.empty()) return TDataSet::CompareBookmarks(a, b);
  int rowA = cds_detail::BookmarkRow(a);
  int rowB = cds_detail::BookmarkRow(b);
  return (rowA > rowB) - (rowA < rowB);
}

void TClientDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  if (!BookmarkValid(bookmark)) throw EDatabaseError(datatext::RecordNotFound);
  FCursor = cds_detail::BookmarkRow(bookmark);
}

void TClientDataSet::InternalSetToRecord(const TRecordBuffer& buffer) {
  FCursor = cds_detail::RowOf(buffer);
}

int TClientDataSet::ActiveRow() const {
  TRecordBuffer* buffer = GetActiveRecBuf();
  return buffer ? cds_detail::RowOf(*buffer) : -1;
}

// Rows from the first to lastRow that the filter shows.
int TClientDataSet::CountAccepted(int lastRow) {
  if (!Filtered()) return lastRow + 1;
  cds_detail::TClientRecord candidate;
  int count = 0;
  for (candidate.Row = 0; candidate.Row <= lastRow; ++candidate.Row) {
    if (RecordFilterAccepts(candidate)) ++count;
  }
  return count;
}

int TClientDataSet::RecNo() {
  CheckActive();
  int row = ActiveRow();
  return row < 0 ? 0 : CountAccepted(row);
}

int TClientDataSet::RecordCount() {
  CheckActive();
  return CountAccepted(RowCount() - 1);
}

// Numbers outside 1..RecordCount leave the dataset where it is.
void TClientDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  if (value < 1) return;
  cds_detail::TClientRecord candidate;
  int seen = 0;
  for (candidate.Row = 0; candidate.Row < RowCount(); ++candidate.Row) {
    if (RecordFilterAccepts(candidate) && ++seen == value) break;
  }
  if (seen != value) return;
  DoBeforeScroll();
  FCursor = candidate.Row;
  CursorPosChanged();
  Resync();
  DoAfterScroll();
}
