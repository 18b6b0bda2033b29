// Threaded mode on Windows: the worker waits on the close event, the socket
// event (WSAEventSelect) and an auto-reset waitable timer with
// WaitForMultipleObjects, in that order, and at most a second at a time.
// Winsock renews a network event only after a receive call or a blocked send,
// so the worker only takes what it is given.
#include "net/UdpSocketThread.h"

#include <algorithm>

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

#include <windows.h>

namespace trelvix::net {
namespace {

constexpr DWORD kWaitMs = 1000;
constexpr LONG kTimerPeriodMs = 1000;

HANDLE Native(TWaitHandle h) {
  return static_cast<HANDLE>(h);
}

}  // namespace

TUdpSocketThread::TUdpSocketThread(TCustomUDPSocket& owner) : Owner(owner) {
  hSocketEvent = ::WSACreateEvent();
  hCloseEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  hSyncTimer = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

TUdpSocketThread::~TUdpSocketThread() {
  ReleaseThread();
  WaitFor();
  CloseHandles();
}

void TUdpSocketThread::CloseHandles() {
  if (hSyncTimer) ::CloseHandle(Native(hSyncTimer));
  if (hCloseEvent) ::CloseHandle(Native(hCloseEvent));
  if (hSocketEvent) ::WSACloseEvent(Native(hSocketEvent));
  hSyncTimer = hCloseEvent = hSocketEvent = kNoWaitHandle;
}

void TUdpSocketThread::Start() {
  if (FThread.joinable()) return;
  FThread = std::thread([this] { Execute(); });
}

void TUdpSocketThread::ReleaseThread() {
  if (FTerminated.exchange(true)) return;
  if (hCloseEvent) ::SetEvent(Native(hCloseEvent));
}

void TUdpSocketThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

int TUdpSocketThread::Select(std::span<const TSocket> sockets, unsigned events) {
  // The lock keeps the worker off the sockets while their ties change: the
  // caller may close them next.
  std::lock_guard lock(FMutex);
  int error = 0;
  for (TSocket old : FSockets) {
    const bool kept =
        events != 0 && std::find(sockets.begin(), sockets.end(), old) != sockets.end();
    if (!kept && ::WSAEventSelect(static_cast<SOCKET>(old), Native(hSocketEvent), 0) != 0 &&
        error == 0) {
      error = ::WSAGetLastError();
    }
  }
  FSockets.clear();
  if (events == 0) return error;
  for (TSocket s : sockets) {
    if (::WSAEventSelect(static_cast<SOCKET>(s), Native(hSocketEvent), static_cast<long>(events)) !=
        0) {
      return ::WSAGetLastError();
    }
    FSockets.push_back(s);
  }
  return 0;
}

void TUdpSocketThread::Arm(unsigned) {
  // Winsock renews the events itself.
}

void TUdpSocketThread::ReceiveCalled(bool) {}

void TUdpSocketThread::SendBlocked() {}

TNetworkEvents TUdpSocketThread::NetworkEvents() const {
  std::lock_guard lock(FMutex);
  return FRecord;
}

void TUdpSocketThread::Execute() {
  if (FTerminated.load()) return;
  LARGE_INTEGER due{};
  due.QuadPart = -1;  // relative, in 100 ns: first due at once
  ::SetWaitableTimer(Native(hSyncTimer), &due, kTimerPeriodMs, nullptr, nullptr, FALSE);

  const HANDLE waits[] = {Native(hCloseEvent), Native(hSocketEvent), Native(hSyncTimer)};
  while (!FTerminated.load()) {
    const DWORD woke = ::WaitForMultipleObjects(3, waits, FALSE, kWaitMs);
    if (FTerminated.load() || woke == WAIT_OBJECT_0) {
      ::ResetEvent(Native(hCloseEvent));
      break;
    }
    if (woke == WAIT_FAILED) break;  // a handle is missing: waiting again would only spin
    if (woke == WAIT_OBJECT_0 + 1) {
      ::WSAResetEvent(Native(hSocketEvent));
      std::lock_guard lock(FMutex);
      for (TSocket s : FSockets) {
        WSANETWORKEVENTS taken{};
        if (::WSAEnumNetworkEvents(static_cast<SOCKET>(s), Native(hSocketEvent), &taken) != 0) {
          continue;
        }
        if (taken.lNetworkEvents & FD_READ) {
          FRecord.Events |= FD_READ;
          ++FRecord.ReadCount;
        }
        if (taken.lNetworkEvents & FD_WRITE) {
          FRecord.Events |= FD_WRITE;
          ++FRecord.WriteCount;
        }
      }
    } else if (woke == WAIT_OBJECT_0 + 2) {
      ++FTimerWakeups;  // the timer resets itself as the wait takes it
    }
  }
  ::CancelWaitableTimer(Native(hSyncTimer));
}

}  // namespace trelvix::net
