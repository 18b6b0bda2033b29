// Window mode on Qt: socket readiness reaches the endpoint's window procedure
// on the thread that runs the event loop, as WM_USER + 1 messages. Qt watches
// sockets level-triggered, so the one-notification-per-receive rule is kept
// here: no receive call since the last read notification means the watch is
// paused rather than fired again, which keeps an unread queue from spinning.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <vector>

#include "net/SocketNotifier.h"

namespace trelvix::net {

class TQtNotificationWindow final : public QObject, public TSocketNotifier {
 public:
  // Read notifications delivered in a row, at most, before the event loop
  // gets its turn again (timers and input must not starve under a flood).
  static constexpr int kReadBurst = 64;

  explicit TQtNotificationWindow(TWindowProc proc);
  ~TQtNotificationWindow() override;

  int Select(std::span<const TSocket> sockets, unsigned events) override;
  void ReceiveCalled(bool found) override;
  void SendBlocked() override;

  // How often a read watch woke the loop; lets a test see that nothing spins.
  long ReadWakeups() const { return FReadWakeups; }

 private:
  struct TWatch {
    TSocket Socket;
    std::unique_ptr<QSocketNotifier> Read;
    std::unique_ptr<QSocketNotifier> Write;
  };

  void OnReadable(TSocket socket);
  void OnWritable(TSocket socket);
  void Deliver(unsigned event, TSocket socket);
  void SetReadWatches(bool enabled);
  void DropWatches();
  void Retire(std::vector<TWatch>& watches);

  TWindowProc FProc;
  std::vector<TWatch> FWatches;
  std::vector<TWatch> FRetired;
  int FDelivering = 0;
  // Bumped by every Select, so a delivery can tell that its watches are gone.
  unsigned FGeneration = 0;
  bool FReadAllowed = true;
  bool FReadPaused = false;
  bool FLastReceiveFound = false;
  long FReadWakeups = 0;
};

}  // namespace trelvix::net
