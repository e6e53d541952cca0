// The installed canvas backend. One per program, set by its start-up list before anything draws
// (or by the program's loader when something first draws) and taken away after everything has, so
// a plain pointer and the loader are all the state there is.
#include "platform/graphics/CanvasDevices.h"

#include "platform/rtl/Exceptions.h"

namespace {

TCanvasDevices* Installed = nullptr;
std::function<void()>& Loader() {
  static std::function<void()> loader;
  return loader;
}

}  // namespace

TCanvasDevices& CanvasDevices() {
  if (!Installed && Loader()) Loader()();
  if (!Installed)
    throw EInvalidOperation("This program has no painting backend: its start-up list lacks one");
  return *Installed;
}

TCanvasDevices* SetCanvasDevices(TCanvasDevices* devices) {
  TCanvasDevices* previous = Installed;
  Installed = devices;
  return previous;
}

void SetCanvasDevicesLoader(std::function<void()> loader) { Loader() = std::move(loader); }
