// The adapter list as GetAdaptersInfo gives it, turned into the selection's
// rows and messages.
#include "program/AdaptersInfoListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AdaptersInfoRecords.h"

namespace trelvix::program {
namespace {

using testing::TAdapterRecords;

// Each address entry of each adapter becomes its own row, carrying the adapter's description, its
// index as decimal text and its MAC, in the order the records are chained.
TEST(AdaptersInfoListing, EveryAddressOfEveryAdapterIsARowInListedOrder) {
  TAdapterRecords records;
  records.Add("Intel(R) Ethernet", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 11,
              {{"192.168.1.20", "255.255.255.0"}, {"10.0.0.5", "255.0.0.0"}});
  records.Add("Unplugged", {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03}, 7, {{"0.0.0.0", "0.0.0.0"}});
  // The first argument is the answer to the size query and the second is the fetched record chain.
  // kBufferTooSmall together with a fetched list is the case that raises no message.
  const TAdapterListing listing = ListingFromAdaptersInfo(kBufferTooSmall, records.First());
  EXPECT_FALSE(listing.Problem);
  EXPECT_EQ(AdapterRows(listing),
            (std::vector<TAdapterRow>{
                {"Intel(R) Ethernet", "192.168.1.20", "255.255.255.0", "11", "00-1A-2B-3C-4D-5E"},
                {"Intel(R) Ethernet", "10.0.0.5", "255.0.0.0", "11", "00-1A-2B-3C-4D-5E"},
                {"Unplugged", "0.0.0.0", "0.0.0.0", "7", "AB-CD-EF-01-02-03"},
            }));
  EXPECT_TRUE(ListingMessages(listing).empty());
}

// The MAC text always has six pairs. A four-byte address is padded with two 00 pairs, an
// eight-byte one loses its last two bytes, and an empty one gives six 00 pairs.
TEST(AdaptersInfoListing, HardwareAddressIsCutToItsLengthAndToSixBytes) {
  const struct {
    std::vector<std::uint8_t> mac;
    const char* text;
  } cases[] = {
      {{0xDE, 0xAD, 0xBE, 0xEF}, "DE-AD-BE-EF-00-00"},
      {{0x02, 0x00, 0x4C, 0x4F, 0x4F, 0x50, 0x77, 0x88}, "02-00-4C-4F-4F-50"},
      {{}, "00-00-00-00-00-00"},
  };
  for (const auto& c : cases) {
    TAdapterRecords records;
    records.Add("a", c.mac, 1, {{"10.0.0.1", "255.0.0.0"}});
    const auto rows = AdapterRows(ListingFromAdaptersInfo(kBufferTooSmall, records.First()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MACAddress, c.text);
  }
}

// The description is read only up to the end of its array when no zero byte ends it, so "beyond"
// is dropped. The address string stored after it still ends at its own zero.
TEST(AdaptersInfoListing, TextsEndAtTheirZeroByteOrFillTheirArray) {
  TAdapterRecords records;
  const std::string full(132, 'D');  // no room left for a terminating zero
  records.Add(full + "beyond", {1, 2, 3, 4, 5, 6}, 3, {{"192.168.100.200", "255.255.255.0"}});
  const auto rows = AdapterRows(ListingFromAdaptersInfo(kBufferTooSmall, records.First()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Description, full);
  EXPECT_EQ(rows[0].IpAdr, "192.168.100.200");
}

// A size answer other than kBufferTooSmall adds the problem message. A null fetch adds the
// no-adapters message after it. So 232 with no list gives both, 87 with a list gives only the
// problem, and kBufferTooSmall with no list gives only the no-adapters message.
TEST(AdaptersInfoListing, SizeQueryAnsweringOtherwiseIsAProblemAndAFailedFetchIsEmpty) {
  TAdapterRecords records;
  records.Add("a", {1, 2, 3, 4, 5, 6}, 1, {{"10.0.0.1", "255.0.0.0"}});
  const struct {
    unsigned long sizeAnswer;
    bool fetched;
    std::vector<std::string_view> messages;
  } cases[] = {
      {kBufferTooSmall, true, {}},
      {232, false, {kProblemFindingAdapters, kNoAdaptersFound}},  // ERROR_NO_DATA: no adapters
      {87, true, {kProblemFindingAdapters}},                      // a problem, then a list
      {kBufferTooSmall, false, {kNoAdaptersFound}},
  };
  for (const auto& c : cases) {
    // Labels any failure with the size answer of the case being checked.
    SCOPED_TRACE(c.sizeAnswer);
    const TAdapterListing listing =
        ListingFromAdaptersInfo(c.sizeAnswer, c.fetched ? records.First() : nullptr);
    EXPECT_EQ(ListingMessages(listing), c.messages);
  }
}

}  // namespace
}  // namespace trelvix::program
