#include "net/QtNotificationWindow.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>

#include "net/SocketErrors.h"

namespace trelvix::net {

TQtNotificationWindow::TQtNotificationWindow(TWindowProc proc) : FProc(std::move(proc)) {}

TQtNotificationWindow::~TQtNotificationWindow() {
  DropWatches();
}

void TQtNotificationWindow::DropWatches() {
  Retire(FWatches);
}

void TQtNotificationWindow::Retire(std::vector<TWatch>& watches) {
  // A watch may be the very notifier whose signal is running; such watches
  // are kept until the delivery has returned.
  for (TWatch& w : watches) {
    if (w.Read) w.Read->setEnabled(false);
    if (w.Write) w.Write->setEnabled(false);
    if (FDelivering > 0) FRetired.push_back(std::move(w));
  }
  watches.clear();
}

int TQtNotificationWindow::Select(std::span<const TSocket> sockets, unsigned events) {
  ++FGeneration;
  if (events == 0 || sockets.empty()) {
    DropWatches();
    return 0;
  }
  if (!QAbstractEventDispatcher::instance(QThread::currentThread())) return WSAEINVAL;

  // Selecting the same sending socket again (to add receivers) must not
  // repeat its write notification, so its watches are kept as they are.
  if (FWatches.empty() || FWatches.front().Socket != sockets.front()) {
    DropWatches();
    FReadAllowed = true;
    FReadPaused = false;
  }
  std::vector<TWatch> kept = std::move(FWatches);
  FWatches.clear();
  for (size_t i = 0; i < sockets.size(); ++i) {
    TSocket s = sockets[i];
    auto same =
        std::find_if(kept.begin(), kept.end(), [s](const TWatch& w) { return w.Socket == s; });
    if (same != kept.end()) {
      FWatches.push_back(std::move(*same));
      kept.erase(same);
      continue;
    }
    TWatch w{s, nullptr, nullptr};
    auto fd = static_cast<qintptr>(s);
    if (events & FD_READ) {
      w.Read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      w.Read->setEnabled(!FReadPaused);
      QObject::connect(w.Read.get(), &QSocketNotifier::activated, this,
                       [this, s] { OnReadable(s); });
    }
    // Only the first socket sends; the others exist to receive broadcasts.
    if ((events & FD_WRITE) && i == 0) {
      w.Write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
      QObject::connect(w.Write.get(), &QSocketNotifier::activated, this,
                       [this, s] { OnWritable(s); });
    }
    FWatches.push_back(std::move(w));
  }
  Retire(kept);  // the sockets no longer selected
  return 0;
}

void TQtNotificationWindow::SetReadWatches(bool enabled) {
  for (TWatch& w : FWatches) {
    if (w.Read) w.Read->setEnabled(enabled);
  }
}

void TQtNotificationWindow::Deliver(unsigned event, TSocket socket) {
  TMessage m;
  m.Msg = WM_SOCKET_NOTIFY;
  m.WParam = static_cast<std::uintptr_t>(socket);
  m.LParam = MakeSelectLParam(event, 0);
  ++FDelivering;
  FProc(m);
  if (--FDelivering == 0) FRetired.clear();
}

void TQtNotificationWindow::OnReadable(TSocket socket) {
  ++FReadWakeups;
  if (!FReadAllowed) {
    FReadPaused = true;
    SetReadWatches(false);
    return;
  }
  const unsigned generation = FGeneration;
  for (int i = 0; i < kReadBurst; ++i) {
    FReadAllowed = false;
    FLastReceiveFound = false;
    Deliver(FD_READ, socket);
    // Go on while the handler's receive met a datagram: more may be queued,
    // and the next notification is due. A miss means the queue is empty.
    if (generation != FGeneration || !FReadAllowed || !FLastReceiveFound) break;
  }
}

void TQtNotificationWindow::OnWritable(TSocket socket) {
  for (TWatch& w : FWatches) {
    if (w.Socket == socket && w.Write) w.Write->setEnabled(false);
  }
  Deliver(FD_WRITE, socket);
}

void TQtNotificationWindow::ReceiveCalled(bool found) {
  FReadAllowed = true;
  FLastReceiveFound = found;
  if (FReadPaused) {
    FReadPaused = false;
    SetReadWatches(true);
  }
}

void TQtNotificationWindow::SendBlocked() {
  for (TWatch& w : FWatches) {
    if (w.Write) w.Write->setEnabled(true);
  }
}

}  // namespace trelvix::net
