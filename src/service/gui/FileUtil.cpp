// The path helpers and drawing helpers of the desktop-control kit. Paths are ANSI text with "/"
// as the delimiter, as everywhere else.
#include "service/gui/FileUtil.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace fileutil_detail {

constexpr int CursorSize = 16;

// The kit's cursor pictures: "X" black, "o" white, blank transparent.
constexpr const char* HandCursorRows[CursorSize] = {
    "     XX         ", "    XooX        ", "    XooX        ", "    XooX        ",
    "    XooXXX      ", "    XooXooXXX   ", "    XooXooXooXX ", " XX XooXooXooXoX",
    "XooXXooooooooXoX", "XoooXoooooooooX ", " XooXoooooooooX ", "  XoooooooooooX ",
    "   XooooooooooX ", "    XoooooooooX ", "     XoooooooX  ", "     XXXXXXXXX  "};
constexpr const char* DragCursorRows[CursorSize] = {
    "                ", "                ", "                ", "                ",
    "    XXXXXXXX    ", "   XoXooXooXoX  ", "   XoXooXooXoXX ", " XXXooooooooXoX ",
    "XoooooooooooooX ", "XoooooooooooooX ", " XoooooooooooX  ", "  XooooooooooX  ",
    "   XooooooooX   ", "    XoooooooX   ", "    XXXXXXXXX   ", "                "};

QBitmap CursorPlane(const char* const* rows, bool mask) {
  QImage plane(CursorSize, CursorSize, QImage::Format_Mono);
  plane.setColor(0, qRgb(255, 255, 255));
  plane.setColor(1, qRgb(0, 0, 0));
  plane.fill(0);
  for (int y = 0; y < CursorSize; ++y)
    for (int x = 0; x < CursorSize; ++x) {
      const char c = rows[y][x];
      if (mask ? c != ' ' : c == 'X') plane.setPixel(x, y, 1);
    }
  return QBitmap::fromImage(plane);
}

QCursor DrawnCursor(const char* const* rows, int hotX, int hotY) {
  return QCursor(CursorPlane(rows, false), CursorPlane(rows, true), hotX, hotY);
}

// The image of a TColor compared as RGB, so that system colours match their scheme value.
bool SameColor(TColor a, TColor b) { return ColorToRGB(a) == ColorToRGB(b); }

// Paints widget (a sibling or the parent of the painted control) into image, whose top-left
// stands at origin in the parent's coordinates.
void RenderAt(QWidget* widget, QImage& image, QPoint origin, QWidget::RenderFlags flags) {
  widget->render(&image, widget->pos() - origin, QRegion(), flags);
}

}  // namespace fileutil_detail
}  // namespace

bool FolderExists(std::string_view path) { return !path.empty() && DirectoryExists(path); }

std::string StripTrailingBackslash(std::string_view path) {
  const bool driveRoot = path.size() == 3 && path[1] == ':' && path[2] == PathDelim;
  if (path.size() > 1 && path.back() == PathDelim && !driveRoot) path.remove_suffix(1);
  return std::string(path);
}

std::string GetLongItemName(std::string_view path) {
  const std::string item = ExtractFileName(path);
  if (item.empty() || !(FileExists(path) || DirectoryExists(path))) return {};
  return item;
}

std::string GetShortItemName(std::string_view path) { return GetLongItemName(path); }

std::string GetLongPath(std::string_view path) {
  std::vector<std::string> items;
  for (std::size_t slash = path.rfind(PathDelim); slash != std::string_view::npos;
       slash = path.rfind(PathDelim)) {
    items.push_back(GetLongItemName(path));
    path = path.substr(0, slash);
  }
  std::string result(path);
  for (auto item = items.rbegin(); item != items.rend(); ++item)
    result.append(1, PathDelim) += *item;
  return result;
}

std::string GetShortPath(std::string_view path) { return GetLongPath(path); }

std::string ExtractToDelimiter(std::string_view text, int& position, std::string_view delimiters) {
  const std::size_t start = std::size_t(std::max(position, 1)) - 1;
  if (start >= text.size()) return {};
  std::size_t end = text.find_first_of(delimiters, start);
  if (end == std::string_view::npos) end = text.size();
  position = int(end < text.size() ? end + 2 : end + 1);
  return std::string(text.substr(start, end - start));
}

void PaintParentBackground(const TControl& control, TCanvas& canvas) {
  QWidget* widget = control.Widget();
  QWidget* parent = widget ? widget->parentWidget() : nullptr;
  if (!parent || control.Width() <= 0 || control.Height() <= 0) return;
  QImage image(control.Width(), control.Height(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QRect area = widget->geometry();
  parent->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
  for (int i = 0; i < control.Parent()->ControlCount(); ++i) {
    const TControl* sibling = control.Parent()->Controls(i);
    if (sibling == &control) break;
    QWidget* below = sibling->Widget();
    if (below && below->isVisible() && below->geometry().intersects(area))
      fileutil_detail::RenderAt(below, image, area.topLeft(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  const TImageData data{image.width(), image.height(), int(image.bytesPerLine()),
                        reinterpret_cast<const std::uint32_t*>(image.constBits())};
  canvas.DrawImage(Rect(0, 0, image.width(), image.height()), data);
}

std::unique_ptr<TBitmap> CreateDisabledGlyph(const TBitmap& glyph, TColor outline,
                                             TColor background, bool withHighlight,
                                             TColor highlight, TColor shadow) {
  auto result = std::make_unique<TBitmap>();
  result->SetSize(glyph.Width(), glyph.Height());
  for (int y = 0; y < glyph.Height(); ++y)
    for (int x = 0; x < glyph.Width(); ++x) result->SetPixel(x, y, ColorToRGB(background));
  const auto paint = [&](int dx, TColor color) {
    for (int y = 0; y < glyph.Height(); ++y)
      for (int x = 0; x < glyph.Width(); ++x)
        if (fileutil_detail::SameColor(glyph.GetPixel(x, y), outline))
          result->SetPixel(x + dx, y + dx, ColorToRGB(color));
  };
  if (withHighlight) paint(1, highlight);
  paint(0, shadow);
  return result;
}

std::unique_ptr<TBitmap> CreateStdDisabledGlyph(const TBitmap& glyph, TColor outline) {
  return CreateDisabledGlyph(glyph, outline, clBtnFace, true, clBtnHighlight, clBtnShadow);
}

std::unique_ptr<TBitmap> ImageOnBackground(const TImageList& images, int index, TColor background) {
  const TPixelImage& entry = images.Image(index);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(entry.Width, entry.Height);
  bitmap->Canvas().Brush().SetColor(background);
  bitmap->Canvas().FillRect(TRect{0, 0, entry.Width, entry.Height});
  images.Draw(bitmap->Canvas(), 0, 0, index);
  return bitmap;
}

void DrawImageDisabled(const TImageList& images, TCanvas& canvas, int x, int y, int index,
                       bool withHighlight, TColor shadow, TColor highlight) {
  const auto onWhite = ImageOnBackground(images, index, clWhite);
  const auto paint = [&](int offset, TColor color) {
    for (int row = 0; row < onWhite->Height(); ++row)
      for (int column = 0; column < onWhite->Width(); ++column)
        if (onWhite->GetPixel(column, row) != clWhite)
          canvas.SetPixel(x + column + offset, y + row + offset, color);
  };
  if (withHighlight) paint(1, highlight);
  paint(0, shadow);
}

std::string EllipsizeText(std::string_view text, TCanvas& canvas, int width) {
  if (canvas.TextWidth(text) <= width) return std::string(text);
  std::string candidate;
  for (std::size_t cut = 2; cut < text.size(); ++cut) {
    candidate.assign(text.substr(0, text.size() - cut)).append("...");
    if (canvas.TextWidth(candidate) <= width) return candidate;
  }
  return "...";
}

bool ShortDateFormatHasFourDigitYear() {
  return UpperCase(FormatSettings.ShortDateFormat).find("YYYY") != std::string::npos;
}

bool ActiveWindowInThisThread() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  return application && QThread::currentThread() == application->thread() &&
         QApplication::activeWindow() != nullptr;
}

// Dropping a quit and posting it again would leave it as it was.
void DiscardMessage(QObject* receiver, int type) {
  if (type == QEvent::Quit) return;
  QCoreApplication::removePostedEvents(receiver, type);
}

QCursor KvCursor(int cursor) {
  // Made on each call: a cursor kept in a static would outlive the application's pixmaps.
  using namespace fileutil_detail;
  if (cursor == crKvHand) return DrawnCursor(HandCursorRows, 5, 0);
  if (cursor == crKvDrag) return DrawnCursor(DragCursorRows, 8, 8);
  return QCursor(Qt::ArrowCursor);
}
