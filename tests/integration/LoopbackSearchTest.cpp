// The XPort and WMX-OS searches of the real program core through the real
// endpoint and its notification window, against an XPort and a WMX-OS
// controller that one UDP peer on loopback plays. Needs no namespace, so it
// runs on every platform's socket layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>

#include "core/ProgramCore.h"
#include "devices/DeviceTable.h"
#include "net/UDPServer.h"
#include "sim/SimDevice.h"
#include "support/FakeEditor.h"
#include "support/FolderRecordFiles.h"
#include "support/LoopPump.h"
#include "support/PlainUdp.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::core {
namespace {

using devices::TField;

constexpr char kLoopback[] = "127.0.0.1";
constexpr char kXPortMac[] = "00-20-4A-00-00-20";
constexpr char kWmxMac[] = "00-80-A3-11-22-33";
constexpr char kAdapterMac[] = "02-00-00-00-00-01";

sim::TXPortState XPortController() {
  sim::TXPortState s;
  s.Ip = kLoopback;
  s.Mac = *sim::ParseMac(kXPortMac);
  s.Type = "X5";
  s.ExtVersion = "V6.10.0.3";
  s.Record0 = {127, 0, 0, 1};
  s.Record0[6] = 8;  // host bits of a /24
  // Local port 10001, low byte first.
  s.Record0[20] = 0x11;
  s.Record0[21] = 0x27;
  return s;
}

sim::TWmxState WmxController() {
  sim::TWmxState s;
  s.Ip = kLoopback;
  s.Mac = *sim::ParseMac(kWmxMac);
  s.Config = {{"ID", "WMX-200"},
              {"VERS", "2.1.4"},
              {"OSVERS", "WMX-OS 4.2"},
              {"ADDR", "17"},
              {"DHCP", "0"},
              {"IPADDR", "10.0.0.17"},
              {"MASK", "255.255.255.0"},
              {"GATEWAY", "0.0.0.0"},
              {"HOST", "0.0.0.0"},
              {"PORT", "10001"},
              {"HOSTNAME", "wm-17"},
              {"ETHPROT", "0"}};
  return s;
}

// Plays both controllers on its own thread: every datagram goes to each of
// them, and what they answer goes back to its sender.
class TControllerPeer {
 public:
  TControllerPeer() : FThread([this] { Serve(); }) {}
  ~TControllerPeer() {
    FStop = true;
    FThread.join();
  }
  bool Ok() const { return FSocket.Ok(); }
  std::uint16_t Port() const { return FSocket.Port(); }
  int Requests() const { return FRequests; }

 private:
  void Serve() {
    while (!FStop) {
      std::string bytes;
      std::string host;
      std::uint16_t port = 0;
      if (!FSocket.Receive(bytes, host, 20, &port)) continue;
      ++FRequests;
      const std::span<const std::uint8_t> request(
          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      for (const sim::TDeviceAnswer& answer : {FXPort.Handle(request), FWmx.Handle(request)}) {
        for (const sim::TBytes& reply : answer.Replies) {
          FSocket.SendTo(host, port, std::string(reply.begin(), reply.end()));
        }
      }
    }
  }

  testing::TPlainUdp FSocket{kLoopback, 0};
  sim::TXPortDevice FXPort{XPortController()};
  sim::TWmxDevice FWmx{WmxController()};
  std::atomic<bool> FStop{false};
  std::atomic<int> FRequests{0};
  std::thread FThread;
};

// On one loopback address the controllers cannot have the endpoint's own
// port, which requests normally go to; here they go to the peer's. The rest
// is the program's own path: WriteBuffer, the notification, ReadBuffer.
class TPeerPortSender : public program::TDatagramSender {
 public:
  TPeerPortSender(net::TUDPServer& endpoint, std::uint16_t port)
      : FEndpoint(endpoint), FPort(std::to_string(port)) {}
  int Send(std::span<const std::uint8_t> datagram, const std::string& host) override {
    const int size = static_cast<int>(datagram.size());
    return FEndpoint.WriteBuffer(datagram, size, host, FPort) == size ? 0 : FEndpoint.SendError();
  }

 private:
  net::TUDPServer& FEndpoint;
  std::string FPort;
};

class LoopbackSearch : public ::testing::Test {
 protected:
  TControllerPeer peer;
  net::TUDPServer endpoint;
  TPeerPortSender sender{endpoint, peer.Port()};
  // A subnet of the loopback address alone: its "broadcast" is that address.
  program::TAdapterChoice adapter{1, kLoopback, "255.255.255.255", kLoopback, kAdapterMac};
  testing::TRecordingView view;
  testing::TScriptedPrompt prompt;
  testing::TFakeEditor editor;
  testing::TFolderRecordFiles files;
  TProgramCore core{{sender, adapter, view, prompt, editor, files}};

  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    endpoint.SetOnDataReceived([this](net::TCustomUDPSocket&, int, const std::string&,
                                      const std::string&) { core.ReadAndDispatch(endpoint); });
    endpoint.SetPort("0");
    endpoint.SetBindingIP(kLoopback);
    ASSERT_TRUE(endpoint.Open());
  }

  // The Search button, then ticks at the driver's pace until every sequence
  // is idle, and once more for the change to idle.
  void Search() {
    core.Driver().Timer1Timer();
    core.Driver().BT_SearchAllClick();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      testing::PumpFor(program::kTimerIntervalMs);
      core.Driver().Timer1Timer();
    } while (core.State().Busy() && std::chrono::steady_clock::now() < limit);
    ASSERT_FALSE(core.State().Busy());
    core.Driver().Timer1Timer();
  }
};

TEST_F(LoopbackSearch, BothFamiliesAreListedWithWhatTheyAnswered) {
  Search();
  const devices::TDeviceTable& table = core.Table();
  ASSERT_EQ(table.RecordCount(), 2u) << "status: " << view.Status;
  const devices::TDeviceRow* xport = nullptr;
  const devices::TDeviceRow* wmx = nullptr;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const auto& row = table.Row(i);
    if (row.AsString(TField::MACAddress) == kXPortMac) xport = &row;
    if (row.AsString(TField::MACAddress) == kWmxMac) wmx = &row;
  }
  ASSERT_NE(xport, nullptr);
  ASSERT_NE(wmx, nullptr);

  EXPECT_EQ(xport->AsString(TField::IpAdr), kLoopback);
  EXPECT_EQ(xport->AsString(TField::State), "Ok");
  EXPECT_EQ(xport->AsString(TField::Type), "X5");
  EXPECT_EQ(xport->AsString(TField::ExtVersion), "Ext. Version: V6.10.0.3");
  EXPECT_EQ(xport->AsString(TField::StoredIP), kLoopback);
  EXPECT_EQ(xport->AsInteger(TField::LocalPort), 10001);

  EXPECT_EQ(wmx->AsString(TField::IpAdr), kLoopback);
  EXPECT_EQ(wmx->AsString(TField::State), "Ok");
  EXPECT_EQ(wmx->AsString(TField::Type), "WMX-200");
  EXPECT_EQ(wmx->AsString(TField::StoredIP), "10.0.0.17");
  EXPECT_EQ(wmx->AsString(TField::Hostname), "wm-17");
  EXPECT_TRUE(prompt.Shown.empty());
}

}  // namespace
}  // namespace trelvix::core
