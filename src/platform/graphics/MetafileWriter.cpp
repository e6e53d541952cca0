// Each canvas primitive becomes the record of the same drawing call; the tools are written as
// the file's objects 1 (pen), 2 (brush) and 3 (font), each made again only when the canvas's tool
// differs from the one written last. The file's logical units are the canvas's pixels, and its
// reference device is one of 96 pixels per inch, so that no reader needs a mapping mode.
#include "platform/graphics/MetafileWriter.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/EmfRecords.h"
#include "platform/rtl/CodePages.h"

namespace {

using namespace emf_records;

constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t PenHandle = 1, BrushHandle = 2, FontHandle = 3;
constexpr std::uint32_t WhiteBrush = 0x80000000, NullBrush = 0x80000005, BlackPen = 0x80000007,
                        NullPen = 0x80000008, SystemFont = 0x8000000D;
// The reference device: 40 inches square at 96 pixels per inch.
constexpr int DevicePixels = 40 * 96, DeviceMillimetres = 40 * 254 / 10;

// The raster operations of the pen modes, in TPenMode's order.
constexpr std::uint32_t PenRop2[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

std::uint32_t ColorRef(TColor color) { return std::uint32_t(ColorToRGB(color)) & 0xFFFFFF; }

}  // namespace

// One record's bytes: its type, its size (filled in by Bytes) and the fields added in order.
class TEmfWriter::TRecord {
public:
  explicit TRecord(std::uint32_t type) {
    U32(type);
    U32(0);
  }
  TRecord& U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) FBytes.push_back(char(value >> (8 * i)));
    return *this;
  }
  TRecord& S32(int value) { return U32(std::uint32_t(value)); }
  TRecord& U16(std::uint16_t value) {
    FBytes.push_back(char(value));
    FBytes.push_back(char(value >> 8));
    return *this;
  }
  TRecord& U8(std::uint8_t value) {
    FBytes.push_back(char(value));
    return *this;
  }
  TRecord& Point(TPoint p) { return S32(p.X).S32(p.Y); }
  TRecord& Rect(const TRect& r) { return S32(r.Left).S32(r.Top).S32(r.Right).S32(r.Bottom); }
  TRecord& Align() {
    while (FBytes.size() % 4 != 0) FBytes.push_back('\0');
    return *this;
  }
  std::size_t Size() const { return FBytes.size(); }
  std::string Bytes() const {
    std::string bytes = FBytes;
    const auto size = std::uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[std::size_t(4 + i)] = char(size >> (8 * i));
    return bytes;
  }

private:
  std::string FBytes;
};

TEmfWriter::TEmfWriter(int width, int height)
    : TCanvas(96, 96), FWidth(std::max(width, 1)), FHeight(std::max(height, 1)) {
  // Text is placed by the top-left corner of its first cell, as the canvas places it.
  Add(TRecord(EMR_SETTEXTALIGN).U32(0));
}

void TEmfWriter::Add(const TRecord& record) {
  FRecords += record.Bytes();
  ++FCount;
}

void TEmfWriter::Bounds(const TRect& r) {
  const TRect box{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                  std::max(r.Top, r.Bottom)};
  if (!FDrawn) {
    FBounds = box;
    FDrawn = true;
    return;
  }
  FBounds = {std::min(FBounds.Left, box.Left), std::min(FBounds.Top, box.Top),
             std::max(FBounds.Right, box.Right), std::max(FBounds.Bottom, box.Bottom)};
}

void TEmfWriter::Replace(std::uint32_t handle, std::uint32_t stock, const TRecord& create) {
  // An object is deleted only once it is no longer selected.
  Add(TRecord(EMR_SELECTOBJECT).U32(stock));
  Add(TRecord(EMR_DELETEOBJECT).U32(handle));
  Add(create);
  Add(TRecord(EMR_SELECTOBJECT).U32(handle));
}

void TEmfWriter::UsePen(bool none) {
  const TPen& pen = Pen();
  TRecord create(EMR_CREATEPEN);
  create.U32(PenHandle);
  if (none || pen.Style() == psClear)
    create.U32(5).S32(0).S32(0).U32(0);
  else
    create.U32(std::uint32_t(pen.Style()))
        .S32(std::max(pen.Width(), 0))
        .S32(0)
        .U32(ColorRef(pen.Color()));
  if (create.Bytes() != FPen) {
    Replace(PenHandle, BlackPen, create);
    FPen = create.Bytes();
  }
  const std::uint32_t rop2 = PenRop2[std::size_t(pen.Mode()) % std::size(PenRop2)];
  if (rop2 != FRop2) {
    Add(TRecord(EMR_SETROP2).U32(rop2));
    FRop2 = rop2;
  }
}

void TEmfWriter::UseBrush() {
  const TBrush& brush = Brush();
  TRecord create(EMR_CREATEBRUSHINDIRECT);
  create.U32(BrushHandle);
  switch (brush.Style()) {
    case bsSolid:
      create.U32(0).U32(ColorRef(brush.Color())).U32(0);
      break;
    case bsClear:
      create.U32(1).U32(0).U32(0);
      break;
    default:  // the hatches, in the platform's order
      create.U32(2).U32(ColorRef(brush.Color())).U32(std::uint32_t(brush.Style()) - 2);
      break;
  }
  if (create.Bytes() != FBrush) {
    Replace(BrushHandle, brush.Style() == bsClear ? NullBrush : WhiteBrush, create);
    FBrush = create.Bytes();
  }
  // A hatch's gaps show what lies below, as on the canvas.
  SetBackground(false, clWhite);
}

void TEmfWriter::UseFont() {
  const TFont& font = Font();
  TRecord create(EMR_EXTCREATEFONTINDIRECTW);
  const int ppi = font.PixelsPerInch() > 0 ? font.PixelsPerInch() : 96;
  const TFontStyles style = font.Style();
  create.U32(FontHandle)
      .S32(int(std::lround(double(font.Height()) * 96 / ppi)))
      .S32(0)
      .S32(font.Orientation())
      .S32(font.Orientation())
      .S32(style.Contains(fsBold) ? 700 : 400)
      .U8(style.Contains(fsItalic))
      .U8(style.Contains(fsUnderline))
      .U8(style.Contains(fsStrikeOut))
      .U8(font.Charset())
      .U8(0)
      .U8(0)
      .U8(0)
      .U8(font.Pitch() == fpFixed      ? 1
          : font.Pitch() == fpVariable ? 2
                                       : 0);
  std::u16string face = AnsiToWide(font.Name());
  face.resize(31);
  for (int i = 0; i < 32; ++i) create.U16(i < 31 ? face[std::size_t(i)] : 0);
  if (create.Bytes() != FFont) {
    Replace(FontHandle, SystemFont, create);
    FFont = create.Bytes();
  }
  const std::uint32_t color = ColorRef(font.Color());
  if (color != FTextColor) {
    Add(TRecord(EMR_SETTEXTCOLOR).U32(color));
    FTextColor = color;
  }
}

void TEmfWriter::SetBackground(bool opaque, TColor color) {
  if (int(opaque) + 1 != FBackground) {
    Add(TRecord(EMR_SETBKMODE).U32(opaque ? 2 : 1));
    FBackground = int(opaque) + 1;
  }
  if (opaque && ColorRef(color) != FBackgroundColor) {
    FBackgroundColor = ColorRef(color);
    Add(TRecord(EMR_SETBKCOLOR).U32(FBackgroundColor));
  }
}

void TEmfWriter::DoLine(TPoint from, TPoint to) {
  UsePen();
  Add(TRecord(EMR_MOVETOEX).Point(from));
  Add(TRecord(EMR_LINETO).Point(to));
  Bounds({from.X, from.Y, to.X, to.Y});
}

void TEmfWriter::DoRectangle(const TRect& r) {
  UsePen();
  UseBrush();
  Add(TRecord(EMR_RECTANGLE).Rect(r));
  Bounds(r);
}

void TEmfWriter::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  UsePen();
  UseBrush();
  Add(TRecord(EMR_ROUNDRECT).Rect(r).S32(cornerWidth).S32(cornerHeight));
  Bounds(r);
}

void TEmfWriter::DoEllipse(const TRect& r) {
  UsePen();
  UseBrush();
  Add(TRecord(EMR_ELLIPSE).Rect(r));
  Bounds(r);
}

void TEmfWriter::DoArc(const TRect& r, TPoint start, TPoint end, bool pie) {
  UsePen();
  if (pie) UseBrush();
  Add(TRecord(pie ? EMR_PIE : EMR_ARC).Rect(r).Point(start).Point(end));
  Bounds(r);
}

void TEmfWriter::DoPolygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  UsePen();
  UseBrush();
  AddPoints(EMR_POLYGON, points);
}

void TEmfWriter::DoPolyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  UsePen();
  AddPoints(EMR_POLYLINE, points);
}

void TEmfWriter::AddPoints(std::uint32_t type, std::span<const TPoint> points) {
  TRecord record(type);
  TRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint p : points)
    box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
           std::max(box.Bottom, p.Y)};
  record.Rect(box).U32(std::uint32_t(points.size()));
  for (const TPoint p : points) record.Point(p);
  Add(record);
  Bounds(box);
}

void TEmfWriter::DoFillRect(const TRect& r) {
  if (r.IsEmpty()) return;
  // Without a pen the rectangle is its inside alone: the whole box, as FillRect fills it.
  UsePen(true);
  UseBrush();
  Add(TRecord(EMR_RECTANGLE).Rect(r));
  Bounds(r);
}

void TEmfWriter::DoFrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  const TBrushStyle style = Brush().Style();
  Brush().SetStyle(bsSolid);
  const TRect sides[] = {{r.Left, r.Top, r.Right, r.Top + 1},
                         {r.Left, r.Bottom - 1, r.Right, r.Bottom},
                         {r.Left, r.Top, r.Left + 1, r.Bottom},
                         {r.Right - 1, r.Top, r.Right, r.Bottom}};
  for (const TRect& side : sides) DoFillRect(side);
  Brush().SetStyle(style);
}

void TEmfWriter::DoText(const TTextRun& run) {
  UseFont();
  SetBackground(Brush().Style() == bsSolid, Brush().Color());
  const std::size_t count = run.Text.size();
  TRecord record(EMR_EXTTEXTOUTW);
  const std::uint32_t textAt = 76;
  const std::uint32_t dxAt = textAt + std::uint32_t((2 * count + 3) / 4 * 4);
  const TRect box{run.X, run.Y, run.X + run.Width, run.Y - Font().Height()};
  record.Rect(box)
      .U32(1)  // the compatible graphics mode
      .U32(0)
      .U32(0)
      .Point({run.X, run.Y})
      .U32(std::uint32_t(count))
      .U32(textAt)
      .U32(run.Options & (ETO_OPAQUE | ETO_CLIPPED))
      .Rect(run.Rect)
      .U32(count ? dxAt : 0);
  for (const char16_t c : run.Text) record.U16(c);
  record.Align();
  for (std::size_t i = 0; i < count; ++i) record.S32(i < run.Advances.size() ? run.Advances[i] : 0);
  Add(record);
  Bounds(box);
}

void TEmfWriter::DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) {
  if (image.Width <= 0 || image.Height <= 0 || !image.Pixels) return;
  const std::uint32_t bmiAt = 80, bmiSize = 40, bitsAt = bmiAt + bmiSize;
  const std::uint32_t bitsSize = std::uint32_t(image.Width) * std::uint32_t(image.Height) * 4;
  TRecord record(EMR_STRETCHDIBITS);
  record.Rect(dest)
      .S32(dest.Left)
      .S32(dest.Top)
      .S32(0)
      .S32(0)
      .S32(image.Width)
      .S32(image.Height)
      .U32(bmiAt)
      .U32(bmiSize)
      .U32(bitsAt)
      .U32(bitsSize)
      .U32(0)           // colours, not palette indices
      .U32(0x00CC0020)  // the source copied
      .S32(dest.Width())
      .S32(dest.Height());
  record.U32(bmiSize)
      .S32(image.Width)
      .S32(image.Height)  // rows from the bottom up
      .U16(1)
      .U16(32)
      .U32(0)
      .U32(bitsSize)
      .S32(3780)
      .S32(3780)
      .U32(0)
      .U32(0);
  // The transparent colour and partly transparent pixels keep their alpha in the fourth byte.
  const std::uint32_t key = transparent == clNone ? 0xFFFFFFFF : ColorRef(transparent);
  const int stride = image.Stride / 4;
  for (int y = image.Height - 1; y >= 0; --y) {
    const std::uint32_t* row = image.Pixels + std::size_t(y) * std::size_t(stride);
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t argb = row[x];
      const std::uint8_t r = argb >> 16, g = argb >> 8, b = argb;
      const bool keyed = (std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | r) == key;
      record.U8(b).U8(g).U8(r).U8(keyed ? 0 : std::uint8_t(argb >> 24));
    }
  }
  Add(record);
  Bounds(dest);
}

void TEmfWriter::DoSetPixel(int x, int y, TColor color) {
  Add(TRecord(EMR_SETPIXELV).Point({x, y}).U32(ColorRef(color)));
  Bounds({x, y, x + 1, y + 1});
}

void TEmfWriter::ClipChanged() {
  // Readers ignore the region a copy gives (the format says to): the clip is reset, then cut
  // down to the region.
  Add(TRecord(EMR_EXTSELECTCLIPRGN).U32(0).U32(5));
  const std::optional<std::vector<TRect>>& clip = ClipRegion();
  if (!clip) return;
  TRecord record(EMR_EXTSELECTCLIPRGN);
  // A region of no rectangle would read as none at all: nothing drawn is one empty rectangle.
  const std::vector<TRect> rects = clip->empty() ? std::vector<TRect>{TRect{}} : *clip;
  TRect bound = rects.front();
  for (const TRect& r : rects)
    bound = {std::min(bound.Left, r.Left), std::min(bound.Top, r.Top),
             std::max(bound.Right, r.Right), std::max(bound.Bottom, r.Bottom)};
  const auto count = std::uint32_t(rects.size());
  record.U32(32 + 16 * count).U32(1).U32(32).U32(1).U32(count).U32(16 * count).Rect(bound);
  for (const TRect& r : rects) record.Rect(r);
  Add(record);
}

std::string TEmfWriter::Finish() {
  // The frame is in hundredths of a millimetre and holds the whole picture.
  const auto hundredths = [](int pixels) { return int(std::lround(pixels * 2540.0 / 96)); };
  TRecord end(EMR_EOF);
  end.U32(0).U32(16).U32(20);
  const std::uint32_t headerSize = 108;
  const auto total = std::uint32_t(headerSize + FRecords.size() + end.Size());
  TRecord header(EMR_HEADER);
  header
      .Rect(FDrawn ? TRect{FBounds.Left, FBounds.Top, FBounds.Right - 1, FBounds.Bottom - 1}
                   : TRect{0, 0, -1, -1})
      .Rect({0, 0, hundredths(FWidth), hundredths(FHeight)})
      .U32(EmfSignature)
      .U32(0x10000)
      .U32(total)
      .U32(FCount + 2)
      .U16(4)  // the pen, the brush and the font, after the reserved index 0
      .U16(0)
      .U32(0)
      .U32(0)
      .U32(0)
      .S32(DevicePixels)
      .S32(DevicePixels)
      .S32(DeviceMillimetres)
      .S32(DeviceMillimetres)
      .U32(0)
      .U32(0)
      .U32(0)
      .S32(DeviceMillimetres * 1000)
      .S32(DeviceMillimetres * 1000);
  return header.Bytes() + FRecords + end.Bytes();
}
