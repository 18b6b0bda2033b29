// The XPort search of the real program core, through the real endpoint,
// against trelvix-sim controllers on a segment of namespaces.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <array>
#include <memory>

#include "devices/DeviceTable.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"

namespace trelvix::xport {
namespace {

using devices::TField;
using testing::TNetnsSegment;
using testing::TProgramOnSegment;

// Builds one XPort simulator entry. extra is appended before the closing brace, so it must start
// with a comma.
std::string XPort(const std::string& ip, const std::string& mac, const std::string& extra = "") {
  return R"({"family":"xport","ip":")" + ip + R"(","mac":")" + mac +
         R"(","type":"X5","version":"06.0A","extVersion":"V6.10.0.3")" + extra + "}";
}

TEST(XPortSearchOnASegment, ListsReachableAndUnreachableControllersWithAllTheirFields) {
  testing::TControllerHost here;
  // The config lists .21 before .20, so the sorted order checked below comes from the program, not
  // the config. The silent one never answers.
  here.SimConfig = R"({"controllers":[)" + XPort("{prefix}.21", "00-20-4A-00-00-21") + "," +
                   XPort("{prefix}.20", "00-20-4A-00-00-20") + "," +
                   XPort("{prefix}.22", "00-20-4A-00-00-22", R"(,"knobs":{"silent":true})") + "]}";
  testing::TControllerHost away;
  // This host sits on a foreign /24 with its own address, so the PC's sends to its controller have
  // no route.
  away.Address = "{foreign}.5/24";
  away.SimConfig = R"({"controllers":[)" + XPort("{foreign}.5", "00-20-4A-00-00-05") + "]}";
  std::vector<testing::TControllerHost> hosts{here, away};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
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
  // The stored dword must be the one IpDwordOf derives from the same address text.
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
  // Scans the first host's simulator record for lines holding both the query's hex bytes 000000f6
  // and the broadcast address.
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
  // The simulator generates 1000 XPort entries starting at {foreign}.1 and MAC 00-20-4A-20-00-00.
  // All of them must come back from a single search.
  many.SimConfig =
      R"({"generate":[{"family":"xport","first":"{foreign}.1","count":1000,"firstMac":"00-20-4A-20-00-00"}]})";
  std::vector<testing::TControllerHost> hosts{many};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  program.Search(0);
  EXPECT_EQ(program.Table.RecordCount(), 1000u) << "none lost";
}

}  // namespace
}  // namespace trelvix::xport
