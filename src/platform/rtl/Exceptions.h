// The error classes of the runtime layer: one base carrying the formatted message, and the
// runtime's own failures with the texts users of the original system saw. Subsystems derive
// their own classes from Exception; nothing here shows an error to anyone.
#pragma once

#include <exception>
#include <string>

// Runtime message texts, used exactly as they stand.
namespace rtltext {
inline constexpr const char* InvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* InvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* InvalidDate = "'%s' is not a valid date";
inline constexpr const char* InvalidTime = "'%s' is not a valid time";
inline constexpr const char* InvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* InvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* ArgumentMissing = "No argument for format '%s'";
inline constexpr const char* DateEncodeError = "Invalid argument to date encode";
inline constexpr const char* TimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* InvalidVarCast = "Invalid variant type conversion";
inline constexpr const char* InvalidVarOp = "Invalid variant operation";
inline constexpr const char* VarTypeCouldNotConvert =
    "Could not convert variant of type (%s) into type (%s)";
inline constexpr const char* VarArrayBounds = "Variant or safe array index out of bounds";
inline constexpr const char* VarNotArray = "Variant is not an array";
inline constexpr const char* VarArrayCreateError = "Error creating variant or safe array";
inline constexpr const char* OperationAborted = "Operation aborted";
inline constexpr const char* OutOfResources = "Out of system resources";
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* DivByZero = "Division by zero";
inline constexpr const char* IntOverflow = "Integer overflow";
inline constexpr const char* RangeError = "Range check error";
inline constexpr const char* Overflow = "Floating point overflow";
inline constexpr const char* InOutError = "I/O error %d";
inline constexpr const char* OSError = "System Error.  Code: %d.\n%s";
inline constexpr const char* FOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* FCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* SeekError = "Stream seek error";
inline constexpr const char* MemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* DuplicateString = "String list does not allow duplicates";
inline constexpr const char* SortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SharingViolation =
    "The process cannot access the file because it is being used by another process";
inline constexpr const char* IniFileWriteError = "Unable to write to %s";
inline constexpr const char* IniFileLineBreak = "Line break in a section, key or value for %s";
}  // namespace rtltext

// Base of every error the system raises. The message is ANSI (Windows-1252) text.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}

  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

// The silent abort: ends an operation on purpose; handlers catch it and show nothing.
class EAbort : public Exception {
public:
  EAbort() : Exception(rtltext::OperationAborted) {}
  using Exception::Exception;
};

class EConvertError : public Exception { public: using Exception::Exception; };
class EVariantError : public Exception { public: using Exception::Exception; };
class EVariantTypeCastError : public EVariantError { public: using EVariantError::EVariantError; };
class EOutOfResources : public Exception { public: using Exception::Exception; };
class EOutOfMemory : public Exception {
public:
  using Exception::Exception;
};
// An operation the object's state does not allow (a canvas without a device asked to draw).
class EInvalidOperation : public Exception { public: using Exception::Exception; };
class EListError : public Exception { public: using Exception::Exception; };
class EStringListError : public EListError { public: using EListError::EListError; };
class EStreamError : public Exception { public: using Exception::Exception; };
class EFOpenError : public EStreamError { public: using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EWriteError : public EStreamError { public: using EStreamError::EStreamError; };

class EIntError : public Exception { public: using Exception::Exception; };
class EDivByZero : public EIntError { public: using EIntError::EIntError; };
class EIntOverflow : public EIntError { public: using EIntError::EIntError; };
// "Range check error": an index or value outside the range its target allows.
class ERangeError : public EIntError {
public:
  ERangeError() : EIntError(rtltext::RangeError) {}
  using EIntError::EIntError;
};
// "Stack overflow": nesting deeper than a limit (a fixed depth, or the stack a thread has left),
// refused before the real stack runs out.
class EStackOverflow : public Exception { public: using Exception::Exception; };
class EMathError : public Exception { public: using Exception::Exception; };
class EZeroDivide : public EMathError { public: using EMathError::EMathError; };
class EOverflow : public EMathError { public: using EMathError::EMathError; };

// A failed operating-system call; ErrorCode is the errno value.
class EOSError : public Exception {
public:
  EOSError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

// An input/output failure of the file layer; ErrorCode is the errno value.
class EInOutError : public Exception {
public:
  EInOutError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

// The class name of the error's most derived type ("EConvertError", "Exception"), without the
// namespaces it is declared in; what scripts see as an exception's class.
std::string ExceptionClassName(const std::exception& error);

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

// Raises EOSError for the calling thread's errno, with the system's description.
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(int errorCode);
