/*
 * Writes the whole datagram to the host through the endpoint, on the endpoint's own port.
 */
#include "shell/DatagramSender.h"

#include "net/UDPServer.h"

namespace trelvix::shell {

void TEndpointSender::Send(std::span<const std::uint8_t> datagram, const std::string& host) {
  FEndpoint.WriteBuffer(datagram, static_cast<int>(datagram.size()), host, FEndpoint.Port());
}

}  // namespace trelvix::shell
