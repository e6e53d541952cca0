// The speed button and its glyphs. State images are made lazily and shared per image size,
// because a settings window holds many buttons of one glyph size and most of them never show
// more than two states. All painting goes through TCanvas into the button's off-screen bitmap;
// the widget only copies that bitmap and forwards mouse input.
#include "service/gui/KVCtrls.h"

#include <QCursor>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtti/Published.h"
#include "service/gui/FileUtil.h"

namespace {
namespace kvctrls_detail {

// The glyph objects alive and the cache they share; the cache goes with the last of them.
int GlyphObjects = 0;
std::unique_ptr<TGlyphCache> Cache;

// Room the drop-down mark takes beside the caption, or beside a glyph.
constexpr int MarkTextRoom = 9;
constexpr int MarkGlyphRoom = 6;
constexpr int MarkWidth = 7;

// 0x00RRGGBB, the pixel form of TPixelImage, for a colour.
std::uint32_t Quad(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return (std::uint32_t(GetRValue(rgb)) << 16) | (std::uint32_t(GetGValue(rgb)) << 8) |
         GetBValue(rgb);
}

std::uint32_t GrayQuad(std::uint32_t quad) {
  const std::uint32_t r = (quad >> 16) & 0xFF;
  const std::uint32_t g = (quad >> 8) & 0xFF;
  const std::uint32_t b = quad & 0xFF;
  const std::uint32_t level = (77 * r + 150 * g + 29 * b) / 256;
  return 0xFF000000 | (level << 16) | (level << 8) | level;
}

// The caption without its "&" marks ("&&" stands for "&"), and the position of the accelerator
// character in it (-1 for none).
std::string StripAccelerator(std::string_view caption, int& accelerator) {
  std::string text;
  accelerator = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && accelerator < 0) accelerator = int(text.size());
    } else if (caption[i] == '&') {
      continue;
    }
    text += caption[i];
  }
  return text;
}

// A shown line written back as a caption: "&" doubled, and "&" before the accelerator at
// column when it lies within the first kept characters (the rest being an added "...").
std::string MarkAccelerator(const std::string& line, int column, std::size_t kept) {
  std::string marked;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (column >= 0 && i == std::size_t(column) && i < kept) marked += '&';
    if (line[i] == '&') marked += '&';
    marked += line[i];
  }
  return marked;
}

// Start of each line when text wraps at blanks within width.
std::vector<std::size_t> WrapStarts(TCanvas& canvas, const std::string& text, int width) {
  std::vector<std::size_t> starts{0};
  std::size_t lastBreak = std::string::npos;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') continue;
    const std::size_t start = starts.back();
    if (lastBreak != std::string::npos && lastBreak > start &&
        canvas.TextWidth(std::string_view(text).substr(start, i - start)) > width)
      starts.push_back(lastBreak + 1);
    lastBreak = i;
  }
  return starts;
}

// The widest line and the lines' total height.
TSize MeasureLines(TCanvas& canvas, const std::vector<std::string>& lines) {
  TSize size;
  for (const std::string& line : lines) {
    int accelerator = -1;
    const TSize extent = canvas.TextExtent(StripAccelerator(line, accelerator));
    size = TSize{std::max(size.cx, extent.cx), size.cy + extent.cy};
  }
  return size;
}

// Margin and spacing along the layout's axis: -1 for both leaves three equal gaps, -1 for the
// margin alone centres the group, -1 for the spacing alone splits the room after the margin.
void SpreadGaps(int along, int glyph, int text, int& margin, int& spacing) {
  if (margin == -1 && spacing == -1) {
    margin = (along - glyph - text) / 3;
    spacing = margin;
  } else if (margin == -1) {
    margin = (along - (glyph + spacing + text) + 1) / 2;
  } else if (spacing == -1) {
    spacing = (along - (margin + glyph) - text) / 2;
  }
}

// Glyph and text positions within a face of size area: side by side and centred vertically,
// or stacked and centred horizontally.
std::pair<TPoint, TPoint> PlaceFace(const TKvFaceOptions& o, TSize area, TSize glyph, TSize text) {
  const bool side = o.Layout == blGlyphLeft || o.Layout == blGlyphRight;
  TPoint glyphAt;
  TPoint textAt;
  if (side) {
    glyphAt.Y = (area.cy - glyph.cy + 1) / 2;
    textAt.Y = (area.cy - text.cy + 1) / 2;
  } else {
    glyphAt.X = (area.cx - glyph.cx + 1) / 2;
    textAt.X = (area.cx - text.cx + 1) / 2;
  }
  int margin = o.Margin;
  int spacing = text.cx == 0 || glyph.cx == 0 ? 0 : o.Spacing;
  SpreadGaps(side ? area.cx : area.cy, side ? glyph.cx : glyph.cy, side ? text.cx : text.cy, margin,
             spacing);
  switch (o.Layout) {
    case blGlyphLeft:
      glyphAt.X = margin;
      textAt.X = glyphAt.X + glyph.cx + spacing;
      break;
    case blGlyphRight:
      glyphAt.X = area.cx - margin - glyph.cx;
      textAt.X = glyphAt.X - spacing - text.cx;
      break;
    case blGlyphTop:
      glyphAt.Y = margin;
      textAt.Y = glyphAt.Y + glyph.cy + spacing;
      break;
    case blGlyphBottom:
      glyphAt.Y = area.cy - margin - glyph.cy;
      textAt.Y = glyphAt.Y - spacing - text.cy;
      break;
  }
  return {glyphAt, textAt};
}

// Every pixel of image turned gray, but for the transparent and button-face ones.
void TurnGray(TBitmap& image, TColor transparentColor) {
  const std::uint32_t transparent = Quad(transparentColor);
  const std::uint32_t face = Quad(clBtnFace);
  for (int y = 0; y < image.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.ScanLine(y));
    for (int x = 0; x < image.Width(); ++x) {
      const std::uint32_t rgb = row[x] & 0xFFFFFF;
      if (rgb != transparent && rgb != face) row[x] = GrayQuad(rgb);
    }
  }
}

void FillBox(TCanvas& canvas, int left, int top, int right, int bottom, TColor color) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FillRect(Rect(left, top, right, bottom));
}

// One ring of a three-dimensional frame: topLeft on the top and left edges, bottomRight on the
// others; returns the rectangle inside it.
TRect Bevel(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  FillBox(canvas, r.Left, r.Top, r.Right, r.Top + 1, topLeft);
  FillBox(canvas, r.Left, r.Top, r.Left + 1, r.Bottom, topLeft);
  FillBox(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom, bottomRight);
  FillBox(canvas, r.Right - 1, r.Top, r.Right, r.Bottom, bottomRight);
  return Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

// The frame of a speed button; returns the face inside it.
TRect DrawSpeedButtonFrame(TCanvas& canvas, TRect r, TButtonStyle style, bool sunken, bool flat) {
  if (flat)
    return sunken ? Bevel(canvas, r, clBtnShadow, clBtnHighlight)
                  : Bevel(canvas, r, clBtnHighlight, clBtnShadow);
  if (style == bsWin31) {
    r = Bevel(canvas, r, clWindowFrame, clWindowFrame);
    return sunken ? Bevel(canvas, r, clBtnShadow, clBtnFace)
                  : Bevel(canvas, r, clBtnHighlight, clBtnShadow);
  }
  if (sunken)
    return Bevel(canvas, Bevel(canvas, r, cl3DDkShadow, clBtnHighlight), clBtnShadow, cl3DLight);
  return Bevel(canvas, Bevel(canvas, r, clBtnHighlight, cl3DDkShadow), cl3DLight, clBtnShadow);
}

// The downward triangle of the drop-down mark: rows of 7, 5, 3 and 1 pixels.
void DrawMark(TCanvas& canvas, TPoint at, TColor color) {
  for (int row = 0; row < 4; ++row)
    FillBox(canvas, at.X + row, at.Y + row, at.X + MarkWidth - row, at.Y + row + 1, color);
}

class TQtRepeatClock : public TKvRepeatClock {
public:
  TQtRepeatClock() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      RunEventHandler([this] {
        if (OnTick) OnTick();
      });
    });
  }
  void Start(unsigned milliseconds) override { FTimer.start(int(milliseconds)); }
  void Stop() override { FTimer.stop(); }

private:
  QTimer FTimer;
};

// The button's widget: shows the off-screen bitmap and hands the mouse to the button.
class TSpeedButtonWidget : public QWidget {
public:
  TSpeedButtonWidget(TKvSpeedButton& button, QWidget* parent) : QWidget(parent), FButton(button) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
  }

  // The caption's accelerator clicks an enabled button anywhere in its window.
  void SetMnemonic(const QString& caption) {
    delete FShortcut;
    FShortcut = nullptr;
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty()) return;
    FShortcut = new QShortcut(key, this);
    QObject::connect(FShortcut, &QShortcut::activated, [this] {
      RunEventHandler([this] {
        if (FButton.IsEnabled()) FButton.Click();
      });
    });
  }

protected:
  void paintEvent(QPaintEvent*) override {
    RunEventHandler([this] {
      const TPixelImage image = FButton.RenderFace().ToImage();
      if (image.Pixels.empty()) return;
      QPainter painter(this);
      painter.drawImage(0, 0,
                        QImage(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width,
                               image.Height, image.Width * 4, QImage::Format_ARGB32));
    });
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const TMouseButton button = MouseButton(event->button());
    RunEventHandler([&] { FButton.MouseDown(button, at.x(), at.y()); });
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
      RunEventHandler([&] { FButton.DoubleClick(at.x(), at.y()); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    RunEventHandler([&] { FButton.MouseMove(at.x(), at.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const TMouseButton button = MouseButton(event->button());
    RunEventHandler([&] { FButton.MouseUp(button, at.x(), at.y()); });
  }
  void enterEvent(QEnterEvent*) override {
    RunEventHandler([this] { FButton.MouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    RunEventHandler([this] { FButton.MouseLeave(); });
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
  }

private:
  static TMouseButton MouseButton(Qt::MouseButton button) {
    if (button == Qt::RightButton) return mbRight;
    return button == Qt::MiddleButton ? mbMiddle : mbLeft;
  }

  TKvSpeedButton& FButton;
  QShortcut* FShortcut = nullptr;
};

}  // namespace kvctrls_detail
}  // namespace

int TGlyphList::AddWithMaskColor(const TBitmap& image, TColor maskColor) {
  TPixelImage pixels = image.ToImage();
  const std::uint32_t mask = kvctrls_detail::Quad(maskColor);
  for (std::uint32_t& pixel : pixels.Pixels)
    if ((pixel & 0xFFFFFF) == mask) pixel = 0;
  return Store(std::move(pixels));
}

int TGlyphList::AddWithMask(const TBitmap& image, const TBitmap& mask) {
  TPixelImage pixels = image.ToImage();
  const TPixelImage masks = mask.ToImage();
  const std::size_t count = std::min(pixels.Pixels.size(), masks.Pixels.size());
  for (std::size_t i = 0; i < count; ++i)
    if ((masks.Pixels[i] & 0xFFFFFF) == 0xFFFFFF) pixels.Pixels[i] = 0;
  return Store(std::move(pixels));
}

int TGlyphList::Store(TPixelImage pixels) {
  auto slot = std::find(FUsed.begin(), FUsed.end(), false);
  const std::size_t index = std::size_t(slot - FUsed.begin());
  if (slot == FUsed.end()) {
    FUsed.push_back(true);
    FImages.push_back(std::move(pixels));
  } else {
    *slot = true;
    FImages[index] = std::move(pixels);
  }
  ++FCount;
  return int(index);
}

void TGlyphList::ReleaseIndex(int index) {
  if (index < 0 || index >= int(FUsed.size()) || !FUsed[std::size_t(index)]) return;
  FUsed[std::size_t(index)] = false;
  FImages[std::size_t(index)] = TPixelImage();
  --FCount;
}

void TGlyphList::Draw(TCanvas& canvas, int index, int x, int y) const {
  const TPixelImage& image = Image(index);
  canvas.DrawImage(Rect(x, y, x + image.Width, y + image.Height), image.Data());
}

TGlyphList* TGlyphCache::ListForSize(int width, int height) {
  for (const auto& list : FLists)
    if (list->Width() == width && list->Height() == height) return list.get();
  FLists.push_back(std::make_unique<TGlyphList>(width, height));
  return FLists.back().get();
}

void TGlyphCache::ReleaseList(TGlyphList* list) {
  if (!list || list->Count() > 0) return;
  std::erase_if(FLists, [list](const auto& held) { return held.get() == list; });
}

TGlyphCache* GlyphCache() { return kvctrls_detail::Cache.get(); }

TKvButtonGlyph::TKvButtonGlyph() {
  if (!kvctrls_detail::Cache) kvctrls_detail::Cache = std::make_unique<TGlyphCache>();
  ++kvctrls_detail::GlyphObjects;
  FOriginal.OnChange = [this](TObject*) {
    if (!FOriginal.Empty()) FTransparentColor = FOriginal.TransparentColor();
    ReleaseStateImages();
    Changed();
  };
}

TKvButtonGlyph::~TKvButtonGlyph() {
  ReleaseStateImages();
  if (--kvctrls_detail::GlyphObjects == 0 && kvctrls_detail::Cache->IsEmpty())
    kvctrls_detail::Cache.reset();
}

void TKvButtonGlyph::Changed() {
  if (OnChange) OnChange();
}

void TKvButtonGlyph::SetGlyph(const TBitmap* value) {
  if (value)
    FOriginal.Assign(*value);
  else
    FOriginal.Assign(TBitmap());
  if (value && value->Height() > 0 && value->Width() % value->Height() == 0) {
    const int count = value->Width() / value->Height();
    SetNumGlyphs(count <= KvStateCount ? count : 1);
  }
}

void TKvButtonGlyph::SetNumGlyphs(int value) {
  value = std::clamp(value, 1, KvStateCount);
  if (value == FNumGlyphs) return;
  ReleaseStateImages();
  FNumGlyphs = value;
  Changed();
}

void TKvButtonGlyph::ReleaseStateImages() {
  for (int& index : FIndexes) {
    if (index >= 0) FGlyphList->ReleaseIndex(index);
    index = -1;
  }
  if (FGlyphList) kvctrls_detail::Cache->ReleaseList(FGlyphList);
  FGlyphList = nullptr;
  ReleaseImageGray();
}

void TKvButtonGlyph::ReleaseImageGray() {
  if (FImageGrayIndex >= 0) FImageGrayList->ReleaseIndex(FImageGrayIndex);
  if (FImageGrayList) kvctrls_detail::Cache->ReleaseList(FImageGrayList);
  FImageGrayIndex = -1;
  FImageGrayList = nullptr;
  FGrayImages = nullptr;
  FGrayImageIndex = -1;
}

TSize TKvButtonGlyph::ImageSize() const {
  if (FOriginal.Empty()) return {};
  return TSize{FOriginal.Width() / FNumGlyphs, FOriginal.Height()};
}

std::unique_ptr<TBitmap> TKvButtonGlyph::Part(int index) const {
  const TSize size = ImageSize();
  const TPixelImage whole = FOriginal.ToImage();
  auto part = std::make_unique<TBitmap>();
  part->SetSize(size.cx, size.cy);
  for (int y = 0; y < size.cy; ++y)
    std::memcpy(part->ScanLine(y), whole.Row(y) + std::size_t(index) * std::size_t(size.cx),
                std::size_t(size.cx) * 4);
  return part;
}

int TKvButtonGlyph::AddStateImage(TKvButtonState state) {
  switch (state) {
    case kbsDisabled:
      if (FNumGlyphs >= 2) return FGlyphList->AddWithMaskColor(*Part(1), FTransparentColor);
      return FGlyphList->AddWithMaskColor(*CreateStdDisabledGlyph(*Part(0), clBlack), clBtnFace);
    case kbsInactive: {
      if (FNumGlyphs == KvStateCount)
        return FGlyphList->AddWithMaskColor(*Part(kbsInactive), FTransparentColor);
      const auto gray = Part(0);
      kvctrls_detail::TurnGray(*gray, FTransparentColor);
      return FGlyphList->AddWithMaskColor(*gray, FTransparentColor);
    }
    default:
      return FGlyphList->AddWithMaskColor(*Part(FNumGlyphs > state ? state : 0), FTransparentColor);
  }
}

int TKvButtonGlyph::CreateStateGlyph(TKvButtonState state) {
  const TSize size = ImageSize();
  if (size.cx <= 0 || size.cy <= 0 || state >= KvStateCount) return -1;
  int& index = FIndexes[state];
  if (index >= 0) return index;
  if (!FGlyphList) FGlyphList = kvctrls_detail::Cache->ListForSize(size.cx, size.cy);
  index = AddStateImage(state);
  return index;
}

// The gray copy is made on a fuchsia ground that becomes its mask, so the entry's own left-out
// pixels stay out.
int TKvButtonGlyph::CreateImageStateGlyph(TKvButtonState state, const TImageList& images,
                                          int index) {
  if (state != kbsInactive || index < 0 || index >= images.Count()) return -1;
  if (FImageGrayIndex >= 0 && FGrayImages == &images && FGrayImageIndex == index)
    return FImageGrayIndex;
  ReleaseImageGray();
  const auto gray = ImageOnBackground(images, index, clFuchsia);
  kvctrls_detail::TurnGray(*gray, clFuchsia);
  FImageGrayList = kvctrls_detail::Cache->ListForSize(gray->Width(), gray->Height());
  FImageGrayIndex = FImageGrayList->AddWithMaskColor(*gray, clFuchsia);
  FGrayImages = &images;
  FGrayImageIndex = index;
  return FImageGrayIndex;
}

std::vector<std::string> TKvButtonGlyph::CaptionLines(TCanvas& canvas, std::string_view caption,
                                                      int width) const {
  int accelerator = -1;
  const std::string text = kvctrls_detail::StripAccelerator(caption, accelerator);
  if (text.empty()) return {};
  std::vector<std::size_t> starts{0};
  if (WordWrap) starts = kvctrls_detail::WrapStarts(canvas, text, width);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size();
    const std::string_view whole = std::string_view(text).substr(starts[i], end - starts[i]);
    const std::string line = EllipsizeText(whole, canvas, width);
    const std::size_t kept = line != whole ? line.size() - 3 : line.size();
    lines.push_back(kvctrls_detail::MarkAccelerator(line, accelerator - int(starts[i]), kept));
  }
  return lines;
}

TKvFaceLayout TKvButtonGlyph::CalcLayout(TCanvas& canvas, const TRect& client, TPoint offset,
                                         std::string_view caption, const TKvFaceOptions& o) {
  return LayoutFace(canvas, client, offset, caption, o, ImageSize());
}

TKvFaceLayout TKvButtonGlyph::LayoutFace(TCanvas& canvas, const TRect& client, TPoint offset,
                                         std::string_view caption, const TKvFaceOptions& o,
                                         TSize image) {
  using namespace kvctrls_detail;
  TKvFaceLayout result;
  const bool side = o.Layout == blGlyphLeft || o.Layout == blGlyphRight;
  const bool markOnGlyph = o.DropDownMark && image.cx > 0 && o.Layout != blGlyphLeft;
  const int textMark = o.DropDownMark && !markOnGlyph ? MarkTextRoom : 0;
  const TSize glyph{image.cx + (markOnGlyph ? MarkGlyphRoom : 0), image.cy};
  const TSize area{client.Width(), client.Height()};
  const int room =
      area.cx - textMark - (side ? glyph.cx + std::max(o.Spacing, 0) + std::max(o.Margin, 0) : 0);
  result.Lines = CaptionLines(canvas, caption, room);
  const TSize captionSize = MeasureLines(canvas, result.Lines);
  const TSize text{captionSize.cx + textMark, captionSize.cy};
  const auto [glyphAt, textAt] = PlaceFace(o, area, glyph, text);
  const int dx = client.Left + offset.X;
  const int dy = client.Top + offset.Y;
  result.GlyphPos = TPoint{glyphAt.X + dx, glyphAt.Y + dy};
  result.TextBounds =
      Rect(textAt.X + dx, textAt.Y + dy, textAt.X + dx + captionSize.cx, textAt.Y + dy + text.cy);
  if (markOnGlyph)
    result.MarkPos = TPoint{result.GlyphPos.X + image.cx + 1, result.GlyphPos.Y + image.cy / 2 - 2};
  else
    result.MarkPos = TPoint{result.TextBounds.Right + (captionSize.cx > 0 ? 3 : 1),
                            (result.TextBounds.Top + result.TextBounds.Bottom) / 2 - 2};
  return result;
}

void TKvButtonGlyph::DrawCaption(TCanvas& canvas, const TKvFaceLayout& layout, bool enabled) const {
  canvas.Brush().SetStyle(bsClear);
  const TColor fontColor = canvas.Font().Color();
  int y = layout.TextBounds.Top;
  for (const std::string& line : layout.Lines) {
    int accelerator = -1;
    const std::string text = kvctrls_detail::StripAccelerator(line, accelerator);
    const TSize extent = canvas.TextExtent(text);
    int x = layout.TextBounds.Left;
    if (Alignment == TAlignment::taRightJustify) x = layout.TextBounds.Right - extent.cx;
    if (Alignment == TAlignment::taCenter) x += (layout.TextBounds.Width() - extent.cx) / 2;
    const auto draw = [&](int at, int top, TColor color) {
      canvas.Font().SetColor(color);
      canvas.TextOut(at, top, text);
      if (accelerator < 0) return;
      const int from = at + canvas.TextWidth(std::string_view(text).substr(0, accelerator));
      const int width = canvas.TextWidth(std::string_view(text).substr(accelerator, 1));
      const int underline = top + canvas.TextMetrics().Ascent + 1;
      kvctrls_detail::FillBox(canvas, from, underline, from + width, underline + 1, color);
      canvas.Brush().SetStyle(bsClear);
    };
    if (enabled) {
      draw(x, y, fontColor);
    } else {
      draw(x + 1, y + 1, clBtnHighlight);
      draw(x, y, clBtnShadow);
    }
    y += extent.cy;
  }
  canvas.Font().SetColor(fontColor);
}

TRect TKvButtonGlyph::DrawFace(TCanvas& canvas, const TRect& client, TPoint offset,
                               std::string_view caption, const TKvFaceOptions& options,
                               TKvButtonState state, const TImageList* images, int imageIndex) {
  if (!images || imageIndex < 0 || imageIndex >= images->Count())
    return DrawFaceNoImages(canvas, client, offset, caption, options, state);
  const TPixelImage& entry = images->Image(imageIndex);
  const TKvFaceLayout layout =
      LayoutFace(canvas, client, offset, caption, options, TSize{entry.Width, entry.Height});
  const TPoint at = layout.GlyphPos;
  if (state == kbsDisabled) {
    DrawImageDisabled(*images, canvas, at.X, at.Y, imageIndex, true, clBtnShadow, clBtnHighlight);
  } else if (state == kbsInactive) {
    const int gray = CreateImageStateGlyph(state, *images, imageIndex);
    FImageGrayList->Draw(canvas, gray, at.X, at.Y);
  } else {
    images->Draw(canvas, at.X, at.Y, imageIndex);
  }
  DrawCaptionAndMark(canvas, layout, options, state != kbsDisabled);
  return layout.TextBounds;
}

TRect TKvButtonGlyph::DrawFaceNoImages(TCanvas& canvas, const TRect& client, TPoint offset,
                                       std::string_view caption, const TKvFaceOptions& options,
                                       TKvButtonState state) {
  const TKvFaceLayout layout = CalcLayout(canvas, client, offset, caption, options);
  const int index = CreateStateGlyph(state);
  if (index >= 0) FGlyphList->Draw(canvas, index, layout.GlyphPos.X, layout.GlyphPos.Y);
  DrawCaptionAndMark(canvas, layout, options, state != kbsDisabled);
  return layout.TextBounds;
}

void TKvButtonGlyph::DrawCaptionAndMark(TCanvas& canvas, const TKvFaceLayout& layout,
                                        const TKvFaceOptions& options, bool enabled) const {
  DrawCaption(canvas, layout, enabled);
  if (!options.DropDownMark) return;
  const TPoint at = layout.MarkPos;
  if (!enabled) kvctrls_detail::DrawMark(canvas, TPoint{at.X + 1, at.Y + 1}, clBtnHighlight);
  kvctrls_detail::DrawMark(canvas, at, enabled ? clBtnText : clBtnShadow);
}

std::unique_ptr<TKvRepeatClock> NewQtRepeatClock() {
  return std::make_unique<kvctrls_detail::TQtRepeatClock>();
}

TClass TKvSpeedButton::StaticClass() {
  using T = TKvSpeedButton;
  return DefineClass<T, TControl>("TKvSpeedButton", [](TClassBuilder<T>& c) {
    c.Prop("Alignment", &T::Alignment, &T::SetAlignment).Default(TAlignment::taCenter);
    c.Prop("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
    c.Prop("AllowTimer", &T::AllowTimer, &T::SetAllowTimer).Default(false);
    c.Prop("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
    c.Prop("Down", &T::Down, &T::SetDown).Default(false);
    c.Prop("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
    c.Prop("MenuPosition", &T::MenuPosition, &T::SetMenuPosition).Default(dmpBottom);
    c.Prop("ModalResult", &T::ModalResult, &T::SetModalResult).Default(0);
    c.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
    c.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    c.Prop("Flat", &T::Flat, &T::SetFlat).Default(false);
    c.Prop("GrayedInactive", &T::GrayedInactive, &T::SetGrayedInactive).Default(true);
    c.Prop("Hint", &TControl::Hint, &TControl::SetHint);
    c.Prop("InitPause", &T::InitPause, &T::SetInitPause).Default(500);
    c.Prop("Layout", &T::Layout, &T::SetLayout).Default(blGlyphTop);
    c.Prop("Margin", &T::Margin, &T::SetMargin).Default(-1);
    c.Prop("MarkDropDown", &T::MarkDropDown, &T::SetMarkDropDown).Default(true);
    c.Prop("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
    c.Prop("RepeatInterval", &T::RepeatInterval, &T::SetRepeatInterval).Default(100);
    c.Prop("Spacing", &T::Spacing, &T::SetSpacing).Default(1);
    c.Prop("Style", &T::Style, &T::SetStyle).Default(bsAutoDetect);
    c.Prop("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
    c.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    c.Prop("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
    c.Prop("OnClick", &T::OnClick);
    c.Prop("OnDblClick", &T::OnDblClick);
    c.Prop("OnMouseEnter", &T::OnMouseEnter);
    c.Prop("OnMouseLeave", &T::OnMouseLeave);
  });
}

TKvSpeedButton::TKvSpeedButton(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 25, 25);
  FGlyph.OnChange = [this] { Invalidate(); };
}

TKvSpeedButton::~TKvSpeedButton() {
  // The widget paints from the members below; it must go while they still exist.
  DestroyWidgets();
  SetDropDownMenu(nullptr);
}

void TKvSpeedButton::SetAlignment(TAlignment value) {
  FGlyph.Alignment = value;
  Invalidate();
}

void TKvSpeedButton::SetAllowAllUp(bool value) {
  if (value == FAllowAllUp) return;
  FAllowAllUp = value;
  UpdateExclusive();
}

void TKvSpeedButton::SetAllowTimer(bool value) {
  FAllowTimer = value;
  if (!value) FRepeatClock.reset();
}

void TKvSpeedButton::SetGroupIndex(int value) {
  if (value == FGroupIndex) return;
  FGroupIndex = value;
  UpdateExclusive();
}

void TKvSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  if (value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = value;
  FState = value ? kbsExclusive : kbsUp;
  Invalidate();
  if (value) UpdateExclusive();
}

void TKvSpeedButton::SetDropDownMenu(TPopupMenu* value) {
  if (value == FDropDownMenu) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
  Invalidate();
}

void TKvSpeedButton::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}

void TKvSpeedButton::SetGrayedInactive(bool value) {
  FGrayedInactive = value;
  Invalidate();
}

void TKvSpeedButton::SetLayout(TButtonLayout value) {
  FOptions.Layout = value;
  Invalidate();
}

void TKvSpeedButton::SetMargin(int value) {
  if (value < -1) return;
  FOptions.Margin = value;
  Invalidate();
}

void TKvSpeedButton::SetMarkDropDown(bool value) {
  FMarkDropDown = value;
  Invalidate();
}

void TKvSpeedButton::SetSpacing(int value) {
  FOptions.Spacing = value;
  Invalidate();
}

void TKvSpeedButton::SetStyle(TButtonStyle value) {
  FStyle = value;
  Invalidate();
}

void TKvSpeedButton::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}

void TKvSpeedButton::SetWordWrap(bool value) {
  FGlyph.WordWrap = value;
  Invalidate();
}

bool TKvSpeedButton::IsEnabled() const {
  for (const TControl* control = this; control; control = control->Parent())
    if (!control->Enabled()) return false;
  return true;
}

bool TKvSpeedButton::Designing() const { return ComponentState().Contains(csDesigning); }

bool TKvSpeedButton::Inside(int x, int y) const {
  return x >= 0 && y >= 0 && x < Width() && y < Height();
}

TPoint TKvSpeedButton::DropDownPoint() const {
  const TPopupAlignment alignment = FDropDownMenu ? FDropDownMenu->Alignment() : paLeft;
  if (alignment == paCenter) return TPoint{Width() / 2, Height()};
  if (FMenuPosition == dmpRight) return TPoint{alignment == paRight ? -1 : Width(), -1};
  return TPoint{alignment == paRight ? Width() + 1 : -1, Height()};
}

void TKvSpeedButton::Click() {
  // Before the handler, which may free the form.
  TWinControl* parent = Parent();
  while (parent && !dynamic_cast<TCustomForm*>(parent)) parent = parent->Parent();
  if (parent) static_cast<TCustomForm*>(parent)->SetModalResult(FModalResult);
  TControl::Click();
}

void TKvSpeedButton::ActionChange(bool checked, const TImageList* images, int imageIndex) {
  if (FGroupIndex != 0) SetDown(checked);
  if (Glyph().Empty() && images && imageIndex >= 0 && imageIndex < images->Count())
    CopyImageToGlyph(*images, imageIndex);
}

// The fuchsia background becomes the glyph's transparent colour, so the image's own mask holds.
void TKvSpeedButton::CopyImageToGlyph(const TImageList& images, int imageIndex) {
  const auto glyph = ImageOnBackground(images, imageIndex, clFuchsia);
  glyph->SetTransparentColor(clFuchsia);
  SetGlyph(glyph.get());
}

void TKvSpeedButton::Invalidate() {
  if (Widget()) Widget()->update();
}

void TKvSpeedButton::CMButtonPressed(int groupIndex, TKvSpeedButton* sender) {
  if (groupIndex != FGroupIndex || sender == this) return;
  if (sender->Down() && FDown) {
    FDown = false;
    FState = kbsUp;
    Invalidate();
  }
  FAllowAllUp = sender->AllowAllUp();
}

void TKvSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* button = dynamic_cast<TKvSpeedButton*>(Parent()->Controls(i)))
      button->CMButtonPressed(FGroupIndex, this);
}

void TKvSpeedButton::UpdateEnabledState() {
  if (!IsEnabled()) {
    FState = kbsDisabled;
    FDragging = false;
    StopRepeat();
  } else if (FState == kbsDisabled) {
    FState = FDown && FGroupIndex != 0 ? kbsExclusive : kbsUp;
  }
}

void TKvSpeedButton::UpdateTracking() {
  QWidget* widget = Widget();
  if (!widget) return;
  const bool inside = widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
  if (inside == FMouseInControl) return;
  if (inside)
    MouseEnter();
  else
    MouseLeave();
}

void TKvSpeedButton::MouseEnter() {
  if (FMouseInControl || !IsEnabled() || !ActiveWindowInThisThread()) return;
  FMouseInControl = true;
  if (FFlat) Invalidate();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TKvSpeedButton::MouseLeave() {
  if (!FMouseInControl || !IsEnabled() || !ActiveWindowInThisThread()) return;
  FMouseInControl = false;
  if (FFlat) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TKvSpeedButton::MouseDown(TMouseButton button, int, int) {
  if (button != mbLeft || !IsEnabled()) return;
  FMouseInControl = true;
  if (!FDown) FState = kbsDown;
  FDragging = true;
  FMenuTracking = false;
  Invalidate();
  if (FDropDownMenu) {
    DropMenu();
    return;
  }
  if (FAllowTimer) StartRepeat();
}

// The platform's popup menu does not wait for the choice, so the press ends as the menu opens;
// a press that opened a menu never clicks.
void TKvSpeedButton::DropMenu() {
  FMenuTracking = true;
  FDragging = false;
  FState = FDown ? kbsExclusive : kbsUp;
  Invalidate();
  const TPoint at = DropDownPoint();
  const QPoint screen = Widget() ? Widget()->mapToGlobal(QPoint(at.X, at.Y)) : QPoint(at.X, at.Y);
  FDropDownMenu->Popup(screen.x(), screen.y());
}

void TKvSpeedButton::MouseMove(int x, int y) {
  if (!FDragging) return;
  TKvButtonState state = FDown ? kbsExclusive : kbsUp;
  if (!FDown && Inside(x, y)) state = kbsDown;
  if (state == FState) return;
  FState = state;
  Invalidate();
}

void TKvSpeedButton::MouseUp(TMouseButton button, int x, int y) {
  if (!FDragging || button != mbLeft) {
    if (button == mbRight) UpdateTracking();
    return;
  }
  FDragging = false;
  StopRepeat();
  const bool inside = Inside(x, y);
  if (FGroupIndex == 0) {
    FState = kbsUp;
    FMouseInControl = false;
  } else {
    if (inside) SetDown(!FDown);
    FState = FDown ? kbsExclusive : kbsUp;
  }
  Invalidate();
  if (inside && !FMenuTracking) Click();
  UpdateTracking();
}

void TKvSpeedButton::DoubleClick(int x, int y) {
  MouseDown(mbLeft, x, y);
  if (FDown && OnDblClick) OnDblClick(this);
}

void TKvSpeedButton::StartRepeat() {
  if (!FRepeatClock) {
    FRepeatClock = MakeRepeatClock();
    FRepeatClock->OnTick = [this] { RepeatTick(); };
  }
  FRepeating = false;
  FRepeatClock->Start(FInitPause);
}

void TKvSpeedButton::StopRepeat() {
  if (FRepeatClock) FRepeatClock->Stop();
}

void TKvSpeedButton::RepeatTick() {
  if (!FRepeating) {
    FRepeating = true;
    FRepeatClock->Start(FRepeatInterval);
  }
  if (FState != kbsDown || !FDragging) return;
  try {
    Click();
  } catch (...) {
    StopRepeat();
    throw;
  }
}

QWidget* TKvSpeedButton::CreateWidget(QWidget* parentWidget) {
  return new kvctrls_detail::TSpeedButtonWidget(*this, parentWidget);
}

void TKvSpeedButton::ApplyCaption() {
  static_cast<kvctrls_detail::TSpeedButtonWidget*>(Widget())->SetMnemonic(AnsiToQString(Caption()));
  Invalidate();
}

void TKvSpeedButton::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
  if (operation == opRemove && component == FDropDownMenu) {
    FDropDownMenu = nullptr;
    Invalidate();
  }
}

const TBitmap& TKvSpeedButton::RenderFace() {
  FBuffer.SetSize(Width(), Height());
  if (!FBuffer.Empty()) Paint(FBuffer.Canvas());
  return FBuffer;
}

void TKvSpeedButton::DitherFace(TCanvas& canvas, const TRect& face) const {
  if (face.IsEmpty()) return;
  const std::uint32_t light = 0xFF000000 | kvctrls_detail::Quad(clBtnHighlight);
  const std::uint32_t dark = 0xFF000000 | kvctrls_detail::Quad(clBtnFace);
  TPixelImage pattern(face.Width(), face.Height());
  for (int y = 0; y < pattern.Height; ++y)
    for (int x = 0; x < pattern.Width; ++x) pattern.Row(y)[x] = (x + y) % 2 ? light : dark;
  canvas.DrawImage(face, pattern.Data());
}

TRect TKvSpeedButton::DrawFrame(TCanvas& canvas) {
  const bool sunken = FState == kbsDown || FState == kbsExclusive;
  return kvctrls_detail::DrawSpeedButtonFrame(canvas, Rect(0, 0, Width(), Height()), FStyle, sunken,
                                              FFlat);
}

void TKvSpeedButton::Paint(TCanvas& canvas) {
  UpdateEnabledState();
  const TKvButtonState drawState = FFlat && !FMouseInControl && !Designing() ? kbsInactive : FState;
  const TRect all = Rect(0, 0, Width(), Height());
  kvctrls_detail::FillBox(canvas, all.Left, all.Top, all.Right, all.Bottom, clBtnFace);
  if (FTransparent) PaintParentBackground(*this, canvas);
  const bool latched = FState == kbsExclusive;
  const TRect face = drawState != kbsInactive || latched
                         ? DrawFrame(canvas)
                         : Rect(all.Left + 2, all.Top + 2, all.Right - 2, all.Bottom - 2);
  if (latched && !FTransparent && !(FFlat && FMouseInControl)) DitherFace(canvas, face);
  const TPoint offset = FState == kbsDown || latched ? TPoint{1, 1} : TPoint{};
  const TKvButtonState glyphState = FState == kbsDisabled ? kbsDisabled
                                    : FGrayedInactive     ? drawState
                                                          : FState;
  PaintFace(canvas, face, offset, glyphState);
}

void TKvSpeedButton::PaintFace(TCanvas& canvas, const TRect& face, TPoint offset,
                               TKvButtonState glyphState) {
  canvas.Font().Assign(FFont);
  TKvFaceOptions options = FOptions;
  options.DropDownMark = FDropDownMenu && FMarkDropDown;
  FGlyph.DrawFace(canvas, face, offset, Caption(), options, glyphState);
}
