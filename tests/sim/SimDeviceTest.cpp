// The simulated controllers seen from outside: requests are built byte by
// byte here and the replies read back the same way, without the program's codecs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "sim/SimDevice.h"

namespace trelvix::sim {
namespace {

using nlohmann::json;

TBytes Join(TBytes head, const TBytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TBytes Pattern(std::size_t size, std::uint8_t seed) {
  TBytes bytes(size);
  // Byte i is seed + 7·i, wrapped to 8 bits; seed 0x31 gives 0x31, 0x38, 0x3F, … Neighbouring
  // bytes always differ, so a shifted, truncated or misplaced copy fails the comparison.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// ---- XPort ------------------------------------------------------------------

TXPortState XPortFixture() {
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
  // The expected reply is a 4-byte header with code F7 answering request F6, followed by fields
  // taken from XPortFixture at fixed offsets.
  TXPortDevice device(XPortFixture());
  const TBytes expected = {0x00, 0x00, 0x00, 0xF7, 0x00, 0x00, 0x0A, 0x06, 0x58, 0x35,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  const auto answer = device.Handle(TBytes{0x00, 0x00, 0x00, 0xF6});
  EXPECT_EQ(answer.Replies, std::vector<TBytes>{expected});
  EXPECT_FALSE(answer.Change);
}

// The F4 request is answered with 33 bytes: header F5, twelve zero bytes, then a 17-byte text
// field. Shorter text is zero-padded ("" gives seventeen zeros), and longer text is cut after 17
// characters, so the 20-letter case keeps only A to Q.
TEST(XPortDevice, ExtVersionFillsSeventeenBytesFromOffsetSixteen) {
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
    // The length is checked first, so the offset comparisons below cannot read past the reply.
    ASSERT_EQ(reply.size(), 33u) << c.text;
    EXPECT_EQ(TBytes(reply.begin(), reply.begin() + 16),
              Join({0x00, 0x00, 0x00, 0xF5}, TBytes(12, 0x00)));
    EXPECT_EQ(std::string(reply.begin() + 16, reply.end()), c.field) << c.text;
  }
}

TEST(XPortDevice, SetupRecordQueryAnswersRecordZeroBehindCodeD0) {
  auto state = XPortFixture();
  const TBytes record = Pattern(120, 0x31);
  // Record0 is filled with a pattern so the E0 query can be checked byte for byte; its reply is
  // code D0 followed by the full 120-byte record.
  std::copy(record.begin(), record.end(), state.Record0.begin());
  TXPortDevice device(state);
  const auto answer = device.Handle(TBytes{0x00, 0x00, 0x00, 0xE0});
  EXPECT_EQ(answer.Replies, std::vector<TBytes>{Join({0x00, 0x00, 0x00, 0xD0}, record)});
}

// NeverAck removes only the FB acknowledgement. The record is still stored unchanged, and the
// address change is still reported.
TEST(XPortDevice, RecordZeroWriteIsKeptAndAcknowledgedUnlessTheDeviceNeverAcks) {
  // 192.168.1.100 with 8 host bits; every other byte carries a pattern that must survive.
  TBytes record = Pattern(120, 0x05);
  std::copy_n(TBytes{0xC0, 0xA8, 0x01, 0x64}.begin(), 4, record.begin());
  // Byte 6 holds the count of host bits, not the prefix.
  record[6] = 8;
  for (const bool neverAck : {false, true}) {
    auto state = XPortFixture();
    state.Knobs.NeverAck = neverAck;
    TXPortDevice device(state);
    const auto answer = device.Handle(Join({0x00, 0x00, 0x00, 0xFD}, record));
    // The whole stored record is compared, so bytes beyond the address and host-bit count must
    // also be kept as written.
    EXPECT_EQ(TBytes(device.State().Record0.begin(), device.State().Record0.end()), record);
    const auto acks =
        neverAck ? std::vector<TBytes>{} : std::vector<TBytes>{{0x00, 0x00, 0x00, 0xFB}};
    EXPECT_EQ(answer.Replies, acks) << "neverAck " << neverAck;
    ASSERT_TRUE(answer.Change);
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
    // The rest of the record is zeroed so that only the address bytes and byte 6 can affect the
    // outcome.
    TBytes record(120, 0x00);
    std::copy(c.ip.begin(), c.ip.end(), record.begin());
    record[6] = c.hostBits;
    const auto answer = device.Handle(Join({0x00, 0x00, 0x00, 0xFD}, record));
    EXPECT_EQ(device.State().Ip, c.ipAfter) << c.what;
    EXPECT_EQ(device.State().Prefix, c.prefixAfter) << c.what;
    // A change is expected exactly when the address or the prefix differs. "same address" keeps
    // both (8 host bits matches /24) and reports nothing, while "prefix only" moves from /24 to
    // /28 at the same address and is reported.
    const bool moved = c.ipAfter != "10.0.0.5" || c.prefixAfter != c.prefixBefore;
    ASSERT_EQ(answer.Change.has_value(), moved) << c.what;
    if (moved) {
      EXPECT_EQ(answer.Change->OldIp, "10.0.0.5") << c.what;
      EXPECT_EQ(answer.Change->NewIp, c.ipAfter) << c.what;
      EXPECT_EQ(answer.Change->Prefix, c.prefixAfter) << c.what;
    }
  }
}

// Record n is written with code C0+n and acknowledged with B0+n. These writes need byte 1 set and
// a 126-byte body, unlike record 0's FD form with 120 bytes.
TEST(XPortDevice, RecordsOneToSevenAreKeptAndAcknowledgedWithTheirOwnCode) {
  const std::pair<std::uint8_t, std::uint8_t> codes[] = {{0xC1, 0xB1}, {0xC2, 0xB2}, {0xC3, 0xB3},
                                                         {0xC4, 0xB4}, {0xC5, 0xB5}, {0xC6, 0xB6},
                                                         {0xC7, 0xB7}};
  for (const bool neverAck : {false, true}) {
    auto state = XPortFixture();
    state.Knobs.NeverAck = neverAck;
    TXPortDevice device(state);
    for (std::size_t n = 1; n <= 7; ++n) {
      const auto [write, ack] = codes[n - 1];
      const auto answer = device.Handle(Join({0x00, 0x01, 0x00, write}, Pattern(126, n)));
      const auto acks =
          neverAck ? std::vector<TBytes>{} : std::vector<TBytes>{{0x00, 0x00, 0x00, ack}};
      EXPECT_EQ(answer.Replies, acks) << "record " << n << " neverAck " << neverAck;
      EXPECT_FALSE(answer.Change);
    }
    // Records[0] stays empty because record 0 is held in Record0, not in Records.
    EXPECT_TRUE(device.State().Records[0].empty());
    for (std::size_t n = 1; n <= 7; ++n) EXPECT_EQ(device.State().Records[n], Pattern(126, n));
  }
}

TEST(XPortDevice, AnythingElseIsIgnoredAndChangesNothing) {
  // Each case is one step away from a valid request: a wrong length, a wrong header byte, a reply
  // code instead of a request code, or a code just outside the C1..C7 range.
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
  for (const auto& c : cases) {
    TXPortDevice device(XPortFixture());
    const auto answer = device.Handle(c.request);
    EXPECT_TRUE(answer.Replies.empty()) << c.what;
    EXPECT_FALSE(answer.Change) << c.what;
    // Comparing with a fresh fixture shows that no record storage was touched by the ignored
    // request.
    EXPECT_EQ(device.State().Record0, XPortFixture().Record0) << c.what;
    EXPECT_EQ(device.State().Records, XPortFixture().Records) << c.what;
  }
}

TEST(XPortDevice, SilentDeviceNeitherAnswersNorTakesWrites) {
  auto state = XPortFixture();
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
  EXPECT_EQ(device.State().Record0, state.Record0);
  EXPECT_TRUE(device.State().Records[1].empty());
  EXPECT_EQ(device.State().Ip, "10.0.0.5");
}

// ---- WMX-OS -----------------------------------------------------------------

constexpr TMac kDeviceMac = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};
// Differs from kDeviceMac only in the last byte, so it tests an exact MAC match rather than a
// prefix match.
constexpr TMac kOtherMac = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x34};
constexpr TMac kPcMac = {0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
// The broadcast MAC, which only readcfg answers.
constexpr TMac kAllMac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TWmxState WmxFixture() {
  TWmxState s;
  s.Ip = "192.168.10.20";
  s.Prefix = 24;
  s.Mac = kDeviceMac;
  s.Config = {{"ID", "WMX2"},
              {"VERS", "1.4"},
              {"OSVERS", "3.1"},
              {"ADDR", "192.168.10.20"},
              {"DHCP", "0"},
              {"IPADDR", "192.168.10.20"},
              {"MASK", "255.255.255.0"},
              {"GATEWAY", "192.168.10.1"},
              {"HOST", "192.168.10.2"},
              {"PORT", "10001"},
              {"HOSTNAME", "plant-7"},
              {"ETHPROT", "1"}};
  return s;
}

// A frame is 0x02, the sender's MAC, the receiver's MAC, the JSON text and 0x03, so the text
// starts at offset 13.
TBytes Frame(const TMac& from, const TMac& to, std::string_view text) {
  TBytes frame{0x02};
  frame.insert(frame.end(), from.begin(), from.end());
  frame.insert(frame.end(), to.begin(), to.end());
  frame.insert(frame.end(), text.begin(), text.end());
  frame.push_back(0x03);
  return frame;
}

// The only reply of an answer, checked as a frame from the device to the PC;
// gives the bytes between the MACs and the end byte.
std::string OnlyReplyText(const TDeviceAnswer& answer) {
  if (answer.Replies.size() != 1) {
    ADD_FAILURE() << answer.Replies.size() << " replies";
    return {};
  }
  const TBytes& r = answer.Replies[0];
  // 14 bytes is the smallest frame: start byte, two MACs and end byte with empty text. Anything
  // shorter is reported here rather than read out of range.
  if (r.size() < 14) {
    ADD_FAILURE() << "frame of " << r.size() << " bytes";
    return {};
  }
  EXPECT_EQ(r.front(), 0x02);
  EXPECT_EQ(r.back(), 0x03);
  // A reply must go from the device to the PC, so both MACs are swapped relative to the request.
  EXPECT_EQ(TBytes(r.begin() + 1, r.begin() + 7), TBytes(kDeviceMac.begin(), kDeviceMac.end()));
  EXPECT_EQ(TBytes(r.begin() + 7, r.begin() + 13), TBytes(kPcMac.begin(), kPcMac.end()));
  return std::string(r.begin() + 13, r.end() - 1);
}

TEST(WmxDevice, ReadcfgAnswersEveryMemberInOrderWithNumbersBare) {
  TWmxDevice device(WmxFixture());
  const auto answer =
      device.Handle(Frame(kPcMac, kAllMac, R"({"jsonrpc":"2.0","method":"readcfg","id":815})"));
  // DHCP, PORT and ETHPROT are written as bare numbers and every other member as a string. The id
  // 815 is echoed as given.
  EXPECT_EQ(OnlyReplyText(answer),
            R"({"jsonrpc":"2.0","result":{"ID":"WMX2","VERS":"1.4","OSVERS":"3.1",)"
            R"("ADDR":"192.168.10.20","DHCP":0,"IPADDR":"192.168.10.20","MASK":"255.255.255.0",)"
            R"("GATEWAY":"192.168.10.1","HOST":"192.168.10.2","PORT":10001,"HOSTNAME":"plant-7",)"
            R"("ETHPROT":1},"id":815})");
  EXPECT_FALSE(answer.Change);
}

TEST(WmxDevice, ResultHoldsOnlyKnownMembersPresentWithStringsEscaped) {
  auto state = WmxFixture();
  // The config is given out of order and with an unknown EXTRA member. The reply below drops EXTRA
  // and lists the rest in the same fixed order as the readcfg test (ID, DHCP, PORT, HOSTNAME), not
  // in the order of this config.
  state.Config = {{"PORT", "80"},
                  {"EXTRA", "x"},
                  {"DHCP", "on"},
                  {"ID", "W"},
                  {"HOSTNAME", std::string("a\"b\\c\n\t\x01\xC3\xA9", 10)}};
  TWmxDevice device(state);
  const std::string text =
      OnlyReplyText(device.Handle(Frame(kPcMac, kDeviceMac, R"({"method":"readcfg","id":"s-1"})")));
  // A numeric member whose text is no number still has to give valid JSON.
  EXPECT_EQ(text,
            "{\"jsonrpc\":\"2.0\",\"result\":{\"ID\":\"W\",\"DHCP\":\"on\",\"PORT\":80,"
            "\"HOSTNAME\":\"a\\\"b\\\\c\\n\\t\\u0001\xC3\xA9\"},\"id\":\"s-1\"}");
  const json parsed = json::parse(text);
  // Parsing the reply back must give the original hostname, so the escaping loses nothing.
  EXPECT_EQ(parsed["result"]["HOSTNAME"], state.Config["HOSTNAME"]);
  EXPECT_EQ(parsed["id"], "s-1");
}

TEST(WmxDevice, AnswersOnlyFramesForItsOwnMacOrBroadcastForReadcfg) {
  const struct {
    std::string method;
    TMac to;
    bool answers;
  } cases[] = {
      {"readcfg", kAllMac, true},     {"readcfg", kDeviceMac, true}, {"readcfg", kOtherMac, false},
      {"writecfg", kDeviceMac, true}, {"writecfg", kAllMac, false},  {"writecfg", kOtherMac, false},
      {"resetcfg", kDeviceMac, true}, {"resetcfg", kAllMac, false},  {"resetcfg", kOtherMac, false},
  };
  for (const auto& c : cases) {
    TWmxDevice device(WmxFixture());
    const std::string text = R"({"jsonrpc":"2.0","method":")" + c.method +
                             R"(","params":{"DHCP":0,"IPADDR":"10.1.1.1"},"id":3})";
    const auto answer = device.Handle(Frame(kPcMac, c.to, text));
    EXPECT_EQ(answer.Replies.size(), c.answers ? 1u : 0u) << c.method << " " << MacText(c.to);
    if (c.answers) {
      EXPECT_EQ(json::parse(OnlyReplyText(answer))["id"], 3) << c.method;
    } else {
      // An unanswered frame must also leave the config untouched, even though it carried writecfg
      // params.
      EXPECT_EQ(device.State().Config, WmxFixture().Config) << c.method;
    }
  }
}

TEST(WmxDevice, WritecfgKeepsTheParamsAndMovesToAFixedAddress) {
  const struct {
    const char* params;
    std::map<std::string, std::string> changed;  // members that differ from the fixture
    std::optional<TAddressChange> change;
    // Cases that omit the last field start at /24; only the last case starts at /20.
    int prefixBefore = 24;
  } cases[] = {
      {R"({"DHCP":0,"IPADDR":"192.168.20.5","MASK":"255.255.0.0","GATEWAY":"192.168.20.1",)"
       R"("HOST":"192.168.20.2","PORT":10002,"HOSTNAME":"line-2","ETHPROT":2})",
       {{"IPADDR", "192.168.20.5"},
        {"MASK", "255.255.0.0"},
        {"GATEWAY", "192.168.20.1"},
        {"HOST", "192.168.20.2"},
        {"PORT", "10002"},
        {"HOSTNAME", "line-2"},
        {"ETHPROT", "2"},
        {"ADDR", "192.168.20.5"}},
       TAddressChange{"192.168.10.20", "192.168.20.5", 16}},
      {R"({"DHCP":1,"HOST":"1.2.3.4","PORT":10001,"HOSTNAME":""})",
       {{"DHCP", "1"}, {"HOST", "1.2.3.4"}, {"HOSTNAME", ""}},
       std::nullopt},
      {R"({"DHCP":0,"IPADDR":"192.168.10.20","MASK":"255.255.255.0","PORT":"81"})",
       {{"PORT", "81"}},
       std::nullopt},
      {R"({"DHCP":0,"IPADDR":"192.168.10.20","MASK":"255.255.255.128"})",
       {{"MASK", "255.255.255.128"}},
       TAddressChange{"192.168.10.20", "192.168.10.20", 25}},
      {R"({"DHCP":0,"IPADDR":"192.168.10.21","MASK":"255.0.255.0"})",
       {{"IPADDR", "192.168.10.21"}, {"MASK", "255.0.255.0"}, {"ADDR", "192.168.10.21"}},
       TAddressChange{"192.168.10.20", "192.168.10.21", 20},
       20},
  };
  for (const auto& c : cases) {
    auto state = WmxFixture();
    state.Prefix = c.prefixBefore;
    TWmxDevice device(state);
    const std::string text =
        std::string(R"({"jsonrpc":"2.0","method":"writecfg","params":)") + c.params + R"(,"id":7})";
    const auto answer = device.Handle(Frame(kPcMac, kDeviceMac, text));
    // A successful writecfg always answers the "OK" result with the request's id, whatever the
    // params changed.
    EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"OK","id":7})") << c.params;
    auto expected = WmxFixture().Config;
    for (const auto& [name, value] : c.changed) expected[name] = value;
    EXPECT_EQ(device.State().Config, expected) << c.params;
    ASSERT_EQ(answer.Change.has_value(), c.change.has_value()) << c.params;
    if (!c.change) continue;
    EXPECT_EQ(answer.Change->OldIp, c.change->OldIp);
    EXPECT_EQ(answer.Change->NewIp, c.change->NewIp);
    EXPECT_EQ(answer.Change->Prefix, c.change->Prefix);
    EXPECT_EQ(device.State().Ip, c.change->NewIp);
    EXPECT_EQ(device.State().Prefix, c.change->Prefix);
  }
}

TEST(WmxDevice, ResetcfgRestoresFactoryValuesAndMovesToTheFactoryAddress) {
  auto state = WmxFixture();
  state.Prefix = 16;
  TWmxDevice device(state);
  const auto answer = device.Handle(
      Frame(kPcMac, kDeviceMac, R"({"jsonrpc":"2.0","method":"resetcfg","id":65534})"));
  EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"OK","id":65534})");
  // ID, VERS and OSVERS equal the fixture's values; every other member is set back to its factory
  // value.
  const std::map<std::string, std::string> factory = {{"ID", "WMX2"},
                                                      {"VERS", "1.4"},
                                                      {"OSVERS", "3.1"},
                                                      {"ADDR", "192.168.1.100"},
                                                      {"DHCP", "0"},
                                                      {"IPADDR", "192.168.1.100"},
                                                      {"MASK", "255.255.255.0"},
                                                      {"GATEWAY", "0.0.0.0"},
                                                      {"HOST", "0.0.0.0"},
                                                      {"PORT", "10001"},
                                                      {"HOSTNAME", ""},
                                                      {"ETHPROT", "0"}};
  EXPECT_EQ(device.State().Config, factory);
  ASSERT_TRUE(answer.Change);
  EXPECT_EQ(answer.Change->OldIp, "192.168.10.20");
  EXPECT_EQ(answer.Change->NewIp, "192.168.1.100");
  EXPECT_EQ(answer.Change->Prefix, 24);
  EXPECT_EQ(device.State().Ip, "192.168.1.100");
}

TEST(WmxDevice, RefusingDeviceAnswersTheErrorObjectAndAppliesNothing) {
  for (const char* method : {"writecfg", "resetcfg"}) {
    auto state = WmxFixture();
    state.ErrorMessage = "Flash locked";
    state.ErrorData = "try \"later\"";
    TWmxDevice device(state);
    // Both methods are tried with params that would change the config, so an applied write would
    // show below.
    const auto answer = device.Handle(Frame(
        kPcMac, kDeviceMac,
        std::string(R"({"method":")") + method + R"(","params":{"DHCP":1,"PORT":9},"id":9})"));
    // The error object carries code -32000, the configured message, and data with its quotes
    // escaped; the id is still echoed.
    EXPECT_EQ(OnlyReplyText(answer),
              R"({"jsonrpc":"2.0","error":{"code":-32000,"message":"Flash locked",)"
              R"("data":"try \"later\""},"id":9})")
        << method;
    EXPECT_FALSE(answer.Change) << method;
    EXPECT_EQ(device.State().Config, state.Config) << method;
    EXPECT_EQ(device.State().Ip, state.Ip) << method;
  }
}

TEST(WmxDevice, OddFormsShowInTheRawReply) {
  const std::string readcfg = R"({"method":"readcfg","id":815})";
  const std::string writecfg = R"({"method":"writecfg","params":{"PORT":1},"id":815})";
  const struct {
    const char* what;
    TOddForms odd;
    std::string request;
    std::string reply;  // bytes between the MACs and the end byte
  } cases[] = {
      {"plain", {}, readcfg, R"({"jsonrpc":"2.0","result":{"ID":"W","PORT":10001},"id":815})"},
      {"numbers as strings",
       {.NumbersAsStrings = true},
       readcfg,
       R"({"jsonrpc":"2.0","result":{"ID":"W","PORT":"10001"},"id":815})"},
      {"wrapped",
       {.ValWrapped = true},
       readcfg,
       R"({"jsonrpc":"2.0","result":{"ID":{"val":"W"},"PORT":{"val":10001}},"id":815})"},
      {"wrapped strings",
       {.NumbersAsStrings = true, .ValWrapped = true},
       readcfg,
       R"({"jsonrpc":"2.0","result":{"ID":{"val":"W"},"PORT":{"val":"10001"}},"id":815})"},
      {"byte order mark",
       {.ByteOrderMark = true},
       readcfg,
       "\xEF\xBB\xBF"
       R"({"jsonrpc":"2.0","result":{"ID":"W","PORT":10001},"id":815})"},
      {"trailing bytes",
       {.TrailingBytes = true},
       readcfg,
       R"({"jsonrpc":"2.0","result":{"ID":"W","PORT":10001},"id":815})"
       "\r\n#"},
      {"id as string",
       {.IdAsString = true},
       readcfg,
       R"({"jsonrpc":"2.0","result":{"ID":"W","PORT":10001},"id":"815"})"},
      {"OK reply bent",
       {.ByteOrderMark = true, .TrailingBytes = true, .IdAsString = true},
       writecfg,
       "\xEF\xBB\xBF"
       R"({"jsonrpc":"2.0","result":"OK","id":"815"})"
       "\r\n#"},
  };
  for (const auto& c : cases) {
    auto state = WmxFixture();
    // A two-member config keeps the expected replies short; ID is a string member and PORT a
    // numeric one.
    state.Config = {{"ID", "W"}, {"PORT", "10001"}};
    state.Odd = c.odd;
    TWmxDevice device(state);
    EXPECT_EQ(OnlyReplyText(device.Handle(Frame(kPcMac, kDeviceMac, c.request))), c.reply)
        << c.what;
  }
}

TEST(WmxDevice, DuplicateMembersComeFirstWrongThenRight) {
  auto state = WmxFixture();
  state.Odd.DuplicateMembers = true;
  TWmxDevice device(state);
  const std::string text =
      OnlyReplyText(device.Handle(Frame(kPcMac, kAllMac, R"({"method":"readcfg","id":1})")));
  // Like any parser keeping the last duplicate, nlohmann::json keeps the right value, so `parsed`
  // holds what the device should really report.
  const json parsed = json::parse(text);  // the last copy of a member wins here as well
  for (const char* name : kWmxMembers) {
    const std::string key = std::string("\"") + name + "\":";
    const auto first = text.find(key);
    // Each member must appear exactly twice, checked by finding a second copy and then no third.
    const auto second = text.find(key, first + 1);
    ASSERT_NE(second, std::string::npos) << name;
    EXPECT_EQ(text.find(key, second + 1), std::string::npos) << name;
    // The text between the first key and the comma before the second key is taken as the first
    // value. This only parses if the wrong copy sits directly before the right one, so the test
    // also requires that layout.
    const auto firstValue = text.substr(first + key.size(), second - first - key.size() - 1);
    EXPECT_NE(json::parse(firstValue), parsed["result"][name]) << name;
    const std::string& right = state.Config[name];
    // These three members are the ones sent as bare numbers, so their right value is compared as
    // an integer.
    const bool number = std::string_view(name) == "DHCP" || std::string_view(name) == "PORT" ||
                        std::string_view(name) == "ETHPROT";
    EXPECT_EQ(parsed["result"][name], number ? json(std::stoi(right)) : json(right)) << name;
  }
}

TEST(WmxDevice, MalformedFramesAndOtherTrafficAreIgnored) {
  const std::string write =
      R"({"method":"writecfg","params":{"DHCP":0,"IPADDR":"10.9.9.9"},"id":4})";
  // Both frames carry a valid writecfg, so only the damaged start or end byte can be why it is
  // ignored.
  TBytes wrongStart = Frame(kPcMac, kDeviceMac, write);
  wrongStart.front() = 0x01;
  TBytes wrongEnd = Frame(kPcMac, kDeviceMac, write);
  wrongEnd.back() = 0x00;
  const struct {
    const char* what;
    TBytes frame;
  } cases[] = {
      {"no JSON", Frame(kPcMac, kDeviceMac, "")},
      {"one byte of JSON", Frame(kPcMac, kDeviceMac, "{")},
      {"wrong start byte", wrongStart},
      {"wrong end byte", wrongEnd},
      {"JSON cut short", Frame(kPcMac, kDeviceMac, write.substr(0, write.size() - 8))},
      {"no method",
       Frame(kPcMac, kDeviceMac, R"({"params":{"DHCP":0,"IPADDR":"10.9.9.9"},"id":4})")},
      {"method no string", Frame(kPcMac, kDeviceMac, R"({"method":1,"params":{"DHCP":1},"id":4})")},
      {"unknown method", Frame(kPcMac, kDeviceMac, R"({"method":"erasecfg","id":4})")},
      {"array", Frame(kPcMac, kDeviceMac, "[" + write + "]")},
      {"writecfg without params", Frame(kPcMac, kDeviceMac, R"({"method":"writecfg","id":4})")},
      {"no id", Frame(kPcMac, kDeviceMac, R"({"method":"resetcfg"})")},
      {"id null", Frame(kPcMac, kDeviceMac, R"({"method":"resetcfg","id":null})")},
      {"another device's reply", Frame(kOtherMac, kDeviceMac, R"({"result":"OK","id":4})")},
  };
  for (const auto& c : cases) {
    TWmxDevice device(WmxFixture());
    const auto answer = device.Handle(c.frame);
    EXPECT_TRUE(answer.Replies.empty()) << c.what;
    EXPECT_FALSE(answer.Change) << c.what;
    EXPECT_EQ(device.State().Config, WmxFixture().Config) << c.what;
  }
}

TEST(WmxDevice, SilentDeviceNeitherAnswersNorTakesWrites) {
  auto state = WmxFixture();
  state.Knobs.Silent = true;
  TWmxDevice device(state);
  // resetcfg is included because it would change both Config and Ip if it were taken.
  for (const char* text : {R"({"method":"readcfg","id":1})", R"({"method":"resetcfg","id":1})"}) {
    const auto answer = device.Handle(Frame(kPcMac, kDeviceMac, text));
    EXPECT_TRUE(answer.Replies.empty()) << text;
    EXPECT_FALSE(answer.Change) << text;
  }
  EXPECT_EQ(device.State().Config, state.Config);
  EXPECT_EQ(device.State().Ip, state.Ip);
}

// ---- text forms -------------------------------------------------------------

TEST(MacAndAddressText, ParseTheDeviceFormsAndRefuseTheRest) {
  const TMac mac = {0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  // ParseMac accepts hyphens or colons and either letter case, while MacText always prints
  // uppercase with hyphens.
  EXPECT_EQ(ParseMac("00-20-4A-0B-1C-2D"), mac);
  EXPECT_EQ(ParseMac("00:20:4a:0b:1c:2d"), mac);
  EXPECT_EQ(MacText(mac), "00-20-4A-0B-1C-2D");
  EXPECT_EQ(MacText({0xAB, 0xCD, 0xEF, 0xFF, 0x10, 0x9A}), "AB-CD-EF-FF-10-9A");
  // Refused are wrong lengths, a non-hex digit, mixed separators, dots, and separators in the
  // wrong places.
  for (const char* bad : {"", "00-20-4A-0B-1C-2", "00-20-4A-0B-1C-2D0", "00-20-4G-0B-1C-2D",
                          "00-20:4A-0B-1C-2D", "00.20.4A.0B.1C.2D", "0020-4A-0B-1C-2D-"}) {
    EXPECT_FALSE(ParseMac(bad)) << bad;
  }
  EXPECT_EQ(ParseIpv4("192.168.1.100"), (TIpv4{0xC0, 0xA8, 0x01, 0x64}));
  EXPECT_EQ(ParseIpv4("0.0.0.0"), (TIpv4{0, 0, 0, 0}));
  EXPECT_EQ(Ipv4Text({0x0A, 0x00, 0x08, 0xFF}), "10.0.8.255");
  // Refused are out-of-range octets, the wrong count of parts, empty parts, surrounding spaces,
  // four-digit octets and letters.
  for (const char* bad : {"", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", " 1.2.3.4", "1.2.3.4 ",
                          "0001.2.3.4", "a.b.c.d"}) {
    EXPECT_FALSE(ParseIpv4(bad)) << bad;
  }
}

}  // namespace
}  // namespace trelvix::sim
