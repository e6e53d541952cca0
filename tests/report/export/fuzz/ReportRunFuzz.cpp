// Loads its input as a template, as the service loads a job's template, prepares it over a small
// table "T" and exports the prepared pages to PDF, RTF and Excel in memory. The work of an input
// is bounded as the service bounds a job, through the engine's stop: the run stops once it has
// made MaxPages pages, printed MaxObjects objects or run for MaxSeconds, at the next object, script
// line or turn of a script loop. No file is read or written: every file access is refused, and a
// parent template is handed over empty. An escaping exception, a crash or a sanitizer report is a
// finding; a template the engine refuses is not.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/LibraryStart.h"
#include "platform/rtl/Streams.h"
#include "report/engine/vdxReportEngine.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"
#include "report/export/vdxrcExports.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "script/qs_library.h"
#include "script/qs_loophook.h"
#include "script/qs_script.h"
#include "support/RowsDataSet.h"

using namespace report;

namespace {

constexpr int MaxPages = 12;
constexpr int MaxObjects = 4000;
constexpr auto MaxSeconds = std::chrono::seconds(2);
constexpr int RowCount = 12;

constexpr TLibraryStart Libraries[] = {ScriptStart, ReportModelStart, ReportEngineStart,
                                       ReportExportStart};

// The columns the tests' templates read: numbers, groups of three rows, dates with missing ones
// and texts that are one number of a format or more than one.
Variant TableValue(int row, int column) {
  switch (column) {
    case 0:
      return row % 3 == 0 ? 3000 + row : 1000 + row;
    case 1:
      return "group " + std::to_string(row / 3);
    case 2:
      return row * 125 - 300;
    case 3:
      return row % 5 == 4 ? Variant() : Variant(EncodeDate(2024, 5, 1 + row));
    case 4:
      return row + 1;
    default:
      return row % 2 ? "Total: 2.039.334,62" : "1.234,5";
  }
}

// Stops the run once it has done an input's share of work.
class TWorkBound {
public:
  explicit TWorkBound(TvdxReport& report)
      : FReport(report), FEnd(std::chrono::steady_clock::now() + MaxSeconds) {
    report.OnBeforePrint = [this](TvdxReportComponent*) {
      ++FObjects;
      Check();
    };
    report.Script()->OnRunLine = [this](TqsScript&, const std::string&, const std::string&) {
      Check();
    };
    SetScriptLoopHook([this](TqsScript& script) {
      Check();
      if (FReport.Terminated()) script.Terminate();
    });
  }
  ~TWorkBound() { SetScriptLoopHook(nullptr); }
  TWorkBound(const TWorkBound&) = delete;
  TWorkBound& operator=(const TWorkBound&) = delete;

private:
  void Check() {
    if (FReport.Terminated()) return;
    TvdxCustomPreviewPages* pages = FReport.PreviewPages();
    if (FObjects > MaxObjects || std::chrono::steady_clock::now() >= FEnd ||
        (pages && pages->GetPageCount() > MaxPages))
      FReport.SetTerminated(true);
  }

  TvdxReport& FReport;
  std::chrono::steady_clock::time_point FEnd;
  int FObjects = 0;
};

void ExportInMemory(TvdxReport& report, TvdxCustomExportFilter& filter) {
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.UseFileCache = false;
  TMemoryStream out;
  filter.OutputStream = &out;
  report.Export(&filter);
  filter.OutputStream = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartLibraries(Libraries);
  SetFileAccessCheck([](const std::string& fileName, bool) {
    throw Exception("the fuzz target reads and writes no file: " + fileName);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRowsDataSet table(nullptr,
                     {{"Value", ftInteger, 0},
                      {"Group", ftString, 10},
                      {"Amount", ftInteger, 0},
                      {"Date", ftDate, 0},
                      {"N", ftInteger, 0},
                      {"Text", ftString, 40}},
                     RowCount, TableValue);
  // Outside the report, as the service's links are: a template load clears what the report owns.
  TvdxDBDataset link(nullptr);
  link.SetName("TLink");
  link.SetUserName("T");
  link.SetDataSet(&table);
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.ShowProgress = false;
  report.OnLoadTemplate = [](TvdxReport* r, const std::string&) {
    TStringStream empty("");
    r->LoadFromStream(empty);
  };
  report.DataSets()->Add(&link);

  TStringStream in(std::string(reinterpret_cast<const char*>(data), size));
  report.LoadFromStream(in);
  report.EngineOptions()->UseFileCache = false;
  report.PreviewOptions()->PictureCacheInFile = false;
  {
    TWorkBound bound(report);
    if (!report.PrepareReport(true)) return 0;
  }
  TvdxPDFExport pdf(nullptr, true);
  ExportInMemory(report, pdf);
  TvdxRTFExport rtf(nullptr, true);
  ExportInMemory(report, rtf);
  TvdxBIFFExport xls(nullptr, true);
  xls.SingleSheet = true;
  ExportInMemory(report, xls);
  return 0;
}
