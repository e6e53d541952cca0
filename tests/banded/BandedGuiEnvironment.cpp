// The application object of the banded test program: the progress window and the dialogs need
// one to make their windows (on Qt's offscreen platform unless the caller chose another). It
// must exist before any test runs and go before Qt's statics do, hence a gtest environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gui/Forms.h"

namespace banded_gui_environment {

class TBandedGuiEnvironment : public testing::Environment {
public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApplication = std::make_unique<TApplication>(FArgc, FArgv, false);
  }
  void TearDown() override { FApplication.reset(); }

private:
  int FArgc = 1;
  char FName[13] = "banded_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<TApplication> FApplication;
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TBandedGuiEnvironment);

}  // namespace banded_gui_environment
