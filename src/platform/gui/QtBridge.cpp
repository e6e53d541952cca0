// Text conversion at the Qt edge and the last line of defence for exceptions raised by event
// handlers: Qt's event loop is not exception-safe, so nothing may leave a handler.
#include "platform/gui/QtBridge.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <exception>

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
