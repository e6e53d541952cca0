// Building the export grid's table once every page is fed: edges sorted, merged and
// subdivided, objects placed by bisection, cells filled, empty rows dropped, partly covered
// objects cut into rectangular fragments and shared borders merged; and the grid's text dump.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxExportMatrix.h"
#include "report/export/vdxStorage.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

void TvdxIEMatrix::Prepare() {
  std::unique_ptr<TUiProgress> progress;
  if (ShowProgress)
    progress = UiService().BeginProgress(nullptr, GlobalResources().Get("ProgressWait"), 11);
  int position = 0;
  const std::function<void()> step = [&] {
    if (progress) progress->SetPosition(++position);
  };
  if (BackgroundCell) {
    AddEdge(FColumnEdges, 0);
    if (!StreamPages) {
      AddBackgroundCell();
      AddEdge(FRowEdges, 0);
    }
  }
  PrepareEdges(FColumnEdges, CellWidthLimit, step);
  FColumnCount = int(FColumnEdges.size());
  if (!StreamPages) {
    PrepareRows(step);
    return;
  }
  // Objects fed after the last page are a page of their own.
  if (FObjects.size() > 0) SpillPage();
  if (FSpill) FSpill->SetPosition(0);
  FNextPage = 0;
}

void TvdxIEMatrix::PrepareRows(const std::function<void()>& step) {
  PrepareEdges(FRowEdges, CellHeightLimit, step);
  PlaceObjects();
  step();
  FRowCount = int(FRowEdges.size());
  FCells.assign(size_t(FColumnCount) * size_t(FRowCount), -1);
  FillCells();
  step();
  // The rows deleted in windows before move these up.
  if (FDeletedHeight != 0)
    for (TvdxIEMPos& edge : FRowEdges) edge -= FDeletedHeight;
  if (!KeepEmptyRows) DeleteEmptyRows();
  FFirstPiece = ObjectCount();
  if (BackgroundCell && StreamPages) {
    if (FBackLearnt)
      PlaceBackgroundPieces();
    else
      LearnBackground();
  }
  CheckRectangles();
  step();
  if (MergeFrames) MergeFrameSides();
}

// The cells, rows and texts of the window walked last, which the next one does not share.
void TvdxIEMatrix::DropWindow() {
  FRowCount = 0;
  FObjects.clear();
  FPlaces.clear();
  FRowEdges.clear();
  FCells.clear();
  FTextBlocks.clear();
  FTextFree = nullptr;
  FTextFreeLength = 0;
  FRecentTexts.clear();
  FDrawings.clear();
}

bool TvdxIEMatrix::NextWindow() {
  const bool first = FNextPage == 0;
  FWindowFirstRow += std::max(FRowCount - 1, 0);
  DropWindow();
  if (FNextPage >= FPages.size()) {
    if (BackgroundCell && !FBackLearnt) {
      if (!first) AddBackRow(FBackLastEdge, {});
      FBackLearnt = true;
    }
    if (!RepeatWalks) FSpill.reset();
    return false;
  }
  do {
    LoadPage();
  } while (FNextPage < FPages.size() && !StartsWindow(FNextPage));
  // The next window's first edge closes this one's last row.
  if (FNextPage < FPages.size()) AddEdge(FRowEdges, FPages[FNextPage].FirstEdge);
  if (BackgroundCell) {
    AddBackgroundCell();
    if (first) AddEdge(FRowEdges, 0);
  }
  PrepareRows([] {});
  return true;
}

void TvdxIEMatrix::Rewind() {
  FWindowFirstRow = 0;
  DropWindow();
  FDeletedHeight = 0;
  FNextPage = 0;
  FNextDrawing = 0;
  if (FSpill) FSpill->SetPosition(0);
  FBackWhole = false;
  FBackTaken.assign(size_t(FColumnCount), -1);
  FBackRunning.clear();
}

bool TvdxIEMatrix::StartsWindow(size_t index) const {
  if (MergeFrames || index == 0 || index >= FPages.size()) return false;
  const TPage& page = FPages[index];
  if (page.Objects == 0 || !std::isfinite(page.SecondEdge)) return false;
  // Edges closer than Inaccuracy merge into the upper one (equal ones into one): the previous
  // page's end must stay an edge of its own, or be this page's first, and that must stay too.
  const double end = FPages[index - 1].EndY;
  const double first = page.FirstEdge;
  return first >= end && (first == end || !(first - end < Inaccuracy)) &&
         !(page.SecondEdge - first < Inaccuracy);
}

// A white cell under everything, so that the table has no holes a reader fills otherwise.
void TvdxIEMatrix::AddBackgroundCell() {
  auto style = std::make_unique<TvdxIEMStyle>();
  style->Color = clWhite;
  TvdxIEMObject object;
  object.StyleNo = AddStyle(std::move(style));
  object.Left = CropBackgroundCell ? LeftmostEdge : 0;
  object.Top = CropBackgroundCell ? TopmostEdge : 0;
  object.Width = MaxRight;
  object.Height = MaxBottom;
  FObjects.push_front(std::move(object));
}

void TvdxIEMatrix::PrepareEdges(std::vector<TvdxIEMPos>& edges, double limit,
                                const std::function<void()>& step) {
  std::sort(edges.begin(), edges.end());
  step();
  // Of two edges closer than Inaccuracy the lower goes; equal edges always merge, also with
  // Inaccuracy 0, or they would leave columns and rows of no size.
  size_t kept = 0;
  for (size_t i = 0; i < edges.size(); ++i) {
    const bool last = i + 1 == edges.size();
    if (last || !(edges[i + 1] - edges[i] < Inaccuracy || edges[i + 1] == edges[i]))
      edges[kept++] = edges[i];
  }
  edges.resize(kept);
  step();
  bool added = false;
  if (limit > 0) {
    const size_t count = edges.size();
    for (size_t i = 0; i + 1 < count; ++i) {
      const double lower = edges[i];
      const double distance = edges[i + 1] - lower;
      if (distance <= limit) continue;
      const auto parts = static_cast<long long>(std::trunc(distance / limit));
      for (long long k = 1; k <= parts; ++k)
        added = AddEdge(edges, lower + double(k) * limit) || added;
    }
  }
  step();
  if (added) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  }
  step();
}

namespace {

// The first edge not below start (an edge merged away is replaced by the next one up), and the
// edges stepped over from there until one is not below start + size or the last is reached.
void PlaceAlong(const std::vector<TvdxIEMPos>& edges, double start, double size,
                std::int32_t& index, std::int32_t& span) {
  if (edges.empty()) return;
  const size_t last = edges.size() - 1;
  size_t first = size_t(std::lower_bound(edges.begin(), edges.end(), start) - edges.begin());
  first = std::min(first, last);
  size_t end = first;
  while (end < last && edges[end] < start + size) ++end;
  index = std::int32_t(first);
  span = std::int32_t(end - first);
}

}  // namespace

void TvdxIEMatrix::PlaceObjects() {
  FPlaces.resize(FObjects.size());
  for (size_t i = 0; i < FObjects.size(); ++i) {
    const TvdxIEMObject& object = FObjects[i];
    TvdxIEMCells& place = FPlaces[i];
    PlaceAlong(FColumnEdges, object.Left, object.Width, place.Column, place.ColumnSpan);
    PlaceAlong(FRowEdges, object.Top, object.Height, place.Row, place.RowSpan);
  }
}

// Later objects cover earlier ones. A transparent object takes the fill of what lies under its
// top-left corner, unless that fill would hide its text.
void TvdxIEMatrix::FillCells() {
  for (size_t i = 0; i < FObjects.size(); ++i) {
    TvdxIEMObject& object = FObjects[i];
    const TvdxIEMCells& place = FPlaces[i];
    const TvdxIEMStyle* style = StyleOf(object);
    if (style && style->Color == clTransparent) {
      const TvdxIEMObject* under = GetObjectAt(place.Column, place.Row);
      const TvdxIEMStyle* underStyle = under ? StyleOf(*under) : nullptr;
      if (underStyle && underStyle->Color != style->Color &&
          underStyle->Color != style->Font.Color())
        object.StyleNo = StyleWithColor(*style, underStyle->Color);
    }
    for (int row = place.Row; row < place.Row + place.RowSpan; ++row)
      for (int column = place.Column; column < place.Column + place.ColumnSpan; ++column)
        SetCell(column, row, int(i));
  }
}

void TvdxIEMatrix::DeleteEmptyRows() {
  for (int row = 0; row < FRowCount - 1;) {
    const auto first = FCells.begin() + std::ptrdiff_t(row) * FColumnCount;
    if (std::all_of(first, first + FColumnCount, [](std::int32_t cell) { return cell == -1; }))
      DeleteRow(row);
    else
      ++row;
  }
}

// Everything below moves up by the row's height.
void TvdxIEMatrix::DeleteRow(int row) {
  const double height = FRowEdges[size_t(row) + 1] - FRowEdges[size_t(row)];
  for (size_t i = size_t(row) + 1; i < FRowEdges.size(); ++i) FRowEdges[i] -= height;
  FRowEdges.erase(FRowEdges.begin() + row);
  FDeletedHeight += height;
  const auto first = FCells.begin() + std::ptrdiff_t(row) * FColumnCount;
  FCells.erase(first, first + FColumnCount);
  --FRowCount;
}

namespace {

// The width and height in cells of the largest rectangle (by its area in the grid's units)
// whose top-left cell is (column, top) and whose cells covers(x, y) all hold, rows taken down
// to rowLimit at most.
template <typename Covers, typename ColumnEdgeOf, typename RowEdgeOf>
std::pair<int, int> LargestRectangle(int column, int top, int rowLimit, Covers covers,
                                     ColumnEdgeOf columnEdge, RowEdgeOf rowEdge) {
  const auto runFrom = [&](int y) {
    int x = column;
    while (covers(x, y)) ++x;
    return x - column;
  };
  int width = 0;
  int height = 0;
  double area = -1;
  for (int y = top, run = runFrom(top); y < rowLimit && covers(column, y); ++y) {
    run = std::min(run, runFrom(y));
    const double size =
        (columnEdge(column + run) - columnEdge(column)) * (rowEdge(y + 1) - rowEdge(top));
    if (size > area) {
      area = size;
      width = run;
      height = y - top + 1;
    }
  }
  return {width, height};
}

}  // namespace

// Every placement must cover one whole rectangle of cells; an object that later objects cover
// in part is cut into rectangles of what is left of it. Each rectangle is the largest that starts
// at its top-left cell: an object covered at its side from a little below its top keeps its
// height, rather than leaving a strip one row high above the cover.
void TvdxIEMatrix::CheckRectangles() {
  // The fragment that holds a cut object's content, by the object's index.
  std::unordered_map<int, int> holders;
  for (int row = 0; row < FRowCount; ++row) {
    for (int column = 0; column < FColumnCount; ++column) {
      const int index = GetCell(column, row);
      if (index < 0 || FObjects[size_t(index)].Placed) continue;
      // A window's background cell runs on over the windows before and after it.
      if (index == 0 && BackgroundCell && StreamPages) {
        if (FBackLearnt) CutBackground(column, row);
        continue;
      }
      const auto [width, height] = LargestRectangle(
          column, row, FRowCount, [&](int x, int y) { return GetCell(x, y) == index; },
          [&](int i) { return ColumnEdge(i); }, [&](int i) { return RowEdge(i); });
      TvdxIEMCells& place = FPlaces[size_t(index)];
      if (width == place.ColumnSpan && height == place.RowSpan) {
        place.Column = column;
        place.Row = row;
        FObjects[size_t(index)].Placed = true;
      } else {
        SplitPlacement(index, column, row, width, height, holders);
      }
    }
  }
}

void TvdxIEMatrix::LearnBackground() {
  // The background cell comes first in a window.
  if (FBackCount == 0) FBackRow = FWindowFirstRow + FPlaces[0].Row;
  FBackWords = (size_t(FColumnCount) + 63) / 64;
  std::vector<std::uint64_t> shows(FBackWords);
  const int rows = FRowCount - 1;
  for (int row = 0; row < rows; ++row) {
    std::fill(shows.begin(), shows.end(), 0);
    for (int column = 0; column < FColumnCount; ++column)
      if (GetCell(column, row) == 0) shows[size_t(column) / 64] |= 1ULL << (column % 64);
    AddBackRow(FRowEdges[size_t(row)], shows);
  }
  if (FRowCount > 0) FBackLastEdge = FRowEdges[size_t(FRowCount) - 1];
}

namespace {

// The learnt rows come back by blocks of this many.
constexpr int kBackBlockRows = 8192;
// Blocks kept read back: the rows about the cut and the rows a long piece looks down to.
constexpr size_t kBackBlocks = 4;

}  // namespace

void TvdxIEMatrix::AddBackRow(TvdxIEMPos edge, const std::vector<std::uint64_t>& shows) {
  if (!FBackFile) {
    if (SpillToFile)
      FBackFile = std::make_unique<TTempFileStream>(NewTempFileNameIn(""));
    else
      FBackFile = std::make_unique<TMemoryStream>();
  }
  std::string bytes(sizeof edge + FBackWords * sizeof(std::uint64_t), '\0');
  std::memcpy(bytes.data(), &edge, sizeof edge);
  if (!shows.empty())
    std::memcpy(bytes.data() + sizeof edge, shows.data(), FBackWords * sizeof(std::uint64_t));
  FBackFile->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  ++FBackCount;
}

const char* TvdxIEMatrix::BackRow(int row) {
  const size_t record = sizeof(TvdxIEMPos) + FBackWords * sizeof(std::uint64_t);
  const int index = row / kBackBlockRows;
  auto block = std::find_if(FBackBlocks.begin(), FBackBlocks.end(),
                            [&](const TBackBlock& b) { return b.Index == index; });
  if (block == FBackBlocks.end()) {
    if (FBackBlocks.size() < kBackBlocks) FBackBlocks.emplace_back();
    block = FBackBlocks.end() - 1;
    const int first = index * kBackBlockRows;
    const int rows = std::min(kBackBlockRows, FBackCount - first);
    block->Index = index;
    block->Bytes.resize(size_t(rows) * record);
    FBackFile->SetPosition(std::int64_t(first) * std::int64_t(record));
    FBackFile->ReadBuffer(block->Bytes.data(), std::int64_t(block->Bytes.size()));
  }
  std::rotate(FBackBlocks.begin(), block, block + 1);
  return FBackBlocks.front().Bytes.data() + size_t(row % kBackBlockRows) * record;
}

TvdxIEMPos TvdxIEMatrix::BackEdge(int row) {
  TvdxIEMPos edge;
  std::memcpy(&edge, BackRow(row), sizeof edge);
  return edge;
}

bool TvdxIEMatrix::BackgroundFree(int column, int row) {
  if (column >= FColumnCount || row >= FBackCount || FBackTaken[size_t(column)] >= row)
    return false;
  std::uint64_t word;
  std::memcpy(&word, BackRow(row) + sizeof(TvdxIEMPos) + size_t(column) / 64 * sizeof word,
              sizeof word);
  return (word >> (column % 64) & 1) != 0;
}

void TvdxIEMatrix::PlaceBackgroundPieces() {
  const int windowRows = FRowCount - 1;
  if (FBackWhole) {
    const TvdxIEMCells& whole = FPlaces[0];
    FPlaces[0] = {whole.Column, FBackRow - FWindowFirstRow, whole.ColumnSpan,
                  FBackCount - 1 - FBackRow};
    FObjects[0].Placed = true;
    return;
  }
  std::vector<TvdxIEMCells> running;
  for (const TvdxIEMCells& piece : FBackRunning) {
    AddBackgroundPiece(piece);
    if (piece.Row + piece.RowSpan > FWindowFirstRow + windowRows) running.push_back(piece);
  }
  FBackRunning = std::move(running);
}

// As CheckRectangles does within one grid: the largest rectangle from the cell down, its pieces
// cut before (above, or left in the same row) left out.
void TvdxIEMatrix::CutBackground(int column, int row) {
  const int top = FWindowFirstRow + row;
  const int rowCount = FBackCount;
  const auto [width, height] = LargestRectangle(
      column, top, rowCount, [&](int x, int y) { return BackgroundFree(x, y); },
      [&](int i) { return ColumnEdge(i); }, [&](int i) { return BackEdge(i); });
  const TvdxIEMCells piece{column, top, width, height};
  for (int x = column; x < column + width; ++x) FBackTaken[size_t(x)] = top + height - 1;
  TvdxIEMCells& place = FPlaces[0];
  if (width == place.ColumnSpan && height == rowCount - 1 - FBackRow) {
    place = {column, row, width, height};
    FObjects[0].Placed = true;
    FBackWhole = true;
    return;
  }
  AddBackgroundPiece(piece);
  if (top + height > FWindowFirstRow + FRowCount - 1) FBackRunning.push_back(piece);
}

void TvdxIEMatrix::AddBackgroundPiece(const TvdxIEMCells& cells) {
  TvdxIEMObject piece;
  piece.StyleNo = FObjects[0].StyleNo;
  piece.Left = ColumnEdge(cells.Column);
  piece.Top = BackEdge(cells.Row);
  piece.Width = ColumnEdge(cells.Column + cells.ColumnSpan) - piece.Left;
  piece.Height = BackEdge(cells.Row + cells.RowSpan) - piece.Top;
  piece.Placed = true;
  const int index = ObjectCount();
  FObjects.push_back(std::move(piece));
  const int first = cells.Row - FWindowFirstRow;
  FPlaces.push_back({cells.Column, first, cells.ColumnSpan, cells.RowSpan});
  // The window's last row is the next window's first.
  for (int y = std::max(first, 0); y < std::min(first + cells.RowSpan, FRowCount - 1); ++y)
    for (int x = cells.Column; x < cells.Column + cells.ColumnSpan; ++x) SetCell(x, y, index);
}

void TvdxIEMatrix::SplitPlacement(int index, int column, int row, int width, int height,
                                  std::unordered_map<int, int>& holders) {
  TvdxIEMObject& object = FObjects[size_t(index)];
  TvdxIEMObject fragment;
  fragment.StyleNo = object.StyleNo;
  fragment.Left = ColumnEdge(column);
  fragment.Top = RowEdge(row);
  fragment.Width = ColumnEdge(column + width) - fragment.Left;
  fragment.Height = RowEdge(row + height) - fragment.Top;
  fragment.HoldsText = object.HoldsText;
  fragment.HoldsRTF = object.HoldsRTF;
  fragment.HTMLTags = object.HTMLTags;
  fragment.EndsInParagraph = object.EndsInParagraph;
  const int fragmentIndex = int(FObjects.size());
  // The content goes to the largest fragment that starts within the object's upper and left
  // two-thirds, so that it shows once, near where it was, in as much of the object's room as is
  // left: a memo grown past an object that overlapped its bottom keeps its text below that
  // object, rather than in a strip above it that shows a line or two.
  if (object.Top + object.Height - fragment.Top > object.Height / 3 &&
      object.Left + object.Width - fragment.Left > object.Width / 3) {
    const auto held = holders.find(index);
    TvdxIEMObject* holder = held == holders.end() ? &object : &FObjects[size_t(held->second)];
    if (holder == &object || fragment.Width * fragment.Height > holder->Width * holder->Height) {
      fragment.HoldsText = holder->HoldsText;
      fragment.FHoldsDrawing = holder->FHoldsDrawing;
      fragment.FContent = holder->FContent;
      holder->FHoldsDrawing = false;
      holder->FContent = {};
      holder->HoldsText = true;
      holders[index] = fragmentIndex;
    }
  }
  if (const TvdxIEMStyle* style = StyleOf(object)) {
    TvdxFrameTypes sides;
    const TvdxFrameTypes own = style->FrameSides;
    const TvdxFloatRect outer = GetObjectRect(object);
    const TvdxFloatRect inner = GetObjectRect(fragment);
    if (own.Contains(ftTop) && inner.Top == outer.Top) sides.Include(ftTop);
    if (own.Contains(ftLeft) && inner.Left == outer.Left) sides.Include(ftLeft);
    if (own.Contains(ftBottom) && inner.Bottom == outer.Bottom) sides.Include(ftBottom);
    if (own.Contains(ftRight) && inner.Right == outer.Right) sides.Include(ftRight);
    if (sides != style->FrameSides) fragment.StyleNo = StyleWithSides(*style, sides);
  }
  fragment.Placed = true;
  FObjects.push_back(std::move(fragment));
  FPlaces.push_back({column, row, width, height});
  for (int y = row; y < row + height; ++y)
    for (int x = column; x < column + width; ++x)
      if (GetCell(x, y) == index) SetCell(x, y, fragmentIndex);
}

// A border two objects share is drawn once: by the upper and the left object.
void TvdxIEMatrix::MergeFrameSides() {
  const auto sharesSide = [&](int other, int index, TvdxFrameType side, const TvdxIEMStyle& own) {
    if (other < 0 || other == index) return false;
    const TvdxIEMStyle* style = StyleOf(FObjects[size_t(other)]);
    return style && style->FrameSides.Contains(side) &&
           style->FrameLineWidth == own.FrameLineWidth && style->FrameColor == own.FrameColor;
  };
  for (int row = 0; row < FRowCount; ++row) {
    for (int column = 0; column < FColumnCount; ++column) {
      const int index = GetCell(column, row);
      if (index < 0) continue;
      TvdxIEMObject& object = FObjects[size_t(index)];
      const TvdxIEMStyle* own = StyleOf(object);
      if (!own) continue;
      const TvdxIEMStyle& style = *own;
      TvdxFrameTypes sides = style.FrameSides;
      if (sides.Contains(ftTop) && sharesSide(GetCell(column, row - 1), index, ftBottom, style))
        sides.Exclude(ftTop);
      if (sides.Contains(ftLeft) && sharesSide(GetCell(column - 1, row), index, ftRight, style))
        sides.Exclude(ftLeft);
      if (sides != style.FrameSides) object.StyleNo = StyleWithSides(style, sides);
    }
  }
}

// ---- the text dump

namespace {

// Two decimals at most, "." as separator whatever the locale.
std::string Num(double value) {
  const long long hundredths = std::llround(value * 100);
  const unsigned long long magnitude =
      hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths) : hundredths;
  std::string text = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
  if (const unsigned long long cents = magnitude % 100; cents != 0) {
    text += '.';
    text += char('0' + cents / 10);
    if (cents % 10 != 0) text += char('0' + cents % 10);
  }
  return text;
}

std::string ColorText(TColor color) {
  if (color == clTransparent) return "none";
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(color >> shift) & 15];
  return text;
}

std::string SidesText(TvdxFrameTypes sides) {
  std::string text;
  if (sides.Contains(ftLeft)) text += 'L';
  if (sides.Contains(ftTop)) text += 'T';
  if (sides.Contains(ftRight)) text += 'R';
  if (sides.Contains(ftBottom)) text += 'B';
  return text.empty() ? "-" : text;
}

std::string ContentText(const TvdxIEMObject& object) {
  if (const TBitmap* picture = object.Picture())
    return "picture " + std::to_string(picture->Width()) + "x" + std::to_string(picture->Height());
  if (const TRecordedPicture* metafile = object.Metafile(); metafile && !metafile->Empty())
    return "metafile " + std::to_string(metafile->Width()) + "x" +
           std::to_string(metafile->Height());
  // The lines split by bars.
  std::string text = WideToUtf8(object.Text());
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.replace(at, 2, "|");
  return (object.HoldsText ? "text \"" : "empty \"") + text + "\"";
}

}  // namespace

std::string TvdxIEMatrix::DumpText() const {
  std::string out = "columns";
  for (TvdxIEMPos edge : FColumnEdges) out += " " + Num(edge);
  out += "\nrows";
  for (TvdxIEMPos edge : FRowEdges) out += " " + Num(edge);
  out += "\ncells\n";
  for (int row = 0; row < FRowCount; ++row) {
    for (int column = 0; column < FColumnCount; ++column)
      out += (column ? " " : "") + std::to_string(GetCell(column, row));
    out += "\n";
  }
  out += "objects\n";
  for (size_t i = 0; i < FObjects.size(); ++i) {
    const TvdxIEMObjectList place = GetPlacement(int(i));
    out += std::to_string(i) + " cell " + std::to_string(place.Column) + "," +
           std::to_string(place.Row) + " span " + std::to_string(place.ColumnSpan) + "x" +
           std::to_string(place.RowSpan) + (place.Obj.Placed ? "" : " cut") + " style " +
           std::to_string(place.Obj.StyleNo) + " " + ContentText(place.Obj) +
           (place.Obj.InPageHeader ? " header" : "") + (place.Obj.InPageFooter ? " footer" : "") +
           "\n";
  }
  out += "styles\n";
  for (size_t i = 0; i < FStyles.size(); ++i) {
    const TvdxIEMStyle& style = *FStyles[i];
    out += std::to_string(i) + " " + style.Font.Name() + " " + std::to_string(style.Font.Size()) +
           " " + ColorText(style.Font.Color()) + " fill " + ColorText(style.Color) + " sides " +
           SidesText(style.FrameSides) + " " + Num(style.FrameLineWidth) + " " +
           ColorText(style.FrameColor) + " charset " + std::to_string(style.Charset) + "\n";
  }
  out += "pages\n";
  for (size_t i = 0; i < FPages.size(); ++i) {
    const TvdxIEMPaper& paper = *PaperOf(int(i));
    out += std::to_string(i) + " end " + Num(FPages[i].EndY) + " size " + Num(paper.Width) + "x" +
           Num(paper.Height) + (paper.Orientation ? " landscape" : " portrait") + " margins " +
           Num(paper.LeftMargin) + " " + Num(paper.TopMargin) + " " + Num(paper.RightMargin) + " " +
           Num(paper.BottomMargin) + (paper.MarginsSwapped ? " swapped" : "") + "\n";
  }
  return out;
}

}  // namespace report
