// The Excel export filter: its settings, the grids fed during the page walk, and the workbook
// written in Finish.
#include "report/export/vdxExportBIFF.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportMatrix.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace {

constexpr const char* RowHeightScaleNotPositive = "RowHeightScale must be positive";
constexpr const char* InvalidParallelPages = "Invalid value of ParallelPages property: %d";
constexpr int32_t MaxParallelPages = 64;
constexpr int MaxPasswordLength = 255;
// The grid's cell limits: a column at most this wide, a row at most CellHeightBase divided by
// the row height scale high, so that a scaled row stays within what a sheet row holds.
constexpr double CellWidthLimit = 2000;
constexpr double CellHeightBase = 546;

}  // namespace

TvdxBIFFExport::TvdxBIFFExport(TComponent* owner, bool noRegistration)
    : TvdxCustomExportFilter(owner, noRegistration) {
  FilterDesc = "Microsoft Excel 97/2000/XP (*.xls)|*.xls|All files|*.*";
  DefaultExt = ".xls";
}

TvdxBIFFExport::~TvdxBIFFExport() = default;

TClass TvdxBIFFExport::StaticClass() {
  return DefineClass<TvdxBIFFExport, TvdxCustomExportFilter>(
      "TvdxBIFFExport", [](TClassBuilder<TvdxBIFFExport>& c) {
        using T = TvdxBIFFExport;
        c.Prop("SingleSheet", &T::SingleSheet).Default(false);
        c.Prop("ChunkSize", &T::ChunkSize, &T::SetChunkSize).Default(0);
        c.Prop("DeleteEmptyRows", &T::DeleteEmptyRows).Default(false);
        c.Prop("RowHeightScale", &T::RowHeightScale, &T::SetRowHeightScale);
        c.Prop("GridLines", &T::GridLines).Default(true);
        c.Prop("Inaccuracy", &T::Inaccuracy);
        c.Prop("FitPages", &T::FitPages).Default(false);
        c.Prop("Pictures", &T::Pictures).Default(true);
        c.Prop("ExportFormulas", &T::ExportFormulas).Default(true);
        c.Prop("OpenAfterExport", &T::OpenAfterExport).Default(false);
        c.Prop("ParallelPages", &T::ParallelPages, &T::SetParallelPages).Default(0);
        c.Prop("Password", &T::Password, &T::SetPassword);
        c.Prop("Author", &T::Author);
        c.Prop("Comment", &T::Comment);
        c.Prop("Keywords", &T::Keywords);
        c.Prop("Revision", &T::Revision);
        c.Prop("AppName", &T::AppName);
        c.Prop("Subject", &T::Subject);
        c.Prop("Category", &T::Category);
        c.Prop("Company", &T::Company);
        c.Prop("Title", &T::Title);
        c.Prop("Manager", &T::Manager);
        c.Prop("OverwritePrompt", &T::OverwritePrompt).Default(false);
      });
}

std::string TvdxBIFFExport::GetExportCaption() const { return GetResourceText(9151); }

int TvdxBIFFExport::ShowModal() {
  if (OutputStream) return mrOk;
  return VdxExportForms().ExecuteBIFFExportDialog(*this);
}

void TvdxBIFFExport::SetChunkSize(int32_t value) {
  if (value < 0) throw Exception(GetResourceText(9160));
  FChunkSize = value;
}

void TvdxBIFFExport::SetRowHeightScale(double value) {
  if (!(value > 0)) throw Exception(RowHeightScaleNotPositive);
  FRowHeightScale = value;
}

void TvdxBIFFExport::SetParallelPages(int32_t value) {
  if (value < 0 || value > MaxParallelPages) throw Exception(Format(InvalidParallelPages, {value}));
  FParallelPages = value;
}

void TvdxBIFFExport::SetPassword(const std::u16string& value) {
  if (value.size() > size_t(MaxPasswordLength))
    throw Exception(Format(GetResourceText(9180), {int(value.size()), MaxPasswordLength}));
  FPassword = value;
}

void TvdxBIFFExport::StartPage(TvdxPage*, int) {
  if (FGrid) return;
  FGrid = std::make_unique<TvdxIEMatrix>();
  TvdxIEMatrix& grid = *FGrid;
  grid.Inaccuracy = Inaccuracy;
  grid.IncludeNonPrintable = ExportNotPrintable;
  grid.KeepEmptyRows = !DeleteEmptyRows;
  grid.DotMatrixFonts = Report && Report->DotMatrixReport;
  grid.ShowProgress = ShowProgress;
  grid.CellWidthLimit = CellWidthLimit;
  grid.CellHeightLimit = CellHeightBase / FRowHeightScale;
}

void TvdxBIFFExport::ExportObject(TvdxComponent* obj) {
  auto* view = ClassCast<TvdxView>(obj);
  if (!view) return;
  // Every view moves down by Inaccuracy, so that one at the very top of its page keeps a row of
  // its own instead of merging into the page's first edge.
  if (TvdxPage* page = view->Page()) page->SetTop(Inaccuracy);
  if (!FGrid || view->Name() == "_pagebackground") return;
  if (view->Printable || ExportNotPrintable) FGrid->AddObject(view);
}
