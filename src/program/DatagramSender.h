// How the sequences send: one datagram to one host on the endpoint's port.
// The endpoint does it in the program; tests record what would have gone out.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace trelvix::net {
class TUDPServer;
}

namespace trelvix::program {

class TDatagramSender {
 public:
  virtual ~TDatagramSender() = default;
  // 0 when the datagram left, otherwise the endpoint's error code. Most
  // senders ignore it (a lost request is a missing reply); the search counts
  // what the platform refused and retries its broadcasts.
  virtual int Send(std::span<const std::uint8_t> datagram, const std::string& host) = 0;
};

// Sends through the endpoint's WriteBuffer to its own port.
class TEndpointSender : public TDatagramSender {
 public:
  explicit TEndpointSender(net::TUDPServer& endpoint) : FEndpoint(endpoint) {}
  int Send(std::span<const std::uint8_t> datagram, const std::string& host) override;

 private:
  net::TUDPServer& FEndpoint;
};

}  // namespace trelvix::program
