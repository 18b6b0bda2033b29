// What the endpoint needs of the thing that tells it a socket is readable or
// writable: the notification window of window mode, or the worker thread of
// threaded mode. The rule it follows is the socket layer's: one read
// notification, then none until a receive call has been made; one write
// notification, then none until a send would have blocked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "net/SocketTypes.h"

namespace trelvix::net {

// A notification as the window procedure receives it.
struct TMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;  // the socket
  std::intptr_t LParam = 0;   // event in the low 16 bits, error code in the high 16 bits
  std::intptr_t Result = 0;
};

inline constexpr unsigned WM_QUERYENDSESSION = 0x0011;
inline constexpr unsigned WM_ENDSESSION = 0x0016;
inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_SOCKET_NOTIFY = WM_USER + 1;  // 1025

inline constexpr unsigned FD_READ = 1;
inline constexpr unsigned FD_WRITE = 2;

inline std::intptr_t MakeSelectLParam(unsigned event, int error) {
  return static_cast<std::intptr_t>(((static_cast<unsigned>(error) & 0xFFFFu) << 16) |
                                    (event & 0xFFFFu));
}
inline unsigned SelectEvent(std::intptr_t lParam) {
  return static_cast<unsigned>(lParam) & 0xFFFFu;
}
inline int SelectError(std::intptr_t lParam) {
  return static_cast<int>((static_cast<unsigned>(lParam) >> 16) & 0xFFFFu);
}

class TSocketNotifier {
 public:
  virtual ~TSocketNotifier() = default;
  // Ties the sockets to this notifier for `events` (FD_READ | FD_WRITE);
  // 0 ends every tie. The first socket is the one that sends: write
  // readiness is watched on it alone, and selecting it again keeps the state
  // of its notifications. Gives 0 or an error code.
  virtual int Select(std::span<const TSocket> sockets, unsigned events) = 0;
  // A receive call was made; `found` tells whether it met a datagram.
  virtual void ReceiveCalled(bool found) = 0;
  // A send would have blocked.
  virtual void SendBlocked() = 0;
};

using TWindowProc = std::function<void(TMessage&)>;
// Makes the notification window for an endpoint; its messages go to the procedure.
using TNotificationWindowFactory = std::function<std::unique_ptr<TSocketNotifier>(TWindowProc)>;

}  // namespace trelvix::net
