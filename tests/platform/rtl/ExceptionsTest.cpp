// The class names scripts see for the runtime's errors, and the range error's text.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace {

class ELocalError : public Exception {
public:
  using Exception::Exception;
};

TEST(Exceptions, ClassNamesComeFromTheMostDerivedType) {
  EXPECT_EQ(ExceptionClassName(Exception("x")), "Exception");
  EXPECT_EQ(ExceptionClassName(EConvertError("x")), "EConvertError");
  EXPECT_EQ(ExceptionClassName(EZeroDivide("x")), "EZeroDivide");
  EXPECT_EQ(ExceptionClassName(ELocalError("x")), "ELocalError");
  const Exception& asBase = ERangeError();
  EXPECT_EQ(ExceptionClassName(asBase), "ERangeError");
  EXPECT_EQ(asBase.Message(), "Range check error");
  EXPECT_EQ(ExceptionClassName(std::out_of_range("x")), "out_of_range");
}

}  // namespace
