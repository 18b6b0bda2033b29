#include "cli/Deadline.h"

#include <unistd.h>

#include <cstdlib>

namespace trelvix::cli {

TDeadline::TDeadline(std::chrono::milliseconds limit, std::string message, int exitCode) {
  FWatch = std::thread([this, limit, message = std::move(message) + "\n", exitCode] {
    std::unique_lock lock(FLock);
    if (FEnded.wait_for(lock, limit, [this] { return FDone; })) return;
    // The main thread may be blocked anywhere, a terminal read included: the
    // message is written directly and the process ends from here.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    std::_Exit(exitCode);
  });
}

TDeadline::~TDeadline() {
  {
    std::lock_guard lock(FLock);
    FDone = true;
  }
  FEnded.notify_all();
  FWatch.join();
}

}  // namespace trelvix::cli
