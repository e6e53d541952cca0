// A start-up list: libraries start lowest first and stop in reverse, and a start that fails
// leaves nothing started, the failing library's own teardown included, and passes its error on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/LibraryStart.h"

namespace {

// What the libraries below did, in order: "+a" for a's registration, "-a" for its teardown.
std::string Log;
// The library whose registration raises, after logging it; none when 0.
char Failing = 0;

template <char Name>
void Register() {
  Log += {'+', Name};
  if (Name == Failing) throw std::runtime_error(std::string("cannot start ") + Name);
}

template <char Name>
void Unregister() {
  Log += {'-', Name};
}

constexpr TLibraryStart Libraries[] = {
    {Register<'a'>, Unregister<'a'>},
    {Register<'b'>, Unregister<'b'>},
    {Register<'c'>, Unregister<'c'>},
};

TEST(LibraryStart, StartsLowestFirstAndStopsInReverse) {
  Log.clear();
  StartLibraries(Libraries);
  EXPECT_EQ(Log, "+a+b+c");
  StopLibraries(Libraries);
  EXPECT_EQ(Log, "+a+b+c-c-b-a");
}

TEST(LibraryStart, AFailedStartTearsDownTheFailingLibraryAndThoseBeforeIt) {
  const struct {
    char Failing;
    const char* Log;
  } cases[] = {
      {'a', "+a-a"},
      {'b', "+a+b-b-a"},
      {'c', "+a+b+c-c-b-a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("failing ") + c.Failing);
    Log.clear();
    Failing = c.Failing;
    try {
      StartLibraries(Libraries);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), std::string("cannot start ") + c.Failing);
    }
    EXPECT_EQ(Log, c.Log);
  }
  Failing = 0;
}

}  // namespace
