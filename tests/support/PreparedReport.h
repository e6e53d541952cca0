// Prepared reports made without the engine, for the prepared-page store's tests and for what
// reads prepared pages later (preview, print loop, exports): a report with template pages,
// bands and views whose bands are shown one by one into its store, as the engine writes them.
#pragma once

#include <memory>
#include <string>

#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"
#include "support/EngineDouble.h"

class TGraphic;

class TPreparedReport {
public:
  TPreparedReport();
  TPreparedReport(const TPreparedReport&) = delete;
  TPreparedReport& operator=(const TPreparedReport&) = delete;

  // The template. Every object belongs to the report, named by the report's rule; geometry in
  // pixels at 96 dpi relative to the parent.
  report::TvdxReportPage& AddTemplatePage();
  template <class Band>
  Band& AddBand(report::TvdxReportPage& page, double top, double height) {
    auto* band = new Band(&page);
    Place(*band, 0, top, page.Width(), height);
    return *band;
  }
  report::TvdxMemoView& AddMemo(report::TvdxBand& band, double left, double top, double width,
                                double height, const std::u16string& text);
  report::TvdxPictureView& AddPicture(report::TvdxBand& band, double left, double top, double width,
                                      double height, const TGraphic& graphic);
  report::TvdxLineView& AddLine(report::TvdxBand& band, double left, double top, double width,
                                double height);
  report::TvdxShapeView& AddShape(report::TvdxBand& band, double left, double top, double width,
                                  double height, report::TvdxShapeKind shape);

  // The run, in the engine's order: Begin copies the template pages into the store, starts
  // the pass and puts the outline at its root; NewPage, Show, OutlineItem and Anchor write the
  // pages; End finishes the store.
  void Begin();
  void NewPage(report::TvdxReportPage& page);
  // The band at top of the current page, with its views as they are now.
  void Show(report::TvdxBand& band, double top);
  // An item under the current outline item, which it becomes; OutlineUp goes back a level.
  void OutlineItem(const std::string& text, int top);
  void OutlineUp();
  void Anchor(const std::string& text, double top);
  void End();

  report::TvdxReport Report{nullptr};
  TTestEngine Engine{&Report};
  report::TvdxPreviewPages Pages{&Report};

private:
  void Place(report::TvdxComponent& object, double left, double top, double width, double height);
};

// A ready report of pageCount A4 pages: a page header with the title memo "Sample report"
// linking to "https://example.com/report", rowsPerPage master-data rows of two memos ("Row n"
// and the amount n * 10) with a 16 x 16 picture (a red dot at 1, 1) on the first row of each
// page, a page footer "Page n", an outline item "Page n" per page with the row items under it,
// and an anchor "pageN" at the top of each page. The run is finished.
void BuildSampleReport(TPreparedReport& report, int pageCount, int rowsPerPage);
