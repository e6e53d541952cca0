// The Excel export filter: its settings, the grids fed during the page walk, and the workbook
// written in Finish.
#include "report/export/vdxExportBIFF.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxCBFF.h"
#include "report/export/vdxDraftPool.h"
#include "report/export/vdxExportFile.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportMatrix.h"
#include "report/export/vdxOLEPS.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr const char* RowHeightScaleNotPositive = "RowHeightScale must be positive";
constexpr const char* InvalidParallelPages = "Invalid value of ParallelPages property: %d";
constexpr const char* PageFailed = "%s (page %d)";
constexpr const char* RowsOnSheets =
    "%d rows, more than the %d a sheet holds: written on the sheets %s";
constexpr int32_t MaxParallelPages = 64;
constexpr int MaxPasswordLength = 255;
// The grid's cell limits: a column at most this wide, a row at most CellHeightBase divided by
// the row height scale high, so that a scaled row stays within what a sheet row holds.
constexpr double CellWidthLimit = 2000;
constexpr double CellHeightBase = 546;
// The property-set streams' names start with the character 5.
const std::u16string SummaryStreamName = u"\x05SummaryInformation";
const std::u16string DocSummaryStreamName =
    u"\x05"
    u"DocumentSummaryInformation";
// The summary's document security: no protection asked of readers.
constexpr int32_t DocumentSecurity = 0;
// Days from the file-time epoch (1601-01-01) to the date-time epoch (1899-12-30), milliseconds
// per day and file-time ticks (100 ns) per millisecond.
constexpr double FileTimeEpochDays = 109205;
constexpr double MillisecondsPerDay = 86400000;
constexpr uint64_t FileTimeTicksPerMillisecond = 10000;

// A date-time holds whole milliseconds; rounding there keeps 17:45 from becoming 17:45:00.000001.
uint64_t ToFileTime(TDateTime time) {
  return uint64_t(std::llround((time + FileTimeEpochDays) * MillisecondsPerDay)) *
         FileTimeTicksPerMillisecond;
}

}  // namespace

TvdxDraftSheet::TvdxDraftSheet(const TvdxBiffPageOptions& options,
                               std::unique_ptr<TvdxIEMatrix> grid)
    : Options(options), Grid(std::move(grid)) {
  Options.Grid = Grid.get();
}

TvdxDraftSheet::~TvdxDraftSheet() = default;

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
  FPageParent = nullptr;
  if (FGrid) return;
  FGrid = std::make_unique<TvdxIEMatrix>();
  TvdxIEMatrix& grid = *FGrid;
  grid.Inaccuracy = Inaccuracy;
  grid.IncludeNonPrintable = ExportNotPrintable;
  grid.KeepEmptyRows = !DeleteEmptyRows;
  grid.DotMatrixFonts = Report && Report->DotMatrixReport;
  grid.PictureObjects = true;
  // A hatched memo stays a text cell, its hatch the cell's fill pattern; a rotated memo a text
  // cell too; a rich-text view is drawn as a picture.
  grid.HatchAsPicture = false;
  grid.RotatedAsPicture = false;
  grid.RichTextObjects = false;
  grid.RichAsPlainText = false;
  // Pictures are recorded and drawn as PNG at the size of their cells on the sheet.
  grid.MetafilePictures = true;
  // The platform's windows live on the main thread only.
  grid.ShowProgress = ShowProgress && !Parallel();
  grid.CellWidthLimit = CellWidthLimit;
  grid.CellHeightLimit = CellHeightBase / FRowHeightScale;
  // One sheet of every page: the pages wait in a spill, not as objects, until the columns of all
  // of them are known, and then go on the sheets a few at a time.
  grid.StreamPages = SingleSheet;
  grid.SpillToFile = UseFileCache;
}

void TvdxBIFFExport::ExportObject(TvdxComponent* obj) {
  auto* view = ClassCast<TvdxView>(obj);
  if (!view) return;
  // Every view moves down by Inaccuracy, so that one at the very top of its page keeps a row of
  // its own instead of merging into the page's first edge.
  if (TvdxPage* page = PageOf(*view)) page->SetTop(Inaccuracy);
  if (!FGrid || view->Name() == "_pagebackground") return;
  if (view->Printable || ExportNotPrintable) FGrid->AddObject(view);
}

// The views of a page come band by band: their parent's page is looked for once per band.
TvdxPage* TvdxBIFFExport::PageOf(TvdxComponent& view) {
  TvdxComponent* parent = view.Parent();
  if (!parent) return view.Page();
  if (parent != FPageParent) {
    FPageParent = parent;
    FParentPage = parent->Page();
  }
  return FParentPage;
}

bool TvdxBIFFExport::Start() {
  if (FChunkSize > 0 && SingleSheet) throw Exception(GetResourceText(9161));
  FileName = ExportTargetFileName(*this, DefaultExt);
  if (FileName.empty() && !OutputStream) return false;
  SuppressPageHeadersFooters = SingleSheet || FChunkSize > 0;
  FWorkbook = std::make_unique<TBiffWorkbook>();
  FWorkbook->SetUseFileCache(UseFileCache);
  const TBiffFont& font = *FWorkbook->GetFont(0);
  FZeroWidth = font.GetTextWidth(u"0");
  FIndentUnit = font.GetTextWidth(u"   ");
  if (Parallel())
    FPool = std::make_unique<TDpDraftPool>(FParallelPages, [this](TObject& item) {
      ConvertDraft(static_cast<TvdxDraftSheet&>(item));
    });
  return true;
}

bool TvdxBIFFExport::Parallel() const {
  // Only separate pages can be converted apart: a single sheet or chunks share one grid.
  return FParallelPages > 0 && !SingleSheet && FChunkSize == 0;
}

void TvdxBIFFExport::FinishPage(TvdxPage* page, int index) {
  FPageParent = nullptr;
  auto* reportPage = ClassCast<TvdxReportPage>(page);
  if (!reportPage || !FGrid) return;
  FPageInfo = {reportPage->PaperWidth(),       reportPage->PaperHeight(), reportPage->LeftMargin,
               reportPage->RightMargin,        reportPage->TopMargin,     reportPage->BottomMargin,
               int(reportPage->Orientation()), reportPage->PageCount(),   reportPage->PaperSize()};
  TvdxBiffPageOptions options = PageOptions();
  options.PageIndex = index;
  if (FPool) {
    FPool->Add(std::make_unique<TvdxDraftSheet>(options, std::move(FGrid)));
    return;
  }
  options.Grid = FGrid.get();
  try {
    // A page of one sheet goes to the spill here, which may fail to write.
    FGrid->AddPage(int(reportPage->Orientation()), reportPage->MirrorMargins, reportPage->Width(),
                   reportPage->Height(), reportPage->LeftMargin, reportPage->TopMargin,
                   reportPage->RightMargin, reportPage->BottomMargin, index);
    if (SingleSheet || FChunkSize > 0) return;
    FGrid->Prepare();
    FWorkbook->AddSheet(ConvertPage(options, false));
  } catch (...) {
    // The page walk still calls Finish, which must not write the pages before as the export.
    Release();
    throw;
  }
  FGrid.reset();
}

TvdxBiffPageOptions TvdxBIFFExport::PageOptions() const {
  TvdxBiffPageOptions options;
  options.PageInfo = FPageInfo;
  options.Pictures = Pictures;
  options.SingleSheet = SingleSheet;
  options.Workbook = FWorkbook.get();
  options.FitPages = FitPages;
  options.IndentUnit = FIndentUnit;
  options.ZeroWidth = FZeroWidth;
  options.GridLines = GridLines;
  options.RowHeightScale = FRowHeightScale;
  options.ExportFormulas = ExportFormulas;
  return options;
}

std::unique_ptr<TBiffSheet> TvdxBIFFExport::ConvertSheet(const TvdxBiffPageOptions& options,
                                                         bool showProgress) {
  return ConvertGridToSheet(options, showProgress);
}

std::unique_ptr<TBiffSheet> TvdxBIFFExport::ConvertPage(const TvdxBiffPageOptions& options,
                                                        bool showProgress) {
  try {
    return ConvertSheet(options, showProgress);
  } catch (const Exception& e) {
    throw Exception(Format(PageFailed, {e.Message(), options.PageIndex + 1}));
  }
}

// On a worker. Whatever fails is counted done by the pool and raised again by its Flush, so a
// page never goes missing from the workbook unnoticed.
void TvdxBIFFExport::ConvertDraft(TvdxDraftSheet& draft) {
  try {
    draft.Grid->Prepare();
  } catch (const Exception& e) {
    draft.Grid.reset();
    throw Exception(Format(PageFailed, {e.Message(), draft.Options.PageIndex + 1}));
  }
  draft.Sheet = ConvertPage(draft.Options, false);
  draft.Grid.reset();
  draft.Options.Grid = nullptr;
}

void TvdxBIFFExport::AddDraftSheets() {
  FPool->Flush();
  for (int i = 0; i < FPool->DraftCount(); i++) {
    auto& draft = static_cast<TvdxDraftSheet&>(*FPool->Draft(i));
    if (draft.Sheet) FWorkbook->AddSheet(std::move(draft.Sheet));
  }
  FPool.reset();
}

// Rows past what one sheet holds go on to further sheets, named as every sheet is, and the log
// names them: a large report loses no row.
void TvdxBIFFExport::ConvertSingleSheet() {
  if (!FGrid) return;
  FGrid->Prepare();
  TvdxBiffPageOptions options = PageOptions();
  options.Grid = FGrid.get();
  options.UseFileCache = UseFileCache;
  std::string names;
  int sheets = 0;
  int rows = 0;
  try {
    rows = ConvertWindowsToSheets(options, [&](std::unique_ptr<TBiffSheet> sheet) {
      names += (names.empty() ? "" : ", ") + WideToAnsi(sheet->Name);
      FWorkbook->AddSheet(std::move(sheet));
      ++sheets;
    });
  } catch (const Exception& e) {
    throw Exception(Format(PageFailed, {e.Message(), options.PageIndex + sheets + 1}));
  }
  if (sheets > 1) WriteLogLine(FileName, Format(RowsOnSheets, {rows, BiffSheetRows, names}));
  FGrid->Clear();
}

void TvdxBIFFExport::ConvertChunks() {
  if (!FGrid) return;
  TvdxIEMatrix& grid = *FGrid;
  grid.Prepare();
  std::vector<int> pictures;
  if (Pictures)
    for (int i = 0; i < grid.ObjectCount(); i++)
      if (const TRecordedPicture* metafile = grid.GetObject(i)->Metafile(); metafile && !metafile->Empty())
        pictures.push_back(i);
  TvdxBiffPageOptions options = PageOptions();
  options.Grid = &grid;
  // A chunk larger than a sheet would drop the rows past the sheet's end.
  const int chunk = std::min(FChunkSize, BiffSheetRows);
  options.RowCount = chunk;
  options.PictureList = &pictures;
  // The last row edge closes the grid; no cell lies below it.
  const int usableRows = grid.RowCount() - 1;
  for (int first = 0; first < usableRows; first += chunk) {
    options.FirstRow = first;
    FWorkbook->AddSheet(ConvertPage(options, ShowProgress));
    options.PageIndex++;
  }
  grid.Clear();
}

void TvdxBIFFExport::Finish() {
  if (!FWorkbook) return;
  try {
    if (FPool)
      AddDraftSheets();
    else if (SingleSheet)
      ConvertSingleSheet();
    else if (FChunkSize > 0)
      ConvertChunks();
    FGrid.reset();
    WriteExportOutput(*this, [this](TStream& out) { WriteDocument(out); });
  } catch (const Exception&) {
    Release();
    throw;
  }
  Release();
  if (!OutputStream && !WalkStopped && OpenAfterExport) UiService().OpenUrl(FileName);
}

void TvdxBIFFExport::Release() {
  FPool.reset();
  FGrid.reset();
  FWorkbook.reset();
}

void TvdxBIFFExport::WriteDocument(TStream& out) {
  std::unique_ptr<TUiProgress> progress;
  if (ShowProgress) progress = UiService().BeginProgress(Report, GetResourceText(9406), 2);
  TBiffStream records(UseFileCache);
  if (!FPassword.empty()) FWorkbook->SetPassword(FPassword);
  FWorkbook->Flush(records);
  if (progress) progress->SetPosition(1);
  TCbffDocument document;
  document.Root().AddChild(u"Workbook")->SetDataSource(&records.Data());
  WriteSummary(document.Root().AddChild(SummaryStreamName)->Data());
  WriteDocSummary(document.Root().AddChild(DocSummaryStreamName)->Data());
  document.SaveToStream(out);
  if (progress) progress->SetPosition(2);
}

void TvdxBIFFExport::WriteSummary(TStream& out) const {
  TOlepsStream summary;
  TOlepsPropSet& set = *summary.AddSet(FMTID_SummaryInformation);
  set.AddString(2, Title);
  set.AddString(3, Subject);
  set.AddString(4, Author);
  set.AddString(5, Keywords);
  // The last one to save it is its author.
  set.AddString(8, Author);
  set.AddString(9, Revision);
  set.AddString(18, AppName);
  set.AddString(6, Comment);
  set.AddFileTime(12, ToFileTime(CreationTime));
  set.AddFileTime(13, ToFileTime(CreationTime));
  WriteInt32LE(*set.AddProp(19, VT_I4), DocumentSecurity);
  summary.SaveToStream(out);
}

void TvdxBIFFExport::WriteDocSummary(TStream& out) const {
  TOlepsStream summary;
  TOlepsPropSet& set = *summary.AddSet(FMTID_DocSummaryInformation);
  set.AddString(2, Category);
  set.AddString(15, Company);
  set.AddString(14, Manager);
  summary.SaveToStream(out);
}

}  // namespace report
