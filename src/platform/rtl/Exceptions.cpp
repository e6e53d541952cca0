// The operating-system error helpers; the classes themselves are header-only.
#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <cstring>

#include "platform/rtl/Format.h"

void RaiseLastOSError() { RaiseLastOSError(errno); }

void RaiseLastOSError(int errorCode) {
  throw EOSError(Format(rtltext::OSError, {errorCode, std::string(std::strerror(errorCode))}),
                 errorCode);
}
