#include "cli/OutsideEnd.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli/EndSignals.h"
#include "cli/ExitCodes.h"
#include "devices/DeviceListText.h"

namespace trelvix::cli {
namespace {

// The main thread may be blocked anywhere, in a write to standard error
// included: the text goes out directly.
void Say(const std::string& text) {
  // On a terminal a progress line may stand where the text would begin.
  const std::string shown = (::isatty(STDERR_FILENO) == 1 ? "\n" : "") +
                            devices::PrintableLines(text) + "\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, shown.data(), shown.size());
}

}  // namespace

void TOutsideEnd::BlockSignals() {
  HoldEndSignals();
}

TOutsideEnd::TOutsideEnd(std::chrono::milliseconds limit, std::string timeoutMessage,
                         int timeoutExit) {
  FWatch = std::thread([this, limit, message = std::move(timeoutMessage), timeoutExit] {
    Watch(limit, message, timeoutExit);
  });
}

TOutsideEnd::~TOutsideEnd() {
  FDone = true;
  WakeEndSignalWait(FWatch);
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
  ListenForEndSignals();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) End(0, timeoutMessage, timeoutExit);
    const int signal = WaitEndSignal(left);
    if (FDone) return;
    if (signal != 0) End(signal, timeoutMessage, timeoutExit);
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
  // Nothing sent: the signal ends the program as it always did.
  if (FSent.empty()) EndAsSignal(signal);
  Say(std::string("trelvix-cli: interrupted (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
      ") after the write went out.\n" + FSent);
  std::_Exit(kExitRefused);
}

}  // namespace trelvix::cli
