// Memo text in the PDF: the memo's box as paths and each line its text-layout engine wraps as
// one text line in the memo's font, so that lines break in the PDF where they break in the
// preview. The walk lays the memo out and records its lines; the page writer shapes each line
// once on the pipeline's worker, and the same glyphs give its width for the placement and the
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
#include "report/export/vdxExportPDF_Page.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxGraphicUtils.h"

namespace report {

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
// them the memo's text joins the text object of the memos before. Whether anything may reach out
// is known once the lines are placed, which the page writer does before the memo's first
// operator (BeginMemo).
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
  const size_t index = FDraft.Memos.size();
  TvdxPDFMemoDraft& draft = FDraft.Memos.emplace_back();
  draft.MaySpill = MemoMaySpill(memo, draft.Clip);
  TPdfMemoLocks locks;
  // The memo lays itself out as for the preview; an active highlight's colour stays in it. Each
  // line is drawn in the memo's font, so the formatting records are not kept.
  const TFont& font = memo.Highlight()->Active ? *memo.Highlight()->Font() : *memo.Font();
  memo.PrepareLayout(nullptr, 1, 1, 0, 0, false, ShownBand(memo, font, draft.Clip));
  const double lh = SharedDrawText().GetLineHeight();
  RecordMemoLines(memo, font, lh, draft);
  FDraft.Steps.push_back({TvdxPDFPageDraft::TStepKind::MemoBegin, FDraft.Ops.size(), index, 0});
  DrawMemoShadow(memo);
  if (memo.Color != clTransparent) {
    FillColorOp(ColorText(memo.Color));
    OpNumbers({corners.Left, corners.Bottom, w * PdfPointsPerPixel, h * PdfPointsPerPixel}, "re");
    Op("f");
  }
  DrawFrame(memo, corners);
  if (memo.Rotation() > 0) DrawMemoRotation(memo);
  if (memo.Underlines && lh > 0) DrawMemoRules(memo, corners, lh);
  FDraft.Steps.push_back({TvdxPDFPageDraft::TStepKind::MemoEnd, FDraft.Ops.size(), index, 0});
  FTextMayBeOpen = FTextMayBeOpen || draft.FirstLine != draft.EndLine;
}

// What places the lines is taken once the memo is laid out, which may have changed its width.
void TvdxPDFExport::RecordMemoLines(const TvdxCustomMemoView& memo, const TFont& font, double lh,
                                    TvdxPDFMemoDraft& draft) {
  const TvdxDrawText& text = SharedDrawText();
  draft.LineCount = int(text.LineCount());
  draft.LineHeight = lh;
  draft.FirstLine = draft.EndLine = FDraft.Lines.size();
  if (draft.LineCount == 0) return;
  draft.Font = FFonts[FindFont(font)].get();
  draft.Size = font.Size();
  draft.Color = ColorText(font.Color() == clTransparent ? clBlack : font.Color());
  draft.Underline = font.Style().Contains(fsUnderline);
  draft.StrikeOut = font.Style().Contains(fsStrikeOut);
  draft.Left = memo.AbsLeft();
  draft.Top = memo.AbsTop();
  draft.Width = memo.Width();
  draft.Height = memo.Height();
  draft.ShadowWidth = memo.Frame()->ShadowWidth;
  draft.GapX = memo.GapX;
  draft.GapY = memo.GapY;
  draft.ParagraphGap = memo.ParagraphGap;
  draft.CharSpacing = memo.CharSpacing;
  draft.HAlign = memo.HAlign;
  draft.VAlign = memo.VAlign;
  draft.Rotation = memo.Rotation();
  draft.RTLReading = memo.RTLReading;
  const int first = int(text.FirstKeptLine());
  for (int k = 0; k < text.WrappedLineCount(); ++k) {
    const std::u16string& line = text.WrappedLine(k);
    if (line.empty()) continue;
    FDraft.Lines.push_back(
        {first + k, (text.LineMarks(k) & 2) != 0, FDraft.Text.size(), line.size()});
    FDraft.Text += line;
  }
  draft.EndLine = FDraft.Lines.size();
}

// A line wholly outside the memo's clip shows nothing, and a long text in a small box would
// otherwise be laid out, recorded and written whole. The band is the clip in layout pixels grown
// by a margin that covers a line's ink beyond its pitch, the baseline's offset in its pitch, and
// the frame and shadow the layout's rectangle leaves out: the lines the clip cuts stay. Turned
// text is kept whole, its lines not running down the page.
TvdxLineBand TvdxPDFExport::ShownBand(const TvdxCustomMemoView& memo, const TFont& font,
                                      const std::array<double, 4>& clip) const {
  if (memo.Rotation() > 0) return {};
  const double top = ((FPageHeight - FMarginTop) - (clip[1] + clip[3])) / PdfPointsPerPixel;
  const double em = font.Size() / PdfPointsPerPixel;
  const double margin = 3 * em + memo.Frame()->Width() + memo.Frame()->ShadowWidth;
  return {top - margin, top + clip[3] / PdfPointsPerPixel + margin};
}

// Sets the memo's clip and tells whether its ops may reach beyond it whatever its lines: turned
// text, ruled lines and a frame side wider than the frame's width are kept in by the clip. The
// clip is the view's rectangle grown by the frame's width, by twice that with a double side,
// whose outer line lies a width out.
bool TvdxPDFExport::MemoMaySpill(const TvdxCustomMemoView& memo, std::array<double, 4>& clip) {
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
  clip = {X(l - fw), Y(t + h + fw), (2 * fw + w) * PdfPointsPerPixel,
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

// ---- the page writer's side

void TvdxPDFPageWriter::BeginMemo(const TvdxPDFMemoDraft& memo) {
  FMemoSpills = memo.MaySpill;
  PlaceMemoLines(memo);
  FOutside = FTextState;
  if (!FMemoSpills) return;
  Op("q");
  OpNumbers({memo.Clip[0], memo.Clip[1], memo.Clip[2], memo.Clip[3]}, "re");
  Op("W");
  Op("n");
}

void TvdxPDFPageWriter::EndMemo(const TvdxPDFMemoDraft& memo) {
  DrawMemoLines(memo);
  if (!FMemoSpills) return;
  Op("Q");
  FTextState = FOutside;
}

// Whether the clip goes around the memo is known once a line reaches beyond it; the lines after
// that one are placed as they are drawn (DrawMemoLines), so that a long text in a small box is
// not held shaped all at once. A memo whose lines all stay inside is held whole, and is no larger
// than its box.
void TvdxPDFPageWriter::PlaceMemoLines(const TvdxPDFMemoDraft& memo) {
  FLines.clear();
  FPieces.clear();
  FShown.clear();
  FNextLine = memo.FirstLine;
  if (memo.FirstLine == memo.EndLine) return;
  const TTextMetric metric = memo.Font->Scaled().TextMetrics();
  FAscent = metric.Ascent * memo.Size / 1000.0;
  FDescent = metric.Descent * memo.Size / 1000.0;
  while (FNextLine < memo.EndLine && !FMemoSpills) PlaceMemoLine(memo, FNextLine++);
}

void TvdxPDFPageWriter::PlaceMemoLine(const TvdxPDFMemoDraft& memo, size_t k) {
  TvdxPDFFont& pdfFont = *memo.Font;
  const int size = memo.Size;
  const double cs = memo.CharSpacing * PdfPointsPerPixel;
  // Text of other families is shown as it is, without a copy made to map it.
  const bool symbols = pdfFont.SymbolFamily();
  std::vector<std::u16string_view>& pieces = FLinePieces;
  const TvdxPDFLineDraft& draft = FDraft->Lines[k];
  const int i = draft.Index;
  const std::u16string_view line(FDraft->Text.data() + draft.From, draft.Length);
  // A block-aligned line but the last of its paragraph is spread over its room at its blanks,
  // as the preview spreads it: each piece up to a blank is shown at its own place.
  pieces.clear();
  if (memo.HAlign == haBlock && !memo.RTLReading && !draft.EndsParagraph)
    PiecesAtBlanks(line, pieces);
  else
    pieces.push_back(line);
  const size_t firstPiece = FPieces.size();
  double tw = 0;
  for (const std::u16string_view piece : pieces) {
    const TvdxPDFGlyphRun& run =
        pdfFont.MapText(symbols ? std::u16string_view(MapSymbolText(pdfFont.Name(), piece)) : piece,
                        memo.RTLReading);
    // The width the reader gives the glyphs, with the character spacing after each.
    const double width =
        (double(run.Width) * size / 1000 + cs * double(run.GlyphCount)) / PdfPointsPerPixel;
    FPieces.push_back({FShown.size(), run.Shown.size(), width, 0});
    FShown += run.Shown;
    tw += width;
  }
  const double spread =
      pieces.size() > 1 ? (MemoLineRoom(memo, i) - tw) / double(pieces.size() - 1) : 0;
  if (pieces.size() > 1) tw = MemoLineRoom(memo, i);
  const std::pair<double, double> origin = MemoLineOrigin(memo, i, tw);
  TPlacedLine& placed = FLines.emplace_back();
  placed.X = origin.first;
  placed.Y = origin.second;
  placed.Width = tw * PdfPointsPerPixel;
  placed.FirstPiece = firstPiece;
  placed.EndPiece = FPieces.size();
  // A pixel before the line and an eighth of an em after it cover the ink beyond the glyphs'
  // advances; the font's ascent and descent cover it above and below the baseline.
  const auto& [clipLeft, clipBottom, clipWidth, clipHeight] = memo.Clip;
  FMemoSpills = FMemoSpills || placed.X < clipLeft + PdfPointsPerPixel ||
                placed.X + placed.Width + size / 8.0 > clipLeft + clipWidth ||
                placed.Y - FDescent < clipBottom || placed.Y + FAscent > clipBottom + clipHeight;
  double at = placed.X;
  for (size_t p = firstPiece; p < FPieces.size(); ++p) {
    FPieces[p].At = at;
    at += (FPieces[p].Width + spread) * PdfPointsPerPixel;
  }
}

// Font, colour and character spacing are set where they change.
void TvdxPDFPageWriter::DrawMemoLines(const TvdxPDFMemoDraft& memo) {
  if (memo.FirstLine == memo.EndLine) return;
  std::string fontLine = memo.Font->ResourceName() + " ";
  const int size = memo.Size;
  pdf::AppendInt(fontLine, size);
  if (fontLine != FTextState.Font) TextOp(fontLine, "Tf");
  FTextState.Font = fontLine;
  const std::string& color = memo.Color;
  if (color != FTextState.FillColor) TextOp(color, "rg");
  FTextState.FillColor = color;
  const double cs = memo.CharSpacing * PdfPointsPerPixel;
  if (cs != FTextState.CharSpacing) TextOp(Number(cs), "Tc");
  FTextState.CharSpacing = cs;
  for (const TPlacedLine& line : FLines) DrawPlacedLine(memo, line);
  while (FNextLine < memo.EndLine) {
    FLines.clear();
    FPieces.clear();
    FShown.clear();
    PlaceMemoLine(memo, FNextLine++);
    DrawPlacedLine(memo, FLines.back());
  }
}

void TvdxPDFPageWriter::DrawPlacedLine(const TvdxPDFMemoDraft& memo, const TPlacedLine& line) {
  for (size_t p = line.FirstPiece; p < line.EndPiece; ++p) {
    MoveText(FPieces[p].At, line.Y);
    TextOp(std::string_view(FShown).substr(FPieces[p].From, FPieces[p].Length), "Tj");
  }
  // A dash pattern of the memo's frame or of a line drawn before does not reach the rule.
  const auto decoration = [&](double offset) {
    Op(memo.Color, "RG");
    Op("[] 0 d");
    OpNumbers({memo.Size * 0.08}, "w");
    OpNumbers({line.X, line.Y + offset}, "m");
    OpNumbers({line.X + line.Width, line.Y + offset}, "l");
    Op("S");
  };
  if (memo.Underline) decoration(-memo.Size * 0.12);
  if (memo.StrikeOut) decoration(memo.Size * 0.28);
}

// The width line i has to fill, in pixels: the memo's inside less its gaps and, on a first
// line, the paragraph's indent; along the text for a rotated memo.
double TvdxPDFPageWriter::MemoLineRoom(const TvdxPDFMemoDraft& memo, int i) const {
  const double wi = memo.Width - memo.ShadowWidth;
  const double hi = memo.Height - memo.ShadowWidth;
  if (memo.Rotation > 0) return PdfAcrossRotation(memo.Rotation) ? hi : wi;
  return wi - 2 * memo.GapX - (i == 0 ? memo.ParagraphGap : 0);
}

// Where line i, tw pixels wide, starts on its baseline: page coordinates, or points about the
// rotation's centre for a rotated memo. The inner size leaves out the shadow's width whether or
// not the shadow is drawn.
std::pair<double, double> TvdxPDFPageWriter::MemoLineOrigin(const TvdxPDFMemoDraft& memo, int i,
                                                            double tw) const {
  const int n = memo.LineCount;
  const double lh = memo.LineHeight;
  const int size = memo.Size;
  const double wi = memo.Width - memo.ShadowWidth;
  const double hi = memo.Height - memo.ShadowWidth;
  const double cs = memo.HAlign == haRight ? memo.CharSpacing * PdfPointsPerPixel : 0;
  if (memo.Rotation > 0) {
    const bool across = PdfAcrossRotation(memo.Rotation);
    const double p = across ? hi : wi;
    const double q = across ? wi : hi;
    return {RotatedLineLeft(memo.HAlign, tw, p / 2) * PdfPointsPerPixel + cs,
            -(RotatedLineTop(memo.VAlign, i, n, lh, q / 2) * PdfPointsPerPixel) + size * 0.4};
  }
  const double pg = i == 0 ? memo.ParagraphGap : 0;
  const double left = memo.Left + memo.GapX + memo.GapX / 2 + size * 0.01 + pg;
  const double top = memo.Top + memo.GapY - size * 0.1;
  return {X(LineLeft(memo.HAlign, tw, wi - 2 * memo.GapX - pg, left)) + cs,
          Y(LineTop(memo.VAlign, i, n, lh, hi - 2 * memo.GapY, top))};
}

}  // namespace report
