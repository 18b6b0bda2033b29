// Window mode on Windows: a hidden window of the endpoint's own, to which
// Winsock posts WM_USER + 1 for each socket event (WSAAsyncSelect). Whatever
// runs the thread's message loop (Qt's event loop, or a plain one) delivers
// them on that thread, one at a time. Winsock already renews a read
// notification only after a receive call; the one thing added here is that a
// datagram the endpoint holds for its handler counts as received only when
// the handler reads it, as on every platform.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/SocketNotifier.h"

namespace trelvix::net {

class TWinNotificationWindow final : public TSocketNotifier {
 public:
  explicit TWinNotificationWindow(TWindowProc proc);
  ~TWinNotificationWindow() override;
  TWinNotificationWindow(const TWinNotificationWindow&) = delete;
  TWinNotificationWindow& operator=(const TWinNotificationWindow&) = delete;

  int Select(std::span<const TSocket> sockets, unsigned events) override;
  void ReceiveCalled(bool found) override;
  void SendBlocked() override;

  // The window (an HWND); 0 when it could not be made.
  std::uintptr_t Window() const { return FWindow; }
  // Read notifications that reached the window; lets a test see that nothing spins.
  long ReadMessages() const { return FReadMessages; }

  // The window procedure's work, for messages of this window.
  bool Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

 private:
  TWindowProc FProc;
  std::uintptr_t FWindow = 0;
  std::vector<TSocket> FSockets;
  bool FReadAllowed = true;
  bool FReadPaused = false;
  long FReadMessages = 0;
};

}  // namespace trelvix::net
