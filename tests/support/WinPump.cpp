/*
 * PumpUntil and PumpFor drive the calling thread's Windows message queue. Each pump dispatches
 * every queued message, then blocks up to 10 ms for new input; PumpUntil checks its condition
 * between pumps until a deadline.
 */
#include "support/WinPump.h"

#include <chrono>

#include <windows.h>

namespace trelvix::testing {
namespace {

using TClock = std::chrono::steady_clock;

// Handles what is queued, then waits up to 10 ms for more.
void PumpOnce() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  const auto deadline = TClock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    // The condition is checked before the clock, so a condition that already holds returns true
    // even with a zero limit.
    if (TClock::now() > deadline) return false;
    PumpOnce();
  }
  return true;
}

void PumpFor(int ms) {
  const auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  while (TClock::now() < deadline) PumpOnce();
}

}  // namespace trelvix::testing
