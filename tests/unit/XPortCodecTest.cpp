#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/FakeEditor.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {
namespace {

using devices::TAddressField;
using testing::TFakeEditor;

net::TBytes Reply(std::size_t length, std::uint8_t code) {
  net::TBytes d(length, 0);
  d[3] = code;
  return d;
}

TEST(XPortMessages, RequestsAreTheirExactBytes) {
  EXPECT_EQ(Request(kDeviceQuery), (net::TBytes{0, 0, 0, 0xF6}));
  EXPECT_EQ(Request(kExtVersionQuery), (net::TBytes{0, 0, 0, 0xF4}));
  EXPECT_EQ(Request(kSetupRecordQuery), (net::TBytes{0, 0, 0, 0xE0}));
  net::TBytes record(120, 0x11);
  net::TBytes zero = RecordZeroWrite(record);
  ASSERT_EQ(zero.size(), 124u);
  EXPECT_EQ(net::TBytes(zero.begin(), zero.begin() + 4), (net::TBytes{0, 0, 0, 0xFD}));
  net::TBytes three = RecordWrite(3, net::TBytes(126, 0x22));
  ASSERT_EQ(three.size(), 130u);
  EXPECT_EQ(net::TBytes(three.begin(), three.begin() + 4), (net::TBytes{0x00, 0x01, 0x00, 0xC3}));
  EXPECT_EQ(RecordAck(0), 0xFB);
  EXPECT_EQ(RecordAck(7), 0xB7);
}

TEST(XPortMessages, RepliesAreKnownByExactLengthAndCode) {
  EXPECT_TRUE(IsReply(Reply(30, 0xF7), 30, 0xF7));
  EXPECT_FALSE(IsReply(Reply(31, 0xF7), 30, 0xF7)) << "31 bytes is no device query reply";
  EXPECT_FALSE(IsReply(Reply(30, 0xF5), 30, 0xF7));
  EXPECT_TRUE(IsReply(Reply(124, 0xD0), 124, 0xD0));
}

TEST(XPortMessages, DeviceQueryReplyTextForms) {
  net::TBytes d = Reply(30, 0xF7);
  d[6] = 0x0A;
  d[7] = 0x06;
  d[8] = 0x58;
  d[9] = 0x35;
  const std::uint8_t mac[] = {0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D};
  std::copy(std::begin(mac), std::end(mac), d.begin() + 24);
  EXPECT_EQ(MacText(d), "00-20-4A-0B-1C-2D");
  EXPECT_EQ(VersionText(d), "06.0A") << "hexadecimal, byte 7 first";
  EXPECT_EQ(TypeText(d), "X5");
  // A byte value is a character code 0 to 255, whatever it is; the table's text is UTF-8.
  const struct {
    std::uint8_t first, second;
    std::string text;
  } types[] = {
      {0xE9, 0x00, std::string("\xC3\xA9\0", 3)},
      {0x58, 0xFC, "X\xC3\xBC"},
      {0xC3, 0xA9, "\xC3\x83\xC2\xA9"},  // not read as UTF-8: two characters
      {0xFF, 0x80, "\xC3\xBF\xC2\x80"},
  };
  for (const auto& t : types) {
    d[8] = t.first;
    d[9] = t.second;
    EXPECT_EQ(TypeText(d), t.text) << int{t.first} << ' ' << int{t.second};
  }
}

TEST(XPortMessages, ExtendedVersionRunsToZeroOrTheEnd) {
  net::TBytes d = Reply(33, 0xF5);
  const std::string text = "V6.10.0.3";
  std::copy(text.begin(), text.end(), d.begin() + 16);
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: V6.10.0.3");
  std::fill(d.begin() + 16, d.end(), 'A');
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: " + std::string(17, 'A')) << "31 characters";
  const std::string latin1 = "R\xE9v \xB2\xA9";
  std::fill(d.begin() + 16, d.end(), 0);
  std::copy(latin1.begin(), latin1.end(), d.begin() + 16);
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: R\xC3\xA9v \xC2\xB2\xC2\xA9");
}

net::TBytes Record(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
  net::TBytes r(120, 0);
  for (auto [at, value] : bytes) r[at] = value;
  return r;
}

TEST(SetupRecord, DecodesDhcpStoredAddressAndNetmask) {
  const struct {
    net::TBytes record;
    bool dhcp;
    const char* storedIp;
    const char* netmask;
  } cases[] = {
      {Record({}), true, "0.0.0.0", "0.0.0.0"},
      {Record({{2, 7}}), true, "0.0.7.0", "0.0.0.0"},
      {Record({{2, 8}}), false, "0.0.8.0", "0.0.0.0"},
      {Record({{0, 0xC0}, {1, 0xA8}, {2, 1}, {3, 0x64}, {6, 8}}), false, "192.168.1.100",
       "255.255.255.0"},
      {Record({{6, 24}}), true, "0.0.0.0", "255.0.0.0"},
      {Record({{6, 31}}), true, "0.0.0.0", "128.0.0.0"},
      {Record({{6, 32}}), true, "0.0.0.0", "0.0.0.0"},
  };
  for (const auto& c : cases) {
    TSetupValues v = DecodeSetupRecord(c.record);
    EXPECT_EQ(v.Dhcp, c.dhcp) << c.storedIp;
    EXPECT_EQ(v.StoredIP, c.storedIp);
    EXPECT_EQ(v.Netmask, c.netmask);
  }
  TSetupValues v = DecodeSetupRecord(Record(
      {{12, 10}, {15, 1}, {20, 0x11}, {21, 0x27}, {22, 0x12}, {23, 0x27}, {24, 10}, {27, 9}}));
  EXPECT_EQ(v.Gateway, "10.0.0.1");
  EXPECT_EQ(v.LocalPort, 10001);
  EXPECT_EQ(v.RemotePort, 10002);
  EXPECT_EQ(v.RemoteHost, "10.0.0.9");
}

TEST(SetupRecord, EncodesTheEditorAndRefusesANonContiguousMask) {
  TFakeEditor editor;
  editor.Addresses[TAddressField::IpAdr] = {192, 168, 1, 20};
  editor.Addresses[TAddressField::Gateway] = {192, 168, 1, 1};
  editor.Addresses[TAddressField::RemoteHost] = {10, 0, 0, 9};
  const struct {
    std::array<std::uint8_t, 4> mask;
    int hostBits;  // -1: refused
  } masks[] = {{{255, 255, 255, 0}, 8}, {{255, 255, 255, 252}, 2}, {{255, 255, 255, 255}, 0},
               {{0, 0, 0, 0}, 32},      {{255, 255, 0, 255}, -1},  {{0, 255, 255, 0}, -1}};
  const net::TBytes original(120, 0xEE);
  for (const auto& m : masks) {
    editor.Addresses[TAddressField::NetMask] = m.mask;
    auto written = EncodeSetupRecord(original, editor);
    if (m.hostBits < 0) {
      EXPECT_FALSE(written.has_value());
      continue;
    }
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ((*written)[6], m.hostBits);
    EXPECT_EQ(net::TBytes(written->begin(), written->begin() + 4), (net::TBytes{192, 168, 1, 20}));
  }

  editor.Dhcp = true;
  editor.Addresses[TAddressField::NetMask] = {255, 255, 0, 255};  // not looked at with DHCP
  editor.Port = 2000;
  editor.RemotePort = "0";
  auto written = EncodeSetupRecord(original, editor);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(net::TBytes(written->begin(), written->begin() + 4), (net::TBytes{0, 0, 0, 0}));
  EXPECT_EQ((*written)[6], 0);
  EXPECT_EQ(net::TBytes(written->begin() + 12, written->begin() + 16), (net::TBytes{0, 0, 0, 0}));
  EXPECT_EQ((*written)[20], 0xD0);
  EXPECT_EQ((*written)[21], 0x07);
  EXPECT_EQ((*written)[22], 0);
  EXPECT_EQ(net::TBytes(written->begin() + 24, written->begin() + 28), (net::TBytes{10, 0, 0, 9}));
  EXPECT_EQ((*written)[28], 0xEE) << "protocol bytes stay while the list is hidden";

  editor.RemotePort = "";  // no number: the local port
  editor.ProtocolVisible = true;
  editor.Protocol = 2;
  written = EncodeSetupRecord(original, editor);
  EXPECT_EQ((*written)[22], 0xD0);
  EXPECT_EQ((*written)[28], 0x05);
  EXPECT_EQ((*written)[29], 0x00);
}

TEST(SetupRecord, DecodeThenEncodeKeepsEveryOtherByte) {
  std::mt19937 random(2026);
  for (int round = 0; round < 500; ++round) {
    net::TBytes record(120);
    for (auto& b : record) b = static_cast<std::uint8_t>(random());
    record[6] = static_cast<std::uint8_t>(random() % 33);  // a count a device would hold
    TSetupValues v = DecodeSetupRecord(record);

    // The editor as loaded from the decoded row.
    TFakeEditor editor;
    editor.Dhcp = v.Dhcp;
    auto octets = [](const std::string& dotted) {
      std::array<std::uint8_t, 4> o{};
      std::sscanf(dotted.c_str(), "%hhu.%hhu.%hhu.%hhu", &o[0], &o[1], &o[2], &o[3]);
      return o;
    };
    editor.Addresses[TAddressField::IpAdr] = octets(v.StoredIP);
    editor.Addresses[TAddressField::NetMask] = octets(v.Netmask);
    editor.Addresses[TAddressField::Gateway] = octets(v.Gateway);
    editor.Addresses[TAddressField::RemoteHost] = octets(v.RemoteHost);
    editor.Port = v.LocalPort;
    editor.RemotePort = std::to_string(v.RemotePort);
    auto written = EncodeSetupRecord(record, editor);
    ASSERT_TRUE(written.has_value());
    for (std::size_t i = 0; i < 120; ++i) {
      if (!IsNetworkParameterByte(i)) {
        EXPECT_EQ((*written)[i], record[i]) << "byte " << i;
      }
    }
    EXPECT_EQ(net::TBytes(written->begin() + 20, written->begin() + 28),
              net::TBytes(record.begin() + 20, record.begin() + 28))
        << "ports and remote host come back as they were";
  }
}

}  // namespace
}  // namespace trelvix::xport
