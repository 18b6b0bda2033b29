// The order of a plan's writes: chains wait for the address they take to be
// left, cycles are refused or broken through one free interim address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/PlanCheck.h"
#include "plan/PlanSegment.h"
#include "plan/WriteOrder.h"

namespace trelvix::plan {
namespace {

// Builds a request that moves the controller from `from` to `to` with a /24 netmask. Its Expected
// read-back holds the new IpAdr, which is how Written tells final writes from interim ones,
// because an interim write carries an empty Expected.
TWriteRequest Move(const std::string& mac, const std::string& from, const std::string& to) {
  TWriteRequest r;
  r.Write.Mac = mac;
  r.Write.CurrentAddress = from;
  // The parsed address is dereferenced unchecked, so every `to` given to Move must be a valid
  // address.
  r.Write.Settings.IpAddress = *devices::ParseAddress(to);
  r.Write.Settings.NetMask = {255, 255, 255, 0};
  r.Write.Expected = {{devices::TField::IpAdr, to}};
  r.PlannedAddress = to;
  return r;
}

// Each write as "MAC@current->address after [indices]".
std::string Written(const std::vector<TPlannedWrite>& writes) {
  std::string text;
  for (const TPlannedWrite& w : writes) {
    text += w.Mac + "@" + w.CurrentAddress + "->" + devices::DottedAddress(w.Settings.IpAddress);
    if (w.Expected.empty()) text += " (interim)";
    text += " after [";
    for (std::size_t k = 0; k < w.After.size(); ++k) {
      // A comma goes before every index but the first, so After {0, 4} prints as "0,4".
      text += (k ? "," : "") + std::to_string(w.After[k]);
    }
    text += "]\n";
  }
  return text;
}

// After holds indices into the returned Writes, not into the requests. In "chain given backwards"
// C takes B's address and B takes A's, so A is written first (index 0), then B after [0], then C
// after [1]. "own address kept" shows that a target equal to the controller's own address creates
// no wait on itself.
TEST(WriteOrder, EachControllerWaitsForTheOneWhoseAddressItTakes) {
  const struct {
    const char* name;
    std::vector<TWriteRequest> requests;
    std::string writes;
  } cases[] = {
      {"independent",
       {Move("A", "10.0.0.11", "10.0.0.51"), Move("B", "10.0.0.12", "10.0.0.52")},
       "A@10.0.0.11->10.0.0.51 after []\nB@10.0.0.12->10.0.0.52 after []\n"},
      {"chain given backwards",
       {Move("C", "10.0.0.13", "10.0.0.12"), Move("B", "10.0.0.12", "10.0.0.11"),
        Move("A", "10.0.0.11", "10.0.0.50")},
       "A@10.0.0.11->10.0.0.50 after []\nB@10.0.0.12->10.0.0.11 after [0]\n"
       "C@10.0.0.13->10.0.0.12 after [1]\n"},
      {"own address kept",
       {Move("A", "10.0.0.11", "10.0.0.11"), Move("B", "10.0.0.12", "10.0.0.13")},
       "A@10.0.0.11->10.0.0.11 after []\nB@10.0.0.12->10.0.0.13 after []\n"},
  };
  for (const auto& c : cases) {
    // Without an interim address OrderWrites cannot break cycles, so any cycle would appear in
    // Cycles instead of in Writes.
    const TWriteOrder order = OrderWrites(c.requests, std::nullopt);
    EXPECT_TRUE(order.Cycles.empty()) << c.name;
    EXPECT_EQ(Written(order.Writes), c.writes) << c.name;
  }
}

TEST(WriteOrder, ACycleIsRefusedWithoutAnInterimAddress) {
  const std::vector<TWriteRequest> requests{
      Move("X", "10.0.0.30", "10.0.0.31"), Move("A", "10.0.0.11", "10.0.0.12"),
      Move("B", "10.0.0.12", "10.0.0.13"), Move("C", "10.0.0.13", "10.0.0.11")};
  const TWriteOrder order = OrderWrites(requests, std::nullopt);
  ASSERT_EQ(order.Cycles.size(), 1u);
  // Cycle members are named by their indices in the request list: A, B and C sit at 1, 2 and 3
  // behind X.
  EXPECT_EQ(order.Cycles[0], (std::vector<std::size_t>{1, 2, 3}));
  // Only the write outside the cycle is kept; the three cycle members are left out of Writes
  // entirely.
  EXPECT_EQ(Written(order.Writes), "X@10.0.0.30->10.0.0.31 after []\n");
}

TEST(WriteOrder, AnInterimAddressBreaksEachCycleWithOneExtraWrite) {
  const std::vector<TWriteRequest> requests{
      Move("A", "10.0.0.11", "10.0.0.12"), Move("B", "10.0.0.12", "10.0.0.11"),
      Move("C", "10.0.0.21", "10.0.0.22"), Move("D", "10.0.0.22", "10.0.0.23"),
      Move("E", "10.0.0.23", "10.0.0.21")};
  const TWriteOrder order = OrderWrites(requests, TViaAddress{"10.0.0.200", "255.255.255.0"});
  EXPECT_TRUE(order.Cycles.empty());
  EXPECT_EQ(Written(order.Writes),
            "A@10.0.0.11->10.0.0.200 (interim) after []\n"
            "B@10.0.0.12->10.0.0.11 after [0]\n"
            "A@10.0.0.200->10.0.0.12 after [1]\n"
            "C@10.0.0.21->10.0.0.200 (interim) after [2]\n"
            "E@10.0.0.23->10.0.0.21 after [3]\n"
            "D@10.0.0.22->10.0.0.23 after [4]\n"
            "C@10.0.0.200->10.0.0.22 after [5]\n");
  // The interim write gets an all-zero gateway rather than any value taken from the request.
  EXPECT_EQ(order.Writes[0].Settings.Gateway, (devices::TOctets{}));
}

std::string Listed(const std::vector<TPlanIssue>& issues) {
  std::string text;
  for (const TPlanIssue& e : issues) {
    text += std::to_string(e.Line) + "|" + e.Mac + "|" + e.Text + "\n";
  }
  return text;
}

TEST(WriteOrder, APlanThatSwapsNamesTheControllersOrGoesVia) {
  devices::TDeviceTable table;
  FillSegment(table);
  const TPlanFile swap =
      ReadPlan(std::string("MAC address,IP address\n") + kX1 + ",10.0.0.13\n" + kW3 +
               ",10.0.0.11\n");
  const TPlanCheck refused = CheckPlan(swap, table, SegmentContext());
  const std::string cycle = "The controllers " + std::string(kX1) + " (10.0.0.11) and " + kW3 +
                            " (10.0.0.13) exchange addresses in a cycle: they can only be "
                            "written through a free interim address.";
  // The same cycle text is reported once for each member's row.
  EXPECT_EQ(Listed(refused.Errors),
            "2|" + std::string(kX1) + "|" + cycle + "\n3|" + kW3 + "|" + cycle + "\n");
  EXPECT_TRUE(refused.NeedsVia);
  EXPECT_TRUE(refused.Writes.empty());

  // Only the first interim address is usable. The rest are refused for being another controller's
  // address, outside the PC's subnet, the PC's own address, or the subnet broadcast address.
  const struct {
    const char* via;
    std::string error;
  } vias[] = {
      {"10.0.0.200", ""},
      {"10.0.0.12", "0||The interim address 10.0.0.12 is used by the controller " +
                        std::string(kX2) + ".\n"},
      {"10.0.1.200", "0||The interim address 10.0.1.200 is not in this PC's subnet.\n"},
      {"10.0.0.1", "0||Interim address: 10.0.0.1 is this PC's own address. Please change it!\n"},
      {"10.0.0.255", "0||Interim address: 10.0.0.255 is the broadcast address of its subnet "
                     "(netmask 255.255.255.0). Please change it!\n"},
  };
  for (const auto& v : vias) {
    TPlanContext context = SegmentContext();
    context.Via = v.via;
    const TPlanCheck check = CheckPlan(swap, table, context);
    // A via address that cannot serve leaves the cycle unbroken.
    const std::string cycleErrors =
        v.error.empty() ? "" : "2|" + std::string(kX1) + "|" + cycle + "\n3|" + kW3 + "|" + cycle + "\n";
    EXPECT_EQ(Listed(check.Errors), v.error + cycleErrors) << v.via;
    // A usable interim address turns the swap into three writes: the two moves plus the one extra
    // write through the interim address.
    EXPECT_EQ(check.Writes.size(), v.error.empty() ? 3u : 0u) << v.via;
  }
}

}  // namespace
}  // namespace trelvix::plan
