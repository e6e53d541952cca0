// Feeds arbitrary bytes to the version note reader as an executable's image. Any answer is
// accepted (a version or none); a crash, a sanitizer report or an exception is a finding,
// since the reader promises to raise nothing for damaged files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Streams.h"
#include "service/jobs/BuildInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream image(std::string(reinterpret_cast<const char*>(data), size));
  ReadBuildInfo(image);
  return 0;
}
