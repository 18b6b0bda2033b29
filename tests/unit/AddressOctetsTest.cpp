// How an address field's text becomes four octets: the rule the window's
// field and the plain editor share.
#include "devices/AddressOctets.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvix::devices {
namespace {

TEST(AddressOctets, EachPartIsReadAsTheFieldAlwaysReadIt) {
  const struct {
    std::string text;
    TOctets octets;
  } cases[] = {
      {"192.168.1.20", {192, 168, 1, 20}},
      {"192.168.1.", {192, 168, 1, 0}},  // the temporary address prefix
      {"", {0, 0, 0, 0}},
      {"10..3.4", {10, 0, 3, 4}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {" 12 .\t7\n.\v3\f.\r9 ", {12, 7, 3, 9}},  // ASCII blanks around a part
      {"+12.-5.300.012", {12, 0, 255, 12}},      // signs, clamping, leading zeros
      {"0x12.1e2.1,2.12a", {0, 0, 0, 0}},        // no other forms of numbers
      {"1 2.+ 1.+-1.+", {0, 0, 0, 0}},
      {"2147483647.2147483648.-2147483648.99999999999999999999", {255, 0, 0, 0}},
      {"00000000000000000000000012.1.1.1", {12, 1, 1, 1}},
      {"12\xC2\xA0.\xC2\xA0"
       "12.\xD9\xA3.\xEF\xBC\x91",
       {0, 0, 0, 0}},  // no blanks or digits beyond ASCII
      {std::string("1\0x.\0"
                   "1.3.4",
                   10),
       {1, 0, 3, 4}},  // a part ends at a zero byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddressOctetsOf(c.text), c.octets) << '"' << c.text << '"';
  }
}

TEST(AddressOctets, DottedAddressWritesTheOctetsInDecimal) {
  EXPECT_EQ(DottedAddress({0, 10, 255, 7}), "0.10.255.7");
}

}  // namespace
}  // namespace trelvix::devices
