// The page stream of a surface, byte for byte: header, macro lines, font names and one record
// per drawing object. Pages are built in memory and written in one call, since the page store
// writes thousands of them to a file. Reading checks every stored length against the bytes
// that are left, so damaged or cut pages raise the file-corrupted text instead of running off
// the end; kind codes this version does not know are skipped by their size.
#include "banded/RLMetaFile_Stream.h"

#include "banded/RLConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace banded {

namespace rlmeta_detail {

namespace {
constexpr std::string_view PageSignature{"RLGraphicSurface3\x1A", 18};
constexpr size_t MaxSignatureLength = 20;
}  // namespace

void RaiseFileCorrupted() { throw Exception(RLMessages().MsgFileCorrupted); }

void TRLPageWriter::UInt16(uint16_t value) {
  char bytes[2];
  PutUInt16LE(bytes, value);
  FOut.append(bytes, 2);
}

void TRLPageWriter::Int32(int32_t value) {
  char bytes[4];
  PutInt32LE(bytes, value);
  FOut.append(bytes, 4);
}

void TRLPageWriter::Point(const TPoint& point) {
  Int32(point.X);
  Int32(point.Y);
}

void TRLPageWriter::Rect(const TRect& rect) {
  Int32(rect.Left);
  Int32(rect.Top);
  Int32(rect.Right);
  Int32(rect.Bottom);
}

void TRLPageWriter::Text(std::string_view bytes) {
  if (bytes.size() > size_t(INT32_MAX)) throw EWriteError(rtltext::WriteError);
  Int32(int32_t(bytes.size()));
  Raw(bytes);
}

void TRLPageWriter::PatchLength(size_t at) {
  size_t length = FOut.size() - at - 4;
  if (length > size_t(INT32_MAX)) throw EWriteError(rtltext::WriteError);
  PutInt32LE(FOut.data() + at, int32_t(length));
}

TRLPageReader::TRLPageReader(TStream& stream) : FStream(stream) {
  int64_t position = stream.Position();
  int64_t size = stream.Size();
  FStreamLeft = size > position ? size - position : 0;
}

std::string TRLPageReader::FetchSignature() {
  std::string signature;
  while (signature.size() < MaxSignatureLength) {
    if (FStreamLeft < 1) RaiseFileCorrupted();
    char c;
    FStream.ReadBuffer(&c, 1);
    --FStreamLeft;
    signature.push_back(c);
    if (c == '\x1A') break;
  }
  return signature;
}

int32_t TRLPageReader::FetchInt32() {
  Fetch(4);
  return Int32();
}

int32_t TRLPageReader::FetchCount() {
  int32_t count = FetchInt32();
  if (count < 0) RaiseFileCorrupted();
  return count;
}

std::string TRLPageReader::FetchText() {
  Fetch(FetchInt32());
  return std::move(FBlock);
}

void TRLPageReader::Fetch(int32_t count) {
  if (count < 0 || count > FStreamLeft) RaiseFileCorrupted();
  FBlock.resize(size_t(count));
  if (count > 0) FStream.ReadBuffer(FBlock.data(), count);
  FStreamLeft -= count;
  FPosition = 0;
}

void TRLPageReader::SkipStream(int32_t count) {
  if (count < 0 || count > FStreamLeft) RaiseFileCorrupted();
  FStream.Seek(count, soCurrent);
  FStreamLeft -= count;
}

const char* TRLPageReader::Take(size_t count) {
  if (count > FBlock.size() - FPosition) RaiseFileCorrupted();
  const char* p = FBlock.data() + FPosition;
  FPosition += count;
  return p;
}

uint8_t TRLPageReader::Byte() { return uint8_t(*Take(1)); }

uint16_t TRLPageReader::UInt16() { return GetUInt16LE(Take(2)); }

int32_t TRLPageReader::Int32() { return GetInt32LE(Take(4)); }

TPoint TRLPageReader::Point() {
  const char* p = Take(8);
  return TPoint{GetInt32LE(p), GetInt32LE(p + 4)};
}

TRect TRLPageReader::Rect() {
  const char* p = Take(16);
  return TRect{GetInt32LE(p), GetInt32LE(p + 4), GetInt32LE(p + 8), GetInt32LE(p + 12)};
}

int32_t TRLPageReader::Count(int itemSize) {
  int32_t count = Int32();
  if (count < 0 || int64_t(count) * itemSize > int64_t(FBlock.size() - FPosition))
    RaiseFileCorrupted();
  return count;
}

std::string TRLPageReader::Bytes(int32_t count) {
  if (count < 0) RaiseFileCorrupted();
  return std::string(Take(size_t(count)), size_t(count));
}

namespace {

void WriteColor(TRLPageWriter& writer, const TRLMetaColor& color) {
  writer.Byte(color.Red);
  writer.Byte(color.Green);
  writer.Byte(color.Blue);
}

TRLMetaColor ReadColor(TRLPageReader& reader) {
  TRLMetaColor color;
  color.Red = reader.Byte();
  color.Green = reader.Byte();
  color.Blue = reader.Byte();
  return color;
}

void WritePoints(TRLPageWriter& writer, const TRLMetaPointArray& points) {
  writer.Int32(int32_t(points.size()));
  for (const TPoint& point : points) writer.Point(point);
}

TRLMetaPointArray ReadPoints(TRLPageReader& reader) {
  TRLMetaPointArray points(size_t(reader.Count(8)));
  for (TPoint& point : points) point = reader.Point();
  return points;
}

}  // namespace

void WritePen(TRLPageWriter& writer, const TRLMetaPen& pen) {
  WriteColor(writer, pen.Color);
  writer.Byte(pen.Mode);
  writer.Byte(pen.Style);
  writer.Int32(pen.Width);
}

void WriteBrush(TRLPageWriter& writer, const TRLMetaBrush& brush) {
  WriteColor(writer, brush.Color);
  writer.Byte(brush.Style);
}

void WriteFont(TRLPageWriter& writer, const TRLMetaFont& font) {
  writer.Int32(font.PixelsPerInch);
  writer.Byte(font.Charset);
  WriteColor(writer, font.Color);
  writer.Int32(font.Height);
  writer.Int32(font.NameId);
  writer.Byte(font.Pitch);
  writer.Int32(font.Size);
  writer.Byte(font.Style);
}

TRLMetaPen ReadPen(TRLPageReader& reader) {
  TRLMetaPen pen;
  pen.Color = ReadColor(reader);
  pen.Mode = reader.Byte();
  pen.Style = reader.Byte();
  pen.Width = reader.Int32();
  return pen;
}

TRLMetaBrush ReadBrush(TRLPageReader& reader) {
  TRLMetaBrush brush;
  brush.Color = ReadColor(reader);
  brush.Style = reader.Byte();
  return brush;
}

TRLMetaFont ReadFont(TRLPageReader& reader) {
  TRLMetaFont font;
  font.PixelsPerInch = reader.Int32();
  font.Charset = reader.Byte();
  font.Color = ReadColor(reader);
  font.Height = reader.Int32();
  font.NameId = reader.Int32();
  font.Pitch = reader.Byte();
  font.Size = reader.Int32();
  font.Style = reader.Byte();
  return font;
}

}  // namespace rlmeta_detail

using rlmeta_detail::TRLPageReader;
using rlmeta_detail::TRLPageWriter;

void TRLGraphicObject::SaveData(TRLPageWriter& writer) const {
  writer.Rect(BoundsRect);
  writer.Int32(GroupId);
  writer.Int32(GeneratorId);
}

void TRLGraphicObject::LoadData(TRLPageReader& reader) {
  BoundsRect = reader.Rect();
  GroupId = reader.Int32();
  GeneratorId = reader.Int32();
}

void TRLPixelObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  rlmeta_detail::WriteColor(writer, Color);
}

void TRLPixelObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Color = rlmeta_detail::ReadColor(reader);
}

void TRLLineObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  writer.Point(FromPoint);
  writer.Point(ToPoint);
  rlmeta_detail::WritePen(writer, Pen);
  rlmeta_detail::WriteBrush(writer, Brush);
}

void TRLLineObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  FromPoint = reader.Point();
  ToPoint = reader.Point();
  Pen = rlmeta_detail::ReadPen(reader);
  Brush = rlmeta_detail::ReadBrush(reader);
}

void TRLShapeObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  rlmeta_detail::WritePen(writer, Pen);
  rlmeta_detail::WriteBrush(writer, Brush);
}

void TRLShapeObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Pen = rlmeta_detail::ReadPen(reader);
  Brush = rlmeta_detail::ReadBrush(reader);
}

void TRLTextObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  writer.Byte(Alignment);
  writer.Byte(Layout);
  writer.Point(Origin);
  writer.UInt16(TextFlags);
  writer.Text(Text);
  rlmeta_detail::WriteBrush(writer, Brush);
  rlmeta_detail::WriteFont(writer, Font);
}

void TRLTextObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Alignment = reader.Byte();
  Layout = reader.Byte();
  Origin = reader.Point();
  TextFlags = reader.UInt16();
  Text = reader.Bytes(reader.Count(1));
  Brush = rlmeta_detail::ReadBrush(reader);
  Font = rlmeta_detail::ReadFont(reader);
}

void TRLFillRectObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  rlmeta_detail::WriteBrush(writer, Brush);
}

void TRLFillRectObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Brush = rlmeta_detail::ReadBrush(reader);
}

void TRLPolygonObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  rlmeta_detail::WritePen(writer, Pen);
  rlmeta_detail::WriteBrush(writer, Brush);
  rlmeta_detail::WritePoints(writer, Points);
}

void TRLPolygonObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Pen = rlmeta_detail::ReadPen(reader);
  Brush = rlmeta_detail::ReadBrush(reader);
  Points = rlmeta_detail::ReadPoints(reader);
}

void TRLPolylineObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  rlmeta_detail::WritePen(writer, Pen);
  rlmeta_detail::WritePoints(writer, Points);
}

void TRLPolylineObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Pen = rlmeta_detail::ReadPen(reader);
  Points = rlmeta_detail::ReadPoints(reader);
}

void TRLImageObject::SaveData(TRLPageWriter& writer) const {
  TRLGraphicObject::SaveData(writer);
  writer.Text(Data);
  writer.Byte(Parity ? 1 : 0);
}

void TRLImageObject::LoadData(TRLPageReader& reader) {
  TRLGraphicObject::LoadData(reader);
  Data = reader.Bytes(reader.Count(1));
  Parity = reader.Byte() != 0;
}

void TRLGraphicSurface::SaveToStream(TStream& stream) const {
  std::string page;
  TRLPageWriter writer(page);
  WritePage(writer);
  stream.WriteBuffer(page.data(), int64_t(page.size()));
}

void TRLGraphicSurface::LoadFromStream(TStream& stream) {
  Clear();
  TRLPageReader reader(stream);
  try {
    ReadPage(reader);
  } catch (...) {
    Clear();
    throw;
  }
  FModified = false;
}

// The size of each object's data is only known once it is written, so a placeholder is
// filled in afterwards.
void TRLGraphicSurface::WritePage(TRLPageWriter& writer) const {
  writer.Raw(rlmeta_detail::PageSignature);
  writer.Int32(FWidth);
  writer.Int32(FHeight);
  writer.Int32(FMacros.Count());
  for (int i = 0; i < FMacros.Count(); ++i) writer.Text(FMacros.Get(i));
  writer.Int32(FFonts.Count());
  for (int i = 0; i < FFonts.Count(); ++i) writer.Text(FFonts.Get(i));
  writer.Int32(int32_t(FObjects.size()));
  for (const auto& object : FObjects) {
    writer.Byte(object->Kind());
    size_t sizeAt = writer.Size();
    writer.Int32(0);
    object->SaveData(writer);
    writer.PatchLength(sizeAt);
  }
}

void TRLGraphicSurface::ReadPage(TRLPageReader& reader) {
  if (reader.FetchSignature() != rlmeta_detail::PageSignature) rlmeta_detail::RaiseFileCorrupted();
  FWidth = reader.FetchInt32();
  FHeight = reader.FetchInt32();
  int32_t macroCount = reader.FetchCount();
  for (int32_t i = 0; i < macroCount; ++i) FMacros.Add(reader.FetchText());
  int32_t fontCount = reader.FetchCount();
  for (int32_t i = 0; i < fontCount; ++i) FFonts.Add(reader.FetchText());
  int32_t objectCount = reader.FetchCount();
  for (int32_t i = 0; i < objectCount; ++i) ReadObject(reader);
}

// The data size bounds what an object may read; an object whose fields do not fill it leaves
// the rest unread, so the next object still starts where the size says.
void TRLGraphicSurface::ReadObject(TRLPageReader& reader) {
  reader.Fetch(5);
  uint8_t kind = reader.Byte();
  int32_t size = reader.Int32();
  if (kind < gkPixel || kind > gkResetClipRect) {
    reader.SkipStream(size);
    return;
  }
  reader.Fetch(size);
  NewObjectOfKind(TRLGraphicObjectKind(kind)).LoadData(reader);
}

TRLGraphicObject& TRLGraphicSurface::NewObjectOfKind(TRLGraphicObjectKind kind) {
  switch (kind) {
    case gkPixel:
      return NewObject<TRLPixelObject>();
    case gkLine:
      return NewObject<TRLLineObject>();
    case gkRectangle:
      return NewObject<TRLRectangleObject>();
    case gkText:
      return NewObject<TRLTextObject>();
    case gkFillRect:
      return NewObject<TRLFillRectObject>();
    case gkEllipse:
      return NewObject<TRLEllipseObject>();
    case gkPolygon:
      return NewObject<TRLPolygonObject>();
    case gkPolyline:
      return NewObject<TRLPolylineObject>();
    case gkImage:
      return NewObject<TRLImageObject>();
    case gkSetClipRect:
      return NewObject<TRLSetClipRectObject>();
    case gkResetClipRect:
      break;
  }
  return NewObject<TRLResetClipRectObject>();
}

}  // namespace banded
