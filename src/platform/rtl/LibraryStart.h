// A program's start-up list: each library that registers something (classes found by name, file
// formats, standard filters, forms) gives one entry, and a program starts its libraries lowest
// first and stops them in reverse. Nothing here knows a library; the lists live with the programs.
#pragma once

#include <span>

// One library's registrations. Register may fail halfway; Unregister undoes whatever part of it
// ran, none included, so that a failed start can always be rolled back.
struct TLibraryStart {
  void (*Register)();
  void (*Unregister)();

  bool operator==(const TLibraryStart&) const = default;
};

// Registers each library in order. When one raises, that library and the ones before it are
// unregistered in reverse order and the exception propagates.
void StartLibraries(std::span<const TLibraryStart> libraries);
// Unregisters each library in reverse order.
void StopLibraries(std::span<const TLibraryStart> libraries);
