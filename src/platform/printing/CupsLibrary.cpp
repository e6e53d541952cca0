// Loading the print server's client library on first use.
#include "platform/printing/CupsLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/printing/Printers.h"
#include "platform/rtl/Format.h"

namespace printing_detail {

namespace {

constexpr const char* LibraryNotLoaded = "The print library %s could not be loaded: %s";

std::string LoaderReason() {
  const char* reason = dlerror();
  return reason ? reason : "";
}

}  // namespace

TCupsLibrary LoadCupsLibrary(const char* fileName) {
  void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw EPrinter(Format(LibraryNotLoaded, {std::string(fileName), LoaderReason()}));
  TCupsLibrary library;
#define QUELVIMO_CUPS_LOAD(name)                                               \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));    \
  if (!library.name) {                                                         \
    const std::string reason = LoaderReason();                                 \
    dlclose(handle);                                                           \
    throw EPrinter(Format(LibraryNotLoaded, {std::string(fileName), reason})); \
  }
  QUELVIMO_CUPS_FUNCTIONS(QUELVIMO_CUPS_LOAD)
#undef QUELVIMO_CUPS_LOAD
  return library;
}

const TCupsLibrary& Cups() {
  // An initialisation that throws is not done: the next call tries again and raises again.
  static const TCupsLibrary library = LoadCupsLibrary(CupsLibraryName);
  return library;
}

}  // namespace printing_detail
