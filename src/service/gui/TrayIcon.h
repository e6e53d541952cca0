// TTrayIcon: an icon with a tip in the desktop's notification area whose mouse actions become
// events and a popup menu. It keeps the platform component's behaviour: a 63-character tip,
// Visible following what the shell answered, a refresh posted after showing. The shell is an
// interface, so tests put a double in place of the desktop's. An icon the shell refused to add
// is offered again every few seconds until it is taken or hidden, since a desktop's panel may
// start after the service or restart.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Icon.h"
#include "platform/rtti/Component.h"

class QObject;
class QTimer;
class TPopupMenu;
class TTrayIcon;

// The shell's operations on a notification icon.
enum TNotifyIconMessage { NIM_ADD, NIM_MODIFY, NIM_DELETE };

// Window messages the component's window handles, and the mouse messages the shell reports.
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_TRAYNOTIFY = WM_USER + 1;
inline constexpr uint32_t WM_TRAYREFRESH = WM_USER + 2;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;

// What the component hands the shell: who is called back, the picture and the tip (63
// characters and a terminating zero at most, as the shell's field holds).
struct TNotifyIconData {
  TTrayIcon* Wnd = nullptr;
  uint32_t ID = 0;
  uint32_t CallbackMessage = WM_TRAYNOTIFY;
  const TIcon* Icon = nullptr;
  char Tip[64] = {};
};

// The desktop's notification area. Mouse actions on an added icon come back as
// data.Wnd->WndProc(data.CallbackMessage, data.ID, mouse message).
class TTrayShell {
public:
  virtual ~TTrayShell() = default;
  // Adds, modifies or deletes the icon; false when the shell refused.
  virtual bool NotifyIcon(TNotifyIconMessage message, const TNotifyIconData& data) = 0;
};

// The notification area of the running desktop (Qt's system tray icon). Without a graphical
// application object or a notification area, every request is refused.
std::unique_ptr<TTrayShell> CreateDesktopTrayShell();

class TTrayIcon : public TComponent {
public:
  // Not visible, with an empty icon. shell defaults to the desktop's.
  explicit TTrayIcon(TComponent* owner, std::unique_ptr<TTrayShell> shell = nullptr);
  // Asks the shell to delete the icon, whether shown or not; a refusal is harmless.
  ~TTrayIcon() override;

  // Whether the icon is in the notification area. Setting it asks the shell to add or delete
  // the icon, and Visible becomes what the shell answered; at design time it is only stored.
  // A refused add is tried again every RetryInterval until taken, which is logged when a retry
  // was refused too; setting false stops that.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Shown on a right click; not owned, dropped when freed.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  // The picture shown, owned; setting copies icon.
  const TIcon& Icon() const { return *FIcon; }
  void SetIcon(const TIcon& icon);
  // The tip (ANSI); kept to its first 63 characters.
  std::string Hint() const { return FData.Tip; }
  void SetHint(std::string_view hint);

  std::function<void(TObject* sender)> OnDblClick;
  std::function<void(TObject* sender)> OnClick;

  // The component's window procedure: WM_TRAYREFRESH re-applies the icon, WM_TRAYNOTIFY with
  // a mouse message in lParam fires OnClick (left button up), OnDblClick (left double click)
  // or pops the menu up at the cursor (right button up); other messages return 0.
  intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

  static constexpr int RetryInterval = 5000;  // milliseconds
  // True while a refused add waits for its next try.
  bool Retrying() const;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void ShowIcon();
  void RetryShow();
  void HideIcon();
  void RefreshIcon();
  void PopupAtCursor();

  std::unique_ptr<TTrayShell> FShell;
  std::unique_ptr<TIcon> FIcon;
  TNotifyIconData FData;
  TPopupMenu* FPopupMenu = nullptr;
  bool FVisible = false;
  // Receives the messages the component posts to itself.
  std::unique_ptr<QObject> FWindow;
  // Offers a refused icon again.
  std::unique_ptr<QTimer> FRetry;
  bool FRetryLogged = false;
};
