// The temporary IP assignment without a network: the MAC check, the address
// prefix the dialog starts with, and the order and messages of the steps.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "devices/TempIpAssignment.h"
#include "net/IpText.h"
#include "support/RecordingArp.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::devices {
namespace {

using testing::TRecordingArp;
using testing::TRecordingConnector;
using testing::TScriptedPrompt;

// Only the exact 17-character form is accepted: six two-digit hex pairs with a dash after each of
// the first five. Letters may be of either case, and the broadcast MAC is accepted too.
// MacAddressText turns bytes back into that form, in upper case and with every pair zero-padded.
TEST(ParseMacAddress, AcceptsSixHexPairsJoinedByDashesInEitherCase) {
  struct TCase {
    std::string Text;
    std::optional<arp::TMacBytes> Bytes;
  };
  const std::vector<TCase> cases = {
      {"00-20-4A-12-34-56", arp::TMacBytes{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}},
      {"00-20-4a-ff-0b-c1", arp::TMacBytes{0x00, 0x20, 0x4A, 0xFF, 0x0B, 0xC1}},
      {"FF-FF-FF-FF-FF-FF", arp::TMacBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"00-20-4A-12-34- 6", std::nullopt},  // a blank left in the field
      {"00-20-4A-12-34-  ", std::nullopt},
      {"                 ", std::nullopt},  // the empty field
      {"00-20-4G-12-34-56", std::nullopt},  // a letter outside A to F
      {"00-20-4A-12-34-5Z", std::nullopt},
      {"00:20:4A:12:34:56", std::nullopt},   // other separators
      {"00-20-4A-12-34-567", std::nullopt},  // too long
      {"00-20-4A-12-34-5", std::nullopt},    // too short
      {"0020-4A-12-34-56-", std::nullopt},   // dashes in the wrong places
      {"", std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(arp::ParseMacAddress(c.Text), c.Bytes) << '"' << c.Text << '"';
  }
  EXPECT_EQ(arp::MacAddressText(arp::TMacBytes{0x00, 0x20, 0x4A, 0x0B, 0xFF, 0x01}),
            "00-20-4A-0B-FF-01");
}

TEST(TempIpPrefix, FirstThreeOctetsOfTheNetworkUnlessTheSecondOrThirdIsZero) {
  struct TCase {
    std::string NetMask, Network;
    std::optional<std::string> Prefix;
  };
  const std::vector<TCase> cases = {
      {"255.255.255.0", "192.168.1.255", "192.168.1."},
      {"255.255.0.0", "172.20.255.255", std::nullopt},  // third octet 0
      {"255.255.255.0", "10.0.0.255", std::nullopt},
      {"255.255.0.0", "172.16.255.255", std::nullopt},
      {"255.255.255.128", "192.168.7.127", "192.168.7."},
      {"255.255.255.252", "10.20.30.43", "10.20.30."},
      {"255.255.240.0", "10.1.47.255", "10.1.32."},  // the network, not the broadcast
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TempIpPrefix(c.NetMask, c.Network), c.Prefix) << c.NetMask << " " << c.Network;
  }
}

// Recording fakes for the ARP table, the connection and the message prompt; the 4 passed to
// AssignTempIp shows up in the recorded calls as "flush 4" and "add 4".
struct TAssignment : ::testing::Test {
  TRecordingArp arp;
  TRecordingConnector connector;
  TScriptedPrompt prompt;

  TTempIpOutcome Assign(const std::string& mac, const std::string& address = "10.77.0.50") {
    return AssignTempIp(mac, address, 4, arp, connector, prompt);
  }
};

// A lower-case MAC is parsed into the same bytes; the entry holds the address in InetAddr form,
// which converts back unchanged, and a success shows no message.
TEST_F(TAssignment, FlushesThenWritesTheEntryThenConnects) {
  EXPECT_EQ(Assign("00-20-4a-aa-bb-09"), TTempIpOutcome::Assigned);
  EXPECT_EQ(arp.Calls, (std::vector<std::string>{"flush 4", "add 4"}));
  ASSERT_EQ(arp.Added.size(), 1u);
  EXPECT_EQ(arp.Added[0].Mac, (arp::TMacBytes{0x00, 0x20, 0x4A, 0xAA, 0xBB, 0x09}));
  EXPECT_EQ(arp.Added[0].Address, net::InetAddr("10.77.0.50"));
  EXPECT_EQ(net::InetNtoa(arp.Added[0].Address), "10.77.0.50");
  EXPECT_EQ(connector.Addresses, std::vector<std::string>{"10.77.0.50"});
  EXPECT_TRUE(prompt.Shown.empty());
}

// The flush comes before the MAC is checked, so it is recorded even though the MAC is rejected.
TEST_F(TAssignment, AnInvalidMacIsReportedAfterTheFlushAndWritesNothing) {
  EXPECT_EQ(Assign("00-20-4A-AA-BB- 9"), TTempIpOutcome::InvalidMac);
  EXPECT_EQ(arp.Calls, std::vector<std::string>{"flush 4"});
  EXPECT_TRUE(connector.Addresses.empty());
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Invalid MAC address"});
}

// Only kArpAccessDenied gets the rights message; any other failure puts the system's text after
// "Cannot add address to ARP cache!\r".
TEST_F(TAssignment, ARefusedEntryGivesTheRightsMessageOrTheSystemsText) {
  struct TCase {
    arp::TArpResult Answer;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {{arp::kArpAccessDenied, "Operation not permitted"},
       "Insufficient rights, please start Trelvix with administrator rights"},
      {{-19, "No such device"}, "Cannot add address to ARP cache!\rNo such device"},
      {{-22, "Invalid argument"}, "Cannot add address to ARP cache!\rInvalid argument"},
  };
  // The prompt is cleared for each case, but the connector is not, so the check after the loop
  // covers all three refusals.
  for (const TCase& c : cases) {
    arp.AddAnswer = c.Answer;
    prompt.Shown.clear();
    EXPECT_EQ(Assign("00-20-4A-AA-BB-09"), TTempIpOutcome::ArpRefused);
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.Message});
  }
  EXPECT_TRUE(connector.Addresses.empty()) << "no connection request without an entry";
}

// The question names the address, the other row's MAC and type, and the MAC being assigned.
// Declining gives Cancelled after the flush alone. The row that already has this MAC, though
// written here in another case, gets no question, and neither does an address no row holds.
TEST_F(TAssignment, AnAddressAnotherListedControllerAnswersFromIsAskedAboutFirst) {
  TDeviceTable listed;
  const auto add = [&](const std::string& ip, const std::string& mac, const std::string& type) {
    listed.Append();
    listed.SetString(TField::IpAdr, ip);
    listed.SetString(TField::MACAddress, mac);
    listed.SetString(TField::Type, type);
    listed.Post();
  };
  add("10.77.0.40", "00-50-C2-00-00-40", "WMX-200");
  add("10.77.0.9", "00-20-4A-AA-BB-09", "X5");
  const std::string question =
      "The IP address 10.77.0.40 is already used by the controller 00-50-C2-00-00-40 "
      "(WMX-200).\n\rTwo devices with one IP address cannot both be reached.\n\rIf you want to "
      "assign it to 00-20-4A-AA-BB-09 all the same click \"OK\"";
  struct TCase {
    std::string Address;
    std::deque<bool> Answers;
    TTempIpOutcome Outcome;
    std::vector<std::string> Shown;
  };
  const std::vector<TCase> cases{
      {"10.77.0.40", {false}, TTempIpOutcome::Cancelled, {question}},
      {"10.77.0.40", {true}, TTempIpOutcome::Assigned, {question}},
      {"10.77.0.9", {}, TTempIpOutcome::Assigned, {}},  // the controller's own address
      {"10.77.0.41", {}, TTempIpOutcome::Assigned, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    arp.Calls.clear();
    connector.Addresses.clear();
    prompt.Shown.clear();
    // One scripted answer is used for each question shown.
    prompt.Answers = c.Answers;
    EXPECT_EQ(AssignTempIp("00-20-4a-aa-bb-09", c.Address, 4, arp, connector, prompt, &listed),
              c.Outcome);
    EXPECT_EQ(prompt.Shown, c.Shown);
    const bool assigned = c.Outcome == TTempIpOutcome::Assigned;
    const std::vector<std::string> calls =
        assigned ? std::vector<std::string>{"flush 4", "add 4"} : std::vector<std::string>{"flush 4"};
    EXPECT_EQ(arp.Calls, calls);
    EXPECT_EQ(connector.Addresses.size(), assigned ? 1u : 0u);
  }
}

}  // namespace
}  // namespace trelvix::devices
