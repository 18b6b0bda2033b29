// The command line trelvix-arp accepts, its answer line, and which entries
// its flush removes.
#include <gtest/gtest.h>
#include <linux/neighbour.h>

#include <string>
#include <vector>

#include "arp/ArpArguments.h"
#include "arp/NeighbourTable.h"
#include "net/IpText.h"

namespace trelvix::arp {
namespace {

using TArgs = std::vector<std::string>;

TEST(ArpArguments, OnlyTheTwoExactFormsAreAccepted) {
  const std::vector<TArgs> refused = {
      {},
      {"flush"},
      {"flush", "0"},
      {"flush", "-3"},
      {"flush", "+3"},
      {"flush", "03"},
      {"flush", " 3"},
      {"flush", "3x"},
      {"flush", "2147483648"},
      {"flush", "3", "extra"},
      {"FLUSH", "3"},
      {"add", "3", "00-20-4A-AA-BB-09"},
      {"add", "3", "00-20-4A-AA-BB-09", "10.77.0.50", "extra"},
      {"add", "3", "00:20:4A:AA:BB:09", "10.77.0.50"},
      {"add", "3", "00-20-4A-AA-BB-0G", "10.77.0.50"},
      {"add", "3", "00-20-4A-AA-BB-09", "10.77.0"},
      {"add", "3", "00-20-4A-AA-BB-09", "10.77.0.256"},
      {"add", "3", "00-20-4A-AA-BB-09", "0x0a.77.0.50"},
      {"add", "3", "00-20-4A-AA-BB-09", "10.77.0.50; reboot"},
      {"add", "3", "00-20-4A-AA-BB-09", " 10.77.0.50"},
      {"delete", "3", "00-20-4A-AA-BB-09", "10.77.0.50"},
  };
  for (const TArgs& args : refused) {
    std::string shown;
    for (const auto& a : args) shown += "[" + a + "]";
    EXPECT_FALSE(ParseArpArguments(args).has_value()) << shown;
  }

  std::optional<TArpRequest> flush = ParseArpArguments({"flush", "2147483647"});
  ASSERT_TRUE(flush);
  EXPECT_EQ(flush->Kind, TArpRequest::TKind::Flush);
  EXPECT_EQ(flush->InterfaceIndex, 2147483647);

  std::optional<TArpRequest> add =
      ParseArpArguments({"add", "7", "00-20-4a-aa-bb-09", "10.77.0.50"});
  ASSERT_TRUE(add);
  EXPECT_EQ(add->Kind, TArpRequest::TKind::Add);
  EXPECT_EQ(add->InterfaceIndex, 7);
  EXPECT_EQ(add->Mac, (arp::TMacBytes{0x00, 0x20, 0x4A, 0xAA, 0xBB, 0x09}));
  EXPECT_EQ(add->Address, net::InetAddr("10.77.0.50"));
  // What the program sends is what the helper reads.
  EXPECT_EQ(ArpArguments(*add), (TArgs{"add", "7", "00-20-4A-AA-BB-09", "10.77.0.50"}));
  EXPECT_EQ(ParseArpArguments(ArpArguments(*flush))->InterfaceIndex, 2147483647);
}

TEST(ArpArguments, OnlyUnicastAddressesMayBeEntered) {
  for (const char* address : {"0.0.0.0", "0.1.2.3", "127.0.0.1", "224.0.0.1", "239.1.1.1",
                              "255.255.255.255", "240.0.0.1"}) {
    EXPECT_FALSE(UnicastAddress(net::InetAddr(address))) << address;
  }
  for (const char* address : {"10.77.0.50", "192.168.1.9", "1.0.0.0", "223.255.255.254"}) {
    EXPECT_TRUE(UnicastAddress(net::InetAddr(address))) << address;
  }
}

TEST(ArpReplyLine, CodeAndTextSurviveTheTripThroughThePipe) {
  for (const arp::TArpResult& r : {arp::TArpResult{}, arp::TArpResult{5, "Operation not permitted"},
                                   arp::TArpResult{-19, "No such device"}}) {
    std::optional<arp::TArpResult> back = ParseReplyLine(ReplyLine(r) + "\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Code, r.Code);
    EXPECT_EQ(back->Text, r.Text);
  }
  for (const char* junk : {"", "\n", "x", "5x text", "usage: trelvix-arp"}) {
    EXPECT_FALSE(ParseReplyLine(junk).has_value()) << junk;
  }
}

TEST(NeighbourFlush, RemovesDynamicAndOwnPermanentEntriesOnly) {
  struct TCase {
    std::uint16_t State;
    std::uint8_t Flags;
    std::uint8_t Protocol;
    bool Removed;
  };
  const std::vector<TCase> cases = {
      {NUD_REACHABLE, 0, 0, true},
      {NUD_STALE, 0, 0, true},
      {NUD_INCOMPLETE, 0, 0, true},
      {NUD_FAILED, 0, 0, true},
      {NUD_PERMANENT, 0, kTrelvixNeighbourProtocol, true},
      {NUD_PERMANENT, 0, 0, false},  // an administrator's
      {NUD_PERMANENT, 0, 4, false},  // another program's (RTPROT_STATIC)
      {NUD_NOARP, 0, 0, false},      // the kernel's own
      {NUD_REACHABLE, NTF_PROXY, 0, false},
  };
  for (const TCase& c : cases) {
    TNeighbour entry;
    entry.State = c.State;
    entry.Flags = c.Flags;
    entry.Protocol = c.Protocol;
    EXPECT_EQ(FlushRemoves(entry), c.Removed)
        << "state " << c.State << " flags " << int(c.Flags) << " protocol " << int(c.Protocol);
  }
}

}  // namespace
}  // namespace trelvix::arp
