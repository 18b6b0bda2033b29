// The endpoint with its real notification window on loopback: what reaches
// OnDataReceived, in which order, and what never does. The same cases run on
// every platform's socket layer and notification window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/SocketErrors.h"
#include "net/UDPServer.h"
#include "support/EndpointProbe.h"
#include "support/LoopPump.h"
#include "support/PlainUdp.h"

#if defined(_WIN32)
#include "net/WinNotificationWindow.h"
#include "support/Wine.h"
#else
#include <unistd.h>

#include "net/QtNotificationWindow.h"
#include "support/NetnsSegment.h"
#endif

namespace trelvix::net {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::TEndpointProbe;
using testing::TPlainUdp;

class LoopbackEndpoint : public ::testing::Test {
 protected:
  TUDPServer server;
  TEndpointProbe probe;
  TPlainUdp peer{"127.0.0.1", 0};

  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    // Errors are watched before Open, so a bind failure would be recorded too.
    probe.WatchErrors(server);
    server.SetPort("0");
    server.SetBindingIP("127.0.0.1");
    ASSERT_TRUE(server.Open());
  }
  std::uint16_t Port() {
    // The port comes back as text and is narrowed to 16 bits. With SetPort("0"), this reads the
    // port actually bound.
    return static_cast<std::uint16_t>(std::stoi(server.SocketToPort(server.LocalSocket())));
  }
  void Send(const std::string& bytes) { ASSERT_TRUE(peer.SendTo("127.0.0.1", Port(), bytes)); }
  // How often a read notification woke the loop.
  long Wakeups() {
    // Handle is read as the notifier. The reference dynamic_cast throws std::bad_cast if it is not
    // this platform's window type.
    auto* notifier = reinterpret_cast<TSocketNotifier*>(server.Handle());
#if defined(_WIN32)
    return dynamic_cast<TWinNotificationWindow&>(*notifier).ReadMessages();
#else
    return dynamic_cast<TQtNotificationWindow&>(*notifier).ReadWakeups();
#endif
  }
};

TEST_F(LoopbackEndpoint, EachDatagramIsDeliveredOnceWithItsSender) {
  probe.ReadEachDatagram(server);
  // Both datagrams are queued before any pumping, so the order and size checks cover a queue of
  // two.
  Send(std::string(10, 'a'));
  Send(std::string(20, 'b'));
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 2; }));
  // Each event describes the datagram its handler then reads: the second came
  // only after the first had been taken off the queue.
  EXPECT_EQ(probe.Deliveries[0].NumBytes, 10);
  EXPECT_EQ(probe.Deliveries[0].Data, std::string(10, 'a'));
  EXPECT_EQ(probe.Deliveries[1].NumBytes, 20);
  EXPECT_EQ(probe.Deliveries[1].Data, std::string(20, 'b'));
  EXPECT_EQ(probe.Deliveries[0].RemoteHost, "127.0.0.1");
  EXPECT_EQ(probe.Deliveries[0].RemotePort, std::to_string(peer.Port()));
  // Further pumping must bring no third or repeated delivery and no error report.
  PumpFor(100);
  EXPECT_EQ(probe.Deliveries.size(), 2u);
  EXPECT_TRUE(probe.Reports.empty());
}

TEST_F(LoopbackEndpoint, LargestDeliveredDatagramIs2048Bytes) {
  probe.ReadEachDatagram(server);
  // The 2049-byte datagram goes first and is dropped with a report. The 2048-byte one behind it
  // arrives whole.
  Send(std::string(2049, 'x'));
  Send(std::string(2048, 'y'));
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  EXPECT_EQ(probe.Deliveries[0].NumBytes, 2048);
  EXPECT_EQ(probe.Deliveries[0].Data, std::string(2048, 'y'));
  ASSERT_EQ(probe.Reports.size(), 1u);
  EXPECT_EQ(probe.Reports[0].Error, 0);
  EXPECT_EQ(probe.Reports[0].Msg,
            "SocketPeekBytesReceived: Empfangene Daten(2049 byte) zu groß für den Buffer(2048 "
            "byte). Daten wurden verworfen");
  EXPECT_EQ(server.LastError(), 0) << "the oversize report leaves LastError alone";
}

TEST_F(LoopbackEndpoint, EmptyDatagramIsDroppedAndTheNextDelivered) {
  probe.ReadEachDatagram(server);
  // A zero-length datagram is never delivered, but it must not hold up the one behind it.
  Send("");
  Send("after");
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  EXPECT_EQ(probe.Deliveries[0].Data, "after");
  PumpFor(50);
  EXPECT_EQ(probe.Deliveries.size(), 1u);
}

TEST_F(LoopbackEndpoint, WithoutAHandlerDatagramsStayQueuedAndNothingSpins) {
  Send("kept");
  PumpFor(200);
  // With a datagram left unread, 200 of pumping may wake the loop at most twice.
  EXPECT_LE(Wakeups(), 2) << "an unread queue must pause the watch, not fire it again";
  TSockAddrIn from;
  // The datagram is still queued after all that pumping, with the peer's port as its source.
  EXPECT_EQ(server.Read(from), "kept");
  EXPECT_EQ(server.SockAddrToPort(from), std::to_string(peer.Port()));
}

TEST_F(LoopbackEndpoint, EmptyQueueWakesNothing) {
  probe.ReadEachDatagram(server);
  Send("one");
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  // Counted once the single delivery is done. Further pumping on the empty queue must not add any
  // wakeup.
  long settled = Wakeups();
  PumpFor(200);
  EXPECT_EQ(Wakeups(), settled);
}

TEST_F(LoopbackEndpoint, QueueAfterAPausedWatchIsDeliveredOnceAHandlerReads) {
  Send("first");
  // Pumping with no handler lets the first notification pass unread, which pauses the watch.
  PumpFor(50);
  // A handler assigned later gets nothing until a receive call renews the
  // notification, as with the socket layer's own events.
  probe.ReadEachDatagram(server);
  TSockAddrIn from;
  EXPECT_EQ(server.Read(from), "first");
  Send("second");
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  EXPECT_EQ(probe.Deliveries[0].Data, "second");
}

TEST_F(LoopbackEndpoint, DatagramAHandlerLeavesUnreadStaysAtTheHeadOfTheQueue) {
  int raised = 0;
  // This handler only counts and never reads, so the queue keeps both datagrams.
  server.SetOnDataReceived(
      [&](TCustomUDPSocket&, int, const std::string&, const std::string&) { ++raised; });
  Send("first");
  Send("second");
  ASSERT_TRUE(PumpUntil([&] { return raised >= 1; }));
  PumpFor(100);
  EXPECT_EQ(raised, 1) << "no receive call, no further notification";
  TSockAddrIn from;
  // Peek returns the head without removing it, and Read then takes that same datagram.
  EXPECT_EQ(server.Peek(from), "first");
  EXPECT_EQ(server.Read(from), "first");
  EXPECT_EQ(server.SockAddrToAddress(from), "127.0.0.1");

  // The read renewed the notification; a reading handler gets the rest.
  probe.ReadEachDatagram(server);
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  EXPECT_EQ(probe.Deliveries[0].Data, "second");
}

TEST_F(LoopbackEndpoint, ReadBufferSmallerThanTheOfferedDatagramLosesIt) {
  std::vector<std::uint8_t> small(4);
  int results[2] = {-2, -2};
  int raised = 0;
  server.SetOnDataReceived([&](TCustomUDPSocket&, int, const std::string&, const std::string&) {
    TSockAddrIn from;
    // raised++ % 2 stores the first call's result in results[0] and the second's in results[1].
    results[raised++ % 2] = server.ReadBuffer(small, 4, from);
  });
  Send("0123456789");
  Send("ok");
  ASSERT_TRUE(PumpUntil([&] { return raised == 2; }));
  // The 10-byte datagram does not fit in 4 bytes, so it is lost and 0 is returned with one report.
  // The 2-byte one fits and returns 2.
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 2);
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"SocketReadBufferFrom:Message too long"});
}

TEST_F(LoopbackEndpoint, ThousandRepliesToOneBroadcastAllFitTheQueue) {
  // Every controller answers a search at once; the queue must hold them all
  // until the event loop gets to them. On Linux, raising the queue past the
  // system's cap needs the right to do so; Windows has no such cap.
#if !defined(_WIN32)
  if (::geteuid() != 0) {
    // When testing::RunningInCi() is true, a missing root fails the test instead of skipping it.
    if (testing::RunningInCi()) FAIL() << "needs root";
    GTEST_SKIP() << "raising the receive queue past the system cap needs root";
  }
#endif
  probe.ReadEachDatagram(server);
  // Each datagram is 30 copies of one char taken from i. Only the count is checked, not the
  // contents.
  for (int i = 0; i < 1000; ++i) Send(std::string(30, static_cast<char>(i)));
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1000; }, 10000))
      << "got " << probe.Deliveries.size();
  EXPECT_TRUE(probe.Reports.empty());
}

TEST_F(LoopbackEndpoint, WriteNotificationComesOnceWhenTheSocketIsReady) {
  probe.ReadEachDatagram(server);
  // Nothing is sent; the write notification must come by itself exactly once and not repeat.
  ASSERT_TRUE(PumpUntil([&] { return probe.DataSent == 1; }));
  PumpFor(50);
  EXPECT_EQ(probe.DataSent, 1);
}

TEST_F(LoopbackEndpoint, PeekLeavesReadTakes) {
  Send("abc");
  TSockAddrIn from;
  EXPECT_EQ(server.Peek(from), "abc");
  EXPECT_EQ(server.SockAddrToAddress(from), "127.0.0.1");
  EXPECT_EQ(server.Peek(from), "abc");
  EXPECT_EQ(server.Read(from), "abc");
  // Once the datagram is taken, Read on the empty queue returns an empty string.
  EXPECT_EQ(server.Read(from), "");
}

TEST_F(LoopbackEndpoint, ReadBufferTooSmallLosesTheDatagramWithAReport) {
  Send("0123456789");
  Send("ok");
  std::vector<std::uint8_t> small(4);
  TSockAddrIn from;
  EXPECT_EQ(server.ReadBuffer(small, 4, from), 0);
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"SocketReadBufferFrom:Message too long"});
  // The lost datagram sets LastError, unlike the oversize report on delivery.
  EXPECT_EQ(server.LastError(), WSAEMSGSIZE);
  // Size is never trusted beyond the array's own length.
  EXPECT_EQ(server.ReadBuffer(small, 100, from), 2);
  EXPECT_EQ(std::string(small.begin(), small.begin() + 2), "ok");
}

TEST_F(LoopbackEndpoint, WriteBufferSendsAndTellsHowMuch) {
  std::vector<std::uint8_t> bytes{0x00, 0x00, 0x00, 0xF6, 0xAA};
  // A size of 4 sends only the first four bytes. 99 is limited to the vector's five.
  EXPECT_EQ(server.WriteBuffer(bytes, 4, "127.0.0.1", std::to_string(peer.Port())), 4);
  EXPECT_EQ(server.WriteBuffer(bytes, 99, "127.0.0.1", std::to_string(peer.Port())), 5);
  std::string got;
  std::string from;
  ASSERT_TRUE(peer.Receive(got, from, 1000));
  // The length must be given, or the string would stop at the first zero byte.
  EXPECT_EQ(got, std::string("\0\0\0\xF6", 4));
  EXPECT_EQ(from, "127.0.0.1");
  ASSERT_TRUE(peer.Receive(got, from, 1000));
  EXPECT_EQ(got.size(), 5u);

  server.Write("hello", "127.0.0.1", std::to_string(peer.Port()));
  ASSERT_TRUE(peer.Receive(got, from, 1000));
  EXPECT_EQ(got, "hello");

  std::vector<std::uint8_t> huge(70000);
  // 70000 bytes is more than a UDP datagram over IPv4 can carry. WriteBuffer returns 0 and reports
  // the failure.
  EXPECT_EQ(server.WriteBuffer(huge, 70000, "127.0.0.1", std::to_string(peer.Port())), 0);
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"SocketWriteBufferTo:Message too long"});
}

TEST_F(LoopbackEndpoint, SecondEndpointOnTheSameAddressAndPortFailsAtTheBind) {
  TUDPServer second;
  TEndpointProbe secondProbe;
  secondProbe.WatchErrors(second);
  second.SetPort(std::to_string(Port()));
  second.SetBindingIP("127.0.0.1");
  EXPECT_FALSE(second.Open());
  EXPECT_EQ(second.LastError(), WSAEADDRINUSE);
  EXPECT_EQ(secondProbe.Messages(), std::vector<std::string>{"Open5:Address already in use"});
  // A failed Open leaves the second endpoint closed and inactive.
  EXPECT_EQ(second.SocketState(), TSocketState::ssClosed);
  EXPECT_FALSE(second.Active());
}

TEST_F(LoopbackEndpoint, AddressTheMachineDoesNotOwnCannotBeBound) {
#if defined(_WIN32)
  if (testing::RunningUnderWine()) {
    GTEST_SKIP() << "Wine binds a datagram socket to any address; Windows refuses one the "
                    "machine does not own with 10049 (WSAEADDRNOTAVAIL)";
  }
#endif
  TUDPServer other;
  TEndpointProbe otherProbe;
  otherProbe.WatchErrors(other);
  other.SetPort("0");
  other.SetBindingIP("192.0.2.123");  // documentation range, never a local address here
  EXPECT_FALSE(other.Open());
  EXPECT_EQ(otherProbe.Messages(),
            std::vector<std::string>{"Open5:Can't assign requested address"});
}

TEST_F(LoopbackEndpoint, CloseThenNewPortRebinds) {
  std::uint16_t first = Port();
  server.Close();
  EXPECT_EQ(server.SocketState(), TSocketState::ssClosed);
  // A closed endpoint reports no local address.
  EXPECT_EQ(server.SocketToAddress(server.LocalSocket()), "");

  std::string next;
  {
    TPlainUdp holder("127.0.0.1", 0);  // a free port number, released just before the bind
    next = std::to_string(holder.Port());
  }
  server.SetPort(next);
  ASSERT_TRUE(server.Open());
  EXPECT_EQ(server.SocketToPort(server.LocalSocket()), next);
  // The old port is released and the chosen one is in use.
  EXPECT_NE(Port(), first);
  EXPECT_EQ(server.SocketToAddress(server.LocalSocket()), "127.0.0.1");

  probe.ReadEachDatagram(server);
  Send("rebound");
  ASSERT_TRUE(PumpUntil([&] { return probe.Deliveries.size() == 1; }));
  EXPECT_EQ(probe.Deliveries[0].Data, "rebound");
}

}  // namespace
}  // namespace trelvix::net
