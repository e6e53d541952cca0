// The RTF export filter: feeding the grid during the page walk, then the document written from
// the grid's windows of pages: tables, information, sections and the row passes, whose rows go
// out in pieces as they are made.
#include "report/export/vdxExportRTF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxExportFile.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportMatrix.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// Twips per pixel of page sizes, of cell positions and of margins per millimetre.
constexpr double RtfPageFactor = 15.02;
constexpr double RtfCellFactor = 15.05;
constexpr double RtfMarginFactor = 56.48;
// Twips per pixel of row heights; the last page's rows are a little lower.
constexpr double RtfRowFactor = 15;
constexpr double RtfLastPageRowFactor = 14.5;
// The paragraph that ends a page's table, one point high: each section's bottom margin leaves
// room for it below the page's last row, so that it stays on its page.
constexpr const char* RtfPageEnd = "\\pard\\plain\\fs2\\sl-20\\slmult0";
constexpr long long RtfPageEndTwips = 20;
// A paragraph one twip high, that needs no room of the margins. It starts every section after
// the first: LibreOffice drops a section break, and with it the section's size and margins, when
// a table follows the break directly. It ends the header and the footer: a reader adds a
// paragraph of its own font after a table that ends them, which would push the body down.
constexpr const char* RtfTwipParagraph = "\\pard\\plain\\fs2\\sl-1\\slmult0\\par\r\n";
// A line of the font or colour table is written before it would pass this length.
constexpr size_t RtfTableLineLength = 254;
// The document is written out in pieces of about this many bytes.
constexpr size_t RtfWritePiece = 1 << 20;
// Picture sizes are given in hundredths of a millimetre per pixel.
constexpr double RtfPictureFactor = 25.3;

// Nearest integer, a half to the even neighbour.
long long RtfRound(double value) { return std::llrint(value); }

std::string RtfNum(long long value) { return std::to_string(value); }

// Bytes as hex, 64 bytes a line, each line followed by CR LF.
std::string RtfHexLines(const std::string& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 64)
    text += BytesToHex(std::string_view(bytes).substr(at, 64)) + "\r\n";
  return text;
}

std::string RtfStreamBytes(TMemoryStream& stream) {
  return {reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size())};
}

// Appends entries to lines of at most RtfTableLineLength characters, starting with head.
std::string RtfWrappedTable(std::string head, const std::vector<std::string>& entries) {
  std::string text;
  std::string line = std::move(head);
  for (const std::string& entry : entries) {
    if (line.size() + entry.size() > RtfTableLineLength) {
      text += line + "\r\n";
      line.clear();
    }
    line += entry;
  }
  return text + line + "}\r\n";
}

// Replaces every "\par" CR LF "\cell" by "\cell", also where a replacement makes a new one.
void RtfDropParBeforeCell(std::string& text) {
  static const std::string pattern = "\\par\r\n\\cell";
  for (size_t at; (at = text.find(pattern)) != std::string::npos;)
    text.replace(at, pattern.size(), "\\cell");
}

void RtfAppendEncoded(std::string& out, char16_t c) {
  if (c < 128) {
    out += char(c);
  } else {
    // Readers take the value as a signed 16-bit number.
    out += "\\u" + RtfNum(c > 32767 ? (long long)(c)-65536 : (long long)(c)) + "\\'3f";
  }
}

std::u16string RtfWithoutFinalBreak(std::u16string text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

// The escaped text as UTF-16, before encoding: what the HTML-tag runs index into. A justified
// text's breaks end paragraphs instead of lines, without the space before the first: readers
// stretch a line that ends in a line break across the cell, which the preview leaves as it is.
std::u16string RtfEscaped(std::u16string_view text, bool justified = false) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); i++) {
    const char16_t c = text[i];
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += u'\\';
      out += c;
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' && i + 2 < text.size()) {
      out += justified ? u"\\par\\sb0\r" : u"\\line\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Each line of text cut to the characters that fit room pixels in font. A memo that does not wrap
// its words cuts a line longer than itself at its side; a reader would wrap it in the cell
// instead, and the cell's height would cut the lines below.
std::u16string RtfCutLines(std::u16string_view text, const TFont& font, double room) {
  const TScaledFont scaled = TScaledFont::FromFont(font);
  std::u16string out;
  std::vector<int> widths;
  for (size_t start = 0;;) {
    const size_t end = text.find(u"\r\n", start);
    const std::u16string_view line =
        text.substr(start, end == std::u16string_view::npos ? end : end - start);
    widths.resize(line.size());
    scaled.CharWidths(line, widths.data());
    size_t kept = 0;
    for (double used = 0; kept < line.size() && used + widths[kept] <= room; ++kept)
      used += widths[kept];
    out += line.substr(0, kept);
    if (end == std::u16string_view::npos) return out;
    out += u"\r\n";
    start = end + 2;
  }
}

std::string RtfFontStyleWords(TFontStyles style) {
  std::string words;
  if (style.Contains(fsItalic)) words += "\\i";
  if (style.Contains(fsBold)) words += "\\b";
  if (style.Contains(fsUnderline)) words += "\\ul";
  return words;
}

const char* RtfHAlignWord(TvdxHAlign align) {
  switch (align) {
    case haRight:
      return "\\qr";
    case haCenter:
      return "\\qc";
    case haBlock:
      return "\\qj";
    default:
      return "\\ql";
  }
}

// A cell of no text, no picture, no frame and a white or no fill: the background cell and the
// pieces the grid cuts from it show nothing.
bool ShowsNothing(const TvdxIEMObject& object, const TvdxIEMStyle* style) {
  if (object.Picture() || (object.Metafile() && !object.Metafile()->Empty())) return false;
  if (object.Text().find_first_not_of(u" \r\n") != std::u16string_view::npos) return false;
  return !style || (style->FrameSides.Empty() &&
                    (style->Color == clTransparent || style->Color % 0x1000000 == 0xFFFFFF));
}

const char* RtfVAlignWord(TvdxVAlign align) {
  switch (align) {
    case vaBottom:
      return "\\clvertalb";
    case vaCenter:
      return "\\clvertalc";
    default:
      return "\\clvertalt";
  }
}

}  // namespace

TvdxRTFExport::TvdxRTFExport(TComponent* owner, bool noRegistration)
    : TvdxCustomExportFilter(owner, noRegistration) {
  FilterDesc = GetResourceText(8504);
  DefaultExt = GetResourceText(8505);
}

TvdxRTFExport::~TvdxRTFExport() = default;

TClass TvdxRTFExport::StaticClass() {
  return DefineClass<TvdxRTFExport, TvdxCustomExportFilter>(
      "TvdxRTFExport", [](TClassBuilder<TvdxRTFExport>& c) {
        using T = TvdxRTFExport;
        c.Prop("PictureType", &T::PictureType).Default(gpPNG);
        c.Prop("ExportPageBreaks", &T::ExportPageBreaks).Default(true);
        c.Prop("ExportPictures", &T::ExportPictures).Default(true);
        c.Prop("OpenAfterExport", &T::OpenAfterExport).Default(false);
        c.Prop("Wysiwyg", &T::Wysiwyg).Default(true);
        c.Prop("Creator", &T::Creator);
        c.Prop("HeaderFooterMode", &T::HeaderFooterMode).Default(hfText);
        c.Prop("AutoSize", &T::AutoSize).Default(false);
      });
}

std::string TvdxRTFExport::GetExportCaption() const { return GlobalResources().Get("RTFexport"); }

int TvdxRTFExport::ShowModal() {
  if (OutputStream) return mrOk;
  return VdxExportForms().ExecuteRTFExportDialog(*this);
}

bool TvdxRTFExport::Start() {
  FileName = ExportTargetFileName(*this, GetResourceText(8505));
  if (FileName.empty() && !OutputStream) return false;
  // The document's header and footer are the same on every page: they take the first page's
  // header band and the last page's footer band, as the settings dialog chooses, rather than
  // every page's bands one below the other.
  if (HeaderFooterMode == hfPrint) SuppressPageHeadersFooters = true;
  FGrid = std::make_unique<TvdxIEMatrix>();
  TvdxIEMatrix& grid = *FGrid;
  grid.Inaccuracy = Wysiwyg ? 0.5 : 10;
  grid.ShowProgress = ShowProgress;
  grid.IncludeNonPrintable = ExportNotPrintable;
  grid.PictureObjects = true;
  grid.KeepEmptyRows = true;
  grid.HatchAsPicture = true;
  grid.RotatedAsPicture = true;
  // A rich-text view's RTF source goes into its cell, merged into the document's tables.
  grid.RichTextObjects = true;
  grid.RichAsPlainText = false;
  // Only the BMP embedding is written from the grid's bitmaps; the others convert the recorded
  // picture, which every format draws at its own size.
  grid.MetafilePictures = PictureType != gpBMP;
  grid.BackgroundCell = true;
  grid.CropBackgroundCell = true;
  // The pages wait in a spill: a long report's grid is never held whole.
  grid.StreamPages = true;
  grid.SpillToFile = UseFileCache;
  grid.RepeatWalks = true;
  FTables = {};
  FMarkers.clear();
  return true;
}

void TvdxRTFExport::ExportObject(TvdxComponent* obj) {
  if (!FGrid) return;
  if (auto* band = ClassCast<TvdxBand>(obj)) {
    if (ClassCast<TvdxPageHeader>(band)) FGrid->SetPageHeader(band);
    if (ClassCast<TvdxPageFooter>(band)) FGrid->SetPageFooter(band);
    return;
  }
  auto* view = ClassCast<TvdxView>(obj);
  if (!view || !(ExportNotPrintable || view->Printable)) return;
  if (ClassCast<TvdxCustomMemoView>(view) || ExportPictures) FGrid->AddObject(view);
}

void TvdxRTFExport::FinishPage(TvdxPage* page, int index) {
  if (!FGrid) return;
  auto* reportPage = ClassCast<TvdxReportPage>(page);
  if (!reportPage) return;
  try {
    // The page goes to the spill here, which may fail to write.
    FGrid->AddPage(int(reportPage->Orientation()), reportPage->MirrorMargins, reportPage->Width(),
                   reportPage->Height(), reportPage->LeftMargin, reportPage->TopMargin,
                   reportPage->RightMargin, reportPage->BottomMargin, index);
  } catch (...) {
    // The page walk still calls Finish, which must not write the pages before as the export.
    FGrid.reset();
    throw;
  }
  FGrid->SetPageHeader(nullptr);
  FGrid->SetPageFooter(nullptr);
}

void TvdxRTFExport::Finish() {
  if (!FGrid) return;
  try {
    FGrid->Prepare();
    WriteExportOutput(*this, [this](TStream& out) { WriteDocument(out); });
  } catch (const Exception&) {
    FGrid.reset();
    FMarkers.clear();
    FProgress.reset();
    throw;
  }
  FGrid.reset();
  FMarkers.clear();
  if (!OutputStream && !WalkStopped && OpenAfterExport) UiService().OpenUrl(FileName);
}

// ---- the document

void TvdxRTFExport::WriteDocument(TStream& out) {
  FOut = &out;
  TvdxIEMatrix& g = *FGrid;
  // The tables go before the rows: a first walk collects them, in the order of the whole grid's
  // objects, which has every piece cut from them after them all.
  std::vector<std::pair<TvdxIEMObject, std::u16string>> pieces;
  FRowTotal = 0;
  while (g.NextWindow()) {
    CollectTables(&pieces);
    FRowTotal += g.RowCount() - 1;
  }
  for (auto& [piece, text] : pieces) {
    if (!piece.Drawing()) g.SetText(piece, text);
    CollectObject(piece);
  }
  pieces = {};
  std::string text = "{\\rtf1\\ansi\r\n";
  text += FontTable();
  text += ColorTable();
  text += Information();
  FCurrentPage = 0;
  text += SectionSettings(0);
  const int passes = HeaderFooterMode == hfPrint ? 3 : 1;
  if (ShowProgress)
    FProgress = UiService().BeginProgress(Report, GlobalResources().Get("ProgressWait"),
                                          passes * FRowTotal);
  FProgressPosition = 0;
  if (HeaderFooterMode == hfPrint) {
    text += "{\\header \r\n";
    WritePass(text, TPass::Header);
    text += "}\r\n{\\footer \r\n";
    WritePass(text, TPass::Footer);
    text += "}\r\n";
  }
  WritePass(text, TPass::Body);
  FProgress.reset();
  text += "}\r\n";
  out.WriteBuffer(text.data(), int64_t(text.size()));
}

int TvdxRTFExport::ColorIndex(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return FTables.ColorIndex(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void TvdxRTFExport::CollectTables(std::vector<std::pair<TvdxIEMObject, std::u16string>>* pieces) {
  for (int i = 0; i < FGrid->ObjectCount(); i++) {
    TvdxIEMObject& object = *FGrid->GetObject(i);
    if (pieces && i >= FGrid->FirstPiece())
      pieces->emplace_back(object, object.Text());
    else
      CollectObject(object);
  }
}

void TvdxRTFExport::CollectObject(TvdxIEMObject& object) {
  const TvdxIEMStyle* own = FGrid->StyleOf(object);
  if (!own) return;
  const TvdxIEMStyle& style = *own;
  ColorIndex(style.Color);
  ColorIndex(style.FrameColor);
  if (object.HoldsRTF) {
    const std::string merged = MergeRtfMemo(WideToUtf8(object.Text()), FTables);
    FGrid->SetText(object, LinesText(Utf8ToWide(merged)));
  } else if (object.HoldsText) {
    ColorIndex(style.Font.Color());
    FTables.FontIndex(style.Font.Name(), style.Charset);
    // The colours of its tags must be in the table written before the rows.
    if (object.HTMLTags) HtmlRuns(object.Text(), style);
  }
}

std::string TvdxRTFExport::FontTable() {
  std::vector<std::string> entries;
  const auto& names = FTables.FontNames();
  for (size_t i = 0; i < names.size(); i++)
    entries.push_back("{\\f" + RtfNum((long long)(i)) + "\\fcharset" +
                      RtfNum(FTables.FontCharsets()[i]) + " " + names[i] + ";}");
  return RtfWrappedTable("{\\fonttbl", entries);
}

std::string TvdxRTFExport::ColorTable() {
  return RtfWrappedTable("{\\colortbl;", FTables.Colors());
}

std::string TvdxRTFExport::Information() {
  const std::u16string title =
      Report ? AnsiToWide(Report->ReportOptions()->Name) : std::u16string();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(CreationTime, year, month, day);
  DecodeTime(CreationTime, hour, minute, second, msec);
  char date[64];
  std::snprintf(date, sizeof date, "\\yr%04d\\mo%02d\\dy%02d\\hr%02d\\min%02d", year, month, day,
                hour, minute);
  return "{\\info{\\title " + EscapeText(title) + "}{\\author " + EscapeText(Creator) +
         "}{\\creatim" + date + "}}\r\n";
}

std::string TvdxRTFExport::SectionSettings(int page) {
  const TvdxIEMatrix& g = *FGrid;
  const std::string top = RtfNum(RtfRound(g.PageTopMargin(page) * RtfMarginFactor));
  const std::string bottom =
      RtfNum(std::max(RtfRound(g.PageBottomMargin(page) * RtfMarginFactor) - RtfPageEndTwips, 0LL));
  // Each section starts from the defaults: a section's settings would otherwise carry on into
  // the next, so that a portrait page after a landscape one stayed landscape.
  std::string text = "\\sectd\\pgwsxn" + RtfNum(RtfRound(g.PageWidth(page) * RtfPageFactor)) +
                     "\\pghsxn" + RtfNum(RtfRound(g.PageHeight(page) * RtfPageFactor)) +
                     "\\marglsxn" + RtfNum(RtfRound(g.PageLeftMargin(page) * RtfMarginFactor)) +
                     "\\margrsxn" + RtfNum(RtfRound(g.PageRightMargin(page) * RtfMarginFactor)) +
                     "\\margtsxn" + top + "\\margbsxn" + bottom;
  // The header and footer stand at the margins, where the report's bands begin, and the body
  // makes way for them; at a reader's default distance from the edges, deeper into the page
  // than a narrow margin, they would push the body's rows past the page's end.
  if (HeaderFooterMode == hfPrint) text += "\\headery" + top + "\\footery" + bottom;
  text += "\r\n";
  if (g.PageOrientation(page) == 1) text += "\\lndscpsxn\r\n";
  return text;
}

bool TvdxRTFExport::Admits(const TvdxIEMObject& object, TPass pass) const {
  switch (pass) {
    case TPass::Header:
      return object.InPageHeader;
    case TPass::Footer:
      return object.InPageFooter;
    case TPass::Body:
      return HeaderFooterMode == hfText || !(object.InPageHeader || object.InPageFooter);
  }
  return false;
}

std::string TvdxRTFExport::Borders(const TvdxIEMObject& object) {
  const TvdxIEMStyle& style = *FGrid->StyleOf(object);
  std::string side = "\\brdrs\\brdrw" + RtfNum(RtfRound(style.FrameLineWidth * 20)) + "\\brdrcf" +
                     RtfNum(ColorIndex(style.FrameColor));
  if (style.FrameLineStyle == fsDouble)
    side += "\\brdrdb";
  else if (style.FrameLineStyle != fsSolid)
    side += "\\brdrdashsm";
  std::string text;
  const std::pair<TvdxFrameType, const char*> sides[] = {
      {ftTop, "\\clbrdrt"}, {ftLeft, "\\clbrdrl"}, {ftBottom, "\\clbrdrb"}, {ftRight, "\\clbrdrr"}};
  for (const auto& [type, word] : sides)
    if (style.FrameSides.Contains(type)) text += word + side;
  return text;
}

bool TvdxRTFExport::HoldsObject(int row) const {
  const TvdxIEMatrix& g = *FGrid;
  for (int c = 0; c + 1 < g.ColumnCount(); c++) {
    const int index = g.GetCell(c, row);
    if (index < 0) continue;
    const TvdxIEMObject& object = *g.GetObject(index);
    if (!ShowsNothing(object, g.StyleOf(object))) return true;
  }
  return false;
}

bool TvdxRTFExport::LiesInBands(int row) const {
  const TvdxIEMatrix& g = *FGrid;
  bool inBands = false;
  for (int c = 0; c + 1 < g.ColumnCount(); c++) {
    const int index = g.GetCell(c, row);
    if (index < 0) continue;
    const TvdxIEMObject& object = *g.GetObject(index);
    if (object.InPageHeader || object.InPageFooter)
      inBands = true;
    else if (!ShowsNothing(object, g.StyleOf(object)))
      return false;
  }
  return inBands;
}

void TvdxRTFExport::WritePass(std::string& out, TPass pass) {
  TvdxIEMatrix& g = *FGrid;
  FRowFactor = g.PageCount() == 1 ? RtfLastPageRowFactor : RtfRowFactor;
  if (pass == TPass::Body) FCurrentPage = 0;
  TPassState state;
  state.Pass = pass;
  g.Rewind();
  while (g.NextWindow()) {
    // Memos holding RTF come back from the spill as they were fed.
    for (int i = 0; i < g.ObjectCount(); i++)
      if (g.GetObject(i)->HoldsRTF) CollectObject(*g.GetObject(i));
    if (!WriteWindowRows(out, state)) break;
  }
  if (!state.RowWritten) return;
  out += pass == TPass::Body ? RtfPageEnd + std::string("\\par\r\n") : RtfTwipParagraph;
}

bool TvdxRTFExport::WriteWindowRows(std::string& out, TPassState& state) {
  TvdxIEMatrix& g = *FGrid;
  const TPass pass = state.Pass;
  const int firstRow = g.WindowFirstRow();
  const int rows = g.RowCount() - 1;
  FMarkers.assign(size_t(g.ObjectCount()), -1);
  // Only the background cell and its pieces run on over windows.
  for (int i = 0; i < g.ObjectCount(); i++) {
    const TvdxIEMObjectList placement = g.GetPlacement(i);
    if (placement.Row >= 0) continue;
    const auto running = state.RunningMarkers.find({placement.Column, firstRow + placement.Row});
    if (running != state.RunningMarkers.end()) FMarkers[size_t(i)] = running->second;
  }
  state.RunningMarkers.clear();
  // A page ends its table with the page end paragraph, the last page too: a reader adds a
  // paragraph of its own font after a document's last table, which would run past a small page
  // filled to its bottom. A next page of the same size and margins starts a new table with a
  // break before its first written row: some readers keep a break before a table but not
  // before a row within one, where a page that ends above its bottom (a band starting a new
  // page) would run on into the next. A page of other settings starts a section.
  // Each page is a table of its own, and a table cannot go on with a merge of the table before:
  // a cell merged down past a page break starts its merge again on the next page.
  for (int r = 0; r < rows; r++) {
    // The row in the whole grid, which the markers count.
    const int row = firstRow + r;
    // The rows written so far go out in pieces: a long report's document is not held whole.
    if (out.size() >= RtfWritePiece) {
      FOut->WriteBuffer(out.data(), int64_t(out.size()));
      out.clear();
    }
    // A cancelled export still closes its groups: the document stays readable.
    if (FProgress) {
      FProgress->SetPosition(++FProgressPosition);
      if (FProgress->Cancelled()) return false;
    }
    // The page break comes before the row that starts the next page. That row is the gap of
    // the next page's top margin, which the section's margin already makes: it is written only
    // when an object lies in it, or the rows would overflow the page.
    bool breakRow = false;
    if (pass == TPass::Body && ExportPageBreaks && FCurrentPage < g.PageCount() - 1 &&
        g.RowEdge(r) >= g.PageEnd(FCurrentPage)) {
      const std::string settings = SectionSettings(FCurrentPage + 1);
      out += RtfPageEnd;
      if (settings == SectionSettings(FCurrentPage)) {
        out += "\\par\r\n";
        state.BreakBefore = true;
      } else {
        out += "\\sect\r\n" + settings + RtfTwipParagraph;
      }
      FCurrentPage++;
      if (FCurrentPage == g.PageCount() - 1) FRowFactor = RtfLastPageRowFactor;
      breakRow = true;
      state.PageStart = row;
    }
    if (breakRow && !HoldsObject(r)) continue;
    // The header and footer take the room of their bands from the page: their rows in the body
    // too would push the page's last rows onto a page of their own. A cell merged down from such
    // a row starts its merge in the next row written.
    if (pass == TPass::Body && HeaderFooterMode == hfPrint && LiesInBands(r)) continue;
    WriteRow(out, state, r);
  }
  for (int i = 0; i < g.ObjectCount(); i++) {
    const TvdxIEMObjectList placement = g.GetPlacement(i);
    if (placement.Row + placement.RowSpan > rows && FMarkers[size_t(i)] != -1)
      state.RunningMarkers[{placement.Column, firstRow + placement.Row}] = FMarkers[size_t(i)];
  }
  return true;
}

void TvdxRTFExport::WriteRow(std::string& out, TPassState& state, int r) {
  TvdxIEMatrix& g = *FGrid;
  const int row = g.WindowFirstRow() + r;
  const double rowTwips = (g.RowEdge(r + 1) - g.RowEdge(r)) * FRowFactor;
  std::string header =
      (AutoSize ? "\\trrh" : "\\trrh-") + RtfNum(RtfRound(rowTwips)) + "\\trgaph15";
  const double origin =
      double(RtfRound(g.ColumnEdge(0))) +
      double(RtfRound(g.PageLeftMargin(FCurrentPage) * RtfMarginFactor / RtfCellFactor));
  std::string cells;
  const std::string emptyCell =
      "{\\fs" + RtfNum(std::min<long long>(RtfRound(rowTwips) / 15, 20)) + "\\cell}";
  // The right edge of the row's last cell, from the cell origin. A row's first cell starts at
  // the origin: an empty cell fills the gap before a cell that starts further right, as
  // before the objects of a report that all lie right of the page's margin.
  long long rowEnd = 0;
  // Column 0 too: an object at x = 0 lies there.
  for (int c = 0; c + 1 < g.ColumnCount(); c++) {
    const int index = g.GetCell(c, r);
    if (index < 0) continue;
    const TvdxIEMObjectList& placement = g.GetPlacement(index);
    const TvdxIEMObject& object = placement.Obj;
    const TvdxIEMStyle* style = g.StyleOf(object);
    if (!style || !Admits(object, state.Pass)) continue;
    std::int32_t& marker = FMarkers[size_t(index)];
    if (marker == row + 1) continue;
    // The cell's edges are its columns' edges, not the object's own sides, which may lie a little
    // across an edge merged away: the edges of a row then go rightwards, and a cell merged down
    // keeps its edges in every row it crosses.
    const long long right =
        RtfRound((g.ColumnEdge(placement.Column + placement.ColumnSpan) - origin) * RtfCellFactor);
    // The table starts at the page's margin: a cell wholly left of it (a strip of the margin that
    // the page's background or a barcode's outer digit reaches into) has no place in a row, in
    // any row it crosses.
    if (right <= 0) continue;
    const std::string cellx = "\\cltxlrtb\\cellx" + RtfNum(right);
    if (marker != -1 && placement.RowSpan == 1) continue;
    const long long left = RtfRound((g.ColumnEdge(placement.Column) - origin) * RtfCellFactor);
    if (left > rowEnd) {
      header += "\\cltxlrtb\\cellx" + RtfNum(left);
      cells += emptyCell;
    }
    rowEnd = right;
    // A cell going on from an earlier page starts a merge of its own, with no text.
    const bool starts = marker == -1 || marker <= state.PageStart;
    if (starts) {
      if (placement.RowSpan > 1) header += "\\clvmgf";
      // A picture draws its own fill: the cell's would show beside a figure that is not a
      // rectangle, as around an ellipse.
      if (object.HoldsText && (style->Color % 0x1000000) != 0xFFFFFF)
        header += "\\clcbpat" + RtfNum(ColorIndex(style->Color));
      header += RtfVAlignWord(style->VAlign);
    } else {
      header += "\\clvmrg";
    }
    header += Borders(object) + cellx;
    cells += marker == -1 ? CellText(object, FRowFactor) : emptyCell;
    marker = row + 1;
  }
  if (cells.empty()) return;
  out += "\\trowd" + header + "\\pard\\intbl" + (state.BreakBefore ? "\\pagebb" : "") + "\r\n";
  state.BreakBefore = false;
  state.RowWritten = true;
  out += cells + "\r\n";
  out += "\\pard\\intbl{\\trowd" + header + "\\row}\r\n";
}

// ---- cell texts

std::string TvdxRTFExport::EscapeText(std::u16string_view text, bool justified) {
  std::string out;
  for (const char16_t c : RtfEscaped(text, justified)) RtfAppendEncoded(out, c);
  return out;
}

std::string TvdxRTFExport::CellText(const TvdxIEMObject& object, double rowFactor) {
  if (object.HoldsText) return TextCell(object, rowFactor);
  return ExportPictures ? PictureCell(object, rowFactor) : std::string();
}

std::string TvdxRTFExport::TextCell(const TvdxIEMObject& object, double rowFactor) {
  const TvdxIEMStyle& style = *FGrid->StyleOf(object);
  const std::string font = "\\f" + RtfNum(FTables.FontIndex(style.Font.Name(), style.Charset)) +
                           "\\fs" + RtfNum(style.Font.Size() * 2) +
                           RtfFontStyleWords(style.Font.Style()) + "\\cf" +
                           RtfNum(ColorIndex(style.Font.Color()));
  const std::u16string source(object.Text());
  std::string text;
  if (object.HoldsRTF)
    text = WideToUtf8(source);
  else if (object.HTMLTags)
    text = HtmlRuns(object.Text(), style);
  else if (style.WordWrap)
    text = EscapeText(RtfWithoutFinalBreak(source), style.HAlign == haBlock);
  else
    // The room inside the cell's gaps and the text's indent, less a little for the reader's own
    // measures.
    text = EscapeText(
        RtfCutLines(RtfWithoutFinalBreak(source), style.Font, object.Width - style.GapX / 2 - 4),
        style.HAlign == haBlock);
  std::string paragraph;
  const bool blank =
      RtfWithoutFinalBreak(source).find_first_not_of(u" \r\n\t") == std::u16string::npos;
  if (!object.HoldsRTF && !blank) {
    const long long cs = RtfRound(style.CharSpacing * 15);
    const double gap = style.GapY + style.LineSpacing - 1;
    const long long sb = gap - 1 > 0 ? RtfRound(gap * rowFactor) : 0;
    paragraph =
        "\\sb" + RtfNum(sb) + "\\li" + RtfNum(RtfRound(style.GapX / 2 * RtfCellFactor)) + "\\fi" +
        RtfNum(RtfRound(style.ParagraphGap * RtfCellFactor)) + "\\expnd" + RtfNum(cs / 5) +
        "\\expndtw" + RtfNum(cs) + "\\sl-" +
        RtfNum(RtfRound((style.Font.Size() * 96.0 / 72 + style.LineSpacing) * rowFactor * 0.98)) +
        "\\slmult0";
    if (style.WordBreak) paragraph += "\\hyphauto1\\hyphcaps1";
  }
  std::string align = RtfHAlignWord(style.HAlign);
  // A justified part that ends in mid-paragraph spreads its last line too, as the paragraph goes
  // on in the next part: that line is justified as a paragraph's last line is not.
  if (style.HAlign == haBlock && object.EndsInParagraph && !object.HoldsRTF && !object.HTMLTags) {
    static const std::string paragraphEnd = "\\par\\sb0";
    const size_t last = text.rfind(paragraphEnd + "\r");
    if (last == std::string::npos)
      align = "\\qd";
    else
      text.insert(last + paragraphEnd.size(), "\\qd");
  }
  std::string cell = align + std::string("{") + font + paragraph + " " + text + "\\cell}";
  RtfDropParBeforeCell(cell);
  return cell;
}

// The memo's tags as RTF switches around each character.
std::string TvdxRTFExport::HtmlRuns(std::u16string_view text, const TvdxIEMStyle& style) {
  const std::u16string escaped =
      RtfEscaped(RtfWithoutFinalBreak(std::u16string(text)), style.HAlign == haBlock);
  std::u16string plain = escaped;
  TvdxHTMLTagsList tags;
  tags.ResetToDefaults(style.Font.Color(), style.Font.Size(), style.Font.Style());
  tags.TagsAllowed = true;
  tags.ParseLine(plain);
  std::string out;
  TFontStyles current;
  TColor color = style.Color;
  const std::pair<TFontStyle, const char*> switches[] = {
      {fsBold, "\\b"}, {fsItalic, "\\i"}, {fsUnderline, "\\ul"}};
  for (int l = 0; l < tags.GetCount(); l++) {
    TvdxHTMLTags& line = tags.GetItems(l);
    for (int i = 0; i < line.GetCount(); i++) {
      const TvdxHTMLTag& tag = line.GetItems(i);
      for (const auto& [s, word] : switches) {
        if (tag.FontStyle.Contains(s) && !current.Contains(s)) out += word + std::string(" ");
        if (!tag.FontStyle.Contains(s) && current.Contains(s)) out += word + std::string("0 ");
      }
      current = tag.FontStyle;
      if (tag.FontColor != color) {
        out += "\\cf" + RtfNum(ColorIndex(tag.FontColor)) + " ";
        color = tag.FontColor;
      }
      const size_t at = size_t(tag.CharPos - 1);
      if (at < escaped.size()) RtfAppendEncoded(out, escaped[at]);
    }
  }
  return out + "\\plain";
}

std::string TvdxRTFExport::PictureCell(const TvdxIEMObject& object, double rowFactor) {
  const bool drawn = PictureType == gpBMP ? object.Picture() && !object.Picture()->Empty()
                                          : object.Metafile() && !object.Metafile()->Empty();
  if (!drawn) return {};
  const std::string size =
      "\\picw" + RtfNum(RtfRound(double(RtfRound(object.Width)) * RtfPictureFactor)) + "\\pich" +
      RtfNum(RtfRound(double(RtfRound(object.Height)) * RtfPictureFactor));
  if (PictureType == gpBMP) {
    return "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8" + size + "\\picbmp\\picbpp4\r\n" +
           RtfHexLines(DibMetafile(*object.Picture())) + "}\\cell}";
  }
  // PNG stands for every other type. A picture that cannot be drawn fails the export: a
  // document without it would pass for the whole report.
  const auto [format, blip] = PictureType == gpEMF   ? std::pair(gpEMF, "emfblip")
                              : PictureType == gpJPG ? std::pair(gpJPG, "jpegblip")
                                                     : std::pair(gpPNG, "pngblip");
  TMemoryStream stream;
  SaveGraphicAs(*object.Metafile(), stream, format);
  // A reader shows a picture of pixels at its own size unless the size it is to take is given:
  // a barcode, drawn at a finer resolution than its cell, would overflow the cell.
  const std::string goal =
      "\\picwgoal" + RtfNum(RtfRound(double(RtfRound(object.Width)) * RtfCellFactor)) +
      "\\pichgoal" + RtfNum(RtfRound(double(RtfRound(object.Height)) * rowFactor));
  return "{\\sb0\\li0\\sl0\\slmult0 {\\pict" + size + goal +
         "\\picscalex98\\picscaley98\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\" + blip +
         "\r\n" + RtfHexLines(RtfStreamBytes(stream)) + "}\\cell}";
}

}  // namespace report
