#include "cli/OutsideEnd.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "cli/ExitCodes.h"
#include "devices/DeviceListText.h"

namespace trelvix::cli {
namespace {

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// The main thread may be blocked anywhere, in a write to standard error
// included: the text goes out directly.
void Say(const std::string& text) {
  // On a terminal a progress line may stand where the text would begin.
  const std::string shown = (::isatty(STDERR_FILENO) == 1 ? "\n" : "") +
                            devices::PrintableLines(text) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, shown.data(), shown.size());
}

}  // namespace

void TOutsideEnd::BlockSignals() {
  const sigset_t set = EndSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TOutsideEnd::TOutsideEnd(std::chrono::milliseconds limit, std::string timeoutMessage,
                         int timeoutExit) {
  FWatch = std::thread([this, limit, message = std::move(timeoutMessage), timeoutExit] {
    Watch(limit, message, timeoutExit);
  });
}

TOutsideEnd::~TOutsideEnd() {
  FDone = true;
  // The watch waits for a signal; this one, sent to its thread alone, only wakes it.
  ::pthread_kill(FWatch.native_handle(), SIGTERM);
  FWatch.join();
}

void TOutsideEnd::SetSent(const std::string& report) {
  std::lock_guard lock(FLock);
  FSent = report;
}

void TOutsideEnd::SetUndo(std::function<void()> undo) {
  std::lock_guard lock(FLock);
  FUndo = std::move(undo);
}

void TOutsideEnd::Watch(std::chrono::milliseconds limit, const std::string& timeoutMessage,
                        int timeoutExit) {
  const sigset_t set = EndSignals();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) End(0, timeoutMessage, timeoutExit);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec wait{static_cast<std::time_t>(seconds.count()),
                        static_cast<long>((left - seconds).count())};
    const int signal = ::sigtimedwait(&set, nullptr, &wait);
    if (FDone) return;
    if (signal > 0) End(signal, timeoutMessage, timeoutExit);
    // EAGAIN: the time is up, which the loop finds; EINTR: wait on.
  }
}

void TOutsideEnd::End(int signal, const std::string& timeoutMessage, int timeoutExit) {
  // A held step finishes first; the main thread gets no further than its next
  // Hold, which never returns.
  FLock.lock();
  if (FUndo) FUndo();
  if (signal == 0) {
    Say(FSent.empty() ? timeoutMessage : timeoutMessage + "\n" + FSent);
    std::_Exit(FSent.empty() ? timeoutExit : kExitRefused);
  }
  if (FSent.empty()) {
    // As before: the signal ends the program itself, and the shell sees so.
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
  }
  Say(std::string("trelvix-cli: interrupted (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
      ") after the write went out.\n" + FSent);
  std::_Exit(kExitRefused);
}

}  // namespace trelvix::cli
