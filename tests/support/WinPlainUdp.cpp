// The bare UDP socket of the far side on Winsock.
#include "support/PlainUdp.h"

#include <vector>

#include <winsock2.h>

#include <ws2tcpip.h>

namespace trelvix::testing {
namespace {

// The socket is kept as an integer in FFd; this turns it back into the Winsock handle each call
// needs.
SOCKET Native(std::intptr_t s) {
  return static_cast<SOCKET>(s);
}

// Builds an IPv4 address from dotted text and a host-order port: htons puts the port in network
// order, and inet_addr already yields network order.
sockaddr_in Address(const std::string& address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = ::htons(port);
  a.sin_addr.s_addr = ::inet_addr(address.c_str());
  return a;
}

}  // namespace

// FFd is set only once bind succeeds; each earlier failure returns without setting it, so the
// destructor finds no socket to close.
TPlainUdp::TPlainUdp(const std::string& address, std::uint16_t port, bool shared) {
  WSADATA data{};
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) return;
  // Broadcast permission lets SendTo reach a broadcast address; shared adds SO_REUSEADDR so
  // another socket can bind the same address and port.
  BOOL on = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
  if (shared) {
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  }
  const sockaddr_in a = Address(address, port);
  // A failed bind closes the socket here, since FFd never takes it and the destructor could not
  // reach it.
  if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::closesocket(s);
    return;
  }
  FFd = static_cast<std::intptr_t>(s);
}

TPlainUdp::~TPlainUdp() {
  if (FFd >= 0) ::closesocket(Native(FFd));
  ::WSACleanup();
}

// Asks for a 16 MiB receive buffer so datagrams arriving between Receive calls wait in the queue
// instead of being dropped; the system may grant less.
void TPlainUdp::EnlargeQueue() {
  int bytes = 16 * 1024 * 1024;
  ::setsockopt(Native(FFd), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
               sizeof bytes);
}

// Reads the bound port back from the socket, which is how a caller learns the port the system
// picked when bound to port 0.
std::uint16_t TPlainUdp::Port() const {
  sockaddr_in a{};
  int len = sizeof a;
  ::getsockname(Native(FFd), reinterpret_cast<sockaddr*>(&a), &len);
  return ::ntohs(a.sin_port);
}

// True only when every byte was handed over; a short or failed send gives false.
bool TPlainUdp::SendTo(const std::string& address, std::uint16_t port, const std::string& bytes) {
  const sockaddr_in a = Address(address, port);
  return ::sendto(Native(FFd), bytes.data(), static_cast<int>(bytes.size()), 0,
                  reinterpret_cast<const sockaddr*>(&a),
                  sizeof a) == static_cast<int>(bytes.size());
}

bool TPlainUdp::Receive(std::string& bytes, std::string& fromAddress, int timeoutMs,
                        std::uint16_t* fromPort) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(Native(FFd), &readable);
  // Splits the timeout into seconds and microseconds: 1500 ms gives {1, 500000}.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  // Winsock ignores select's first argument; a timeout (0) or an error both return false without
  // reading.
  if (::select(0, &readable, nullptr, nullptr, &limit) <= 0) return false;
  // 70000 bytes is more than the largest UDP payload, so a datagram is never cut short.
  std::vector<char> buf(70000);
  sockaddr_in a{};
  int len = sizeof a;
  const int n = ::recvfrom(Native(FFd), buf.data(), static_cast<int>(buf.size()), 0,
                           reinterpret_cast<sockaddr*>(&a), &len);
  if (n < 0) return false;
  bytes.assign(buf.data(), static_cast<std::size_t>(n));
  char text[INET_ADDRSTRLEN] = {};
  fromAddress = ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  // The sender's port is written only when the caller passes somewhere to put it.
  if (fromPort) *fromPort = ::ntohs(a.sin_port);
  return true;
}

}  // namespace trelvix::testing
