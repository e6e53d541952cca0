// The one place that formats an assertion failure of the workbook library.
#include "report/export/vdxAssert.h"

namespace report {

void AssertionFailure(const char* unit, const std::string& message) {
  throw EAssertionFailed(message + " (" + unit + ")");
}

}  // namespace report
