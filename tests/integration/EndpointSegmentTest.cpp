// The endpoint bound to an adapter's address on a segment of network
// namespaces: replies that controllers send by unicast, to the segment's
// directed broadcast address or to 255.255.255.255 all reach it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "net/SocketErrors.h"
#include "net/UDPServer.h"
#include "support/EndpointProbe.h"
#include "support/NetnsSegment.h"
#include "support/PlainUdp.h"
#include "support/QtPump.h"

namespace trelvix::net {
namespace {

using testing::PumpUntil;
using testing::TEndpointProbe;
using testing::TNetnsSegment;
using testing::TPlainUdp;

// The server listens on this port, and the controller both binds it and sends to it, so RemotePort
// is expected to equal it.
constexpr std::uint16_t kPort = 30718;

TEST(SegmentEndpoint, RepliesByUnicastDirectedAndLimitedBroadcastAllArrive) {
  TRELVIX_REQUIRE_SEGMENT(segment, 1);
  // The server is created inside RunIn, so its socket belongs to the PC namespace. It stays there
  // after RunIn returns.
  std::unique_ptr<TUDPServer> server;
  TEndpointProbe probe;
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    server = std::make_unique<TUDPServer>();
    probe.WatchErrors(*server);
    probe.ReadEachDatagram(*server);
    server->SetPort(std::to_string(kPort));
    server->SetBindingIP(segment->PcAddress());
    ASSERT_TRUE(server->Open());
  });
  // An ASSERT inside the lambda only leaves the lambda, so the server is checked again here.
  ASSERT_TRUE(server && server->Active());
  EXPECT_TRUE(probe.Reports.empty());

  std::unique_ptr<TPlainUdp> controller;
  TNetnsSegment::RunIn(segment->ControllerNamespace(0), [&] {
    // Bound to the controller's own address, so each delivery shows that address and kPort as its
    // sender.
    controller = std::make_unique<TPlainUdp>(segment->ControllerAddress(0), kPort);
  });
  ASSERT_TRUE(controller->Ok());
  ASSERT_TRUE(controller->SendTo(segment->PcAddress(), kPort, "unicast"));
  ASSERT_TRUE(controller->SendTo(segment->BroadcastAddress(), kPort, "directed"));
  ASSERT_TRUE(controller->SendTo("255.255.255.255", kPort, "limited"));

  // Waiting for at least 3 keeps a duplicate from stalling the wait. The later check for exactly 3
  // catches any extra.
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() >= 3; }))
      << "got " << probe.Deliveries.size();
  // A multiset is used because the arrival order of the three datagrams is not fixed.
  std::multiset<std::string> payloads;
  for (const auto& d : probe.Deliveries) {
    payloads.insert(d.Data);
    EXPECT_EQ(d.RemoteHost, segment->ControllerAddress(0));
    EXPECT_EQ(d.RemotePort, std::to_string(kPort));
  }
  EXPECT_EQ(payloads, (std::multiset<std::string>{"unicast", "directed", "limited"}));
  testing::PumpFor(100);
  EXPECT_EQ(probe.Deliveries.size(), 3u) << "each datagram exactly once";
  server->Close();
}

TEST(SegmentEndpoint, RequestsLeaveFromTheAdapterAddressAndMayBeBroadcast) {
  TRELVIX_REQUIRE_SEGMENT(segment, 1);
  std::unique_ptr<TUDPServer> server;
  std::unique_ptr<TPlainUdp> controller;
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    server = std::make_unique<TUDPServer>();
    server->SetPort(std::to_string(kPort));
    server->SetBindingIP(segment->PcAddress());
    ASSERT_TRUE(server->Open());
  });
  TNetnsSegment::RunIn(segment->ControllerNamespace(0), [&] {
    // A controller listens on the wildcard, so it hears broadcasts too.
    controller = std::make_unique<TPlainUdp>("0.0.0.0", kPort);
  });
  ASSERT_TRUE(server && controller->Ok());
  std::vector<std::uint8_t> query{0x00, 0x00, 0x00, 0xF6};
  // The destination port is server->Port(), and both sends must report all 4 bytes written.
  EXPECT_EQ(server->WriteBuffer(query, 4, segment->BroadcastAddress(), server->Port()), 4);
  EXPECT_EQ(server->WriteBuffer(query, 4, segment->ControllerAddress(0), server->Port()), 4);
  for (int i = 0; i < 2; ++i) {
    std::string got;
    std::string from;
    ASSERT_TRUE(controller->Receive(got, from, 2000)) << i;
    EXPECT_EQ(got, std::string("\0\0\0\xF6", 4));
    // Even the broadcast leaves from the bound adapter address, not the wildcard.
    EXPECT_EQ(from, segment->PcAddress());
  }
}

TEST(SegmentEndpoint, SecondEndpointOnTheAdapterAddressFailsWithAddressInUse) {
  TRELVIX_REQUIRE_SEGMENT(segment, 1);
  // Both endpoints live in the PC namespace and close when the lambda's scope ends, so the port is
  // free again afterwards.
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    TUDPServer first;
    first.SetPort(std::to_string(kPort));
    first.SetBindingIP(segment->PcAddress());
    ASSERT_TRUE(first.Open());

    TUDPServer second;
    TEndpointProbe probe;
    probe.WatchErrors(second);
    second.SetPort(std::to_string(kPort));
    second.SetBindingIP(segment->PcAddress());
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.LastError(), WSAEADDRINUSE);
    EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Open5:Address already in use"});
  });
}

}  // namespace
}  // namespace trelvix::net
