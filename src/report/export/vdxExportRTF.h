// The RTF export filter: every prepared page goes into one export grid, which is written as one
// RTF document of table rows (a grid row a table row, a grid object a cell merged down the rows
// it spans, pictures embedded in their cells). The grid holds its pages in a spill and brings
// them back a few at a time: a walk over them collects the font and colour tables, and each
// pass of rows walks them again. Each page is a table of its own that a small
// paragraph ends; the next page breaks before its first row, or starts a section carrying its
// size and margins when they differ. Page header and footer bands may become real RTF headers
// and footers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtti/Enumerations.h"
#include "report/export/vdxGML.h"
#include "report/export/vdxImageConverter.h"
#include "report/model/vdxInterfaces.h"

class TStream;
class TUiProgress;

namespace report {

class TvdxIEMatrix;
class TvdxIEMStyle;
struct TvdxIEMObject;

PUBLISHED_ENUM(TvdxHeaderFooterMode, hfText, hfPrint, hfNone);

class TvdxRTFExport : public TvdxCustomExportFilter {
public:
  // Registers the filter unless noRegistration; FilterDesc and DefaultExt take the texts 8504
  // and 8505.
  explicit TvdxRTFExport(TComponent* owner, bool noRegistration = false);
  ~TvdxRTFExport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The text "RTFexport".
  std::string GetExportCaption() const override;
  // OK at once with OutputStream set; else the settings dialog (VdxExportForms): 1 for OK, 2
  // for Cancel.
  int ShowModal() override;
  // Names the file (in the temporary folder with ExportToTemp, joined to DefaultPath when it
  // has no folder) and makes the grid and the tables; false when there is neither a file name
  // nor OutputStream. With hfPrint it sets SuppressPageHeadersFooters.
  bool Start() override;
  // Page header and footer bands mark their views; printable views (every view with
  // ExportNotPrintable) go into the grid, other than memos only with ExportPictures.
  void ExportObject(TvdxComponent* obj) override;
  void FinishPage(TvdxPage* page, int index) override;
  // Prepares the grid and writes the document to OutputStream or the file. A write error
  // removes the partial file and is raised again, so that the export fails with its message in
  // the report's error list.
  void Finish() override;

  TvdxPictureType PictureType = gpPNG;
  bool ExportPageBreaks = true;
  bool ExportPictures = true;
  bool OpenAfterExport = false;
  bool Wysiwyg = true;
  std::u16string Creator = u"Vendarolix";
  TvdxHeaderFooterMode HeaderFooterMode = hfText;
  bool AutoSize = false;

  // Text conversion of cells, titles and authors: "\", "{" and "}" escaped, a CR LF inside the
  // text as "\line" ("\par\sb0" in a justified cell), code units from 128 on as "\u" with
  // their signed 16-bit value and "\'3f".
  static std::string EscapeText(std::u16string_view text, bool justified = false);

private:
  enum class TPass { Header, Footer, Body };
  // Where a pass of rows stands between the grid's windows.
  struct TPassState {
    TPass Pass = TPass::Body;
    bool BreakBefore = false;
    bool RowWritten = false;
    // The first row of the current page in the whole grid.
    int PageStart = 0;
    // The markers of the pieces of the background that run on into the next window, by their
    // top-left cell in the whole grid.
    std::map<std::pair<int, int>, std::int32_t> RunningMarkers;
  };
  void WriteDocument(TStream& out);
  // Registers the colours and fonts of the grid window's objects in the tables, the pieces cut
  // from them kept aside in pieces when it is given (the whole grid has them after all objects);
  // memos holding RTF get their text merged with the tables.
  void CollectTables(std::vector<std::pair<TvdxIEMObject, std::u16string>>* pieces);
  void CollectObject(TvdxIEMObject& object);
  int ColorIndex(TColor color);
  std::string FontTable();
  std::string ColorTable();
  std::string Information();
  std::string SectionSettings(int page);
  // Appends the pass's rows to out, which goes to the document's stream whenever it has grown
  // long; the grid's windows are walked again for it.
  void WritePass(std::string& out, TPass pass);
  // The rows of the grid's window; false when the export was cancelled.
  bool WriteWindowRows(std::string& out, TPassState& state);
  // The window's row r as a table row, unless no cell of it is written in the pass.
  void WriteRow(std::string& out, TPassState& state, int r);
  // Whether a cell of the grid row holds an object that shows something (text, a picture, a
  // frame or a fill that is not white).
  bool HoldsObject(int row) const;
  // Whether the grid row lies in page header or footer bands: a cell holds an object of one, and
  // no other cell an object that shows something.
  bool LiesInBands(int row) const;
  bool Admits(const TvdxIEMObject& object, TPass pass) const;
  std::string Borders(const TvdxIEMObject& object);
  std::string CellText(const TvdxIEMObject& object, double rowFactor);
  std::string TextCell(const TvdxIEMObject& object, double rowFactor);
  std::string HtmlRuns(std::u16string_view text, const TvdxIEMStyle& style);
  std::string PictureCell(const TvdxIEMObject& object, double rowFactor);

  std::unique_ptr<TvdxIEMatrix> FGrid;
  // The stream WriteDocument writes to.
  TStream* FOut = nullptr;
  TGmlRtfTables FTables;
  // Per placement of the grid's window: -1 not yet written, else the row index + 1 of the last
  // row holding it in the whole grid.
  std::vector<std::int32_t> FMarkers;
  // The rows of the whole grid.
  int FRowTotal = 0;
  // With ShowProgress, while the rows are written: a step per row and pass.
  std::unique_ptr<TUiProgress> FProgress;
  int FProgressPosition = 0;
  int FCurrentPage = 0;
  double FRowFactor = 15;
};

}  // namespace report
