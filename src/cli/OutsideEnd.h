// What ends one trelvix-cli command from outside: its --timeout deadline, or
// SIGINT or SIGTERM. Whatever the command waits for at that moment (a reply,
// the event loop, an answer typed at the terminal, a connection attempt), a
// thread of its own takes the end, undoes what must not outlive the run and
// ends the process, so that a script is never left waiting for good.
//
// Before a write went out a signal ends the program as it always did (by the
// signal) and the deadline says that it gave up. Once a write went out the
// controller may have taken it: the end then also says what was sent to which
// controller and where it may answer now, and the exit code is 1 either way.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace trelvix::cli {

class TOutsideEnd {
 public:
  // SIGINT and SIGTERM wait for the watch instead of ending the process at
  // once (see EndSignals.h). Before any other thread exists.
  static void BlockSignals();

  // Gives up after `limit` with `timeoutMessage` and exit code `timeoutExit`.
  TOutsideEnd(std::chrono::milliseconds limit, std::string timeoutMessage, int timeoutExit);
  // The command ended by itself.
  ~TOutsideEnd();
  TOutsideEnd(const TOutsideEnd&) = delete;
  TOutsideEnd& operator=(const TOutsideEnd&) = delete;

  // What went out, said on an end from outside from now on; empty: nothing.
  void SetSent(const std::string& report);
  // Done on every end from outside from now on, before anything is said.
  void SetUndo(std::function<void()> undo);
  // Runs `step` whole before an end from outside may undo: the undo then
  // sees what the step did (an ARP entry added is one to remove).
  template <typename F>
  auto Hold(F step) {
    std::lock_guard lock(FLock);
    return step();
  }

 private:
  void Watch(std::chrono::milliseconds limit, const std::string& timeoutMessage, int timeoutExit);
  [[noreturn]] void End(int signal, const std::string& timeoutMessage, int timeoutExit);

  std::mutex FLock;
  std::string FSent;
  std::function<void()> FUndo;
  std::atomic<bool> FDone = false;
  std::thread FWatch;
};

}  // namespace trelvix::cli
