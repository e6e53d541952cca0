// The timer component: calls OnTimer on the main thread every Interval milliseconds while it is
// enabled, from the application's event loop (so only while the loop runs or messages are
// processed). An interval of 0 stops it, as the platform's timer did.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtti/Component.h"

class QTimer;

class TTimer : public TComponent {
public:
  // Enabled, with an interval of 1000 ms: it runs from its creation once OnTimer is set.
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Milliseconds between calls. Setting it starts the count again.
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t milliseconds);
  // True while the timer will fire: enabled, with an interval above 0, and an event loop to
  // fire from (an application object exists).
  bool Active() const;

  // Called with the timer as sender; an exception goes to the application's handler and the
  // timer goes on.
  std::function<void(TObject* sender)> OnTimer;

private:
  void UpdateTimer();

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  std::unique_ptr<QTimer> FTimer;
};
