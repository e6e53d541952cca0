// The client dataset of slip packets: a read-only dataset over the rows of an XML data packet,
// each row read from the packet when the cursor reaches it. Persistent fields declared on it are
// checked against the packet's fields by name and kind when it opens. No editing, no change
// log, no saving.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"

class TStream;

class TClientDataSet : public TDataSet {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  // The packet Open reads when no packet was loaded; ANSI file name.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view fileName) { FFileName = fileName; }
  // Close, read the packet, open. Errors leave the dataset closed. A file stays open until the
  // dataset closes; a stream's bytes are copied. sourceName, when not empty, names the file in
  // the messages.
  void LoadFromFile(const std::string& fileName, std::string_view sourceName = {});
  void LoadFromStream(TStream& stream);

  int RecNo() override;
  void SetRecNo(int value) override;
  int RecordCount() override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override;
  bool CanModify() override { return false; }
  // Describes the packet loaded or, when closed, the one FileName names.
  void InitFieldDefs() override;

protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  // Raises EDatabaseError "Missing data provider or data packet" without packet or FileName.
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = RowCount(); }
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override;
  bool GetFieldData(TField* field, Variant& value) override;
  TBookmark GetBookmarkData(const TRecordBuffer& buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalSetToRecord(const TRecordBuffer& buffer) override;

private:
  void LoadPacket(std::unique_ptr<TDataPacketReader> packet);
  int RowCount() const { return FPacket ? int(FPacket->RecordCount()) : 0; }
  int ActiveRow() const;
  int CountAccepted(int lastRow);

  std::string FFileName;
  std::unique_ptr<TDataPacketReader> FPacket;
  // -1 before the first row, RowCount after the last.
  int FCursor = -1;
};
