// Labels, memos and the line breaking they share. Measuring goes through one scaled font per
// layout with each character's width taken once, since memos are laid out for every record
// of a report; nothing here measures through a canvas it has to make.
#include "banded/RLReport_Text.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLMetaPlayback.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rltext_detail {

// The widths of the font at 96 pixels per inch, the resolution of page surfaces. Labels measure
// the same few fonts over and over: each description (name, style, pitch, height at its
// resolution) finds its table once per thread, compared in place with nothing copied.
TRLTextMeasure::TWidths& WidthsAt96(const TFont& font) {
  struct TKnownFont {
    std::string Name;
    unsigned Style;
    TFontPitch Pitch;
    int Height;
    int PixelsPerInch;
    TRLTextMeasure::TWidths* Widths;
  };
  thread_local std::vector<TKnownFont> known;
  for (const TKnownFont& k : known)
    if (k.Height == font.Height() && k.PixelsPerInch == font.PixelsPerInch() &&
        k.Style == font.Style().Bits() && k.Pitch == font.Pitch() && k.Name == font.Name())
      return *k.Widths;
  TFont copy;
  copy.Assign(font);
  TRLTextMeasure::TWidths& widths = TRLTextMeasure::KnownWidths(TScaledFont::FromFont(copy));
  known.push_back({font.Name(), font.Style().Bits(), font.Pitch(), font.Height(),
                   font.PixelsPerInch(), &widths});
  return widths;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Moves pos past the word that starts there (up to a blank, tab or carriage return; a line
// feed belongs to the word) and answers its width, each character measured alone.
int64_t ScanWord(std::string_view text, std::size_t& pos, TRLTextMeasure& measure) {
  int64_t width = 0;
  for (; pos < text.size() && !IsBlankOrTab(text[pos]) && text[pos] != '\r'; ++pos)
    width += measure.CharWidth(static_cast<unsigned char>(text[pos]));
  return width;
}

// Border allowance of the natural sizes: Width + 1 for each drawn side.
int64_t BorderAllowance(const TRLBorders& borders, bool first, bool second) {
  if (borders.Width() <= 0) return 0;
  return (int64_t(first) + int64_t(second)) * (int64_t(borders.Width()) + 1);
}

// The layout of WrapText with the drawing left to draw(lineRect, line, alignment).
template <typename Draw>
TSize LayOutLines(std::string_view text, TRLTextMeasure& measure, TRLTextAlignment alignment,
                  int64_t maxWidth, const TRect& rect, int64_t maxHeight, Draw draw) {
  const int lineHeight = measure.LineHeight();
  std::size_t pos = 0;
  int64_t y = 0, widest = 0, lineWidth = 0;
  bool wrapped = false;
  std::string line;
  while (pos < text.size()) {
    NextLine(text, pos, wrapped, line, maxWidth, measure, lineWidth);
    widest = std::max(widest, lineWidth);
    const int top = ClampToInt(rect.Top + y);
    const TRect lineRect = Rect(rect.Left, top, rect.Right, ClampToInt(int64_t(top) + lineHeight));
    draw(lineRect, line, alignment == taJustify && !wrapped ? taLeftJustify : alignment);
    y += lineHeight;
    if (y > maxHeight) break;
  }
  return TSize{ClampToInt(widest), ClampToInt(y)};
}

int64_t WrapWidth(bool wordWrap, const TRect& rect) { return wordWrap ? rect.Width() : INT_MAX; }

void AddAlignedLine(TRLGraphicSurface& surface, TRLTextMeasure& measure, const TRect& lineRect,
                    std::string_view line, TRLTextAlignment alignment) {
  const int64_t width = measure.TextWidth(line);
  int64_t x = lineRect.Left;
  if (alignment == taRightJustify) x = lineRect.Right - width;
  if (alignment == taCenter) x = (int64_t(lineRect.Left) + lineRect.Right - width) / 2;
  surface.AddText(lineRect, ClampToInt(x), lineRect.Top, line, TextAlignmentCode(alignment),
                  MetaTextLayoutTop, MetaTextFlagAutoSize | MetaTextFlagKeepWhole);
}

}  // namespace rltext_detail

// ---------------------------------------------------------------------------------------------
// Multi-line helpers

TRLTextMeasure::TRLTextMeasure(const TFont& font) : FWidths(&rltext_detail::WidthsAt96(font)) {}

// The font the table was measured in: widths depend only on its face, size and style.
struct TRLTextMeasure::TWidths {
  explicit TWidths(const TScaledFont& font) : Font(font) {}
  TScaledFont Font;
  int LineHeight = 0;
  int Widths[256];
};

TRLTextMeasure::TRLTextMeasure(const TScaledFont& font) : FWidths(&KnownWidths(font)) {}

// A report prints the same few fonts on every page, label after label; the list stays as short
// as the number of fonts a thread measures, and its tables stay where they are while the
// thread lives.
TRLTextMeasure::TWidths& TRLTextMeasure::KnownWidths(const TScaledFont& font) {
  thread_local std::vector<std::unique_ptr<TWidths>> known;
  for (const std::unique_ptr<TWidths>& widths : known)
    if (widths->Font.Face() == font.Face() && widths->Font.PixelsPerEm() == font.PixelsPerEm() &&
        widths->Font.Style().Bits() == font.Style().Bits())
      return *widths;
  auto widths = std::make_unique<TWidths>(font);
  widths->LineHeight = font.TextExtent(std::string_view("A")).cy;
  std::fill(std::begin(widths->Widths), std::end(widths->Widths), -1);
  known.push_back(std::move(widths));
  return *known.back();
}

int TRLTextMeasure::LineHeight() const { return FWidths->LineHeight; }

int TRLTextMeasure::CharWidth(unsigned char c) {
  int& width = FWidths->Widths[c];
  if (width < 0) {
    const char ch = char(c);
    width = FWidths->Font.TextExtent(std::string_view(&ch, 1)).cx;
  }
  return width;
}

// Labels measure their captions several times a page: a character already in the table is
// read in place, and only a new one takes the call that measures it.
int64_t TRLTextMeasure::TextWidth(std::string_view text) {
  const int* widths = FWidths->Widths;
  int64_t width = 0;
  for (char c : text) {
    const int known = widths[static_cast<unsigned char>(c)];
    width += known >= 0 ? known : CharWidth(static_cast<unsigned char>(c));
  }
  return width;
}

void NextLine(std::string_view text, std::size_t& pos, bool& wrapped, std::string& line,
              int64_t maxWidth, TRLTextMeasure& measure, int64_t& lineWidth) {
  const int64_t blank = measure.CharWidth(' ');
  const std::size_t start = pos, size = text.size();
  wrapped = false;
  lineWidth = 0;
  bool hasWord = false;
  while (pos < size) {
    const char c = text[pos];
    if (rltext_detail::IsBlankOrTab(c)) {
      if (lineWidth > maxWidth && hasWord) {
        wrapped = true;
        line.assign(text.substr(start, pos - start));
        while (pos < size && rltext_detail::IsBlankOrTab(text[pos])) ++pos;
        return;
      }
      lineWidth += c == '\t' ? 8 * blank : blank;
      ++pos;
    } else if (c == '\r') {
      line.assign(text.substr(start, pos - start));
      pos += pos + 1 < size && text[pos + 1] == '\n' ? 2 : 1;
      return;
    } else {
      const std::size_t wordStart = pos;
      lineWidth += rltext_detail::ScanWord(text, pos, measure);
      if (lineWidth > maxWidth && hasWord) {
        pos = wordStart;
        wrapped = true;
        line.assign(text.substr(start, wordStart - start));
        return;
      }
      hasWord = true;
    }
  }
  line.assign(text.substr(start));
}

TSize WrapText(std::string_view text, TRLGraphicSurface& surface, TRLTextAlignment alignment,
               bool wordWrap, const TRect& rect) {
  TRLTextMeasure measure(surface.Font());
  return rltext_detail::LayOutLines(
      text, measure, alignment, rltext_detail::WrapWidth(wordWrap, rect), rect, rect.Height(),
      [&](const TRect& lineRect, std::string_view line, TRLTextAlignment lineAlignment) {
        rltext_detail::AddAlignedLine(surface, measure, lineRect, line, lineAlignment);
      });
}

TSize WrapText(std::string_view text, TCanvas& canvas, TRLTextAlignment alignment, bool wordWrap,
               const TRect& rect) {
  TRLTextMeasure measure(canvas.ScaledFont());
  return rltext_detail::LayOutLines(
      text, measure, alignment, rltext_detail::WrapWidth(wordWrap, rect), rect, rect.Height(),
      [&](const TRect& lineRect, std::string_view line, TRLTextAlignment lineAlignment) {
        DrawAlignedLine(canvas, lineRect, line, lineAlignment);
      });
}

TSize MeasureWrappedText(std::string_view text, const TFont& font, int width) {
  TRLTextMeasure measure(font);
  const TRect rect = Rect(0, 0, width, INT_MAX);
  return rltext_detail::LayOutLines(text, measure, taLeftJustify, width, rect, INT_MAX,
                                    [](const TRect&, std::string_view, TRLTextAlignment) {});
}

void DrawAlignedLine(TRLGraphicSurface& surface, const TRect& lineRect, std::string_view line,
                     TRLTextAlignment alignment) {
  TRLTextMeasure measure(surface.Font());
  rltext_detail::AddAlignedLine(surface, measure, lineRect, line, alignment);
}

void DrawAlignedLine(TCanvas& canvas, const TRect& lineRect, std::string_view line,
                     TRLTextAlignment alignment) {
  CanvasTextOut(canvas, lineRect, lineRect.Left, MetaTextFlagKeepWhole, MetaTextLayoutTop,
                TextAlignmentCode(alignment), line, lineRect.Top);
}

uint8_t TextAlignmentCode(TRLTextAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return MetaTextAlignmentRight;
    case taCenter:
      return MetaTextAlignmentCenter;
    case taJustify:
      return MetaTextAlignmentJustify;
    default:
      return MetaTextAlignmentLeft;
  }
}

uint8_t TextLayoutCode(TRLTextLayout layout) {
  switch (layout) {
    case tlBottom:
      return MetaTextLayoutBottom;
    case tlCenter:
      return MetaTextLayoutCenter;
    default:
      return MetaTextLayoutTop;
  }
}

// ---------------------------------------------------------------------------------------------
// Labels

TRLCustomLabel::TRLCustomLabel(TComponent* owner) : TRLCustomControl(owner) {
  SetInitialBounds(65, 17);
  InitAutoSize(true, {asWidth});
}

TClass TRLCustomLabel::StaticClass() {
  return DefineClass<TRLCustomLabel, TRLCustomControl>("TRLCustomLabel",
                                                       [](TClassBuilder<TRLCustomLabel>&) {});
}

TClass TRLLabel::StaticClass() {
  return DefineClass<TRLLabel, TRLCustomLabel>("TRLLabel", [](TClassBuilder<TRLLabel>& c) {
    using L = TRLLabel;
    PublishControlProperties(c);
    c.Prop("BeforePrint", &L::BeforeText);
    c.Prop("Alignment", &L::Alignment, &L::SetAlignment).Default(taLeftJustify);
    c.Prop("AutoSize", &L::AutoSize, &L::SetAutoSize).Default(true);
    c.Prop("Caption", &L::Caption, &L::SetCaption).Stored(&L::IsCaptionStored);
    c.Prop("Color", &L::Color, &L::SetColor).TypeName("TColor").Stored(&L::IsColorStored);
    c.Prop("Layout", &L::Layout, &L::SetLayout).Default(tlTop);
    c.Prop("ParentColor", &L::ParentColor, &L::SetParentColor).Default(true);
    c.Prop("ParentFont", &L::ParentFont, &L::SetParentFont).Default(true);
  });
}

const std::string& TRLCustomLabel::ShownText() const {
  const std::string& text = Caption();
  return text.empty() && !IsGenerating() ? Name() : text;
}

TSize TRLCustomLabel::CalcSize() {
  if (!AutoSize()) return TRLCustomControl::CalcSize();
  TRLTextMeasure measure(Font());
  const TRLBorders& b = Borders();
  const int64_t w = measure.TextWidth(ShownText()) + measure.CharWidth(' ') +
                    rltext_detail::BorderAllowance(b, b.CanDrawLeft(), b.CanDrawRight());
  const int64_t h =
      measure.LineHeight() + rltext_detail::BorderAllowance(b, b.CanDrawTop(), b.CanDrawBottom());
  return TSize{ClampToInt(w), ClampToInt(h)};
}

void TRLCustomLabel::InternalPrint() {
  TRLCustomControl::InternalPrint();
  const TRect r = CalcPrintClientRect();
  TRLGraphicSurface& surface = ParentSurface();
  surface.SetGeneratorId(this);
  NewGroupId();
  surface.SetFont(Font());
  const std::string& text = Caption();
  TRLTextMeasure measure(surface.Font());
  const int64_t s = measure.CharWidth(' '), w = measure.TextWidth(text) + s;
  const int64_t h = measure.LineHeight();
  int64_t x = r.Left + s / 2, y = r.Top;
  if (Alignment() == taRightJustify) x = r.Right - w + s / 2;
  if (Alignment() == taCenter) x = (int64_t(r.Left) + r.Right - w) / 2 + s / 2;
  if (Layout() == tlBottom) y = r.Bottom - h;
  if (Layout() == tlCenter) y = (int64_t(r.Top) + r.Bottom - h) / 2;
  surface.Brush().SetStyle(bsClear);
  const uint16_t flags =
      AutoSize() ? MetaTextFlagAutoSize | MetaTextFlagKeepWhole : MetaTextFlagKeepWhole;
  surface.AddText(r, ClampToInt(x), ClampToInt(y), text, TextAlignmentCode(Alignment()),
                  TextLayoutCode(Layout()), flags);
}

void TRLCustomLabel::InternalPaint(TCanvas& canvas) {
  TRLCustomControl::InternalPaint(canvas);
  const TRect r = GetClientRect();
  canvas.Font().Assign(Font());
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(bsSolid);
  CanvasTextOut(canvas, r, r.Left, MetaTextFlagAutoSize | MetaTextFlagKeepWhole,
                TextLayoutCode(Layout()), TextAlignmentCode(Alignment()), ShownText(), r.Top);
}

// ---------------------------------------------------------------------------------------------
// Memos

TRLCustomMultiLine::TRLCustomMultiLine(TComponent* owner) : TRLCustomControl(owner) {
  SetInitialBounds(185, 89);
  InitAutoSize(true, {asHeight});
  SetDefaultBehavior({beSiteExpander});
}

TClass TRLCustomMultiLine::StaticClass() {
  return DefineClass<TRLCustomMultiLine, TRLCustomControl>(
      "TRLCustomMultiLine", [](TClassBuilder<TRLCustomMultiLine>&) {});
}

void TRLCustomMultiLine::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  RefreshCaption();
}

const std::string& TRLCustomMultiLine::ShownText() const {
  const std::string& text = Caption();
  return text.empty() && !IsGenerating() ? Name() : text;
}

TSize TRLCustomMultiLine::CalcSize() {
  if (!AutoSize()) return TRLCustomControl::CalcSize();
  int64_t h = MeasureWrappedText(ShownText(), Font(), Width()).cy;
  if (h == 0) h = TRLTextMeasure(Font()).LineHeight();
  const TRLBorders& b = Borders();
  h += rltext_detail::BorderAllowance(b, b.CanDrawTop(), b.CanDrawBottom());
  return TSize{Width(), ClampToInt(h)};
}

void TRLCustomMultiLine::InternalPrint() {
  TRLCustomControl::InternalPrint();
  const TRect r = CalcPrintClientRect();
  TRLGraphicSurface& surface = ParentSurface();
  surface.SetGeneratorId(this);
  NewGroupId();
  surface.SetFont(Font());
  if (Transparent()) {
    surface.Brush().SetStyle(bsClear);
  } else {
    surface.Brush().SetColor(Color());
    surface.Brush().SetStyle(bsSolid);
  }
  WrapText(Caption(), surface, Alignment(), FWordWrap, r);
}

void TRLCustomMultiLine::InternalPaint(TCanvas& canvas) {
  TRLCustomControl::InternalPaint(canvas);
  canvas.Font().Assign(Font());
  if (Transparent()) {
    canvas.Brush().SetStyle(bsClear);
  } else {
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
  }
  WrapText(ShownText(), canvas, Alignment(), FWordWrap, GetClientRect());
}

TRLCustomMemo::TRLCustomMemo(TComponent* owner)
    : TRLCustomMultiLine(owner), FLines(std::make_unique<TStringList>()) {
  FLines->OnChange = [this](TObject*) { RefreshCaption(); };
}

TRLCustomMemo::~TRLCustomMemo() = default;

TClass TRLCustomMemo::StaticClass() {
  return DefineClass<TRLCustomMemo, TRLCustomMultiLine>("TRLCustomMemo",
                                                        [](TClassBuilder<TRLCustomMemo>&) {});
}

TClass TRLMemo::StaticClass() {
  return DefineClass<TRLMemo, TRLCustomMemo>("TRLMemo", [](TClassBuilder<TRLMemo>& c) {
    using M = TRLMemo;
    PublishControlProperties(c);
    c.Prop("BeforePrint", &M::BeforeText);
    c.Prop("Alignment", &M::Alignment, &M::SetAlignment).Default(taLeftJustify);
    c.Prop("AutoSize", &M::AutoSize, &M::SetAutoSize).Default(true);
    c.Prop("Color", &M::Color, &M::SetColor).TypeName("TColor").Stored(&M::IsColorStored);
    c.Prop("IntegralHeight", &M::IntegralHeight, &M::SetIntegralHeight).Default(false);
    c.Prop("Layout", &M::Layout, &M::SetLayout).Default(tlTop);
    c.Prop("Lines", &M::LinesProperty, &M::SetLines);
    c.Prop("ParentColor", &M::ParentColor, &M::SetParentColor).Default(true);
    c.Prop("ParentFont", &M::ParentFont, &M::SetParentFont).Default(true);
    c.Prop("WordWrap", &M::WordWrap, &M::SetWordWrap).Default(true);
  });
}

TStrings& TRLCustomMemo::Lines() { return *FLines; }

TStrings* TRLCustomMemo::LinesProperty() const { return FLines.get(); }

void TRLCustomMemo::SetLines(const TStrings* value) {
  if (value) FLines->Assign(*value);
}

std::string TRLCustomMemo::InternalMakeCaption() {
  std::string text = FLines->Text();
  if (!IsGenerating() && Trim(text).empty()) return Name();
  return text;
}

}  // namespace banded
