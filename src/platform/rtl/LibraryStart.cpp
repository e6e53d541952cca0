// The start and stop of a start-up list, so that every program rolls a failed start back in the
// same way.
#include "platform/rtl/LibraryStart.h"

#include <cstddef>

void StartLibraries(std::span<const TLibraryStart> libraries) {
  std::size_t started = 0;
  try {
    for (; started < libraries.size(); ++started) libraries[started].Register();
  } catch (...) {
    // The failing library may have registered part of itself: its teardown runs too.
    StopLibraries(libraries.first(started + 1));
    throw;
  }
}

void StopLibraries(std::span<const TLibraryStart> libraries) {
  for (auto library = libraries.rbegin(); library != libraries.rend(); ++library)
    library->Unregister();
}
