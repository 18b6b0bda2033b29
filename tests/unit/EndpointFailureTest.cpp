// Every failing step of the endpoint, reached by breaking one call of the
// socket layer underneath a real loopback socket.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/SocketErrors.h"
#include "net/UDPServer.h"
#include "net/UdpSocketThread.h"
#include "support/EndpointProbe.h"
#include "support/FakeNotifier.h"
#include "support/FaultySocketApi.h"
#include "support/PlainUdp.h"

namespace trelvix::net {
namespace {

using testing::FactoryFor;
using testing::TEndpointProbe;
using testing::TFakeNotifier;
using testing::TFaultySocketApi;
using testing::TPlainUdp;

// Every test runs a real loopback endpoint on a port the system picks, because the port text is
// "0". Single calls of the socket layer are broken through api, and window failures are set
// through the fake notifier.
class EndpointFailure : public ::testing::Test {
 protected:
  TFaultySocketApi api;
  TEndpointProbe probe;
  // Filled in by FactoryFor when the server builds its notification window. Tests use it right
  // after SetUp, before calling Open.
  TFakeNotifier* window = nullptr;
  std::unique_ptr<TUDPServer> server;

  void SetUp() override {
    server = std::make_unique<TUDPServer>(api, FactoryFor(window));
    probe.WatchErrors(*server);
    server->SetPort("0");
    server->SetBindingIP("127.0.0.1");
  }

  // A failed Open or a completed Close must leave no socket and a MaxTeleLen of 0, since that
  // value follows the socket's state.
  void ExpectClosedAndClean() {
    EXPECT_EQ(server->SocketState(), TSocketState::ssClosed);
    EXPECT_FALSE(server->Active());
    EXPECT_EQ(server->LocalSocket(), INVALID_SOCKET_HANDLE);
    EXPECT_EQ(server->MaxTeleLen(), 0);
  }

  // The port the system picked for port text "0", read back from the bound socket.
  std::uint16_t BoundPort() {
    return static_cast<std::uint16_t>(std::stoi(server->SocketToPort(server->LocalSocket())));
  }
};

// Each Open step reports under its own number: Open1 socket creation, Open4 the broadcast option,
// Open5 bind. A failing MaxMessageSize fails Open silently. Once the call is healed, the next Open
// succeeds, so a failure leaves nothing behind that blocks a retry.
TEST_F(EndpointFailure, EachOpenStepReportsItsNameAndStartsOverLater) {
  const struct {
    const char* call;
    int code;
    const char* msg;  // nullptr: the step fails without a report
  } cases[] = {
      {"Socket", WSAEMFILE, "Open1:Too many open files"},
      {"SetBroadcast", WSAENOPROTOOPT, "Open4:Protocol not available"},
      {"Bind", WSAEADDRNOTAVAIL, "Open5:Can't assign requested address"},
      {"Bind", WSAEADDRINUSE, "Open5:Address already in use"},
      {"MaxMessageSize", WSAEINVAL, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    probe.Reports.clear();
    // Taken per case, so the check below counts only the closes caused by this failed Open.
    int closesBefore = api.CloseCalls;
    api.Break(c.call, c.code);
    EXPECT_FALSE(server->Open());
    if (c.msg) {
      ASSERT_EQ(probe.Reports.size(), 1u);
      EXPECT_EQ(probe.Reports[0].Error, c.code);
      EXPECT_EQ(probe.Reports[0].Msg, c.msg);
      EXPECT_EQ(server->LastError(), c.code);
    } else {
      EXPECT_TRUE(probe.Reports.empty());
    }
    ExpectClosedAndClean();
    // A socket that was made is released, and only once.
    EXPECT_EQ(api.CloseCalls - closesBefore, std::string(c.call) == "Socket" ? 0 : 1);

    api.Heal(c.call);
    EXPECT_TRUE(server->Open());
    EXPECT_EQ(server->SocketState(), TSocketState::ssListening);
    server->Close();
  }
}

// The binding text is never looked up as a name. A host name, empty text, the broadcast text and
// trailing garbage all fail at bind as Open5 with WSAEADDRNOTAVAIL.
TEST_F(EndpointFailure, BindingTextThatIsNoAddressFailsAtTheBind) {
  for (const char* binding : {"controller-pc", "", "255.255.255.255", "127.0.0.1x"}) {
    probe.Reports.clear();
    server->SetBindingIP(binding);
    EXPECT_FALSE(server->Open()) << binding;
    EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Open5:Can't assign requested address"})
        << binding;
    EXPECT_EQ(server->LastError(), WSAEADDRNOTAVAIL);
    ExpectClosedAndClean();
  }
}

TEST_F(EndpointFailure, WindowThatRefusesTheSocketFailsOpen3) {
  // The window refusing to register the socket for notifications is reported as Open3.
  window->FailSelectWith = WSAEINVAL;
  EXPECT_FALSE(server->Open());
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Open3:Invalid argument"});
  ExpectClosedAndClean();
}

TEST_F(EndpointFailure, ThreadThatRefusesTheSocketFailsOpen2) {
  // Threaded mode ties the socket to the worker; a worker that cannot take it
  // is the same failure under the other step name.
  class TRefusingApi : public TFaultySocketApi {
   public:
    // Failing only this call is enough to make the worker refuse the socket.
    int SetNonBlocking(TSocket) override { return Fail(WSAENOTSOCK); }
  } refusing;
  // A separate server with its own api, so the fixture's server and socket layer are untouched.
  TUDPServer threaded(refusing, TNotificationWindowFactory{});
  probe.WatchErrors(threaded);
  threaded.SetThreaded(true);
  // The worker exists only after Loaded is called with threaded mode set, as the assert below
  // confirms.
  threaded.Loaded();
  ASSERT_NE(threaded.UdpSocketThread(), nullptr);
  threaded.SetPort("0");
  threaded.SetBindingIP("127.0.0.1");
  EXPECT_FALSE(threaded.Open());
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Open2:Socket operation on nonsocket"});
  EXPECT_EQ(threaded.SocketState(), TSocketState::ssClosed);
}

TEST_F(EndpointFailure, MissingBroadcastReceiversAreReportedButTheEndpointOpens) {
  // Open6 is reported, yet Open still returns true and the endpoint listens.
  api.Break("OpenBroadcastReceivers", WSAEADDRINUSE);
  EXPECT_TRUE(server->Open());
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Open6:Address already in use"});
  EXPECT_EQ(server->SocketState(), TSocketState::ssListening);
}

// A second Open returns false and keeps the same socket and bound port.
TEST_F(EndpointFailure, OpenOnAnOpenEndpointChangesNothing) {
  ASSERT_TRUE(server->Open());
  TSocket socket = server->LocalSocket();
  std::uint16_t port = BoundPort();
  EXPECT_FALSE(server->Open());
  EXPECT_EQ(server->LocalSocket(), socket);
  EXPECT_EQ(BoundPort(), port);
  EXPECT_EQ(server->SocketState(), TSocketState::ssListening);
  EXPECT_TRUE(server->Active());
}

// If cancelling the window's notifications or shutting down sending fails, Close reports
// "SocketClose:" and stops there. A second Close, once both are healed, finishes the job, which is
// also why Open succeeds again in the next case.
TEST_F(EndpointFailure, CloseStopsEarlyWhenCancelOrShutdownFails) {
  const struct {
    bool breakCancel;
    int shutdownCode;
    const char* msg;
  } cases[] = {
      {true, 0, "SocketClose:Network is down"},
      {false, WSAENETDOWN, "SocketClose:Network is down"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(server->Open());
    probe.Reports.clear();
    // Only the failure chosen by this case is injected.
    if (c.breakCancel) window->FailCancelWith = WSAENETDOWN;
    if (c.shutdownCode) api.Break("ShutdownSend", c.shutdownCode);
    server->Close();
    EXPECT_EQ(probe.Messages(), std::vector<std::string>{c.msg});
    // The socket stays open and the endpoint listening, but it counts as inactive.
    EXPECT_NE(server->LocalSocket(), INVALID_SOCKET_HANDLE);
    EXPECT_EQ(server->SocketState(), TSocketState::ssListening);
    EXPECT_FALSE(server->Active());

    window->FailCancelWith = 0;
    api.Heal("ShutdownSend");
    server->Close();
    EXPECT_EQ(server->SocketState(), TSocketState::ssClosed);
    EXPECT_EQ(server->LocalSocket(), INVALID_SOCKET_HANDLE);
  }
}

// WSAENOTCONN from the send shutdown is passed over without a report. A failing closesocket is
// reported, but the endpoint still ends closed with no socket.
TEST_F(EndpointFailure, CloseIgnoresNotConnectedAndReportsAFailedCloseSocket) {
  ASSERT_TRUE(server->Open());
  api.Break("ShutdownSend", WSAENOTCONN);
  api.Break("CloseSocket", WSAEBADF);
  server->Close();
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"SocketClose:Bad file number"});
  EXPECT_EQ(server->SocketState(), TSocketState::ssClosed);
  EXPECT_EQ(server->LocalSocket(), INVALID_SOCKET_HANDLE);
}

// Close keeps reading until a read finds nothing queued. That final empty read is not reported.
TEST_F(EndpointFailure, CloseDrainsWhatIsQueued) {
  ASSERT_TRUE(server->Open());
  TPlainUdp peer("127.0.0.1", 0);
  ASSERT_TRUE(peer.SendTo("127.0.0.1", BoundPort(), "a"));
  ASSERT_TRUE(peer.SendTo("127.0.0.1", BoundPort(), "b"));
  int recvBefore = api.Calls["Recv"];
  server->Close();
  // Two queued datagrams plus the empty read give at least 3 Recv calls.
  EXPECT_GE(api.Calls["Recv"] - recvBefore, 3) << "two datagrams and the read that finds none";
  EXPECT_TRUE(probe.Reports.empty());
}

// Closing a closed endpoint neither shuts down a socket nor touches the window's notification
// registration.
TEST_F(EndpointFailure, CloseOnAClosedEndpointDoesNothing) {
  server->Close();
  EXPECT_EQ(api.Calls["ShutdownSend"], 0);
  EXPECT_TRUE(window->Selects.empty());
  EXPECT_EQ(server->SocketState(), TSocketState::ssClosed);
}

// A send that fails returns 0, unlike a lookup failure, which returns -1. It is reported as
// SocketWriteBufferTo from WriteBuffer and as SocketWriteTo from Write.
TEST_F(EndpointFailure, SendFailuresGiveZeroAndAReportExceptWouldBlock) {
  ASSERT_TRUE(server->Open());
  api.Break("SendTo", WSAENETUNREACH);
  EXPECT_EQ(server->WriteBuffer("abc", 3, "127.0.0.1", "9"), 0);
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(server->WriteBuffer(bytes, 3, "127.0.0.1", "9"), 0);
  server->Write("abc", "127.0.0.1", "9");
  EXPECT_EQ(probe.Messages(),
            (std::vector<std::string>{"SocketWriteBufferTo:Network is unreachable",
                                      "SocketWriteBufferTo:Network is unreachable",
                                      "SocketWriteTo:Network is unreachable"}));

  probe.Reports.clear();
  // WSAEWOULDBLOCK is never reported. WriteBuffer returns 0 and asks the window for another write
  // notification, while Write retries the send itself.
  api.Break("SendTo", WSAEWOULDBLOCK);
  EXPECT_EQ(server->WriteBuffer("abc", 3, "127.0.0.1", "9"), 0);
  EXPECT_EQ(window->SendBlockedCalls, 1) << "a write notification is due again";
  int before = api.Calls["SendTo"];
  server->Write("abc", "127.0.0.1", "9");
  EXPECT_EQ(api.Calls["SendTo"] - before, 101) << "one try and at most 100 retries";
  EXPECT_TRUE(probe.Reports.empty());
}

// SendError holds why the latest write sent nothing: the send's code, the lookup's code, or 0
// after a write that went out.
TEST_F(EndpointFailure, SendErrorTellsWhyTheLastWriteSentNothing) {
  ASSERT_TRUE(server->Open());
  struct TCase {
    int Code;  // the send's failure, 0 for none
    std::string Host;
    int Result;
    int SendError;
  };
  for (const TCase& c :
       {TCase{WSAENOBUFS, "127.0.0.1", 0, WSAENOBUFS},
        TCase{WSAEWOULDBLOCK, "127.0.0.1", 0, WSAEWOULDBLOCK}, TCase{0, "127.0.0.1", 3, 0},
        TCase{0, "no.such.host", -1, WSAHOST_NOT_FOUND}}) {
    // Code 0 heals SendTo so the real send runs and returns the 3 bytes.
    if (c.Code != 0) {
      api.Break("SendTo", c.Code);
    } else {
      api.Heal("SendTo");
    }
    EXPECT_EQ(server->WriteBuffer("abc", 3, c.Host, "9"), c.Result) << c.Code;
    EXPECT_EQ(server->SendError(), c.SendError) << c.Code;
  }
  // The last case's lookup failure is also the endpoint's last error.
  EXPECT_EQ(server->LastError(), WSAHOST_NOT_FOUND);
}

// A failing receive makes Read and Peek return "" under one step name, SocketReadFrom, while
// ReadBuffer returns 0 under SocketReadBufferFrom.
TEST_F(EndpointFailure, ReceiveFailuresGiveNothingAndAReportExceptWouldBlock) {
  ASSERT_TRUE(server->Open());
  TSockAddrIn from;
  std::vector<std::uint8_t> buffer(2048);
  api.Break("RecvFrom", WSAECONNRESET);
  EXPECT_EQ(server->Read(from), "");
  EXPECT_EQ(server->Peek(from), "");
  EXPECT_EQ(server->ReadBuffer(buffer, 2048, from), 0);
  EXPECT_EQ(probe.Messages(),
            (std::vector<std::string>{"SocketReadFrom:Connection reset by peer",
                                      "SocketReadFrom:Connection reset by peer",
                                      "SocketReadBufferFrom:Connection reset by peer"}));
  probe.Reports.clear();
  api.Heal("RecvFrom");
  // Nothing queued on a notified (non-blocking) socket: would block, no report.
  EXPECT_EQ(server->Read(from), "");
  EXPECT_EQ(server->ReadBuffer(buffer, 2048, from), 0);
  EXPECT_TRUE(probe.Reports.empty());
  // ReadBuffer by host and port builds the address first; no address, no read.
  api.LookupError = WSAHOST_NOT_FOUND;
  int before = api.Calls["RecvFrom"];
  // -1 here means no address could be built, and the unchanged RecvFrom count shows that no read
  // was tried.
  EXPECT_EQ(server->ReadBuffer(buffer, 2048, "no-such-plc", "30718"), -1);
  EXPECT_EQ(api.Calls["RecvFrom"], before);
}

// A 3000-byte datagram sets off the oversize rule in Peek. The rule measures it with a
// bytes-waiting query and a recv, and reports each of those failures under its own message.
TEST_F(EndpointFailure, OversizeRuleReportsItsOwnFailures) {
  ASSERT_TRUE(server->Open());
  TPlainUdp peer("127.0.0.1", 0);
  TSockAddrIn from;
  const struct {
    const char* call;
    const char* msg;
  } cases[] = {
      {"BytesWaiting", "SocketPeekBytesReceived - ioctlsocket:Invalid argument"},
      {"Recv", "SocketPeekBytesReceived - recv:Invalid argument"},
  };
  for (const auto& c : cases) {
    probe.Reports.clear();
    // A fresh datagram for each case, since the previous one is taken off the queue at the end of
    // its loop pass.
    ASSERT_TRUE(peer.SendTo("127.0.0.1", BoundPort(), std::string(3000, 'x')));
    api.Break(c.call, WSAEINVAL);
    EXPECT_EQ(server->Peek(from), "");
    EXPECT_EQ(probe.Messages(), std::vector<std::string>{c.msg});
    api.Heal(c.call);
    server->Peek(from);  // the rule now takes it off the queue
  }
}

// MaxTeleLen is 0 while closed. Once open it takes the socket's limit, capped at 32768: a larger
// setting is clamped and a smaller one is kept. Close returns it to 0.
TEST_F(EndpointFailure, MaxTeleLenFollowsTheStateAndIsCapped) {
  EXPECT_EQ(server->MaxTeleLen(), 0);
  ASSERT_TRUE(server->Open());
  EXPECT_EQ(server->MaxTeleLen(), 32768) << "the socket's limit, capped";
  server->SetMaxTeleLen(40000);
  EXPECT_EQ(server->MaxTeleLen(), 32768);
  server->SetMaxTeleLen(1000);
  EXPECT_EQ(server->MaxTeleLen(), 1000);
  server->SetMaxTeleLen(-5);
  EXPECT_EQ(server->MaxTeleLen(), -5);
  server->Close();
  EXPECT_EQ(server->MaxTeleLen(), 0);
}

// SetActive(true) opens and SetActive(false) closes. When the open fails, Active stays false.
TEST_F(EndpointFailure, ActivePropertyOpensAndCloses) {
  server->SetActive(true);
  EXPECT_TRUE(server->Active());
  EXPECT_EQ(server->SocketState(), TSocketState::ssListening);
  server->SetActive(false);
  EXPECT_FALSE(server->Active());
  EXPECT_EQ(server->SocketState(), TSocketState::ssClosed);
  api.Break("Bind", WSAEADDRINUSE);
  server->SetActive(true);
  EXPECT_FALSE(server->Active());
}

// WM_QUERYENDSESSION is answered with 1. A socket notification carrying an error is reported under
// the handler for its event: FD_READ, FD_WRITE, or WndProc itself for any other event. Any other
// event without an error does nothing.
TEST_F(EndpointFailure, WindowProcedureRoutesNotifications) {
  ASSERT_TRUE(server->Open());
  // The probe reads on each delivery, so an empty Deliveries list below means no handler delivered
  // data.
  probe.ReadEachDatagram(*server);
  TMessage endSession{WM_QUERYENDSESSION, 0, 0, 0};
  server->WndProc(endSession);
  EXPECT_EQ(endSession.Result, 1);

  const struct {
    unsigned event;
    int error;
    const char* msg;  // nullptr: nothing reported
  } cases[] = {
      {FD_READ, WSAENETDOWN, "ReadDataEventProc:Network is down"},
      {FD_WRITE, WSAENETRESET, "DataIsSendEventProc:Network dropped connection on reset"},
      {32, WSAECONNABORTED, "WndProc:Software caused connection abort"},
      {32, 0, nullptr},
  };
  for (const auto& c : cases) {
    probe.Reports.clear();
    // MakeSelectLParam packs the event and its error into lParam, the way the socket layer posts
    // them.
    TMessage m{WM_SOCKET_NOTIFY, server->LocalSocket(), MakeSelectLParam(c.event, c.error), 0};
    server->WndProc(m);
    if (c.msg) {
      EXPECT_EQ(probe.Messages(), std::vector<std::string>{c.msg});
      EXPECT_EQ(server->LastError(), c.error);
    } else {
      EXPECT_TRUE(probe.Reports.empty());
    }
  }
  EXPECT_TRUE(probe.Deliveries.empty());
  EXPECT_EQ(probe.DataSent, 0);

  // A notification still queued when Close ran finds the endpoint closed.
  TPlainUdp peer("127.0.0.1", 0);
  std::uint16_t port = BoundPort();
  server->Close();
  probe.Reports.clear();
  ASSERT_TRUE(peer.SendTo("127.0.0.1", port, "late"));
  // After Close, even a notification with an error and a datagram waiting gives neither a report
  // nor a delivery.
  TMessage late{WM_SOCKET_NOTIFY, 0, MakeSelectLParam(FD_READ, WSAENETDOWN), 0};
  server->WndProc(late);
  EXPECT_TRUE(probe.Reports.empty());
  EXPECT_TRUE(probe.Deliveries.empty());
}

// When the socket layer fails to start, the code is kept in LastError and the state stays
// ssNotStarted. Open then refuses without ever creating a socket.
TEST(EndpointLifecycle, SocketLayerThatDoesNotStartLeavesTheEndpointNotStarted) {
  TFaultySocketApi api;
  api.Break("Startup", WSASYSNOTREADY);
  TUDPServer server(api, TNotificationWindowFactory{});
  EXPECT_EQ(server.SocketState(), TSocketState::ssNotStarted);
  EXPECT_EQ(server.LastError(), WSASYSNOTREADY);
  server.SetPort("0");
  server.SetBindingIP("127.0.0.1");
  EXPECT_FALSE(server.Open());
  EXPECT_EQ(api.Calls["Socket"], 0);
  EXPECT_EQ(server.SocketState(), TSocketState::ssNotStarted);
}

TEST(EndpointLifecycle, StartedEndpointReportsItsSocketLayer) {
  TFaultySocketApi api;
  TUDPServer server(api, TNotificationWindowFactory{});
  EXPECT_EQ(server.SocketState(), TSocketState::ssClosed);
  EXPECT_EQ(server.Version(), "2.2");
#if defined(_WIN32)
  // Winsock 2 keeps the datagram size of its report only in a field retired
  // since 1.1, which it need not fill; the endpoint passes on what it holds.
  TSocketLayerInfo report;
  ASSERT_EQ(api.Startup(report), 0);
  EXPECT_EQ(server.MaxUDPSize(), report.MaxUDPSize);
  api.Cleanup();
#else
  // Outside Windows the test only requires a limit above 2048.
  EXPECT_GT(server.MaxUDPSize(), 2048);
#endif
  EXPECT_EQ(server.Handle(), -1) << "no window without a factory";
}

TEST(EndpointLifecycle, FailedShutdownOfTheSocketLayerIsReportedOnDestruction) {
  TFaultySocketApi api;
  // Declared outside the server's scope so it can still read the report made while the server is
  // being destroyed.
  TEndpointProbe probe;
  {
    TUDPServer server(api, TNotificationWindowFactory{});
    probe.WatchErrors(server);
    server.SetPort("0");
    server.SetBindingIP("127.0.0.1");
    ASSERT_TRUE(server.Open());
    // Broken only after Open, so the shutdown failure is reached by the destructor alone.
    api.Break("Cleanup", WSAEINPROGRESS);
  }
  EXPECT_EQ(probe.Messages(), std::vector<std::string>{"Destroy:Operation now in progress"});
  EXPECT_GE(api.Calls["ShutdownSend"], 1) << "destruction closes first";
}

}  // namespace
}  // namespace trelvix::net
