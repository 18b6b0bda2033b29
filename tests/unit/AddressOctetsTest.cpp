// The one reading of an address that every front end and field shares: four
// decimal numbers 0..255 joined by points, and nothing else.
#include "devices/AddressOctets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trelvix::devices {
namespace {

TEST(AddressOctets, OnlyFourDecimalNumbersUpTo255AreAnAddress) {
  const struct {
    std::string text;
    std::optional<TOctets> octets;
  } cases[] = {
      {"192.168.1.20", TOctets{192, 168, 1, 20}},
      {"0.0.0.0", TOctets{0, 0, 0, 0}},
      {"255.255.255.255", TOctets{255, 255, 255, 255}},
      {"192.168.001.020", TOctets{192, 168, 1, 20}},  // leading zeros are still decimal
      {"192.168", std::nullopt},                      // parts not typed are not zeros
      {"192.168.1.", std::nullopt},
      {"", std::nullopt},
      {"10..3.4", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"-1.2.3.4.5", std::nullopt},
      {"192.168.77.-1", std::nullopt},
      {"255.255.255.-0", std::nullopt},
      {"+12.1.1.1", std::nullopt},
      {"192.168.77.300", std::nullopt},  // never clamped
      {"999.999.999.999", std::nullopt},
      {"1234.0.0.1", std::nullopt},
      {"0012.1.1.1", std::nullopt},
      {" 12.7.3.9", std::nullopt},
      {"12.7.3.9 ", std::nullopt},
      {"12 .7.3.9", std::nullopt},
      {"255", std::nullopt},
      {"fe80::1", std::nullopt},
      {"0x12.1.1.1", std::nullopt},
      {".1.2.3", std::nullopt},
      {"12\xC2\xA0.1.2.3", std::nullopt},
      {"\xD9\xA3.1.2.3", std::nullopt},  // digits beyond ASCII
      {std::string("1.2.3.4\0", 8), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAddress(c.text), c.octets) << '"' << c.text << '"';
  }
}

TEST(AddressOctets, DottedAddressWritesTheOctetsInDecimal) {
  EXPECT_EQ(DottedAddress({0, 10, 255, 7}), "0.10.255.7");
  EXPECT_EQ(AddressValue({192, 168, 1, 2}), 0xC0A80102u);
}

}  // namespace
}  // namespace trelvix::devices
