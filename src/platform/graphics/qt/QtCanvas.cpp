// The QPainter backend. Shapes are painted aliased through pixel centres so that they cover
// the pixels the platform covered (right and bottom edges and line ends excluded). Pen modes
// become raster operations where the device has them (images), plain copies elsewhere
// (printers). Glyphs are filled at the given advances: drawn width equals measured width.
#include "platform/graphics/qt/QtCanvas.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace qtcanvas_detail {

constexpr const char* NoDeviceText = "Cannot paint on the device";
constexpr const char* ImageSizeText = "Cannot create an image of %d x %d pixels";
// The widest pen Qt accepts.
constexpr int MaxPenWidth = 32767;

QColor ToQColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QPainter::CompositionMode CompositionFor(TPenMode mode) {
  switch (mode) {
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// pmBlack and pmWhite paint a fixed colour whatever the tool's colour.
QColor ModeColor(TPenMode mode, TColor color) {
  if (mode == pmBlack) return QColor(0, 0, 0);
  if (mode == pmWhite) return QColor(255, 255, 255);
  return ToQColor(color);
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
  switch (style) {
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

// The platform's cosmetic dash lengths in pixels (in pen widths for wider pens).
Qt::PenCapStyle CapStyle(TPenEndCap cap, int width) {
  switch (cap) {
    case pecRound:
      return Qt::RoundCap;
    case pecSquare:
      return Qt::SquareCap;
    case pecFlat:
      return Qt::FlatCap;
    case pecDefault:
      break;
  }
  return width > 1 ? Qt::RoundCap : Qt::FlatCap;
}

// Qt counts dashes in pen widths, the platform's user patterns in device pixels. An odd
// count repeats the pattern once, as a pattern alternates dash and gap. Qt leaves out dashes
// of no length, which the platform draws as their end caps alone (dots with round caps).
QList<qreal> UserDashes(const std::vector<int>& pattern, int width) {
  constexpr qreal Shortest = 1.0 / 64;
  QList<qreal> dashes;
  for (int pass = 0; pass < (pattern.size() % 2 ? 2 : 1); ++pass)
    for (int length : pattern) dashes.append(std::max(Shortest, length / qreal(width)));
  return dashes;
}

QList<qreal> DashPattern(TPenStyle style) {
  switch (style) {
    case psDash:
      return {18, 6};
    case psDot:
      return {3, 3};
    case psDashDot:
      return {9, 6, 3, 6};
    case psDashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// Coordinates are kept within 2^24 pixels of the origin before they reach Qt: nothing
// farther can show on any device, and Qt's integer rectangles overflow near the int limits.
constexpr int MaxCoordinate = 1 << 24;

int Bounded(int v) { return std::clamp(v, -MaxCoordinate, MaxCoordinate); }

QPoint ToQPoint(TPoint p) { return QPoint(Bounded(p.X), Bounded(p.Y)); }

QPointF PixelCentre(TPoint p) { return QPointF(Bounded(p.X) + 0.5, Bounded(p.Y) + 0.5); }

// Where a line of a wide pen runs: an odd width is centred on the pixel; an even one covers as
// many pixels before the point as from it on, as the platform's pens do.
QPointF WideLinePoint(TPoint p, int width) {
  return width % 2 ? PixelCentre(p) : QPointF(Bounded(p.X), Bounded(p.Y));
}

QRect ToQRect(const TRect& r) {
  int left = Bounded(r.Left);
  int top = Bounded(r.Top);
  return QRect(left, top, Bounded(r.Right) - left, Bounded(r.Bottom) - top);
}

// The outline of a figure bounded by r runs through the centres of its outermost pixels;
// an inside-frame pen moves it inwards so that the whole pen stays inside r. A figure drawn
// without a pen is its fill alone, inscribed in the same box as a pen-less rectangle fills:
// r's edges, so that an ellipse is as wide as the rectangle around it.
QRectF OutlineRect(const TRect& r, const TPen& pen) {
  double inset = pen.Style() == psInsideFrame ? std::max(1, pen.Width()) / 2.0
                 : pen.Style() == psClear     ? 0
                                              : 0.5;
  QRect box = ToQRect(r);
  return QRectF(box.x() + inset, box.y() + inset, std::max(0.0, box.width() - 2 * inset),
                std::max(0.0, box.height() - 2 * inset));
}

// Angle of the ray from the ellipse's centre through p, converted to the ellipse parameter
// that QPainterPath's arcs take (they differ unless the ellipse is a circle).
double ArcParameter(const QRectF& box, TPoint p) {
  double dx = p.X + 0.5 - box.center().x();
  double dy = box.center().y() - (p.Y + 0.5);
  double angle = std::atan2(dy * box.width(), dx * box.height());
  return angle * 180 / std::numbers::pi;
}

QPainterPath OutlinePath(const std::vector<TOutlineCommand>& outline) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const TOutlineCommand& c : outline) {
    const TPoint* p = c.Points;
    switch (c.Kind) {
      case TOutlineCommand::MoveTo:
        path.moveTo(p[0].X, p[0].Y);
        break;
      case TOutlineCommand::LineTo:
        path.lineTo(p[0].X, p[0].Y);
        break;
      case TOutlineCommand::QuadTo:
        path.quadTo(p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
      case TOutlineCommand::CubicTo:
        path.cubicTo(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y);
        break;
    }
  }
  return path;
}

// Glyph outlines as paths in font units, made once per face and glyph for every canvas. The
// cache holds the faces, so a face address never comes back for another face.
class TGlyphPathCache {
public:
  QPainterPath Path(const TFontFacePtr& face, std::uint16_t glyph) {
    std::lock_guard<std::mutex> lock(FMutex);
    TFacePaths& paths = FFaces[face.get()];
    if (!paths.Face) paths.Face = face;
    auto found = paths.Glyphs.find(glyph);
    if (found != paths.Glyphs.end()) return found->second;
    return paths.Glyphs.emplace(glyph, OutlinePath(face->GlyphOutline(glyph))).first->second;
  }

private:
  struct TFacePaths {
    TFontFacePtr Face;
    std::unordered_map<std::uint16_t, QPainterPath> Glyphs;
  };
  std::mutex FMutex;
  std::unordered_map<const TFontFace*, TFacePaths> FFaces;
};

TGlyphPathCache& GlyphPaths() {
  static TGlyphPathCache cache;
  return cache;
}

struct TPlacedGlyph {
  std::uint16_t Glyph;
  double X;  // the glyph's origin on the baseline, from the cell's left edge
};

// The run's glyphs at the given advances: the one placing both ways of drawing text use.
std::vector<TPlacedGlyph> PlaceGlyphs(const TScaledFont& font, const TTextRun& run) {
  std::vector<TPlacedGlyph> glyphs;
  double x = 0;
  for (size_t i = 0; i < run.Text.size(); ++i) {
    size_t first = i;
    glyphs.push_back({font.Face()->GlyphIndex(DecodeUtf16(run.Text, i)), x});
    for (size_t k = first; k <= i; ++k) x += run.Advances[k];
  }
  return glyphs;
}

// Fills the run's glyphs one by one, each under its own transform from font units to the
// cell whose top-left corner is the painter's origin. One path per glyph keeps Qt's
// rasterizer on small paths, which is many times faster than one path for the whole run.
void FillGlyphs(QPainter& painter, const TScaledFont& font, const TTextRun& run, int ascent,
                const QColor& color) {
  QTransform cell = painter.transform();
  double scale = double(font.PixelsPerEm()) / font.Face()->UnitsPerEm();
  for (const TPlacedGlyph& placed : PlaceGlyphs(font, run)) {
    QPainterPath outline = GlyphPaths().Path(font.Face(), placed.Glyph);
    if (outline.isEmpty()) continue;
    painter.setTransform(QTransform(scale, 0, 0, -scale, placed.X, ascent) * cell);
    painter.fillPath(outline, color);
  }
  painter.setTransform(cell);
}

// The families of a font file as Qt's font database lists them. Each file is added to the
// database once: every addition empties Qt's font caches.
QStringList DatabaseFamilies(const std::string& fileName) {
  static std::mutex mutex;
  static std::unordered_map<std::string, QStringList> added;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = added.find(fileName);
  if (found == added.end()) {
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(fileName));
    found = added.emplace(fileName, QFontDatabase::applicationFontFamilies(id)).first;
  }
  return found->second;
}

// A face as a font of Qt's font database, found by its file so that the PDF writer can embed
// it; invalid when the database gives another face (its 'head' table differs: checksum and
// dates tell faces apart) or none.
QRawFont DatabaseFont(const TFontFace& face, int pixelsPerEm) {
  QStringList families = DatabaseFamilies(face.FileName());
  QString family = QString::fromStdString(face.FamilyName());
  if (!families.contains(family)) return QRawFont();
  QFont font(family);
  font.setStyleName(QString::fromStdString(face.StyleName()));
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setPixelSize(pixelsPerEm);
  QRawFont raw = QRawFont::fromFont(font);
  std::vector<std::uint8_t> head = face.FontTable(0x68656164);
  QByteArray rawHead = raw.fontTable("head");
  if (head.empty() || rawHead.size() != qsizetype(head.size()) ||
      !std::equal(head.begin(), head.end(), rawHead.begin(),
                  [](std::uint8_t a, char b) { return a == std::uint8_t(b); }))
    return QRawFont();
  return raw;
}

// The faces a PDF device has been given as fonts, looked up once per face for the canvas's
// whole document.
class TTextFonts {
public:
  QRawFont Font(const TScaledFont& font) {
    auto found = FFaces.find(font.Face().get());
    if (found == FFaces.end())
      found = FFaces
                  .emplace(font.Face().get(),
                           TLoaded{font.Face(), DatabaseFont(*font.Face(), font.PixelsPerEm())})
                  .first;
    QRawFont sized = found->second.Font;
    if (sized.isValid()) sized.setPixelSize(font.PixelsPerEm());
    return sized;
  }

private:
  struct TLoaded {
    TFontFacePtr Face;
    QRawFont Font;
  };
  std::unordered_map<const TFontFace*, TLoaded> FFaces;
};

// Writes the run's glyphs as text, so that the PDF keeps the characters a reader can find.
void WriteGlyphs(QPainter& painter, const QRawFont& rawFont, const TScaledFont& font,
                 const TTextRun& run, int ascent, const QColor& color) {
  QList<quint32> indexes;
  QList<QPointF> positions;
  for (const TPlacedGlyph& placed : PlaceGlyphs(font, run)) {
    indexes.append(placed.Glyph);
    positions.append(QPointF(placed.X, ascent));
  }
  QGlyphRun glyphs;
  glyphs.setRawFont(rawFont);
  glyphs.setGlyphIndexes(indexes);
  glyphs.setPositions(positions);
  painter.setPen(color);
  painter.drawGlyphRun(QPointF(0, 0), glyphs);
}

}  // namespace qtcanvas_detail

using namespace qtcanvas_detail;

TQtCanvas::TQtCanvas(QPaintDevice* device)
    : TCanvas(device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0),
      FImage(device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                             : nullptr) {
  if (!device) throw Exception(NoDeviceText);
  FOwnPainter = std::make_unique<QPainter>();
  FPainter = FOwnPainter.get();
  if (!FPainter->begin(device)) throw Exception(NoDeviceText);
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  // Qt loads fonts only through the platform plugin of a GUI application: headless runs keep
  // drawing outlines.
  if (FPainter->paintEngine()->type() == QPaintEngine::Pdf &&
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    FTextFonts = std::make_unique<TTextFonts>();
}

TQtCanvas::TQtCanvas(QPainter& painter)
    : TCanvas(painter.device()->logicalDpiX(), painter.device()->logicalDpiY()),
      FPainter(&painter),
      FImage(nullptr) {
  FPainter->save();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
}

TQtCanvas::~TQtCanvas() {
  if (FOwnPainter)
    FPainter->end();
  else
    FPainter->restore();
}

// Pen and brush are set before every figure: the tools may have changed in between, and
// setting them costs less than tracking that.
bool TQtCanvas::UseTools(bool withPen, bool withBrush) {
  TPenMode mode = Pen().Mode();
  if (mode == pmNop) return false;
  QPainter::CompositionMode composition = CompositionFor(mode);
  if (!FPainter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    composition = QPainter::CompositionMode_SourceOver;
  FPainter->setCompositionMode(composition);
  FPainter->setPen(withPen ? MakePen() : QPen(Qt::NoPen));
  FPainter->setBrush(withBrush ? MakeBrush() : QBrush(Qt::NoBrush));
  // As on the platform, a solid brush also fills the gaps of dashed lines.
  bool opaque = Brush().Style() == bsSolid;
  FPainter->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  FPainter->setBackground(ModeColor(mode, Brush().Color()));
  return true;
}

QPen TQtCanvas::MakePen() {
  const TPen& pen = Pen();
  if (pen.Style() == psClear) return QPen(Qt::NoPen);
  QPen result(ModeColor(pen.Mode(), pen.Color()));
  int width = std::clamp(pen.Width(), 1, MaxPenWidth);
  result.setWidth(width);
  result.setCapStyle(CapStyle(pen.EndCap(), width));
  result.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  QList<qreal> dashes =
      pen.DashPattern().empty() ? DashPattern(pen.Style()) : UserDashes(pen.DashPattern(), width);
  if (!dashes.isEmpty()) result.setDashPattern(dashes);
  return result;
}

QBrush TQtCanvas::MakeBrush() {
  return QBrush(ModeColor(Pen().Mode(), Brush().Color()), QtBrushStyle(Brush().Style()));
}

void TQtCanvas::UsePlainPaint() {
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter->setPen(Qt::NoPen);
  FPainter->setBrush(Qt::NoBrush);
}

// One-pixel lines go between whole coordinates, where Qt's flat cap leaves out the end
// pixel as the platform does; wider lines are centred as the platform centres them.
void TQtCanvas::DoLine(TPoint from, TPoint to) {
  if (!UseTools(true, false)) return;
  if (Pen().Width() <= 1)
    FPainter->drawLine(ToQPoint(from), ToQPoint(to));
  else
    FPainter->drawLine(WideLinePoint(from, Pen().Width()), WideLinePoint(to, Pen().Width()));
}

// The fill stops where the outline begins, so that under a raster operation such as xor no
// pixel is painted twice.
void TQtCanvas::DoRectangle(const TRect& r) {
  if (!UseTools(false, true)) return;
  int width = std::clamp(Pen().Width(), 1, MaxPenWidth);
  int border = Pen().Style() == psClear         ? 0
               : Pen().Style() == psInsideFrame ? width
                                                : (width + 1) / 2;
  QRect inside = ToQRect(r).adjusted(border, border, -border, -border);
  if (inside.isValid()) FPainter->drawRect(QRectF(inside));
  if (border == 0) return;
  UseTools(true, false);
  FPainter->drawRect(OutlineRect(r, Pen()));
}

void TQtCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  if (!UseTools(true, true)) return;
  FPainter->drawRoundedRect(OutlineRect(r, Pen()), cornerWidth / 2.0, cornerHeight / 2.0);
}

void TQtCanvas::DoEllipse(const TRect& r) {
  if (!UseTools(true, true)) return;
  FPainter->drawEllipse(OutlineRect(r, Pen()));
}

void TQtCanvas::DoArc(const TRect& r, TPoint start, TPoint end, bool pie) {
  if (!UseTools(true, pie)) return;
  QRectF box = OutlineRect(r, Pen());
  double from = ArcParameter(box, start);
  double sweep = ArcParameter(box, end) - from;
  while (sweep <= 0) sweep += 360;
  QPainterPath path;
  if (pie)
    path.moveTo(box.center());
  else
    path.arcMoveTo(box, from);
  path.arcTo(box, from, sweep);
  if (pie) path.closeSubpath();
  FPainter->drawPath(path);
}

// An outline runs through its vertices' pixels; a fill without one covers the pixels whose
// centres lie inside the polygon of the vertices' corners, left and top edges included and
// right and bottom ones left out, as a pen-less rectangle over the same points fills.
void TQtCanvas::DoPolygon(std::span<const TPoint> points) {
  if (!UseTools(true, true)) return;
  const bool outlined = Pen().Style() != psClear;
  QPolygonF polygon;
  polygon.reserve(qsizetype(points.size()));
  for (TPoint p : points) polygon.append(outlined ? PixelCentre(p) : QPointF(ToQPoint(p)));
  FPainter->drawPolygon(polygon, Qt::OddEvenFill);
}

void TQtCanvas::DoPolyline(std::span<const TPoint> points) {
  if (!UseTools(true, false)) return;
  bool thin = Pen().Width() <= 1;
  QPolygonF polyline;
  polyline.reserve(qsizetype(points.size()));
  for (TPoint p : points)
    polyline.append(thin ? QPointF(ToQPoint(p)) : WideLinePoint(p, Pen().Width()));
  FPainter->drawPolyline(polyline);
}

// Filling and framing copy the brush whatever the pen mode, as the platform's calls do.
void TQtCanvas::DoFillRect(const TRect& r) {
  UsePlainPaint();
  FPainter->setBackgroundMode(Qt::TransparentMode);
  FPainter->fillRect(ToQRect(r), QBrush(ToQColor(Brush().Color()), QtBrushStyle(Brush().Style())));
}

void TQtCanvas::DoFrameRect(const TRect& r) {
  UsePlainPaint();
  QColor color = ToQColor(Brush().Color());
  FPainter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), color);
  FPainter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), color);
  FPainter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), color);
  FPainter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), color);
}

void TQtCanvas::DoText(const TTextRun& run) {
  const TScaledFont& font = ScaledFont();
  TTextMetric metrics = font.TextMetrics();
  FPainter->save();
  UsePlainPaint();
  if (run.Options & ETO_OPAQUE) FPainter->fillRect(ToQRect(run.Rect), ToQColor(Brush().Color()));
  if (run.Options & ETO_CLIPPED) FPainter->setClipRect(ToQRect(run.Rect), Qt::IntersectClip);
  FPainter->translate(ToQPoint(TPoint{run.X, run.Y}));
  if (Font().Orientation() != 0) FPainter->rotate(-Font().Orientation() / 10.0);
  if (Brush().Style() == bsSolid)
    FPainter->fillRect(QRectF(0, 0, run.Width, metrics.Height), ToQColor(Brush().Color()));
  QColor color = ToQColor(Font().Color());
  QRawFont rawFont = FTextFonts ? FTextFonts->Font(font) : QRawFont();
  FPainter->setRenderHint(QPainter::Antialiasing, true);
  if (rawFont.isValid())
    WriteGlyphs(*FPainter, rawFont, font, run, metrics.Ascent, color);
  else
    FillGlyphs(*FPainter, font, run, metrics.Ascent, color);
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  DrawTextLines(font, run.Width, metrics.Ascent, color);
  FPainter->restore();
}

void TQtCanvas::DrawTextLines(const TScaledFont& font, int width, int ascent, const QColor& color) {
  if (!font.Style().Contains(fsUnderline) && !font.Style().Contains(fsStrikeOut)) return;
  TOutlineTextMetric metrics = font.OutlineTextMetrics();
  if (font.Style().Contains(fsUnderline))
    FPainter->fillRect(
        QRectF(0, ascent - metrics.UnderscorePosition, width, std::max(1, metrics.UnderscoreSize)),
        color);
  if (font.Style().Contains(fsStrikeOut))
    FPainter->fillRect(
        QRectF(0, ascent - metrics.StrikeoutPosition, width, std::max(1, metrics.StrikeoutSize)),
        color);
}

void TQtCanvas::DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) {
  QImage source(reinterpret_cast<const uchar*>(image.Pixels), image.Width, image.Height,
                image.Stride, QImage::Format_ARGB32);
  if (transparent != clNone) {
    source = source.copy();
    TColor rgb = ColorToRGB(transparent);
    QRgb key = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0xFFFFFF;
    for (int y = 0; y < source.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x)
        if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
    }
  }
  UsePlainPaint();
  FPainter->drawImage(QRectF(ToQRect(dest)), source);
}

TColor TQtCanvas::DoGetPixel(int x, int y) {
  if (!FImage || !FImage->valid(x, y)) return clNone;
  QRgb pixel = FImage->pixel(x, y);
  return RGB(std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)), std::uint8_t(qBlue(pixel)));
}

void TQtCanvas::DoSetPixel(int x, int y, TColor color) {
  UsePlainPaint();
  FPainter->fillRect(QRect(ToQPoint(TPoint{x, y}), QSize(1, 1)), ToQColor(color));
}

void TQtCanvas::ClipChanged() {
  const std::optional<std::vector<TRect>>& clip = ClipRegion();
  if (!clip) {
    FPainter->setClipping(false);
    return;
  }
  QRegion region;
  for (const TRect& r : *clip)
    if (!r.IsEmpty()) region += ToQRect(r);
  FPainter->setClipRegion(region);
}

qtcanvas_detail::TImageHolder::TImageHolder(int width, int height, int pixelsPerInch) {
  if (width > 0 && height > 0) {
    CheckPictureSize(width, height, 4);
    FOwnedImage = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  }
  if (!FOwnedImage || FOwnedImage->isNull())
    throw EOutOfResources(Format(ImageSizeText, {width, height}));
  FOwnedImage->fill(Qt::white);
  int dotsPerMeter = int(std::lround((pixelsPerInch > 0 ? pixelsPerInch : 96) / 0.0254));
  FOwnedImage->setDotsPerMeterX(dotsPerMeter);
  FOwnedImage->setDotsPerMeterY(dotsPerMeter);
}

qtcanvas_detail::TImageHolder::~TImageHolder() = default;

TImageCanvas::TImageCanvas(int width, int height, int pixelsPerInch)
    : TImageHolder(width, height, pixelsPerInch), TQtCanvas(FOwnedImage.get()) {}

TImageCanvas::~TImageCanvas() = default;
