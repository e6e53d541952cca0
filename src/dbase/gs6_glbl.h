// The dBase table library's global constants, its two error classes and its numbered message
// table. Every table, memo, index and file error of the library is raised from here with one of
// these texts, so a message number means the same text wherever it is raised.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

inline constexpr const char* gsLogicalTrue = "TtYyJj";
inline constexpr const char* gsLogicalFalse = "FfNn";
inline constexpr char gsEndOfFile = 0x1A;
inline constexpr const char* gsDefaultExtension = ".DBF";
// How long, in milliseconds, a writer waits for a memo, index or append lock that another
// writer holds before it gives up: the other programs sharing the files wait until they have
// it, so ten minutes unless set. For the whole process.
inline constexpr int gsDefaultLockWaitMs = 600000;
int LockWaitMs();
void SetLockWaitMs(int ms);

// Message numbers of the table (the texts are in gs6_glbl.cpp).
enum : int {
  gsmInvalidFieldValue = 65008,
  gsmFieldIncorrectType = 65009,
  gsmMemoRecordBad = 65010,
  gsmRecordNotInTable = 65011,
  gsmTableHeaderInvalid = 65012,
  gsmIndexCorrupted = 65013,
  gsmCannotFindTag = 65014,
  gsmCannotLockIndexes = 65015,
  gsmPasswordForUnencrypted = 65016,
  gsmNoPasswordForEncrypted = 65017,
  gsmFieldVarUnknown = 65024,
  gsmCannotEvaluate = 65025,
  gsmMissingParenthesis = 65026,
  gsmMissingPeriod = 65027,
  gsmMissingLiteralEnd = 65028,
  gsmExpectingLogical = 65029,
  gsmSyntaxError = 65030,
  gsmVariantTypesMismatch = 65032,
  gsmCannotSort = 65033,
  gsmSortKeyLength = 65034,
  gsmSortAfterRetrieval = 65035,
  gsmInvalidNumeric = 65036,
  gsmNumericTooBig = 65037,
  gsmInvalidDate = 65038,
  gsmNoFieldName = 65039,
  gsmErrorClose = 65040,
  gsmErrorRename = 65041,
  gsmAccessDenied = 65042,
  gsmCouldNotCreate = 65043,
  gsmRequiresFullAccess = 65044,
  gsmErrorTruncate = 65045,
  gsmErrorUnlock = 65046,
  gsmErrorWriting = 65047,
  gsmNoFunction = 65048,
  gsmArgumentNeeded = 65049,
  gsmArgumentMust = 65050,
  gsmTargetMissing = 65051,
  gsmSidesMismatch = 65052,
  gsmValueRequired = 65053,
  gsmValueRequiredFor = 65054,
  gsmSameTypeArguments = 65055,
  gsmRecordBeyondRange = 65056,
  gsmCannotDelete = 65057,
  gsmCannotRecall = 65058,
  gsmBookmarkInvalid = 65059,
  gsmRecordLocked = 65060,
  gsmMasterNoIndex = 65065,
  gsmMasterFieldMismatch = 65066,
  gsmErrorFileSize = 65067,
  gsmErrorFlush = 65068,
  gsmCannotLock = 65069,
  gsmFileNotFound = 65070,
  gsmErrorRead = 65071,
  gsmTableNameMissing = 65084,
  gsmCannotFindFile = 65085,
  gsmIndexAlreadyOpen = 65087,
};

// The text of message number, empty for a number the table does not hold.
std::string TirvaneMessage(int number);

// Every table, memo, index and file error of the library.
class ETirvaneError : public Exception {
public:
  using Exception::Exception;
  // The message number formatted with args ("%s" a text, "%d" a number).
  ETirvaneError(int number, std::initializer_list<TVarRec> args);
};

// The key checks of encrypted tables.
class ETirvaneEncryption : public Exception {
public:
  using Exception::Exception;
  ETirvaneEncryption(int number, std::initializer_list<TVarRec> args);
};

// Errors of the expression language: parsing, operand types and function arguments.
class ETirvaneExpression : public Exception {
public:
  using Exception::Exception;
  ETirvaneExpression(int number, std::initializer_list<TVarRec> args);
};
