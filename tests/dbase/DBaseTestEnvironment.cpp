// Starts the dBase library around the whole test program, as the program's start-up list does,
// and checks at its end that no test left a file open.
#include <gtest/gtest.h>

#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_DiskFile.h"

namespace {

class TDBaseEnvironment : public testing::Environment {
public:
  void SetUp() override { RegisterDBaseLibrary(); }
  void TearDown() override {
    EXPECT_EQ(FileColl() ? FileColl()->Count() : 0u, 0u) << "files left open by the tests";
    UnregisterDBaseLibrary();
  }
};

testing::Environment* const DBaseEnvironment =
    testing::AddGlobalTestEnvironment(new TDBaseEnvironment);

}  // namespace
