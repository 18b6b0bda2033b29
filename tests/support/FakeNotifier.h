// A notifier that only records what the endpoint asks of it, and can refuse.
#pragma once

#include <memory>
#include <vector>

#include "net/SocketNotifier.h"

namespace trelvix::testing {

class TFakeNotifier : public net::TSocketNotifier {
 public:
  struct TSelect {
    size_t Sockets;
    unsigned Events;
  };
  int FailSelectWith = 0;  // code for every Select with events
  int FailCancelWith = 0;  // code for every Select that ends the ties
  std::vector<TSelect> Selects;
  int ReceiveCalls = 0;
  int SendBlockedCalls = 0;

  int Select(std::span<const net::TSocket> sockets, unsigned events) override {
    Selects.push_back({sockets.size(), events});
    return events == 0 ? FailCancelWith : FailSelectWith;
  }
  void ReceiveCalled(bool) override { ++ReceiveCalls; }
  void SendBlocked() override { ++SendBlockedCalls; }
};

// A window factory that hands out `notifier` (owned by the test) to one endpoint.
inline net::TNotificationWindowFactory FactoryFor(TFakeNotifier*& notifier) {
  return [&notifier](net::TWindowProc) -> std::unique_ptr<net::TSocketNotifier> {
    auto owned = std::make_unique<TFakeNotifier>();
    notifier = owned.get();
    return owned;
  };
}

}  // namespace trelvix::testing
