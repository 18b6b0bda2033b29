/*
 * Unit tests for the adapter listing: address, broadcast and MAC text, the messages a listing
 * yields, and how ListingFromIfAddrs turns a getifaddrs list into adapters. FakeIfAddrs builds
 * that list in memory from link, IPv4 and IPv6 entries, and each test passes it together with a
 * name-to-index lookup and a network-card test that it can script and observe. AdapterRows
 * flattens a listing into one row per address, and ExecuteAdapterSelection is checked to take a
 * lone adapter without asking. The last test runs the platform lister on the real machine and
 * checks only what holds on any host.
 */
#include "program/AdapterListing.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "program/AdapterSelection.h"
#include "support/ScriptedPrompt.h"
#include "support/ShellSeams.h"

namespace trelvix::program {

// Readable failure output for row comparisons.
void PrintTo(const TAdapterRow& r, std::ostream* os) {
  *os << '{' << r.Description << ", " << r.IpAdr << ", " << r.NetMask << ", " << r.Index << ", "
      << r.MACAddress << '}';
}

namespace {

// Copies the value's bytes as they lie in memory, so the test sees network order regardless of the
// host's byte order.
std::array<std::uint8_t, 4> BytesInMemory(std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes;
  std::memcpy(bytes.data(), &value, bytes.size());
  return bytes;
}

TEST(AdapterListingText, DirectedBroadcast) {
  struct Case {
    const char* address;
    const char* mask;
    const char* broadcast;
  };
  const Case cases[] = {
      {"192.168.1.20", "255.255.255.0", "192.168.1.255"},
      {"192.168.1.20", "255.255.0.0", "192.168.255.255"},
      {"192.168.1.20", "255.255.255.255", "192.168.1.20"},
      {"0.0.0.0", "0.0.0.0", "255.255.255.255"},
      {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
      {"172.16.5.4", "255.255.240.0", "172.16.15.255"},
      // Text that is no address reads as all ones, as the platform conversion does.
      {"no address", "255.255.255.0", "255.255.255.255"},
      {"192.168.1.20", "no mask", "192.168.1.20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.mask);
    EXPECT_EQ(DirectedBroadcastText(c.address, c.mask), c.broadcast);
  }
}

// The text always has six groups: bytes up to the given length are shown, the first six at most,
// and missing groups are 00.
TEST(AdapterListingText, MacAddressText) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::size_t length;
    const char* text;
  };
  const Case cases[] = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 6, "00-1A-2B-3C-4D-5E"},
      {{0xab, 0xcd, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05}, 8, "AB-CD-EF-01-02-03"},
      // Bytes past the hardware address length are not shown, even when present.
      {{0xDE, 0xAD, 0xBE, 0xEF, 0x11, 0x22}, 4, "DE-AD-BE-EF-00-00"},
      {{0x01, 0x02}, 6, "01-02-00-00-00-00"},
      {{}, 0, "00-00-00-00-00-00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AdapterMacText(c.bytes, c.length), c.text);
  }
}

TEST(AdapterListingText, AddressConversionsRoundTripInNetworkOrder) {
  EXPECT_EQ(BytesInMemory(StringToIpAddr("192.168.1.20")),
            (std::array<std::uint8_t, 4>{192, 168, 1, 20}));
  for (const char* text : {"0.0.0.0", "10.0.0.1", "192.168.1.20", "255.255.255.0", "1.2.3.4"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IpAddrToString(StringToIpAddr(text)), text);
  }
  for (const char* text : {"", "not an address", "256.1.1.1", "1.2.3.4.5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StringToIpAddr(text), 0xFFFFFFFFu);
  }
  EXPECT_EQ(IpAddrToString(0xFFFFFFFFu), "255.255.255.255");
}

// The problem message comes first whenever the flag is set; the not-found message follows when no
// adapter has an address entry, even if adapters are listed.
TEST(AdapterListingMessages, FollowProblemFlagThenEmptiness) {
  TAdapterInfo withAddress{.Description = "eth0", .IpAddressList = {{"10.0.0.1", "255.0.0.0"}}};
  TAdapterInfo withoutAddress{.Description = "eth1", .IpAddressList = {}};
  struct Case {
    const char* name;
    TAdapterListing listing;
    std::vector<std::string_view> messages;
  };
  const Case cases[] = {
      {"failed size query, nothing listed",
       {true, {}},
       {"Problem to find network adapter(s).", "No network adapter(s) found."}},
      {"failed listing call", {false, {}}, {"No network adapter(s) found."}},
      {"adapter without any entry", {false, {withoutAddress}}, {"No network adapter(s) found."}},
      {"failed size query, list still read",
       {true, {withAddress}},
       {"Problem to find network adapter(s)."}},
      {"one address", {false, {withAddress}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListingMessages(c.listing), c.messages);
  }
}

// A getifaddrs list built in the test; nodes live in a deque so pointers stay valid.
class FakeIfAddrs {
 public:
  // Adds a link entry whose hardware length is the MAC's size, so an empty MAC gives length 0.
  FakeIfAddrs& Link(const char* name, std::vector<std::uint8_t> mac, int index,
                    unsigned flags = IFF_UP) {
    Node& n = Add(name, flags);
    sockaddr_ll ll{};
    ll.sll_family = AF_PACKET;
    ll.sll_ifindex = index;
    ll.sll_halen = static_cast<unsigned char>(mac.size());
    std::copy(mac.begin(), mac.end(), ll.sll_addr);
    std::memcpy(&n.addr, &ll, sizeof ll);
    return *this;
  }
  // A null mask leaves the node without a netmask pointer, as getifaddrs does for some
  // point-to-point links.
  FakeIfAddrs& Inet(const char* name, const char* addr, const char* mask, unsigned flags = IFF_UP) {
    Node& n = Add(name, flags);
    Put(n.addr, addr);
    if (mask) {
      Put(n.mask, mask);
      n.hasMask = true;
    }
    return *this;
  }
  // Only the family is set; the listing is expected to skip entries that are not IPv4.
  FakeIfAddrs& Inet6(const char* name) {
    Add(name, IFF_UP).addr.ss_family = AF_INET6;
    return *this;
  }
  // Relinks every node on each call, so nodes added after an earlier call are included and Head
  // can be called again.
  const ifaddrs* Head() {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      Node& n = nodes_[i];
      n.ifa.ifa_name = n.name.data();
      n.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&n.addr);
      n.ifa.ifa_netmask = n.hasMask ? reinterpret_cast<sockaddr*>(&n.mask) : nullptr;
      n.ifa.ifa_next = i + 1 < nodes_.size() ? &nodes_[i + 1].ifa : nullptr;
    }
    return nodes_.empty() ? nullptr : &nodes_.front().ifa;
  }

 private:
  struct Node {
    ifaddrs ifa{};
    std::string name;
    sockaddr_storage addr{};
    sockaddr_storage mask{};
    bool hasMask = false;
  };
  Node& Add(const char* name, unsigned flags) {
    Node& n = nodes_.emplace_back();
    n.name = name;
    n.ifa.ifa_flags = flags;
    return n;
  }
  // Stores the address through StringToIpAddr, so it is in network order as the real list holds
  // it.
  static void Put(sockaddr_storage& storage, const char* text) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = StringToIpAddr(text);
    std::memcpy(&storage, &in, sizeof in);
  }
  std::deque<Node> nodes_;
};

// The network-card test for a fixed set of names.
TNetworkCardTest CardsNamed(std::set<std::string> names) {
  // The set is moved into the lambda, so the test does not depend on the caller's set staying
  // alive.
  return [names = std::move(names)](const std::string& name) { return names.contains(name); };
}

const TNetworkCardTest kTypicalCards = CardsNamed({"eth0", "wlan0"});

// getifaddrs gives every link entry first, then the IPv4 and then the IPv6 entries.
FakeIfAddrs TypicalMachine() {
  FakeIfAddrs fake;
  // lo is loopback and tun0 has neither IPv4 nor a card entry, so neither should be listed; ppp0
  // has no link entry at all, and eth0:1 is an alias of eth0.
  fake.Link("lo", {0, 0, 0, 0, 0, 0}, 1, IFF_UP | IFF_LOOPBACK)
      .Link("eth0", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, 2)
      .Link("wlan0", {0xf0, 0x0d, 0xca, 0xfe, 0x00, 0x01}, 3)
      .Link("tun0", {}, 4)
      .Inet("lo", "127.0.0.1", "255.0.0.0", IFF_UP | IFF_LOOPBACK)
      .Inet("eth0", "192.168.1.20", "255.255.255.0")
      .Inet("ppp0", "10.64.0.1", nullptr)
      .Inet("eth0:1", "10.0.0.5", "255.0.0.0")
      .Inet6("eth0")
      .Inet6("lo");
  return fake;
}

// Adapters appear in order of first appearance: eth0 and wlan0 from their link entries, then ppp0
// from its IPv4 entry.
TEST(LinuxAdapterListing, GroupsEntriesByInterfaceInOrderOfFirstAppearance) {
  FakeIfAddrs fake = TypicalMachine();
  std::vector<std::string> looked_up;
  const TAdapterListing listing = ListingFromIfAddrs(
      fake.Head(),
      [&](const std::string& name) {
        looked_up.push_back(name);
        // -99 would show up in the expected indices if any interface with a link entry were looked
        // up by name.
        return name == "ppp0" ? 7 : -99;
      },
      kTypicalCards);

  const std::vector<TAdapterInfo> expected = {
      {"eth0",
       {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e},
       6,
       2,
       {{"192.168.1.20", "255.255.255.0"}, {"10.0.0.5", "255.0.0.0"}}},
      {"wlan0", {0xf0, 0x0d, 0xca, 0xfe, 0x00, 0x01}, 6, 3, {{"0.0.0.0", "0.0.0.0"}}},
      {"ppp0", {}, 0, 7, {{"10.64.0.1", "0.0.0.0"}}},
  };
  EXPECT_FALSE(listing.Problem);
  EXPECT_EQ(listing.Adapters, expected);
  // Only the interface without a link entry needs the name lookup.
  EXPECT_EQ(looked_up, std::vector<std::string>{"ppp0"});
}

// One row per address, each repeating its adapter's name, index as text and MAC; ppp0's empty MAC
// prints as six zero groups.
TEST(LinuxAdapterListing, RowsRepeatAdapterDataForEachAddress) {
  FakeIfAddrs fake = TypicalMachine();
  const auto rows = AdapterRows(ListingFromIfAddrs(
      fake.Head(), [](auto&) { return 7; }, kTypicalCards));
  const std::vector<TAdapterRow> expected = {
      {"eth0", "192.168.1.20", "255.255.255.0", "2", "00-1A-2B-3C-4D-5E"},
      {"eth0", "10.0.0.5", "255.0.0.0", "2", "00-1A-2B-3C-4D-5E"},
      {"wlan0", "0.0.0.0", "0.0.0.0", "3", "F0-0D-CA-FE-00-01"},
      {"ppp0", "10.64.0.1", "0.0.0.0", "7", "00-00-00-00-00-00"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(ListingMessages(ListingFromIfAddrs(
                                  fake.Head(), [](auto&) { return 7; }, kTypicalCards))
                  .empty());
}

// With nothing usable, the listing sets the problem flag and stays empty, so both messages are
// shown.
TEST(LinuxAdapterListing, NothingToChooseIsReportedAsProblemAndEmpty) {
  struct Case {
    const char* name;
    FakeIfAddrs fake;
  };
  Case cases[] = {
      {"empty list", FakeIfAddrs()},
      {"loopback only", std::move(FakeIfAddrs()
                                      .Link("lo", {0, 0, 0, 0, 0, 0}, 1, IFF_UP | IFF_LOOPBACK)
                                      .Inet("lo", "127.0.0.1", "255.0.0.0", IFF_LOOPBACK))},
      {"bare tunnel and IPv6 only", std::move(FakeIfAddrs().Link("tun0", {}, 4).Inet6("sit1"))},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TAdapterListing listing = ListingFromIfAddrs(
        c.fake.Head(), [](auto&) { return 9; }, kTypicalCards);
    EXPECT_TRUE(listing.Problem);
    EXPECT_TRUE(listing.Adapters.empty());
    EXPECT_EQ(ListingMessages(listing),
              (std::vector<std::string_view>{kProblemFindingAdapters, kNoAdaptersFound}));
  }
}

// An ordinary Linux PC: one card in use, an unplugged one, and the interfaces that
// bridges, containers, virtual machines and VPNs leave behind.
TEST(LinuxAdapterListing, AnInterfaceWithoutIpv4IsListedOnlyWhenItIsANetworkCard) {
  struct Interface {
    const char* name;
    bool card;
    const char* ipv4;  // nullptr: none
    bool listed;
  };
  const Interface interfaces[] = {
      {"enp3s0", true, "192.168.1.20", true},
      {"enp4s0", true, nullptr, true},  // unplugged, as Windows lists it
      {"br0", false, nullptr, false},
      {"docker0", false, "172.17.0.1", true},
      {"veth1c2d3e", false, nullptr, false},
      {"virbr0-nic", false, nullptr, false},
      {"wg0", false, "10.8.0.2", true},
      {"vxlan42", false, nullptr, false},
  };
  FakeIfAddrs fake;
  std::set<std::string> cards;
  std::vector<std::string> expected;
  // Each interface's index also becomes the last byte of its MAC, starting at 2.
  std::uint8_t index = 2;
  for (const Interface& i : interfaces) {
    fake.Link(i.name, {0x02, 0, 0, 0, 0, index}, index);
    ++index;
    if (i.card) cards.insert(i.name);
    if (i.listed) expected.push_back(i.name);
  }
  // IPv4 entries are added after all link entries, in the order getifaddrs gives them.
  for (const Interface& i : interfaces) {
    if (i.ipv4) fake.Inet(i.name, i.ipv4, "255.255.0.0");
  }
  std::vector<std::string> asked;
  const TAdapterListing listing = ListingFromIfAddrs(
      fake.Head(), [](auto&) { return -1; },
      [&](const std::string& name) {
        asked.push_back(name);
        return cards.contains(name);
      });

  std::vector<std::string> listed;
  for (const TAdapterInfo& a : listing.Adapters) listed.push_back(a.Description);
  // ASSERT stops the test before Adapters[1] is read on a short list; in the expected order, index
  // 1 is enp4s0, the unplugged card.
  ASSERT_EQ(listed, expected);
  EXPECT_EQ(listing.Adapters[1].IpAddressList,
            (std::vector<TIpAddressEntry>{{"0.0.0.0", "0.0.0.0"}}));
  // An interface with an address is listed whatever stands behind it.
  EXPECT_EQ(asked,
            (std::vector<std::string>{"enp4s0", "br0", "veth1c2d3e", "virbr0-nic", "vxlan42"}));
}

// Counts how often it is asked to choose and always answers with no choice.
class TCountingChooser : public TAdapterChooser {
 public:
  int Calls = 0;
  std::optional<std::size_t> Choose(const std::vector<TAdapterRow>&) override {
    ++Calls;
    return std::nullopt;
  }
};

// Only eth0 is listed, because the bridge and container links are neither cards nor have IPv4, so
// the lone adapter is taken with no dialog and no message.
TEST(LinuxAdapterListing, APcWithOneUsableAdapterStartsWithoutTheDialog) {
  FakeIfAddrs fake;
  fake.Link("eth0", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, 2)
      .Link("docker0", {0x02, 0x42, 0, 0, 0, 1}, 3)
      .Link("veth7f0a1b", {0x02, 0x42, 0, 0, 0, 2}, 4)
      .Link("br-5a6b7c", {0x02, 0x42, 0, 0, 0, 3}, 5)
      .Inet("eth0", "192.168.1.20", "255.255.255.0");
  testing::TFixedLister lister;
  lister.Listing = ListingFromIfAddrs(
      fake.Head(), [](auto&) { return -1; }, CardsNamed({"eth0"}));
  testing::TScriptedPrompt prompt;
  TCountingChooser chooser;
  TAdapterChoice choice;

  ASSERT_TRUE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  EXPECT_EQ(chooser.Calls, 0);
  EXPECT_TRUE(prompt.Shown.empty());
  EXPECT_EQ(choice.IpAdr, "192.168.1.20");
  EXPECT_EQ(choice.AdapterIndex, 2);
}

// Loopback names from the real getifaddrs; a failed call yields an empty set, and the list is
// freed once the names are copied.
std::set<std::string> LoopbackNames() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return names;
  for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (ifa->ifa_flags & IFF_LOOPBACK) names.insert(ifa->ifa_name);
  }
  freeifaddrs(list);
  return names;
}

// The machine's own adapters are unknown here, so only what holds everywhere is checked.
TEST(PlatformAdapterLister, ListsWellFormedNonLoopbackRows) {
  const TAdapterListing listing = MakePlatformAdapterLister()->List();
  const auto rows = AdapterRows(listing);
  const std::set<std::string> loopbacks = LoopbackNames();
  const std::regex mac("([0-9A-F]{2}-){5}[0-9A-F]{2}");

  // The problem flag is set exactly when there are no rows, and messages appear exactly then.
  EXPECT_EQ(listing.Problem, rows.empty());
  EXPECT_EQ(ListingMessages(listing).empty(), !rows.empty());
  for (const TAdapterRow& row : rows) {
    SCOPED_TRACE(row.Description + " " + row.IpAdr);
    EXPECT_FALSE(row.Description.empty());
    EXPECT_FALSE(loopbacks.contains(row.Description));
    EXPECT_FALSE(row.IpAdr.starts_with("127."));
    EXPECT_EQ(row.MACAddress.size(), 17u);
    EXPECT_TRUE(std::regex_match(row.MACAddress, mac));
    EXPECT_EQ(IpAddrToString(StringToIpAddr(row.IpAdr)), row.IpAdr);
    EXPECT_EQ(IpAddrToString(StringToIpAddr(row.NetMask)), row.NetMask);
    // Index is text in the row, so it is parsed before checking that it is positive.
    EXPECT_GT(std::stoi(row.Index), 0);
    // On Linux, /sys/class/net/<name>/device exists only for interfaces backed by a device, which
    // is how this tells a network card from a virtual interface.
    if (row.IpAdr == "0.0.0.0") {
      EXPECT_TRUE(std::filesystem::exists("/sys/class/net/" + row.Description + "/device"))
          << "only a network card is offered without an address";
    }
  }
}

}  // namespace
}  // namespace trelvix::program
