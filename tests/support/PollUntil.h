// Waits until a condition holds or a limit passes, for tests without an event
// loop that watch another process (a simulator restarting under a new
// address). False on timeout: the caller asserts on it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace trelvix::testing {

inline bool PollUntil(const std::function<bool()>& done, int limitMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace trelvix::testing
