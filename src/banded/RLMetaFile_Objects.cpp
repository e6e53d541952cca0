// The eleven drawing-object kinds of a page: copying between surfaces, moving and scaling, the
// capture of the platform's tools into meta records and the picture data of image objects.
// Reading and writing the objects' fields is in RLMetaFile_Stream.cpp; nothing here paints.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <sanitizer/asan_interface.h>

#include "banded/RLMetaFile_Stream.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace banded {

namespace rlmeta_detail {

// Only the generating thread draws, but an atomic keeps a second generation on another thread
// from tearing the counter.
std::atomic<int32_t> GroupCounter{0};

int CheckedInt(int64_t value) {
  if (value < INT_MIN || value > INT_MAX) throw EIntOverflow(rtltext::IntOverflow);
  return int(value);
}

int CheckedAdd(int64_t a, int64_t b) { return CheckedInt(a + b); }

int RoundToInt(double value) {
  int64_t result = Round(value);
  if (result < INT_MIN || result > INT_MAX) throw EOverflow(rtltext::Overflow);
  return int(result);
}

namespace {

uint8_t MetaCode(int platformValue, int count, uint8_t fallback) {
  return platformValue >= 0 && platformValue < count ? uint8_t(platformValue + 1) : fallback;
}

TRect OffsetBounds(const TRect& r, int dx, int dy) {
  return TRect{CheckedAdd(r.Left, dx), CheckedAdd(r.Top, dy), CheckedAdd(r.Right, dx),
               CheckedAdd(r.Bottom, dy)};
}

TPoint OffsetPoint(const TPoint& p, int dx, int dy) {
  return TPoint{CheckedAdd(p.X, dx), CheckedAdd(p.Y, dy)};
}

TPoint ScalePoint(const TPoint& p, double scaleX, double scaleY) {
  return TPoint{RoundToInt(p.X * scaleX), RoundToInt(p.Y * scaleY)};
}

// A pen that had a width keeps at least one pixel, however small the scale.
void ScaleMetaPenWidth(TRLMetaPen& pen, double scaleX) {
  if (pen.Width != 0) pen.Width = std::max(1, RoundToInt(pen.Width * scaleX));
}

}  // namespace
}  // namespace rlmeta_detail

TRLMetaColor ToMetaColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return TRLMetaColor{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

TRLMetaPen ToMetaPen(const TPen& pen) {
  TRLMetaPen meta;
  meta.Color = ToMetaColor(pen.Color());
  meta.Mode = rlmeta_detail::MetaCode(pen.Mode(), 16, 5);
  meta.Style = rlmeta_detail::MetaCode(pen.Style(), 7, 1);
  meta.Width = pen.Width();
  return meta;
}

TRLMetaBrush ToMetaBrush(const TBrush& brush) {
  TRLMetaBrush meta;
  meta.Color = ToMetaColor(brush.Color());
  meta.Style = rlmeta_detail::MetaCode(brush.Style(), 8, 1);
  return meta;
}

int32_t NewGroupId() { return ++rlmeta_detail::GroupCounter; }

namespace {

// Freed objects of one thread, a list per size in steps of 16 bytes, each list holding at most
// MaxFreeBlocks: enough for the pages a thread has in hand, not a hoard. An object freed on
// another thread than its own joins that thread's lists; any block may serve any thread.
// The lists outlive the thread's other objects (the holder below empties them when the thread
// ends, after which blocks go straight back to the allocator). Free blocks are poisoned for the
// address sanitizer, so a use after free is still caught.
struct TFreeBlocks {
  static constexpr size_t Step = 16;
  static constexpr size_t Sizes = 16;
  static constexpr size_t MaxFreeBlocks = 4096;
  void* Head[Sizes];
  uint32_t Count[Sizes];
  bool Ended;
};

constinit thread_local TFreeBlocks FreeBlocks{};

void*& NextBlock(void* block) { return *static_cast<void**>(block); }

struct TFreeBlocksHolder {
  ~TFreeBlocksHolder() {
    for (size_t i = 0; i < TFreeBlocks::Sizes; ++i)
      while (void* block = FreeBlocks.Head[i]) {
        ASAN_UNPOISON_MEMORY_REGION(block, (i + 1) * TFreeBlocks::Step);
        FreeBlocks.Head[i] = NextBlock(block);
        ::operator delete(block);
      }
    FreeBlocks.Ended = true;
  }
};

thread_local TFreeBlocksHolder FreeBlocksHolder;

size_t SizeClass(size_t size) { return (size - 1) / TFreeBlocks::Step; }

}  // namespace

// Blocks of a size class are all of its full size, wherever they were made, since any of them
// may serve any object of the class later.
void* TRLGraphicObject::operator new(size_t size) {
  const size_t sizeClass = SizeClass(size);
  if (sizeClass >= TFreeBlocks::Sizes) return ::operator new(size);
  void* block = FreeBlocks.Head[sizeClass];
  if (!block) return ::operator new((sizeClass + 1) * TFreeBlocks::Step);
  ASAN_UNPOISON_MEMORY_REGION(block, (sizeClass + 1) * TFreeBlocks::Step);
  FreeBlocks.Head[sizeClass] = NextBlock(block);
  --FreeBlocks.Count[sizeClass];
  return block;
}

void TRLGraphicObject::operator delete(void* block, size_t size) {
  const size_t sizeClass = SizeClass(size);
  if (sizeClass >= TFreeBlocks::Sizes || FreeBlocks.Ended ||
      FreeBlocks.Count[sizeClass] >= TFreeBlocks::MaxFreeBlocks)
    return ::operator delete(block);
  // The holder is made with the first block a thread keeps (a thread may free objects that
  // others made), so that the thread's end empties its lists.
  if (!FreeBlocks.Head[sizeClass]) (void)&FreeBlocksHolder;
  NextBlock(block) = FreeBlocks.Head[sizeClass];
  FreeBlocks.Head[sizeClass] = block;
  ++FreeBlocks.Count[sizeClass];
  ASAN_POISON_MEMORY_REGION(block, (sizeClass + 1) * TFreeBlocks::Step);
}

TRLGraphicObject::TRLGraphicObject(TRLGraphicSurface& surface)
    : GroupId(rlmeta_detail::GroupCounter.load()), FSurface(&surface) {}

TRLGraphicObject& TRLGraphicObject::CloneOn(TRLGraphicSurface& target) const {
  TRLGraphicObject& copy = CreateOn(target);
  copy.BoundsRect = BoundsRect;
  copy.GroupId = GroupId;
  copy.GeneratorId = GeneratorId;
  copy.AssignFields(*this);
  return copy;
}

void TRLGraphicObject::AssignFields(const TRLGraphicObject&) {}

void TRLGraphicObject::Offset(int dx, int dy) {
  BoundsRect = rlmeta_detail::OffsetBounds(BoundsRect, dx, dy);
}

void TRLGraphicObject::Inflate(double scaleX, double scaleY) {
  TPoint topLeft =
      rlmeta_detail::ScalePoint(TPoint{BoundsRect.Left, BoundsRect.Top}, scaleX, scaleY);
  TPoint bottomRight =
      rlmeta_detail::ScalePoint(TPoint{BoundsRect.Right, BoundsRect.Bottom}, scaleX, scaleY);
  BoundsRect = TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

TRLGraphicObject& TRLPixelObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLPixelObject>();
}

void TRLPixelObject::AssignFields(const TRLGraphicObject& source) {
  Color = static_cast<const TRLPixelObject&>(source).Color;
}

TRLGraphicObject& TRLLineObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLLineObject>();
}

void TRLLineObject::AssignFields(const TRLGraphicObject& source) {
  const auto& line = static_cast<const TRLLineObject&>(source);
  FromPoint = line.FromPoint;
  ToPoint = line.ToPoint;
  Pen = line.Pen;
  Brush = line.Brush;
}

void TRLLineObject::Offset(int dx, int dy) {
  TRLGraphicObject::Offset(dx, dy);
  FromPoint = rlmeta_detail::OffsetPoint(FromPoint, dx, dy);
  ToPoint = rlmeta_detail::OffsetPoint(ToPoint, dx, dy);
}

void TRLLineObject::Inflate(double scaleX, double scaleY) {
  TRLGraphicObject::Inflate(scaleX, scaleY);
  FromPoint = rlmeta_detail::ScalePoint(FromPoint, scaleX, scaleY);
  ToPoint = rlmeta_detail::ScalePoint(ToPoint, scaleX, scaleY);
  rlmeta_detail::ScaleMetaPenWidth(Pen, scaleX);
}

void TRLShapeObject::AssignFields(const TRLGraphicObject& source) {
  const auto& shape = static_cast<const TRLShapeObject&>(source);
  Pen = shape.Pen;
  Brush = shape.Brush;
}

void TRLShapeObject::Inflate(double scaleX, double scaleY) {
  TRLGraphicObject::Inflate(scaleX, scaleY);
  rlmeta_detail::ScaleMetaPenWidth(Pen, scaleX);
}

TRLGraphicObject& TRLRectangleObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLRectangleObject>();
}

TRLGraphicObject& TRLEllipseObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLEllipseObject>();
}

TRLGraphicObject& TRLTextObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLTextObject>();
}

void TRLTextObject::AssignFields(const TRLGraphicObject& source) {
  const auto& text = static_cast<const TRLTextObject&>(source);
  Brush = text.Brush;
  Font = text.Font;
  Font.NameId = Surface().FontNameId(text.FontName());
  Text = text.Text;
  Origin = text.Origin;
  Alignment = text.Alignment;
  Layout = text.Layout;
  TextFlags = text.TextFlags;
}

void TRLTextObject::Offset(int dx, int dy) {
  TRLGraphicObject::Offset(dx, dy);
  Origin = rlmeta_detail::OffsetPoint(Origin, dx, dy);
}

void TRLTextObject::Inflate(double scaleX, double scaleY) {
  TRLGraphicObject::Inflate(scaleX, scaleY);
  Origin = rlmeta_detail::ScalePoint(Origin, scaleX, scaleY);
  Font.Size = rlmeta_detail::RoundToInt(Font.Size * scaleY);
}

std::string_view TRLTextObject::FontName() const {
  const TStringList& fonts = Surface().Fonts();
  if (Font.NameId < 0 || Font.NameId >= fonts.Count()) return {};
  return fonts.Get(Font.NameId);
}

std::string TRLTextObject::DisplayText() const { return Surface().ExpandMacros(Text); }

TRLGraphicObject& TRLFillRectObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLFillRectObject>();
}

void TRLFillRectObject::AssignFields(const TRLGraphicObject& source) {
  Brush = static_cast<const TRLFillRectObject&>(source).Brush;
}

void TRLPointsObject::AssignFields(const TRLGraphicObject& source) {
  const auto& shape = static_cast<const TRLPointsObject&>(source);
  Pen = shape.Pen;
  Points = shape.Points;
}

void TRLPointsObject::Offset(int dx, int dy) {
  TRLGraphicObject::Offset(dx, dy);
  for (TPoint& point : Points) point = rlmeta_detail::OffsetPoint(point, dx, dy);
}

void TRLPointsObject::Inflate(double scaleX, double scaleY) {
  TRLGraphicObject::Inflate(scaleX, scaleY);
  for (TPoint& point : Points) point = rlmeta_detail::ScalePoint(point, scaleX, scaleY);
  rlmeta_detail::ScaleMetaPenWidth(Pen, scaleX);
}

TRLGraphicObject& TRLPolygonObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLPolygonObject>();
}

void TRLPolygonObject::AssignFields(const TRLGraphicObject& source) {
  TRLPointsObject::AssignFields(source);
  Brush = static_cast<const TRLPolygonObject&>(source).Brush;
}

TRLGraphicObject& TRLPolylineObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLPolylineObject>();
}

TRLGraphicObject& TRLImageObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLImageObject>();
}

void TRLImageObject::AssignFields(const TRLGraphicObject& source) {
  const auto& image = static_cast<const TRLImageObject&>(source);
  Data = image.Data;
  Parity = image.Parity;
  StoredPicture = image.StoredPicture;
}

TRLGraphicObject& TRLSetClipRectObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLSetClipRectObject>();
}

TRLGraphicObject& TRLResetClipRectObject::CreateOn(TRLGraphicSurface& target) const {
  return target.NewObject<TRLResetClipRectObject>();
}

namespace rlmeta_detail {
namespace {

std::string PictureData(const char* tag, const TGraphic& graphic) {
  TStringStream stream(tag);
  stream.Seek(0, soEnd);
  graphic.SaveToStream(stream);
  return stream.DataString();
}

}  // namespace
}  // namespace rlmeta_detail

// An empty picture has no file image to store, so it is kept as no picture at all.
std::string GraphicToData(const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return "NIL";
  if (dynamic_cast<const TBitmap*>(graphic)) return rlmeta_detail::PictureData("BMP", *graphic);
  if (dynamic_cast<const TIcon*>(graphic)) return rlmeta_detail::PictureData("ICO", *graphic);
  std::unique_ptr<TBitmap> bitmap = NewBitmap(graphic->Width(), graphic->Height());
  bitmap->Canvas().StretchDraw(TRect{0, 0, graphic->Width(), graphic->Height()}, graphic);
  return rlmeta_detail::PictureData("BMP", *bitmap);
}

std::unique_ptr<TGraphic> DataToGraphic(std::string_view data) {
  std::string_view tag = data.substr(0, 3);
  std::unique_ptr<TGraphic> graphic;
  if (tag == "BMP")
    graphic = std::make_unique<TBitmap>();
  else if (tag == "ICO")
    graphic = std::make_unique<TIcon>();
  else
    return nullptr;
  TStringStream stream{std::string(data.substr(3))};
  graphic->LoadFromStream(stream);
  return graphic;
}

}  // namespace banded
