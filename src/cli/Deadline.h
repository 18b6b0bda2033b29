// The overall deadline of one trelvix-cli command. Whatever the command waits
// for when the time is up (a reply, the event loop, an answer typed at the
// terminal), the program says so and ends with the given exit code, so that a
// script is never left waiting for good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace trelvix::cli {

class TDeadline {
 public:
  TDeadline(std::chrono::milliseconds limit, std::string message, int exitCode);
  // The command ended in time.
  ~TDeadline();
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;

 private:
  std::mutex FLock;
  std::condition_variable FEnded;
  bool FDone = false;
  std::thread FWatch;
};

}  // namespace trelvix::cli
