/*
 * Tests how TDeviceTable's TAddressConflicts record notices addresses and MACs claimed more than
 * once, and how the Apply and Factory Defaults guards use that record. The search tests drive a
 * TSteppedCore through BT_SearchAllClick tick by tick. They inject the XPort replies once
 * FSearchZustand reaches 3 and the WMX-OS replies once BCSearchZustand reaches 2, then check rows,
 * conflicts, holders and the status text. The guard tests fill the record and rows by hand, select
 * a row with Locate, set the editor and the scripted answers, and click. They then check the
 * messages shown and which Zustand counter was started. Direct tests of TAddressConflicts cover
 * forgetting a moved controller and capping how many holders are named.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "devices/ApplyCommand.h"
#include "devices/ConflictGuard.h"
#include "devices/DeviceTable.h"
#include "devices/FactoryDefaultsCommand.h"
#include "support/HexBytes.h"
#include "support/RowBuilder.h"
#include "support/SteppedCore.h"
#include "wmxos/BroadcastFrame.h"

namespace trelvix::devices {
namespace {

// Passed to BT_ApplyClick as the PC's address.
const std::string kPcAddress = "192.168.1.2";

using testing::Row;

// Type "X5", MAC 00-20-4A-00-00-<last>.
net::TBytes XPortReply(std::uint8_t last) {
  net::TBytes d = testing::FromHex(
      "00 00 00 F7 00 00 05 06 58 35 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 20 4A 00 00 00");
  d.back() = last;
  return d;
}

// Builds a frame that starts with 0x02, then the controller's MAC bytes, then the PC's MAC bytes,
// then the JSON-RPC text, and ends with 0x03. Its id 815 equals the session id SetUp stores in
// state.WMXOSSessionID.
net::TBytes WmxReply(const std::string& controllerMac, const std::string& pcMac) {
  net::TBytes frame{0x02};
  for (auto b : wmxos::MacStrToBytes(controllerMac)) frame.push_back(b);
  for (auto b : wmxos::MacStrToBytes(pcMac)) frame.push_back(b);
  const std::string json = R"({"jsonrpc":"2.0","id":815,"result":{"ID":"WMX-200","DHCP":0}})";
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

// Wmx selects which reply is built. From is the source address handed to Deliver, so the same MAC
// can be made to answer from different addresses.
struct TReply {
  bool Wmx;
  std::string Mac;  // for an XPort reply only the last pair varies
  std::string From;
};

// Conflicting and Holders run in parallel: Holders[i] lists the holder texts of Conflicting[i], in
// the order HoldersOf returns them.
struct TSearchCase {
  const char* Name;
  std::vector<TReply> Replies;
  std::size_t Rows;
  std::vector<std::string> Conflicting;  // addresses, each with its holders below
  std::vector<std::vector<std::string>> Holders;
};

class ConflictSearch : public ::testing::TestWithParam<TSearchCase>,
                       protected testing::TSteppedCore {
 protected:
  void SetUp() override { state.WMXOSSessionID = 815; }
  void Send(const TReply& r) {
    if (r.Wmx) {
      Deliver(WmxReply(r.Mac, adapter.MACAddress), r.From);
    } else {
      // For an XPort the Mac text is the last byte in hex: "0A" is read as 10, so the MAC ends in
      // 0A.
      Deliver(XPortReply(static_cast<std::uint8_t>(std::stoi(r.Mac, nullptr, 16))), r.From);
    }
  }
};

TEST_P(ConflictSearch, FindsEveryAddressHeldTwice) {
  const TSearchCase& c = GetParam();
  driver.BT_SearchAllClick();
  bool sentXPort = false;
  bool sentWmx = false;
  // Runs the first tick in any case, then keeps ticking while the core is busy, up to 2000 ticks.
  // A search that never finishes ends the loop and then fails the ASSERT after it.
  for (int i = 0; i < 2000 && (i == 0 || state.Busy()); ++i) {
    Tick();
    // The flags make each group of replies be delivered exactly once, on the first tick its state
    // is reached, rather than again on every later tick in that state.
    if (state.FSearchZustand == 3 && !sentXPort) {
      sentXPort = true;
      for (const TReply& r : c.Replies) {
        if (!r.Wmx) Send(r);
      }
    }
    if (state.BCSearchZustand == 2 && !sentWmx) {
      sentWmx = true;
      for (const TReply& r : c.Replies) {
        if (r.Wmx) Send(r);
      }
    }
  }
  ASSERT_FALSE(state.Busy());
  // Repeated XPort replies from one address collapse into one row, while each WMX-OS reply adds a
  // row. So one XPort answering twice and one WMX-OS controller answering twice give 1 + 2 = 3
  // rows.
  EXPECT_EQ(table.RecordCount(), c.Rows) << "one XPort row per address, as before";
  EXPECT_EQ(table.Conflicts().ConflictCount(), c.Conflicting.size());
  for (std::size_t i = 0; i < c.Conflicting.size(); ++i) {
    EXPECT_TRUE(table.Conflicts().InConflict(c.Conflicting[i]));
    std::vector<std::string> holders;
    for (const auto& h : table.Conflicts().HoldersOf(c.Conflicting[i])) {
      holders.push_back(HolderText(h));
    }
    EXPECT_EQ(holders, c.Holders[i]);
  }
  // The status line follows the count of conflicting addresses, and it stays empty when there is
  // none.
  EXPECT_EQ(view.Status, ConflictStatusText(c.Conflicting.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictSearch,
    ::testing::Values(
        TSearchCase{"NothingShared",
                    {{false, "05", "192.168.1.5"}, {true, "00-50-C2-00-00-06", "192.168.1.6"}},
                    2,
                    {},
                    {}},
        TSearchCase{"OneXPortAnsweringEveryBroadcastAndAWmxTwice",
                    {{false, "05", "192.168.1.5"},
                     {false, "05", "192.168.1.5"},
                     {true, "00-50-C2-00-00-06", "192.168.1.6"},
                     {true, "00-50-C2-00-00-06", "192.168.1.6"}},
                    3,
                    {},
                    {}},
        TSearchCase{"TwoXPortsAtOneAddress",
                    {{false, "05", "192.168.1.5"}, {false, "07", "192.168.1.5"}},
                    1,
                    {"192.168.1.5"},
                    {{"00-20-4A-00-00-05", "00-20-4A-00-00-07"}}},
        TSearchCase{"AWmxAtAnXPortsAddress",
                    {{false, "05", "192.168.1.5"}, {true, "00-50-C2-00-00-06", "192.168.1.5"}},
                    2,
                    {"192.168.1.5"},
                    {{"00-20-4A-00-00-05", "00-50-C2-00-00-06"}}},
        TSearchCase{"TwoWmxAtOneAddressAndAControllerAtThePcsAddress",
                    {{true, "00-50-C2-00-00-06", "192.168.1.6"},
                     {true, "00-50-C2-00-00-07", "192.168.1.6"},
                     {false, "0A", "192.168.1.10"}},
                    3,
                    {"192.168.1.10", "192.168.1.6"},
                    {{"02-00-00-AA-BB-CC (this PC)", "00-20-4A-00-00-0A"},
                     {"00-50-C2-00-00-06", "00-50-C2-00-00-07"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two MACs noted at one address make it conflicting, and OtherMacs leaves out the MAC that asks.
// Empty on the table clears the conflict record together with the rows.
TEST(AddressConflicts, ANewSearchForgetsWhatTheLastOneHeard) {
  TDeviceTable table;
  table.Conflicts().NoteController("10.0.0.5", "00-20-4A-00-00-05", "10.0.0.1", "02-00");
  table.Conflicts().NoteController("10.0.0.5", "00-20-4A-00-00-07", "10.0.0.1", "02-00");
  ASSERT_TRUE(table.Conflicts().InConflict("10.0.0.5"));
  EXPECT_EQ(table.Conflicts().OtherMacs("10.0.0.5", "00-20-4A-00-00-05"),
            std::vector<std::string>{"00-20-4A-00-00-07"});
  table.Empty();
  EXPECT_FALSE(table.Conflicts().InConflict("10.0.0.5"));
  EXPECT_EQ(table.Conflicts().ConflictCount(), 0u);
}

// Zero gives an empty text; one address takes the singular wording and more take the plural.
TEST(AddressConflicts, StatusTextCountsAddresses) {
  EXPECT_EQ(ConflictStatusText(0), "");
  EXPECT_EQ(ConflictStatusText(1),
            "Address conflict: 1 IP address is used by more than one device.");
  EXPECT_EQ(ConflictStatusText(3),
            "Address conflict: 3 IP addresses are used by more than one device.");
}

// The guards, on a table where 192.168.1.5 is held by two XPort controllers and
// 192.168.1.6 by one WMX-OS controller.
struct TGuardCase {
  const char* Name;
  const char* Ip;  // the current row
  bool Dhcp;
  std::array<std::uint8_t, 4> NewIp;
  // Answers given to the prompt's questions, in order.
  std::vector<bool> Answers;
  bool Refused;            // the conflict message, nothing asked
  const char* AskedAbout;  // the controller named by the address question, or ""
  // True when exactly one of UpdateZustand or BCUpdateZustand is expected to be 1.
  bool Started;
};

struct TSharedAddressTable : testing::TSteppedCore {
  TSharedAddressTable() {
    table.Conflicts().NoteController("192.168.1.5", "00-20-4A-00-00-05", adapter.IpAdr, "");
    table.Conflicts().NoteController("192.168.1.5", "00-20-4A-00-00-07", adapter.IpAdr, "");
    table.Conflicts().NoteController("192.168.1.6", "00-50-C2-00-00-06", adapter.IpAdr, "");
    table.Conflicts().NoteController("192.168.1.8", "00-20-4A-00-00-08", adapter.IpAdr, "");
    Row().Ip("192.168.1.5").State("Ok").Mac("00-20-4A-00-00-05").Type("X5").AppendTo(table);
    Row().Ip("192.168.1.6").State("Ok").Mac("00-50-C2-00-00-06").Type("WMX-200").AppendTo(table);
    Row().Ip("192.168.1.8").State("Ok").Mac("00-20-4A-00-00-08").Type("X5").AppendTo(table);
    editor.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
    editor.HostName = "press-7";
  }
};

class ConflictGuard : public ::testing::TestWithParam<TGuardCase>, protected TSharedAddressTable {};

TEST_P(ConflictGuard, ApplyRefusesASharedAddressAndAsksBeforeTakingOne) {
  const TGuardCase& c = GetParam();
  ASSERT_TRUE(table.Locate(c.Ip));
  editor.Dhcp = c.Dhcp;
  editor.Addresses[TAddressField::IpAdr] = c.NewIp;
  prompt.Answers.assign(c.Answers.begin(), c.Answers.end());
  // The empty callable and kPcAddress complete the call; the outcome is read only from the prompt
  // and the state counters.
  BT_ApplyClick(editor, table, state, prompt, [] {}, kPcAddress);

  ASSERT_FALSE(prompt.Shown.empty());
  // A refusal is the only message. It names both holders of the shared address, separated by a
  // comma, points to "Assign temp. IP-Address", and equals what ConflictRefusal gives for Apply.
  if (c.Refused) {
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_NE(prompt.Shown[0].find("00-20-4A-00-00-05, 00-20-4A-00-00-07"), std::string::npos)
        << prompt.Shown[0];
    EXPECT_NE(prompt.Shown[0].find("Assign temp. IP-Address"), std::string::npos);
    EXPECT_EQ(prompt.Shown[0], ConflictRefusal(table, TGuardedCommand::Apply).value());
  }
  // Looks for the question naming the controller that already holds the new address. A case with
  // an empty AskedAbout expects no such question.
  const bool asked = std::any_of(prompt.Shown.begin(), prompt.Shown.end(), [&](const auto& t) {
    return *c.AskedAbout != '\0' && t.find("already used by the controller " +
                                           std::string(c.AskedAbout)) != std::string::npos;
  });
  EXPECT_EQ(asked, *c.AskedAbout != '\0');
  // Adding the two counters checks that at most one update started and whether it did.
  EXPECT_EQ(state.UpdateZustand + state.BCUpdateZustand, c.Started ? 1 : 0);
}

// A shared address is refused even with DHCP on. Keeping the row's own address asks no address
// question. Taking a free WMX-OS address needs a yes to that question, and answering false starts
// nothing. Taking an XPort's address needs two yeses. With DHCP on, the typed static address is
// not checked against other holders.
INSTANTIATE_TEST_SUITE_P(Cases, ConflictGuard,
                         ::testing::Values(TGuardCase{"SharedAddressIsRefused",
                                                      "192.168.1.5",
                                                      false,
                                                      {192, 168, 1, 50},
                                                      {true},
                                                      true,
                                                      "",
                                                      false},
                                           TGuardCase{"SharedAddressIsRefusedWithDhcpToo",
                                                      "192.168.1.5",
                                                      true,
                                                      {0, 0, 0, 0},
                                                      {true},
                                                      true,
                                                      "",
                                                      false},
                                           TGuardCase{"FreeAddressAsksOnlyTheUsualQuestion",
                                                      "192.168.1.8",
                                                      false,
                                                      {192, 168, 1, 50},
                                                      {true},
                                                      false,
                                                      "",
                                                      true},
                                           TGuardCase{"OwnAddressKeptAsksNothingMore",
                                                      "192.168.1.8",
                                                      false,
                                                      {192, 168, 1, 8},
                                                      {true},
                                                      false,
                                                      "",
                                                      true},
                                           TGuardCase{
                                               "XPortTakingAWmxsAddressIsAskedAndCanBeCancelled",
                                               "192.168.1.8",
                                               false,
                                               {192, 168, 1, 6},
                                               {false},
                                               false,
                                               "00-50-C2-00-00-06",
                                               false},
                                           TGuardCase{"WmxTakingAnXPortsAddressGoesOnWhenConfirmed",
                                                      "192.168.1.6",
                                                      false,
                                                      {192, 168, 1, 8},
                                                      {true, true},
                                                      false,
                                                      "00-20-4A-00-00-08",
                                                      true},
                                           TGuardCase{"DhcpTakesNoStaticAddress",
                                                      "192.168.1.6",
                                                      true,
                                                      {192, 168, 1, 8},
                                                      {true},
                                                      false,
                                                      "",
                                                      true}),
                         [](const auto& info) { return std::string(info.param.Name); });

class ConflictGuardDefaults : public ::testing::Test, protected TSharedAddressTable {};

// A shared address refuses Factory Defaults with ConflictRefusal's text and starts nothing. A free
// address asks the usual question, titled with the address and the MAC, and sets DefaultZustand to
// 1.
TEST_F(ConflictGuardDefaults, FactoryDefaultsRefuseASharedAddressOnly) {
  ASSERT_TRUE(table.Locate("192.168.1.5"));
  prompt.Answers.assign(1, true);
  FactoryDefaults1Click(table, state, prompt);
  ASSERT_EQ(prompt.Shown.size(), 1u);
  EXPECT_EQ(prompt.Shown[0], ConflictRefusal(table, TGuardedCommand::FactoryDefaults).value());
  EXPECT_EQ(state.DefaultZustand, 0) << "nothing started";

  ASSERT_TRUE(table.Locate("192.168.1.8"));
  // Cleared so that the size check counts only the second click's messages.
  prompt.Shown.clear();
  prompt.Answers.assign(1, true);
  FactoryDefaults1Click(table, state, prompt);
  ASSERT_EQ(prompt.Shown.size(), 1u);
  EXPECT_EQ(prompt.Shown[0], "Factory Defaults for 192.168.1.8 (00-20-4A-00-00-08)\r\r" +
                                 std::string(kXPortDefaultsQuestion));
  EXPECT_EQ(state.DefaultZustand, 1);
}

}  // namespace
}  // namespace trelvix::devices

namespace trelvix::devices {
namespace {

// A MAC address heard from two addresses: one of them is not the controller.
class MacClaimedTwice : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  void SetUp() override { state.WMXOSSessionID = 815; }
};

// MAC ...-21 answers from .21 and .5, and WMX-OS ...-40 answers from .40 and .66. Since every
// reply comes from its own address, there are five rows and no shared address, but two MACs are in
// conflict. AddressesOf lists the addresses in the order they were heard.
TEST_F(MacClaimedTwice, ASearchCountsItMarksBothRowsAndTheCommandsRefuse) {
  driver.BT_SearchAllClick();
  bool sentXPort = false;
  bool sentWmx = false;
  for (int i = 0; i < 2000 && (i == 0 || state.Busy()); ++i) {
    Tick();
    if (state.FSearchZustand == 3 && !sentXPort) {
      sentXPort = true;
      Deliver(XPortReply(0x21), "192.168.1.21");
      Deliver(XPortReply(0x21), "192.168.1.5");  // a host answering as the XPort
      Deliver(XPortReply(0x30), "192.168.1.30");
    }
    if (state.BCSearchZustand == 2 && !sentWmx) {
      sentWmx = true;
      Deliver(WmxReply("00-50-C2-00-00-40", adapter.MACAddress), "192.168.1.40");
      Deliver(WmxReply("00-50-C2-00-00-40", adapter.MACAddress), "192.168.1.66");
    }
  }
  ASSERT_FALSE(state.Busy());
  ASSERT_EQ(table.RecordCount(), 5u);
  const TAddressConflicts& c = table.Conflicts();
  EXPECT_EQ(c.MacConflictCount(), 2u);
  EXPECT_EQ(c.ConflictCount(), 0u) << "no address is shared";
  EXPECT_TRUE(c.MacInConflict("00-20-4A-00-00-21"));
  EXPECT_FALSE(c.MacInConflict("00-20-4A-00-00-30"));
  EXPECT_EQ(c.AddressesOf("00-20-4A-00-00-21"),
            (std::vector<std::string>{"192.168.1.21", "192.168.1.5"}));
  EXPECT_EQ(c.OtherAddresses("00-50-C2-00-00-40", "192.168.1.40"),
            std::vector<std::string>{"192.168.1.66"});
  EXPECT_EQ(view.Status, MacConflictStatusText(2));
  EXPECT_EQ(view.Status, "MAC conflict: 2 MAC addresses answer from more than one IP address.");

  // Every row holding a conflicting MAC refuses both commands, whichever of its addresses is
  // selected. Only .30 lets Apply and Factory Defaults start, one counter each, for a total of 2.
  const struct {
    const char* Ip;
    bool Refused;
  } rows[] = {{"192.168.1.21", true}, {"192.168.1.5", true}, {"192.168.1.66", true},
              {"192.168.1.40", true}, {"192.168.1.30", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Ip);
    ASSERT_TRUE(table.Locate(r.Ip));
    prompt.Shown.clear();
    prompt.Answers.assign(4, true);
    // Reset so that the total counts only this row's two clicks.
    state.UpdateZustand = state.BCUpdateZustand = state.DefaultZustand = state.BCDefaultZustand = 0;
    editor.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
    editor.Addresses[TAddressField::IpAdr] = {192, 168, 1, 77};
    BT_ApplyClick(editor, table, state, prompt, [] {}, kPcAddress);
    FactoryDefaults1Click(table, state, prompt);
    const int started =
        state.UpdateZustand + state.BCUpdateZustand + state.DefaultZustand + state.BCDefaultZustand;
    EXPECT_EQ(started, r.Refused ? 0 : 2);
    if (!r.Refused) continue;
    // Both refusals, the one from Apply and the one from Factory Defaults, match the Apply refusal
    // text. For a MAC conflict the text does not depend on the command.
    ASSERT_EQ(prompt.Shown.size(), 2u);
    for (const std::string& text : prompt.Shown) {
      EXPECT_EQ(text, ConflictRefusal(table, TGuardedCommand::Apply).value());
      EXPECT_NE(text.find("answers from more than one IP address"), std::string::npos) << text;
      EXPECT_NE(text.find("Nothing was sent."), std::string::npos) << text;
    }
  }
}

// Forget removes the pair at the old address. When the MAC then appears at a new address it holds
// only that one, so there is no MAC conflict and the old address has no holders.
TEST(MacConflicts, AWrittenControllerThatMovesIsNoSecondClaim) {
  TAddressConflicts c;
  c.NoteController("10.0.0.20", "00-20-4A-00-00-20", "10.0.0.1", "02-00");
  c.Forget("10.0.0.20", "00-20-4A-00-00-20");
  c.NoteController("10.0.0.30", "00-20-4A-00-00-20", "10.0.0.1", "02-00");
  EXPECT_FALSE(c.MacInConflict("00-20-4A-00-00-20"));
  EXPECT_EQ(c.HolderCount("10.0.0.20"), 0u);
  EXPECT_EQ(c.AddressesOf("00-20-4A-00-00-20"), std::vector<std::string>{"10.0.0.30"});
}

// One host answering with thousands of made-up MAC addresses: each row names
// a few of the others and counts the rest, and the record grows with the replies.
TEST(MacConflicts, AFloodOfClaimsIsNamedBoundedOnEveryRow) {
  // Noting all 5000 MACs a second time leaves the holder count at 5000, so repeated pairs are not
  // counted again.
  TAddressConflicts c;
  constexpr int kClaims = 5000;
  const auto mac = [](int i) {
    char text[18];
    // Writes i's high and low bytes as the last two pairs, so i = 7 gives "02-66-00-00-00-07". The
    // 18 chars hold 17 characters and the terminating zero.
    std::snprintf(text, sizeof text, "02-66-00-00-%02X-%02X", i >> 8 & 0xFF, i & 0xFF);
    return std::string(text);
  };
  for (int i = 0; i < kClaims; ++i) c.NoteController("10.0.0.66", mac(i), "10.0.0.1", "02-00");
  for (int i = 0; i < kClaims; ++i) c.NoteController("10.0.0.66", mac(i), "10.0.0.1", "02-00");
  EXPECT_EQ(c.HolderCount("10.0.0.66"), static_cast<std::size_t>(kClaims));
  const std::vector<std::string> others = c.OtherMacs("10.0.0.66", mac(7));
  // OtherMacs names kHoldersNamed MACs and adds one counting line. The 4999 others minus the named
  // ones leave 4991, which makes kHoldersNamed 8. A MAC that is not a holder leaves 5000 - 8 =
  // 4992.
  ASSERT_EQ(others.size(), kHoldersNamed + 1);
  EXPECT_EQ(std::count(others.begin(), others.end(), mac(7)), 0);
  // Names start from the first MAC noted.
  EXPECT_EQ(others.front(), mac(0));
  EXPECT_EQ(others.back(), "and 4991 more");
  EXPECT_EQ(c.HoldersOf("10.0.0.66", 3).size(), 3u);
  // A row whose MAC is not among them (the PC's own at its address) counts all.
  EXPECT_EQ(c.OtherMacs("10.0.0.66", "none").back(), "and 4992 more");
}

}  // namespace
}  // namespace trelvix::devices
