// The painting backend over Qt's paint devices, installed for the graphics core by the start-up
// list of a program that paints: pixels through an image over the caller's memory, PDF pages
// through Qt's PDF paint device.
#pragma once

#include "platform/rtl/LibraryStart.h"

// Installs the backend.
void RegisterGraphicsQt();
// Puts back the backend that was installed before.
void UnregisterGraphicsQt();

inline constexpr TLibraryStart GraphicsQtStart{RegisterGraphicsQt, UnregisterGraphicsQt};
