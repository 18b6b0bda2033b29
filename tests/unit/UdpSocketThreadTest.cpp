/*
 * Checks a TUDPServer in threaded mode, open on an ephemeral loopback port, by watching counters
 * on its worker thread: timer wakeups, write and read events, and how quickly the worker ends.
 * SetUp switches threading on before Loaded and only then asks for the thread, and it opens the
 * endpoint last. Each test polls through WaitFor, since the worker runs on its own schedule.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/UDPServer.h"
#include "net/UdpSocketThread.h"
#include "support/PlainUdp.h"

namespace trelvix::net {
namespace {

using namespace std::chrono_literals;
using testing::TPlainUdp;

// Checks every 2 ms and returns false once the limit has passed without done() becoming true.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class ThreadedEndpoint : public ::testing::Test {
 protected:
  TUDPServer server{PlatformSocketApi(), TNotificationWindowFactory{}};
  TUdpSocketThread* thread = nullptr;

  void SetUp() override {
    server.SetThreaded(true);
    server.Loaded();
    thread = server.UdpSocketThread();
    ASSERT_NE(thread, nullptr);
    // Port "0" lets the system choose the port; Port() reads the chosen one back from the local
    // socket.
    server.SetPort("0");
    server.SetBindingIP("127.0.0.1");
    ASSERT_TRUE(server.Open());
  }
  std::uint16_t Port() {
    return static_cast<std::uint16_t>(std::stoi(server.SocketToPort(server.LocalSocket())));
  }
};

TEST_F(ThreadedEndpoint, TimerWakesTheWorkerAtOnce) {
  EXPECT_TRUE(WaitFor([&] { return thread->TimerWakeups() >= 1; }));
}

TEST_F(ThreadedEndpoint, TimerWakesTheWorkerAgainEachSecond) {
  EXPECT_TRUE(WaitFor([&] { return thread->TimerWakeups() >= 2; }, 2500ms));
}

// Fifty more milliseconds with no second write event shows that readiness was reported only once.
TEST_F(ThreadedEndpoint, WriteReadinessIsTakenOnce) {
  ASSERT_TRUE(WaitFor([&] { return thread->NetworkEvents().WriteCount >= 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(thread->NetworkEvents().WriteCount, 1) << "an always-writable socket must not spin";
}

// A second datagram raises no second read event while the first is still unread; reading "one"
// renews the event, and it fires again because "two" is still waiting.
TEST_F(ThreadedEndpoint, ReadEventIsRenewedOnlyByAReceiveCall) {
  TPlainUdp peer("127.0.0.1", 0);
  ASSERT_TRUE(peer.SendTo("127.0.0.1", Port(), "one"));
  ASSERT_TRUE(WaitFor([&] { return thread->NetworkEvents().ReadCount == 1; }));
  ASSERT_TRUE(peer.SendTo("127.0.0.1", Port(), "two"));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(thread->NetworkEvents().ReadCount, 1);

  TSockAddrIn from;
  EXPECT_EQ(server.Read(from), "one");
  ASSERT_TRUE(WaitFor([&] { return thread->NetworkEvents().ReadCount == 2; }))
      << "\"two\" is still queued after the receive";
  EXPECT_TRUE(thread->NetworkEvents().Events & FD_READ);
}

// The worker must end well under its one-second timer wait, so it is the close event that woke it.
TEST_F(ThreadedEndpoint, ReleaseEndsTheWorkerPromptly) {
  auto start = std::chrono::steady_clock::now();
  thread->ReleaseThread();
  thread->WaitFor();
  EXPECT_TRUE(thread->Terminated());
  // Well under the one-second wait: the close event woke it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
}

}  // namespace
}  // namespace trelvix::net
