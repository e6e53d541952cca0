// What the PDF export's tests share: a filter with a fixed identifier and clock, exports into a
// string or a scratch file, and the outside readers (qpdf, poppler) that check what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxExportPDF.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

inline constexpr const char* PdfFixedGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// A filter that shows no dialog, with the fixed GUID, under a clock fixed at 2024-03-05 14:07:09.
struct PdfTest : ::testing::Test {
  PdfTest() {
    Filter.ShowDialog = false;
    Filter.NewGuidText = [] { return std::string(PdfFixedGuid); };
    SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0); });
  }
  ~PdfTest() override { SetClock({}); }

  // The document exported into a string.
  std::string ExportToString() {
    TStringStream out;
    Filter.OutputStream = &out;
    Filter.FileName.clear();
    const bool done = R.Pages.Export(&Filter);
    Filter.OutputStream = nullptr;
    EXPECT_TRUE(done);
    return out.DataString();
  }
  // The document exported into the scratch folder; its file name.
  std::string ExportToFile(const std::string& name = "out.pdf") {
    Filter.FileName = Folder.Path + name;
    R.Pages.Export(&Filter);
    return Filter.FileName;
  }

  TPreparedReport R;
  report::TvdxPDFExport Filter{nullptr, true};
  TScratchFolder Folder;
};

// A template page without margins.
inline report::TvdxReportPage& PdfPage(TPreparedReport& r) {
  report::TvdxReportPage& page = r.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  return page;
}

// qpdf's verdict on a file: empty when it accepts it, else what it said.
inline std::string QpdfCheck(const std::string& file, const std::string& options = "") {
  int status = 0;
  const std::string output = RunTool("qpdf --check " + options + " '" + file + "' 2>&1", status);
  return status == 0 && output.find("No syntax or stream encoding errors") != std::string::npos
             ? ""
             : output;
}

// The content stream of page (from 1) as qpdf's QDF form shows it: inflated, not normalised.
inline std::string QdfPageContent(const std::string& file, int page,
                                  const std::string& options = "") {
  const std::string qdf = file + ".qdf";
  RunTool("qpdf --qdf --normalize-content=n --object-streams=disable " + options + " '" + file +
          "' '" + qdf + "'");
  const std::string text = ReadFileBytes(qdf);
  size_t at = text.find("%% Contents for page " + std::to_string(page) + "\n");
  if (at == std::string::npos) return "<no page " + std::to_string(page) + ">";
  at = text.find("stream\n", at) + 7;
  size_t end = text.find("endstream", at);
  // QDF puts a line end of its own before "endstream" when the data lacks one.
  if (end > at && text[end - 1] == '\n' && (end < at + 2 || text[end - 2] != '\r')) --end;
  return text.substr(at, end - at);
}

// The value pdfinfo gives a field ("Title", "Pages"), blanks around it dropped.
inline std::string PdfInfoField(const std::string& info, const std::string& field) {
  const size_t at = info.find("\n" + field + ":");
  if (at == std::string::npos && info.rfind(field + ":", 0) != 0) return "<no " + field + ">";
  const size_t start =
      info.find_first_not_of(' ', (at == std::string::npos ? 0 : at + 1) + field.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// Lines split at CR LF.
inline std::vector<std::string> PdfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The pixels of page (from 1) rendered by pdftoppm at 96 dpi, 0xRRGGBB each, row by row.
struct TRenderedPage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels.at(size_t(y) * size_t(Width) + size_t(x)); }
};

inline TRenderedPage RenderPage(const std::string& file, int page) {
  const std::string prefix = file + ".render";
  RunTool("pdftoppm -r 96 -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
          " '" + file + "' '" + prefix + "'");
  const std::string ppm = ReadFileBytes(prefix + ".ppm");
  TRenderedPage result;
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &result.Width, &result.Height, &maxValue,
                  &consumed) != 3)
    return result;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(ppm.data()) + consumed + 1;
  result.Pixels.resize(size_t(result.Width) * size_t(result.Height));
  if (ppm.size() < size_t(consumed) + 1 + result.Pixels.size() * 3) return {};
  for (uint32_t& pixel : result.Pixels) {
    pixel = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    p += 3;
  }
  return result;
}

// Channels of two 0xRRGGBB colours differ by at most tolerance.
inline bool NearColor(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}
