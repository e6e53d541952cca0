// Feeds arbitrary bytes to the template reader as a whole template and as one object line, over
// the test classes of every property kind. What was read must write out again and read back; the
// system's exceptions for bad input are accepted answers, a crash, a sanitizer report or another
// exception is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../TemplateFixtures.h"
#include "platform/rtl/Streams.h"

using namespace report;

namespace {

std::string Rewrite(TTplReport& report) {
  TStringStream out;
  TvdxXMLSerializer writer(&out);
  writer.WriteComponentTree(&report, true, nullptr, false);
  return out.DataString();
}

void ReadTemplate(TTplReport& report, const std::string& text) {
  TStringStream in(text);
  TvdxXMLSerializer reader(&in);
  reader.LookupRoot = &report;
  report.CurrentSerializer = &reader;
  try {
    reader.ReadComponentTree(&report, nullptr);
  } catch (const Exception&) {
  }
  report.CurrentSerializer = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterTemplateFixtures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    TTplReport report(nullptr);
    ReadTemplate(report, text);
    TTplReport again(nullptr);
    ReadTemplate(again, Rewrite(report));
    Rewrite(again);
  }
  TTplReport owner(nullptr);
  TvdxXMLSerializer line(nullptr);
  try {
    line.ReadComponentText(&owner, text, false);
  } catch (const Exception&) {
  }
  return 0;
}
