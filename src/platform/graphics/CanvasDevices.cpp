// The installed canvas backend. One per program, set by its start-up list before anything draws
// and taken away after everything has, so a plain pointer is all the state there is.
#include "platform/graphics/CanvasDevices.h"

#include "platform/rtl/Exceptions.h"

namespace {

TCanvasDevices* Installed = nullptr;

}  // namespace

TCanvasDevices& CanvasDevices() {
  if (!Installed)
    throw EInvalidOperation("This program has no painting backend: its start-up list lacks one");
  return *Installed;
}

TCanvasDevices* SetCanvasDevices(TCanvasDevices* devices) {
  TCanvasDevices* previous = Installed;
  Installed = devices;
  return previous;
}
