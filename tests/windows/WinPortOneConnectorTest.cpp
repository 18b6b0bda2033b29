// The connection request to port 1 on Winsock, on loopback.
#include <gtest/gtest.h>

#include "devices/TcpPortOneConnector.h"

#include <winsock2.h>

namespace trelvix::devices {
namespace {

class PortOneConnector : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0); }
  void TearDown() override { ::WSACleanup(); }
  WSADATA data{};
};

TEST_F(PortOneConnector, RequestReachesWhatListensOnPortOne) {
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(listener, INVALID_SOCKET);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = ::htons(1);
  at.sin_addr.s_addr = ::inet_addr("127.0.0.1");
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0)
      << "port 1 is taken or needs rights: " << ::WSAGetLastError();
  ASSERT_EQ(::listen(listener, 1), 0);

  TTcpPortOneConnector(3000).Connect("127.0.0.1");

  // The connection was made and dropped again; it waits to be accepted.
  fd_set waiting;
  FD_ZERO(&waiting);
  FD_SET(listener, &waiting);
  timeval limit{1, 0};
  EXPECT_EQ(::select(0, &waiting, nullptr, nullptr, &limit), 1);
  ::closesocket(listener);
}

}  // namespace
}  // namespace trelvix::devices
