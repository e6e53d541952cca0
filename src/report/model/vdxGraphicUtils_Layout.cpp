// TvdxDrawText: memo text wrapped once on a canvas that paints nothing, at 600 units per inch
// through the font module, then drawn on the target device with per-character advances
// stretched so each line is as long there as in the layout. The tag records come from
// vdxGraphicUtils_Tags.cpp.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/rtl/Exceptions.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxUnicodeUtils.h"

namespace report {

using vdxdiff::Rnd;

namespace {

constexpr double LayoutPPI = 600;
// Layout units per pixel at 96 dpi.
constexpr double UnitsPerPixel = LayoutPPI / 96;

class TCanvasLock {
public:
  explicit TCanvasLock(TCanvas& canvas) : FCanvas(canvas) { canvas.Lock(); }
  ~TCanvasLock() { FCanvas.Unlock(); }

private:
  TCanvas& FCanvas;
};

std::recursive_mutex& LayoutMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::unique_ptr<TvdxDrawText>& SharedInstance() {
  static std::unique_ptr<TvdxDrawText> instance;
  return instance;
}

std::u16string HexColorTag(TColor color) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  const uint32_t c = uint32_t(ColorToRGB(color));
  const uint8_t rgb[] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
  std::u16string tag = u"<font color=\"#";
  for (uint8_t b : rgb) {
    tag += Digits[b >> 4];
    tag += Digits[b & 15];
  }
  return tag + u"\">";
}

// The block's first line origin, line length and room along the stacking direction.
struct TPlacement {
  int X = 0;
  int Y = 0;
  int L = 0;
  int M = 0;
  int CosA = 1;
  int SinA = 0;
};

TPlacement PlaceBlock(int rotation, const TRect& r, int h) {
  const double rad = rotation * std::numbers::pi / 180;
  const double as = std::fabs(std::sin(rad));
  const double ac = std::fabs(std::cos(rad));
  const int oblique = ac > 0 ? Rnd((r.Right - r.Left - as * h) / ac) : 0;
  TPlacement p;
  if (rotation == 0) {
    p = {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, 1, 0};
  } else if (rotation < 90) {
    p = {r.Left, r.Top + Rnd(as * oblique), oblique, 0, 1, 0};
    p.M = h + r.Bottom - p.Y - Rnd(ac * h);
  } else if (rotation == 90) {
    p = {r.Left, r.Bottom, r.Bottom - r.Top, r.Right - r.Left, 0, 1};
  } else if (rotation < 180) {
    p = {r.Left + Rnd(ac * oblique),
         r.Bottom,
         oblique,
         h + r.Bottom - r.Top - Rnd(ac * h + as * oblique),
         -1,
         0};
  } else if (rotation == 180) {
    p = {r.Right, r.Bottom, r.Right - r.Left, r.Bottom - r.Top, -1, 0};
  } else if (rotation < 270) {
    p = {r.Right, r.Bottom - Rnd(as * oblique), oblique, 0, -1, 0};
    p.M = h + p.Y - r.Top - Rnd(ac * h);
  } else if (rotation == 270) {
    p = {r.Right, r.Top, r.Bottom - r.Top, r.Right - r.Left, 0, -1};
  } else {
    p = {r.Left + Rnd(as * h),
         r.Top,
         oblique,
         h + r.Bottom - r.Top - Rnd(as * oblique + ac * h),
         1,
         0};
  }
  return p;
}

// Spreads |amount| units of amount's sign over values[first..last].
void Spread(std::vector<int>& values, int first, int last, int amount) {
  const int count = last - first + 1;
  if (amount == 0 || count <= 0) return;
  const int unit = amount < 0 ? -1 : 1;
  const int units = std::abs(amount);
  if (units < count) return DistributeUnits(values, first, last, unit, units);
  for (int i = first; i <= last; ++i) values[size_t(i)] += unit * (units / count);
  DistributeUnits(values, first, last, unit, units % count);
}

}  // namespace

// The device side of one Render call.
struct TvdxDrawText::TDevice {
  bool Printer = false;
  int DpiX = 96;
  int DpiY = 96;
  double SinR = 0;
  double CosR = 1;
  bool Rotated = false;
  unsigned Options = 0;
};

void DistributeUnits(std::vector<int>& values, int first, int last, int unit, int count) {
  if (count <= 0 || last < first) return;
  if (first == last) {
    values[size_t(first)] += unit * count;
    return;
  }
  if (count == 1) {
    values[size_t(std::max(first, first + (last - first + 1) / 2 - 1))] += unit;
    return;
  }
  const int half = std::max(1, (last - first + 1) / 2);
  DistributeUnits(values, first, first + half - 1, unit, count / 2);
  DistributeUnits(values, first + half, last, unit, count - count / 2);
}

TvdxDrawText::TvdxDrawText() : FCanvas(std::make_unique<TvdxMeasureCanvas>(int(LayoutPPI))) {}
TvdxDrawText::~TvdxDrawText() = default;

void TvdxDrawText::Acquire() { LayoutMutex().lock(); }
void TvdxDrawText::Release() { LayoutMutex().unlock(); }

TCanvas& TvdxDrawText::LayoutCanvas() { return *FCanvas; }

void TvdxDrawText::UseFont(const TFont& font) {
  TCanvasLock lock(*FCanvas);
  FFontSize = font.Size();
  TFont& f = FCanvas->Font();
  if (f.Name() != font.Name()) f.SetName(font.Name());
  const int height = -Rnd(FFontSize * LayoutPPI / 72);
  if (f.Height() != height) f.SetHeight(height);
  f.SetStyle(font.Style());
  f.SetCharset(font.Charset());
  if (f.Color() != font.Color()) f.SetColor(font.Color());
}

void TvdxDrawText::SetLayoutOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak,
                                    bool clipped, bool wysiwyg, int rotation) {
  FWordWrap = wordWrap;
  FHTMLTags = htmlTags;
  FRTLReading = rtlReading;
  FWordBreak = wordBreak;
  FClipped = clipped;
  FWysiwyg = wysiwyg;
  FRotation = (rotation % 360 + 360) % 360;
}

void TvdxDrawText::SetScaleAndRects(double scaleX, double scaleY, double printScale,
                                    const TRect& layoutRect, const TRect& deviceRect) {
  FScaleX = scaleX;
  FScaleY = scaleY;
  FPrintScale = printScale;
  FLayoutRect = layoutRect;
  FDeviceRect = deviceRect;
}

void TvdxDrawText::SetSpacings(double paragraphGap, double charSpacing, double lineSpacing) {
  FParagraphGap = paragraphGap;
  FCharSpacing = charSpacing;
  FLineSpacing = lineSpacing;
}

int TvdxDrawText::LayoutFontHeight() { return FCanvas->TextMetrics().Height; }

void TvdxDrawText::AddLine(std::u16string_view text) {
  const size_t index = FLineCount++;
  if (index < FKeepFrom || index >= FKeepEnd) return;
  if (FSpareLines.empty()) {
    FLines.emplace_back(text);
  } else {
    FLines.push_back(std::move(FSpareLines.back()));
    FSpareLines.pop_back();
    FLines.back().assign(text);
  }
  FMarks.push_back(0);
}

// The wrapped lines' memory serves the next lines laid out.
void TvdxDrawText::RecycleLines() {
  constexpr size_t MostSpareLines = 256;
  for (std::u16string& line : FLines)
    if (FSpareLines.size() < MostSpareLines) FSpareLines.push_back(std::move(line));
  FLines.clear();
  FMarks.clear();
}

void TvdxDrawText::LayoutText(const TWideStrings& lines) { LayoutLines(lines, TKeep::Everything); }

// Lines laid out from the bottom or the centre need their count before the band can tell which
// of them reach into it: the text is then wrapped twice.
void TvdxDrawText::LayoutLinesOnly(const TWideStrings& lines, TvdxVAlign align,
                                   const TvdxLineBand& band) {
  const double pitch = GetLineHeight();
  const bool everywhere = std::isinf(band.Top) && std::isinf(band.Bottom);
  if (everywhere || FRotation != 0 || pitch <= 0) return LayoutLines(lines, TKeep::Lines);
  double offset = FLayoutRect.Top;
  if (align != vaTop) {
    LayoutLines(lines, TKeep::Count);
    const double spare = FLayoutRect.Bottom - FLayoutRect.Top - double(FLineCount) * pitch;
    offset += align == vaBottom ? spare : spare / 2;
  }
  // Line i spans [i, i + 1) pitches from the offset; a line only touching the band is kept.
  const auto lineAt = [&](double y) {
    const double at = std::floor((y - offset) / pitch);
    return at <= 0 ? size_t(0) : at >= double(SIZE_MAX / 2) ? SIZE_MAX / 2 : size_t(at);
  };
  const size_t from = lineAt(band.Top - pitch);
  const size_t end = band.Bottom < offset ? 0 : lineAt(band.Bottom) + 1;
  LayoutLines(lines, TKeep::Lines, from, std::max(from, end));
}

double TvdxDrawText::MeasureTextHeight(const TWideStrings& lines) {
  LayoutLines(lines, TKeep::Count);
  return HeightOfLines(FLineCount);
}

void TvdxDrawText::MarkLine(size_t index, int mark) {
  if (index >= FKeepFrom && index < FKeepEnd) FMarks[index - FKeepFrom] |= mark;
}

// A line's records serve its wrapping only, which carries over to the next line the formatting in
// force and the measuring font's style, not the records: dropping them keeps the breaks.
void TvdxDrawText::LayoutLines(const TWideStrings& lines, TKeep keep, size_t keepFrom,
                               size_t keepEnd) {
  TCanvasLock lock(*FCanvas);
  FPlainText.clear();
  FBlankLines.clear();
  FLineCount = 0;
  FKeepFrom = keep == TKeep::Count ? 0 : keepFrom;
  FKeepEnd = keep == TKeep::Count ? 0 : keepEnd;
  RecycleLines();
  if (lines.Count() == 0) {
    FKeepFrom = 0;
    return;
  }
  TFont& font = FCanvas->Font();
  const TFontStyles style = font.Style();
  FTags.TagsAllowed = FHTMLTags;
  FTags.ResetToDefaults(font.Color(), FFontSize, style);
  const bool sideways = (FRotation >= 90 && FRotation < 180) || FRotation >= 270;
  const int w =
      sideways ? FLayoutRect.Bottom - FLayoutRect.Top : FLayoutRect.Right - FLayoutRect.Left;
  for (int i = 0; i < lines.Count(); ++i) {
    std::u16string line = lines.Strings(i);
    const bool everything = keep == TKeep::Everything;
    if (line.empty()) {
      line = u" ";
      if (everything) FBlankLines.push_back(FPlainText.size());
    }
    if (everything) {
      FPlainText += line;
      FPlainText += u"\r\n";
    }
    const size_t first = FLineCount;
    WrapLine(std::move(line), Rnd(w * UnitsPerPixel), Rnd((w - FParagraphGap) * UnitsPerPixel),
             Rnd(FCharSpacing * UnitsPerPixel));
    MarkLine(first, 1);
    MarkLine(FLineCount - 1, 2);
    if (!everything) FTags.DropLines();
  }
  font.SetStyle(style);
  FKeepFrom = std::min(FKeepFrom, FLineCount);
}

void TvdxDrawText::WrapLine(std::u16string s, int maxWidth, int firstWidth, int spacing) {
  FTags.NewLine();
  FTags.ParseLine(s);
  FTags.CurCharPos += 2;
  const int tagLine = FTags.GetCount() - 1;
  if (s.size() <= 1 || !FWordWrap) {
    if (tagLine >= 0 && FTags.GetItems(tagLine).GetCount() > 0 &&
        !FTags.GetItems(tagLine).GetItems(0).SameAsPrev)
      FCanvas->Font().SetStyle(FTags.GetItems(tagLine).GetItems(0).FontStyle);
    AddLine(s);
    return;
  }
  const int total = FTags.GetCharWidths(FWidths, s, true, spacing, tagLine, *FCanvas);
  if (total < firstWidth) {
    AddLine(s);
    return;
  }
  const int n = int(s.size());
  int start = 0;
  int lastBreak = 0;
  int startWidth = 0;
  int limit = firstWidth;
  int recordStart = 0;  // the character the current wrapped line begins with
  // The records are split once the breaks are known, so record i is character i's.
  TvdxHTMLTags& records = FTags.GetItems(tagLine);
  auto noWrap = [&](int i) {
    return FHTMLTags && i < records.GetCount() && records.GetItems(i).NoWrap;
  };
  FBreaks.clear();
  const int* widths = FWidths.data();
  for (int i = start; i < n; ++i) {
    // The first character that overflows, then the last blank up to it a line may break at.
    while (i < n && widths[i] - startWidth <= limit) ++i;
    if (i == n) break;
    for (int j = i; j > start; --j)
      if (s[size_t(j)] == u' ' && !noWrap(j)) {
        lastBreak = j;
        break;
      }
    int next;
    std::u16string_view line;
    // A line ending in a hyphenated part is built here; the others are ranges of s.
    std::u16string hyphenated;
    bool hyphen = false;
    if (lastBreak > start) {
      const std::u16string part =
          FWordBreak ? WordBreakPart(s, lastBreak + 2, i + 1) : std::u16string();
      if (!part.empty()) {
        hyphenated = s.substr(size_t(start), size_t(lastBreak - start + 1)) + part + u"-";
        line = hyphenated;
        next = lastBreak + 1 + int(part.size());
        hyphen = true;
      } else {
        line = std::u16string_view(s).substr(size_t(start), size_t(lastBreak - start));
        next = lastBreak + 1;
      }
    } else if (i == start) {
      line = std::u16string_view(s).substr(size_t(start), 1);
      next = start + 1;
    } else {
      const std::u16string part =
          FWordBreak ? WordBreakPart(s, start + 1, i + 1) : std::u16string();
      if (!part.empty()) {
        hyphenated = part + u"-";
        line = hyphenated;
        next = start + int(part.size());
        hyphen = true;
      } else {
        line = std::u16string_view(s).substr(size_t(start), size_t(i - start));
        next = i;
      }
    }
    FBreaks.push_back({next - recordStart, hyphen});
    recordStart = next;
    AddLine(line);
    startWidth = widths[next - 1];
    limit = maxWidth;
    start = lastBreak = next;
    i = next - 1;
  }
  if (start < n) AddLine(std::u16string_view(s).substr(size_t(start)));
  FTags.SplitLines(FBreaks);
}

double TvdxDrawText::GetLineHeight() {
  TCanvasLock lock(*FCanvas);
  return LayoutFontHeight() / UnitsPerPixel + FLineSpacing;
}

double TvdxDrawText::GetTextHeight() { return HeightOfLines(FLines.size()); }

double TvdxDrawText::HeightOfLines(size_t count) {
  if (count == 0) return 0;
  double height = double(count) * GetLineHeight();
  if (FLineSpacing < 0) height += std::fabs(FLineSpacing);
  return height;
}

double TvdxDrawText::GetSpareHeight() {
  const double pitch = GetLineHeight();
  const double h = FLayoutRect.Bottom - FLayoutRect.Top + 1;
  const int fitting = pitch > 0 ? int(std::trunc(h / pitch)) : 0;
  if (fitting == 0) return 0;
  const double spare = h - pitch * fitting;
  return spare == 0 ? 0.0001 : spare;
}

double TvdxDrawText::GetTextWidth() {
  TCanvasLock lock(*FCanvas);
  TFont& font = FCanvas->Font();
  const TFontStyles style = font.Style();
  int widest = 0;
  for (size_t k = 0; k < FLines.size(); ++k) {
    const std::u16string& line = FLines[k];
    TvdxHTMLTags* tags = int(k) < FTags.GetCount() ? &FTags.GetItems(int(k)) : nullptr;
    int width = 0;
    size_t runStart = 0;
    for (size_t i = 1; i <= line.size(); ++i) {
      TvdxHTMLTag* tag = tags && i < size_t(tags->GetCount()) ? &tags->GetItems(int(i)) : nullptr;
      if (i < line.size() && !(tag && !tag->SameAsPrev)) continue;
      width += FCanvas->TextWidth(std::u16string_view(line).substr(runStart, i - runStart));
      if (tag) {
        font.SetStyle(tag->FontStyle);
        tag->SameAsPrev = true;
      }
      runStart = i;
    }
    width += Rnd(double(line.size()) * FCharSpacing * UnitsPerPixel);
    if (FMarks[k] & 1) width += Rnd(FParagraphGap * UnitsPerPixel);
    widest = std::max(widest, width);
  }
  font.SetStyle(style);
  return widest / UnitsPerPixel;
}

int TvdxDrawText::FittingLineCount() {
  const double pitch = GetLineHeight();
  const double room = FLayoutRect.Bottom - FLayoutRect.Top + 1;
  return pitch > 0 ? int(std::trunc(room / pitch)) : -1;
}

size_t TvdxDrawText::CutLines(bool& paraBreak, std::u16string& reopen) {
  paraBreak = false;
  if (FLines.empty()) return std::u16string::npos;
  const int room = FittingLineCount();
  const int fitting = std::min(int(FLines.size()), room < 0 ? int(FLines.size()) : room);
  if (fitting >= FTags.GetCount()) return std::u16string::npos;
  FLines.resize(size_t(fitting));
  FMarks.resize(size_t(fitting));
  paraBreak = fitting > 0 && FMarks.back() < 2;
  TvdxHTMLTags& cutLine = FTags.GetItems(fitting);
  if (cutLine.GetCount() == 0) return std::u16string::npos;
  const TvdxHTMLTag first = cutLine.GetItems(0);
  // The cut follows the last kept character (and its line break), so the tags that open the
  // rest go with it, where the prefix below reopens them anyway.
  size_t cut = 0;
  if (fitting > 0 && FTags.GetItems(fitting - 1).GetCount() > 0) {
    TvdxHTMLTags& kept = FTags.GetItems(fitting - 1);
    cut = size_t(kept.GetItems(kept.GetCount() - 1).CharPos) + (paraBreak ? 0 : 2);
  }
  reopen.clear();
  if (FHTMLTags) {
    reopen = HexColorTag(first.FontColor);
    if (first.FontStyle.Contains(fsUnderline)) reopen += u"<u>";
    if (first.FontStyle.Contains(fsItalic)) reopen += u"<i>";
    if (first.FontStyle.Contains(fsBold)) reopen += u"<b>";
  }
  return std::min(cut, FPlainText.size());
}

void TvdxDrawText::KeepFittingText(size_t cut) {
  FPlainText.resize(cut);
  if (FWordBreak && !FLines.empty() && !FLines.back().empty() && FLines.back().back() == u'-')
    FPlainText += u'-';
}

std::u16string TvdxDrawText::CutOverflow(bool& paraBreak) {
  std::u16string reopen;
  const size_t cut = CutLines(paraBreak, reopen);
  if (cut == std::u16string::npos) return u"";
  std::u16string rest = FPlainText.substr(cut);
  if (paraBreak && !rest.empty() && rest.front() == u' ') rest.erase(0, 1);
  KeepFittingText(cut);
  return reopen + rest;
}

// FPlainText has a blank for each empty source line before the cut that the source lacks.
bool TvdxDrawText::CutOverflowAt(bool& paraBreak, size_t& restAt, std::u16string& reopen) {
  const size_t cut = CutLines(paraBreak, reopen);
  if (cut == std::u16string::npos) return false;
  restAt = cut - size_t(std::lower_bound(FBlankLines.begin(), FBlankLines.end(), cut) -
                        FBlankLines.begin());
  KeepFittingText(cut);
  return true;
}

std::u16string TvdxDrawText::GetWrappedText() const {
  std::u16string text;
  for (const std::u16string& line : FLines) text += line + u"\r\n";
  return text;
}

void TvdxDrawText::ClearParagraphMarks(bool firstLine, bool lastLine) {
  if (FMarks.empty()) return;
  if (firstLine && FKeepFrom == 0) FMarks.front() &= ~1;
  if (lastLine && FKeepFrom + FLines.size() == FLineCount) FMarks.back() &= ~2;
}

std::u16string TvdxDrawText::StripTags(std::u16string_view text) {
  std::u16string result(text);
  FTags.TagsAllowed = true;
  FTags.ResetToDefaults(FCanvas->Font().Color(), FFontSize, FCanvas->Font().Style());
  FTags.ParseLine(result);
  return result;
}

void TvdxDrawText::SelectRunFont(TCanvas& canvas, const TvdxHTMLTag& tag, const TDevice& dev) {
  TFont& f = canvas.Font();
  f.SetStyle(tag.FontStyle);
  f.SetColor(tag.FontColor);
  f.SetHeight(dev.Printer ? -Rnd(tag.FontSize * dev.DpiY * FPrintScale / 72)
                          : -Rnd(tag.FontSize * FScaleY * 96 / 72));
  if (dev.Rotated) f.SetOrientation(FRotation * 10);
}

void TvdxDrawText::Render(TCanvas& canvas, TvdxHAlign hAlign, TvdxVAlign vAlign) {
  TCanvasLock lock(*FCanvas);
  const int n = int(FLines.size());
  if (n == 0) return;
  TDevice dev;
  dev.Printer = canvas.IsPrinter();
  dev.DpiX = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
  dev.DpiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;
  const double rad = FRotation * std::numbers::pi / 180;
  dev.SinR = std::sin(rad);
  dev.CosR = std::cos(rad);
  dev.Rotated = FRotation != 0;
  dev.Options = FClipped ? ETO_CLIPPED : 0;

  TFont& f = canvas.Font();
  const TFont& layoutFont = FCanvas->Font();
  f.SetName(layoutFont.Name());
  f.SetCharset(layoutFont.Charset());
  f.SetStyle(layoutFont.Style());
  f.SetColor(layoutFont.Color());
  f.SetHeight(dev.Printer ? -Rnd(dev.DpiY * FFontSize * FPrintScale / 72)
                          : -Rnd(FFontSize * FScaleY * 96 / 72));
  f.SetOrientation(dev.Rotated ? FRotation * 10 : 0);
  if (FTags.GetCount() > 0 && FTags.GetItems(0).GetCount() > 0) {
    TvdxHTMLTag& first = FTags.GetItems(0).GetItems(0);
    if (!first.SameAsPrev) {
      SelectRunFont(canvas, first, dev);
      first.SameAsPrev = true;
    }
  }

  const int lh = LayoutFontHeight();
  int h;
  if (dev.Printer) {
    const double e = LayoutPPI / dev.DpiY / FPrintScale;
    h = Rnd((FLineSpacing * FScaleY * e * n + double(lh) * n) / e);
  } else {
    h = Rnd((FLineSpacing * UnitsPerPixel * n + double(lh) * n) / UnitsPerPixel * FScaleY);
  }
  const int deviceHeight = canvas.TextMetrics().Height;
  const int lineGap = Rnd(FLineSpacing * FScaleY);
  const int extra = FWysiwyg ? h - n * (deviceHeight + lineGap) : 0;

  TPlacement p = PlaceBlock(FRotation, FDeviceRect, h);
  const int d = p.M - h;
  if (vAlign == vaBottom) {
    p.X += Rnd(d * p.SinA);
    p.Y += Rnd(d * p.CosA);
  } else if (vAlign == vaCenter) {
    p.X += Rnd(d / 2.0 * p.SinA);
    p.Y += Rnd(d / 2.0 * p.CosA);
  }
  std::vector<int> gaps(size_t(std::max(0, n - 1)), lineGap + deviceHeight);
  Spread(gaps, 0, n - 2, extra);
  // Text goes over whatever the view painted: no cell background.
  canvas.Brush().SetStyle(bsClear);

  int x = p.X;
  int y = p.Y;
  for (int i = 0; i < n; ++i) {
    const bool paraFirst = FMarks[size_t(i)] & 1;
    const bool paraLast = FMarks[size_t(i)] & 2;
    const int indent =
        paraFirst && (hAlign == haLeft || hAlign == haBlock) ? Rnd(FParagraphGap * FScaleX) : 0;
    TvdxHAlign align = hAlign;
    if (hAlign == haBlock && paraLast) align = FRTLReading ? haRight : haLeft;
    DrawLine(canvas, dev, i, align, x + indent, y, p.L - indent);
    if (i < n - 1) {
      x += Rnd(gaps[size_t(i)] * dev.SinR);
      y += Rnd(gaps[size_t(i)] * dev.CosR);
    }
  }
  f.SetOrientation(0);
}

void TvdxDrawText::DrawLine(TCanvas& canvas, TDevice& dev, int k, TvdxHAlign align, int x, int y,
                            int length) {
  const std::u16string& text = FLines[size_t(k)];
  if (text.empty()) return;
  TFont& f = canvas.Font();
  const TFontStyles base = f.Style();
  FTags.DefaultStyle = base;
  FCanvas->Font().SetStyle(base);
  const int layoutSpacing = Rnd(FCharSpacing * UnitsPerPixel);
  const int deviceSpacing = Rnd(FCharSpacing * FScaleX);
  const int tl = FTags.GetCharWidths(FWidths, text, false, layoutSpacing, k, *FCanvas);
  const int td = FTags.GetCharWidths(FDeviceWidths, text, false, deviceSpacing, k, canvas);
  f.SetStyle(base);
  FCanvas->Font().SetStyle(base);

  int t;
  if (!FWysiwyg)
    t = td - deviceSpacing;
  else if (dev.Printer)
    t = Rnd((tl - layoutSpacing) * FPrintScale / (LayoutPPI / dev.DpiX));
  else
    t = Rnd((tl - layoutSpacing) / UnitsPerPixel * FScaleX);
  int adjust = t + deviceSpacing - td;
  const int free = length - t;
  int blanks = 0;
  if (align == haRight) {
    const int room = free + 1;
    y -= Rnd(room * dev.SinR);
    const bool slanted = base.Contains(fsBold) || base.Contains(fsItalic);
    x += Rnd(room * dev.CosR) - (slanted && FRotation == 0 ? 2 : 1);
  } else if (align == haCenter) {
    y -= Rnd(free / 2.0 * dev.SinR);
    x += Rnd(free / 2.0 * dev.CosR);
  } else if (align == haBlock) {
    blanks = int(
        std::count_if(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == 0xA0; }));
    if (blanks > 0) adjust = std::abs(length) + deviceSpacing - td;
  }

  std::vector<int>& widths = FDeviceWidths;
  if (blanks > 0) {
    const int unit = adjust < 0 ? -1 : 1;
    int each = std::abs(adjust) / blanks;
    int rest = std::abs(adjust) % blanks;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == u' ' || text[i] == 0xA0) {
        widths[i] += unit * (each + (rest > 0 ? 1 : 0));
        if (rest > 0) --rest;
      }
  } else {
    Spread(widths, 0, int(text.size()) - 1, adjust);
  }

  TvdxHTMLTags* tags = k < FTags.GetCount() ? &FTags.GetItems(k) : nullptr;
  auto tagAt = [&](size_t i) -> TvdxHTMLTag* {
    return tags && i < size_t(tags->GetCount()) ? &tags->GetItems(int(i)) : nullptr;
  };
  size_t runStart = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    TvdxHTMLTag* next = tagAt(i);
    if (i < text.size() && !(next && !next->SameAsPrev)) continue;
    const TvdxHTMLTag* runTag = tagAt(runStart);
    const int shift = runTag ? Rnd(runTag->SubScript * runTag->FontSize * FScaleY) : 0;
    const std::span<const int> advances(widths.data() + runStart, i - runStart);
    canvas.ExtTextOut(x + Rnd(shift * dev.SinR), y + Rnd(shift * dev.CosR), dev.Options,
                      &FDeviceRect, std::u16string_view(text).substr(runStart, i - runStart),
                      FWysiwyg ? advances : std::span<const int>());
    int w = 0;
    for (int a : advances) w += a;
    if (dev.Rotated) {
      x += Rnd(w * dev.CosR);
      y -= Rnd(w * dev.SinR);
    } else {
      x += w;
    }
    if (next && i < text.size()) {
      SelectRunFont(canvas, *next, dev);
      next->SameAsPrev = true;
    }
    runStart = i;
  }
}

TvdxDrawText& SharedDrawText() {
  if (!SharedInstance()) throw Exception("The shared text layout is not created");
  return *SharedInstance();
}

void CreateSharedDrawText() {
  std::lock_guard lock(LayoutMutex());
  if (!SharedInstance()) SharedInstance() = std::make_unique<TvdxDrawText>();
}

void FreeSharedDrawText() {
  std::lock_guard lock(LayoutMutex());
  SharedInstance().reset();
}

}  // namespace report
