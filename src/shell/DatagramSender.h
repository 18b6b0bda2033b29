// How the sequences send: one datagram to one host on the endpoint's port.
// The endpoint does it in the program; tests record what would have gone out.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace trelvix::net {
class TUDPServer;
}

namespace trelvix::shell {

class TDatagramSender {
 public:
  virtual ~TDatagramSender() = default;
  // The result is not examined by any sender: a lost request is a missing reply.
  virtual void Send(std::span<const std::uint8_t> datagram, const std::string& host) = 0;
};

// Sends through the endpoint's WriteBuffer to its own port.
class TEndpointSender : public TDatagramSender {
 public:
  explicit TEndpointSender(net::TUDPServer& endpoint) : FEndpoint(endpoint) {}
  void Send(std::span<const std::uint8_t> datagram, const std::string& host) override;

 private:
  net::TUDPServer& FEndpoint;
};

}  // namespace trelvix::shell
