// Feeds arbitrary bytes to TvdxReport::LoadFromStream with every class of the model registered,
// as the service reads a template from a user's folder. Whatever the bytes, the load must end
// normally with its problems as lines of Errors (the report reports nothing in silent mode), and
// what it read must save and load back. A template read from our own writing must then save to
// the same bytes again: an escaping exception, a crash, a sanitizer report or a save that still
// changes on the third round is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxpngimage.h"

namespace {

// Reloading: the password is unshifted but never asked for, so every load goes all the way.
std::string LoadAndSave(const std::string& text) {
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.Reloading = true;
  TStringStream in(text);
  report.LoadFromStream(in);
  TStringStream out("");
  report.SaveToStream(out);
  return out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterReportModel();
  RegisterPngImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size));
  const std::string second = LoadAndSave(first);
  if (LoadAndSave(second) != second) std::abort();
  return 0;
}
