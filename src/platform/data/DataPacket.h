// The reader of XML data packets: the field list of METADATA and the records of ROWDATA,
// decoded from the packet's declared encoding into ANSI and converted to each field's kind.
// Records are read from the packet when asked for, so what the reader holds at once is one
// record, however many the packet has. Read only: packets are never written. Nested datasets
// and change logs are not read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/rtl/Variant.h"

// One FIELD of the packet. Name is the "fieldname" attribute when present, else "attrname";
// AttrName is the ROW attribute that holds its values.
struct TDataPacketField {
  std::string Name;
  std::string AttrName;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int Precision = 0;
};

// An open packet. Opening reads it through once: its fields, where each record starts, and
// every value checked against its field, so that a damaged packet fails to open instead of
// halfway through a job. A record is read again from the packet when it is asked for.
//
// Field types: "string" (WIDTH), "i2", "i4", "i8", "r8" (SUBTYPE "Money": currency), "fixed"
// (WIDTH, DECIMALS), "boolean" (TRUE/FALSE), "date" (yyyymmdd), "time" (hh:nn:ss, optionally
// followed by milliseconds), "dateTime" (yyyymmddThh:nn:ss, optionally followed by
// milliseconds) and "bin.hex" (SUBTYPE "Text": memo, otherwise blob; the value is taken as it
// stands). Numbers are read with "." as the decimal point whatever the settings. Opening
// raises EDatabaseError with the packet's name when the XML is not well-formed, the root is not
// DATAPACKET, METADATA is missing, a field is malformed or of another type, a value does not
// fit its field, one element (the field list, a record) is longer than MaxElementBytes, or the
// packet has more records than a record number counts.
class TDataPacketReader {
public:
  static constexpr size_t MaxElementBytes = size_t(16) * 1024 * 1024;

  // Opens the file (ANSI name) and keeps it open for the reader's life; open errors raise
  // EFOpenError. sourceName, when not empty, names it in the messages instead.
  static std::unique_ptr<TDataPacketReader> OpenFile(const std::string& fileName,
                                                     std::string_view sourceName = {});
  // A packet in memory; sourceName names it in the messages.
  static std::unique_ptr<TDataPacketReader> FromBytes(std::string bytes,
                                                      std::string_view sourceName);
  ~TDataPacketReader();

  const std::vector<TDataPacketField>& Fields() const;
  size_t RecordCount() const;
  // The values of a record (from 0), one per field: Null where the record lacks the attribute,
  // or holds an empty one for a field that is not a string, memo or blob. Valid until the next
  // call. Raises EDatabaseError when the packet no longer holds the record it was opened with.
  const std::vector<Variant>& Record(size_t record);

private:
  class TScanner;
  explicit TDataPacketReader(std::unique_ptr<TScanner> scanner);

  std::unique_ptr<TScanner> FScanner;
};
