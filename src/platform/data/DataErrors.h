// The error class of the data-access layer and its message texts. Datasets, fields, data
// sources and the packet reader raise EDatabaseError with these texts; nothing here shows an
// error to anyone.
#pragma once

#include "platform/rtl/Exceptions.h"

namespace datatext {
inline constexpr const char* FieldNotFound = "Field '%s' not found";
inline constexpr const char* FieldTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* DataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* DataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* RecordNotFound = "Record not found";
inline constexpr const char* FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* DataSetMissing = "Field '%s' has no dataset";
inline constexpr const char* FieldNameMissing = "Field name missing";
inline constexpr const char* DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* FieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* InvalidIntegerValue =
    "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* InvalidFloatValue =
    "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* InvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* FieldRangeError =
    "%g is not a valid value for field '%s'. The allowed range is %g to %g";
inline constexpr const char* CircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* LookupInfoIncomplete =
    "Lookup information for field '%s' is incomplete";
inline constexpr const char* MissingDataPacket = "Missing data provider or data packet";

// Texts of the packet reader; the first argument names the packet (its file name).
inline constexpr const char* PacketNotWellFormed =
    "Data packet %s is not well-formed XML: %s at byte %d";
inline constexpr const char* PacketBadEncoding =
    "Data packet %s is not valid %s: byte %d (0x%.2X) is no character of it";
inline constexpr const char* PacketNotDataPacket = "Data packet %s has no DATAPACKET root element";
inline constexpr const char* PacketNoMetadata = "Data packet %s has no METADATA";
inline constexpr const char* PacketUnknownEncoding =
    "Data packet %s declares the unknown encoding '%s'";
inline constexpr const char* PacketFieldWithoutName = "Data packet %s has a FIELD without attrname";
inline constexpr const char* PacketBadFieldType =
    "Data packet %s: field '%s' has the unsupported type '%s'";
inline constexpr const char* PacketBadFieldAttribute =
    "Data packet %s: field '%s' has the invalid %s '%s'";
inline constexpr const char* PacketTooLarge = "Data packet %s holds more than %d records";
inline constexpr const char* PacketElementTooLarge =
    "Data packet %s: the element at byte %d is longer than %d bytes";
inline constexpr const char* PacketBadValue =
    "Data packet %s: '%s' is not a valid %s value for field '%s' in row %d";
}  // namespace datatext

class EDatabaseError : public Exception {
public:
  using Exception::Exception;
};
