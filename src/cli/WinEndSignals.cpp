#include <windows.h>

#include <condition_variable>
#include <csignal>
#include <mutex>

#include "cli/EndSignals.h"

namespace trelvix::cli {
namespace {

std::mutex gLock;
std::condition_variable gArrived;
int gPending = 0;
bool gListening = false;
bool gWoken = false;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  {
    std::lock_guard lock(gLock);
    // Without a listener the console's own handling ends the process.
    if (!gListening) return FALSE;
    gPending = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  }
  gArrived.notify_all();
  // The listener ends the process; returning would let the system do it
  // first when the console closes.
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void HoldEndSignals() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ListenForEndSignals() {
  std::lock_guard lock(gLock);
  gListening = true;
}

int WaitEndSignal(std::chrono::nanoseconds wait) {
  std::unique_lock lock(gLock);
  gArrived.wait_for(lock, wait, [] { return gPending != 0 || gWoken; });
  gWoken = false;
  const int signal = gPending;
  gPending = 0;
  return signal;
}

void WakeEndSignalWait(std::thread&) {
  {
    std::lock_guard lock(gLock);
    gWoken = true;
    gListening = false;
  }
  gArrived.notify_all();
}

void EndAsSignal(int) {
  // What the console's own handling of Ctrl+C ends a program with.
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace trelvix::cli
