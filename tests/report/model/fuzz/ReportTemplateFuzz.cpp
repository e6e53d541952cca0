// Feeds arbitrary bytes to TvdxReport::LoadFromStream with every class of the model registered,
// as the service reads a template from a user's folder. Whatever the bytes, the load must end
// normally with its problems as lines of Errors (the report reports nothing in silent mode), and
// what it read must save and load back. A template read from our own writing must then save to
// the same bytes again: an escaping exception, a crash, a sanitizer report or a save that still
// changes on the third round is a finding. The bytes after the first zero byte, if any, are the
// parent template: the host hands it over for any ParentReport, so no file is ever read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// Reloading: the password is unshifted but never asked for, so every load goes all the way.
std::string LoadAndSave(const std::string& text, const std::string& parent) {
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.Reloading = true;
  report.OnLoadTemplate = [&parent](TvdxReport* r, const std::string&) {
    TStringStream stream(parent);
    r->LoadFromStream(stream);
  };
  TStringStream in(text);
  report.LoadFromStream(in);
  TStringStream out("");
  report.SaveToStream(out);
  return out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterReportModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string parent = zero == std::string::npos ? std::string() : input.substr(zero + 1);
  const std::string first = LoadAndSave(input.substr(0, zero), parent);
  const std::string second = LoadAndSave(first, parent);
  if (LoadAndSave(second, parent) != second) std::abort();
  return 0;
}
