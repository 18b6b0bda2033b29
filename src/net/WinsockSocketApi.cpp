/*
 * Carries out the endpoint's IPv4 UDP socket calls with Winsock 2. It converts TSockAddrIn to
 * sockaddr_in and back, keeping the port and address in network order. A failing call stores its
 * Winsock code in a thread-local that LastError reports. Most calls then return -1, but Startup,
 * HostByName and HostName return the code itself. RecvFrom can receive into a buffer big enough
 * for any datagram, so it reports the full length even when the caller's buffer is too small.
 * PlatformSocketApi hands out one shared instance.
 */
#include "net/WinsockSocketApi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

#include <mswsock.h>
#include <ws2tcpip.h>

namespace trelvix::net {
namespace {

// Being thread-local, a failure on one thread cannot overwrite the code another thread is about to
// read.
thread_local int tLastError = 0;

// The largest UDP payload over IPv4: 65535 less the IP and UDP headers.
constexpr int kMaxUdpPayload = 65507;

SOCKET Native(TSocket s) {
  return static_cast<SOCKET>(s);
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

int TWinsockSocketApi::Fail(int code) {
  tLastError = code;
  return -1;
}

int TWinsockSocketApi::FailFromLastError() {
  return Fail(::WSAGetLastError());
}

int TWinsockSocketApi::LastError() const {
  return tLastError;
}

// Requests version 2.2. On failure, the code that WSAStartup returns is both stored and returned.
int TWinsockSocketApi::Startup(TSocketLayerInfo& info) {
  WSADATA data{};
  const int result = ::WSAStartup(MAKEWORD(2, 2), &data);
  if (result != 0) {
    tLastError = result;
    return result;
  }
  // The low byte is the major version and the high byte the minor, so wVersion 0x0202 becomes
  // "2.2".
  info.Version =
      std::to_string(LOBYTE(data.wVersion)) + "." + std::to_string(HIBYTE(data.wVersion));
  info.Description = data.szDescription;
  info.SystemStatus = data.szSystemStatus;
  info.MaxSockets = data.iMaxSockets;
  info.MaxUDPSize = data.iMaxUdpDg;
  return 0;
}

int TWinsockSocketApi::Cleanup() {
  return ::WSACleanup() == 0 ? 0 : FailFromLastError();
}

// On failure, the code is recorded and INVALID_SOCKET_HANDLE is returned.
TSocket TWinsockSocketApi::Socket() {
  const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, 0, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    FailFromLastError();
    return INVALID_SOCKET_HANDLE;
  }
  // Windows would otherwise fail the next receive with WSAECONNRESET after a
  // send that drew an ICMP "port unreachable": one controller without a
  // listener would make the endpoint report a failure for a datagram that
  // never existed. Where the option is missing, the reports come as before.
  BOOL reportReset = FALSE;
  DWORD returned = 0;
  (void)::WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned,
                   nullptr, nullptr);
  return static_cast<TSocket>(s);
}

int TWinsockSocketApi::CloseSocket(TSocket s) {
  return ::closesocket(Native(s)) == 0 ? 0 : FailFromLastError();
}

int TWinsockSocketApi::SetBroadcast(TSocket s) {
  // Any nonzero value turns the option on.
  int on = -1;
  return ::setsockopt(Native(s), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0
             ? 0
             : FailFromLastError();
}

int TWinsockSocketApi::SetNonBlocking(TSocket s) {
  u_long on = 1;
  return ::ioctlsocket(Native(s), FIONBIO, &on) == 0 ? 0 : FailFromLastError();
}

int TWinsockSocketApi::MaxMessageSize(TSocket s, int& size) {
  unsigned int value = 0;
  int length = sizeof value;
  if (::getsockopt(Native(s), SOL_SOCKET, SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&value),
                   &length) != 0) {
    return FailFromLastError();
  }
  // The unsigned value is capped at the largest int, so 0xFFFFFFFF becomes 2147483647 instead of
  // turning negative.
  size = static_cast<int>(std::min<unsigned int>(value, 0x7FFFFFFF));
  return 0;
}

// The result is ignored, and the system may grant a different size.
void TWinsockSocketApi::EnlargeReceiveBuffer(TSocket s, int bytes) {
  (void)::setsockopt(Native(s), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                     sizeof bytes);
}

int TWinsockSocketApi::Bind(TSocket s, const TSockAddrIn& local) {
  sockaddr_in n = ToNative(local);
  return ::bind(Native(s), reinterpret_cast<const sockaddr*>(&n), sizeof n) == 0
             ? 0
             : FailFromLastError();
}

int TWinsockSocketApi::ShutdownSend(TSocket s) {
  return ::shutdown(Native(s), SD_SEND) == 0 ? 0 : FailFromLastError();
}

int TWinsockSocketApi::SendTo(TSocket s, const void* data, int size, const TSockAddrIn& to) {
  sockaddr_in n = ToNative(to);
  const int r = ::sendto(Native(s), static_cast<const char*>(data), size, 0,
                         reinterpret_cast<const sockaddr*>(&n), sizeof n);
  // On success, returns the number of bytes sent.
  return r == SOCKET_ERROR ? FailFromLastError() : r;
}

int TWinsockSocketApi::RecvFrom(TSocket s, void* buf, int size, bool peek, TSockAddrIn& from,
                                int* fullSize) {
  sockaddr_in n{};
  int len = sizeof n;
  const int flags = peek ? MSG_PEEK : 0;
  // Here a buffer that is too small fails through Winsock's own error, and the datagram's length
  // is not reported.
  if (!fullSize) {
    const int r = ::recvfrom(Native(s), static_cast<char*>(buf), size, flags,
                             reinterpret_cast<sockaddr*>(&n), &len);
    if (r == SOCKET_ERROR) return FailFromLastError();
    from = FromNative(n);
    return r;
  }
  // Winsock names no datagram's length once it has failed with WSAEMSGSIZE,
  // and the datagram is gone by then. Received whole into room for the
  // largest one, its length is known; what fits is handed on.
  thread_local std::vector<char> whole(kMaxUdpPayload + 1);
  // The buffer has one byte more than the largest payload, so every datagram fits whole. With
  // peek, the datagram also stays queued.
  const int r = ::recvfrom(Native(s), whole.data(), static_cast<int>(whole.size()), flags,
                           reinterpret_cast<sockaddr*>(&n), &len);
  if (r == SOCKET_ERROR) return FailFromLastError();
  from = FromNative(n);
  *fullSize = r;
  // For example, a 1500-byte datagram read into 512 bytes sets fullSize to 1500 and returns -1
  // with WSAEMSGSIZE, and nothing is copied. Without peek, the datagram is consumed.
  if (r > size) return Fail(WSAEMSGSIZE);
  std::memcpy(buf, whole.data(), static_cast<std::size_t>(r));
  return r;
}

int TWinsockSocketApi::Recv(TSocket s, void* buf, int size) {
  // Winsock has no flag for a receive that does not wait, and a socket
  // without notifications blocks: only a datagram already there is taken.
  if (FirstReadable(std::span<const TSocket>(&s, 1), false) != 0) return Fail(WSAEWOULDBLOCK);
  const int r = ::recv(Native(s), static_cast<char*>(buf), size, 0);
  return r == SOCKET_ERROR ? FailFromLastError() : r;
}

int TWinsockSocketApi::BytesWaiting(TSocket s, unsigned long& bytes) {
  u_long n = 0;
  if (::ioctlsocket(Native(s), FIONREAD, &n) != 0) return FailFromLastError();
  bytes = n;
  return 0;
}

// Returns the index of the first readable socket, or -1 for none, time-out or error. Only the
// first FD_SETSIZE sockets are checked. If wait is true, select blocks with no limit; otherwise it
// returns at once.
int TWinsockSocketApi::FirstReadable(std::span<const TSocket> sockets, bool wait) {
  fd_set readable;
  FD_ZERO(&readable);
  const std::size_t count = std::min<std::size_t>(sockets.size(), FD_SETSIZE);
  for (std::size_t i = 0; i < count; ++i) FD_SET(Native(sockets[i]), &readable);
  timeval now{0, 0};
  // Winsock ignores select's first argument, so 0 is passed.
  if (::select(0, &readable, nullptr, nullptr, wait ? nullptr : &now) <= 0) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (FD_ISSET(Native(sockets[i]), &readable)) return static_cast<int>(i);
  }
  return -1;
}

int TWinsockSocketApi::SockName(TSocket s, TSockAddrIn& addr) {
  sockaddr_in n{};
  int len = sizeof n;
  if (::getsockname(Native(s), reinterpret_cast<sockaddr*>(&n), &len) != 0) {
    return FailFromLastError();
  }
  addr = FromNative(n);
  return 0;
}

int TWinsockSocketApi::PeerName(TSocket s, TSockAddrIn& addr) {
  sockaddr_in n{};
  int len = sizeof n;
  if (::getpeername(Native(s), reinterpret_cast<sockaddr*>(&n), &len) != 0) {
    return FailFromLastError();
  }
  addr = FromNative(n);
  return 0;
}

bool TWinsockSocketApi::ProtocolName(int number, std::string& name) {
  // Uses the system's protocol table first, and falls back only for UDP.
  if (const protoent* found = ::getprotobynumber(number)) {
    name = found->p_name;
    return true;
  }
  // A system without the protocol file still knows UDP's name.
  if (number == IPPROTO_UDP) {
    name = "udp";
    return true;
  }
  return false;
}

bool TWinsockSocketApi::ServicePort(const std::string& name, const std::string& protocol,
                                    std::uint16_t& portNet) {
  const servent* found = ::getservbyname(name.c_str(), protocol.c_str());
  if (!found) return false;
  // s_port is already in network order and is copied unchanged.
  portNet = static_cast<std::uint16_t>(found->s_port);
  return true;
}

// Returns the getaddrinfo code itself and records it too. On success, the first IPv4 address found
// is kept.
int TWinsockSocketApi::HostByName(const std::string& name, std::uint32_t& addrNet) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  // getaddrinfo answers with a Winsock code itself (WSAHOST_NOT_FOUND, ...).
  const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &result);
  if (rc != 0) {
    Fail(rc);
    return rc;
  }
  sockaddr_in first{};
  // The family was restricted to AF_INET, so ai_addr holds a sockaddr_in.
  std::memcpy(&first, result->ai_addr, sizeof first);
  addrNet = first.sin_addr.s_addr;
  ::freeaddrinfo(result);
  return 0;
}

std::string TWinsockSocketApi::HostByAddr(std::uint32_t addrNet) {
  sockaddr_in n{};
  n.sin_family = AF_INET;
  n.sin_addr.s_addr = addrNet;
  std::array<char, NI_MAXHOST> host{};
  // NI_NAMEREQD makes the lookup fail when there is no name, so the caller gets an empty string
  // instead of a numeric address.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&n), sizeof n, host.data(),
                    static_cast<DWORD>(host.size()), nullptr, 0, NI_NAMEREQD) != 0) {
    return {};
  }
  return host.data();
}

// On failure, returns the Winsock code instead of -1.
int TWinsockSocketApi::HostName(std::string& name, int bufferSize) {
  std::string buf(static_cast<std::size_t>(bufferSize), '\0');
  if (::gethostname(buf.data(), bufferSize) != 0) {
    FailFromLastError();
    return tLastError;
  }
  // Trims the string at the first null, dropping the unused part of the buffer.
  buf.resize(std::strlen(buf.c_str()));
  name = std::move(buf);
  return 0;
}

// Always returns an empty list and no error.
std::vector<TSocket> TWinsockSocketApi::OpenBroadcastReceivers(const TSockAddrIn&, int& error) {
  error = 0;
  return {};
}

// The instance is built on the first call and shared after that.
TSocketApi& PlatformSocketApi() {
  static TWinsockSocketApi api;
  return api;
}

}  // namespace trelvix::net
