// Checks at the end of the test program, before the start-up list's teardown closes what is left,
// that no test left a file open.
#include <gtest/gtest.h>

#include "dbase/GSO_DiskFile.h"

namespace {

class TDBaseEnvironment : public testing::Environment {
public:
  void TearDown() override {
    EXPECT_EQ(FileColl() ? FileColl()->Count() : 0u, 0u) << "files left open by the tests";
  }
};

testing::Environment* const DBaseEnvironment =
    testing::AddGlobalTestEnvironment(new TDBaseEnvironment);

}  // namespace
