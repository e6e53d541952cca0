// The metafile player's device side: the mapping from logical units to the target's pixels, the
// object table, the clip region, saved states, and the drawing of shapes, text and bitmaps on
// our canvas. Which record asks for what is the WMF and EMF files' business.
#include <algorithm>
#include <numbers>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Metafile_Player.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace metafile_player {

namespace {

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

}  // namespace

void TPlayer::Remap() {
  TXform page;
  TPointD scale{1, 1};
  const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
  if (S.MapMode >= 2 && S.MapMode <= 6) {
    scale = {FFrame.PixelsPerMmX * mmPerUnit[S.MapMode],
             -FFrame.PixelsPerMmY * mmPerUnit[S.MapMode]};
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

void TPlayer::ScaleExtent(TPointD& extent, double xNum, double xDenom, double yNum, double yDenom) {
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
  if (fill)
    UseBrush();
  else
    NoBrush();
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
  const double boxes[4][4] = {
      {r - w, t, r, t + h}, {l, t, l + w, t + h}, {l, b - h, l + w, b}, {r - w, b - h, r, b}};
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
  const int steps =
      std::clamp(Pixel(std::ceil(sweep * std::sqrt(std::max(radius, 1.0)) * 2)), 8, 720);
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

void TPlayer::Text(TPointD reference, std::u16string text, std::vector<double> dx, unsigned options,
                   const double* rect) {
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
  FCanvas.ExtTextOut(Pixel(topLeft.X), Pixel(topLeft.Y),
                     rect ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0, rect ? &box : nullptr, text,
                     advances);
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

void TPlayer::Save() { FSaved.push_back(S); }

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

}  // namespace metafile_player
