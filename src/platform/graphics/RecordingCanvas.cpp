// The recording backend. Lines name the call and its arguments in device pixels; colours are
// written by name where they have one. Texts are written as UTF-8 between double quotes,
// followed by the advances every character was given.
#include "platform/graphics/RecordingCanvas.h"

#include <charconv>

#include "platform/rtl/CodePages.h"

namespace recordingcanvas_detail {

constexpr const char* PenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                         "psDashDotDot", "psClear", "psInsideFrame"};
constexpr const char* PenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};
constexpr const char* BrushStyleNames[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                           "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                           "bsCross",    "bsDiagCross"};
constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

void Append(std::string& line, int value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, result.ptr);
}

std::string PointText(TPoint p) {
  std::string text;
  Append(text, p.X);
  text += ',';
  Append(text, p.Y);
  return text;
}

std::string RectText(const TRect& r) {
  return PointText(TPoint{r.Left, r.Top}) + ',' + PointText(TPoint{r.Right, r.Bottom});
}

std::string PointsText(std::span<const TPoint> points) {
  std::string text;
  for (TPoint p : points) text += ' ' + PointText(p);
  return text;
}

std::string StylesText(TFontStyles styles) {
  std::string text = "[";
  for (int s = fsBold; s <= fsStrikeOut; ++s) {
    if (!styles.Contains(TFontStyle(s))) continue;
    if (text.size() > 1) text += ',';
    text += FontStyleNames[s];
  }
  return text + ']';
}

}  // namespace recordingcanvas_detail

using namespace recordingcanvas_detail;

TRecordingCanvas::TRecordingCanvas(int pixelsPerInch) : TCanvas(pixelsPerInch, pixelsPerInch) {}

std::string TRecordingCanvas::Text() const {
  std::string text;
  for (const std::string& line : FLines) text += line + '\n';
  return text;
}

void TRecordingCanvas::Clear() {
  FLines.clear();
  FLastPen.clear();
  FLastBrush.clear();
  FLastFont.clear();
}

void TRecordingCanvas::Write(std::string line) { FLines.push_back(std::move(line)); }

void TRecordingCanvas::WritePen() {
  std::string line = "Pen " + ColorToString(Pen().Color()) + ' ';
  Append(line, Pen().Width());
  line += std::string(" ") + PenStyleNames[Pen().Style()] + ' ' + PenModeNames[Pen().Mode()];
  static constexpr const char* CapNames[] = {"", " cap round", " cap square", " cap flat"};
  line += CapNames[Pen().EndCap()];
  if (!Pen().DashPattern().empty()) {
    line += " dash";
    for (int length : Pen().DashPattern()) {
      line += ' ';
      Append(line, length);
    }
  }
  if (line == FLastPen) return;
  FLastPen = line;
  Write(std::move(line));
}

void TRecordingCanvas::WriteBrush() {
  std::string line =
      "Brush " + ColorToString(Brush().Color()) + ' ' + BrushStyleNames[Brush().Style()];
  if (line == FLastBrush) return;
  FLastBrush = line;
  Write(std::move(line));
}

void TRecordingCanvas::WriteFont() {
  std::string line = "Font \"" + AnsiToUtf8(Font().Name()) + "\" ";
  Append(line, Font().Height());
  line += ' ' + StylesText(Font().Style()) + ' ' + ColorToString(Font().Color()) + ' ';
  Append(line, Font().Orientation());
  if (line == FLastFont) return;
  FLastFont = line;
  Write(std::move(line));
}

void TRecordingCanvas::DoLine(TPoint from, TPoint to) {
  WritePen();
  WriteBrush();
  Write("Line " + PointText(from) + ',' + PointText(to));
}

void TRecordingCanvas::DoRectangle(const TRect& r) {
  WritePen();
  WriteBrush();
  Write("Rectangle " + RectText(r));
}

void TRecordingCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  WritePen();
  WriteBrush();
  Write("RoundRect " + RectText(r) + ' ' + PointText(TPoint{cornerWidth, cornerHeight}));
}

void TRecordingCanvas::DoEllipse(const TRect& r) {
  WritePen();
  WriteBrush();
  Write("Ellipse " + RectText(r));
}

void TRecordingCanvas::DoArc(const TRect& r, TPoint start, TPoint end, bool pie) {
  WritePen();
  WriteBrush();
  Write(std::string(pie ? "Pie " : "Arc ") + RectText(r) + ' ' + PointText(start) + ' ' +
        PointText(end));
}

void TRecordingCanvas::DoPolygon(std::span<const TPoint> points) {
  WritePen();
  WriteBrush();
  Write("Polygon" + PointsText(points));
}

void TRecordingCanvas::DoPolyline(std::span<const TPoint> points) {
  WritePen();
  WriteBrush();
  Write("Polyline" + PointsText(points));
}

void TRecordingCanvas::DoFillRect(const TRect& r) {
  WriteBrush();
  Write("FillRect " + RectText(r));
}

void TRecordingCanvas::DoFrameRect(const TRect& r) {
  WriteBrush();
  Write("FrameRect " + RectText(r));
}

void TRecordingCanvas::DoText(const TTextRun& run) {
  WriteFont();
  WriteBrush();
  std::string line = "TextOut " + PointText(TPoint{run.X, run.Y});
  if (run.Options & ETO_CLIPPED) line += " clipped " + RectText(run.Rect);
  if (run.Options & ETO_OPAQUE) line += " opaque " + RectText(run.Rect);
  line += " \"" + WideToUtf8(run.Text) + "\" ";
  for (size_t i = 0; i < run.Advances.size(); ++i) {
    if (i > 0) line += ',';
    Append(line, run.Advances[i]);
  }
  Write(std::move(line));
}

void TRecordingCanvas::DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) {
  std::string line = "Image " + RectText(dest) + ' ';
  Append(line, image.Width);
  line += 'x';
  Append(line, image.Height);
  Write(line + ' ' + ColorToString(transparent));
}

TColor TRecordingCanvas::DoGetPixel(int, int) { return clNone; }

void TRecordingCanvas::DoSetPixel(int x, int y, TColor color) {
  Write("SetPixel " + PointText(TPoint{x, y}) + ' ' + ColorToString(color));
}

void TRecordingCanvas::ClipChanged() {
  const std::optional<std::vector<TRect>>& clip = ClipRegion();
  if (!clip) {
    Write("Clip none");
    return;
  }
  std::string line = "Clip";
  for (const TRect& r : *clip) line += ' ' + RectText(r);
  Write(clip->empty() ? "Clip empty" : line);
}

void TRecordingCanvas::DoSave() { Write("Save"); }

void TRecordingCanvas::DoRestore() { Write("Restore"); }
