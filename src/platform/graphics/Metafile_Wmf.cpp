// The 16-bit records of a placeable WMF, each turned into the player's device calls; records of
// kinds the player does not draw are skipped and counted.
#include <algorithm>

#include "platform/graphics/Metafile_Player.h"
#include "platform/rtl/CodePages.h"

namespace metafile_player {

namespace {

// The record's parameter word at index word, signed.
double WmfParam(const TRecordData& r, int word) { return double(r.S16(6 + 2 * word)); }

}  // namespace

void TPlayer::WmfText(const TRecordData& r, bool extended) {
  if (!extended) {
    const std::uint16_t count = r.U16(6);
    const std::size_t textAt = 8, after = textAt + ((count + 1u) & ~1u);
    const std::string ansi(reinterpret_cast<const char*>(r.At(textAt, count)), count);
    return Text({double(r.S16(after + 2)), double(r.S16(after))}, AnsiToWide(ansi), {}, 0, nullptr);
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

// Each step below takes the record kinds of one concern and answers whether the record was one
// of them; a record that no step takes is skipped.
void TPlayer::PlayWmf(const TRecordData& r, std::uint16_t function) {
  if (WmfWithoutEffect(function) || WmfMapping(r, function) || WmfDeviceState(r, function) ||
      WmfObject(r, function) || WmfShape(r, function) || WmfBitmap(r, function))
    return;
  Skip();
}

// A placeable file's logical space always maps onto its bounding box; these records change
// nothing else the canvas draws.
bool TPlayer::WmfWithoutEffect(std::uint16_t function) {
  switch (function) {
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
      return true;
    default:
      return false;
  }
}

// Window and viewport origins and extents.
bool TPlayer::WmfMapping(const TRecordData& r, std::uint16_t function) {
  const auto s = [&](int word) { return WmfParam(r, word); };
  switch (function) {
    case META_SETWINDOWORG:
      SetMapping(S.WindowOrg, {s(1), s(0)});
      return true;
    case META_SETWINDOWEXT:
      SetMapping(S.WindowExt, {s(1), s(0)});
      return true;
    case META_SETVIEWPORTORG:
      SetMapping(S.ViewportOrg, {s(1), s(0)});
      return true;
    case META_SETVIEWPORTEXT:
      SetMapping(S.ViewportExt, {s(1), s(0)});
      return true;
    case META_OFFSETWINDOWORG:
      SetMapping(S.WindowOrg, {S.WindowOrg.X + s(1), S.WindowOrg.Y + s(0)});
      return true;
    case META_OFFSETVIEWPORTORG:
      SetMapping(S.ViewportOrg, {S.ViewportOrg.X + s(1), S.ViewportOrg.Y + s(0)});
      return true;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      TPointD& ext = function == META_SCALEWINDOWEXT ? S.WindowExt : S.ViewportExt;
      ScaleExtent(ext, s(3), s(2), s(1), s(0));
      return true;
    }
    default:
      return false;
  }
}

// Background, text colour and alignment, and the saved device states.
bool TPlayer::WmfDeviceState(const TRecordData& r, std::uint16_t function) {
  switch (function) {
    case META_SETBKMODE:
      S.Opaque = r.U16(6) == 2;
      return true;
    case META_SETBKCOLOR:
      S.BkColor = ColorOf(r.U32(6));
      return true;
    case META_SETTEXTCOLOR:
      S.TextColor = ColorOf(r.U32(6));
      return true;
    case META_SETTEXTALIGN:
      S.TextAlign = r.U16(6);
      return true;
    case META_SAVEDC:
      Save();
      return true;
    case META_RESTOREDC:
      Restore(r.S16(6));
      return true;
    default:
      return false;
  }
}

// The object table: pens, brushes and fonts made, selected and deleted.
bool TPlayer::WmfObject(const TRecordData& r, std::uint16_t function) {
  switch (function) {
    case META_SELECTOBJECT:
      Select(r.U16(6));
      return true;
    case META_DELETEOBJECT:
      Delete(r.U16(6));
      return true;
    case META_CREATEPENINDIRECT: {
      TGdiObject pen{TGdiObject::Pen};
      pen.PenSpec = {r.U16(6) & 0xF, double(r.S16(8)), ColorOf(r.U32(12))};
      CreateInFreeSlot(pen);
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {int(r.U16(6)), ColorOf(r.U32(8)), int(r.U16(12))};
      CreateInFreeSlot(brush);
      return true;
    }
    case META_CREATEFONTINDIRECT:
      CreateInFreeSlot(WmfFont(r));
      return true;
    case META_CREATEPALETTE:
    case META_CREATEREGION:
      // Not drawn, but they take their entry: later records count entries.
      CreateInFreeSlot(TGdiObject{TGdiObject::Other});
      return true;
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH: {
      // A pattern becomes a grey fill, and the record counts as one the player could not draw.
      TGdiObject brush{TGdiObject::Brush};
      brush.BrushSpec = {0, TColor(0x808080), 0};
      Skip();
      CreateInFreeSlot(brush);
      return true;
    }
    default:
      return false;
  }
}

TGdiObject TPlayer::WmfFont(const TRecordData& r) {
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
  const std::size_t nameAt = 24,
                    nameMax = std::min<std::size_t>(32, r.Size() - std::min(r.Size(), nameAt));
  const char* name = reinterpret_cast<const char*>(r.At(nameAt, nameMax));
  f.Name.assign(name, strnlen(name, nameMax));
  return font;
}

// Lines, shapes, polygons, pixels and text.
bool TPlayer::WmfShape(const TRecordData& r, std::uint16_t function) {
  const auto s = [&](int word) { return WmfParam(r, word); };
  switch (function) {
    case META_MOVETO:
      MoveTo({s(1), s(0)});
      return true;
    case META_LINETO:
      LineTo({s(1), s(0)});
      return true;
    case META_RECTANGLE:
      Rectangle(s(3), s(2), s(1), s(0));
      return true;
    case META_ELLIPSE:
      Ellipse(s(3), s(2), s(1), s(0));
      return true;
    case META_ROUNDRECT:
      RoundRect(s(5), s(4), s(3), s(2), s(1), s(0));
      return true;
    case META_ARC:
    case META_CHORD:
    case META_PIE:
      ArcShape(s(7), s(6), s(5), s(4), {s(3), s(2)}, {s(1), s(0)},
               function == META_ARC     ? 0
               : function == META_CHORD ? 1
                                        : 2);
      return true;
    case META_POLYGON:
    case META_POLYLINE:
      Figures({Points16(r, 8, r.U16(6))}, function == META_POLYGON);
      return true;
    case META_POLYPOLYGON:
      WmfPolyPolygon(r);
      return true;
    case META_SETPIXEL:
      if (FInPath) {
        Skip();
      } else {
        const TPoint p = Pixel(Map(s(3), s(2)));
        FCanvas.SetPixel(p.X, p.Y, ColorOf(r.U32(6)));
      }
      return true;
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
      WmfText(r, function == META_EXTTEXTOUT);
      return true;
    default:
      return false;
  }
}

void TPlayer::WmfPolyPolygon(const TRecordData& r) {
  const std::uint16_t polygons = r.U16(6);
  r.CheckArray(8, polygons, 2);
  std::size_t at = 8 + 2u * polygons;
  std::vector<std::vector<TPointD>> figures;
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::uint16_t count = r.U16(8 + 2 * i);
    figures.push_back(Points16(r, at, count));
    at += 4u * count;
  }
  Figures(figures, true);
}

// Clip rectangles, pattern fills and device-independent bitmaps.
bool TPlayer::WmfBitmap(const TRecordData& r, std::uint16_t function) {
  const auto s = [&](int word) { return WmfParam(r, word); };
  switch (function) {
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
      ClipToLogicalRect(s(3), s(2), s(1), s(0), function == META_EXCLUDECLIPRECT);
      return true;
    case META_PATBLT:
      Blit(r.U32(6), {s(5), s(4)}, {s(3), s(2)});
      return true;
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
      WmfDib(r, function);
      return true;
    default:
      return false;
  }
}

}  // namespace metafile_player
