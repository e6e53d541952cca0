// Misuse of the workbook library's classes (writing through a record that is no longer the
// last, a count wider than its field, a read outside the data) is a programming error. It
// raises EAssertionFailed naming the module, so an export stops instead of writing a damaged
// file; nothing here is meant for bad input, which gets the system's own messages.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"

namespace report {

class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

// Raises EAssertionFailed "<message> (<unit>)".
[[noreturn]] void AssertionFailure(const char* unit, const std::string& message);

// The check of one condition; message says what was violated.
inline void vdxAssert(bool condition, const char* unit, const char* message = "Assertion failed") {
  if (!condition) AssertionFailure(unit, message);
}

}  // namespace report
