// The notification window of window mode on Windows: a real window that
// Winsock posts to, handled by the endpoint's window procedure.
#include "net/WinNotificationWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "net/UDPServer.h"
#include "support/EndpointProbe.h"
#include "support/PlainUdp.h"
#include "support/WinPump.h"

#include <winsock2.h>

#include <windows.h>

namespace trelvix::net {
namespace {

using testing::PumpFor;
using testing::PumpUntil;

// Each test gets a UDP server on loopback bound to port 0, so the system picks the port. It also
// gets a probe that records every datagram delivered and every error reported.
class WinNotification : public ::testing::Test {
 protected:
  TUDPServer server;
  testing::TEndpointProbe probe;
  testing::TPlainUdp peer{"127.0.0.1", 0};

  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    probe.WatchErrors(server);
    probe.ReadEachDatagram(server);
    server.SetPort("0");
    server.SetBindingIP("127.0.0.1");
    ASSERT_TRUE(server.Open());
    ASSERT_NE(Window(), nullptr);
  }
  HWND Window() {
    // The server's handle is taken as its socket notifier. The dynamic_cast to a reference throws
    // if that notifier is not the Windows notification window.
    auto* notifier = reinterpret_cast<TSocketNotifier*>(server.Handle());
    return reinterpret_cast<HWND>(dynamic_cast<TWinNotificationWindow&>(*notifier).Window());
  }
  std::uint16_t Port() {
    return static_cast<std::uint16_t>(std::stoi(server.SocketToPort(server.LocalSocket())));
  }
};

TEST_F(WinNotification, WindowNeverRefusesALogOffOrShutDown) {
  // A return of 1 lets a log-off or shutdown go ahead.
  EXPECT_EQ(::SendMessageW(Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 1);
  EXPECT_EQ(::SendMessageW(Window(), WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(Window(), WM_ENDSESSION, TRUE, 0), 1);
}

TEST_F(WinNotification, NotificationStillQueuedAfterCloseRaisesNothing) {
  ASSERT_TRUE(peer.SendTo("127.0.0.1", Port(), "late"));
  // Winsock posts the notification; it waits in the queue while the endpoint closes.
  ::Sleep(100);
  // Closing after the post leaves a stale notification in the queue, which PumpFor then
  // dispatches. That notification must deliver nothing and report nothing.
  server.Close();
  PumpFor(200);
  EXPECT_TRUE(probe.Deliveries.empty());
  EXPECT_TRUE(probe.Reports.empty());
}

TEST_F(WinNotification, NotificationWithAnErrorIsReportedAndRaisesNothing) {
  ::PostMessageW(Window(), WM_USER + 1, static_cast<WPARAM>(server.LocalSocket()),
                 WSAMAKESELECTREPLY(FD_READ, WSAENETDOWN));
  // The hand-made notification carries WSAENETDOWN in its error half. So the procedure reports it
  // once, keeps it as LastError and reads no datagram.
  ASSERT_TRUE(PumpUntil([&] { return !probe.Reports.empty(); }));
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"ReadDataEventProc:Network is down"});
  EXPECT_EQ(server.LastError(), WSAENETDOWN);
  EXPECT_TRUE(probe.Deliveries.empty());
}

}  // namespace
}  // namespace trelvix::net
