/*
 * Tests how the UDP endpoint builds IPv4 socket addresses from host and port text, turns addresses
 * back into text, and reports lookups that fail. Each test first fills the tables of a
 * TFaultySocketApi (services, hosts, lookup error, protocol table) and then calls the server. A
 * TEndpointProbe attached in SetUp records every error report with its code and message.
 * Successful builds must leave the probe empty, and failed ones are counted and matched message by
 * message. The last test checks the dotted-text helpers on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/IpText.h"
#include "net/SocketErrors.h"
#include "net/UDPServer.h"
#include "support/EndpointProbe.h"
#include "support/FaultySocketApi.h"

namespace trelvix::net {
namespace {

using testing::TEndpointProbe;
using testing::TFaultySocketApi;

// Members are built in declaration order, so api must come before server, which is constructed
// with a reference to it.
class EndpointAddress : public ::testing::Test {
 protected:
  TFaultySocketApi api;
  // A default-constructed factory gives the server no notification window; EndpointLifecycle
  // checks this as Handle() == -1.
  TUDPServer server{api, TNotificationWindowFactory{}};
  TEndpointProbe probe;
  // Attached before any test body runs, so no report made by the server can be missed.
  void SetUp() override { probe.WatchErrors(server); }
};

TEST_F(EndpointAddress, PortTextsBecomeNetworkOrderPorts) {
  // Service names resolve through this table, which holds ports in network order, so "tvx-config"
  // below comes out as 4000.
  api.ServicesNet["tvx-config"] = HostToNet16(4000);
  // Signs, empty text, letters, trailing garbage and numbers too long to parse all still build an
  // address, with port 0 where no number can be read and no report. Compare "99999999999" here
  // with "2147483647" in the next test, which throws.
  const struct {
    const char* port;
    int expected;
  } cases[] = {
      {"30718", 30718}, {"0", 0},           {"65535", 65535},     {"+7", 7}, {"", 0}, {"abc", 0},
      {"12ab", 0},      {"99999999999", 0}, {"tvx-config", 4000},
  };
  for (const auto& c : cases) {
    TSockAddrIn addr;
    ASSERT_TRUE(server.GetSockAddr("10.0.0.1", c.port, addr)) << c.port;
    // sin_port is kept in network order, so it is converted back before comparing with the plain
    // number.
    EXPECT_EQ(NetToHost16(addr.sin_port), c.expected) << c.port;
    EXPECT_EQ(addr.sin_family, kAfInet);
  }
  EXPECT_TRUE(probe.Reports.empty());
}

// A number that parses but lies outside 0..65535 is thrown as ERangeError rather than reported,
// whether it reaches the address builder directly or through WriteBuffer.
TEST_F(EndpointAddress, PortOutsideTheRangeRaisesARangeError) {
  TSockAddrIn addr;
  for (const char* port : {"65536", "-1", "2147483647"}) {
    EXPECT_THROW(server.GetSockAddr("10.0.0.1", port, addr), ERangeError) << port;
    EXPECT_THROW(server.GetAnySockAddr(port, addr), ERangeError) << port;
    EXPECT_THROW(server.WriteBuffer("x", 1, "10.0.0.1", port), ERangeError) << port;
  }
}

TEST_F(EndpointAddress, BuildersFillTheirFixedAddresses) {
  TSockAddrIn any;
  TSockAddrIn all;
  ASSERT_TRUE(server.GetAnySockAddr("30718", any));
  ASSERT_TRUE(server.GetBroadcastSockAddr("30718", all));
  EXPECT_EQ(server.SockAddrToAddress(any), "0.0.0.0");
  EXPECT_EQ(server.SockAddrToAddress(all), "255.255.255.255");
  // The port text round-trips unchanged through the built address.
  EXPECT_EQ(server.SockAddrToPort(all), "30718");
}

// Dotted text is used as it stands, while other names are looked up in api.Hosts. SockAddrToName
// then maps the address back to the host name.
TEST_F(EndpointAddress, HostIsDottedOrLookedUpByName) {
  api.Hosts["plc-7"] = InetAddr("10.1.2.3");
  TSockAddrIn addr;
  ASSERT_TRUE(server.GetSockAddr("192.168.1.20", "1", addr));
  EXPECT_EQ(server.SockAddrToAddress(addr), "192.168.1.20");
  ASSERT_TRUE(server.GetSockAddr("plc-7", "1", addr));
  EXPECT_EQ(server.SockAddrToAddress(addr), "10.1.2.3");
  EXPECT_EQ(server.SockAddrToName(addr), "plc-7");
  EXPECT_TRUE(probe.Reports.empty());
}

// Each lookup code is reported under the "GetSockAddr:" step name with its own text, including by
// both WriteBuffer overloads, which return -1 for an address that cannot be built.
TEST_F(EndpointAddress, UnresolvedHostIsReportedWithTheLookupCode) {
  const struct {
    int code;
    const char* msg;
  } cases[] = {
      {11001, "GetSockAddr:Host not found"},
      {11002, "GetSockAddr:Non authoritative - host not found"},
      {11004, "GetSockAddr:Valid name, no data record of requested type"},
  };
  for (const auto& c : cases) {
    api.LookupError = c.code;
    // Cleared for each code, so the count of 3 means one report per call.
    probe.Reports.clear();
    TSockAddrIn addr;
    EXPECT_FALSE(server.GetSockAddr("no-such-plc", "30718", addr));
    EXPECT_EQ(server.WriteBuffer("abc", 3, "no-such-plc", "30718"), -1);
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(server.WriteBuffer(bytes, 3, "no-such-plc", "30718"), -1);
    ASSERT_EQ(probe.Reports.size(), 3u);
    for (const auto& r : probe.Reports) {
      EXPECT_EQ(r.Error, c.code);
      EXPECT_EQ(r.Msg, c.msg);
    }
    // LastError keeps the code of the most recent report.
    EXPECT_EQ(server.LastError(), c.code);
  }
}

TEST_F(EndpointAddress, WriteReportsTheLookupBeforeLookingAtItsText) {
  // Even empty text makes Write build the destination first, so the unresolvable host is still
  // reported.
  server.Write("", "no-such-plc", "30718");
  ASSERT_EQ(probe.Messages(), std::vector<std::string>{"GetSockAddr:Host not found"});
  probe.Reports.clear();
  // Empty text to an address that can be built sends nothing and reports nothing,
  // though the endpoint is not even open.
  server.Write("", "10.0.0.1", "30718");
  EXPECT_TRUE(probe.Reports.empty());
}

// Only GetSockAddr consults the protocol table. The any and broadcast builders still return false
// without reporting anything.
TEST_F(EndpointAddress, MissingProtocolEntryFailsOnlyGetSockAddrWithAReport) {
  api.NoProtocolTable = true;
  TSockAddrIn addr;
  EXPECT_FALSE(server.GetAnySockAddr("30718", addr));
  EXPECT_FALSE(server.GetBroadcastSockAddr("30718", addr));
  EXPECT_TRUE(probe.Reports.empty());
  EXPECT_FALSE(server.GetSockAddr("10.0.0.1", "30718", addr));
  ASSERT_EQ(probe.Reports.size(), 1u);
  // rfind with position 0 checks that the message starts with the step name.
  EXPECT_EQ(probe.Reports[0].Msg.rfind("GetSockAddr:", 0), 0u);
  // Open builds its local address the same way and so cannot start.
  EXPECT_FALSE(server.Open());
  EXPECT_EQ(server.SocketState(), TSocketState::ssClosed);
}

// LocalHostAddress resolves the local name through the same host table, so clearing the table
// leaves an empty address.
TEST_F(EndpointAddress, LocalHostNameAndAddress) {
  api.Hosts["plantpc"] = InetAddr("10.9.8.7");
  EXPECT_EQ(server.LocalHostName(), "plantpc");
  EXPECT_EQ(server.LocalHostAddress(), "10.9.8.7");

  api.Hosts.clear();
  EXPECT_EQ(server.LocalHostAddress(), "");
  EXPECT_TRUE(probe.Reports.empty()) << "a name that does not resolve is no error";

  // When the local name cannot be read, each getter returns "" and reports under its own step
  // name.
  api.Break("HostName", WSAEFAULT);
  EXPECT_EQ(server.LocalHostName(), "");
  EXPECT_EQ(server.LocalHostAddress(), "");
  EXPECT_EQ(probe.Messages(), (std::vector<std::string>{"GetLocalHostName:Bad address",
                                                        "GetLocalHostAddr:Bad address"}));
}

// Without a socket, each of these four getters returns an empty string.
TEST_F(EndpointAddress, SocketAndPeerTextsAreEmptyWithoutASocket) {
  EXPECT_EQ(server.SocketToAddress(INVALID_SOCKET_HANDLE), "");
  EXPECT_EQ(server.SocketToPort(INVALID_SOCKET_HANDLE), "");
  EXPECT_EQ(server.PeerToAddress(INVALID_SOCKET_HANDLE), "");
  EXPECT_EQ(server.PeerToName(INVALID_SOCKET_HANDLE), "");
}

TEST(IpText, DottedTextRoundTripsAndBadTextIsAllOnes) {
  for (const char* text : {"0.0.0.0", "10.77.0.1", "192.168.1.255", "255.255.255.255", "1.2.3.4"}) {
    EXPECT_EQ(InetNtoa(InetAddr(text)), text);
  }
  EXPECT_EQ(InetAddr("plc-7"), INADDR_NONE_VALUE);
  EXPECT_EQ(InetAddr(""), INADDR_NONE_VALUE);
  EXPECT_EQ(InetAddr(std::string(100, '1')), INADDR_NONE_VALUE);
  const std::uint32_t a = InetAddr("192.168.1.20");
  // The address is held in network order, so its bytes in memory follow the text regardless of the
  // host's byte order: first 192, last 20.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&a);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[3], 20);
}

}  // namespace
}  // namespace trelvix::net
