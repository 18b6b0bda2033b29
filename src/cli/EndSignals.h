// The signals that end a command from outside, as this platform delivers
// them: SIGINT and SIGTERM on POSIX; Ctrl+C (SIGINT) and Ctrl+Break or the
// console closing (SIGTERM) on Windows. One thread waits for them, so that
// the command can still say what it did before the process ends.
#pragma once

#include <chrono>
#include <thread>

namespace trelvix::cli {

// From now on the signals wait for WaitEndSignal instead of ending the
// process. Before any other thread is started, which inherits it.
void HoldEndSignals();
// Marks the thread that calls WaitEndSignal, for WakeEndSignalWait.
void ListenForEndSignals();
// The next signal within `wait`; 0 when none came or the wait was woken.
int WaitEndSignal(std::chrono::nanoseconds wait);
// Ends a wait of the thread `waiter`, from another thread.
void WakeEndSignalWait(std::thread& waiter);
// Ends the process as the signal would have ended it, had it not been held.
[[noreturn]] void EndAsSignal(int signal);

}  // namespace trelvix::cli
