// The RTF export filter: every prepared page goes into one export grid, which is written as one
// RTF document of table rows (a grid row a table row, a grid object a cell merged down the rows
// it spans, pictures embedded in their cells). Each page is a table of its own that a small
// paragraph ends; the next page breaks before its first row, or starts a section carrying its
// size and margins when they differ. Page header and footer bands may become real RTF headers
// and footers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtti/Enumerations.h"
#include "report/export/vdxGML.h"
#include "report/export/vdxImageConverter.h"
#include "report/model/vdxInterfaces.h"

class TStream;
class TUiProgress;
class TvdxIEMatrix;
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
  void WriteDocument(TStream& out);
  void CollectTables();
  int ColorIndex(TColor color);
  std::string FontTable();
  std::string ColorTable();
  std::string Information();
  std::string SectionSettings(int page);
  // Appends the pass's rows to out, which goes to the document's stream whenever it has grown
  // long.
  void WritePass(std::string& out, TPass pass);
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
  std::string HtmlRuns(const TvdxIEMObject& object);
  std::string PictureCell(const TvdxIEMObject& object, double rowFactor);

  std::unique_ptr<TvdxIEMatrix> FGrid;
  // The stream WriteDocument writes to.
  TStream* FOut = nullptr;
  TGmlRtfTables FTables;
  // Per placement: -1 not yet written, else the row index + 1 of the last row holding it.
  std::vector<std::int32_t> FMarkers;
  // With ShowProgress, while the rows are written: a step per row and pass.
  std::unique_ptr<TUiProgress> FProgress;
  int FProgressPosition = 0;
  int FCurrentPage = 0;
  double FRowFactor = 15;
};
