// What the metafile player's files share: the checked reader of one record, the device state
// that a saved state brings back, the player that turns records into canvas calls, and the
// record kinds of both formats. Private to Metafile.cpp (the file and its frame),
// Metafile_Device.cpp (mapping, objects, clip, drawing), Metafile_Wmf.cpp and Metafile_Emf.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/EmfRecords.h"
#include "platform/graphics/Geometry.h"

namespace metafile_player {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t EmfSignature = 0x464D4520;
// Larger pictures are not logos or charts but damage; they would also exhaust any bitmap.
constexpr double MaxPictureSide = 32767;
// A clip region split into more rectangles than this stops being refined.
constexpr std::size_t MaxClipRects = 4096;
constexpr int MaxFontHeight = 4000;

// Raises EInvalidGraphic "Metafile is not valid: " + what.
[[noreturn]] void Damaged(const std::string& what);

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
    return {M11 * next.M11 + M12 * next.M21,         M11 * next.M12 + M12 * next.M22,
            M21 * next.M11 + M22 * next.M21,         M21 * next.M12 + M22 * next.M22,
            Dx * next.M11 + Dy * next.M21 + next.Dx, Dx * next.M12 + Dy * next.M22 + next.Dy};
  }
  double Determinant() const { return M11 * M22 - M12 * M21; }
  bool AxisAligned() const { return M12 == 0 && M21 == 0; }
};

inline double Length(TPointD v) { return std::hypot(v.X, v.Y); }

// Coordinates a file makes up (huge, infinite or undefined) end far outside any page.
inline int Pixel(double v) {
  return std::isnan(v) ? 0 : int(std::lround(std::clamp(v, -1e8, 1e8)));
}

inline TPoint Pixel(TPointD p) { return {Pixel(p.X), Pixel(p.Y)}; }

// A bitmap's source rectangle; sizes the file makes up stay within the integers.
inline TRect SourceRect(double x, double y, double width, double height) {
  return {Pixel(x), Pixel(y), Pixel(x + width), Pixel(y + height)};
}

inline TColor ColorOf(std::uint32_t colorRef) { return TColor(colorRef & 0xFFFFFF); }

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
  TPointD Position;             // logical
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
  std::vector<TPointD> ArcPoints(double l, double t, double r, double b, TPointD start, TPointD end,
                                 bool full) const;
  void LineTo(TPointD p);
  void MoveTo(TPointD p);
  void Text(TPointD reference, std::u16string text, std::vector<double> dx, unsigned options,
            const double* rect);
  void Dib(const TRecordData& r, std::size_t bmiOffset, std::size_t bmiSize, std::size_t bitsOffset,
           std::size_t bitsSize, std::uint32_t rop, TPointD destOrg, TPointD destExt, TRect source);
  void Blit(std::uint32_t rop, TPointD destOrg, TPointD destExt);

  // Reading the records' shapes
  std::vector<TPointD> Points16(const TRecordData& r, std::size_t offset, std::uint64_t count);
  std::vector<TPointD> Points32(const TRecordData& r, std::size_t offset, std::uint64_t count);
  void EmfPoly(const TRecordData& r, std::uint32_t type, bool small);
  void EmfPolyPoly(const TRecordData& r, bool small, bool closed);
  void EmfText(const TRecordData& r, bool wide);
  void EmfPath(std::uint32_t type);
  // The steps of PlayEmf, one concern each: true when the record was of their kinds.
  bool EmfWithoutEffect(std::uint32_t type);
  bool EmfMapping(const TRecordData& r, std::uint32_t type);
  bool EmfDeviceState(const TRecordData& r, std::uint32_t type);
  bool EmfObject(const TRecordData& r, std::uint32_t type);
  bool EmfShape(const TRecordData& r, std::uint32_t type);
  bool EmfFigure(const TRecordData& r, std::uint32_t type);
  bool EmfPolyRecord(const TRecordData& r, std::uint32_t type);
  bool EmfPathRecord(std::uint32_t type);
  bool EmfClip(const TRecordData& r, std::uint32_t type);
  bool EmfBitmap(const TRecordData& r, std::uint32_t type);
  void EmfWorldTransform(const TRecordData& r, std::uint32_t type);
  TGdiObject EmfExtPen(const TRecordData& r);
  TGdiObject EmfFont(const TRecordData& r);
  void EmfClipRegion(const TRecordData& r);
  // The steps of PlayWmf, as those of PlayEmf.
  bool WmfWithoutEffect(std::uint16_t function);
  bool WmfMapping(const TRecordData& r, std::uint16_t function);
  bool WmfDeviceState(const TRecordData& r, std::uint16_t function);
  bool WmfObject(const TRecordData& r, std::uint16_t function);
  bool WmfShape(const TRecordData& r, std::uint16_t function);
  bool WmfBitmap(const TRecordData& r, std::uint16_t function);
  TGdiObject WmfFont(const TRecordData& r);
  void WmfPolyPolygon(const TRecordData& r);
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

// Enhanced records
using namespace emf_records;

}  // namespace metafile_player
