#include "devices/TcpPortOneConnector.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "net/IpText.h"

namespace trelvix::devices {

void TTcpPortOneConnector::Connect(const std::string& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(1);
  to.sin_addr.s_addr = net::InetAddr(address);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 &&
      errno == EINPROGRESS) {
    // Whatever ends the attempt (answer, refusal, unreachable or the limit)
    // is as good as any other: the request has gone out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLimitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno == EINTR) continue;
      break;
    }
  }
  ::close(fd);
}

}  // namespace trelvix::devices
