// Feeds arbitrary bytes to TvdxPreviewPages::LoadFromStream, as the preview opens a prepared
// report a user picked, then draws every page on a recording canvas. A file that does not hold
// together must be refused with an Exception (the store left empty); a page of a file that
// loaded may still fail to rebuild with one. A crash, a sanitizer report or anything that is no
// Exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

// The tests' font set, as the test programs measure with it (the system's configuration leaks a
// little memory in fontconfig, which the leak checker would report as a finding).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("FONTCONFIG_FILE", QUELVIMO_TEST_DATA "/fonts/fonts.conf", 0);
  RegisterReportModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  TvdxPreviewPages pages(&report);
  TStringStream input(std::string(reinterpret_cast<const char*>(data), size));
  try {
    pages.LoadFromStream(input);
  } catch (const Exception&) {
    if (pages.GetPageCount() != 0 || pages.SourcePageCount() != 0) std::abort();
    return 0;
  }
  for (int i = 0; i < pages.GetPageCount(); i++) {
    TRecordingCanvas canvas;
    try {
      pages.DrawPage(i, canvas, 1, 1, 0, 0);
    } catch (const Exception&) {
    }
  }
  return 0;
}
