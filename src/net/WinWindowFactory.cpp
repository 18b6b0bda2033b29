// Window mode on Windows: Winsock's own window notifications.
#include <memory>
#include <utility>

#include "net/CustomUDPSocket.h"
#include "net/WinNotificationWindow.h"

namespace trelvix::net {

TNotificationWindowFactory TCustomUDPSocket::DefaultWindowFactory() {
  return [](TWindowProc proc) -> std::unique_ptr<TSocketNotifier> {
    return std::make_unique<TWinNotificationWindow>(std::move(proc));
  };
}

}  // namespace trelvix::net
