// Threaded mode: a worker that waits on a close event, the socket event and a
// one-second timer, and takes the socket's pending network events into a
// record of its own. The program itself runs the endpoint in window mode.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "net/SocketNotifier.h"

namespace trelvix::net {

class TCustomUDPSocket;

#if defined(_WIN32)
// An event or waitable timer (HANDLE, WSAEVENT).
using TWaitHandle = void*;
inline constexpr TWaitHandle kNoWaitHandle = nullptr;
#else
// An eventfd or timerfd descriptor.
using TWaitHandle = int;
inline constexpr TWaitHandle kNoWaitHandle = -1;
#endif

// The network events the worker has taken so far.
struct TNetworkEvents {
  unsigned Events = 0;  // FD_READ | FD_WRITE seen at least once
  long ReadCount = 0;
  long WriteCount = 0;
};

class TUdpSocketThread final : public TSocketNotifier {
 public:
  // Creates the close event, the socket event and the timer; the thread
  // itself starts only with Start.
  explicit TUdpSocketThread(TCustomUDPSocket& owner);
  ~TUdpSocketThread() override;

  void Start();
  // Marks the thread terminated and wakes it at once.
  void ReleaseThread();
  void WaitFor();
  bool Terminated() const { return FTerminated.load(); }

  int Select(std::span<const TSocket> sockets, unsigned events) override;
  void ReceiveCalled(bool found) override;
  void SendBlocked() override;

  TCustomUDPSocket& Owner;
  TNetworkEvents NetworkEvents() const;
  long TimerWakeups() const { return FTimerWakeups.load(); }

 private:
  void Execute();
  void Arm(unsigned events);
  void CloseHandles();

  TWaitHandle hCloseEvent = kNoWaitHandle;
  TWaitHandle hSyncTimer = kNoWaitHandle;
  TWaitHandle hSocketEvent = kNoWaitHandle;

  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<long> FTimerWakeups{0};

  mutable std::mutex FMutex;
  std::condition_variable FSelectSeen;
  std::vector<TSocket> FSockets;
  unsigned FArmed = 0;
  unsigned FSelectGeneration = 0;
  unsigned FSeenGeneration = 0;
  bool FRunning = false;
  TNetworkEvents FRecord;
};

}  // namespace trelvix::net
