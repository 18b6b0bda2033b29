/*
 * Sends a datagram to one host on the endpoint's own port.
 */
#include "program/DatagramSender.h"

#include "net/UDPServer.h"

namespace trelvix::program {

int TEndpointSender::Send(std::span<const std::uint8_t> datagram, const std::string& host) {
  const int size = static_cast<int>(datagram.size());
  // Only a write of every byte gives 0; a short one reports SendError.
  return FEndpoint.WriteBuffer(datagram, size, host, FEndpoint.Port()) == size
             ? 0
             : FEndpoint.SendError();
}

}  // namespace trelvix::program
