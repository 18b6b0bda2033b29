/*
 * Wraps one IPv4 datagram socket for a test's far side. The constructor creates and binds it with
 * broadcasting allowed and, when shared, address reuse; any failure leaves the descriptor at -1,
 * which Ok reports. Port, SendTo and Receive then work on that bound socket.
 */
#include "support/PlainUdp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trelvix::testing {

TPlainUdp::TPlainUdp(const std::string& address, std::uint16_t port, bool shared) {
  FFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (FFd < 0) return;
  int on = 1;
  ::setsockopt(FFd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // The reuse option only counts if set before bind, and every socket sharing the port must set
  // it.
  if (shared) ::setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = ::inet_addr(address.c_str());
  // Closing and resetting to -1 makes Ok() false and stops the destructor closing the descriptor
  // again.
  if (::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(FFd);
    FFd = -1;
  }
}

TPlainUdp::~TPlainUdp() {
  if (FFd >= 0) ::close(FFd);
}

// The forced variant can pass the system's buffer limit; its result goes unchecked.
void TPlainUdp::EnlargeQueue() {
  int bytes = 16 * 1024 * 1024;
  ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
}

// After binding port 0, this reads back the port the kernel chose.
std::uint16_t TPlainUdp::Port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

bool TPlainUdp::SendTo(const std::string& address, std::uint16_t port, const std::string& bytes) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = ::inet_addr(address.c_str());
  // A partial send counts as a failure.
  return ::sendto(FFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
         static_cast<ssize_t>(bytes.size());
}

bool TPlainUdp::Receive(std::string& bytes, std::string& fromAddress, int timeoutMs,
                        std::uint16_t* fromPort) {
  pollfd p{static_cast<int>(FFd), POLLIN, 0};
  // Zero (timeout) and negative (error) both return false without reading.
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  // Larger than any IPv4 UDP payload (at most 65507 bytes), so no datagram is cut short.
  char buf[70000];
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ssize_t n = ::recvfrom(FFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&a), &len);
  if (n < 0) return false;
  bytes.assign(buf, static_cast<size_t>(n));
  char text[INET_ADDRSTRLEN];
  fromAddress = ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  if (fromPort) *fromPort = ntohs(a.sin_port);
  return true;
}

}  // namespace trelvix::testing
