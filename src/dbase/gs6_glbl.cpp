// The library's message table by number, and its lock wait. Numbers without a text of their own
// are gaps the table has always had; they give an empty text rather than another message.
#include "dbase/gs6_glbl.h"

#include <atomic>

namespace {

struct TGlblMessage {
  int Number;
  const char* Text;
};

constexpr TGlblMessage kGlblMessages[] = {
    {65008, "Invalid %s value for field %s"},
    {65009, "Field %s is the incorrect type"},
    {65010, "Memo record is bad in %s"},
    {65011, "Record number %d is not in table %s"},
    {65012, "Table Header for %s is invalid"},
    {65013, "Index file %s is corrupted"},
    {65014, "Cannot find index tag %s"},
    {65015, "Could not lock indexes for Table %s"},
    {65016, "A Password is included for unencrypted file %s"},
    {65017, "No Password for encrypted file %s"},
    {65024, "Field/variable %s is unknown"},
    {65025, "Expression cannot be evaluated"},
    {65026, "Missing closing parentheses"},
    {65027, "Missing closing period"},
    {65028, "Missing closing \"%s\" on literal"},
    {65029, "Expecting \".T.\" or \".F.\""},
    {65030, "Syntax Error in expression \"%s\""},
    {65031, "Variant type is not valid for append"},
    {65032, "Variant types mismatch for compare"},
    {65033, "Variant type cannot be sorted"},
    {65034, "Sort key length must be 1-%d bytes, is %d"},
    {65035, "Cannot add sort keys after beginning retrieval"},
    {65036, "Invalid numeric value in field %s"},
    {65037, "numeric value too big in field %s"},
    {65038, "Invalid date in field %s"},
    {65039, "There is no field name %s"},
    {65040, "Error in Close of file %s"},
    {65041, "Error on Rename of file %s"},
    {65042, "Access denied to file %s"},
    {65043, "Could not create file %s"},
    {65044, "%s requires full access to file %s"},
    {65045, "Error in Truncate of file %s"},
    {65046, "Error in Unlock of file %s"},
    {65047, "Error writing to %s"},
    {65048, "There is no function for %s"},
    {65049, "%s needed for Argument %d of %s"},
    {65050, "Argument for %s must be %s"},
    {65051, "Target value missing for %s operation"},
    {65052, "The two sides of an operation do not match"},
    {65053, "A %s value is required but invalid"},
    {65054, "A value is required for %s"},
    {65055, "All arguments for %s must be of the same type"},
    {65056, "Record request beyond range of table"},
    {65057, "Cannot delete the record"},
    {65058, "Cannot recall the record"},
    {65059, "Bookmark is invalid for table "},
    {65060, "Record is locked by another user"},
    {65061, "Table is busy building an index"},
    {65062, "Table is busy copying"},
    {65063, "Filter expression must return boolean result"},
    {65064, "Dataset not in edit or insert mode"},
    {65065, "Master/Detail relation failed, no index open for %s"},
    {65066, "Master/Detail relation failed, field missmatch for %s"},
    {65067, "Error getting FileSize for file %s"},
    {65068, "Error on Flush for file %s"},
    {65069, "Can not Lock file %s"},
    {65070, "File %s could not be found"},
    {65071, "Error on Read of file %s"},
    {65084, "Table name missing"},
    {65085, "Cannot find file %s"},
    {65086, "Error getting %s"},
    {65087, "Index file %s already open"},
};

std::string GlblFormat(int number, std::initializer_list<TVarRec> args) {
  return Format(TirvaneMessage(number), args);
}

}  // namespace

namespace {

std::atomic<int> lockWaitMs{gsDefaultLockWaitMs};

}  // namespace

int LockWaitMs() { return lockWaitMs.load(std::memory_order_relaxed); }

void SetLockWaitMs(int ms) { lockWaitMs.store(ms, std::memory_order_relaxed); }

std::string TirvaneMessage(int number) {
  for (const TGlblMessage& m : kGlblMessages)
    if (m.Number == number) return m.Text;
  return std::string();
}

ETirvaneError::ETirvaneError(int number, std::initializer_list<TVarRec> args)
    : Exception(GlblFormat(number, args)) {}

ETirvaneEncryption::ETirvaneEncryption(int number, std::initializer_list<TVarRec> args)
    : Exception(GlblFormat(number, args)) {}

ETirvaneExpression::ETirvaneExpression(int number, std::initializer_list<TVarRec> args)
    : Exception(GlblFormat(number, args)) {}
