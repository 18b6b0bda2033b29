/*
 * Runs the POSIX worker for threaded mode. It polls an eventfd for closing, an eventfd for socket
 * changes, a one-second timerfd and the selected sockets. Select and Arm change state shared under
 * FMutex, then signal the socket eventfd so the worker rebuilds its poll set; Select also waits
 * until the worker has taken the new set. When an armed event is ready, the worker disarms it and
 * counts it in FRecord, so each event is taken once until ReceiveCalled or SendBlocked arms it
 * again.
 */
#include "net/UdpSocketThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace trelvix::net {
namespace {

// This is the poll time-out, so the worker checks FTerminated at least once a second even if
// nothing signals it.
constexpr int kWaitMs = 1000;

// Adding 1 to the counter makes the eventfd readable; further signals before a Reset only raise
// the count.
void Signal(int fd) {
  std::uint64_t one = 1;
  (void)!::write(fd, &one, sizeof one);
}

// Reading a nonblocking eventfd returns the count and sets it to zero, so poll stops reporting it;
// on a zero count the read fails without waiting.
void Reset(int fd) {
  std::uint64_t value = 0;
  (void)!::read(fd, &value, sizeof value);
}

}  // namespace

TUdpSocketThread::TUdpSocketThread(TCustomUDPSocket& owner) : Owner(owner) {
  hSocketEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  hCloseEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  hSyncTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
}

// The worker is joined before its descriptors are closed, so it never polls a closed number.
TUdpSocketThread::~TUdpSocketThread() {
  ReleaseThread();
  WaitFor();
  CloseHandles();
}

void TUdpSocketThread::CloseHandles() {
  for (int* fd : {&hSyncTimer, &hCloseEvent, &hSocketEvent}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

// FRunning is set before the thread exists, so a Select made just after Start waits for the
// worker's first pass instead of returning at once.
void TUdpSocketThread::Start() {
  if (FThread.joinable()) return;
  {
    std::lock_guard lock(FMutex);
    FRunning = true;
  }
  FThread = std::thread([this] { Execute(); });
}

void TUdpSocketThread::ReleaseThread() {
  // Only the first call signals; later calls and the destructor's call do nothing.
  if (FTerminated.exchange(true)) return;
  if (hCloseEvent >= 0) Signal(hCloseEvent);
}

void TUdpSocketThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

int TUdpSocketThread::Select(std::span<const TSocket> sockets, unsigned events) {
  std::unique_lock lock(FMutex);
  // The first socket is the sender. If it stays the same, any arming already held is kept;
  // otherwise FArmed is replaced by events. Zero events clears both the sockets and the arming.
  bool sameSender = !FSockets.empty() && !sockets.empty() && FSockets.front() == sockets.front();
  FSockets.assign(sockets.begin(), sockets.end());
  if (events == 0) FSockets.clear();
  if (!sameSender || events == 0) FArmed = events;
  const unsigned generation = ++FSelectGeneration;
  if (hSocketEvent >= 0) Signal(hSocketEvent);
  // The caller may close the old sockets next; the worker must have let go
  // of them first, or it could poll a number that now names another file.
  FSelectSeen.wait_for(lock, std::chrono::seconds(2),
                       [&] { return !FRunning || FSeenGeneration == generation; });
  // Returns 0 whether the worker confirmed the change or the two-second wait ran out.
  return 0;
}

void TUdpSocketThread::Arm(unsigned events) {
  std::lock_guard lock(FMutex);
  // If every requested bit is already armed, the worker is not woken.
  if ((FArmed & events) == events) return;
  FArmed |= events;
  if (hSocketEvent >= 0) Signal(hSocketEvent);
}

void TUdpSocketThread::ReceiveCalled(bool) {
  Arm(FD_READ);
}

void TUdpSocketThread::SendBlocked() {
  Arm(FD_WRITE);
}

TNetworkEvents TUdpSocketThread::NetworkEvents() const {
  std::lock_guard lock(FMutex);
  return FRecord;
}

void TUdpSocketThread::Execute() {
  // If the worker was released before it ran, it skips the loop but still clears FRunning.
  if (!FTerminated.load()) {
    itimerspec period{};
    // A zero it_value would leave the timer disarmed, so 1 ns makes the first expiry immediate.
    period.it_value.tv_nsec = 1;  // first due at once
    period.it_interval.tv_sec = 1;
    ::timerfd_settime(hSyncTimer, 0, &period, nullptr);

    std::vector<pollfd> fds;
    while (!FTerminated.load()) {
      // Slots 0 to 2 are fixed, and sockets start at slot 3; the indexes below depend on this
      // layout.
      fds.assign({{hCloseEvent, POLLIN, 0}, {hSocketEvent, POLLIN, 0}, {hSyncTimer, POLLIN, 0}});
      {
        std::lock_guard lock(FMutex);
        // While nothing is armed, no socket is polled, so a waiting datagram that no one asked for
        // cannot wake the loop again and again.
        short wanted = static_cast<short>(((FArmed & FD_READ) ? POLLIN : 0) |
                                          ((FArmed & FD_WRITE) ? POLLOUT : 0));
        // Write readiness only on the sending socket, the first one.
        for (size_t i = 0; wanted != 0 && i < FSockets.size(); ++i) {
          short events = i == 0 ? wanted : static_cast<short>(wanted & POLLIN);
          fds.push_back({static_cast<int>(FSockets[i]), events, 0});
        }
        // Publishing the generation after copying the sockets confirms that the worker now polls
        // only the new set.
        FSeenGeneration = FSelectGeneration;
      }
      FSelectSeen.notify_all();

      int ready = ::poll(fds.data(), fds.size(), kWaitMs);
      if (FTerminated.load() || (ready > 0 && fds[0].revents)) {
        Reset(hCloseEvent);
        break;
      }
      if (ready <= 0) continue;  // time-out, or interrupted

      // A wake from the socket eventfd alone also counts, so its counter gets reset.
      bool socketReady = fds[1].revents != 0;
      for (size_t i = 3; i < fds.size(); ++i)
        socketReady |= (fds[i].revents & (POLLIN | POLLOUT)) != 0;
      if (socketReady) {
        Reset(hSocketEvent);
        // Take the pending events; each stays quiet until renewed by a
        // receive call or a blocked send, as the socket layer's events do.
        std::lock_guard lock(FMutex);
        for (size_t i = 3; i < fds.size(); ++i) {
          if ((fds[i].revents & POLLIN) && (FArmed & FD_READ)) {
            FArmed &= ~FD_READ;
            FRecord.Events |= FD_READ;
            ++FRecord.ReadCount;
          }
          // Slot 3 holds the sending socket, the only one polled for POLLOUT.
          if (i == 3 && (fds[i].revents & POLLOUT) && (FArmed & FD_WRITE)) {
            FArmed &= ~FD_WRITE;
            FRecord.Events |= FD_WRITE;
            ++FRecord.WriteCount;
          }
        }
      }
      // Reading the timerfd clears its expiry count; without the read, poll would report it on
      // every pass.
      if (fds[2].revents) {
        Reset(hSyncTimer);
        ++FTimerWakeups;
      }
    }
    itimerspec off{};
    ::timerfd_settime(hSyncTimer, 0, &off, nullptr);
  }
  // FRunning is cleared and waiters are woken, so a Select that is waiting returns at once instead
  // of after two seconds.
  std::lock_guard lock(FMutex);
  FRunning = false;
  FSelectSeen.notify_all();
}

}  // namespace trelvix::net
