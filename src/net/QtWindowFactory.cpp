// Window mode where the event loop is Qt's: readiness through QSocketNotifier.
#include <memory>
#include <utility>

#include "net/CustomUDPSocket.h"
#include "net/QtNotificationWindow.h"

namespace trelvix::net {

TNotificationWindowFactory TCustomUDPSocket::DefaultWindowFactory() {
  return [](TWindowProc proc) -> std::unique_ptr<TSocketNotifier> {
    return std::make_unique<TQtNotificationWindow>(std::move(proc));
  };
}

}  // namespace trelvix::net
