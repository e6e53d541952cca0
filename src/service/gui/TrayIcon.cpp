// The notification-area icon over QSystemTrayIcon. Qt's activation reasons are turned into the
// mouse messages the component was written against, so its event logic stays the same for the
// desktop shell and for a test double. Qt's own context-menu handling is not used: the
// component pops its menu up itself on the right button.
#include "service/gui/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtBridge.h"

namespace {
namespace trayicon_detail {

QIcon ToQIcon(const TIcon* icon) {
  if (!icon || icon->Empty()) return {};
  TPixelImage image = icon->ToImage();
  const QImage view(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                    image.Width * 4, QImage::Format_ARGB32);
  return QIcon(QPixmap::fromImage(view.copy()));
}

uint32_t MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return WM_LBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
      return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
      return WM_RBUTTONUP;
    default:
      return 0;
  }
}

class TDesktopTrayShell : public TTrayShell {
public:
  bool NotifyIcon(TNotifyIconMessage message, const TNotifyIconData& data) override {
    switch (message) {
      case NIM_ADD:
        return Add(data);
      case NIM_MODIFY:
        if (!FIcon) return false;
        Apply(data);
        return true;
      case NIM_DELETE:
        return std::exchange(FIcon, nullptr) != nullptr;
    }
    return false;
  }

private:
  bool Add(const TNotifyIconData& data) {
    if (FIcon || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QSystemTrayIcon::isSystemTrayAvailable())
      return false;
    FIcon = std::make_unique<QSystemTrayIcon>();
    QObject::connect(
        FIcon.get(), &QSystemTrayIcon::activated, [data](QSystemTrayIcon::ActivationReason reason) {
          RunEventHandler(
              [&] { data.Wnd->WndProc(data.CallbackMessage, data.ID, MouseMessageOf(reason)); });
        });
    Apply(data);
    FIcon->show();
    return true;
  }

  void Apply(const TNotifyIconData& data) {
    FIcon->setIcon(ToQIcon(data.Icon));
    FIcon->setToolTip(AnsiToQString(data.Tip));
  }

  std::unique_ptr<QSystemTrayIcon> FIcon;
};

}  // namespace trayicon_detail
}  // namespace

std::unique_ptr<TTrayShell> CreateDesktopTrayShell() {
  return std::make_unique<trayicon_detail::TDesktopTrayShell>();
}

TTrayIcon::TTrayIcon(TComponent* owner, std::unique_ptr<TTrayShell> shell)
    : TComponent(owner),
      FShell(shell ? std::move(shell) : CreateDesktopTrayShell()),
      FIcon(std::make_unique<TIcon>()),
      FWindow(std::make_unique<QObject>()),
      FRetry(std::make_unique<QTimer>()) {
  FData.Wnd = this;
  FData.Icon = FIcon.get();
  FRetry->setInterval(RetryInterval);
  QObject::connect(FRetry.get(), &QTimer::timeout,
                   [this] { RunEventHandler([this] { RetryShow(); }); });
}

TTrayIcon::~TTrayIcon() { FShell->NotifyIcon(NIM_DELETE, FData); }

bool TTrayIcon::Retrying() const { return FRetry->isActive(); }

void TTrayIcon::SetVisible(bool value) {
  if (ComponentState().Contains(csDesigning)) {
    FVisible = value;
    return;
  }
  if (!value) FRetry->stop();
  if (!value && FVisible) HideIcon();
  if (value && !FVisible && !FRetry->isActive()) ShowIcon();
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = menu;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TTrayIcon::SetIcon(const TIcon& icon) {
  FIcon->Assign(icon);
  RefreshIcon();
}

void TTrayIcon::SetHint(std::string_view hint) {
  const std::size_t length = std::min(hint.size(), sizeof FData.Tip - 1);
  std::memcpy(FData.Tip, hint.data(), length);
  FData.Tip[length] = '\0';
  RefreshIcon();
}

void TTrayIcon::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TTrayIcon::ShowIcon() {
  FVisible = FShell->NotifyIcon(NIM_ADD, FData);
  if (!FVisible) {
    FRetryLogged = false;
    FRetry->start();
    return;
  }
  // An icon assigned right after showing must still reach the shell, hence the posted
  // refresh rather than a direct one.
  QMetaObject::invokeMethod(
      FWindow.get(), [this] { RunEventHandler([this] { WndProc(WM_TRAYREFRESH, 0, 0); }); },
      Qt::QueuedConnection);
}

// Told at the first retry, not at the first refusal: a panel that starts with the service
// usually comes within that time.
void TTrayIcon::RetryShow() {
  FVisible = FShell->NotifyIcon(NIM_ADD, FData);
  if (!FVisible) {
    if (Application && !std::exchange(FRetryLogged, true))
      Application->Log("",
                       "sem \xE1rea de notifica\xE7\xE3o; o \xED"
                       "cone ser\xE1 "
                       "adicionado quando houver uma");
    return;
  }
  FRetry->stop();
  if (FRetryLogged && Application)
    Application->Log("",
                     "\xED"
                     "cone adicionado \xE0 \xE1rea de notifica\xE7\xE3o");
}

void TTrayIcon::HideIcon() { FVisible = !FShell->NotifyIcon(NIM_DELETE, FData); }

void TTrayIcon::RefreshIcon() {
  FData.Icon = FIcon.get();
  if (FVisible) FShell->NotifyIcon(NIM_MODIFY, FData);
}

void TTrayIcon::PopupAtCursor() {
  if (!FPopupMenu) return;
  const QPoint cursor = QCursor::pos();
  FPopupMenu->Popup(cursor.x(), cursor.y());
}

intptr_t TTrayIcon::WndProc(uint32_t message, uintptr_t, intptr_t lParam) {
  if (message == WM_TRAYREFRESH) {
    RefreshIcon();
  } else if (message == WM_TRAYNOTIFY) {
    switch (lParam) {
      case WM_LBUTTONUP:
        if (OnClick) OnClick(this);
        break;
      case WM_LBUTTONDBLCLK:
        if (OnDblClick) OnDblClick(this);
        break;
      case WM_RBUTTONUP:
        PopupAtCursor();
        break;
      default:
        break;
    }
  }
  return 0;
}
