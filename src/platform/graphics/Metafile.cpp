// The metafile player: a reader that walks the records of a placeable WMF or an EMF with every
// length checked against its record, and a device state (objects, colours, mapping, clip, saved
// states, path) that turns each record into calls of our canvas. Coordinates go through one
// affine map from logical units to the target's pixels; shapes that map onto axis-aligned boxes
// use the canvas's own figures, rotated ones become polygons.
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t EmfSignature = 0x464D4520;
// Larger pictures are not logos or charts but damage; they would also exhaust any bitmap.
constexpr double MaxPictureSide = 32767;
// A clip region split into more rectangles than this stops being refined.
constexpr std::size_t MaxClipRects = 4096;
constexpr int MaxFontHeight = 4000;

[[noreturn]] void Damaged(const std::string& what) {
  throw EInvalidGraphic(Format(gfxtext::InvalidMetafile, {what}));
}

// One record's bytes; every read outside them is damage.
class TRecordData {
public:
  TRecordData(const std::uint8_t* data, std::size_t size, std::size_t fileOffset)
      : FData(data), FSize(size), FOffset(fileOffset) {}
  std::size_t Size() const { return FSize; }
  const std::uint8_t* At(std::size_t offset, std::size_t count) const {
    if (offset > FSize || count > FSize - offset)
      Damaged("record at offset " + std::to_string(FOffset) + " is too short for its contents");
    return FData + offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    const std::uint8_t* p = At(offset, 2);
    return std::uint16_t(p[0] | (p[1] << 8));
  }
  std::int16_t S16(std::size_t offset) const { return std::int16_t(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const {
    return std::uint32_t(U16(offset)) | (std::uint32_t(U16(offset + 2)) << 16);
  }
  std::int32_t S32(std::size_t offset) const { return std::int32_t(U32(offset)); }
  float F32(std::size_t offset) const {
    const std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return std::isfinite(value) ? value : 0.0f;
  }
  // count items of itemSize bytes at offset: the count itself is checked before any use.
  void CheckArray(std::size_t offset, std::uint64_t count, std::size_t itemSize) const {
    if (offset > FSize || count > (FSize - offset) / itemSize)
      Damaged("record at offset " + std::to_string(FOffset) + " counts more items than it holds");
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FOffset;
};

struct TPointD {
  double X = 0;
  double Y = 0;
};

// x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy, the layout of the files' own transforms.
struct TXform {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;

  TPointD Apply(TPointD p) const {
    return {p.X * M11 + p.Y * M21 + Dx, p.X * M12 + p.Y * M22 + Dy};
  }
  TPointD Linear(TPointD v) const { return {v.X * M11 + v.Y * M21, v.X * M12 + v.Y * M22}; }
  // This transform first, then next.
  TXform Then(const TXform& next) const {
    return {M11 * next.M11 + M12 * next.M21,
            M11 * next.M12 + M12 * next.M22,
            M21 * next.M11 + M22 * next.M21,
            M21 * next.M12 + M22 * next.M22,
            Dx * next.M11 + Dy * next.M21 + next.Dx,
            Dx * next.M12 + Dy * next.M22 + next.Dy};
  }
  double Determinant() const { return M11 * M22 - M12 * M21; }
  bool AxisAligned() const { return M12 == 0 && M21 == 0; }
};

double Length(TPointD v) { return std::hypot(v.X, v.Y); }

// Coordinates a file makes up (huge, infinite or undefined) end far outside any page.
int Pixel(double v) { return std::isnan(v) ? 0 : int(std::lround(std::clamp(v, -1e8, 1e8))); }

TPoint Pixel(TPointD p) { return {Pixel(p.X), Pixel(p.Y)}; }

// A bitmap's source rectangle; sizes the file makes up stay within the integers.
TRect SourceRect(double x, double y, double width, double height) {
  return {Pixel(x), Pixel(y), Pixel(x + width), Pixel(y + height)};
}

TColor ColorOf(std::uint32_t colorRef) { return TColor(colorRef & 0xFFFFFF); }

struct TPenSpec {
  int Style = 0;  // the files' pen styles: solid, dash, dot, dash-dot, dash-dot-dot, null, ...
  double Width = 0;
  TColor Color = clBlack;
  TPenEndCap EndCap = pecDefault;
};

struct TBrushSpec {
  int Style = 0;  // solid, null, hatched
  TColor Color = clWhite;
  int Hatch = 0;
};

struct TFontSpec {
  double Height = 0;
  int Escapement = 0;
  int Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  int Charset = DEFAULT_CHARSET;
  std::string Name = "Arial";
};

// An entry of the files' object tables.
struct TGdiObject {
  enum TKind { None, Pen, Brush, Font, Other };
  explicit TGdiObject(TKind kind = None) : Kind(kind) {}
  TKind Kind;
  TPenSpec PenSpec;
  TBrushSpec BrushSpec;
  TFontSpec FontSpec;
};

using TRegion = std::vector<TRect>;

TRegion IntersectRegion(const TRegion& region, const TRect& r) {
  TRegion out;
  for (const TRect& c : region)
    if (TRect common; IntersectRect(common, c, r)) out.push_back(common);
  return out;
}

// What is left of each rectangle outside r: up to four bands.
TRegion SubtractRegion(const TRegion& region, const TRect& r) {
  TRegion out;
  for (const TRect& c : region) {
    TRect common;
    if (!IntersectRect(common, c, r)) {
      out.push_back(c);
      continue;
    }
    if (c.Top < common.Top) out.push_back({c.Left, c.Top, c.Right, common.Top});
    if (common.Bottom < c.Bottom) out.push_back({c.Left, common.Bottom, c.Right, c.Bottom});
    if (c.Left < common.Left) out.push_back({c.Left, common.Top, common.Left, common.Bottom});
    if (common.Right < c.Right) out.push_back({common.Right, common.Top, c.Right, common.Bottom});
  }
  return out;
}

// Everything a saved state brings back.
struct TDeviceState {
  TPenSpec PenSpec;
  TBrushSpec BrushSpec;
  TFontSpec FontSpec;
  TColor TextColor = clBlack;
  TColor BkColor = clWhite;
  bool Opaque = true;
  unsigned TextAlign = 0;
  int MapMode = 1;
  bool Clockwise = false;
  TPointD WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
  TXform World;
  TPointD Position;  // logical
  std::optional<TRegion> Clip;  // target pixels
};

// The header facts the player needs: the device space the picture's frame lies in.
struct TFrame {
  bool Enhanced = false;
  std::size_t FirstRecord = 0;
  int Objects = 0;
  // The picture's frame in device units, and its size at 96 pixels per inch.
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double Width96 = 0, Height96 = 0;
  // Reference device pixels per millimetre (enhanced files' metric mapping modes).
  double PixelsPerMmX = 96 / 25.4, PixelsPerMmY = 96 / 25.4;
};

void CheckFrame(const TFrame& frame) {
  if (!(frame.Width96 >= 0.5 && frame.Height96 >= 0.5))
    Damaged("the picture's frame is empty");
  if (frame.Width96 > MaxPictureSide || frame.Height96 > MaxPictureSide)
    Damaged("the picture's frame is larger than " + std::to_string(int(MaxPictureSide)) +
            " pixels");
}

TFrame ReadPlaceableHeader(const TRecordData& file) {
  TFrame frame;
  const double left = file.S16(6), top = file.S16(8), right = file.S16(10),
               bottom = file.S16(12);
  const double inch = file.U16(14);
  if (inch == 0) Damaged("the placeable header gives no units per inch");
  frame.Left = left;
  frame.Top = top;
  frame.Right = right;
  frame.Bottom = bottom;
  frame.Width96 = std::abs(right - left) * 96 / inch;
  frame.Height96 = std::abs(bottom - top) * 96 / inch;
  // The 16-bit metafile header behind the placeable one.
  const std::uint16_t headerWords = file.U16(22 + 2);
  if (file.U16(22) > 2 || headerWords != 9) Damaged("the metafile header is not a WMF header");
  frame.Objects = file.U16(22 + 10);
  frame.FirstRecord = 22 + 18;
  CheckFrame(frame);
  return frame;
}

TFrame ReadEnhancedHeader(const TRecordData& file) {
  TFrame frame;
  frame.Enhanced = true;
  const std::uint32_t headerSize = file.U32(4);
  if (file.U32(0) != 1 || headerSize < 88 || headerSize > file.Size() ||
      file.U32(40) != EmfSignature)
    Damaged("the EMF header is damaged");
  const double deviceX = file.S32(72), deviceY = file.S32(76);
  const double mmX = file.S32(80), mmY = file.S32(84);
  if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0)
    Damaged("the EMF header gives no reference device size");
  frame.PixelsPerMmX = deviceX / mmX;
  frame.PixelsPerMmY = deviceY / mmY;
  // The frame is in hundredths of a millimetre.
  frame.Left = file.S32(24) * frame.PixelsPerMmX / 100;
  frame.Top = file.S32(28) * frame.PixelsPerMmY / 100;
  frame.Right = file.S32(32) * frame.PixelsPerMmX / 100;
  frame.Bottom = file.S32(36) * frame.PixelsPerMmY / 100;
  frame.Width96 = std::abs(double(file.S32(32)) - file.S32(24)) * 96 / 2540;
  frame.Height96 = std::abs(double(file.S32(36)) - file.S32(28)) * 96 / 2540;
  frame.Objects = file.U16(56);
  frame.FirstRecord = headerSize;
  CheckFrame(frame);
  return frame;
}

TFrame ReadFrame(const std::string& bytes) {
  const TRecordData file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
  if (bytes.size() >= 22 + 18 && file.U32(0) == PlaceableKey) return ReadPlaceableHeader(file);
  if (bytes.size() >= 88 && file.U32(40) == EmfSignature) return ReadEnhancedHeader(file);
  Damaged("neither a placeable WMF nor an EMF file");
}

// The canvas side: the device state and the drawing of shapes, text and pixels.
class TPlayer {
public:
  TPlayer(const TFrame& frame, TCanvas& canvas, const TRect& target)
      : FFrame(frame), FCanvas(canvas), FBaseClip(canvas.ClipRegion()) {
    FObjects.resize(std::size_t(std::max(frame.Objects, 1)));
    const double width = frame.Right - frame.Left, height = frame.Bottom - frame.Top;
    FDeviceToTarget.M11 = width != 0 ? target.Width() / width : 1;
    FDeviceToTarget.M22 = height != 0 ? target.Height() / height : 1;
    FDeviceToTarget.Dx = target.Left - frame.Left * FDeviceToTarget.M11;
    FDeviceToTarget.Dy = target.Top - frame.Top * FDeviceToTarget.M22;
    if (!frame.Enhanced) {
      // A placeable file's logical space is its bounding box until its window says otherwise.
      S.WindowOrg = S.ViewportOrg = {frame.Left, frame.Top};
      S.WindowExt = S.ViewportExt = {width != 0 ? width : 1, height != 0 ? height : 1};
      S.MapMode = 8;
    }
    Remap();
  }

  int Skipped = 0;
  void Skip() { ++Skipped; }

  void PlayWmf(const TRecordData& r, std::uint16_t function);
  void PlayEmf(const TRecordData& r, std::uint32_t type);

private:
  // Mapping
  void Remap();
  void SetMapping(TPointD& field, TPointD value) {
    field = value;
    Remap();
  }
  void ScaleExtent(TPointD& extent, double xNum, double xDenom, double yNum, double yDenom);
  TPointD Map(TPointD p) const { return FMap.Apply(p); }
  TPointD Map(double x, double y) const { return FMap.Apply({x, y}); }
  double LineScale() const { return std::sqrt(std::abs(FMap.Determinant())); }

  // Objects
  void Create(const TGdiObject& object, std::size_t index);
  void CreateInFreeSlot(const TGdiObject& object);
  void Select(std::size_t index);
  void SelectStock(std::uint32_t which);
  void Delete(std::size_t index);

  // Clip
  void ClipToLogicalRect(double l, double t, double r, double b, bool exclude);
  void ClipToDeviceRegion(const TRegion& rects, std::uint32_t mode);
  void SetClip(std::optional<TRegion> clip);
  TRect TargetBox(double l, double t, double r, double b) const;

  // Drawing
  void UsePen();
  void UseBrush();
  void NoPen() { FCanvas.Pen().SetStyle(psClear); }
  void NoBrush() { FCanvas.Brush().SetStyle(bsClear); }
  void Figures(const std::vector<std::vector<TPointD>>& logical, bool closed, bool fill = true);
  void Rectangle(double l, double t, double r, double b);
  void RoundRect(double l, double t, double r, double b, double w, double h);
  void Ellipse(double l, double t, double r, double b);
  void ArcShape(double l, double t, double r, double b, TPointD start, TPointD end, int kind);
  std::vector<TPointD> ArcPoints(double l, double t, double r, double b, TPointD start,
                                 TPointD end, bool full) const;
  void LineTo(TPointD p);
  void MoveTo(TPointD p);
  void Text(TPointD reference, std::u16string text, std::vector<double> dx, unsigned options,
            const double* rect);
  void Dib(const TRecordData& r, std::size_t bmiOffset, std::size_t bmiSize,
           std::size_t bitsOffset, std::size_t bitsSize, std::uint32_t rop, TPointD destOrg,
           TPointD destExt, TRect source);
  void Blit(std::uint32_t rop, TPointD destOrg, TPointD destExt);

  // Reading the records' shapes
  std::vector<TPointD> Points16(const TRecordData& r, std::size_t offset, std::uint64_t count);
  std::vector<TPointD> Points32(const TRecordData& r, std::size_t offset, std::uint64_t count);
  void EmfPoly(const TRecordData& r, std::uint32_t type, bool small);
  void EmfPolyPoly(const TRecordData& r, bool small, bool closed);
  void EmfText(const TRecordData& r, bool wide);
  void EmfPath(std::uint32_t type);
  void WmfText(const TRecordData& r, bool extended);
  void WmfDib(const TRecordData& r, std::uint16_t function);
  void Save();
  void Restore(int relative);

  const TFrame& FFrame;
  TCanvas& FCanvas;
  std::optional<TRegion> FBaseClip;
  TXform FDeviceToTarget;
  TXform FMap;  // logical units to target pixels
  TDeviceState S;
  std::vector<TDeviceState> FSaved;
  std::vector<TGdiObject> FObjects;
  // The path being built (logical units): figures and whether each is closed.
  bool FInPath = false;
  std::vector<std::vector<TPointD>> FPath;
  std::vector<bool> FPathClosed;
};

void TPlayer::Remap() {
  TXform page;
  TPointD scale{1, 1};
  const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
  if (S.MapMode >= 2 && S.MapMode <= 6) {
    scale = {FFrame.PixelsPerMmX * mmPerUnit[S.MapMode], -FFrame.PixelsPerMmY * mmPerUnit[S.MapMode]};
  } else if (S.MapMode == 7 || S.MapMode == 8) {
    const double wx = S.WindowExt.X != 0 ? S.WindowExt.X : 1;
    const double wy = S.WindowExt.Y != 0 ? S.WindowExt.Y : 1;
    scale = {S.ViewportExt.X / wx, S.ViewportExt.Y / wy};
    if (S.MapMode == 7) {
      // Isotropic: the smaller scale on both axes, each keeping its sign.
      const double k = std::min(std::abs(scale.X), std::abs(scale.Y));
      scale = {std::copysign(k, scale.X), std::copysign(k, scale.Y)};
    }
  }
  page.M11 = scale.X;
  page.M22 = scale.Y;
  page.Dx = S.ViewportOrg.X - S.WindowOrg.X * scale.X;
  page.Dy = S.ViewportOrg.Y - S.WindowOrg.Y * scale.Y;
  FMap = S.World.Then(page).Then(FDeviceToTarget);
}

void TPlayer::ScaleExtent(TPointD& extent, double xNum, double xDenom, double yNum,
                          double yDenom) {
  if (xDenom == 0 || yDenom == 0) return Skip();
  extent = {extent.X * xNum / xDenom, extent.Y * yNum / yDenom};
  Remap();
}

// Objects

void TPlayer::Create(const TGdiObject& object, std::size_t index) {
  if (index == 0 || index >= FObjects.size()) return Skip();
  FObjects[index] = object;
}

void TPlayer::CreateInFreeSlot(const TGdiObject& object) {
  // A 16-bit file's objects take the first free entry, which later records refer to.
  for (TGdiObject& slot : FObjects)
    if (slot.Kind == TGdiObject::None) {
      slot = object;
      return;
    }
  Skip();
}

void TPlayer::Select(std::size_t index) {
  if (index >= FObjects.size()) return Skip();
  const TGdiObject& object = FObjects[index];
  switch (object.Kind) {
    case TGdiObject::Pen:
      S.PenSpec = object.PenSpec;
      break;
    case TGdiObject::Brush:
      S.BrushSpec = object.BrushSpec;
      break;
    case TGdiObject::Font:
      S.FontSpec = object.FontSpec;
      break;
    case TGdiObject::Other:
      break;
    case TGdiObject::None:
      Skip();
  }
}

void TPlayer::SelectStock(std::uint32_t which) {
  static const TColor greys[] = {clWhite, TColor(0xC0C0C0), TColor(0x808080), TColor(0x404040),
                                 clBlack};
  if (which <= 4) S.BrushSpec = {0, greys[which], 0};
  if (which == 5) S.BrushSpec = {1, clWhite, 0};
  if (which == 6 || which == 7) S.PenSpec = {0, 0, which == 6 ? clWhite : clBlack};
  if (which == 8) S.PenSpec = {5, 0, clBlack};
  if (which >= 10 && which <= 17 && which != 15) S.FontSpec = TFontSpec{};
}

void TPlayer::Delete(std::size_t index) {
  if (index < FObjects.size()) FObjects[index] = TGdiObject{};
}

// Clip

TRect TPlayer::TargetBox(double l, double t, double r, double b) const {
  const TPointD c[] = {Map(l, t), Map(r, t), Map(l, b), Map(r, b)};
  double minX = c[0].X, maxX = c[0].X, minY = c[0].Y, maxY = c[0].Y;
  for (const TPointD& p : c) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  return {Pixel(minX), Pixel(minY), Pixel(maxX), Pixel(maxY)};
}

void TPlayer::SetClip(std::optional<TRegion> clip) {
  if (clip && clip->size() > MaxClipRects) return Skip();
  S.Clip = std::move(clip);
  if (!S.Clip) {
    if (FBaseClip)
      FCanvas.SetClipRegion(*FBaseClip);
    else
      FCanvas.ResetClip();
    return;
  }
  TRegion region;
  if (!FBaseClip) {
    region = *S.Clip;
  } else {
    for (const TRect& base : *FBaseClip)
      for (const TRect& r : IntersectRegion(*S.Clip, base)) region.push_back(r);
  }
  FCanvas.SetClipRegion(region);
}

void TPlayer::ClipToLogicalRect(double l, double t, double r, double b, bool exclude) {
  const TRect box = TargetBox(l, t, r, b);
  if (exclude) {
    const TRect everything{-1000000000, -1000000000, 1000000000, 1000000000};
    return SetClip(SubtractRegion(S.Clip ? *S.Clip : TRegion{everything}, box));
  }
  SetClip(S.Clip ? IntersectRegion(*S.Clip, box) : TRegion{box});
}

void TPlayer::ClipToDeviceRegion(const TRegion& rects, std::uint32_t mode) {
  // Region rectangles are in the reference device's pixels, outside the logical mapping.
  TRegion mapped;
  for (const TRect& r : rects) {
    const TPointD a = FDeviceToTarget.Apply({double(r.Left), double(r.Top)});
    const TPointD b = FDeviceToTarget.Apply({double(r.Right), double(r.Bottom)});
    mapped.push_back({Pixel(std::min(a.X, b.X)), Pixel(std::min(a.Y, b.Y)),
                      Pixel(std::max(a.X, b.X)), Pixel(std::max(a.Y, b.Y))});
  }
  switch (mode) {
    case 5:  // copy
      return SetClip(std::move(mapped));
    case 1: {  // and
      if (!S.Clip) return SetClip(std::move(mapped));
      TRegion out;
      for (const TRect& r : mapped)
        for (const TRect& c : IntersectRegion(*S.Clip, r)) out.push_back(c);
      return SetClip(std::move(out));
    }
    case 2:  // or
      if (!S.Clip) return;
      mapped.insert(mapped.end(), S.Clip->begin(), S.Clip->end());
      return SetClip(std::move(mapped));
    case 4: {  // difference
      const TRect everything{-1000000000, -1000000000, 1000000000, 1000000000};
      TRegion out = S.Clip ? *S.Clip : TRegion{everything};
      for (const TRect& r : mapped) out = SubtractRegion(out, r);
      return SetClip(std::move(out));
    }
    default:
      Skip();
  }
}

// Drawing

void TPlayer::UsePen() {
  static const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear};
  TPen& pen = FCanvas.Pen();
  pen.SetDashPattern({});
  pen.SetMode(pmCopy);
  pen.SetColor(S.PenSpec.Color);
  pen.SetStyle(S.PenSpec.Style >= 0 && S.PenSpec.Style <= 5 ? styles[S.PenSpec.Style] : psSolid);
  pen.SetWidth(std::clamp(Pixel(S.PenSpec.Width * LineScale()), 1, 10000));
  pen.SetEndCap(S.PenSpec.EndCap);
}

void TPlayer::UseBrush() {
  static const TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                        bsBDiagonal,  bsCross,    bsDiagCross};
  TBrush& brush = FCanvas.Brush();
  brush.SetColor(S.BrushSpec.Color);
  if (S.BrushSpec.Style == 1)
    brush.SetStyle(bsClear);
  else if (S.BrushSpec.Style == 2 && S.BrushSpec.Hatch >= 0 && S.BrushSpec.Hatch <= 5)
    brush.SetStyle(hatches[S.BrushSpec.Hatch]);
  else
    brush.SetStyle(bsSolid);
}

void TPlayer::Figures(const std::vector<std::vector<TPointD>>& logical, bool closed, bool fill) {
  if (FInPath) {
    for (const auto& figure : logical) {
      FPath.push_back(figure);
      FPathClosed.push_back(closed);
    }
    return;
  }
  std::vector<std::vector<TPoint>> figures;
  for (const auto& figure : logical) {
    std::vector<TPoint>& mapped = figures.emplace_back();
    for (TPointD p : figure) mapped.push_back(Pixel(Map(p)));
  }
  if (!closed) {
    UsePen();
    for (const auto& figure : figures) FCanvas.Polyline(figure);
    return;
  }
  UsePen();
  if (fill) UseBrush(); else NoBrush();
  if (figures.size() == 1) return FCanvas.Polygon(figures.front());
  // Several closed figures fill as one, so that the inner ones cut holes (alternate rule):
  // each is joined to the first point and back, the joins cancelling out; the outlines follow.
  if (fill) {
    std::vector<TPoint> joined;
    for (const auto& figure : figures) {
      if (figure.empty()) continue;
      joined.insert(joined.end(), figure.begin(), figure.end());
      joined.push_back(figure.front());
      if (!joined.empty()) joined.push_back(joined.front());
    }
    NoPen();
    FCanvas.Polygon(joined);
    UsePen();
  }
  for (auto figure : figures) {
    if (figure.empty()) continue;
    figure.push_back(figure.front());
    FCanvas.Polyline(figure);
  }
}

void TPlayer::Rectangle(double l, double t, double r, double b) {
  if (FMap.AxisAligned() && !FInPath) {
    UsePen();
    UseBrush();
    return FCanvas.Rectangle(TargetBox(l, t, r, b));
  }
  Figures({{{l, t}, {r, t}, {r, b}, {l, b}}}, true);
}

void TPlayer::Ellipse(double l, double t, double r, double b) {
  if (FMap.AxisAligned() && !FInPath) {
    UsePen();
    UseBrush();
    return FCanvas.Ellipse(TargetBox(l, t, r, b));
  }
  Figures({ArcPoints(l, t, r, b, {r, (t + b) / 2}, {r, (t + b) / 2}, true)}, true);
}

void TPlayer::RoundRect(double l, double t, double r, double b, double w, double h) {
  if (FMap.AxisAligned() && !FInPath) {
    UsePen();
    UseBrush();
    const TRect box = TargetBox(l, t, r, b);
    return FCanvas.RoundRect(box.Left, box.Top, box.Right, box.Bottom,
                             Pixel(std::abs(w * FMap.M11)), Pixel(std::abs(h * FMap.M22)));
  }
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  std::vector<TPointD> points;
  // The four corner arcs, each a quarter of the corner ellipse, counter-clockwise from the
  // top right.
  const double boxes[4][4] = {{r - w, t, r, t + h}, {l, t, l + w, t + h}, {l, b - h, l + w, b},
                              {r - w, b - h, r, b}};
  for (int i = 0; i < 4; ++i) {
    const double* c = boxes[i];
    const double cx = (c[0] + c[2]) / 2, cy = (c[1] + c[3]) / 2;
    const TPointD ends[5] = {{c[2], cy}, {cx, c[1]}, {c[0], cy}, {cx, c[3]}, {c[2], cy}};
    for (TPointD p : ArcPoints(c[0], c[1], c[2], c[3], ends[i], ends[i + 1], false))
      points.push_back(p);
  }
  Figures({points}, true);
}

// Points along the ellipse in (l, t, r, b), counter-clockwise as the target shows it unless
// the file asked for clockwise arcs.
std::vector<TPointD> TPlayer::ArcPoints(double l, double t, double r, double b, TPointD start,
                                        TPointD end, bool full) const {
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const double rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
  if (rx == 0 || ry == 0) return {{l, t}, {r, b}};
  // Angles with y pointing up, so that a growing angle runs counter-clockwise on paper.
  const double a0 = std::atan2(-(start.Y - cy) / ry, (start.X - cx) / rx);
  const double a1 = std::atan2(-(end.Y - cy) / ry, (end.X - cx) / rx);
  // A map that mirrors the picture reverses what counter-clockwise means on it.
  const bool reverse = S.Clockwise != (FMap.Determinant() < 0);
  double sweep = reverse ? a0 - a1 : a1 - a0;
  while (sweep <= 0) sweep += 2 * std::numbers::pi;
  if (full || sweep > 2 * std::numbers::pi) sweep = 2 * std::numbers::pi;
  const double radius = std::max(rx, ry) * LineScale();
  const int steps = std::clamp(Pixel(std::ceil(sweep * std::sqrt(std::max(radius, 1.0)) * 2)), 8, 720);
  std::vector<TPointD> points;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (reverse ? -sweep : sweep) * i / steps;
    points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return points;
}

// kind: 0 arc, 1 chord, 2 pie.
void TPlayer::ArcShape(double l, double t, double r, double b, TPointD start, TPointD end,
                       int kind) {
  if (kind != 1 && FMap.AxisAligned() && !FInPath) {
    const TRect box = TargetBox(l, t, r, b);
    TPoint s = Pixel(Map(start)), e = Pixel(Map(end));
    // The canvas runs counter-clockwise on the target; a mirrored map or a clockwise request
    // is the same arc from the other end.
    if (S.Clockwise != (FMap.Determinant() < 0)) std::swap(s, e);
    UsePen();
    UseBrush();
    if (kind == 2) return FCanvas.Pie(box.Left, box.Top, box.Right, box.Bottom, s.X, s.Y, e.X, e.Y);
    return FCanvas.Arc(box.Left, box.Top, box.Right, box.Bottom, s.X, s.Y, e.X, e.Y);
  }
  if (FMap.AxisAligned() && !FInPath && S.PenSpec.Style != 5) {
    // An outline runs through the pixels its points name, so the box loses its right and
    // bottom pixel here, as the canvas's own figures leave them out.
    (Map(l, t).X > Map(r, t).X ? l : r) -= 1 / FMap.M11;
    (Map(l, t).Y > Map(l, b).Y ? t : b) -= 1 / FMap.M22;
  }
  std::vector<TPointD> points = ArcPoints(l, t, r, b, start, end, false);
  if (kind == 2) points.push_back({(l + r) / 2, (t + b) / 2});
  Figures({points}, kind != 0);
}

void TPlayer::MoveTo(TPointD p) {
  S.Position = p;
  if (FInPath) {
    FPath.push_back({p});
    FPathClosed.push_back(false);
  }
}

void TPlayer::LineTo(TPointD p) {
  if (FInPath) {
    if (FPath.empty()) {
      FPath.push_back({S.Position});
      FPathClosed.push_back(false);
    }
    FPath.back().push_back(p);
  } else {
    Figures({{S.Position, p}}, false);
  }
  S.Position = p;
}

void TPlayer::Text(TPointD reference, std::u16string text, std::vector<double> dx,
                   unsigned options, const double* rect) {
  if (FInPath) return Skip();
  if (text.empty() && !(options & ETO_OPAQUE)) return;
  const bool updatePosition = (S.TextAlign & 1) != 0;
  if (updatePosition) reference = S.Position;
  const TFontSpec& spec = S.FontSpec;
  // The baseline's direction in logical units: the escapement turns it counter-clockwise as
  // the target shows it.
  const double escapement = spec.Escapement * std::numbers::pi / 1800;
  const double flip = FMap.Determinant() < 0 ? -1 : 1;
  const TPointD along = FMap.Linear({std::cos(escapement), -flip * std::sin(escapement)});
  const double alongScale = std::max(Length(along), 1e-9);
  const double angle = std::atan2(-along.Y, along.X);
  const double heightScale = std::abs(FMap.Determinant()) / alongScale;

  TFont& font = FCanvas.Font();
  font.SetName(spec.Name.empty() ? std::string("Arial") : spec.Name);
  const double height = spec.Height == 0 ? -16 : spec.Height * heightScale;
  font.SetHeight(std::clamp(Pixel(height), -MaxFontHeight, MaxFontHeight));
  if (font.Height() == 0) font.SetHeight(-1);
  TFontStyles styles;
  if (spec.Weight >= 600) styles.Include(fsBold);
  if (spec.Italic) styles.Include(fsItalic);
  if (spec.Underline) styles.Include(fsUnderline);
  if (spec.StrikeOut) styles.Include(fsStrikeOut);
  font.SetStyle(styles);
  font.SetCharset(TFontCharset(spec.Charset));
  font.SetColor(S.TextColor);
  font.SetOrientation(Pixel(angle * 1800 / std::numbers::pi));
  FCanvas.Brush().SetColor(S.BkColor);
  FCanvas.Brush().SetStyle(S.Opaque || (options & ETO_OPAQUE) ? bsSolid : bsClear);

  // Advances scaled from their running sum, so that rounding does not pile up along the line.
  std::vector<int> advances;
  double sum = 0;
  int placed = 0;
  for (double d : dx) {
    sum += d;
    const int next = Pixel(sum * alongScale);
    advances.push_back(next - placed);
    placed = next;
  }
  if (!dx.empty() && dx.size() != text.size()) advances.clear();
  const int width = advances.empty() ? FCanvas.TextExtent(text).cx : placed;
  const TTextMetric metric = FCanvas.TextMetrics();
  double u = 0, v = 0;
  if ((S.TextAlign & 6) == 6)
    u = -width / 2.0;
  else if (S.TextAlign & 2)
    u = -width;
  if ((S.TextAlign & 24) == 24)
    v = -metric.Ascent;
  else if (S.TextAlign & 8)
    v = -metric.Height;
  const TPointD origin = Map(reference);
  const double c = std::cos(angle), s = std::sin(angle);
  const TPointD topLeft{origin.X + u * c + v * s, origin.Y - u * s + v * c};
  TRect box;
  if (rect) box = TargetBox(rect[0], rect[1], rect[2], rect[3]);
  FCanvas.ExtTextOut(Pixel(topLeft.X), Pixel(topLeft.Y), rect ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0,
                     rect ? &box : nullptr, text, advances);
  if (updatePosition) S.Position = {reference.X + width / alongScale, reference.Y};
}

// A device-independent bitmap of the record, read by our bitmap reader behind a file header.
void TPlayer::Dib(const TRecordData& r, std::size_t bmiOffset, std::size_t bmiSize,
                  std::size_t bitsOffset, std::size_t bitsSize, std::uint32_t rop, TPointD destOrg,
                  TPointD destExt, TRect source) {
  const std::uint32_t op = rop >> 16;
  // Copies of the source (plain and merged with the brush) draw; masks and inversions, which
  // only make sense on the pixels already there, do not.
  if (op != 0xCC && op != 0xC0) return Skip();
  if (bmiSize < 40 || bitsSize == 0) return Skip();
  std::string file = "BM";
  const std::uint32_t fileSize = std::uint32_t(14 + bmiSize + bitsSize);
  const std::uint32_t pixelsAt = std::uint32_t(14 + bmiSize);
  for (std::uint32_t v : {fileSize, 0u, pixelsAt})
    for (int i = 0; i < 4; ++i) file.push_back(char(v >> (8 * i)));
  file.append(reinterpret_cast<const char*>(r.At(bmiOffset, bmiSize)), bmiSize);
  file.append(reinterpret_cast<const char*>(r.At(bitsOffset, bitsSize)), bitsSize);
  TBitmap bitmap;
  TStringStream stream(file);
  bitmap.LoadFromStream(stream);
  TPixelImage image = bitmap.ToImage();
  // The source rectangle counts rows from the bitmap's top as it is shown.
  TRect part;
  if (!IntersectRect(part, source, {0, 0, image.Width, image.Height})) return;
  if (part != TRect{0, 0, image.Width, image.Height}) {
    TPixelImage cut(part.Width(), part.Height());
    for (int y = 0; y < cut.Height; ++y)
      std::copy_n(image.Row(part.Top + y) + part.Left, cut.Width, cut.Row(y));
    image = std::move(cut);
  }
  if (FInPath) return Skip();
  FCanvas.DrawImage(TargetBox(destOrg.X, destOrg.Y, destOrg.X + destExt.X, destOrg.Y + destExt.Y),
                    image.Data());
}

// A block transfer without a source: the brush, black or white.
void TPlayer::Blit(std::uint32_t rop, TPointD destOrg, TPointD destExt) {
  const TRect box = TargetBox(destOrg.X, destOrg.Y, destOrg.X + destExt.X, destOrg.Y + destExt.Y);
  switch (rop) {
    case 0x00F00021:  // the brush
      UseBrush();
      break;
    case 0x00000042:  // black
    case 0x00FF0062:  // white
      FCanvas.Brush().SetColor(rop == 0x42 ? clBlack : clWhite);
      FCanvas.Brush().SetStyle(bsSolid);
      break;
    default:
      return Skip();
  }
  if (FInPath) return Skip();
  FCanvas.FillRect(box);
}

void TPlayer::Save() {
  FSaved.push_back(S);
}

void TPlayer::Restore(int relative) {
  // Negative: that many states back; positive: the state of that number, counted from one.
  const std::int64_t depth = std::int64_t(FSaved.size());
  const std::int64_t keep = relative < 0 ? depth + relative : std::int64_t(relative) - 1;
  if (relative == 0 || keep < 0 || keep >= depth) return Skip();
  S = FSaved[std::size_t(keep)];
  FSaved.resize(std::size_t(keep));
  Remap();
  SetClip(S.Clip);
}

std::vector<TPointD> TPlayer::Points16(const TRecordData& r, std::size_t offset,
                                       std::uint64_t count) {
  r.CheckArray(offset, count, 4);
  std::vector<TPointD> points;
  for (std::size_t i = 0; i < count; ++i)
    points.push_back({double(r.S16(offset + 4 * i)), double(r.S16(offset + 4 * i + 2))});
  return points;
}

std::vector<TPointD> TPlayer::Points32(const TRecordData& r, std::size_t offset,
                                       std::uint64_t count) {
  r.CheckArray(offset, count, 8);
  std::vector<TPointD> points;
  for (std::size_t i = 0; i < count; ++i)
    points.push_back({double(r.S32(offset + 8 * i)), double(r.S32(offset + 8 * i + 4))});
  return points;
}

// Cubic Bézier segments from the current point (or the first point) flattened into a polyline.
std::vector<TPointD> FlattenBeziers(TPointD start, const std::vector<TPointD>& controls) {
  std::vector<TPointD> out{start};
  for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
    const TPointD p0 = out.back(), p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
    for (int k = 1; k <= 16; ++k) {
      const double t = k / 16.0, u = 1 - t;
      out.push_back({u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                     u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
    }
  }
  return out;
}

// 16-bit records

enum : std::uint16_t {
  META_EOF = 0x0000,
  META_REALIZEPALETTE = 0x0035,
  META_SETPALENTRIES = 0x0037,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETRELABS = 0x0105,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCHAREXTRA = 0x0108,
  META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_SETLAYOUT = 0x0149,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SAVEDC = 0x001E,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETTEXTJUSTIFICATION = 0x020A,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_SETMAPPERFLAGS = 0x0231,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ESCAPE = 0x0626,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

void TPlayer::WmfText(const TRecordData& r, bool extended) {
  if (!extended) {
    const std::uint16_t count = r.U16(6);
    const std::size_t textAt = 8, after = textAt + ((count + 1u) & ~1u);
    const std::string ansi(reinterpret_cast<const char*>(r.At(textAt, count)), count);
    return Text({double(r.S16(after + 2)), double(r.S16(after))}, AnsiToWide(ansi), {}, 0,
                nullptr);
  }
  const TPointD reference{double(r.S16(8)), double(r.S16(6))};
  const std::uint16_t count = r.U16(10);
  const std::uint16_t options = r.U16(12);
  std::size_t textAt = 14;
  double rect[4];
  const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  if (hasRect) {
    for (int i = 0; i < 4; ++i) rect[i] = r.S16(14 + 2 * i);
    textAt += 8;
  }
  const std::string ansi(reinterpret_cast<const char*>(r.At(textAt, count)), count);
  const std::size_t dxAt = textAt + ((count + 1u) & ~1u);
  std::vector<double> dx;
  // The advances are optional: present when the record is long enough to hold them.
  if (r.Size() >= dxAt + 2u * count)
    for (std::size_t i = 0; i < count; ++i) dx.push_back(r.S16(dxAt + 2 * i));
  Text(reference, AnsiToWide(ansi), std::move(dx), options, hasRect ? rect : nullptr);
}

void TPlayer::WmfDib(const TRecordData& r, std::uint16_t function) {
  const std::uint32_t rop = r.U32(6);
  // A record exactly as long as its parameters carries no bitmap; it has one word more.
  const bool noBitmap = r.Size() == 2u * ((function >> 8) + 3u);
  std::size_t p = noBitmap ? 12 : 10;
  if (function == META_STRETCHDIB) p = 12;  // the colour use word
  auto next = [&] {
    const double v = r.S16(p);
    p += 2;
    return v;
  };
  double srcW, srcH, srcX, srcY, w, h;
  if (function == META_DIBBITBLT) {
    srcY = next(), srcX = next(), h = next(), w = next();
    srcW = w, srcH = h;
  } else {
    srcH = next(), srcW = next(), srcY = next(), srcX = next(), h = next(), w = next();
  }
  const double y = next(), x = next();
  if (noBitmap) return Blit(rop, {x, y}, {w, h});
  if (function == META_STRETCHDIB && r.U16(10) != 0) return Skip();  // palette indices
  // The header's size and its colour table say where the pixels start.
  const std::size_t dibAt = p;
  const std::uint32_t headerSize = r.U32(dibAt);
  if (headerSize < 40 || headerSize > r.Size()) return Skip();
  const std::uint16_t bits = r.U16(dibAt + 14);
  const std::uint32_t compression = r.U32(dibAt + 16);
  std::uint64_t colours = r.U32(dibAt + 32);
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  std::uint64_t bmiSize = headerSize + 4 * colours;
  if (compression == 3 && headerSize == 40) bmiSize += 12;
  if (bmiSize >= r.Size() - dibAt) return Skip();
  Dib(r, dibAt, std::size_t(bmiSize), std::size_t(dibAt + bmiSize),
      r.Size() - dibAt - std::size_t(bmiSize), rop, {x, y}, {w, h},
      SourceRect(srcX, srcY, srcW, srcH));
}

void TPlayer::PlayWmf(const TRecordData& r, std::uint16_t function) {
  auto s = [&](int word) { return double(r.S16(6 + 2 * word)); };
  switch (function) {
    case META_SETBKMODE:
      S.Opaque = r.U16(6) == 2;
      return;
    case META_SETMAPMODE:
    case META_SETROP2:
    case META_SETRELABS:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTCHAREXTRA:
    case META_SETTEXTJUSTIFICATION:
    case META_SETMAPPERFLAGS:
    case META_SETLAYOUT:
    case META_SELECTPALETTE:
    case META_REALIZEPALETTE:
    case META_SETPALENTRIES:
    case META_ESCAPE:
      // A placeable file's logical space always maps onto its bounding box; the rest changes
      // nothing the canvas draws.
      return;
    case META_SETBKCOLOR:
      S.BkColor = ColorOf(r.U32(6));
      return;
    case META_SETTEXTCOLOR:
      S.TextColor = ColorOf(r.U32(6));
      return;
    case META_SETTEXTALIGN:
      S.TextAlign = r.U16(6);
      return;
    case META_SETWINDOWORG:
      return SetMapping(S.WindowOrg, {s(1), s(0)});
    case META_SETWINDOWEXT:
      return SetMapping(S.WindowExt, {s(1), s(0)});
    case META_SETVIEWPORTORG:
      return SetMapping(S.ViewportOrg, {s(1), s(0)});
    case META_SETVIEWPORTEXT:
      return SetMapping(S.ViewportExt, {s(1), s(0)});
    case META_OFFSETWINDOWORG:
      return SetMapping(S.WindowOrg, {S.WindowOrg.X + s(1), S.WindowOrg.Y + s(0)});
    case META_OFFSETVIEWPORTORG:
      return SetMapping(S.ViewportOrg, {S.ViewportOrg.X + s(1), S.ViewportOrg.Y + s(0)});
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      TPointD& ext = function == META_SCALEWINDOWEXT ? S.WindowExt : S.ViewportExt;
      return ScaleExtent(ext, s(3), s(2), s(1), s(0));
    }
    case META_SAVEDC:
      return Save();
    case META_RESTOREDC:
      return Restore(r.S16(6));
    case META_SELECTOBJECT:
      return Select(r.U16(6));
    case META_DELETEOBJECT:
      return Delete(r.U16(6));
    case META_CREATEPENINDIRECT: {
      TGdiObject pen{TGdiObject::Pen};
      pen.PenSpec = {r.U16(6) & 0xF, double(r.S16(8)), ColorOf(r.U32(12))};
      return CreateInFreeSlot(pen);
    }
    case META_CREATEBRUSHINDIRECT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {int(r.U16(6)), ColorOf(r.U32(8)), int(r.U16(12))};
      return CreateInFreeSlot(brush);
    }
    case META_CREATEFONTINDIRECT: {
      TGdiObject font{TGdiObject::Font};
      TFontSpec& f = font.FontSpec;
      f.Height = r.S16(6);
      f.Escapement = r.S16(10);
      f.Weight = r.S16(14);
      const std::uint8_t* flags = r.At(16, 8);
      f.Italic = flags[0] != 0;
      f.Underline = flags[1] != 0;
      f.StrikeOut = flags[2] != 0;
      f.Charset = flags[3];
      const std::size_t nameAt = 24, nameMax = std::min<std::size_t>(32, r.Size() - std::min(r.Size(), nameAt));
      const char* name = reinterpret_cast<const char*>(r.At(nameAt, nameMax));
      f.Name.assign(name, strnlen(name, nameMax));
      return CreateInFreeSlot(font);
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION:
      // Not drawn, but they take their entry: later records count entries.
      return CreateInFreeSlot(TGdiObject{TGdiObject::Other});
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH: {
      // A pattern becomes a grey fill, and the record counts as one the player could not draw.
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {0, TColor(0x808080), 0};
      Skip();
      return CreateInFreeSlot(brush);
    }
    case META_MOVETO:
      return MoveTo({s(1), s(0)});
    case META_LINETO:
      return LineTo({s(1), s(0)});
    case META_RECTANGLE:
      return Rectangle(s(3), s(2), s(1), s(0));
    case META_ELLIPSE:
      return Ellipse(s(3), s(2), s(1), s(0));
    case META_ROUNDRECT:
      return RoundRect(s(5), s(4), s(3), s(2), s(1), s(0));
    case META_ARC:
    case META_CHORD:
    case META_PIE:
      return ArcShape(s(7), s(6), s(5), s(4), {s(3), s(2)}, {s(1), s(0)},
                      function == META_ARC ? 0 : function == META_CHORD ? 1 : 2);
    case META_POLYGON:
    case META_POLYLINE:
      return Figures({Points16(r, 8, r.U16(6))}, function == META_POLYGON);
    case META_POLYPOLYGON: {
      const std::uint16_t polygons = r.U16(6);
      r.CheckArray(8, polygons, 2);
      std::size_t at = 8 + 2u * polygons;
      std::vector<std::vector<TPointD>> figures;
      for (std::size_t i = 0; i < polygons; ++i) {
        const std::uint16_t count = r.U16(8 + 2 * i);
        figures.push_back(Points16(r, at, count));
        at += 4u * count;
      }
      return Figures(figures, true);
    }
    case META_SETPIXEL: {
      if (FInPath) return Skip();
      const TPoint p = Pixel(Map(s(3), s(2)));
      return FCanvas.SetPixel(p.X, p.Y, ColorOf(r.U32(6)));
    }
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
      return WmfText(r, function == META_EXTTEXTOUT);
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
      return ClipToLogicalRect(s(3), s(2), s(1), s(0), function == META_EXCLUDECLIPRECT);
    case META_PATBLT:
      return Blit(r.U32(6), {s(5), s(4)}, {s(3), s(2)});
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
      return WmfDib(r, function);
    default:
      return Skip();
  }
}

// Enhanced records

enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_REALIZEPALETTE = 52,
  EMR_LINETO = 54,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65,
  EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_SETICMMODE = 98,
  EMR_SETLAYOUT = 115,
};

void TPlayer::EmfPoly(const TRecordData& r, std::uint32_t type, bool small) {
  const std::uint32_t count = r.U32(24);
  std::vector<TPointD> points = small ? Points16(r, 28, count) : Points32(r, 28, count);
  switch (type) {
    case EMR_POLYGON:
    case EMR_POLYGON16:
      return Figures({points}, true);
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
      return Figures({points}, false);
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
      if (points.empty()) return;
      return Figures({FlattenBeziers(points.front(), {points.begin() + 1, points.end()})}, false);
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
      points = FlattenBeziers(S.Position, points);
      break;
    default:  // the line-to forms
      points.insert(points.begin(), S.Position);
  }
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
}

void TPlayer::EmfPolyPoly(const TRecordData& r, bool small, bool closed) {
  const std::uint32_t polygons = r.U32(24);
  const std::uint32_t total = r.U32(28);
  r.CheckArray(32, polygons, 4);
  std::size_t at = 32 + 4u * std::size_t(polygons);
  const std::vector<TPointD> points = small ? Points16(r, at, total) : Points32(r, at, total);
  std::vector<std::vector<TPointD>> figures;
  std::size_t used = 0;
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::uint32_t count = r.U32(32 + 4 * i);
    if (count > points.size() - used) Damaged("a poly-polygon record counts more points than it holds");
    figures.emplace_back(points.begin() + std::ptrdiff_t(used),
                         points.begin() + std::ptrdiff_t(used + count));
    used += count;
  }
  Figures(figures, closed);
}

void TPlayer::EmfText(const TRecordData& r, bool wide) {
  const TPointD reference{double(r.S32(36)), double(r.S32(40))};
  const std::uint32_t count = r.U32(44);
  const std::uint32_t textAt = r.U32(48);
  const std::uint32_t options = r.U32(52);
  double rect[4];
  for (int i = 0; i < 4; ++i) rect[i] = r.S32(56 + 4 * i);
  const std::uint32_t dxAt = r.U32(72);
  std::u16string text;
  r.CheckArray(textAt, count, wide ? 2 : 1);
  if (wide) {
    for (std::size_t i = 0; i < count; ++i) text.push_back(char16_t(r.U16(textAt + 2 * i)));
  } else {
    text = AnsiToWide(std::string(reinterpret_cast<const char*>(r.At(textAt, count)), count));
  }
  std::vector<double> dx;
  if (dxAt != 0 && count != 0) {
    // With vertical advances too, each character has a pair.
    const std::size_t step = (options & 0x2000) ? 8 : 4;
    r.CheckArray(dxAt, count, step);
    for (std::size_t i = 0; i < count; ++i) dx.push_back(r.S32(dxAt + step * i));
  }
  const bool hasRect = rect[2] > rect[0] && rect[3] > rect[1];
  Text(reference, std::move(text), std::move(dx), options, hasRect ? rect : nullptr);
}

void TPlayer::EmfPath(std::uint32_t type) {
  switch (type) {
    case EMR_BEGINPATH:
      FInPath = true;
      FPath.clear();
      FPathClosed.clear();
      return;
    case EMR_ENDPATH:
      FInPath = false;
      return;
    case EMR_ABORTPATH:
      FInPath = false;
      FPath.clear();
      FPathClosed.clear();
      return;
    case EMR_CLOSEFIGURE:
      if (!FPathClosed.empty()) FPathClosed.back() = true;
      if (!FPath.empty() && !FPath.back().empty()) S.Position = FPath.back().front();
      return;
    case EMR_FLATTENPATH:
      return;
  }
  // Filling closes every figure; stroking keeps open ones open.
  FInPath = false;
  std::vector<std::vector<TPointD>> closed, open;
  for (std::size_t i = 0; i < FPath.size(); ++i)
    if (FPath[i].size() >= 2) (FPathClosed[i] || type != EMR_STROKEPATH ? closed : open).push_back(FPath[i]);
  if (type == EMR_FILLPATH) {
    const TPenSpec pen = S.PenSpec;
    S.PenSpec.Style = 5;
    Figures(closed, true);
    S.PenSpec = pen;
  } else {
    Figures(closed, true, type == EMR_STROKEANDFILLPATH);
    Figures(open, false);
  }
  FPath.clear();
  FPathClosed.clear();
}

void TPlayer::PlayEmf(const TRecordData& r, std::uint32_t type) {
  auto i32 = [&](int index) { return double(r.S32(8 + 4 * index)); };
  switch (type) {
    case EMR_SETBRUSHORGEX:
    case EMR_SETMAPPERFLAGS:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETCOLORADJUSTMENT:
    case EMR_SETMETARGN:
    case EMR_SELECTPALETTE:
    case EMR_REALIZEPALETTE:
    case EMR_SETMITERLIMIT:
    case EMR_GDICOMMENT:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT:
      return;
    case EMR_SETWINDOWEXTEX:
      return SetMapping(S.WindowExt, {i32(0), i32(1)});
    case EMR_SETWINDOWORGEX:
      return SetMapping(S.WindowOrg, {i32(0), i32(1)});
    case EMR_SETVIEWPORTEXTEX:
      return SetMapping(S.ViewportExt, {i32(0), i32(1)});
    case EMR_SETVIEWPORTORGEX:
      return SetMapping(S.ViewportOrg, {i32(0), i32(1)});
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      TPointD& ext = type == EMR_SCALEWINDOWEXTEX ? S.WindowExt : S.ViewportExt;
      return ScaleExtent(ext, i32(0), i32(1), i32(2), i32(3));
    }
    case EMR_SETMAPMODE: {
      const std::uint32_t mode = r.U32(8);
      if (mode < 1 || mode > 8) return Skip();
      S.MapMode = int(mode);
      return Remap();
    }
    case EMR_SETBKMODE:
      S.Opaque = r.U32(8) == 2;
      return;
    case EMR_SETTEXTALIGN:
      S.TextAlign = r.U32(8);
      return;
    case EMR_SETTEXTCOLOR:
      S.TextColor = ColorOf(r.U32(8));
      return;
    case EMR_SETBKCOLOR:
      S.BkColor = ColorOf(r.U32(8));
      return;
    case EMR_SETARCDIRECTION:
      S.Clockwise = r.U32(8) == 2;
      return;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
      const TXform x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      const std::uint32_t mode = type == EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
      if (mode == 1) S.World = TXform{};
      else if (mode == 2) S.World = x.Then(S.World);
      else if (mode == 3) S.World = S.World.Then(x);
      else if (mode == 4) S.World = x;
      else return Skip();
      return Remap();
    }
    case EMR_SAVEDC:
      return Save();
    case EMR_RESTOREDC:
      return Restore(r.S32(8));
    case EMR_SELECTOBJECT: {
      const std::uint32_t index = r.U32(8);
      if (index & 0x80000000u) return SelectStock(index & 0x7FFFFFFFu);
      return Select(index);
    }
    case EMR_DELETEOBJECT:
      return Delete(r.U32(8));
    case EMR_CREATEPEN: {
      TGdiObject pen{TGdiObject::Pen};
      pen.PenSpec = {int(r.U32(12) & 0xF), i32(2), ColorOf(r.U32(24))};
      return Create(pen, r.U32(8));
    }
    case EMR_EXTCREATEPEN: {
      TGdiObject pen{TGdiObject::Pen};
      const std::uint32_t style = r.U32(28);
      static const TPenEndCap caps[] = {pecRound, pecSquare, pecFlat};
      const std::uint32_t cap = (style >> 8) & 0xF;
      // Cosmetic pens are one pixel wide whatever the mapping.
      const double width = (style & 0x10000) ? double(r.U32(32)) : 0;
      pen.PenSpec = {int(style & 0xF), width, ColorOf(r.U32(40)), cap <= 2 ? caps[cap] : pecDefault};
      return Create(pen, r.U32(8));
    }
    case EMR_CREATEBRUSHINDIRECT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {int(r.U32(12)), ColorOf(r.U32(16)), int(r.U32(20))};
      if (brush.BrushSpec.Style > 2) brush.BrushSpec.Style = 0;
      return Create(brush, r.U32(8));
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {0, TColor(0x808080), 0};
      Skip();
      return Create(brush, r.U32(8));
    }
    case EMR_CREATEPALETTE:
      return Create(TGdiObject{TGdiObject::Other}, r.U32(8));
    case EMR_EXTCREATEFONTINDIRECTW: {
      TGdiObject font{TGdiObject::Font};
      TFontSpec& f = font.FontSpec;
      f.Height = r.S32(12);
      f.Escapement = r.S32(20);
      f.Weight = r.S32(28);
      const std::uint8_t* flags = r.At(32, 4);
      f.Italic = flags[0] != 0;
      f.Underline = flags[1] != 0;
      f.StrikeOut = flags[2] != 0;
      f.Charset = flags[3];
      std::u16string name;
      for (std::size_t i = 0; i < 32; ++i) {
        const char16_t c = char16_t(r.U16(40 + 2 * i));
        if (c == 0) break;
        name.push_back(c);
      }
      f.Name = WideToAnsi(name);
      return Create(font, r.U32(8));
    }
    case EMR_MOVETOEX:
      return MoveTo({i32(0), i32(1)});
    case EMR_LINETO:
      return LineTo({i32(0), i32(1)});
    case EMR_SETPIXELV: {
      if (FInPath) return Skip();
      const TPoint p = Pixel(Map(i32(0), i32(1)));
      return FCanvas.SetPixel(p.X, p.Y, ColorOf(r.U32(16)));
    }
    case EMR_RECTANGLE:
      return Rectangle(i32(0), i32(1), i32(2), i32(3));
    case EMR_ELLIPSE:
      return Ellipse(i32(0), i32(1), i32(2), i32(3));
    case EMR_ROUNDRECT:
      return RoundRect(i32(0), i32(1), i32(2), i32(3), i32(4), i32(5));
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
      return ArcShape(i32(0), i32(1), i32(2), i32(3), {i32(4), i32(5)}, {i32(6), i32(7)},
                      type == EMR_ARC ? 0 : type == EMR_CHORD ? 1 : 2);
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      return EmfPoly(r, type, false);
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      return EmfPoly(r, type, true);
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE:
      return EmfPolyPoly(r, false, type == EMR_POLYPOLYGON);
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16:
      return EmfPolyPoly(r, true, type == EMR_POLYPOLYGON16);
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FLATTENPATH:
    case EMR_ABORTPATH:
      return EmfPath(type);
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      return EmfText(r, type == EMR_EXTTEXTOUTW);
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
      return ClipToLogicalRect(i32(0), i32(1), i32(2), i32(3), type == EMR_EXCLUDECLIPRECT);
    case EMR_EXTSELECTCLIPRGN: {
      const std::uint32_t size = r.U32(8), mode = r.U32(12);
      if (size == 0) {
        if (mode == 5) return SetClip(std::nullopt);
        return Skip();
      }
      const std::uint32_t count = r.U32(16 + 8);
      r.CheckArray(16 + 32, count, 16);
      TRegion rects;
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 48 + 16 * i;
        rects.push_back({r.S32(at), r.S32(at + 4), r.S32(at + 8), r.S32(at + 12)});
      }
      return ClipToDeviceRegion(rects, mode);
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
      const TPointD org{i32(4), i32(5)}, ext{i32(6), i32(7)};
      const std::uint32_t rop = r.U32(40);
      const std::uint32_t bmiAt = r.U32(84), bmiSize = r.U32(88);
      const std::uint32_t bitsAt = r.U32(92), bitsSize = r.U32(96);
      if (bmiSize == 0) return Blit(rop, org, ext);
      const double sw = type == EMR_STRETCHBLT ? r.S32(100) : ext.X;
      const double sh = type == EMR_STRETCHBLT ? r.S32(104) : ext.Y;
      return Dib(r, bmiAt, bmiSize, bitsAt, bitsSize, rop, org, ext,
                 SourceRect(r.S32(44), r.S32(48), sw, sh));
    }
    case EMR_STRETCHDIBITS: {
      if (r.U32(64) != 0) return Skip();  // palette indices
      return Dib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), r.U32(68), {i32(4), i32(5)},
                 {i32(16), i32(17)}, SourceRect(i32(6), i32(7), i32(8), i32(9)));
    }
    default:
      return Skip();
  }
}

// Walks the records, handing each to the player; the first record that does not fit the file
// is damage.
int PlayRecords(const std::string& bytes, const TFrame& frame, TCanvas& canvas,
                const TRect& target) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  TPlayer player(frame, canvas, target);
  std::size_t at = frame.FirstRecord;
  while (at < bytes.size()) {
    const TRecordData head(data + at, bytes.size() - at, at);
    std::uint64_t size;
    std::uint32_t kind;
    if (frame.Enhanced) {
      kind = head.U32(0);
      size = head.U32(4);
      if (size < 8) Damaged("record at offset " + std::to_string(at) + " is shorter than 8 bytes");
    } else {
      size = std::uint64_t(head.U32(0)) * 2;
      kind = head.U16(4);
      if (size < 6) Damaged("record at offset " + std::to_string(at) + " is shorter than 6 bytes");
    }
    if (size > bytes.size() - at)
      Damaged("record at offset " + std::to_string(at) + " runs past the end of the file");
    const TRecordData record(data + at, std::size_t(size), at);
    if (frame.Enhanced) {
      if (kind == EMR_EOF) break;
      if (kind == EMR_HEADER) Damaged("a second header at offset " + std::to_string(at));
      player.PlayEmf(record, kind);
    } else {
      if (kind == META_EOF) break;
      player.PlayWmf(record, std::uint16_t(kind));
    }
    at += std::size_t(size);
  }
  return player.Skipped;
}

}  // namespace

TMetafileImage::TMetafileImage(std::string bytes) : FBytes(std::move(bytes)) {
  const TFrame frame = ReadFrame(FBytes);
  FEnhanced = frame.Enhanced;
  FWidth = std::max(1, Pixel(frame.Width96));
  FHeight = std::max(1, Pixel(frame.Height96));
  // Played once onto a canvas that only measures: every record is checked now, so that a
  // later drawing cannot fail half-way, and the skipped ones are counted.
  TMeasureCanvas check(96);
  FSkipped = PlayRecords(FBytes, frame, check, {0, 0, FWidth, FHeight});
}

void TMetafileImage::Play(TCanvas& canvas, const TRect& rect) const {
  const TFrame frame = ReadFrame(FBytes);
  canvas.Save();
  PlayRecords(FBytes, frame, canvas, rect);
  canvas.Restore();
}
