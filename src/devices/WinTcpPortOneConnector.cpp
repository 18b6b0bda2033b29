// The connection request to port 1 on Winsock: a non-blocking connect,
// waited for by select up to the limit.
#include "devices/TcpPortOneConnector.h"

#include "net/IpText.h"

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

namespace trelvix::devices {

void TTcpPortOneConnector::Connect(const std::string& address) {
  // Winsock counts its users; this one must not depend on an endpoint being open.
  WSADATA data{};
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s != INVALID_SOCKET) {
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(1);
    to.sin_addr.s_addr = net::InetAddr(address);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR &&
        ::WSAGetLastError() == WSAEWOULDBLOCK) {
      // Whatever ends the attempt (answer, refusal, unreachable or the limit)
      // is as good as any other: the request has gone out. Winsock tells a
      // failed connect in the exception set, not the write set.
      fd_set done;
      fd_set failed;
      FD_ZERO(&done);
      FD_ZERO(&failed);
      FD_SET(s, &done);
      FD_SET(s, &failed);
      timeval limit{FLimitMs / 1000, (FLimitMs % 1000) * 1000};
      ::select(0, nullptr, &done, &failed, &limit);
    }
    ::closesocket(s);
  }
  ::WSACleanup();
}

}  // namespace trelvix::devices
