/*
 * Tests the XPort message codec and the setup-record codec. Requests are four-byte headers with
 * the message code in the last byte, and replies are recognised by exact length plus the code at
 * byte 3. Device-query and extended-version replies are turned into text, with each byte taken as
 * a character code and written out as UTF-8. DecodeSetupRecord turns a 120-byte record into
 * TNetworkSettings. EncodeSetupRecord writes settings back over an original record and returns
 * nullopt for a mask it refuses. The round-trip tests call the two in that order and expect either
 * the same record or a canonical form that is itself stable.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "support/HexBytes.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {
namespace {

using devices::DottedAddress;
using devices::TNetworkSettings;
using testing::FromHex;

// Builds a zero-filled reply of `length` bytes with `code` at index 3, where IsReply looks for it;
// `length` must be at least 4 or the write is out of range.
net::TBytes Reply(std::size_t length, std::uint8_t code) {
  net::TBytes d(length, 0);
  d[3] = code;
  return d;
}

TEST(XPortMessages, RequestsAreTheirExactBytes) {
  EXPECT_EQ(Request(kDeviceQuery), FromHex("00 00 00 F6"));
  EXPECT_EQ(Request(kExtVersionQuery), FromHex("00 00 00 F4"));
  EXPECT_EQ(Request(kSetupRecordQuery), FromHex("00 00 00 E0"));
  net::TBytes record(120, 0x11);
  // Record zero goes out as the four-byte header 00 00 00 FD followed by the whole 120-byte
  // record, 124 bytes in all.
  net::TBytes zero = RecordZeroWrite(record);
  ASSERT_EQ(zero.size(), 124u);
  EXPECT_EQ(net::TBytes(zero.begin(), zero.begin() + 4), FromHex("00 00 00 FD"));
  // Records other than zero carry 126 bytes behind a header of 00 01 00 and 0xC0 plus the record
  // number, so record 3 gets C3 and 130 bytes in all.
  net::TBytes three = RecordWrite(3, net::TBytes(126, 0x22));
  ASSERT_EQ(three.size(), 130u);
  EXPECT_EQ(net::TBytes(three.begin(), three.begin() + 4), FromHex("00 01 00 C3"));
  // Each record has its own acknowledgement code: record 0 is acknowledged with 0xFB and record 7
  // with 0xB7.
  EXPECT_EQ(RecordAck(0), 0xFB);
  EXPECT_EQ(RecordAck(7), 0xB7);
}

TEST(XPortMessages, RepliesAreKnownByExactLengthAndCode) {
  // IsReply needs both the exact length and the code, so a reply one byte too long fails even with
  // the right code.
  EXPECT_TRUE(IsReply(Reply(30, 0xF7), 30, 0xF7));
  EXPECT_FALSE(IsReply(Reply(31, 0xF7), 30, 0xF7)) << "31 bytes is no device query reply";
  EXPECT_FALSE(IsReply(Reply(30, 0xF5), 30, 0xF7));
  EXPECT_TRUE(IsReply(Reply(124, 0xD0), 124, 0xD0));
}

// Layout used here: code F7 at byte 3, version in bytes 6 and 7, type characters in bytes 8 and 9,
// and the MAC in bytes 24 to 29.
TEST(XPortMessages, DeviceQueryReplyTextForms) {
  net::TBytes d = FromHex(
      "00 00 00 F7 00 00 0A 06 58 35 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 20 4A 0B 1C 2D");
  ASSERT_TRUE(IsReply(d, 30, kDeviceQueryReply));
  // The MAC is printed as uppercase hex pairs joined by dashes.
  EXPECT_EQ(MacText(d), "00-20-4A-0B-1C-2D");
  // Byte 7 (0x06) comes before byte 6 (0x0A), each as two hex digits, giving 06.0A.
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
  // Each case overwrites the two type bytes of the same reply. The first case shows that a zero
  // byte stays in the text as a NUL character, so the text is three bytes long.
  for (const auto& t : types) {
    d[8] = t.first;
    d[9] = t.second;
    EXPECT_EQ(TypeText(d), t.text) << int{t.first} << ' ' << int{t.second};
  }
}

// The extended text starts at byte 16 of the 33-byte reply, so at most 17 bytes (16 to 32) can be
// shown after the "Ext. Version: " prefix.
TEST(XPortMessages, ExtendedVersionRunsToZeroOrTheEnd) {
  net::TBytes d = Reply(33, 0xF5);
  const std::string text = "V6.10.0.3";
  std::copy(text.begin(), text.end(), d.begin() + 16);
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: V6.10.0.3");
  std::fill(d.begin() + 16, d.end(), 'A');
  // With no zero byte the text runs to the end: 14 characters of prefix plus 17 bytes make 31.
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: " + std::string(17, 'A')) << "31 characters";
  const std::string latin1 = "R\xE9v \xB2\xA9";
  std::fill(d.begin() + 16, d.end(), 0);
  std::copy(latin1.begin(), latin1.end(), d.begin() + 16);
  // Bytes above 0x7F are taken as character codes and written as two-byte UTF-8, just as in
  // TypeText.
  EXPECT_EQ(ExtVersionText(d), "Ext. Version: R\xC3\xA9v \xC2\xB2\xC2\xA9");
}

// A setup record of which the hexadecimal bytes come first, the rest zero.
net::TBytes Record(std::string_view hex) {
  // FromHex pads to kRecordZeroSize with zeros, so a case need only spell out its leading bytes.
  return FromHex(hex, kRecordZeroSize);
}

TEST(SetupRecord, DecodesDhcpStoredAddressAndNetmask) {
  const struct {
    net::TBytes record;
    bool dhcp;
    const char* storedIp;
    const char* netmask;
  } cases[] = {
      {Record(""), true, "0.0.0.0", "0.0.0.0"},
      {Record("00 00 07"), true, "0.0.7.0", "0.0.0.0"},
      {Record("00 00 08"), false, "0.0.8.0", "0.0.0.0"},
      {Record("C0 A8 01 64 00 00 08"), false, "192.168.1.100", "255.255.255.0"},
      {Record("00 00 00 00 00 00 18"), true, "0.0.0.0", "255.0.0.0"},
      {Record("00 00 00 00 00 00 1F"), true, "0.0.0.0", "128.0.0.0"},
      {Record("00 00 00 00 00 00 20"), true, "0.0.0.0", "0.0.0.0"},
  };
  for (const auto& c : cases) {
    TNetworkSettings v = DecodeSetupRecord(c.record);
    EXPECT_EQ(v.Dhcp, c.dhcp) << c.storedIp;
    EXPECT_EQ(DottedAddress(v.IpAddress), c.storedIp);
    EXPECT_EQ(DottedAddress(v.NetMask), c.netmask);
  }
  // Gateway in bytes 12 to 15, local port in bytes 20 and 21 low byte first (11 27 is 0x2711, that
  // is 10001), remote port in bytes 22 and 23 (12 27 is 10002), remote host in bytes 24 to 27.
  TNetworkSettings v =
      DecodeSetupRecord(Record("00 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 01"
                               "00 00 00 00 11 27 12 27 0A 00 00 09"));
  EXPECT_EQ(DottedAddress(v.Gateway), "10.0.0.1");
  EXPECT_EQ(v.LocalPort, 10001);
  EXPECT_EQ(v.RemotePort, std::optional<int>(10002));
  EXPECT_EQ(DottedAddress(v.RemoteHost), "10.0.0.9");
  EXPECT_EQ(v.HostName, "") << "the record holds no host name";
  EXPECT_FALSE(v.EthProtocolShown) << "the connection mode is not read back";
}

TEST(SetupRecord, EncodesTheSettingsAndRefusesANonContiguousMask) {
  TNetworkSettings settings;
  settings.IpAddress = {192, 168, 1, 20};
  settings.Gateway = {192, 168, 1, 1};
  settings.RemoteHost = {10, 0, 0, 9};
  settings.LocalPort = 10001;
  settings.RemotePort = 10001;
  const struct {
    std::array<std::uint8_t, 4> mask;
    int hostBits;  // -1: refused
  } masks[] = {{{255, 255, 255, 0}, 8}, {{255, 255, 255, 252}, 2}, {{255, 255, 255, 255}, 0},
               {{0, 0, 0, 0}, 32},      {{255, 255, 0, 255}, -1},  {{0, 255, 255, 0}, -1}};
  // The original is filled with 0xEE, so any byte the encoder leaves alone shows up as 0xEE.
  const net::TBytes original(120, 0xEE);
  for (const auto& m : masks) {
    settings.NetMask = m.mask;
    auto written = EncodeSetupRecord(original, settings);
    if (m.hostBits < 0) {
      EXPECT_FALSE(written.has_value());
      continue;
    }
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ((*written)[6], m.hostBits);
    EXPECT_EQ(net::TBytes(written->begin(), written->begin() + 4), FromHex("C0 A8 01 14"));
  }

  // With DHCP set, the address, host-bit count and gateway are written as zero and the invalid
  // mask is not checked, so a record still comes back.
  settings.Dhcp = true;
  settings.NetMask = {255, 255, 0, 255};  // not looked at with DHCP
  settings.LocalPort = 2000;
  settings.RemotePort = 0;
  auto written = EncodeSetupRecord(original, settings);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(net::TBytes(written->begin(), written->begin() + 4), FromHex("00 00 00 00"));
  EXPECT_EQ((*written)[6], 0);
  EXPECT_EQ(net::TBytes(written->begin() + 12, written->begin() + 16), FromHex("00 00 00 00"));
  // Local port 2000 is 0x07D0, written low byte first as D0 07. A remote port of 0 writes 0 into
  // byte 22.
  EXPECT_EQ((*written)[20], 0xD0);
  EXPECT_EQ((*written)[21], 0x07);
  EXPECT_EQ((*written)[22], 0);
  EXPECT_EQ(net::TBytes(written->begin() + 24, written->begin() + 28), FromHex("0A 00 00 09"));
  EXPECT_EQ((*written)[28], 0xEE) << "protocol bytes stay while the list is hidden";

  // The same `written` is reused without checking has_value. Here the local port's low byte (0xD0)
  // lands in byte 22, and protocol index 2 writes 05 00 into bytes 28 and 29.
  settings.RemotePort = std::nullopt;  // no number: the local port
  settings.EthProtocolShown = true;
  settings.EthProtocolIndex = 2;
  written = EncodeSetupRecord(original, settings);
  EXPECT_EQ((*written)[22], 0xD0);
  EXPECT_EQ((*written)[28], 0x05);
  EXPECT_EQ((*written)[29], 0x00);
}

// The original holds 5A A5 in bytes 28 and 29. While the selector is shown, indices 0, 1 and 2
// write CC 01, C0 00 and 05 00. A hidden selector, or an index outside 0 to 2, leaves the original
// bytes.
TEST(SetupRecord, ProtocolBytesChangeOnlyWhileTheSelectorIsShown) {
  const net::TBytes original = Record(
      "C0 A8 01 14 00 00 08 00 00 00 00 00 C0 A8 01 01"
      "00 00 00 00 11 27 11 27 00 00 00 00 5A A5");
  const struct {
    bool shown;
    int index;
    const char* bytes28and29;
  } cases[] = {{false, 0, "5A A5"}, {false, 2, "5A A5"}, {true, 0, "CC 01"}, {true, 1, "C0 00"},
               {true, 2, "05 00"},  {true, -1, "5A A5"}, {true, 3, "5A A5"}};
  for (const auto& c : cases) {
    // Settings come from decoding the original, so only the selector fields differ from what was
    // read.
    TNetworkSettings settings = DecodeSetupRecord(original);
    settings.EthProtocolShown = c.shown;
    settings.EthProtocolIndex = c.index;
    auto written = EncodeSetupRecord(original, settings);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(net::TBytes(written->begin() + 28, written->begin() + 30), FromHex(c.bytes28and29))
        << "shown " << c.shown << ", index " << c.index;
  }
}

// Records as a controller holds them, with bytes of their own between and
// after the network parameters; writing back what was read changes nothing.
TEST(SetupRecord, ARecordReadAndWrittenBackIsTheSameRecord) {
  // The records put non-zero bytes between the parameters (4, 5, 7 to 11, 16 to 19 and 30 up) to
  // show that the encoder copies them from the original.
  const char* records[] = {
      // 192.168.1.100/24, gateway .1, port 10001 to 10.0.0.9 port 0
      "C0 A8 01 64 5A 5B 08 5C 5D 5E 5F 60 C0 A8 01 01"
      "61 62 63 64 11 27 00 00 0A 00 00 09 CC 01 65 66",
      // DHCP, port 2000 to itself, no remote host
      "00 00 00 00 5A 5B 00 5C 5D 5E 5F 60 00 00 00 00"
      "61 62 63 64 D0 07 D0 07 00 00 00 00 C0 00 65 66",
      // 10.1.2.3/1, the highest ports, every remote host bit set
      "0A 01 02 03 00 00 1F 00 00 00 00 00 0A 00 00 01"
      "00 00 00 00 FF FF FF FF FF FF FF FF 05 00 FF FF",
      // 172.16.0.1 with no mask bit (32 host bits), ports 0
      "AC 10 00 01 01 02 20 03 04 05 06 07 AC 10 00 FE"
      "08 09 0A 0B 00 00 00 00 AC 10 00 02 00 00 0C 0D",
  };
  for (const char* hex : records) {
    const net::TBytes record = Record(hex);
    // Comparing against std::optional(record) also fails the case if the encoder refuses the
    // decoded settings.
    EXPECT_EQ(EncodeSetupRecord(record, DecodeSetupRecord(record)), std::optional(record)) << hex;
  }
}

// Records the table cannot show as they are: writing back what was read
// gives the form the controller would have been written with, and that form
// stays as it is.
TEST(SetupRecord, ARecordTheTableCannotShowIsWrittenBackInItsCanonicalForm) {
  const struct {
    const char* record;
    const char* writtenBack;
  } cases[] = {
      // DHCP read from the address alone: mask, gateway and byte 2 are cleared
      {"00 00 07 00 00 00 08 00 00 00 00 00 0A 00 00 01 00 00 00 00 11 27",
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 11 27"},
      // a static address with no host bits counted reads as mask 0.0.0.0
      {"C0 A8 01 64 00 00 00 00 00 00 00 00 C0 A8 01 01",
       "C0 A8 01 64 00 00 20 00 00 00 00 00 C0 A8 01 01"},
      // a count above 32 as well
      {"C0 A8 01 64 00 00 FF 00 00 00 00 00 C0 A8 01 01",
       "C0 A8 01 64 00 00 20 00 00 00 00 00 C0 A8 01 01"},
  };
  for (const auto& c : cases) {
    const net::TBytes record = Record(c.record);
    const net::TBytes canonical = Record(c.writtenBack);
    // The first check gives the canonical form. The second shows that reading and writing the
    // canonical form again changes nothing.
    EXPECT_EQ(EncodeSetupRecord(record, DecodeSetupRecord(record)), std::optional(canonical))
        << c.record;
    EXPECT_EQ(EncodeSetupRecord(canonical, DecodeSetupRecord(canonical)), std::optional(canonical))
        << c.writtenBack;
  }
}

TEST(SetupRecord, DecodeThenEncodeKeepsEveryOtherByte) {
  // A fixed seed makes the 500 random records the same on every run.
  std::mt19937 random(2026);
  for (int round = 0; round < 500; ++round) {
    net::TBytes record(120);
    for (auto& b : record) b = static_cast<std::uint8_t>(random());
    // Byte 6 is kept to 0 to 32; a larger count is written back as 32, as the canonical-form cases
    // show.
    record[6] = static_cast<std::uint8_t>(random() % 33);  // a count a device would hold
    const TNetworkSettings v = DecodeSetupRecord(record);
    auto written = EncodeSetupRecord(record, v);
    ASSERT_TRUE(written.has_value());
    for (std::size_t i = 0; i < 120; ++i) {
      // Bytes that IsNetworkParameterByte names are left out, since decoding DHCP from the address
      // can clear some of them.
      if (!IsNetworkParameterByte(i)) {
        EXPECT_EQ((*written)[i], record[i]) << "byte " << i;
      }
    }
    // Bytes 20 to 27 are parameter bytes too, yet they must survive the round trip exactly, even
    // with random values.
    EXPECT_EQ(net::TBytes(written->begin() + 20, written->begin() + 28),
              net::TBytes(record.begin() + 20, record.begin() + 28))
        << "ports and remote host come back as they were";
  }
}

}  // namespace
}  // namespace trelvix::xport
