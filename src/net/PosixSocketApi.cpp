#include "net/PosixSocketApi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "net/PosixErrorMap.h"
#include "net/SocketErrors.h"

namespace trelvix::net {
namespace {

thread_local int tLastError = 0;

// The largest UDP payload over IPv4: 65535 less the IP and UDP headers.
constexpr int kMaxUdpPayload = 65507;

int Fd(TSocket s) {
  return static_cast<int>(s);
}

sockaddr_in ToNative(const TSockAddrIn& a) {
  sockaddr_in n{};
  n.sin_family = AF_INET;
  n.sin_port = a.sin_port;
  n.sin_addr.s_addr = a.sin_addr;
  return n;
}

TSockAddrIn FromNative(const sockaddr_in& n) {
  TSockAddrIn a;
  a.sin_family = kAfInet;
  a.sin_port = n.sin_port;
  a.sin_addr = n.sin_addr.s_addr;
  return a;
}

}  // namespace

int TPosixSocketApi::Fail(int code) {
  tLastError = code;
  return -1;
}

int TPosixSocketApi::FailFromErrno() {
  return Fail(CodeFromErrno(errno));
}

int TPosixSocketApi::LastError() const {
  return tLastError;
}

int TPosixSocketApi::Startup(TSocketLayerInfo& info) {
  // BSD sockets need no start-up; report what the endpoint can count on.
  info.Version = "2.2";
  info.Description = "POSIX sockets";
  info.SystemStatus = "Running";
  rlimit files{};
  rlim_t open = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
  info.MaxSockets = static_cast<int>(std::min<rlim_t>(open, 0xFFFF));
  info.MaxUDPSize = kMaxUdpPayload;
  return 0;
}

int TPosixSocketApi::Cleanup() {
  return 0;
}

TSocket TPosixSocketApi::Socket() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    FailFromErrno();
    return INVALID_SOCKET_HANDLE;
  }
  return static_cast<TSocket>(fd);
}

int TPosixSocketApi::CloseSocket(TSocket s) {
  return ::close(Fd(s)) == 0 ? 0 : FailFromErrno();
}

int TPosixSocketApi::SetBroadcast(TSocket s) {
  int on = -1;
  return ::setsockopt(Fd(s), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 ? 0 : FailFromErrno();
}

int TPosixSocketApi::SetNonBlocking(TSocket s) {
  int flags = ::fcntl(Fd(s), F_GETFL);
  if (flags < 0 || ::fcntl(Fd(s), F_SETFL, flags | O_NONBLOCK) < 0) return FailFromErrno();
  return 0;
}

int TPosixSocketApi::MaxMessageSize(TSocket, int& size) {
  // No socket option tells this here; it is fixed by the protocol.
  size = kMaxUdpPayload;
  return 0;
}

void TPosixSocketApi::EnlargeReceiveBuffer(TSocket s, int bytes) {
  // SO_RCVBUFFORCE passes the system-wide cap when we hold the right to;
  // otherwise SO_RCVBUF is clamped to that cap, which is still more than nothing.
  if (::setsockopt(Fd(s), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
  (void)::setsockopt(Fd(s), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int TPosixSocketApi::Bind(TSocket s, const TSockAddrIn& local) {
  sockaddr_in n = ToNative(local);
  return ::bind(Fd(s), reinterpret_cast<const sockaddr*>(&n), sizeof n) == 0 ? 0 : FailFromErrno();
}

int TPosixSocketApi::ShutdownSend(TSocket s) {
  return ::shutdown(Fd(s), SHUT_WR) == 0 ? 0 : FailFromErrno();
}

int TPosixSocketApi::SendTo(TSocket s, const void* data, int size, const TSockAddrIn& to) {
  sockaddr_in n = ToNative(to);
  // Linux tells a UDP sender that a datagram was dropped for want of a
  // neighbour entry (the table is full) only with IP_RECVERR; without it the
  // send reads as done. It is on for this call only: left on, the socket
  // would also queue every ICMP error that comes back, to be read apart.
  SetReceiveErrors(s, true);
  ssize_t r = ::sendto(Fd(s), data, static_cast<size_t>(size), MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&n), sizeof n);
  const int sendErrno = errno;
  SetReceiveErrors(s, false);
  if (r < 0) return Fail(CodeFromErrno(sendErrno));
  return static_cast<int>(r);
}

void TPosixSocketApi::SetReceiveErrors(TSocket s, bool on) {
  int value = on ? 1 : 0;
  (void)::setsockopt(Fd(s), IPPROTO_IP, IP_RECVERR, &value, sizeof value);
  if (on) return;
  // Switching it off drops the queued ICMP errors; an error that arrived
  // meanwhile would still fail the next receive, so it is taken here.
  int pending = 0;
  socklen_t length = sizeof pending;
  (void)::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &pending, &length);
}

int TPosixSocketApi::RecvFrom(TSocket s, void* buf, int size, bool peek, TSockAddrIn& from,
                              int* fullSize) {
  sockaddr_in n{};
  socklen_t len = sizeof n;
  // MSG_TRUNC makes the call give the datagram's real length, so a datagram
  // that does not fit is told apart from one that fills the buffer exactly.
  int flags = MSG_TRUNC | (peek ? MSG_PEEK : 0);
  ssize_t r = ::recvfrom(Fd(s), buf, static_cast<size_t>(size), flags,
                         reinterpret_cast<sockaddr*>(&n), &len);
  if (r < 0) return FailFromErrno();
  from = FromNative(n);
  if (fullSize) *fullSize = static_cast<int>(r);
  if (r > size) return Fail(WSAEMSGSIZE);
  return static_cast<int>(r);
}

int TPosixSocketApi::Recv(TSocket s, void* buf, int size) {
  ssize_t r = ::recv(Fd(s), buf, static_cast<size_t>(size), MSG_DONTWAIT);
  return r < 0 ? FailFromErrno() : static_cast<int>(r);
}

int TPosixSocketApi::BytesWaiting(TSocket s, unsigned long& bytes) {
  int n = 0;
  if (::ioctl(Fd(s), FIONREAD, &n) < 0) return FailFromErrno();
  bytes = static_cast<unsigned long>(n);
  return 0;
}

int TPosixSocketApi::FirstReadable(std::span<const TSocket> sockets, bool wait) {
  std::array<pollfd, 8> fds{};
  size_t count = std::min(sockets.size(), fds.size());
  for (size_t i = 0; i < count; ++i) fds[i] = pollfd{Fd(sockets[i]), POLLIN, 0};
  for (;;) {
    int r = ::poll(fds.data(), count, wait ? -1 : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    for (size_t i = 0; i < count; ++i) {
      if (fds[i].revents != 0) return static_cast<int>(i);
    }
    return -1;
  }
}

int TPosixSocketApi::SockName(TSocket s, TSockAddrIn& addr) {
  sockaddr_in n{};
  socklen_t len = sizeof n;
  if (::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&n), &len) != 0) return FailFromErrno();
  addr = FromNative(n);
  return 0;
}

int TPosixSocketApi::PeerName(TSocket s, TSockAddrIn& addr) {
  sockaddr_in n{};
  socklen_t len = sizeof n;
  if (::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&n), &len) != 0) return FailFromErrno();
  addr = FromNative(n);
  return 0;
}

bool TPosixSocketApi::ProtocolName(int number, std::string& name) {
  protoent entry{};
  protoent* found = nullptr;
  std::array<char, 1024> buf{};
  if (::getprotobynumber_r(number, &entry, buf.data(), buf.size(), &found) == 0 && found) {
    name = found->p_name;
    return true;
  }
  // Minimal systems ship without a protocol table; UDP's name is fixed.
  if (number == IPPROTO_UDP) {
    name = "udp";
    return true;
  }
  return false;
}

bool TPosixSocketApi::ServicePort(const std::string& name, const std::string& protocol,
                                  std::uint16_t& portNet) {
  servent entry{};
  servent* found = nullptr;
  std::array<char, 1024> buf{};
  if (::getservbyname_r(name.c_str(), protocol.c_str(), &entry, buf.data(), buf.size(), &found) !=
          0 ||
      !found) {
    return false;
  }
  portNet = static_cast<std::uint16_t>(found->s_port);
  return true;
}

int TPosixSocketApi::HostByName(const std::string& name, std::uint32_t& addrNet) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &result);
  if (rc != 0) {
    int code = CodeFromLookupError(rc, errno);
    Fail(code);
    return code;
  }
  addrNet = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(result);
  return 0;
}

std::string TPosixSocketApi::HostByAddr(std::uint32_t addrNet) {
  sockaddr_in n{};
  n.sin_family = AF_INET;
  n.sin_addr.s_addr = addrNet;
  std::array<char, NI_MAXHOST> host{};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&n), sizeof n, host.data(), host.size(),
                    nullptr, 0, NI_NAMEREQD) != 0) {
    return {};
  }
  return host.data();
}

int TPosixSocketApi::HostName(std::string& name, int bufferSize) {
  std::string buf(static_cast<size_t>(bufferSize), '\0');
  if (::gethostname(buf.data(), buf.size()) != 0) {
    FailFromErrno();
    return tLastError;
  }
  buf.resize(std::strlen(buf.c_str()));
  name = std::move(buf);
  return 0;
}

std::vector<TSocket> TPosixSocketApi::OpenBroadcastReceivers(const TSockAddrIn& bound, int& error) {
  // Linux hands a broadcast only to sockets bound to that broadcast address or
  // to the wildcard. Controllers answer to the directed broadcast address of
  // the segment or to 255.255.255.255, so both get a socket of their own,
  // pinned to the adapter's interface so that other segments stay out.
  error = 0;
  std::vector<TSocket> receivers;
  if (bound.sin_addr == htonl(INADDR_ANY)) return receivers;

  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    error = CodeFromErrno(errno);
    return receivers;
  }
  std::string ifname;
  std::uint32_t directed = 0;
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
    if (reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr != bound.sin_addr) {
      continue;
    }
    ifname = ifa->ifa_name;
    if ((ifa->ifa_flags & IFF_BROADCAST) && ifa->ifa_broadaddr) {
      directed = reinterpret_cast<const sockaddr_in*>(ifa->ifa_broadaddr)->sin_addr.s_addr;
    }
    break;
  }
  ::freeifaddrs(list);
  if (ifname.empty()) return receivers;

  std::vector<std::uint32_t> targets;
  if (directed != 0 && directed != bound.sin_addr && directed != htonl(INADDR_BROADCAST)) {
    targets.push_back(directed);
  }
  targets.push_back(htonl(INADDR_BROADCAST));

  for (std::uint32_t target : targets) {
    TSocket s = Socket();
    if (s == INVALID_SOCKET_HANDLE) {
      error = tLastError;
      continue;
    }
    // Without the right to pin the socket it still works, only less narrowly.
    (void)::setsockopt(Fd(s), SOL_SOCKET, SO_BINDTODEVICE, ifname.c_str(),
                       static_cast<socklen_t>(ifname.size() + 1));
    TSockAddrIn local = bound;
    local.sin_addr = target;
    if (Bind(s, local) != 0) {
      error = tLastError;
      ::close(Fd(s));
      continue;
    }
    receivers.push_back(s);
  }
  return receivers;
}

TSocketApi& PlatformSocketApi() {
  static TPosixSocketApi api;
  return api;
}

}  // namespace trelvix::net
