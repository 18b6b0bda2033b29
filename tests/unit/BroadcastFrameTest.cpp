/*
 * Tests the text and byte forms of broadcast requests and replies. ReadCfgJson, ResetCfgJson and
 * WriteCfgJson build JSON-RPC texts around a session id, and JsonString escapes their strings into
 * 7-bit text. BuildFrame wraps a request in start byte 0x02, the sender MAC, the target MAC and
 * end byte 0x03, and rejects frames over a size limit. On the way back, RecognizeReply checks a
 * frame's length, end byte, receiver MAC and id before handing over the parsed object, which
 * GetJsonText and GetJsonMember then read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HexBytes.h"
#include "wmxos/BroadcastFrame.h"
#include "wmxos/ReplyFrame.h"

namespace trelvix::wmxos {
namespace {

using devices::TNetworkSettings;
using testing::FromHex;

// The PC's adapter MAC: BuildFrame puts it in bytes 1–6, and RecognizeReply accepts only replies
// whose receiver MAC matches it.
const std::string kPcMac = "02-00-00-AA-BB-CC";

TEST(BroadcastFrame, RequestTextsAreExact) {
  // The id is written as a bare number; 65534 has five digits, the most any request in these tests
  // carries.
  EXPECT_EQ(ReadCfgJson(815), R"({"jsonrpc":"2.0","method":"readcfg","id":815})");
  EXPECT_EQ(ResetCfgJson(65534), R"({"jsonrpc":"2.0","method":"resetcfg","id":65534})");

  // One settings object serves both cases below; only Dhcp and EthProtocolShown change between
  // them.
  TNetworkSettings settings;
  settings.IpAddress = {192, 168, 1, 20};
  settings.NetMask = {255, 255, 255, 0};
  settings.Gateway = {192, 168, 1, 1};
  settings.RemoteHost = {0, 0, 0, 0};
  settings.LocalPort = 10001;
  settings.HostName = " Press 7 ";
  // With DHCP on, IPADDR, MASK and GATEWAY are left out, and ETHPROT is written only when
  // EthProtocolShown is set. The host name keeps its surrounding blanks.
  const struct {
    bool dhcp;
    bool protocolShown;
    std::string json;
  } cases[] = {
      {false, false,
       R"({"jsonrpc":"2.0","method":"writecfg","params":{"DHCP":0,"IPADDR":"192.168.1.20","MASK":"255.255.255.0","GATEWAY":"192.168.1.1","HOST":"0.0.0.0","PORT":10001,"HOSTNAME":" Press 7 "},"id":815})"},
      {true, true,
       R"({"jsonrpc":"2.0","method":"writecfg","params":{"DHCP":1,"HOST":"0.0.0.0","PORT":10001,"HOSTNAME":" Press 7 ","ETHPROT":1},"id":815})"},
  };
  for (const auto& c : cases) {
    settings.Dhcp = c.dhcp;
    settings.EthProtocolShown = c.protocolShown;
    settings.EthProtocolIndex = 1;
    EXPECT_EQ(WriteCfgJson(815, settings), c.json);
  }
}

TEST(BroadcastFrame, StringsAreWrittenAsSevenBitText) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"a/b", R"("a\/b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1F", 2), R"("\u0001\u001F")"},
      {"\x7F", "\"\x7F\""},
      {"caf\xC3\xA9", R"("caf\u00E9")"},
      {"\xE9", R"("\u00E9")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

// Only six two-digit groups, separated by dashes or colons and in either case, are read. Anything
// else, even the empty text, yields FF-FF-FF-FF-FF-FF, the all-controllers target.
TEST(BroadcastFrame, MacTextsOfAnyOtherLengthAddressEveryController) {
  const arp::TMacBytes all{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(MacStrToBytes("00-1A-2b-3C-4D-5E"),
            (arp::TMacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  EXPECT_EQ(MacStrToBytes("00:1A:2B:3C:4D:5E"),
            (arp::TMacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  EXPECT_EQ(MacStrToBytes("00-1A-2B-3C-4D-5"), all);
  EXPECT_EQ(MacStrToBytes("00-1A-2B-3C-4D-5E-"), all);
  EXPECT_EQ(MacStrToBytes(""), all);
}

TEST(BroadcastFrame, FrameLayoutAndBufferLimit) {
  // An empty target text becomes the broadcast MAC, as bytes 7–12 show below.
  net::TBytes frame = BuildFrame(kPcMac, "", ReadCfgJson(815), 100);
  std::string json = ReadCfgJson(815);
  // 14 bytes of framing: one start byte, two six-byte MACs and one end byte.
  ASSERT_EQ(frame.size(), 14 + json.size());
  EXPECT_EQ(frame.front(), 0x02);
  EXPECT_EQ(net::TBytes(frame.begin() + 1, frame.begin() + 7), FromHex("02 00 00 AA BB CC"));
  EXPECT_EQ(net::TBytes(frame.begin() + 7, frame.begin() + 13), FromHex("FF FF FF FF FF FF"));
  EXPECT_EQ(std::string(frame.begin() + 13, frame.end() - 1), json);
  EXPECT_EQ(frame.back(), 0x03);
  net::TBytes reset = BuildFrame(kPcMac, "00-1A-2B-3C-4D-5E", ResetCfgJson(815), 100);
  EXPECT_EQ(net::TBytes(reset.begin() + 7, reset.begin() + 13), FromHex("00 1A 2B 3C 4D 5E"));
  // The limit bounds the whole frame: 86 bytes of JSON plus 14 of framing make exactly 100 and
  // pass, while 87 throws EFrameTooLong.
  EXPECT_NO_THROW(BuildFrame(kPcMac, "", std::string(86, 'x'), 100));
  EXPECT_THROW(BuildFrame(kPcMac, "", std::string(87, 'x'), 100), EFrameTooLong);
}

// Whatever the editor lets through fits the write request's buffer: the longest
// addresses and port, every protocol, and a 64-character name of blanks around a
// name the host-name rules accept.
TEST(BroadcastFrame, TheLargestWriteTheEditorAcceptsFitsItsBuffer) {
  TNetworkSettings settings;
  for (auto* address :
       {&settings.IpAddress, &settings.NetMask, &settings.Gateway, &settings.RemoteHost}) {
    *address = {255, 255, 255, 255};
  }
  settings.LocalPort = 65535;
  settings.EthProtocolShown = true;
  settings.EthProtocolIndex = 2;
  // 24 + 15 + 25 = 64 characters, checked just below.
  settings.HostName = std::string(24, ' ') + "abcdefghijklmno" + std::string(25, ' ');
  ASSERT_EQ(settings.HostName.size(), 64u);
  // The largest test id, 65534, is combined with the largest settings against the 300-byte limit.
  EXPECT_NO_THROW(BuildFrame(kPcMac, "00-1A-2B-3C-4D-5E", WriteCfgJson(65534, settings), 300));
}

// Builds a controller's answer: start byte, a fixed controller MAC, the receiver MAC parsed from
// text, an optional UTF-8 byte-order mark, the JSON and end byte 0x03.
net::TBytes Reply(const std::string& receiver, const std::string& json, bool bom = false) {
  net::TBytes frame = FromHex("02 00 50 C2 00 00 40");
  for (auto b : MacStrToBytes(receiver)) frame.push_back(b);
  if (bom) frame.insert(frame.end(), {0xEF, 0xBB, 0xBF});
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

TEST(ReplyFrame, RecognitionFailuresAreDropped) {
  const std::string ok = R"({"id":815,"result":"OK"})";
  ASSERT_TRUE(RecognizeReply(Reply(kPcMac, ok), kPcMac, 815).has_value());
  net::TBytes wrongEnd = Reply(kPcMac, ok);
  wrongEnd.back() = 0x04;
  // The frame around "{}" is 16 bytes; erasing its first JSON byte leaves 15.
  net::TBytes fifteen = Reply(kPcMac, "{}");
  fifteen.erase(fifteen.begin() + 13);  // 15 bytes
  const struct {
    const char* name;
    net::TBytes frame;
  } cases[] = {
      {"15 bytes", fifteen},
      {"wrong end byte", wrongEnd},
      {"another adapter", Reply("02-00-00-AA-BB-CD", ok)},
      {"broadcast MAC", Reply("FF-FF-FF-FF-FF-FF", ok)},
      {"cut short", Reply(kPcMac, R"({"id":815,"result":"OK")")},
      {"wrong id", Reply(kPcMac, R"({"id":816,"result":"OK"})")},
      {"id as true", Reply(kPcMac, R"({"id":true,"result":"OK"})")},
      {"no object", Reply(kPcMac, R"([815])")},
  };
  // Every case fails one check: too short, wrong end byte, wrong or broadcast receiver MAC,
  // unfinished JSON, wrong id, an id that is no number or numeric string, or a top level that is
  // no object.
  for (const auto& c : cases)
    EXPECT_FALSE(RecognizeReply(c.frame, kPcMac, 815).has_value()) << c.name;
}

TEST(ReplyFrame, AcceptedForms) {
  auto reply =
      RecognizeReply(Reply(kPcMac, R"(  {"id":"815","result":"OK"} trailing junk)"), kPcMac, 815);
  ASSERT_TRUE(reply) << "id as a string, blanks before, bytes after the object";
  // ControllerMac is formed from frame bytes 1–6, in uppercase with dashes.
  EXPECT_EQ(reply->ControllerMac, "00-50-C2-00-00-40");

  // Without a byte-order mark every byte is one character; with one, UTF-8.
  reply = RecognizeReply(Reply(kPcMac, "{\"id\":815,\"result\":{\"ID\":\"Pr\xE9\"}}"), kPcMac, 815);
  ASSERT_TRUE(reply);
  // The single byte 0xE9 is handed back as its two-byte UTF-8 form C3 A9.
  EXPECT_EQ(GetJsonText((*reply).Object["result"], "ID"), "Pr\xC3\xA9");
  reply = RecognizeReply(Reply(kPcMac, "{\"id\":815,\"result\":{\"ID\":\"Pr\xC3\xA9\"}}", true),
                         kPcMac, 815);
  ASSERT_TRUE(reply);
  EXPECT_EQ(GetJsonText((*reply).Object["result"], "ID"), "Pr\xC3\xA9");
}

// GetJsonText gives numbers in decimal (2.5 stays "2.5"), strings as they are, and unwraps "val"
// objects at any depth. Booleans, null, arrays and missing names give empty text. Of the two "dup"
// members the later one is read.
TEST(ReplyFrame, ValueForms) {
  auto object = TJson::parse(R"({
      "n": 10001, "s": "10001", "w": {"val": 10001}, "ww": {"val": {"val": "10001"}},
      "t": true, "nul": null, "arr": [1], "f": 2.5,
      "dup": 1, "dup": 2, "Result": "x"})");
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"n", "10001"}, {"s", "10001"}, {"w", "10001"}, {"ww", "10001"}, {"t", ""},
               {"nul", ""},    {"arr", ""},    {"f", "2.5"},   {"dup", "2"},    {"missing", ""}};
  for (const auto& c : cases) EXPECT_EQ(GetJsonText(object, c.name), c.text) << c.name;
  // Lookup is case-sensitive, so "Result" does not answer for "result".
  EXPECT_EQ(GetJsonMember(object, "result"), nullptr) << "names compare with their case";
}

}  // namespace
}  // namespace trelvix::wmxos
