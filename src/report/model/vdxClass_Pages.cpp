#include "report/model/vdxClass_Pages.h"

#include <cmath>
#include <utility>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

double RoundTo8Decimals(double value) { return std::round(value * 1e8) / 1e8; }

std::function<TvdxPrinterDefaults()>& PrinterDefaultsFunc() {
  static std::function<TvdxPrinterDefaults()> func;
  return func;
}

std::function<void(const std::string&)>& SelectPrinterFunc() {
  static std::function<void(const std::string&)> func;
  return func;
}

// Bands that span the page whatever its columns.
bool IsPageWideBand(const TvdxComponent* band) {
  return dynamic_cast<const TvdxNullBand*>(band) || dynamic_cast<const TvdxReportSummary*>(band) ||
         dynamic_cast<const TvdxPageHeader*>(band) || dynamic_cast<const TvdxPageFooter*>(band) ||
         dynamic_cast<const TvdxReportTitle*>(band) || dynamic_cast<const TvdxOverlay*>(band);
}

}  // namespace

bool LookupPaperSize(int paperSize, double& width, double& height) {
  int tenthsWide = 0;
  int tenthsHigh = 0;
  if (!::LookupPaperSize(paperSize, tenthsWide, tenthsHigh)) return false;
  width = tenthsWide / 10.0;
  height = tenthsHigh / 10.0;
  return true;
}

void SetPrinterDefaultsFunc(std::function<TvdxPrinterDefaults()> func) {
  PrinterDefaultsFunc() = std::move(func);
}

TvdxPrinterDefaults CurrentPrinterDefaults() {
  const auto& func = PrinterDefaultsFunc();
  return func ? func() : TvdxPrinterDefaults{};
}

void SetSelectPrinterFunc(std::function<void(const std::string& name)> func) {
  SelectPrinterFunc() = std::move(func);
}

void SelectCurrentPrinter(const std::string& name) {
  if (const auto& func = SelectPrinterFunc()) func(name);
}

// ---- TvdxReportPage

TvdxReportPage::TvdxReportPage(TComponent* owner)
    : TvdxPage(owner), FBackground(std::make_unique<TvdxPictureView>(nullptr)) {
  FBackground->Color = clTransparent;
  FBackground->KeepAspectRatio = false;
  SetBaseName("Page");
  UpdateDimensions();
}

// Subreports that print this page may be among the children freed after this body; marked as
// being destroyed, the page is no longer unlinked by them as a report page. The free
// notifications clear both links otherwise.
TvdxReportPage::~TvdxReportPage() {
  Destroying();
  SetDataSet(nullptr);
}

TClass TvdxReportPage::StaticClass() {
  return DefineClass<TvdxReportPage, TvdxPage>(
      "TvdxReportPage", [](TClassBuilder<TvdxReportPage>& c) {
        using P = TvdxReportPage;
        c.Prop("Font", &P::Font, &P::SetFont).Stored(&P::IsFontStored);
        c.Prop("ParentFont", &P::ParentFont, &P::SetParentFont).Default(true);
        // Read in this order, the setters rebuild the page: the turn first (before the
        // margins it rotates), the sizes, then the paper number (absent for A4), which takes
        // its table size again unless it is custom; columns after paper and margins.
        c.Prop("Orientation", &P::Orientation, &P::SetOrientation).Default(poPortrait);
        c.Prop("PaperWidth", &P::PaperWidth, &P::SetPaperWidth);
        c.Prop("PaperHeight", &P::PaperHeight, &P::SetPaperHeight);
        c.Prop("PaperSize", &P::PaperSize, &P::SetPaperSize).Default(9);
        c.Prop("LeftMargin", &P::LeftMargin);
        c.Prop("RightMargin", &P::RightMargin);
        c.Prop("TopMargin", &P::TopMargin);
        c.Prop("BottomMargin", &P::BottomMargin);
        c.Prop("MirrorMargins", &P::MirrorMargins).Default(false);
        c.Prop("Columns", &P::Columns, &P::SetColumns).Default(0);
        c.Prop("ColumnWidth", &P::ColumnWidth);
        c.Prop("ColumnPositions", &P::ColumnPositions, &P::SetColumnPositions);
        c.Prop("Bin", &P::Bin).Default(7);
        c.Prop("BinOtherPages", &P::BinOtherPages).Default(7);
        c.Prop("Duplex", &P::Duplex).Default(dmNone);
        c.Prop("PageCount", &P::PageCount, &P::SetPageCount).Default(1);
        c.Prop("EndlessHeight", &P::EndlessHeight).Default(false);
        c.Prop("EndlessWidth", &P::EndlessWidth).Default(false);
        c.Prop("LargeDesignHeight", &P::LargeDesignHeight).Default(false);
        c.Prop("OutlineText", &P::OutlineText);
        c.Prop("PrintIfEmpty", &P::PrintIfEmpty).Default(true);
        c.Prop("PrintOnPreviousPage", &P::PrintOnPreviousPage).Default(false);
        c.Prop("ResetPageNumbers", &P::ResetPageNumbers).Default(false);
        c.Prop("TitleBeforeHeader", &P::TitleBeforeHeader).Default(true);
        c.Prop("Color", &P::Color, &P::SetColor).TypeName("TColor").Default(clTransparent);
        c.Prop("Frame", &P::Frame, &P::SetFrame);
        c.Prop("BackPicture", &P::BackPicture, &P::SetBackPicture);
        c.Prop("BackPictureVisible", &P::BackPictureVisible).Default(true);
        c.Prop("BackPicturePrintable", &P::BackPicturePrintable).Default(true);
        c.Prop("DataSet", &P::DataSet, &P::SetDataSet);
        c.Prop("DataSetName", &P::DataSetName, &P::SetDataSetName);
        c.Prop("HGuides", &P::HGuides, &P::SetHGuides);
        c.Prop("VGuides", &P::VGuides, &P::SetVGuides);
        c.Prop("OnAfterPrint", &P::OnAfterPrint).TypeName("TvdxNotifyEvent");
        c.Prop("OnBeforePrint", &P::OnBeforePrint).TypeName("TvdxNotifyEvent");
        c.Prop("OnManualBuild", &P::OnManualBuild).TypeName("TvdxNotifyEvent");
      });
}

void TvdxReportPage::Notification(TComponent* component, TOperation operation) {
  TvdxPage::Notification(component, operation);
  if (operation != opRemove) return;
  FDataSetLink.Forget(component);
  if (component == static_cast<TComponent*>(FSubReport)) FSubReport = nullptr;
}

void TvdxReportPage::SetSubReport(TvdxSubreport* value) {
  if (FSubReport) FSubReport->RemoveFreeNotification(this);
  FSubReport = value;
  if (FSubReport) FSubReport->FreeNotification(this);
}

std::string TvdxReportPage::GetObjectCaption() const { return GlobalResources().Get("obRepPage"); }

TColor TvdxReportPage::Color() const { return FBackground->Color; }

void TvdxReportPage::SetColor(TColor value) { FBackground->Color = value; }

TvdxFrame* TvdxReportPage::Frame() const { return FBackground->Frame(); }

void TvdxReportPage::SetFrame(const TvdxFrame* value) { FBackground->SetFrame(value); }

TPicture* TvdxReportPage::BackPicture() const { return FBackground->Picture(); }

void TvdxReportPage::SetBackPicture(const TPicture* value) { FBackground->SetPicture(value); }

void TvdxReportPage::DrawBackground(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                                    double offsetY) {
  FBackground->SetWidth((FPaperWidth - LeftMargin - RightMargin) * PixelsPerMillimetre);
  FBackground->SetHeight((FPaperHeight - TopMargin - BottomMargin) * PixelsPerMillimetre);
  if (!BackPictureVisible || (IsPrinting && !BackPicturePrintable)) return;
  FBackground->Draw(canvas, scaleX, scaleY, offsetX + scaleX * LeftMargin * PixelsPerMillimetre,
                    offsetY + scaleY * TopMargin * PixelsPerMillimetre);
}

void TvdxReportPage::SetPaperSize(int32_t value) {
  FPaperSize = value;
  if (value >= CustomPaperSize) return;
  double width = 0;
  double height = 0;
  if (LookupPaperSize(value, width, height)) {
    if (FOrientation == poLandscape) std::swap(width, height);
    FPaperWidth = width;
    FPaperHeight = height;
  }
  UpdateDimensions();
}

void TvdxReportPage::SetPaperWidth(double value) {
  FPaperWidth = RoundTo8Decimals(value);
  if (!IsLoading()) FPaperSize = CustomPaperSize;
  UpdateDimensions();
}

void TvdxReportPage::SetPaperHeight(double value) {
  FPaperHeight = RoundTo8Decimals(value);
  if (!IsLoading()) FPaperSize = CustomPaperSize;
  UpdateDimensions();
}

void TvdxReportPage::SetSizeAndDimensions(int32_t size, double width, double height) {
  FPaperSize = size;
  FPaperWidth = RoundTo8Decimals(width);
  FPaperHeight = RoundTo8Decimals(height);
  UpdateDimensions();
}

void TvdxReportPage::UpdateDimensions() {
  SetWidth(std::round(FPaperWidth * PixelsPerMillimetre));
  SetHeight(std::round(FPaperHeight * PixelsPerMillimetre));
}

void TvdxReportPage::SetOrientation(TPrinterOrientation value) {
  if (value != FOrientation) {
    std::swap(FPaperWidth, FPaperHeight);
    const double left = LeftMargin;
    const double right = RightMargin;
    const double top = TopMargin;
    const double bottom = BottomMargin;
    if (value == poLandscape) {
      LeftMargin = top;
      RightMargin = bottom;
      TopMargin = right;
      BottomMargin = left;
    } else {
      LeftMargin = bottom;
      RightMargin = top;
      TopMargin = left;
      BottomMargin = right;
    }
    UpdateDimensions();
  }
  FOrientation = value;
}

void TvdxReportPage::LoadPrinterDefaults() {
  LeftMargin = RightMargin = TopMargin = BottomMargin = 10;
  const TvdxPrinterDefaults defaults = CurrentPrinterDefaults();
  FPaperSize = defaults.PaperSize;
  FPaperWidth = defaults.PaperWidth;
  FPaperHeight = defaults.PaperHeight;
  FOrientation = defaults.Orientation;
  UpdateDimensions();
}

void TvdxReportPage::SetColumns(int32_t value) {
  FColumns = value;
  FColumnPositions->Clear();
  if (value <= 0) return;
  ColumnWidth = (FPaperWidth - LeftMargin - RightMargin) / value;
  for (int i = 0; i < value; ++i) FColumnPositions->Add(FloatToStr(i * ColumnWidth));
}

void TvdxReportPage::SetPageCount(int32_t value) {
  if (value >= 1) FPageCount = value;
}

void TvdxReportPage::ClearGuides() {
  FHGuides->Clear();
  FVGuides->Clear();
}

TvdxComponent* TvdxReportPage::FindBand(TClass cls) const {
  for (TvdxComponent* child : Objects())
    if (child->InheritsFrom(cls)) return child;
  return nullptr;
}

void TvdxReportPage::AlignChildren() {
  SetWidth((FPaperWidth - LeftMargin - RightMargin) * PixelsPerMillimetre);
  SetHeight((FPaperHeight - TopMargin - BottomMargin) * PixelsPerMillimetre);
  TvdxPage::AlignChildren();
  for (TvdxComponent* child : Objects()) {
    auto* band = dynamic_cast<TvdxBand*>(child);
    if (!band) continue;
    if (band->Vertical)
      band->SetHeight(Height() - band->Top());
    else if (FColumns > 1 && !IsPageWideBand(band))
      band->SetWidth(ColumnWidth * PixelsPerMillimetre);
    else
      band->SetWidth(Width() - band->Left());
    band->AlignChildren();
  }
  UpdateDimensions();
}

// ---- TvdxDataPage

TvdxDataPage::TvdxDataPage(TComponent* owner) : TvdxPage(owner) { SetBounds(0, 0, 1000, 1000); }

TClass TvdxDataPage::StaticClass() {
  return DefineClass<TvdxDataPage, TvdxPage>("TvdxDataPage", [](TClassBuilder<TvdxDataPage>& c) {
    using P = TvdxDataPage;
    c.Prop("Left", &P::Left, &P::SetLeft);
    c.Prop("Top", &P::Top, &P::SetTop);
    c.Prop("Width", &P::Width, &P::SetWidth);
    c.Prop("Height", &P::Height, &P::SetHeight);
  });
}

std::string TvdxDataPage::GetObjectCaption() const { return GlobalResources().Get("obDataPage"); }

}  // namespace report
