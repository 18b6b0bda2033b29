// The XPort search of the real program core, through the real endpoint,
// against trelvix-sim controllers on a segment of namespaces.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <array>
#include <memory>

#include "devices/DeviceTable.h"
#include "net/UDPServer.h"
#include "shell/CyclicDriver.h"
#include "shell/DatagramDispatcher.h"
#include "shell/ProgramSequences.h"
#include "support/FakeEditor.h"
#include "support/NetnsSegment.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::xport {
namespace {

using devices::TField;
using testing::TNetnsSegment;

// The program without its window: state, table, endpoint, sequences, driver.
struct TProgramCore {
  shell::TMainState State;
  devices::TDeviceTable Table;
  net::TUDPServer Endpoint;
  shell::TEndpointSender Sender{Endpoint};
  testing::TRecordingView View;
  shell::TAdapterChoice Adapter;
  testing::TScriptedPrompt Prompt;
  testing::TFakeEditor Editor;
  std::unique_ptr<shell::TProgramSequences> Sequences;
  std::unique_ptr<shell::TCyclicDriver> Driver;
  std::unique_ptr<shell::TDatagramDispatcher> Dispatcher;

  explicit TProgramCore(const TNetnsSegment& segment) {
    Adapter = {2, segment.PcAddress(), segment.Netmask(), segment.BroadcastAddress(),
               "02-00-00-00-00-01"};
    Sequences = std::make_unique<shell::TProgramSequences>(State, Table, Sender, Adapter, View,
                                                           Prompt, Editor);
    Driver = std::make_unique<shell::TCyclicDriver>(State, Table, *Sequences, View);
    Dispatcher = std::make_unique<shell::TDatagramDispatcher>(State, Table, *Sequences);
    Endpoint.SetOnDataReceived(
        [this](net::TCustomUDPSocket&, int, const std::string&, const std::string&) {
          std::array<std::uint8_t, 2048> buffer;
          net::TSockAddrIn from;
          int n = Endpoint.ReadBuffer(buffer, 2048, from);
          if (n > 0) {
            Dispatcher->DispatchDatagram(shell::TDatagram(buffer.data(), static_cast<size_t>(n)),
                                         Endpoint.SockAddrToAddress(from));
          }
        });
    TNetnsSegment::RunIn(segment.PcNamespace(), [&] {
      Endpoint.SetPort("30718");
      Endpoint.SetBindingIP(segment.PcAddress());
      Endpoint.Open();
    });
  }

  // A full XPort search at the driver's pace; the broadcast search that
  // would follow is taken as done, so the program turns idle and sorts.
  void Search(int additionalScans) {
    State.AdditionalScans = additionalScans;
    Driver->BT_SearchAllClick();
    QDeadlineTimer limit(60000);
    while (State.FSearchZustand != 0 && !limit.hasExpired()) {
      QDeadlineTimer tick(shell::kTimerIntervalMs);
      while (!tick.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      Driver->Timer1Timer();
    }
    ASSERT_EQ(State.FSearchZustand, 0);
    ASSERT_EQ(State.BCSearchZustand, 1) << "handed over to the broadcast search";
    State.BCSearchZustand = 0;
    Driver->Timer1Timer();
  }

  std::vector<std::string> Addresses() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Table.RecordCount(); ++i)
      out.push_back(Table.Row(i).AsString(TField::IpAdr));
    return out;
  }
};

std::string XPort(const std::string& ip, const std::string& mac, const std::string& extra = "") {
  return R"({"family":"xport","ip":")" + ip + R"(","mac":")" + mac +
         R"(","type":"X5","version":"06.0A","extVersion":"V6.10.0.3")" + extra + "}";
}

TEST(XPortSearchOnASegment, ListsReachableAndUnreachableControllersWithAllTheirFields) {
  testing::TControllerHost here;
  here.SimConfig = R"({"controllers":[)" + XPort("{prefix}.21", "00-20-4A-00-00-21") + "," +
                   XPort("{prefix}.20", "00-20-4A-00-00-20") + "," +
                   XPort("{prefix}.22", "00-20-4A-00-00-22", R"(,"knobs":{"silent":true})") + "]}";
  testing::TControllerHost away;
  away.Address = "{foreign}.5/24";
  away.SimConfig = R"({"controllers":[)" + XPort("{foreign}.5", "00-20-4A-00-00-05") + "]}";
  std::vector<testing::TControllerHost> hosts{here, away};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramCore program(*segment);
  ASSERT_TRUE(program.Endpoint.Active());

  program.Search(2);
  const std::string p = segment->Prefix();
  EXPECT_EQ(program.Addresses(),
            (std::vector<std::string>{p + ".20", p + ".21", segment->ForeignPrefix() + ".5"}))
      << "sorted by address, one row each, the silent one absent";
  EXPECT_EQ(program.Table.RecNo(), 1u);

  auto& t = program.Table;
  ASSERT_TRUE(t.Locate(p + ".20"));
  EXPECT_EQ(t.AsString(TField::State), "Ok");
  EXPECT_EQ(t.AsString(TField::MACAddress), "00-20-4A-00-00-20");
  EXPECT_EQ(t.AsString(TField::Version), "06.0A");
  EXPECT_EQ(t.AsString(TField::Type), "X5");
  EXPECT_EQ(t.AsString(TField::ExtVersion), "Ext. Version: V6.10.0.3");
  EXPECT_EQ(t.AsString(TField::StoredIP), p + ".20");
  EXPECT_EQ(t.AsString(TField::Netmask), "255.255.255.0");
  EXPECT_FALSE(t.AsBoolean(TField::DHCP));
  EXPECT_EQ(t.AsInteger(TField::LocalPort), 10001);
  EXPECT_EQ(t.AsInteger(TField::RemotePort), 10001);
  EXPECT_EQ(t.AsString(TField::Gateway), "0.0.0.0");
  EXPECT_EQ(t.AsString(TField::RemoteHost), "0.0.0.0");
  EXPECT_EQ(t.AsInteger(TField::EthProtocol), -1);
  EXPECT_EQ(t.AsBytes(TField::Setup0).size(), 120u);
  EXPECT_EQ(t.AsInteger(TField::IpDword), devices::IpDwordOf(p + ".20"));

  ASSERT_TRUE(t.Locate(segment->ForeignPrefix() + ".5"));
  EXPECT_EQ(t.AsString(TField::State), "Unreachable");
  EXPECT_TRUE(t.IsNull(TField::ExtVersion)) << "not asked for its extended version";
  // It is asked for its record, but the PC has no route to it: the send fails
  // quietly and the row stays without it, as on a plant PC.
  EXPECT_TRUE(t.IsNull(TField::Setup0));
  EXPECT_EQ(program.Endpoint.LastError(), 10051) << "network unreachable";

  // What went over the wire: four broadcasts, each answered, still one row.
  int broadcasts = 0;
  for (const auto& line : segment->SimRecord(0)) {
    if (line.find("\"bytes\":\"000000f6\"") != std::string::npos &&
        line.find(segment->BroadcastAddress()) != std::string::npos) {
      ++broadcasts;
    }
  }
  EXPECT_EQ(broadcasts, 4);
}

TEST(XPortSearchOnASegment, OneSearchListsAThousandControllers) {
  testing::TControllerHost many;
  many.SimConfig =
      R"({"generate":[{"family":"xport","first":"{foreign}.1","count":1000,"firstMac":"00-20-4A-20-00-00"}]})";
  std::vector<testing::TControllerHost> hosts{many};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramCore program(*segment);
  program.Search(0);
  EXPECT_EQ(program.Table.RecordCount(), 1000u) << "none lost";
}

}  // namespace
}  // namespace trelvix::xport
