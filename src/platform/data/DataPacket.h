// The reader of XML data packets: the field list of METADATA and the values of ROWDATA,
// decoded from the packet's declared encoding into ANSI and converted to each field's kind.
// Read only: packets are never written. Nested datasets and change logs are not read.
#pragma once

#include <cstddef>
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

// The fields and the rows of a packet. A row missing an attribute, or holding an empty one for
// a field that is not a string, memo or blob, has Null there.
struct TDataPacket {
  std::vector<TDataPacketField> Fields;
  // Row after row, one value per field.
  std::vector<Variant> Values;
  size_t RowCount = 0;

  const Variant& Value(size_t row, size_t field) const {
    return Values[row * Fields.size() + field];
  }
};

// Parses the bytes of a packet. sourceName names it in the messages. Field types:
// "string" (WIDTH), "i2", "i4", "i8", "r8" (SUBTYPE "Money": currency), "fixed" (WIDTH,
// DECIMALS), "boolean" (TRUE/FALSE), "date" (yyyymmdd), "time" (hh:nn:ss, optionally followed
// by milliseconds), "dateTime" (yyyymmddThh:nn:ss, optionally followed by milliseconds) and
// "bin.hex" (SUBTYPE "Text": memo, otherwise blob; the value is taken as it stands). Numbers
// are read with "." as the decimal point whatever the settings. Raises EDatabaseError with
// the packet's name when the XML is not well-formed, the root is not DATAPACKET, METADATA is
// missing, a field is malformed or of another type, or a value does not fit its field.
TDataPacket ReadDataPacket(std::string_view bytes, std::string_view sourceName);
// Reads the file (ANSI name) and parses it; open errors raise EFOpenError.
TDataPacket ReadDataPacketFile(const std::string& fileName);
