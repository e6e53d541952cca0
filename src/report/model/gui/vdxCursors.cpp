// 32 x 32 pictures with a white outline around black shapes, so that each shows on light and
// dark backgrounds alike; the hot spot is the point that acts.
#include "report/model/gui/vdxCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

#include "report/model/vdxReport.h"

namespace report {

namespace {

constexpr int CursorSize = 32;

// Strokes path wide in white, then fills it and draws it thin in black.
QPixmap Outlined(const QPainterPath& path, bool filled) {
  QPixmap pixmap(CursorSize, CursorSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.strokePath(path, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (filled) painter.fillPath(path, Qt::black);
  painter.strokePath(path, QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  return pixmap;
}

// A hand pointing up with its index finger; the finger's tip acts.
QCursor HandCursor() {
  QPainterPath hand;
  hand.addRoundedRect(8, 2, 4, 16, 2, 2);   // index finger
  hand.addRoundedRect(12, 9, 4, 10, 2, 2);  // the other three
  hand.addRoundedRect(16, 10, 4, 9, 2, 2);
  hand.addRoundedRect(20, 11, 4, 8, 2, 2);
  hand.addRoundedRect(3, 13, 6, 4, 2, 2);  // thumb
  hand.addRoundedRect(8, 16, 16, 10, 3, 3);
  QPixmap pixmap(CursorSize, CursorSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = hand.simplified();
  painter.strokePath(outline, QPen(Qt::white, 3));
  painter.fillPath(outline, Qt::white);
  painter.strokePath(outline, QPen(Qt::black, 1.2));
  return QCursor(pixmap, 10, 2);
}

// A magnifying glass with a plus; the lens's centre acts.
QCursor ZoomCursor() {
  QPainterPath glass;
  glass.addEllipse(QPointF(12, 12), 8, 8);
  glass.moveTo(18, 18);
  glass.lineTo(28, 28);
  glass.moveTo(8, 12);
  glass.lineTo(16, 12);
  glass.moveTo(12, 8);
  glass.lineTo(12, 16);
  return QCursor(Outlined(glass, false), 12, 12);
}

// A paint brush, bristles down to the left; their tip acts.
QCursor FormatCursor() {
  QPainterPath brush;
  brush.moveTo(2, 30);
  brush.lineTo(4, 22);
  brush.lineTo(10, 28);
  brush.closeSubpath();
  brush.moveTo(6, 20);
  brush.lineTo(12, 26);
  brush.lineTo(28, 10);
  brush.lineTo(22, 4);
  brush.closeSubpath();
  return QCursor(Outlined(brush, true), 2, 30);
}

}  // namespace

QCursor ReportCursor(int id) {
  static const std::map<int, QCursor> cursors = {
      {crHand, HandCursor()}, {crZoom, ZoomCursor()}, {crFormat, FormatCursor()}};
  if (const auto found = cursors.find(id); found != cursors.end()) return found->second;
  // The platform's standard cursor numbers, which objects of a template may name.
  static const std::map<int, Qt::CursorShape> shapes = {
      {-3, Qt::CrossCursor},    {-4, Qt::IBeamCursor},      {-6, Qt::SizeBDiagCursor},
      {-7, Qt::SizeVerCursor},  {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},
      {-10, Qt::UpArrowCursor}, {-11, Qt::WaitCursor},      {-13, Qt::ForbiddenCursor},
      {-14, Qt::SplitHCursor},  {-15, Qt::SplitVCursor},    {-18, Qt::ForbiddenCursor},
      {-19, Qt::BusyCursor},    {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor},
      {-22, Qt::SizeAllCursor}};
  const auto shape = shapes.find(id);
  return QCursor(shape != shapes.end() ? shape->second : Qt::ArrowCursor);
}

}  // namespace report
