// The sample report keeps to what the store itself offers, so that readers of prepared pages
// can be tested before the engine that fills them exists.
#include "support/PreparedReport.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"

using namespace report;

TPreparedReport::TPreparedReport() {
  Pages.Engine = &Engine;
  Engine.PreviewPages = &Pages;
}

void TPreparedReport::Place(TvdxComponent& object, double left, double top, double width,
                            double height) {
  object.CreateUniqueName();
  object.SetBounds(left, top, width, height);
}

TvdxReportPage& TPreparedReport::AddTemplatePage() {
  auto* page = new TvdxReportPage(&Report);
  page->CreateUniqueName();
  return *page;
}

TvdxMemoView& TPreparedReport::AddMemo(TvdxBand& band, double left, double top, double width,
                                       double height, const std::u16string& text) {
  auto* memo = new TvdxMemoView(&band);
  Place(*memo, left, top, width, height);
  memo->SetText(text);
  return *memo;
}

TvdxPictureView& TPreparedReport::AddPicture(TvdxBand& band, double left, double top, double width,
                                             double height, const TGraphic& graphic) {
  auto* picture = new TvdxPictureView(&band);
  Place(*picture, left, top, width, height);
  picture->Picture()->SetGraphic(&graphic);
  return *picture;
}

TvdxLineView& TPreparedReport::AddLine(TvdxBand& band, double left, double top, double width,
                                       double height) {
  auto* line = new TvdxLineView(&band);
  Place(*line, left, top, width, height);
  return *line;
}

TvdxShapeView& TPreparedReport::AddShape(TvdxBand& band, double left, double top, double width,
                                         double height, TvdxShapeKind shape) {
  auto* view = new TvdxShapeView(&band);
  Place(*view, left, top, width, height);
  view->Shape = shape;
  return *view;
}

void TPreparedReport::Begin() {
  Engine.Running = true;
  Pages.Initialize();
  for (TvdxComponent* object : Report.Objects())
    if (auto* page = dynamic_cast<TvdxPage*>(object)) Pages.AddTemplatePage(page);
  Pages.StartPass();
  // As the engine does when a report page starts.
  Pages.Outline->LevelRoot();
}

void TPreparedReport::NewPage(TvdxReportPage& page) {
  Pages.AddPage(&page);
  Engine.CurY = 0;
}

void TPreparedReport::Show(TvdxBand& band, double top) {
  band.SetTop(top);
  Engine.CurY = top;
  Pages.AddObject(&band);
  Engine.CurY = top + band.Height();
}

void TPreparedReport::OutlineItem(const std::string& text, int top) {
  Pages.Outline->AddItem(text, top);
}

void TPreparedReport::OutlineUp() { Pages.Outline->LevelUp(); }

void TPreparedReport::Anchor(const std::string& text, double top) {
  Engine.CurY = top;
  Pages.AddAnchor(text);
}

void TPreparedReport::End() {
  Engine.Running = false;
  Pages.Finish();
}

void BuildSampleReport(TPreparedReport& report, int pageCount, int rowsPerPage) {
  TvdxReportPage& page = report.AddTemplatePage();
  auto& header = report.AddBand<TvdxPageHeader>(page, 0, 40);
  TvdxMemoView& title = report.AddMemo(header, 0, 0, 400, 30, u"Sample report");
  title.URL = "https://example.com/report";
  auto& data = report.AddBand<TvdxMasterData>(page, 60, 20);
  TvdxMemoView& rowText = report.AddMemo(data, 0, 0, 200, 20, u"");
  TvdxMemoView& amount = report.AddMemo(data, 220, 0, 100, 20, u"");
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(16, 16);
  bitmap.SetPixel(1, 1, clRed);
  TvdxPictureView& picture = report.AddPicture(data, 340, 2, 16, 16, bitmap);
  auto& footer = report.AddBand<TvdxPageFooter>(page, 1000, 30);
  TvdxMemoView& pageText = report.AddMemo(footer, 0, 0, 200, 20, u"");

  report.Begin();
  int row = 0;
  for (int p = 1; p <= pageCount; p++) {
    report.NewPage(page);
    report.Anchor("page" + IntToStr(p), 0);
    report.Show(header, 0);
    report.OutlineItem("Page " + IntToStr(p), 0);
    double y = 60;
    for (int r = 0; r < rowsPerPage; r++, y += 20) {
      ++row;
      rowText.SetText(u"Row " + Utf8ToWide(IntToStr(row)));
      amount.SetText(Utf8ToWide(IntToStr(row * 10)));
      picture.SetVisible(r == 0);
      report.Show(data, y);
      report.OutlineItem("Row " + IntToStr(row), int(y));
      report.OutlineUp();
    }
    report.OutlineUp();
    pageText.SetText(u"Page " + Utf8ToWide(IntToStr(p)));
    report.Show(footer, 1000);
  }
  report.End();
}
