// Memo text in the PDF: the memo's box as paths and each line its text-layout engine wraps as
// one text line in the memo's font, so that lines break in the PDF where they break in the
// preview. Each line is shaped once: the same glyphs give its width for the placement and the
// glyph string shown.
#include <cmath>
#include <mutex>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/Fonts.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportPDF_Emitter.h"
#include "report/export/vdxExportPDF_Fonts.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxGraphicUtils.h"

using vdxpdf::Number;
using vdxpdf::PdfPointsPerPixel;

namespace {

// The export's own lock, always taken after the shared text-layout lock and released before
// it, so that a thread laying out memos meanwhile waits instead of deadlocking.
std::mutex& PdfModuleLock() {
  static std::mutex lock;
  return lock;
}

// Holds both locks for one memo, also when the path raises.
class TPdfMemoLocks {
public:
  TPdfMemoLocks() {
    TvdxDrawText::Acquire();
    PdfModuleLock().lock();
  }
  ~TPdfMemoLocks() {
    PdfModuleLock().unlock();
    TvdxDrawText::Release();
  }
  TPdfMemoLocks(const TPdfMemoLocks&) = delete;
  TPdfMemoLocks& operator=(const TPdfMemoLocks&) = delete;
};

bool PdfAcrossRotation(int rotation) {
  return (rotation >= 45 && rotation <= 135) || (rotation >= 225 && rotation <= 315);
}

// The start of a line of width tw in a space of width available from left.
double LineLeft(TvdxHAlign align, double tw, double available, double left) {
  switch (align) {
    case haRight:
      return left + available - tw;
    case haCenter:
      return left + (available - tw) / 2;
    default:
      // A block-aligned line starts at the left and is spread over its room (DrawMemoLines).
      return left;
  }
}

// The baseline of line i of n of pitch lh in a space of height available from top.
double LineTop(TvdxVAlign align, int i, int n, double lh, double available, double top) {
  switch (align) {
    case vaBottom:
      return top + available - (n - i - 1) * lh;
    case vaCenter:
      return top + (available - n * lh) / 2 + (i + 1) * lh;
    default:
      return top + (i + 1) * lh;
  }
}

// The same about the rotation's centre, half the extent to either side.
double RotatedLineLeft(TvdxHAlign align, double tw, double half) {
  switch (align) {
    case haRight:
      return half - tw;
    case haCenter:
      return -tw / 2;
    default:
      return -half;
  }
}

double RotatedLineTop(TvdxVAlign align, int i, int n, double lh, double half) {
  switch (align) {
    case vaBottom:
      return half - (n - i - 1) * lh;
    case vaCenter:
      return -lh * n / 2 + (i + 1) * lh;
    default:
      return (i + 1) * lh - half;
  }
}

// The line cut after each blank, the blank staying with the piece before it; a line without
// inner blanks is one piece.
void PiecesAtBlanks(std::u16string_view line, std::vector<std::u16string_view>& pieces) {
  size_t start = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] == u' ' || line[i] == 0xA0) {
      pieces.push_back(line.substr(start, i + 1 - start));
      start = i + 1;
    }
  pieces.push_back(line.substr(start));
}

}  // namespace

// Most memos of a report hold their text well inside: a clip would cut nothing there, and its
// rectangle with the state saved around it would be a good part of the page's bytes. Without
// them the memo's text joins the text object of the memos before. The lines are placed first,
// so that it is known before the memo's first operator whether anything may reach out.
void TvdxPDFExport::DrawMemo(TvdxCustomMemoView& memo) {
  memo.ExpandPrintMacros();
  const TvdxFrame& frame = *memo.Frame();
  // A drop shadow takes its width off the box's right and bottom.
  const double shadow = frame.DropShadow ? frame.ShadowWidth : 0;
  const double l = memo.AbsLeft();
  const double t = memo.AbsTop();
  const double w = memo.Width() - shadow;
  const double h = memo.Height() - shadow;
  const TvdxPDFCorners corners{X(l), Y(t), X(l + w), Y(t + h)};
  FMemoSpills = MemoMaySpill(memo);
  TPdfMemoLocks locks;
  // The memo lays itself out as for the preview; an active highlight's colour stays in it.
  memo.PrepareLayout(nullptr, 1, 1, 0, 0);
  const TFont& font = memo.Highlight()->Active ? *memo.Highlight()->Font() : *memo.Font();
  const double lh = SharedDrawText().GetLineHeight();
  const std::vector<TvdxPDFMemoLine> lines = PlaceMemoLines(memo, font, lh);
  const TTextState outside = FTextState;
  if (FMemoSpills) {
    Op("q");
    DrawMemoClip();
  }
  DrawMemoShadow(memo);
  if (memo.Color != clTransparent) {
    FillColorOp(ColorText(memo.Color));
    OpNumbers({corners.Left, corners.Bottom, w * PdfPointsPerPixel, h * PdfPointsPerPixel}, "re");
    Op("f");
  }
  DrawFrame(memo, corners);
  if (memo.Rotation() > 0) DrawMemoRotation(memo);
  if (memo.Underlines && lh > 0) DrawMemoRules(memo, corners, lh);
  DrawMemoLines(memo, font, lines);
  if (FMemoSpills) {
    Op("Q");
    FTextState = outside;
  }
}

// The clip is the view's rectangle grown by the frame's width, by twice that with a double
// side, whose outer line lies a width out.
void TvdxPDFExport::DrawMemoClip() {
  OpNumbers({FMemoClip[0], FMemoClip[1], FMemoClip[2], FMemoClip[3]}, "re");
  Op("W");
  Op("n");
}

// Sets the memo's clip and tells whether its ops may reach beyond it whatever its lines: turned
// text, ruled lines and a frame side wider than the frame's width are kept in by the clip.
bool TvdxPDFExport::MemoMaySpill(const TvdxCustomMemoView& memo) {
  const TvdxFrame& frame = *memo.Frame();
  const double l = memo.AbsLeft();
  const double t = memo.AbsTop();
  const double w = memo.Width();
  const double h = memo.Height();
  const TvdxFrameLine* const sides[] = {frame.LeftLine(), frame.TopLine(), frame.RightLine(),
                                        frame.BottomLine()};
  bool doubled = false;
  bool wide = false;
  for (const TvdxFrameLine* side : sides) {
    doubled = doubled || side->Style == fsDouble;
    wide = wide || side->Width > frame.Width();
  }
  const double fw = frame.Width() * (doubled ? 2 : 1);
  FMemoClip = {X(l - fw), Y(t + h + fw), (2 * fw + w) * PdfPointsPerPixel,
               (2 * fw + h) * PdfPointsPerPixel};
  return memo.Rotation() > 0 || memo.Underlines || (!frame.Typ.Empty() && wide);
}

// The shadow lies inside the view, along its right and bottom edges.
void TvdxPDFExport::DrawMemoShadow(const TvdxCustomMemoView& memo) {
  const TvdxFrame& frame = *memo.Frame();
  const double l = memo.AbsLeft();
  const double t = memo.AbsTop();
  const double w = memo.Width();
  const double h = memo.Height();
  if (!frame.DropShadow) return;
  const double sw = frame.ShadowWidth;
  const std::string color = ColorText(frame.ShadowColor);
  FillColorOp(color);
  Op(color, "RG");
  OpNumbers({X(l + w - sw), Y(t + h), sw * PdfPointsPerPixel, (h - sw) * PdfPointsPerPixel}, "re");
  Op("B");
  OpNumbers({X(l + sw), Y(t + h), (w - sw) * PdfPointsPerPixel, sw * PdfPointsPerPixel}, "re");
  Op("B");
}

// Quarter turns rotate about the view's centre; other angles about the centre of the box the
// turned text needs.
void TvdxPDFExport::DrawMemoRotation(const TvdxCustomMemoView& memo) {
  const int rotation = memo.Rotation();
  const double l = memo.AbsLeft();
  const double t = memo.AbsTop();
  const double w = memo.Width();
  const double h = memo.Height();
  const double a = rotation * std::numbers::pi / 180;
  double cx = X(l + w / 2);
  double cy = Y(t + h / 2);
  if (rotation % 90 != 0) {
    const bool across = PdfAcrossRotation(rotation);
    const double p = across ? h : w;
    const double q = across ? w : h;
    cx = X(l + (p * std::cos(a) + q * std::sin(a)) / 2);
    cy = Y(t + (p * std::sin(a) + q * std::cos(a)) / 2);
  }
  OpNumbers({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), cx, cy}, "cm");
}

void TvdxPDFExport::DrawMemoRules(const TvdxCustomMemoView& memo, const TvdxPDFCorners& corners,
                                  double lh) {
  const TvdxFrame& frame = *memo.Frame();
  const int rules = int(memo.Height() / lh);
  for (int k = 1; k <= rules; ++k) {
    const double y = Y(memo.AbsTop() + memo.GapY + 1 + k * lh);
    Op(ColorText(frame.Color()), "RG");
    OpNumbers({frame.Width() * PdfPointsPerPixel}, "w");
    OpNumbers({corners.Left, y}, "m");
    OpNumbers({corners.Right, y}, "l");
    Op("S");
  }
}

std::vector<TvdxPDFMemoLine> TvdxPDFExport::PlaceMemoLines(const TvdxCustomMemoView& memo,
                                                           const TFont& font, double lh) {
  const TvdxDrawText& text = SharedDrawText();
  const int n = text.WrappedLineCount();
  std::vector<TvdxPDFMemoLine> lines;
  if (n == 0) return lines;
  TvdxPDFFont& pdfFont = *FFonts[FindFont(font)];
  const int size = font.Size();
  const TTextMetric metric = pdfFont.Scaled().TextMetrics();
  const double ascent = metric.Ascent * size / 1000.0;
  const double descent = metric.Descent * size / 1000.0;
  const double cs = memo.CharSpacing * PdfPointsPerPixel;
  // Text of other families is shown as it is, without a copy made to map it.
  const bool symbols = IsSymbolFamily(font.Name());
  std::vector<std::u16string_view>& pieces = FLinePieces;
  std::vector<std::pair<std::string, double>>& shown = FPiecesShown;
  for (int i = 0; i < n; ++i) {
    const std::u16string& line = text.WrappedLine(i);
    if (line.empty()) continue;
    // A block-aligned line but the last of its paragraph is spread over its room at its blanks,
    // as the preview spreads it: each piece up to a blank is shown at its own place.
    pieces.clear();
    if (memo.HAlign == haBlock && !memo.RTLReading && !(text.LineMarks(i) & 2))
      PiecesAtBlanks(line, pieces);
    else
      pieces.push_back(line);
    shown.clear();
    double tw = 0;
    for (const std::u16string_view piece : pieces) {
      const TvdxPDFGlyphRun& run = pdfFont.MapText(
          symbols ? std::u16string_view(MapSymbolText(font.Name(), piece)) : piece,
          memo.RTLReading);
      // The width the reader gives the glyphs, with the character spacing after each.
      const double width =
          (double(run.Width) * size / 1000 + cs * double(run.GlyphCount)) / PdfPointsPerPixel;
      shown.emplace_back(run.Shown, width);
      tw += width;
    }
    const double spread =
        pieces.size() > 1 ? (MemoLineRoom(memo, i) - tw) / double(pieces.size() - 1) : 0;
    if (pieces.size() > 1) tw = MemoLineRoom(memo, i);
    const std::pair<double, double> origin = MemoLineOrigin(memo, i, n, tw, lh, size);
    TvdxPDFMemoLine& placed = lines.emplace_back();
    placed.X = origin.first;
    placed.Y = origin.second;
    placed.Width = tw * PdfPointsPerPixel;
    // A pixel before the line and an eighth of an em after it cover the ink beyond the glyphs'
    // advances; the font's ascent and descent cover it above and below the baseline.
    const auto& [clipLeft, clipBottom, clipWidth, clipHeight] = FMemoClip;
    FMemoSpills = FMemoSpills || placed.X < clipLeft + PdfPointsPerPixel ||
                  placed.X + placed.Width + size / 8.0 > clipLeft + clipWidth ||
                  placed.Y - descent < clipBottom || placed.Y + ascent > clipBottom + clipHeight;
    double at = placed.X;
    for (auto& [glyphs, width] : shown) {
      placed.Pieces.emplace_back(std::move(glyphs), at);
      at += (width + spread) * PdfPointsPerPixel;
    }
  }
  return lines;
}

// Font, colour and character spacing are set where they change.
void TvdxPDFExport::DrawMemoLines(const TvdxCustomMemoView& memo, const TFont& font,
                                  const std::vector<TvdxPDFMemoLine>& lines) {
  if (lines.empty()) return;
  std::string fontLine = FFonts[FindFont(font)]->ResourceName() + " ";
  const int size = font.Size();
  vdxpdf::AppendInt(fontLine, size);
  if (fontLine != FTextState.Font) TextOp(fontLine, "Tf");
  FTextState.Font = fontLine;
  const std::string color = ColorText(font.Color() == clTransparent ? clBlack : font.Color());
  if (color != FTextState.FillColor) TextOp(color, "rg");
  FTextState.FillColor = color;
  const double cs = memo.CharSpacing * PdfPointsPerPixel;
  if (cs != FTextState.CharSpacing) TextOp(Number(cs), "Tc");
  FTextState.CharSpacing = cs;
  for (const TvdxPDFMemoLine& line : lines) {
    for (const auto& [glyphs, at] : line.Pieces) {
      MoveText(at, line.Y);
      TextOp(glyphs, "Tj");
    }
    // A dash pattern of the memo's frame or of a line drawn before does not reach the rule.
    const auto decoration = [&](double offset) {
      Op(color, "RG");
      Op("[] 0 d");
      OpNumbers({size * 0.08}, "w");
      OpNumbers({line.X, line.Y + offset}, "m");
      OpNumbers({line.X + line.Width, line.Y + offset}, "l");
      Op("S");
    };
    if (font.Style().Contains(fsUnderline)) decoration(-size * 0.12);
    if (font.Style().Contains(fsStrikeOut)) decoration(size * 0.28);
  }
}

// The width line i has to fill, in pixels: the memo's inside less its gaps and, on a first
// line, the paragraph's indent; along the text for a rotated memo.
double TvdxPDFExport::MemoLineRoom(const TvdxCustomMemoView& memo, int i) const {
  const double wi = memo.Width() - memo.Frame()->ShadowWidth;
  const double hi = memo.Height() - memo.Frame()->ShadowWidth;
  if (memo.Rotation() > 0) return PdfAcrossRotation(memo.Rotation()) ? hi : wi;
  return wi - 2 * memo.GapX - (i == 0 ? memo.ParagraphGap : 0);
}

// Where line i of n, tw pixels wide, starts on its baseline: page coordinates, or points about
// the rotation's centre for a rotated memo. The inner size leaves out the shadow's width
// whether or not the shadow is drawn.
std::pair<double, double> TvdxPDFExport::MemoLineOrigin(const TvdxCustomMemoView& memo, int i,
                                                        int n, double tw, double lh,
                                                        int size) const {
  const double wi = memo.Width() - memo.Frame()->ShadowWidth;
  const double hi = memo.Height() - memo.Frame()->ShadowWidth;
  const double cs = memo.HAlign == haRight ? memo.CharSpacing * PdfPointsPerPixel : 0;
  if (memo.Rotation() > 0) {
    const bool across = PdfAcrossRotation(memo.Rotation());
    const double p = across ? hi : wi;
    const double q = across ? wi : hi;
    return {RotatedLineLeft(memo.HAlign, tw, p / 2) * PdfPointsPerPixel + cs,
            -(RotatedLineTop(memo.VAlign, i, n, lh, q / 2) * PdfPointsPerPixel) + size * 0.4};
  }
  const double pg = i == 0 ? memo.ParagraphGap : 0;
  const double left = memo.AbsLeft() + memo.GapX + memo.GapX / 2 + size * 0.01 + pg;
  const double top = memo.AbsTop() + memo.GapY - size * 0.1;
  return {X(LineLeft(memo.HAlign, tw, wi - 2 * memo.GapX - pg, left)) + cs,
          Y(LineTop(memo.VAlign, i, n, lh, hi - 2 * memo.GapY, top))};
}
