/*
 * Implements the end-signal calls with POSIX signal masks: SIGINT and SIGTERM are blocked, so they
 * stay pending until a thread collects them with sigtimedwait, and an end is then replayed as the
 * real signal.
 */
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "cli/EndSignals.h"

namespace trelvix::cli {
namespace {

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void HoldEndSignals() {
  const sigset_t set = EndSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ListenForEndSignals() {}

// The wait is split into whole seconds and the remaining nanoseconds, e.g. 1.5 s gives {1,
// 500000000}; a timeout or an error returns 0.
int WaitEndSignal(std::chrono::nanoseconds wait) {
  const sigset_t set = EndSignals();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
  const timespec limit{static_cast<std::time_t>(seconds.count()),
                       static_cast<long>((wait - seconds).count())};
  const int signal = ::sigtimedwait(&set, nullptr, &limit);
  return signal > 0 ? signal : 0;
}

void WakeEndSignalWait(std::thread& waiter) {
  // Sent to that thread alone, it ends its wait and nothing else.
  ::pthread_kill(waiter.native_handle(), SIGTERM);
}

// The default action is restored and the signal unblocked before it is raised; _Exit with 128 plus
// its number runs only if the raise did not end the process.
void EndAsSignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace trelvix::cli
