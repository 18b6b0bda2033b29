// What an address must be to serve a controller: the rules and messages the
// editor's checks, Apply, the temporary address and the command line share.
#include "devices/AddressRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trelvix::devices {
namespace {

// Dereferences without a check, so only well-formed address literals may be passed.
TOctets A(const char* text) {
  return *ParseAddress(text);
}

TEST(AddressRules, NetmasksAreContiguousOnes) {
  for (const char* good : {"255.255.255.0", "255.255.255.252", "255.0.0.0", "128.0.0.0",
                           "255.255.255.255", "0.0.0.0"}) {
    EXPECT_TRUE(IsContiguousMask(A(good))) << good;
  }
  for (const char* bad : {"255.0.255.0", "255.255.0.255", "0.255.255.255", "255.255.255.1",
                          "254.255.255.0"}) {
    EXPECT_FALSE(IsContiguousMask(A(bad))) << bad;
  }
}

TEST(AddressRules, AHostAddressIsOneDevicesOwn) {
  const std::string pc = "192.168.77.2";
  const struct {
    const char* address;
    const char* mask;  // nullptr: no mask known
    std::optional<std::string> error;
  } cases[] = {
      {"192.168.77.21", "255.255.255.0", std::nullopt},
      {"10.1.2.3", nullptr, std::nullopt},
      {"192.168.77.1", "255.255.255.252", std::nullopt},
      {"192.168.77.0", "255.255.255.254", std::nullopt},  // a /31 has no edges
      {"255.255.255.255", nullptr,
       "IP-Address: 255.255.255.255 is the broadcast address. Please change it!"},
      {"127.0.0.1", nullptr, "IP-Address: 127.0.0.1 is a loopback address. Please change it!"},
      {"224.0.0.1", nullptr, "IP-Address: 224.0.0.1 is a multicast address. Please change it!"},
      {"240.0.0.1", nullptr,
       "IP-Address: 240.0.0.1 is a reserved address (240 and above). Please change it!"},
      {"0.0.0.1", nullptr,
       "IP-Address: 0.0.0.1 is not a device address (0.x.x.x). Please change it!"},
      {"192.168.77.0", "255.255.255.0",
       "IP-Address: 192.168.77.0 is the network address of its subnet (netmask 255.255.255.0). "
       "Please change it!"},
      {"192.168.77.255", "255.255.255.0",
       "IP-Address: 192.168.77.255 is the broadcast address of its subnet (netmask "
       "255.255.255.0). Please change it!"},
      {"192.168.77.3", "255.255.255.252",
       "IP-Address: 192.168.77.3 is the broadcast address of its subnet (netmask "
       "255.255.255.252). Please change it!"},
      {"192.168.77.2", "255.255.255.0",
       "IP-Address: 192.168.77.2 is this PC's own address. Please change it!"},
  };
  for (const auto& c : cases) {
    // A null mask in a case means no mask is passed.
    const std::optional<TOctets> mask = c.mask ? std::optional(A(c.mask)) : std::nullopt;
    EXPECT_EQ(HostAddressError("IP-Address:", A(c.address), mask, pc), c.error) << c.address;
  }
}

TEST(AddressRules, AGatewayOrRemoteHostMayBeNoneOrThePcButNoEdgeOrGroup) {
  const TSubnet subnet{A("192.168.77.21"), A("255.255.255.0")};
  const struct {
    const char* address;
    bool ok;
  } cases[] = {
      {"0.0.0.0", true},         {"192.168.77.2", true},    {"10.0.0.1", true},
      {"192.168.77.255", false}, {"192.168.77.0", false},   {"127.0.0.1", false},
      {"239.1.1.1", false},      {"255.255.255.255", false}, {"0.1.2.3", false},
  };
  for (const auto& c : cases) {
    // No error means the address is accepted, so negating the result must equal ok.
    EXPECT_EQ(!PeerAddressError("Gateway:", A(c.address), subnet), c.ok) << c.address;
  }
  EXPECT_FALSE(PeerAddressError("Gateway:", A("10.0.0.255"), std::nullopt))
      << "without a subnet only the class rules apply";
}

// The typed text is first required to parse, and it is quoted in the message when it does not. The
// address is then checked as a host on the PC's subnet, with the PC's own address excluded.
TEST(AddressRules, ATemporaryAddressIsWholeAndFreeOnThePcsSubnet) {
  const struct {
    const char* typed;
    std::optional<std::string> error;
  } cases[] = {
      {"192.168.77.50", std::nullopt},
      {"192.168.77.",
       "Temp. IP-Address: \"192.168.77.\" is not a complete address. Please enter four numbers "
       "from 0 to 255, separated by points!"},
      {"192.168.77.-50",
       "Temp. IP-Address: \"192.168.77.-50\" is not a complete address. Please enter four "
       "numbers from 0 to 255, separated by points!"},
      {"192.168.77.255",
       "Temp. IP-Address: 192.168.77.255 is the broadcast address of its subnet (netmask "
       "255.255.255.0). Please change it!"},
      {"192.168.77.2", "Temp. IP-Address: 192.168.77.2 is this PC's own address. Please change it!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TempAddressError(c.typed, "192.168.77.2", "255.255.255.0"), c.error) << c.typed;
  }
}

// Typed text is reported in preference to what the controller reported. When both are empty the
// message asks for an address. NotAnAddressShown cuts a long report, so 40 single-byte characters
// stay whole, while 39 of them followed by a two-byte character stop before that character and end
// with "...".
TEST(AddressRules, AFieldWithoutAnAddressSaysWhatItHolds) {
  EXPECT_EQ(NotAnAddressError("Netmask:", "", "255"),
            "Netmask: the controller reported \"255\", which is not an address. Please enter the "
            "address to write!");
  EXPECT_EQ(NotAnAddressError("IP-Address:", "192.168", "255"),
            "IP-Address: \"192.168\" is not a complete address. Please enter four numbers from 0 "
            "to 255, separated by points!");
  EXPECT_EQ(NotAnAddressError("Gateway:", "", ""), "Gateway: no address given. Please enter one!");
  EXPECT_EQ(NotAnAddressShown("255"), "(not an address: 255)");
  // A long report is cut, on a character's boundary.
  const std::string ascii(39, 'x');
  EXPECT_EQ(NotAnAddressShown(ascii + "\xC3\xA9" + "tail"), "(not an address: " + ascii + "...)");
  EXPECT_EQ(NotAnAddressShown(std::string(40, 'y')), "(not an address: " + std::string(40, 'y') + ")");
}

}  // namespace
}  // namespace trelvix::devices
