/*
 * Checks FromHex, which fixtures use to spell bytes as hex digit pairs in either case. Blanks are
 * allowed between pairs, and the result can be zero-padded to a given size.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/HexBytes.h"

namespace trelvix::testing {
namespace {

TEST(HexFixtures, ReadAsTheBytesTheyName) {
  EXPECT_EQ(FromHex("00 20 4a FF"), (net::TBytes{0x00, 0x20, 0x4A, 0xFF}));
  EXPECT_EQ(FromHex("0020 4A"), (net::TBytes{0x00, 0x20, 0x4A})) << "blanks are free";
  EXPECT_EQ(FromHex(""), net::TBytes{});
  EXPECT_EQ(FromHex("D0 01", 4), (net::TBytes{0xD0, 0x01, 0x00, 0x00})) << "padded with zeros";
}

TEST(HexFixtures, AMistypedFixtureThrows) {
  // Each text has an odd digit count, a non-hex letter, a comma, or a blank splitting a pair.
  for (const char* text : {"0", "00 2", "0G", "00,20", "0 0"}) {
    EXPECT_THROW(FromHex(text), std::invalid_argument) << text;
  }
  // A size smaller than the parsed bytes throws rather than truncating.
  EXPECT_THROW(FromHex("00 00 00", 2), std::invalid_argument) << "longer than its size";
}

}  // namespace
}  // namespace trelvix::testing
