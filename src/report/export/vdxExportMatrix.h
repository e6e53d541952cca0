// The export grid: the freely placed objects of prepared pages turned into a table whose
// column and row boundaries are the objects' edges, each object covering a rectangle of cells,
// with the cell styles the table exports (RTF, Excel) render them with. Pages are stacked
// downwards into one grid. It writes no file format itself. A grid of many pages may hold them
// in a spill while they are fed and bring them back by turns (StreamPages), so that a long
// report's grid is never held whole; the turns may be walked again (RepeatWalks).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxUnicodeUtils.h"

class TBitmap;

namespace report {

class TvdxCustomMemoView;
class TvdxComponent;

// How one grid cell looks: font, fill, frame sides, alignment, spacing, rotation and display
// format. Lengths are pixels at 96 dpi.
class TvdxIEMStyle {
public:
  // Copies every field.
  void Assign(const TvdxIEMStyle& source);
  void SetDisplayFormat(const TvdxFormat& format) { DisplayFormat.Assign(&format); }

  TFont Font;
  TColor Color = clTransparent;
  TvdxHAlign HAlign = haLeft;
  TvdxVAlign VAlign = vaTop;
  TvdxFrameTypes FrameSides;
  float FrameLineWidth = 0;
  TColor FrameColor = clBlack;
  TvdxFrameStyle FrameLineStyle = fsSolid;
  double LineSpacing = 0;
  double GapX = 0;
  double GapY = 0;
  double ParagraphGap = 0;
  double CharSpacing = 0;
  bool WordBreak = false;
  bool WordWrap = false;
  std::int32_t Rotation = 0;
  TBrushStyle BrushStyle = bsSolid;
  // The font's effective character set (DEFAULT_CHARSET resolved through the font).
  std::int32_t Charset = 0;
  TvdxFormat DisplayFormat;
};

// A text held in the grid's text store: one pointer to its characters, which follow their count
// there, so that an object of many carries 8 bytes for its text instead of a view's 16. Empty when
// null; reads as a view of the characters.
class TvdxIEMText {
public:
  operator std::u16string_view() const {
    if (!FChars) return {};
    return {FChars, std::size_t(FChars[-2]) | std::size_t(FChars[-1]) << 16};
  }

private:
  friend class TvdxIEMatrix;
  const char16_t* FChars = nullptr;
};

// One object of the grid: a text (plain, or a picture's empty cell) or a picture, with its
// rectangle in grid coordinates. A report of many rows makes one object per printed memo, all
// held until the grid is converted: the object is kept small. Its text (in the grid's text store)
// and its drawing (held by the grid) share one pointer, as an object has at most one of them; its
// style is found by number through the grid (TvdxIEMatrix::StyleOf), and its flags take bits.
struct TvdxIEMObject {
  // The lines, each followed by CR LF (TvdxIEMatrix::SetText); empty for a drawing.
  std::u16string_view Text() const { return FHoldsDrawing ? std::u16string_view() : FContent.Text; }
  // The object's drawing (TvdxIEMatrix::SetDrawing): a 24-bit TBitmap, or with MetafilePictures
  // a TRecordedPicture of replayable canvas calls; null for text.
  TGraphic* Drawing() const { return FHoldsDrawing ? FContent.Drawing : nullptr; }
  // The drawing as a bitmap; null for a recording or none.
  TBitmap* Picture() const;
  // The drawing as a recording; null for a bitmap or none.
  TRecordedPicture* Metafile() const;

  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  // -1: no style.
  std::int32_t StyleNo = -1;
  bool HoldsText : 1 = true;
  bool HoldsRTF : 1 = false;
  bool RightToLeft : 1 = false;
  // The lines carry the memo's HTML-like tags.
  bool HTMLTags : 1 = false;
  bool InPageHeader : 1 = false;
  bool InPageFooter : 1 = false;
  // The text is a memo's part whose last line goes on in the next part (a memo split between
  // pages in mid-paragraph): that line is not its paragraph's last.
  bool EndsInParagraph : 1 = false;
  // Set by Prepare: the object's cells form its whole rectangle.
  bool Placed : 1 = false;

private:
  friend class TvdxIEMatrix;
  bool FHoldsDrawing : 1 = false;
  union TContent {
    TvdxIEMText Text{};
    TGraphic* Drawing;
  };
  TContent FContent;
};

// text split into lines at its line breaks as a memo splits it, each line followed by CR LF: a
// grid object's text.
std::u16string LinesText(std::u16string_view text);

// The cells an object covers: its top-left cell and the cells it spans.
struct TvdxIEMCells {
  std::int32_t Column = 0;
  std::int32_t Row = 0;
  std::int32_t ColumnSpan = 1;
  std::int32_t RowSpan = 1;
};

// Where an object lies in the cells, as the grid answers it after Prepare.
struct TvdxIEMObjectList : TvdxIEMCells {
  TvdxIEMObjectList(const TvdxIEMObject& object, const TvdxIEMCells& cells)
      : TvdxIEMCells(cells), Obj(object) {}
  const TvdxIEMObject& Obj;
};

// The grid's objects by index, in blocks that never move: objects are added and cut while
// references to others are held. A grid holds one object per exported view: a block holds
// BlockSize of them, so that the allocator is asked once for many, yet stays small enough to fit
// the memory that pages let go while they are exported.
class TvdxIEMObjects {
public:
  static constexpr std::size_t BlockSize = 32;

  std::size_t size() const { return FCount; }
  TvdxIEMObject& operator[](std::size_t index) {
    const std::size_t at = FFirst + index;
    return FBlocks[at / BlockSize][at % BlockSize];
  }
  const TvdxIEMObject& operator[](std::size_t index) const {
    const std::size_t at = FFirst + index;
    return FBlocks[at / BlockSize][at % BlockSize];
  }
  void push_back(TvdxIEMObject&& object) {
    if ((FFirst + FCount) / BlockSize == FBlocks.size())
      FBlocks.push_back(std::make_unique<TvdxIEMObject[]>(BlockSize));
    (*this)[FCount++] = std::move(object);
  }
  // Becomes index 0; the others move up by one.
  void push_front(TvdxIEMObject&& object) {
    if (FFirst == 0) {
      FBlocks.insert(FBlocks.begin(), std::make_unique<TvdxIEMObject[]>(BlockSize));
      FFirst = BlockSize;
    }
    --FFirst;
    ++FCount;
    (*this)[0] = std::move(object);
  }
  void clear() {
    FBlocks.clear();
    FFirst = FCount = 0;
  }

private:
  std::vector<std::unique_ptr<TvdxIEMObject[]>> FBlocks;
  // Where index 0 lies in the first block.
  std::size_t FFirst = 0;
  std::size_t FCount = 0;
};

// A column or row boundary.
using TvdxIEMPos = double;

// A page's paper: its size in pixels and its margins in millimetres (left and right exchanged on
// mirrored even pages).
struct TvdxIEMPaper {
  int Orientation = 0;  // portrait 0, landscape 1
  double Width = 0;
  double Height = 0;
  double LeftMargin = 0;
  double RightMargin = 0;
  double TopMargin = 0;
  double BottomMargin = 0;
  bool MarginsSwapped = false;
  bool operator==(const TvdxIEMPaper&) const = default;
};

class TvdxIEMatrix {
public:
  TvdxIEMatrix();
  ~TvdxIEMatrix();
  TvdxIEMatrix(const TvdxIEMatrix&) = delete;
  TvdxIEMatrix& operator=(const TvdxIEMatrix&) = delete;

  // Feeding, per page: SetPageHeader/SetPageFooter and AddObject for each exported view in the
  // page walk's order, then AddPage; Prepare once after the last page.
  // Adds one view of a prepared page: none, one or several grid objects (a drop shadow adds
  // its strips, a rectangle or a view of the class "TvdxGradientView" its four sides or one
  // filled cell, a view of the class "TvdxRichView" its text as RichTextObjects and
  // RichAsPlainText say). The view may be changed while it is added and is restored afterwards.
  void AddObject(TvdxView* view);
  // The page header and footer band of the page being fed (not owned; null for none): objects
  // whose parent is that band are flagged InPageHeader/InPageFooter.
  void SetPageHeader(TvdxComponent* band) { FPageHeaderBand = band; }
  void SetPageFooter(TvdxComponent* band) { FPageFooterBand = band; }
  // Closes a page: the next page's objects start below the lowest edge reached so far. Sizes
  // in pixels, margins in millimetres; pageIndex counts from 0.
  void AddPage(int orientation, bool mirrorMargins, double width, double height, double leftMargin,
               double topMargin, double rightMargin, double bottomMargin, int pageIndex);
  // Builds edges, placements and cells; runs once. With StreamPages it settles the columns
  // only, and NextWindow then brings the rows by turns.
  void Prepare();
  // With StreamPages, after Prepare: the grid holds the next run of pages (their objects,
  // rows and cells, as the whole grid would have them), which no object or merged edge ties to
  // the pages after it, and the row after them: the first row of the next window. False, and the
  // grid holds nothing, after the last page. WindowFirstRow is the first row's number in the
  // whole grid; PageCount and PageEnd answer for all pages. A piece of the background cell may
  // run on from the window before or into the next: its placement keeps its rows in the whole
  // grid (its first row then lies above the window's first, its last below its last), and only
  // the window's own cells hold it. The first walk leaves the background cell whole, as cutting
  // it needs the rows of every page: the walks after Rewind cut it as the whole grid does.
  bool NextWindow();
  int WindowFirstRow() const { return FWindowFirstRow; }
  // With RepeatWalks, after Prepare: the next NextWindow brings the first pages again, whether
  // the walk before has ended or not.
  void Rewind();
  // Frees objects, their texts, styles, edges, pages and the charset cache; the extents stay.
  void Clear();
  // Gives object a copy of text that the grid holds until it is cleared; the object holds no
  // drawing then.
  void SetText(TvdxIEMObject& object, std::u16string_view text);
  // Gives object drawing, which the grid holds until it is cleared; the object holds no text then.
  void SetDrawing(TvdxIEMObject& object, std::unique_ptr<TGraphic> drawing);

  // Reading after Prepare. The last column and row are never covered: a span ends at an edge.
  int ColumnCount() const { return FColumnCount; }
  int RowCount() const { return FRowCount; }
  int ObjectCount() const { return int(FObjects.size()); }
  int StyleCount() const { return int(FStyles.size()); }
  // The objects from this index on are pieces Prepare cut from the objects before it (or, in a
  // window, pieces of the background cell that run on from the window before).
  int FirstPiece() const { return FFirstPiece; }
  int PageCount() const { return int(FPages.size()); }
  // The placement index in the cell; -1 when empty or outside the grid.
  int GetCell(int column, int row) const;
  // Ignores positions outside the grid.
  void SetCell(int column, int row, int index);
  // Null when index is not below ObjectCount.
  TvdxIEMObject* GetObject(int index);
  const TvdxIEMObject* GetObject(int index) const;
  TvdxIEMObject* GetObjectAt(int column, int row);
  const TvdxIEMObject* GetObjectAt(int column, int row) const;
  // Raises std::out_of_range when index is not below ObjectCount.
  TvdxIEMObjectList GetPlacement(int index) const;
  TvdxIEMStyle* GetStyle(int index) const { return FStyles.at(size_t(index)).get(); }
  // The object's style; null for none, or for a number the grid has no style for.
  TvdxIEMStyle* StyleOf(const TvdxIEMObject& object) const {
    return size_t(object.StyleNo) < FStyles.size() ? FStyles[size_t(object.StyleNo)].get()
                                                   : nullptr;
  }
  double ColumnEdge(int i) const { return FColumnEdges.at(size_t(i)); }
  double RowEdge(int i) const { return FRowEdges.at(size_t(i)); }
  TvdxFloatRect GetObjectRect(const TvdxIEMObject& object) const;
  // By page index; 0 when the index is not below PageCount (or negative).
  double PageEnd(int index) const;
  double PageWidth(int index) const;
  double PageHeight(int index) const;
  double PageLeftMargin(int index) const;
  double PageTopMargin(int index) const;
  double PageRightMargin(int index) const;
  double PageBottomMargin(int index) const;
  int PageOrientation(int index) const;

  // A new style for view (-1 for a rectangle shape, which becomes other objects), added through
  // AddStyle.
  int StyleFromView(TvdxView* view);
  // The number of the first equal style (the one passed is dropped), else of style appended.
  int AddStyle(std::unique_ptr<TvdxIEMStyle> style);
  // The character set the font stands for when it asks for DEFAULT_CHARSET, cached by font
  // name in FontCharsets (the last name asked is remembered until Clear, as memos mostly share
  // their font); 0, not cached, when no font can be had.
  int FontCharset(const TFont& font);

  // The prepared grid as text: edges, cell rows, placements with their objects, styles and
  // pages; for tests and diagnosis.
  std::string DumpText() const;

  // Options, set before feeding.
  // Edges closer than this merge (pixels).
  double Inaccuracy = 0;
  // Columns wider and rows higher than this are subdivided; 0: no limit.
  double CellWidthLimit = 0;
  double CellHeightLimit = 0;
  bool ShowProgress = true;
  bool IncludeNonPrintable = true;
  bool PictureObjects = true;
  bool KeepEmptyRows = true;
  bool HatchAsPicture = true;
  bool RotatedAsPicture = false;
  // Rich-text views (class name "TvdxRichView") become text: with RichAsPlainText a memo of
  // their plain text, else an object holding their RTF source (HoldsRTF). Off, they are drawn
  // as pictures like any other view.
  bool RichTextObjects = false;
  bool RichAsPlainText = true;
  bool BackgroundCell = false;
  bool CropBackgroundCell = false;
  bool MergeFrames = false;
  bool StripHTMLTags = false;
  bool WrapLines = false;
  bool KeepPageBackground = false;
  bool DrawBackPicture = false;
  // Pictures are recorded into the objects' Metafile instead of drawn into a Picture bitmap.
  bool MetafilePictures = false;
  // Each page's objects go to a spill as the page is added (a temporary file with SpillToFile,
  // else memory) and come back by windows of pages (NextWindow). Pages that an object or the
  // merging of close edges ties together come back in one window; MergeFrames, which ties every
  // row to the others, makes one window of all pages.
  bool StreamPages = false;
  bool SpillToFile = false;
  // The windows may be walked more than once (Rewind): the spill and the drawings of its objects
  // stay until Clear instead of leaving with a walk's last window. A BackgroundCell with
  // StreamPages needs it, as only the walks after the first cut it.
  bool RepeatWalks = false;
  bool DotMatrixFonts = false;

  // Extents of what was added so far.
  double MaxRight = 0;
  double MaxBottom = 0;
  double LeftmostEdge = 99999;
  double TopmostEdge = 99999;
  // Added to the objects' tops on the page being fed.
  double PageOffsetY = 0;
  // Font name = charset.
  TStringList FontCharsets;

private:
  enum class TKind { Memo, RichPlain, RichRTF, Line, Rectangle, Other };
  TKind KindOf(TvdxView* view) const;
  // A rich-text view's export text: its RTF source, or with plain its plain text, asked for by
  // setting its published Boolean property "PlainText" meanwhile (a view without one answers
  // its ExportText as it is).
  static std::u16string RichExportText(TvdxView& view, bool plain);
  void AddRichAsMemo(TvdxView& view);
  // InPageHeader/InPageFooter: whether the view lies in the page header or footer band set.
  void SetBandFlags(const TvdxView& view, TvdxIEMObject& object) const;
  void AddShadowedMemo(TvdxCustomMemoView& memo);
  void AddRectangle(TvdxView& view);
  void AddGridObject(TvdxView* view, TvdxIEMObject object);
  // Appends value unless one of the last entries equals it; true when appended.
  static bool AddEdge(std::vector<TvdxIEMPos>& edges, double value);
  void SetMemoContents(TvdxCustomMemoView& memo, TvdxIEMObject& object);
  void SetLineBounds(TvdxView& view, TvdxIEMObject& object);
  void DrawPicture(TvdxView& view, TvdxIEMObject& object);
  void FillMemoStyle(TvdxCustomMemoView& memo, TvdxIEMStyle& style);
  void FillFrame(const TvdxView& view, TvdxIEMStyle& style);
  int StyleWithColor(const TvdxIEMStyle& source, TColor color);
  int StyleWithSides(const TvdxIEMStyle& source, TvdxFrameTypes sides);
  // The number of the first style equal to style; -1 when there is none.
  int FindStyle(const TvdxIEMStyle& style) const;

  // The white cell under all objects, put first; its edges are the callers'.
  void AddBackgroundCell();
  // Edges, placements and cells of the rows of the objects held.
  void PrepareRows(const std::function<void()>& step);
  // Sends the objects of the page just added to the spill, and forgets them.
  void SpillPage();
  // Brings back the objects of the next spilled page.
  void LoadPage();
  void DropWindow();
  // Whether the spilled page index starts rows of its own: nothing of it reaches above the
  // pages before it, and its first edges merge with none of theirs.
  bool StartsWindow(std::size_t index) const;
  // The first walk's record of the window's rows: their edges, and the cells where the
  // background cell shows.
  void LearnBackground();
  // The background's pieces that run on into the window from above, placed in its cells (or
  // the background cell placed whole, when nothing covers it).
  void PlaceBackgroundPieces();
  // Cuts the piece of the background cell that starts at the window's cell as the whole grid
  // cuts it, from the rows the first walk learnt.
  void CutBackground(int column, int row);
  // Whether the background cell shows at the cell of the whole grid, not yet in a piece.
  bool BackgroundFree(int column, int row);
  // Appends a row the first walk learnt: its top edge and the bits of its columns.
  void AddBackRow(TvdxIEMPos edge, const std::vector<std::uint64_t>& shows);
  // The learnt row of the whole grid: its edge, then its bits; read back a block at a time.
  const char* BackRow(int row);
  TvdxIEMPos BackEdge(int row);
  // A piece of the background cell over the cells of the whole grid, placed in the window.
  void AddBackgroundPiece(const TvdxIEMCells& cells);
  void PrepareEdges(std::vector<TvdxIEMPos>& edges, double limit,
                    const std::function<void()>& step);
  void PlaceObjects();
  void FillCells();
  void DeleteEmptyRows();
  void DeleteRow(int row);
  void CheckRectangles();
  // holders: the fragment holding each cut object's content so far, by the object's index.
  void SplitPlacement(int index, int column, int row, int width, int height,
                      std::unordered_map<int, int>& holders);
  void MergeFrameSides();
  // Page index and its paper; null when the index is not below PageCount (or negative).
  struct TPage;
  const TPage* PageAt(int index) const;
  const TvdxIEMPaper* PaperOf(int index) const;
  double PaperField(int index, double TvdxIEMPaper::*field) const;

  TvdxIEMObjects FObjects;
  // The cells of each object by the same index, made by Prepare: while pages are fed, the objects
  // share memory with the pages still waiting, and their cells are not known yet.
  std::deque<TvdxIEMCells> FPlaces;
  // The objects' texts, end to end in blocks that never move; a text equal to a recent one
  // (found by its hash among FRecentTexts) is held once. Report rows repeat most of their texts.
  std::vector<std::unique_ptr<char16_t[]>> FTextBlocks;
  char16_t* FTextFree = nullptr;
  std::size_t FTextFreeLength = 0;
  std::vector<TvdxIEMText> FRecentTexts;
  // The objects' drawings.
  std::vector<std::unique_ptr<TGraphic>> FDrawings;
  std::vector<std::unique_ptr<TvdxIEMStyle>> FStyles;
  // A memo's style as StyleFromView fills it before looking for an equal one.
  TvdxIEMStyle FMemoStyle;
  // The font name FontCharset answered last, and its answer.
  std::string FLastCharsetName;
  int FLastCharset = -1;
  std::vector<TvdxIEMPos> FColumnEdges;
  std::vector<TvdxIEMPos> FRowEdges;
  // A finished page, one for each page of the report until Clear (a long report has tens of
  // thousands): where it ends in the grid, its paper by number, and with StreamPages its place in
  // the spill: its size there, its objects, and its two lowest edges (the second infinite when it
  // has one edge or none). Kept in a deque, as a vector's growth would hold its records twice.
  struct TPage {
    double EndY = 0;
    std::int32_t Paper = 0;
    std::int32_t Objects = 0;
    std::int64_t Bytes = 0;
    double FirstEdge = 0;
    double SecondEdge = 0;
  };
  std::deque<TPage> FPages;
  // The pages' papers, each kept once; a report's pages share a few.
  std::vector<TvdxIEMPaper> FPapers;
  std::vector<std::int32_t> FCells;
  int FColumnCount = 0;
  int FRowCount = 0;
  TvdxComponent* FPageHeaderBand = nullptr;
  TvdxComponent* FPageFooterBand = nullptr;
  // The height of the empty rows deleted so far, which the rows of later windows move up by.
  double FDeletedHeight = 0;

  std::unique_ptr<TStream> FSpill;
  // The drawings of spilled objects, in the order of the objects.
  std::deque<std::unique_ptr<TGraphic>> FSpilledDrawings;
  std::size_t FNextPage = 0;
  // With RepeatWalks: the spilled drawing the next object holding one takes.
  std::size_t FNextDrawing = 0;
  int FWindowFirstRow = 0;
  int FFirstPiece = 0;

  // What the first walk learns of every row for the later walks to cut the background cell as
  // the whole grid does: by row of the whole grid its top edge and a bit for each column where
  // the background cell shows (FBackWords words), the last row an edge alone. The rows go to a
  // file with SpillToFile (else memory) as they are learnt, as a report of millions of rows has
  // millions of them, and come back by blocks: a piece of the background is cut from the rows
  // below its first, mostly near it.
  bool FBackLearnt = false;
  std::unique_ptr<TStream> FBackFile;
  int FBackCount = 0;
  std::size_t FBackWords = 0;
  struct TBackBlock {
    int Index = -1;
    std::string Bytes;
  };
  // The blocks read back, the one used last first.
  std::vector<TBackBlock> FBackBlocks;
  // The window's last edge while learning: the whole grid's last after the last window.
  TvdxIEMPos FBackLastEdge = 0;
  // The background cell's first row in the whole grid.
  int FBackRow = 0;
  // Nothing covers the background cell: it is placed whole in every window.
  bool FBackWhole = false;
  // By column, the last row of the whole grid that a piece cut so far holds; -1 for none.
  std::vector<std::int32_t> FBackTaken;
  // The pieces cut so far that reach below the window, in cells of the whole grid.
  std::vector<TvdxIEMCells> FBackRunning;
};

}  // namespace report
