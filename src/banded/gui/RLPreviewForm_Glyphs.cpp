// The preview toolbar's own pictures: simple shapes painted with Qt on a transparent pixmap, so
// that the program carries no picture files. They do not follow the desktop's icon theme.
#include "banded/gui/RLPreviewForm_Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace banded {

namespace rlpreviewglyphs_detail {

constexpr int GlyphSize = 16;
const QColor Ink(32, 32, 32);
const QColor Navy(0, 0, 128);
const QColor Steel(128, 128, 128);
const QColor Paper(255, 255, 255);
const QColor Lens(200, 224, 255);

void Triangle(QPainter& p, qreal tipX, qreal baseX) {
  p.setPen(Qt::NoPen);
  p.setBrush(Ink);
  p.drawPolygon(QPolygonF({QPointF(baseX, 3), QPointF(baseX, 13), QPointF(tipX, 8)}));
}

void Bar(QPainter& p, int x) { p.fillRect(x, 3, 2, 10, Ink); }

void Magnifier(QPainter& p) {
  p.setPen(QPen(Ink, 1.5));
  p.setBrush(Lens);
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void Sign(QPainter& p, bool plus) {
  p.setPen(QPen(Ink, 1.5));
  p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
  if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void Disk(QPainter& p) {
  p.fillRect(1, 1, 14, 14, Navy);
  p.fillRect(4, 2, 8, 6, Paper);
  p.fillRect(5, 10, 6, 5, Steel);
  p.fillRect(8, 11, 2, 3, Navy);
}

void Printer(QPainter& p) {
  p.setPen(Ink);
  p.setBrush(Paper);
  p.drawRect(4, 1, 7, 5);
  p.setBrush(Steel);
  p.drawRect(1, 6, 13, 6);
  p.setBrush(Paper);
  p.drawRect(4, 10, 7, 4);
  p.fillRect(11, 8, 2, 1, QColor(0, 160, 0));
}

void Screens(QPainter& p) {
  p.setPen(Ink);
  p.setBrush(Paper);
  p.drawRect(1, 1, 13, 6);
  p.drawRect(1, 8, 13, 6);
}

void Page(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(3, 1);
  sheet.lineTo(10, 1);
  sheet.lineTo(13, 4);
  sheet.lineTo(13, 14);
  sheet.lineTo(3, 14);
  sheet.closeSubpath();
  p.setPen(Ink);
  p.setBrush(Paper);
  p.drawPath(sheet);
  p.setPen(QPen(Steel, 1, Qt::DotLine));
  p.drawRect(5, 5, 6, 7);
}

void Pencil(QPainter& p) {
  p.setPen(Ink);
  p.setBrush(QColor(240, 200, 0));
  p.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(2, 12), QPointF(11, 3), QPointF(13, 5)}));
  p.setBrush(Ink);
  p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(4, 14), QPointF(1, 15)}));
}

void Info(QPainter& p) {
  p.setPen(Navy);
  p.setBrush(Lens);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.fillRect(7, 4, 2, 2, Navy);
  p.fillRect(7, 7, 2, 5, Navy);
}

void Draw(QPainter& p, TRLPreviewGlyph glyph) {
  switch (glyph) {
    case TRLPreviewGlyph::Save:
      return Disk(p);
    case TRLPreviewGlyph::PrinterSetup:
      return Printer(p);
    case TRLPreviewGlyph::Search:
      return Magnifier(p);
    case TRLPreviewGlyph::First:
      return Bar(p, 3), Triangle(p, 5, 12);
    case TRLPreviewGlyph::Prior:
      return Triangle(p, 4, 11);
    case TRLPreviewGlyph::Next:
      return Triangle(p, 12, 5);
    case TRLPreviewGlyph::Last:
      return Triangle(p, 11, 4), Bar(p, 11);
    case TRLPreviewGlyph::ZoomOut:
      return Magnifier(p), Sign(p, false);
    case TRLPreviewGlyph::ZoomIn:
      return Magnifier(p), Sign(p, true);
    case TRLPreviewGlyph::DivideScreen:
      return Screens(p);
    case TRLPreviewGlyph::PageSetup:
      return Page(p);
    case TRLPreviewGlyph::Edit:
      return Pencil(p);
    case TRLPreviewGlyph::About:
      return Info(p);
  }
}

}  // namespace rlpreviewglyphs_detail

QIcon RLPreviewGlyph(TRLPreviewGlyph glyph) {
  using namespace rlpreviewglyphs_detail;
  QPixmap pixmap(GlyphSize, GlyphSize);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, glyph);
  }
  return QIcon(pixmap);
}

}  // namespace banded
