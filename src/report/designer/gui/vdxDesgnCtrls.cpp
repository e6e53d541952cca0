#include "report/designer/gui/vdxDesgnCtrls.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/gui/QtBridge.h"

TvdxScrollBox::TvdxScrollBox(QWidget* parent) : QScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

bool TvdxScrollBox::event(QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (press || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool arrow = key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down;
    // The keys are the page's: no shortcut takes them, and Tab moves no focus.
    if (!press && (tab || arrow)) {
      event->accept();
      return true;
    }
    if (press && tab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QScrollArea::event(event);
}

void TvdxScrollBox::keyPressEvent(QKeyEvent* event) { PassToChildren(event); }

void TvdxScrollBox::keyReleaseEvent(QKeyEvent* event) { PassToChildren(event); }

void TvdxScrollBox::PassToChildren(QKeyEvent* event) {
  bool accepted = false;
  if (QWidget* content = widget()) {
    for (QObject* child : content->children()) {
      if (!child->isWidgetType()) continue;
      QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                     event->isAutoRepeat(), ushort(event->count()));
      QCoreApplication::sendEvent(child, &copy);
      accepted = accepted || copy.isAccepted();
    }
  }
  event->setAccepted(accepted);
}

std::string TvdxSystemTextClipboard::Text() {
  return QStringToAnsi(QGuiApplication::clipboard()->text());
}

void TvdxSystemTextClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(AnsiToQString(text));
}
