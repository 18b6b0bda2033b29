/*
 * Tests the XPort search, run tick by tick on TSteppedCore with its recording sender, device
 * table, view and state. Deliver hands a reply from a given host to the dispatcher. FSearchZustand
 * takes a reply only in the state that waits for it: device-query replies in 3, extended versions
 * in 5 and setup records in 7. Any other reply is dropped. A search ends with FSearchZustand at 0,
 * and the broadcast search (BCSearchZustand) then takes over.
 */
#include <gtest/gtest.h>

#include <functional>

#include "devices/DeviceTable.h"
#include "support/HexBytes.h"
#include "support/SteppedCore.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {
namespace {

using testing::FromHex;

net::TBytes QueryReply(std::uint8_t last) {
  // Version 06.05, type "X5", MAC 00-20-4A-00-00-<last>.
  net::TBytes d = FromHex(
      "00 00 00 F7 00 00 05 06 58 35 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 20 4A 00 00 00");
  // The last MAC byte (index 29) is the only thing that tells the fake controllers apart.
  d.back() = last;
  return d;
}

net::TBytes ExtReply() {
  // A 33-byte extended-version reply. Its text starts at byte 16 and ends at the first zero byte.
  return FromHex("00 00 00 F5 00 00 00 00 00 00 00 00 00 00 00 00 56 36", 33);  // "V6"
}

// Stored address 192.168.1.<last>/24, local port 10001.
net::TBytes SetupReply(std::uint8_t last) {
  // A 124-byte setup reply whose record starts at byte 4. Reply byte 10 is record byte 6 (8 host
  // bits), and reply bytes 24 and 25 are record bytes 20 and 21 (port 10001).
  net::TBytes d = FromHex(
      "00 00 00 D0 C0 A8 01 00 00 00 08 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 11 27",
      124);
  // Reply byte 7 is record byte 3, the last octet of the stored address.
  d[7] = last;
  return d;
}

class Search : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  // Ticks until the search is over, answering with `reply` after each tick.
  void RunSearch(const std::function<void()>& reply = [] {}) {
    driver.BT_SearchAllClick();
    // The state is still 0 before the first tick has run, so `i == 0` forces at least one tick.
    // The cap of 1000 ticks keeps a stuck search from looping forever.
    for (int i = 0; i < 1000 && (state.FSearchZustand != 0 || i == 0); ++i) {
      Tick();
      reply();
    }
    ASSERT_EQ(state.FSearchZustand, 0);
  }
};

TEST_F(Search, StartUpBroadcastsFourTimesAndAsksEachController) {
  // With two additional scans queued, the first search broadcasts four times and then sets
  // AdditionalScans to 0.
  state.AdditionalScans = 2;
  RunSearch([&] {
    if (state.FSearchZustand == 3) {
      // The callback runs after every tick, so each controller answers every broadcast made while
      // the state is 3.
      Deliver(QueryReply(1), "192.168.1.20");
      Deliver(QueryReply(2), "192.168.1.21");
      // This row is marked Unreachable: it gets no extended-version query but still gets the setup
      // query.
      Deliver(QueryReply(9), "10.9.9.9");  // outside the adapter's subnet
    }
    if (state.FSearchZustand == 5) {
      Deliver(ExtReply(), "192.168.1.20");
      Deliver(SetupReply(20), "192.168.1.20");  // a setup reply in state 5 is ignored
    }
    if (state.FSearchZustand == 7) Deliver(SetupReply(21), "192.168.1.21");
  });
  // Broadcasts go to the adapter's directed broadcast address, 192.168.1.255.
  std::vector<int> broadcasts = sender.TicksOf(kDeviceQuery, "192.168.1.255");
  ASSERT_EQ(broadcasts.size(), 4u)
      << "never to 255.255.255.255: " << sender.TicksOf(kDeviceQuery, "255.255.255.255").size();
  for (std::size_t i = 1; i < broadcasts.size(); ++i) {
    EXPECT_EQ(broadcasts[i] - broadcasts[i - 1], 21) << "one second of ticks between them";
  }
  EXPECT_EQ(sender.TicksOf(kExtVersionQuery, "192.168.1.20").size(), 1u);
  EXPECT_EQ(sender.TicksOf(kExtVersionQuery, "192.168.1.21").size(), 1u);
  EXPECT_TRUE(sender.TicksOf(kExtVersionQuery, "10.9.9.9").empty()) << "not to an unreachable row";
  EXPECT_EQ(sender.TicksOf(kSetupRecordQuery, "10.9.9.9").size(), 1u)
      << "the setup query goes to all";
  EXPECT_EQ(table.RecordCount(), 3u) << "a controller answering every broadcast has one row";
  EXPECT_EQ(state.AdditionalScans, 0);
  EXPECT_EQ(state.BCSearchZustand, 1) << "the broadcast search takes over";

  ASSERT_TRUE(table.Locate("192.168.1.20"));
  EXPECT_EQ(table.AsString(devices::TField::State), "Ok");
  EXPECT_EQ(table.AsString(devices::TField::MACAddress), "00-20-4A-00-00-01");
  EXPECT_EQ(table.AsString(devices::TField::Version), "06.05");
  EXPECT_EQ(table.AsString(devices::TField::Type), "X5");
  EXPECT_EQ(table.AsString(devices::TField::ExtVersion), "Ext. Version: V6");
  EXPECT_TRUE(table.IsNull(devices::TField::Setup0)) << "its setup reply came too early";
  ASSERT_TRUE(table.Locate("192.168.1.21"));
  EXPECT_EQ(table.AsString(devices::TField::StoredIP), "192.168.1.21");
  EXPECT_EQ(table.AsString(devices::TField::Netmask), "255.255.255.0");
  EXPECT_EQ(table.AsInteger(devices::TField::LocalPort), 10001);
  EXPECT_EQ(table.AsInteger(devices::TField::EthProtocol), -1);
  // Setup0 holds the 120 record bytes, that is the 124-byte reply without its four-byte header.
  EXPECT_EQ(table.AsBytes(devices::TField::Setup0).size(), 120u);
  ASSERT_TRUE(table.Locate("10.9.9.9"));
  EXPECT_EQ(table.AsString(devices::TField::State), "Unreachable");

  // Found something: the next search broadcasts twice.
  sender.Sent.clear();
  RunSearch([&] {
    if (state.FSearchZustand == 3) Deliver(QueryReply(1), "192.168.1.20");
  });
  EXPECT_EQ(sender.TicksOf(kDeviceQuery, "192.168.1.255").size(), 2u);
}

TEST_F(Search, NothingFoundEndsAfterTheBroadcastsAndKeepsTheExtraScans) {
  state.AdditionalScans = 2;
  RunSearch();
  EXPECT_EQ(sender.TicksOf(kDeviceQuery, "192.168.1.255").size(), 4u);
  // With no rows, the only sends are the four broadcasts.
  EXPECT_EQ(sender.Sent.size(), 4u) << "no other query without rows";
  EXPECT_EQ(state.AdditionalScans, 2);
  EXPECT_EQ(state.BCSearchZustand, 1);

  // Without a queued broadcast search the XPort search enables Search itself.
  state.FSearchZustand = 1;
  view.SearchEnabled = false;
  for (int i = 0; i < 200 && state.FSearchZustand != 0; ++i) {
    ++sender.Tick;
    sequences.XPortSearchStep();
    if (state.SearchTimeout > 0) --state.SearchTimeout;
  }
  EXPECT_EQ(state.BCSearchZustand, 1);
  EXPECT_TRUE(view.SearchEnabled);
  EXPECT_EQ(view.Progress, 0);
}

TEST_F(Search, RepliesOfAnotherKindThanTheStateWaitsForAreIgnored) {
  // The state is set by hand, so no query has been sent; only the dispatcher's filtering is
  // tested.
  state.FSearchZustand = 5;
  Deliver(QueryReply(1), "192.168.1.20");
  EXPECT_EQ(table.RecordCount(), 0u) << "a late query reply is lost";
  state.FSearchZustand = 3;
  // A 31-byte reply fails the exact-length check and adds no row.
  net::TBytes longer = QueryReply(1);
  longer.push_back(0);
  Deliver(longer, "192.168.1.20");
  EXPECT_EQ(table.RecordCount(), 0u);
  Deliver(QueryReply(1), "192.168.1.20");
  state.FSearchZustand = 5;
  // An extended version from a host with no row creates none.
  Deliver(ExtReply(), "192.168.1.99");  // no row for this sender
  EXPECT_EQ(table.RecordCount(), 1u);

  net::TBytes full = ExtReply();
  // With all 17 text bytes set, the table field cuts the 31-character text to 30, leaving 16 of
  // the characters.
  std::fill(full.begin() + 16, full.end(), 'A');
  Deliver(full, "192.168.1.20");
  ASSERT_TRUE(table.Locate("192.168.1.20"));
  EXPECT_EQ(table.AsString(devices::TField::ExtVersion), "Ext. Version: " + std::string(16, 'A'))
      << "31 characters, the field keeps 30";
}

}  // namespace
}  // namespace trelvix::xport
