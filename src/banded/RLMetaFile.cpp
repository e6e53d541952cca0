// The page surface: the drawing operations the report's controls call while a page is being
// generated, the page macros and their expansion, and the row-break search of the bands. The
// stream format is in RLMetaFile_Stream.cpp, the objects in RLMetaFile_Objects.cpp and the page
// store in RLMetaFile_Storage.cpp.
#include "banded/RLMetaFile.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "banded/RLMetaFile_Stream.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace banded {

namespace rlmeta_detail {

namespace {
const TFormatSettings& PointDecimalSettings() {
  static const TFormatSettings settings = InvariantFormatSettings();
  return settings;
}

// The part (left, top, width, height) of an opaque bitmap whose pixels fill whole bytes, in the
// bitmap's own format, copied row by row: the same pixels drawing it would give, without
// drawing. None for the other formats.
std::unique_ptr<TBitmap> CroppedBitmap(const TBitmap& bitmap, int left, int top, int width,
                                       int height) {
  const TPixelFormat format = bitmap.PixelFormat();
  if (bitmap.BitsPerPixel() < 8 || format == pfCustom) return nullptr;
  auto part = std::make_unique<TBitmap>();
  part->SetPixelFormat(format);
  if (bitmap.BitsPerPixel() == 8) part->SetPalette(bitmap.Palette());
  part->SetSize(width, height);
  const size_t bytesPerPixel = size_t(bitmap.BitsPerPixel() / 8);
  for (int y = 0; y < height; ++y)
    std::copy_n(bitmap.ScanLine(top + y) + size_t(left) * bytesPerPixel,
                size_t(width) * bytesPerPixel, part->ScanLine(y));
  return part;
}

// The image data of parts of bitmaps, for reports that cut the same picture on every page (a
// logo wider than its frame): the last parts made are kept with the pixels they were cut from
// and given again for the same pixels, exactly compared, without cutting and encoding them
// again. Parts larger than a logo are made every time, so what is kept stays small.
class TCroppedPictures {
public:
  static TCroppedPictures& Process() {
    static TCroppedPictures pictures;
    return pictures;
  }

  // Empty for the formats CroppedBitmap does not cut.
  std::string Data(const TBitmap& bitmap, int left, int top, int width, int height) {
    const TPixelFormat format = bitmap.PixelFormat();
    if (bitmap.BitsPerPixel() < 8 || format == pfCustom) return std::string();
    const TPart part{bitmap, left, top, width, height};
    if (part.RowBytes * size_t(height) > MaxKeptPixelBytes) return part.Cut();
    std::vector<TColor> palette;
    if (bitmap.BitsPerPixel() == 8) palette = bitmap.Palette();
    std::lock_guard<std::mutex> guard(FLock);
    for (const TKept& kept : FKept)
      if (kept.Format == format && kept.Width == width && kept.Height == height &&
          kept.Palette == palette && part.SamePixels(kept.Pixels))
        return kept.Data;
    TKept kept{format, width, height, std::move(palette), part.Pixels(), part.Cut()};
    std::string data = kept.Data;
    if (FKept.size() < MaxKept)
      FKept.push_back(std::move(kept));
    else
      FKept[FNext] = std::move(kept);
    FNext = (FNext + 1) % MaxKept;
    return data;
  }

private:
  // Enough for the logos of a dozen banks in turn.
  static constexpr size_t MaxKept = 16;
  static constexpr size_t MaxKeptPixelBytes = size_t(64) * 1024;

  // The rows of the part, read in place.
  struct TPart {
    TPart(const TBitmap& bitmap, int left, int top, int width, int height)
        : Bitmap(bitmap), Left(left), Top(top), Width(width), Height(height),
          LeftBytes(size_t(left) * size_t(bitmap.BitsPerPixel() / 8)),
          RowBytes(size_t(width) * size_t(bitmap.BitsPerPixel() / 8)) {}
    const uint8_t* Row(int y) const { return Bitmap.ScanLine(Top + y) + LeftBytes; }
    bool SamePixels(const std::vector<uint8_t>& pixels) const {
      if (pixels.size() != RowBytes * size_t(Height)) return false;
      for (int y = 0; y < Height; ++y)
        if (!std::equal(Row(y), Row(y) + RowBytes, pixels.begin() + ptrdiff_t(RowBytes * y)))
          return false;
      return true;
    }
    std::vector<uint8_t> Pixels() const {
      std::vector<uint8_t> pixels;
      pixels.reserve(RowBytes * size_t(Height));
      for (int y = 0; y < Height; ++y) pixels.insert(pixels.end(), Row(y), Row(y) + RowBytes);
      return pixels;
    }
    std::string Cut() const {
      return GraphicToData(CroppedBitmap(Bitmap, Left, Top, Width, Height).get());
    }

    const TBitmap& Bitmap;
    int Left, Top, Width, Height;
    size_t LeftBytes, RowBytes;
  };

  struct TKept {
    TPixelFormat Format;
    int Width, Height;
    std::vector<TColor> Palette;
    std::vector<uint8_t> Pixels;
    std::string Data;
  };

  std::mutex FLock;
  std::vector<TKept> FKept;
  size_t FNext = 0;
};
}  // namespace

std::string FormatMillimetres(double value) {
  return FloatToStrF(value, ffFixed, 18, 4, PointDecimalSettings());
}

double ParseMillimetres(std::string_view text) {
  double value;
  return TryStrToFloat(text, value, PointDecimalSettings()) ? value : 0;
}

int ParseOrientation(std::string_view text) { return StrToIntDef(text, 1); }

}  // namespace rlmeta_detail

TRLGraphicSurface::TRLGraphicSurface() { FFont.SetColor(clBlack); }

TRLGraphicSurface::~TRLGraphicSurface() = default;

// The platform font's Assign keeps the target's resolution; the surface records the source's
// own, so it takes that first.
void TRLGraphicSurface::SetFont(const TFont& font) {
  FFont.SetPixelsPerInch(font.PixelsPerInch());
  FFont.Assign(font);
}

// Text after text names the same font: the last name found is answered without a search
// (the list only grows until it is cleared, so its index stays the first match).
int32_t TRLGraphicSurface::FontNameId(std::string_view name) {
  if (FLastFontId >= 0 && name == FLastFontName) return FLastFontId;
  int index = FFonts.IndexOf(name);
  FLastFontId = index >= 0 ? index : FFonts.Add(std::string(name));
  FLastFontName = name;
  return FLastFontId;
}

int TRLGraphicSurface::Orientation() const {
  return rlmeta_detail::ParseOrientation(FMacros.Values("Orientation"));
}

void TRLGraphicSurface::SetOrientation(int value) {
  FMacros.SetValues("Orientation", IntToStr(value));
}

double TRLGraphicSurface::PaperWidth() const { return PaperMacro("PaperWidth"); }

void TRLGraphicSurface::SetPaperWidth(double value) { SetPaperMacro("PaperWidth", value); }

double TRLGraphicSurface::PaperHeight() const { return PaperMacro("PaperHeight"); }

void TRLGraphicSurface::SetPaperHeight(double value) { SetPaperMacro("PaperHeight", value); }

void TRLGraphicSurface::SetPaperMacro(std::string_view name, double value) {
  FMacros.SetValues(name, rlmeta_detail::FormatMillimetres(value));
}

double TRLGraphicSurface::PaperMacro(std::string_view name) const {
  return rlmeta_detail::ParseMillimetres(FMacros.Values(name));
}

bool TRLGraphicSurface::FindMacro(std::string_view name, std::string& value) const {
  int index = FMacros.IndexOfName(name);
  if (index >= 0) {
    value = FMacros.ValueFromIndex(index);
    return true;
  }
  return FStorage && FStorage->FindMacro(name, value);
}

// A name without its closing brace ends the scan; an unknown name is passed over from its
// closing brace, so "{a{b}" stays as it is.
std::string TRLGraphicSurface::ExpandMacros(std::string_view text) const {
  std::string result(text);
  std::string value;
  size_t scan = 0;
  for (;;) {
    size_t open = result.find('{', scan);
    if (open == std::string::npos) break;
    size_t close = result.find('}', open + 1);
    if (close == std::string::npos) break;
    if (FindMacro(std::string_view(result).substr(open + 1, close - open - 1), value)) {
      result.replace(open, close - open + 1, value);
      scan = open + value.size();
    } else {
      scan = close;
    }
  }
  return result;
}

void TRLGraphicSurface::Open() {
  if (FOpened) return;
  FOpened = true;
  FClipRect = TRect{0, 0, FWidth, FHeight};
  FClipStack.clear();
  FGeneratorId = nullptr;
}

void TRLGraphicSurface::Clear() {
  FObjects.clear();
  FFonts.Clear();
  FLastFontId = -1;
  FMacros.Clear();
  FGeneratorId = nullptr;
  FModified = true;
}

TRLGraphicObject& TRLGraphicSurface::Objects(int index) {
  if (index < 0 || index >= ObjectCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return *FObjects[size_t(index)];
}

const TRLGraphicObject& TRLGraphicSurface::Objects(int index) const {
  return const_cast<TRLGraphicSurface*>(this)->Objects(index);
}

void TRLGraphicSurface::AddObject(std::unique_ptr<TRLGraphicObject> object) {
  FObjects.push_back(std::move(object));
}

void TRLGraphicSurface::BeginDrawing() {
  Open();
  FModified = true;
}

TRLMetaFont TRLGraphicSurface::CaptureFont() {
  TRLMetaFont meta;
  meta.PixelsPerInch = FFont.PixelsPerInch();
  meta.Charset = FFont.Charset();
  meta.Color = ToMetaColor(FFont.Color());
  meta.Height = FFont.Height();
  meta.NameId = FontNameId(FFont.Name());
  int pitch = FFont.Pitch();
  meta.Pitch = pitch >= 0 && pitch < 3 ? uint8_t(pitch + 1) : 1;
  meta.Size = FFont.Size();
  meta.Style = uint8_t(FFont.Style().Bits() & 0x0F);
  return meta;
}

void TRLGraphicSurface::AddFillRect(const TRect& rect) {
  BeginDrawing();
  auto& object = NewObject<TRLFillRectObject>();
  object.BoundsRect = rect;
  object.Brush = ToMetaBrush(FBrush);
}

void TRLGraphicSurface::AddRectangle(int left, int top, int right, int bottom) {
  BeginDrawing();
  auto& object = NewObject<TRLRectangleObject>();
  object.BoundsRect = TRect{left, top, right, bottom};
  object.Pen = ToMetaPen(FPen);
  object.Brush = ToMetaBrush(FBrush);
}

void TRLGraphicSurface::AddPolygon(std::span<const TPoint> points) {
  TRect bounds = PointsBounds(points);
  if (!points.empty())
    bounds = TRect{
        rlmeta_detail::CheckedAdd(bounds.Left, -1), rlmeta_detail::CheckedAdd(bounds.Top, -1),
        rlmeta_detail::CheckedAdd(bounds.Right, 1), rlmeta_detail::CheckedAdd(bounds.Bottom, 1)};
  BeginDrawing();
  auto& object = NewObject<TRLPolygonObject>();
  object.BoundsRect = bounds;
  object.Pen = ToMetaPen(FPen);
  object.Brush = ToMetaBrush(FBrush);
  object.Points.assign(points.begin(), points.end());
}

void TRLGraphicSurface::AddText(const TRect& rect, int x, int y, std::string_view text,
                                uint8_t alignment, uint8_t layout, uint16_t textFlags) {
  BeginDrawing();
  auto& object = NewObject<TRLTextObject>();
  object.BoundsRect = rect;
  object.Origin = TPoint{x, y};
  object.Text = std::string(text);
  object.Alignment = alignment;
  object.Layout = layout;
  object.TextFlags = textFlags;
  object.Brush = ToMetaBrush(FBrush);
  object.Font = CaptureFont();
}

void TRLGraphicSurface::AddImage(int x, int y, const TGraphic* picture, bool parity) {
  int width = picture ? picture->Width() : 0;
  int height = picture ? picture->Height() : 0;
  TRect bounds{x, y, rlmeta_detail::CheckedAdd(x, width), rlmeta_detail::CheckedAdd(y, height)};
  AddStretchedImage(bounds, picture, parity);
}

void TRLGraphicSurface::AddStretchedImage(const TRect& rect, const TGraphic* picture, bool parity) {
  AddImageData(rect, GraphicToData(picture), parity);
}

void TRLGraphicSurface::AddImageData(const TRect& rect, std::string data, bool parity) {
  BeginDrawing();
  auto& object = NewObject<TRLImageObject>();
  object.BoundsRect = rect;
  object.Data = std::move(data);
  object.Parity = parity;
}

void TRLGraphicSurface::AddFittedImage(const TRect& rect, const TGraphic* picture, bool center) {
  TRect size{0, 0, picture ? picture->Width() : 0, picture ? picture->Height() : 0};
  AddStretchedImage(FitRect(size, rect, center), picture, false);
}

void TRLGraphicSurface::AddCroppedImage(const TRect& rect, const TGraphic* picture, bool center) {
  if (!picture) return;
  int width = picture->Width();
  int height = picture->Height();
  TRect placed = MoveRectTo(TRect{0, 0, width, height}, rect.Left, rect.Top);
  if (center)
    placed = MoveRectTo(placed,
                        rlmeta_detail::CheckedAdd(rect.Left, (int64_t(rect.Width()) - width) / 2),
                        rlmeta_detail::CheckedAdd(rect.Top, (int64_t(rect.Height()) - height) / 2));
  TRect visible;
  if (!IntersectRect(visible, placed, rect)) return;
  // A whole opaque bitmap looks the same as its copy on a new bitmap: it is stored as it is,
  // which keeps its own format (a 1-bit barcode stays 1 bit) and saves drawing it again.
  const auto* bitmap = dynamic_cast<const TBitmap*>(picture);
  if (bitmap && !bitmap->Transparent() && visible == placed)
    return AddStretchedImage(visible, picture, false);
  if (bitmap && !bitmap->Transparent()) {
    std::string part = rlmeta_detail::TCroppedPictures::Process().Data(
        *bitmap, visible.Left - placed.Left, visible.Top - placed.Top, visible.Width(),
        visible.Height());
    if (!part.empty()) return AddImageData(visible, std::move(part), false);
  }
  std::unique_ptr<TBitmap> part = NewBitmap(visible.Width(), visible.Height());
  part->Canvas().StretchDraw(
      MoveRectTo(placed, placed.Left - visible.Left, placed.Top - visible.Top), picture);
  AddStretchedImage(visible, part.get(), false);
}

void TRLGraphicSurface::SetClipRect(const TRect& rect) {
  BeginDrawing();
  NewObject<TRLSetClipRectObject>().BoundsRect = rect;
  FClipStack.push_back(FClipRect);
  FClipRect = rect;
}

// A reset without a matching set keeps the current rectangle.
void TRLGraphicSurface::ResetClipRect() {
  BeginDrawing();
  NewObject<TRLResetClipRectObject>().BoundsRect = FClipRect;
  if (FClipStack.empty()) return;
  FClipRect = FClipStack.back();
  FClipStack.pop_back();
}

// The count is taken first so that a surface can copy itself.
void TRLGraphicSurface::AddSurfaceCopy(int x, int y, const TRLGraphicSurface& source) {
  BeginDrawing();
  int count = source.ObjectCount();
  for (int i = 0; i < count; ++i) source.Objects(i).CloneOn(*this).Offset(x, y);
}

void TRLGraphicSurface::AddScaledCopy(const TRect& destRect, const TRLGraphicSurface& source,
                                      const TRect& sourceRect) {
  double scaleX = sourceRect.Width() != 0 ? double(destRect.Width()) / sourceRect.Width() : 0;
  double scaleY = sourceRect.Height() != 0 ? double(destRect.Height()) / sourceRect.Height() : 0;
  int dx = rlmeta_detail::CheckedAdd(destRect.Left,
                                     -int64_t(rlmeta_detail::RoundToInt(sourceRect.Left * scaleX)));
  int dy = rlmeta_detail::CheckedAdd(destRect.Top,
                                     -int64_t(rlmeta_detail::RoundToInt(sourceRect.Top * scaleY)));
  SetClipRect(destRect);
  try {
    int count = source.ObjectCount();
    for (int i = 0; i < count; ++i) {
      TRect common;
      if (!IntersectRect(common, source.Objects(i).BoundsRect, sourceRect)) continue;
      TRLGraphicObject& copy = source.Objects(i).CloneOn(*this);
      try {
        copy.Inflate(scaleX, scaleY);
        copy.Offset(dx, dy);
      } catch (...) {
        FObjects.pop_back();
        throw;
      }
    }
  } catch (...) {
    ResetClipRect();
    throw;
  }
  ResetClipRect();
}

void TRLGraphicSurface::TakeSurface(int x, int y, TRLGraphicSurface& source) {
  BeginDrawing();
  TakeObjects(source, nullptr, x, y);
}

void TRLGraphicSurface::TakeSurfacePart(const TRect& destRect, TRLGraphicSurface& source,
                                        const TRect& sourceRect) {
  SetClipRect(destRect);
  try {
    TakeObjects(source, &sourceRect,
                rlmeta_detail::CheckedAdd(destRect.Left, -int64_t(sourceRect.Left)),
                rlmeta_detail::CheckedAdd(destRect.Top, -int64_t(sourceRect.Top)));
  } catch (...) {
    ResetClipRect();
    throw;
  }
  ResetClipRect();
}

// An object is moved before it changes hands, so one that cannot be moved stays in source. A
// text's font name is registered here, as a copy's would be; Tag starts again at 0.
void TRLGraphicSurface::TakeObjects(TRLGraphicSurface& source, const TRect* part, int dx, int dy) {
  std::vector<std::unique_ptr<TRLGraphicObject>>& objects = source.FObjects;
  size_t kept = 0;
  const auto keepTheRest = [&](size_t from) {
    for (size_t i = from; i < objects.size(); ++i)
      if (objects[i]) objects[kept++] = std::move(objects[i]);
    objects.resize(kept);
  };
  // The texts of one control share their font: its number here is looked up once for a run.
  int32_t sourceFont = -1, targetFont = -1;
  size_t i = 0;
  try {
    for (; i < objects.size(); ++i) {
      TRLGraphicObject& object = *objects[i];
      TRect common;
      if (part && !IntersectRect(common, object.BoundsRect, *part)) {
        objects[kept++] = std::move(objects[i]);
        continue;
      }
      object.Offset(dx, dy);
      if (object.Kind() == gkText) {
        auto& text = static_cast<TRLTextObject&>(object);
        if (text.Font.NameId != sourceFont || sourceFont < 0) {
          sourceFont = text.Font.NameId;
          targetFont = FontNameId(text.FontName());
        }
        text.Font.NameId = targetFont;
      }
      object.FSurface = this;
      object.Tag = 0;
      FObjects.push_back(std::move(objects[i]));
    }
  } catch (...) {
    keepTheRest(i);
    throw;
  }
  objects.resize(kept);
}

int TRLGraphicSurface::TextWidth(std::string_view text) { return TextExtent(text, FFont).cx; }

int TRLGraphicSurface::TextHeight(std::string_view text) { return TextExtent(text, FFont).cy; }

bool TRLGraphicSurface::FindRowBreak(int nearRow, int& row) const {
  row = nearRow;
  bool changed;
  do {
    changed = false;
    for (const auto& object : FObjects) {
      if (object->Kind() != gkText) continue;
      const auto& text = static_cast<const TRLTextObject&>(*object);
      if (!(text.TextFlags & MetaTextFlagKeepWhole)) continue;
      if (text.BoundsRect.Top < row && row < text.BoundsRect.Bottom) {
        row = text.BoundsRect.Top;
        changed = true;
      }
    }
  } while (changed && row > 0);
  return row > 0;
}

}  // namespace banded
