// Qt closes a popup window itself when the user clicks outside it or turns to another window;
// both count as losing activation here, as does the window's deactivation on platforms that
// activate popups.
#include "report/designer/gui/vdxPopupForm.h"

#include <QCloseEvent>
#include <chrono>

namespace report {

int PopupCloseTick = 0;

int PopupTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return int(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

TvdxPopupForm::TvdxPopupForm(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(" ");
  resize(658, 28);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

bool TvdxPopupForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && isVisible()) close();
  return QWidget::event(event);
}

void TvdxPopupForm::closeEvent(QCloseEvent* event) {
  PopupCloseTick = PopupTickCount();
  if (ModalResult == 0) setAttribute(Qt::WA_DeleteOnClose);
  event->accept();
}

}  // namespace report
