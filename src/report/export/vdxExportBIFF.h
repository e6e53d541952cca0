// The Excel export filter: prepared pages laid out on export grids, turned into worksheets of one
// workbook (a sheet per page, all pages on one sheet, or one grid cut into chunks of rows) and
// written as the "Workbook" stream of a compound file beside the two summary streams. Pages of the
// per-page layout may be converted on worker threads. The filter draws nothing itself: the grid
// lays the objects out and the conversion writes the cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/export/vdxBiffConverter.h"
#include "report/model/vdxInterfaces.h"

class TStream;

namespace report {

class TDpDraftPool;
class TvdxIEMatrix;

// A page of the parallel layout queued for a worker: its sheet options with its grid, which the
// draft owns until the worker has converted it, and then the sheet.
class TvdxDraftSheet : public TObject {
public:
  TvdxDraftSheet(const TvdxBiffPageOptions& options, std::unique_ptr<TvdxIEMatrix> grid);
  ~TvdxDraftSheet() override;

  TvdxBiffPageOptions Options;
  std::unique_ptr<TvdxIEMatrix> Grid;
  std::unique_ptr<TBiffSheet> Sheet;
};

class TvdxBIFFExport : public TvdxCustomExportFilter {
public:
  // Registers the filter unless noRegistration; DefaultExt ".xls".
  explicit TvdxBIFFExport(TComponent* owner, bool noRegistration = false);
  ~TvdxBIFFExport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The text 9151.
  std::string GetExportCaption() const override;
  // OK at once with OutputStream set; else the settings dialog (VdxExportForms): 1 for OK, 2
  // for Cancel, also when the save dialog is cancelled.
  int ShowModal() override;
  // Names the file (in the temporary folder with ExportToTemp, joined to DefaultPath when it
  // has no folder) and makes the workbook; false when there is neither a file name nor
  // OutputStream. ChunkSize with SingleSheet raises the text 9161. With SingleSheet or chunks
  // only the first page header and the last page footer are kept.
  bool Start() override;
  // Makes a grid for the page unless one is being fed; a grid converted on a worker shows no
  // progress.
  void StartPage(TvdxPage* page, int index) override;
  // Printable views (every view with ExportNotPrintable) but the page background go into the
  // grid; the view's page is first moved down by Inaccuracy.
  void ExportObject(TvdxComponent* obj) override;
  // Keeps the page's paper and margins for the sheets; in the per-page layout the page becomes a
  // sheet now, or is queued for a worker with ParallelPages.
  void FinishPage(TvdxPage* page, int index) override;
  // Waits for the workers and converts what is left into sheets and writes the compound file
  // ("Workbook" and the two summary streams) to OutputStream or the file, which is replaced; then
  // opens it with OpenAfterExport. A failure removes the partial file and is raised again.
  void Finish() override;

  // Rows per sheet of the chunked layout, 0 for none; a negative value raises the text 9160.
  int32_t ChunkSize() const { return FChunkSize; }
  void SetChunkSize(int32_t value);
  // Multiplies every row height; a value not above 0 raises.
  double RowHeightScale() const { return FRowHeightScale; }
  void SetRowHeightScale(double value);
  // Worker threads of the per-page layout, 0..64.
  int32_t ParallelPages() const { return FParallelPages; }
  void SetParallelPages(int32_t value);
  // The workbook's password, at most 255 characters (else the text 9180); empty: not encrypted.
  const std::u16string& Password() const { return FPassword; }
  void SetPassword(const std::u16string& value);

  bool SingleSheet = false;
  bool DeleteEmptyRows = false;
  bool GridLines = true;
  // The grid's merge distance in pixels.
  double Inaccuracy = 10;
  bool FitPages = false;
  bool Pictures = true;
  bool ExportFormulas = true;
  bool OpenAfterExport = false;
  // The summary texts (ANSI); empty ones are not written.
  std::string Author;
  std::string Comment;
  std::string Keywords;
  std::string Revision;
  std::string AppName;
  std::string Subject;
  std::string Category;
  std::string Company;
  std::string Title;
  std::string Manager;

protected:
  // The sheet of options' window of its prepared grid (ConvertGridToSheet); on a worker thread
  // in the parallel layout.
  virtual std::unique_ptr<TBiffSheet> ConvertSheet(const TvdxBiffPageOptions& options,
                                                   bool showProgress);

private:
  // Pages converted on workers: the per-page layout with ParallelPages.
  bool Parallel() const;
  TvdxBiffPageOptions PageOptions() const;
  // ConvertSheet, a failure naming the page.
  std::unique_ptr<TBiffSheet> ConvertPage(const TvdxBiffPageOptions& options, bool showProgress);
  void ConvertDraft(TvdxDraftSheet& draft);
  void AddDraftSheets();
  void ConvertSingleSheet();
  void ConvertChunks();
  void WriteDocument(TStream& out);
  void WriteSummary(TStream& out) const;
  void WriteDocSummary(TStream& out) const;
  void Release();
  // The page view lies on, the answer for its parent kept for the parent's other children.
  TvdxPage* PageOf(TvdxComponent& view);

  int32_t FChunkSize = 0;
  double FRowHeightScale = 1;
  int32_t FParallelPages = 0;
  std::u16string FPassword;
  std::unique_ptr<TvdxIEMatrix> FGrid;
  std::unique_ptr<TBiffWorkbook> FWorkbook;
  std::unique_ptr<TDpDraftPool> FPool;
  // The paper and margins of the last page finished.
  TvdxPageInfo FPageInfo;
  // The pixel widths of "0" and of three blanks in the workbook's first font.
  int FZeroWidth = 0;
  int FIndentUnit = 0;
  // The parent PageOf answered last, and its page; forgotten as each page starts and ends.
  TvdxComponent* FPageParent = nullptr;
  TvdxPage* FParentPage = nullptr;
};

}  // namespace report
