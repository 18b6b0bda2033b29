// Two devices at one address on a segment of namespaces: two controllers in
// namespaces of their own that both hold the address, as on a plant where one
// was commissioned twice, and one whose address is the PC's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/AddressConflicts.h"
#include "devices/DeviceTable.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"

namespace trelvix::devices {
namespace {

using testing::TProgramOnSegment;

std::string XPortAt(const std::string& ip, const std::string& mac) {
  return R"({"controllers":[{"family":"xport","ip":")" + ip + R"(","mac":")" + mac +
         R"(","type":"X5"}]})";
}

std::string WmxAt(const std::string& ip, const std::string& mac) {
  return R"({"controllers":[{"family":"wmxos","ip":")" + ip + R"(","mac":")" + mac + R"("}]})";
}

std::vector<std::string> Holders(const TDeviceTable& table, const std::string& address) {
  std::vector<std::string> out;
  for (const TAddressHolder& h : table.Conflicts().HoldersOf(address)) out.push_back(HolderText(h));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AddressConflictOnASegment, ControllersSharingAnAddressAreAllNamedAndTheListStaysAsItWas) {
  std::vector<testing::TControllerHost> hosts(4);
  hosts[0].SimConfig = XPortAt("{prefix}.50", "00-20-4A-00-00-50");
  hosts[1].SimConfig = XPortAt("{prefix}.50", "00-20-4A-00-00-51");
  hosts[2].SimConfig = WmxAt("{prefix}.60", "00-50-C2-00-00-60");
  hosts[3].SimConfig = XPortAt("{prefix}.60", "00-20-4A-00-00-60");
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  ASSERT_TRUE(program.Endpoint.Active());

  program.Search(0);
  const std::string p = segment->Prefix();
  EXPECT_EQ(program.Addresses(), (std::vector<std::string>{p + ".50", p + ".60", p + ".60"}))
      << "one XPort row per address; the WMX-OS controller has its own row";
  const TAddressConflicts& conflicts = program.Table.Conflicts();
  EXPECT_EQ(conflicts.ConflictCount(), 2u);
  EXPECT_EQ(Holders(program.Table, p + ".50"),
            (std::vector<std::string>{"00-20-4A-00-00-50", "00-20-4A-00-00-51"}));
  EXPECT_EQ(Holders(program.Table, p + ".60"),
            (std::vector<std::string>{"00-20-4A-00-00-60", "00-50-C2-00-00-60"}));
  EXPECT_EQ(program.View.Status, ConflictStatusText(2));
}

TEST(AddressConflictOnASegment, AControllerAtThePcsOwnAddressSharesItWithThisPc) {
  // It answers by broadcast, from the PC's address. A unicast answer to the PC
  // could not leave it: its own kernel keeps what is sent to an address it holds.
  // The other controller answers by broadcast too: a unicast to the PC would go
  // to whichever of the two holders of its address answers the ARP request first.
  const auto broadcasting = [](const std::string& ip, const std::string& mac) {
    return R"({"controllers":[{"family":"wmxos","ip":")" + ip + R"(","mac":")" + mac +
           R"(","knobs":{"reply":"directed"}}]})";
  };
  std::vector<testing::TControllerHost> hosts(2);
  hosts[0].SimConfig = broadcasting("{prefix}.1", "00-50-C2-00-00-01");
  hosts[1].SimConfig = broadcasting("{prefix}.60", "00-50-C2-00-00-60");
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  ASSERT_TRUE(segment->AcceptOwnAddressesFromTheWire());
  TProgramOnSegment program(*segment);
  ASSERT_TRUE(program.Endpoint.Active());

  program.Search(0);
  const std::string p = segment->Prefix();
  EXPECT_EQ(program.Addresses(), (std::vector<std::string>{p + ".1", p + ".60"}));
  EXPECT_EQ(program.Table.Conflicts().ConflictCount(), 1u);
  EXPECT_EQ(Holders(program.Table, p + ".1"),
            (std::vector<std::string>{"00-50-C2-00-00-01", "02-00-00-00-00-01 (this PC)"}));
  EXPECT_TRUE(program.Table.Conflicts().OtherMacs(p + ".60", "00-50-C2-00-00-60").empty());
  EXPECT_EQ(program.View.Status, ConflictStatusText(1));
}

TEST(AddressConflictOnASegment, ASegmentWithoutConflictsSaysNothing) {
  std::vector<testing::TControllerHost> hosts(2);
  hosts[0].SimConfig = XPortAt("{prefix}.50", "00-20-4A-00-00-50");
  hosts[1].SimConfig = WmxAt("{prefix}.60", "00-50-C2-00-00-60");
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  ASSERT_TRUE(program.Endpoint.Active());

  program.Search(0);
  ASSERT_EQ(program.Table.RecordCount(), 2u);
  EXPECT_EQ(program.Table.Conflicts().ConflictCount(), 0u);
  EXPECT_EQ(program.View.Status, "");
}

}  // namespace
}  // namespace trelvix::devices
