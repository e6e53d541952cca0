// Runs the graphics tests the same way outside CTest: the project's fontconfig file and Qt's
// offscreen platform, unless the caller chose otherwise. Both must be set before the first
// font lookup, hence a static initializer.
#include <cstdlib>

namespace {

const bool EnvironmentReady = [] {
  setenv("FONTCONFIG_FILE", QUELVIMO_TEST_DATA "/fonts/fonts.conf", 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

}  // namespace
