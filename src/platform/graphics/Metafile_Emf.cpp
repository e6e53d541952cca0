// The records of an enhanced metafile, each turned into the player's device calls; records of
// kinds the player does not draw are skipped and counted.
#include <algorithm>

#include "platform/graphics/Metafile_Player.h"
#include "platform/rtl/CodePages.h"

namespace metafile_player {

namespace {

// The index-th 32-bit signed argument after a record's type and size.
double EmfArg(const TRecordData& r, int index) { return double(r.S32(8 + 4 * index)); }

// Cubic Bézier segments from the current point (or the first point) flattened into a polyline.
std::vector<TPointD> FlattenBeziers(TPointD start, const std::vector<TPointD>& controls) {
  std::vector<TPointD> out{start};
  for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
    const TPointD p0 = out.back(), p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
    for (int k = 1; k <= 16; ++k) {
      const double t = k / 16.0, u = 1 - t;
      out.push_back(
          {u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
           u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
    }
  }
  return out;
}

}  // namespace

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
    if (count > points.size() - used)
      Damaged("a poly-polygon record counts more points than it holds");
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
    if (FPath[i].size() >= 2)
      (FPathClosed[i] || type != EMR_STROKEPATH ? closed : open).push_back(FPath[i]);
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

// Each step below takes the record kinds of one concern and answers whether the record was one
// of them; a record that no step takes is skipped.
void TPlayer::PlayEmf(const TRecordData& r, std::uint32_t type) {
  if (EmfWithoutEffect(type) || EmfMapping(r, type) || EmfDeviceState(r, type) ||
      EmfObject(r, type) || EmfShape(r, type) || EmfClip(r, type) || EmfBitmap(r, type))
    return;
  Skip();
}

// Records that change nothing the player draws: palettes, colour adjustment, ROP2 and fill
// modes, brush origins, comments.
bool TPlayer::EmfWithoutEffect(std::uint32_t type) {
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
      return true;
    default:
      return false;
  }
}

// Window, viewport, map mode and world transform.
bool TPlayer::EmfMapping(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_SETWINDOWEXTEX:
      SetMapping(S.WindowExt, {EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_SETWINDOWORGEX:
      SetMapping(S.WindowOrg, {EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_SETVIEWPORTEXTEX:
      SetMapping(S.ViewportExt, {EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_SETVIEWPORTORGEX:
      SetMapping(S.ViewportOrg, {EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      TPointD& ext = type == EMR_SCALEWINDOWEXTEX ? S.WindowExt : S.ViewportExt;
      ScaleExtent(ext, EmfArg(r, 0), EmfArg(r, 1), EmfArg(r, 2), EmfArg(r, 3));
      return true;
    }
    case EMR_SETMAPMODE: {
      const std::uint32_t mode = r.U32(8);
      if (mode < 1 || mode > 8) {
        Skip();
        return true;
      }
      S.MapMode = int(mode);
      Remap();
      return true;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
      EmfWorldTransform(r, type);
      return true;
    default:
      return false;
  }
}

void TPlayer::EmfWorldTransform(const TRecordData& r, std::uint32_t type) {
  const TXform x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
  const std::uint32_t mode = type == EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
  if (mode == 1)
    S.World = TXform{};
  else if (mode == 2)
    S.World = x.Then(S.World);
  else if (mode == 3)
    S.World = S.World.Then(x);
  else if (mode == 4)
    S.World = x;
  else
    return Skip();
  Remap();
}

// The text and background modes and colours, the arc direction, and saved states.
bool TPlayer::EmfDeviceState(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_SETBKMODE:
      S.Opaque = r.U32(8) == 2;
      return true;
    case EMR_SETTEXTALIGN:
      S.TextAlign = r.U32(8);
      return true;
    case EMR_SETTEXTCOLOR:
      S.TextColor = ColorOf(r.U32(8));
      return true;
    case EMR_SETBKCOLOR:
      S.BkColor = ColorOf(r.U32(8));
      return true;
    case EMR_SETARCDIRECTION:
      S.Clockwise = r.U32(8) == 2;
      return true;
    case EMR_SAVEDC:
      Save();
      return true;
    case EMR_RESTOREDC:
      Restore(r.S32(8));
      return true;
    default:
      return false;
  }
}

// Creating, selecting and deleting the entries of the object table.
bool TPlayer::EmfObject(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_SELECTOBJECT: {
      const std::uint32_t index = r.U32(8);
      if (index & 0x80000000u)
        SelectStock(index & 0x7FFFFFFFu);
      else
        Select(index);
      return true;
    }
    case EMR_DELETEOBJECT:
      Delete(r.U32(8));
      return true;
    case EMR_CREATEPEN: {
      TGdiObject pen{TGdiObject::Pen};
      pen.PenSpec = {int(r.U32(12) & 0xF), EmfArg(r, 2), ColorOf(r.U32(24))};
      Create(pen, r.U32(8));
      return true;
    }
    case EMR_EXTCREATEPEN:
      Create(EmfExtPen(r), r.U32(8));
      return true;
    case EMR_CREATEBRUSHINDIRECT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {int(r.U32(12)), ColorOf(r.U32(16)), int(r.U32(20))};
      if (brush.BrushSpec.Style > 2) brush.BrushSpec.Style = 0;
      Create(brush, r.U32(8));
      return true;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {0, TColor(0x808080), 0};
      Skip();
      Create(brush, r.U32(8));
      return true;
    }
    case EMR_CREATEPALETTE:
      Create(TGdiObject{TGdiObject::Other}, r.U32(8));
      return true;
    case EMR_EXTCREATEFONTINDIRECTW:
      Create(EmfFont(r), r.U32(8));
      return true;
    default:
      return false;
  }
}

TGdiObject TPlayer::EmfExtPen(const TRecordData& r) {
  TGdiObject pen{TGdiObject::Pen};
  const std::uint32_t style = r.U32(28);
  static const TPenEndCap caps[] = {pecRound, pecSquare, pecFlat};
  const std::uint32_t cap = (style >> 8) & 0xF;
  // Cosmetic pens are one pixel wide whatever the mapping.
  const double width = (style & 0x10000) ? double(r.U32(32)) : 0;
  pen.PenSpec = {int(style & 0xF), width, ColorOf(r.U32(40)), cap <= 2 ? caps[cap] : pecDefault};
  return pen;
}

TGdiObject TPlayer::EmfFont(const TRecordData& r) {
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
  return font;
}

// Lines, pixels, figures, polygons, paths and text.
bool TPlayer::EmfShape(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_MOVETOEX:
      MoveTo({EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_LINETO:
      LineTo({EmfArg(r, 0), EmfArg(r, 1)});
      return true;
    case EMR_SETPIXELV: {
      if (FInPath) {
        Skip();
        return true;
      }
      const TPoint p = Pixel(Map(EmfArg(r, 0), EmfArg(r, 1)));
      FCanvas.SetPixel(p.X, p.Y, ColorOf(r.U32(16)));
      return true;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      EmfText(r, type == EMR_EXTTEXTOUTW);
      return true;
    default:
      return EmfFigure(r, type) || EmfPolyRecord(r, type) || EmfPathRecord(type);
  }
}

// Figures given by their bounding box.
bool TPlayer::EmfFigure(const TRecordData& r, std::uint32_t type) {
  const auto box = [&](int index) { return EmfArg(r, index); };
  switch (type) {
    case EMR_RECTANGLE:
      Rectangle(box(0), box(1), box(2), box(3));
      return true;
    case EMR_ELLIPSE:
      Ellipse(box(0), box(1), box(2), box(3));
      return true;
    case EMR_ROUNDRECT:
      RoundRect(box(0), box(1), box(2), box(3), box(4), box(5));
      return true;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
      ArcShape(box(0), box(1), box(2), box(3), {box(4), box(5)}, {box(6), box(7)},
               type == EMR_ARC     ? 0
               : type == EMR_CHORD ? 1
                                   : 2);
      return true;
    default:
      return false;
  }
}

// Polygons, polylines and Bézier curves, with 32-bit or 16-bit points.
bool TPlayer::EmfPolyRecord(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      EmfPoly(r, type, false);
      return true;
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      EmfPoly(r, type, true);
      return true;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE:
      EmfPolyPoly(r, false, type == EMR_POLYPOLYGON);
      return true;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16:
      EmfPolyPoly(r, true, type == EMR_POLYPOLYGON16);
      return true;
    default:
      return false;
  }
}

bool TPlayer::EmfPathRecord(std::uint32_t type) {
  switch (type) {
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FLATTENPATH:
    case EMR_ABORTPATH:
      EmfPath(type);
      return true;
    default:
      return false;
  }
}

// Clip rectangles in logical units and clip regions in device units.
bool TPlayer::EmfClip(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
      ClipToLogicalRect(EmfArg(r, 0), EmfArg(r, 1), EmfArg(r, 2), EmfArg(r, 3),
                        type == EMR_EXCLUDECLIPRECT);
      return true;
    case EMR_EXTSELECTCLIPRGN:
      EmfClipRegion(r);
      return true;
    default:
      return false;
  }
}

void TPlayer::EmfClipRegion(const TRecordData& r) {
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
  ClipToDeviceRegion(rects, mode);
}

// Block transfers with or without a device-independent bitmap.
bool TPlayer::EmfBitmap(const TRecordData& r, std::uint32_t type) {
  switch (type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
      const TPointD org{EmfArg(r, 4), EmfArg(r, 5)}, ext{EmfArg(r, 6), EmfArg(r, 7)};
      const std::uint32_t rop = r.U32(40);
      const std::uint32_t bmiAt = r.U32(84), bmiSize = r.U32(88);
      const std::uint32_t bitsAt = r.U32(92), bitsSize = r.U32(96);
      if (bmiSize == 0) {
        Blit(rop, org, ext);
        return true;
      }
      const double sw = type == EMR_STRETCHBLT ? r.S32(100) : ext.X;
      const double sh = type == EMR_STRETCHBLT ? r.S32(104) : ext.Y;
      Dib(r, bmiAt, bmiSize, bitsAt, bitsSize, rop, org, ext,
          SourceRect(r.S32(44), r.S32(48), sw, sh));
      return true;
    }
    case EMR_STRETCHDIBITS:
      // Palette indices are not drawn.
      if (r.U32(64) != 0)
        Skip();
      else
        Dib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), r.U32(68), {EmfArg(r, 4), EmfArg(r, 5)},
            {EmfArg(r, 16), EmfArg(r, 17)},
            SourceRect(EmfArg(r, 6), EmfArg(r, 7), EmfArg(r, 8), EmfArg(r, 9)));
      return true;
    default:
      return false;
  }
}

}  // namespace metafile_player
