// The simulated XPort controllers seen from outside: requests are built byte by
// byte here and the replies read back the same way, without the program's codecs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "sim/SimDevice.h"

namespace trelvix::sim {
namespace {

using nlohmann::json;

// Returns head with tail appended. head is taken by value so a brace list such as {0x00, 0x00,
// 0x00, 0xFD} can be passed directly as a request header.
TBytes Join(TBytes head, const TBytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Filler whose byte i is seed + 7*i, wrapping modulo 256. For example, Pattern(3, 0x31) gives
// 0x31, 0x38, 0x3F, so a shifted, truncated or partly zeroed copy shows up as a mismatch.
TBytes Pattern(std::size_t size, std::uint8_t seed) {
  TBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// ---- XPort ------------------------------------------------------------------

TXPortState XPortFixture() {
  // Baseline state that every test copies and then changes field by field. Tests compare against a
  // fresh call of this fixture, so Record0 and Records keep whatever TXPortState gives them by
  // default.
  TXPortState s;
  s.Ip = "10.0.0.5";
  s.Prefix = 24;
  s.Mac = {0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  s.VersionHigh = 0x06;
  s.VersionLow = 0x0A;
  s.Type = "X5";
  return s;
}

TEST(XPortDevice, DeviceQueryAnswersVersionTypeAndMacAtTheirOffsets) {
  TXPortDevice device(XPortFixture());
  // The 30-byte reply traced from the fixture: the header's last byte becomes F7, VersionLow 0x0A
  // sits at offset 6 before VersionHigh 0x06 at 7, the two characters of Type fill offsets 8 and
  // 9, offsets 10 through 24 stay zero, and the six MAC bytes fill offsets 24 to 29.
  const TBytes expected = {0x00, 0x00, 0x00, 0xF7, 0x00, 0x00, 0x0A, 0x06, 0x58, 0x35,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  const auto answer = device.Handle(TBytes{0x00, 0x00, 0x00, 0xF6});
  EXPECT_EQ(answer.Replies, std::vector<TBytes>{expected});
  // A query never reports an address change.
  EXPECT_FALSE(answer.Change);
}

TEST(XPortDevice, ExtVersionFillsSeventeenBytesFromOffsetSixteen) {
  // Each case pairs an ExtVersion text with the 17 bytes expected from offset 16. Shorter text is
  // padded with zeros, the empty text gives 17 zeros, and a 20-character text is cut to its first
  // 17 with no terminating zero.
  const struct {
    std::string text;
    std::string field;  // bytes 16..32 as expected
  } cases[] = {
      {"V6.5.0.1", std::string("V6.5.0.1\0\0\0\0\0\0\0\0\0", 17)},
      {"", std::string(17, '\0')},
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},
  };
  for (const auto& c : cases) {
    auto state = XPortFixture();
    state.ExtVersion = c.text;
    TXPortDevice device(state);
    const auto answer = device.Handle(TBytes{0x00, 0x00, 0x00, 0xF4});
    ASSERT_EQ(answer.Replies.size(), 1u) << c.text;
    const TBytes& reply = answer.Replies[0];
    ASSERT_EQ(reply.size(), 33u) << c.text;
    // The first 16 bytes never depend on the text: the header ending in F5, then 12 zeros. That
    // makes 16 + 17 = 33 bytes in all.
    EXPECT_EQ(TBytes(reply.begin(), reply.begin() + 16),
              Join({0x00, 0x00, 0x00, 0xF5}, TBytes(12, 0x00)));
    EXPECT_EQ(std::string(reply.begin() + 16, reply.end()), c.field) << c.text;
  }
}

TEST(XPortDevice, SetupRecordQueryAnswersRecordZeroBehindCodeD0) {
  auto state = XPortFixture();
  // std::copy needs Record0 to hold at least 120 bytes. The reply must be header D0 followed by
  // exactly these 120 bytes.
  const TBytes record = Pattern(120, 0x31);
  std::copy(record.begin(), record.end(), state.Record0.begin());
  TXPortDevice device(state);
  const auto answer = device.Handle(TBytes{0x00, 0x00, 0x00, 0xE0});
  EXPECT_EQ(answer.Replies, std::vector<TBytes>{Join({0x00, 0x00, 0x00, 0xD0}, record)});
}

TEST(XPortDevice, RecordZeroWriteIsKeptAndAcknowledgedUnlessTheDeviceNeverAcks) {
  // 192.168.1.100 with 8 host bits; every other byte carries a pattern that must survive.
  TBytes record = Pattern(120, 0x05);
  std::copy_n(TBytes{0xC0, 0xA8, 0x01, 0x64}.begin(), 4, record.begin());
  record[6] = 8;
  for (const bool neverAck : {false, true}) {
    auto state = XPortFixture();
    state.Knobs.NeverAck = neverAck;
    TXPortDevice device(state);
    const auto answer = device.Handle(Join({0x00, 0x00, 0x00, 0xFD}, record));
    // The write lands in Record0 byte for byte in both passes. NeverAck only drops the FB
    // acknowledgement, and the change is still reported.
    EXPECT_EQ(TBytes(device.State().Record0.begin(), device.State().Record0.end()), record);
    const auto acks =
        neverAck ? std::vector<TBytes>{} : std::vector<TBytes>{{0x00, 0x00, 0x00, 0xFB}};
    EXPECT_EQ(answer.Replies, acks) << "neverAck " << neverAck;
    ASSERT_TRUE(answer.Change);
    // NewIp is the dotted form of the record's first four bytes.
    EXPECT_EQ(answer.Change->NewIp, "192.168.1.100");
  }
}

TEST(XPortDevice, RecordZeroWriteMovesTheDeviceToItsStoredOrLeasedAddress) {
  const struct {
    const char* what;
    int prefixBefore;
    std::string dhcpIp;
    TBytes ip;
    std::uint8_t hostBits;
    std::string ipAfter;
    int prefixAfter;
  } cases[] = {
      {"fixed /24", 24, "10.0.0.77", {0xC0, 0xA8, 0x01, 0x64}, 8, "192.168.1.100", 24},
      {"fixed /16", 24, "", {0xC0, 0xA8, 0x01, 0x64}, 16, "192.168.1.100", 16},
      {"no netmask (0)", 20, "", {0xC0, 0xA8, 0x01, 0x64}, 0, "192.168.1.100", 20},
      {"no netmask (32)", 20, "", {0xC0, 0xA8, 0x01, 0x64}, 32, "192.168.1.100", 20},
      {"same address", 24, "", {0x0A, 0x00, 0x00, 0x05}, 8, "10.0.0.5", 24},
      {"prefix only", 24, "", {0x0A, 0x00, 0x00, 0x05}, 4, "10.0.0.5", 28},
      {"DHCP 0.0.0.0", 24, "10.0.0.77", {0x00, 0x00, 0x00, 0x00}, 0, "10.0.0.77", 24},
      {"DHCP 0.0.7.0", 24, "10.0.0.77", {0x00, 0x00, 0x07, 0x00}, 16, "10.0.0.77", 24},
      {"DHCP, no lease", 24, "", {0x00, 0x00, 0x00, 0x00}, 0, "10.0.0.5", 24},
      {"0.0.8.0 is fixed", 24, "10.0.0.77", {0x00, 0x00, 0x08, 0x00}, 8, "0.0.8.0", 24},
  };
  for (const auto& c : cases) {
    auto state = XPortFixture();
    state.Prefix = c.prefixBefore;
    state.DhcpIp = c.dhcpIp;
    TXPortDevice device(state);
    TBytes record(120, 0x00);
    std::copy(c.ip.begin(), c.ip.end(), record.begin());
    record[6] = c.hostBits;
    const auto answer = device.Handle(Join({0x00, 0x00, 0x00, 0xFD}, record));
    EXPECT_EQ(device.State().Ip, c.ipAfter) << c.what;
    EXPECT_EQ(device.State().Prefix, c.prefixAfter) << c.what;
    const bool moved = c.ipAfter != "10.0.0.5" || c.prefixAfter != c.prefixBefore;
    ASSERT_EQ(answer.Change.has_value(), moved) << c.what;
    if (moved) {
      EXPECT_EQ(answer.Change->OldIp, "10.0.0.5") << c.what;
      EXPECT_EQ(answer.Change->NewIp, c.ipAfter) << c.what;
      EXPECT_EQ(answer.Change->Prefix, c.prefixAfter) << c.what;
    }
  }
}

TEST(XPortDevice, RecordsOneToSevenAreKeptAndAcknowledgedWithTheirOwnCode) {
  // Record n from 1 to 7 is written with code C0+n and acknowledged with B0+n.
  const std::pair<std::uint8_t, std::uint8_t> codes[] = {{0xC1, 0xB1}, {0xC2, 0xB2}, {0xC3, 0xB3},
                                                         {0xC4, 0xB4}, {0xC5, 0xB5}, {0xC6, 0xB6},
                                                         {0xC7, 0xB7}};
  for (const bool neverAck : {false, true}) {
    auto state = XPortFixture();
    state.Knobs.NeverAck = neverAck;
    TXPortDevice device(state);
    for (std::size_t n = 1; n <= 7; ++n) {
      const auto [write, ack] = codes[n - 1];
      // Writes to records 1 to 7 set byte 1 and carry 126 payload bytes, unlike record 0's 120.
      // Seeding with n makes each record's content distinct.
      const auto answer = device.Handle(Join({0x00, 0x01, 0x00, write}, Pattern(126, n)));
      const auto acks =
          neverAck ? std::vector<TBytes>{} : std::vector<TBytes>{{0x00, 0x00, 0x00, ack}};
      EXPECT_EQ(answer.Replies, acks) << "record " << n << " neverAck " << neverAck;
      EXPECT_FALSE(answer.Change);
    }
    // Records[0] stays empty, and Records[n] keeps the payload without its four header bytes.
    // NeverAck again only drops the replies.
    EXPECT_TRUE(device.State().Records[0].empty());
    for (std::size_t n = 1; n <= 7; ++n) EXPECT_EQ(device.State().Records[n], Pattern(126, n));
  }
}

TEST(XPortDevice, AnythingElseIsIgnoredAndChangesNothing) {
  // Near misses of each accepted form: wrong length, a header byte set or missing, codes just
  // outside C1 to C7, reply codes the device itself sends, and a record-1 write with record 0's
  // length.
  const struct {
    const char* what;
    TBytes request;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {0x00, 0x00, 0xF6}},
      {"query with a fifth byte", {0x00, 0x00, 0x00, 0xF6, 0x00}},
      {"byte 2 set", {0x00, 0x00, 0x01, 0xF6}},
      {"byte 0 set", {0x01, 0x00, 0x00, 0xF6}},
      {"unknown code", {0x00, 0x00, 0x00, 0xF8}},
      {"another device's ack", {0x00, 0x00, 0x00, 0xFB}},
      {"another device's record reply", Join({0x00, 0x00, 0x00, 0xD0}, Pattern(120, 1))},
      {"record 0 one byte short", Join({0x00, 0x00, 0x00, 0xFD}, Pattern(119, 1))},
      {"record 0 one byte long", Join({0x00, 0x00, 0x00, 0xFD}, Pattern(121, 1))},
      {"record 0 with byte 1 set", Join({0x00, 0x01, 0x00, 0xFD}, Pattern(120, 1))},
      {"record 1 without byte 1", Join({0x00, 0x00, 0x00, 0xC1}, Pattern(126, 1))},
      {"record code C0", Join({0x00, 0x01, 0x00, 0xC0}, Pattern(126, 1))},
      {"record code C8", Join({0x00, 0x01, 0x00, 0xC8}, Pattern(126, 1))},
      {"record 1 with 120 bytes", Join({0x00, 0x01, 0x00, 0xC1}, Pattern(120, 1))},
  };
  // A fresh device per case, compared with a fresh fixture, so a rejected request that still
  // stored anything shows as a difference in Record0 or Records.
  for (const auto& c : cases) {
    TXPortDevice device(XPortFixture());
    const auto answer = device.Handle(c.request);
    EXPECT_TRUE(answer.Replies.empty()) << c.what;
    EXPECT_FALSE(answer.Change) << c.what;
    EXPECT_EQ(device.State().Record0, XPortFixture().Record0) << c.what;
    EXPECT_EQ(device.State().Records, XPortFixture().Records) << c.what;
  }
}

TEST(XPortDevice, SilentDeviceNeitherAnswersNorTakesWrites) {
  auto state = XPortFixture();
  // Silent overrides every request form: queries go unanswered, and neither record write is stored
  // or moves the address.
  state.Knobs.Silent = true;
  TBytes record(120, 0x00);
  record[0] = 0xC0;  // 192.0.0.0 would move the device if the write were taken
  TXPortDevice device(state);
  for (const TBytes& request :
       {TBytes{0x00, 0x00, 0x00, 0xF6}, TBytes{0x00, 0x00, 0x00, 0xF4},
        TBytes{0x00, 0x00, 0x00, 0xE0}, Join({0x00, 0x00, 0x00, 0xFD}, record),
        Join({0x00, 0x01, 0x00, 0xC1}, Pattern(126, 1))}) {
    const auto answer = device.Handle(request);
    EXPECT_TRUE(answer.Replies.empty());
    EXPECT_FALSE(answer.Change);
  }
  // Compared with the state given at construction, so nothing from the record-0 write was kept.
  EXPECT_EQ(device.State().Record0, state.Record0);
  EXPECT_TRUE(device.State().Records[1].empty());
  EXPECT_EQ(device.State().Ip, "10.0.0.5");
}

// ---- text forms -------------------------------------------------------------

TEST(MacAndAddressText, ParseTheDeviceFormsAndRefuseTheRest) {
  // ParseMac takes dashes or colons and either case of hex, but only one separator throughout.
  // MacText always prints uppercase with dashes, so parsing the colon form does not give back the
  // same text.
  const TMac mac = {0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  EXPECT_EQ(ParseMac("00-20-4A-0B-1C-2D"), mac);
  EXPECT_EQ(ParseMac("00:20:4a:0b:1c:2d"), mac);
  EXPECT_EQ(MacText(mac), "00-20-4A-0B-1C-2D");
  EXPECT_EQ(MacText({0xAB, 0xCD, 0xEF, 0xFF, 0x10, 0x9A}), "AB-CD-EF-FF-10-9A");
  for (const char* bad : {"", "00-20-4A-0B-1C-2", "00-20-4A-0B-1C-2D0", "00-20-4G-0B-1C-2D",
                          "00-20:4A-0B-1C-2D", "00.20.4A.0B.1C.2D", "0020-4A-0B-1C-2D-"}) {
    EXPECT_FALSE(ParseMac(bad)) << bad;
  }
  // ParseIpv4 takes exactly four decimal parts from 0 to 255 with no surrounding spaces.
  // "0001.2.3.4" is refused even though its value is in range.
  EXPECT_EQ(ParseIpv4("192.168.1.100"), (TIpv4{0xC0, 0xA8, 0x01, 0x64}));
  EXPECT_EQ(ParseIpv4("0.0.0.0"), (TIpv4{0, 0, 0, 0}));
  EXPECT_EQ(Ipv4Text({0x0A, 0x00, 0x08, 0xFF}), "10.0.8.255");
  for (const char* bad : {"", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", " 1.2.3.4", "1.2.3.4 ",
                          "0001.2.3.4", "a.b.c.d"}) {
    EXPECT_FALSE(ParseIpv4(bad)) << bad;
  }
}

}  // namespace
}  // namespace trelvix::sim
