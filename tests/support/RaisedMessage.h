// The message of the exception a call raises, for tests whose error rows hold the expected text.
// Header only: a test program needs nothing else of the support library for it.
#pragma once

#include <string>

// The message of the E that action raises, or "(no exception)" when it raises none; another
// exception passes through.
template <typename E, typename F>
std::string MessageOf(F&& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(no exception)";
}
