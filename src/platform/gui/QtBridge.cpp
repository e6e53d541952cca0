// Text conversion at the Qt edge and the last line of defence for exceptions raised by event
// handlers: Qt's event loop is not exception-safe, so nothing may leave a handler.
#include "platform/gui/QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "platform/graphics/ImageList.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"

QString AnsiToQString(std::string_view ansi) {
  const std::u16string wide = AnsiToWide(ansi);
  return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

std::string QStringToAnsi(const QString& text) {
  return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        std::size_t(text.size())));
}

QPixmap ImageListPixmap(const TImageList& list, int index) {
  if (index >= list.Count()) return {};
  const TPixelImage& image = list.Image(index);
  QImage pixels(image.Width, image.Height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  {
    TQtCanvas canvas(&pixels);
    list.Draw(canvas, 0, 0, index);
  }
  return QPixmap::fromImage(pixels);
}

void HandleCurrentException() {
  if (Application) {
    Application->HandleException(nullptr);
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fputs("Unknown exception\n", stderr);
  }
}

QWidget* DialogOwner(QWidget* owner) {
  if (owner) return owner->window();
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}
