// The timer over QTimer. The Qt timer is made when it first has to run, so components that own
// a timer can exist without an application object (they never fire then).
#include "platform/gui/ExtCtrls.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/gui/QtBridge.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t milliseconds) {
  FInterval = milliseconds;
  UpdateTimer();
}

bool TTimer::Active() const { return FTimer && FTimer->isActive(); }

void TTimer::UpdateTimer() {
  if (!FEnabled || FInterval == 0 || !QCoreApplication::instance()) {
    if (FTimer) FTimer->stop();
    return;
  }
  if (!FTimer) {
    FTimer = std::make_unique<QTimer>();
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
      RunEventHandler([this] {
        if (OnTimer) OnTimer(this);
      });
    });
  }
  // Qt counts in a signed int; a longer interval than it holds is as good as never.
  FTimer->start(int(std::min<uint32_t>(FInterval, std::numeric_limits<int>::max())));
}
