// The simulated WMX-OS controllers seen from outside: requests are built byte by
// byte here and the replies read back the same way, without the program's codecs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>

#include "sim/SimDevice.h"

namespace trelvix::sim {
namespace {

using nlohmann::json;

// ---- WMX-OS -----------------------------------------------------------------

constexpr TMac kDeviceMac = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};
// Differs from kDeviceMac only in its last byte. Frames addressed to it must go unanswered, and
// the malformed-frame test uses it as the sender of another device's reply.
constexpr TMac kOtherMac = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x34};
// OnlyReplyText expects every reply to carry this MAC in its receiver field, bytes 7 to 12. The
// device answers the sender of the request even when the request went to the broadcast MAC.
constexpr TMac kPcMac = {0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
// Of the three methods, only readcfg is answered when a frame is addressed to the all-ones MAC;
// writecfg and resetcfg sent here get nothing.
constexpr TMac kAllMac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Many tests compare State().Config with a fresh WmxFixture().Config to prove a request changed
// nothing. The fixture must therefore build the same state on every call. Config holds every value
// as text, numeric members included.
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

// Layout: 0x02 at byte 0, sender MAC at bytes 1 to 6, receiver MAC at bytes 7 to 12, then the text
// and a 0x03 end byte. An empty text gives the 14-byte minimum.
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
  // Anything other than exactly one reply records a failure and returns an empty string. The
  // caller's comparison then fails instead of reading a missing element.
  if (answer.Replies.size() != 1) {
    ADD_FAILURE() << answer.Replies.size() << " replies";
    return {};
  }
  const TBytes& r = answer.Replies[0];
  // 14 is 1 + 6 + 6 + 1. A shorter frame would make the iterator arithmetic below run past the
  // end.
  if (r.size() < 14) {
    ADD_FAILURE() << "frame of " << r.size() << " bytes";
    return {};
  }
  EXPECT_EQ(r.front(), 0x02);
  EXPECT_EQ(r.back(), 0x03);
  // The reply's sender must be the device's own MAC and its receiver the PC's MAC, whatever
  // receiver the request named.
  EXPECT_EQ(TBytes(r.begin() + 1, r.begin() + 7), TBytes(kDeviceMac.begin(), kDeviceMac.end()));
  EXPECT_EQ(TBytes(r.begin() + 7, r.begin() + 13), TBytes(kPcMac.begin(), kPcMac.end()));
  // The text is taken from index 13 up to, but not including, the end byte. For a 20-byte reply it
  // is bytes 13 to 18.
  return std::string(r.begin() + 13, r.end() - 1);
}

// The members come in the order written below, not the alphabetical order of the Config map. DHCP,
// PORT and ETHPROT appear as bare numbers; the other members are quoted.
TEST(WmxDevice, ReadcfgAnswersEveryMemberInOrderWithNumbersBare) {
  TWmxDevice device(WmxFixture());
  const auto answer =
      device.Handle(Frame(kPcMac, kAllMac, R"({"jsonrpc":"2.0","method":"readcfg","id":815})"));
  EXPECT_EQ(OnlyReplyText(answer),
            R"({"jsonrpc":"2.0","result":{"ID":"WMX2","VERS":"1.4","OSVERS":"3.1",)"
            R"("ADDR":"192.168.10.20","DHCP":0,"IPADDR":"192.168.10.20","MASK":"255.255.255.0",)"
            R"("GATEWAY":"192.168.10.1","HOST":"192.168.10.2","PORT":10001,"HOSTNAME":"plant-7",)"
            R"("ETHPROT":1},"id":815})");
  // A read never reports an address change.
  EXPECT_FALSE(answer.Change);
}

// EXTRA is not a known member and is dropped. Known members absent from Config are skipped. DHCP's
// text "on" is no number, so it is sent quoted. In the name, quote, backslash and control bytes
// are escaped, and the UTF-8 bytes C3 A9 pass through unchanged.
TEST(WmxDevice, ResultHoldsOnlyKnownMembersPresentWithStringsEscaped) {
  auto state = WmxFixture();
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
  // Parsing the reply gives back the original name and keeps the string id a string.
  const json parsed = json::parse(text);
  EXPECT_EQ(parsed["result"]["HOSTNAME"], state.Config["HOSTNAME"]);
  EXPECT_EQ(parsed["id"], "s-1");
}

// Each case builds a fresh device, so one case's write cannot show in the next.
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
    // The params carry a new IPADDR, so a write that is applied without a reply would show up in
    // Config.
    const std::string text = R"({"jsonrpc":"2.0","method":")" + c.method +
                             R"(","params":{"DHCP":0,"IPADDR":"10.1.1.1"},"id":3})";
    const auto answer = device.Handle(Frame(kPcMac, c.to, text));
    EXPECT_EQ(answer.Replies.size(), c.answers ? 1u : 0u) << c.method << " " << MacText(c.to);
    if (c.answers) {
      EXPECT_EQ(json::parse(OnlyReplyText(answer))["id"], 3) << c.method;
    } else {
      // For an unanswered writecfg, this is what proves the write was not applied either.
      EXPECT_EQ(device.State().Config, WmxFixture().Config) << c.method;
    }
  }
}

// Each case is a params object, the members that should differ from the fixture, the expected
// change (if any) and the prefix before the write. A change is expected only when DHCP is 0 and
// the address or the prefix moves.
TEST(WmxDevice, WritecfgKeepsTheParamsAndMovesToAFixedAddress) {
  const struct {
    const char* params;
    std::map<std::string, std::string> changed;  // members that differ from the fixture
    std::optional<TAddressChange> change;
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
    // The device must be constructed after the prefix is set, since TWmxDevice takes the state as
    // given.
    state.Prefix = c.prefixBefore;
    TWmxDevice device(state);
    const std::string text =
        std::string(R"({"jsonrpc":"2.0","method":"writecfg","params":)") + c.params + R"(,"id":7})";
    const auto answer = device.Handle(Frame(kPcMac, kDeviceMac, text));
    EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"OK","id":7})") << c.params;
    auto expected = WmxFixture().Config;
    // The expected Config is the fixture with the case's members laid over it. ADDR follows IPADDR
    // only when the address actually changes.
    for (const auto& [name, value] : c.changed) expected[name] = value;
    EXPECT_EQ(device.State().Config, expected) << c.params;
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_EQ(answer.Change.has_value(), c.change.has_value()) << c.params;
    if (!c.change) continue;
    EXPECT_EQ(answer.Change->OldIp, c.change->OldIp);
    EXPECT_EQ(answer.Change->NewIp, c.change->NewIp);
    EXPECT_EQ(answer.Change->Prefix, c.change->Prefix);
    EXPECT_EQ(device.State().Ip, c.change->NewIp);
    EXPECT_EQ(device.State().Prefix, c.change->Prefix);
  }
}

// The hostile hosts and awkward controllers of the knobs, seen from outside.
TEST(WmxDevice, ForgersDeclinersLateAnswerersAndFloodersAnswerAsTold) {
  const std::string write =
      R"({"jsonrpc":"2.0","method":"writecfg","params":{"PORT":5001},"id":9})";
  const std::string read = R"({"jsonrpc":"2.0","method":"readcfg","id":9})";
  {
    auto state = WmxFixture();
    // ForgeOnly: a broadcast search gets nothing. A write to its own MAC is answered "OK", yet it
    // stores nothing and reports no change.
    state.Knobs.ForgeOnly = true;
    TWmxDevice forger(state);
    EXPECT_TRUE(forger.Handle(Frame(kPcMac, kAllMac, read)).Replies.empty()) << "no search hears it";
    const auto answer = forger.Handle(Frame(kPcMac, kDeviceMac, write));
    EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"OK","id":9})");
    EXPECT_FALSE(answer.Change);
    EXPECT_EQ(forger.State().Config, WmxFixture().Config) << "it takes nothing";
  }
  {
    auto state = WmxFixture();
    // A write is answered with this result text instead of "OK" and is not applied. The delay knob
    // adds 1500 ms to the write's answer only; the read gets 0.
    state.WriteResult = "FAIL";
    state.Knobs.WriteDelayMs = 1500;
    TWmxDevice decliner(state);
    EXPECT_EQ(decliner.Handle(Frame(kPcMac, kAllMac, read)).ExtraDelayMs, 0);
    const auto answer = decliner.Handle(Frame(kPcMac, kDeviceMac, write));
    EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"FAIL","id":9})");
    EXPECT_EQ(answer.ExtraDelayMs, 1500);
    EXPECT_EQ(decliner.State().Config, WmxFixture().Config);
  }
  {
    auto state = WmxFixture();
    // One broadcast readcfg gets 300 replies, each under a different sender MAC taken from bytes 1
    // to 6.
    state.Knobs.FloodMacs = 300;
    TWmxDevice flooder(state);
    const auto answer = flooder.Handle(Frame(kPcMac, kAllMac, read));
    ASSERT_EQ(answer.Replies.size(), 300u);
    std::set<TBytes> senders;
    for (const TBytes& r : answer.Replies) senders.insert(TBytes(r.begin() + 1, r.begin() + 7));
    EXPECT_EQ(senders.size(), 300u) << "every claim under another MAC address";
    // 0x112233 + 299 (0x12B) = 0x11235E. The 300th reply's MAC is the device's MAC advanced by 299
    // in its last three bytes.
    EXPECT_EQ(TBytes(answer.Replies[299].begin() + 1, answer.Replies[299].begin() + 7),
              (TBytes{0x00, 0x50, 0xC2, 0x11, 0x23, 0x5E}));
  }
}

TEST(WmxDevice, ResetcfgRestoresFactoryValuesAndMovesToTheFactoryAddress) {
  auto state = WmxFixture();
  // With the prefix set to 16 before the reset, the change's prefix of 24 can only come from the
  // factory mask, not from the current state.
  state.Prefix = 16;
  TWmxDevice device(state);
  const auto answer = device.Handle(
      Frame(kPcMac, kDeviceMac, R"({"jsonrpc":"2.0","method":"resetcfg","id":65534})"));
  EXPECT_EQ(OnlyReplyText(answer), R"({"jsonrpc":"2.0","result":"OK","id":65534})");
  // ID, VERS and OSVERS keep the device's values. Every other member goes back to a fixed factory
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
  // The old address is the device's IP from before the reset; the new one is the factory IPADDR.
  EXPECT_EQ(answer.Change->OldIp, "192.168.10.20");
  EXPECT_EQ(answer.Change->NewIp, "192.168.1.100");
  EXPECT_EQ(answer.Change->Prefix, 24);
  EXPECT_EQ(device.State().Ip, "192.168.1.100");
}

// With ErrorMessage set, writecfg and resetcfg are both answered with an error object of code
// -32000. The quotes in the data text come out escaped. The params would change DHCP and PORT if
// they were applied, so the unchanged Config proves nothing was taken.
TEST(WmxDevice, RefusingDeviceAnswersTheErrorObjectAndAppliesNothing) {
  for (const char* method : {"writecfg", "resetcfg"}) {
    auto state = WmxFixture();
    state.ErrorMessage = "Flash locked";
    state.ErrorData = "try \"later\"";
    TWmxDevice device(state);
    const auto answer = device.Handle(Frame(
        kPcMac, kDeviceMac,
        std::string(R"({"method":")") + method + R"(","params":{"DHCP":1,"PORT":9},"id":9})"));
    EXPECT_EQ(OnlyReplyText(answer),
              R"({"jsonrpc":"2.0","error":{"code":-32000,"message":"Flash locked",)"
              R"("data":"try \"later\""},"id":9})")
        << method;
    EXPECT_FALSE(answer.Change) << method;
    EXPECT_EQ(device.State().Config, state.Config) << method;
    EXPECT_EQ(device.State().Ip, state.Ip) << method;
  }
}

// ErrorMessage alone does not affect readcfg. Only the ReadError knob turns the read's answer into
// the error object.
TEST(WmxDevice, UnreadableDeviceAnswersReadcfgWithTheErrorObjectOnlyWhenToldTo) {
  for (const bool readError : {false, true}) {
    auto state = WmxFixture();
    state.ErrorMessage = "Configuration locked";
    state.ErrorData = "unlock it";
    state.Knobs.ReadError = readError;
    TWmxDevice device(state);
    const std::string reply =
        OnlyReplyText(device.Handle(Frame(kPcMac, kDeviceMac, R"({"method":"readcfg","id":4})")));
    if (readError) {
      EXPECT_EQ(reply, R"({"jsonrpc":"2.0","error":{"code":-32000,"message":"Configuration locked",)"
                       R"("data":"unlock it"},"id":4})");
    } else {
      EXPECT_EQ(reply.find("\"error\""), std::string::npos) << reply;
      EXPECT_NE(reply.find("\"result\":{"), std::string::npos) << reply;
    }
  }
}

// Each odd form alters the raw reply bytes. The byte order mark goes before the JSON and the
// trailing bytes after it, both inside the frame. The last case shows the same forms also apply to
// the "OK" reply of a writecfg.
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
    // Two members keep the expected replies short: ID as text and PORT as a number.
    state.Config = {{"ID", "W"}, {"PORT", "10001"}};
    state.Odd = c.odd;
    TWmxDevice device(state);
    EXPECT_EQ(OnlyReplyText(device.Handle(Frame(kPcMac, kDeviceMac, c.request))), c.reply)
        << c.what;
  }
}

// With DuplicateMembers, every member appears exactly twice in the result: first with a wrong
// value, then with the right one.
TEST(WmxDevice, DuplicateMembersComeFirstWrongThenRight) {
  auto state = WmxFixture();
  state.Odd.DuplicateMembers = true;
  TWmxDevice device(state);
  const std::string text =
      OnlyReplyText(device.Handle(Frame(kPcMac, kAllMac, R"({"method":"readcfg","id":1})")));
  const json parsed = json::parse(text);  // the last copy of a member wins here as well
  for (const char* name : kWmxMembers) {
    const std::string key = std::string("\"") + name + "\":";
    const auto first = text.find(key);
    // The search restarts one byte after the first key, so it finds the second copy rather than
    // the first again.
    const auto second = text.find(key, first + 1);
    ASSERT_NE(second, std::string::npos) << name;
    EXPECT_EQ(text.find(key, second + 1), std::string::npos) << name;
    // This takes the text between the two keys, minus the separating comma. For "ID":"X","ID":...
    // that is first 0, key size 5, second 9, giving substr(5, 3), which is "X" with its quotes.
    const auto firstValue = text.substr(first + key.size(), second - first - key.size() - 1);
    EXPECT_NE(json::parse(firstValue), parsed["result"][name]) << name;
    const std::string& right = state.Config[name];
    // These three members are numeric, so their right value is compared as a number.
    const bool number = std::string_view(name) == "DHCP" || std::string_view(name) == "PORT" ||
                        std::string_view(name) == "ETHPROT";
    EXPECT_EQ(parsed["result"][name], number ? json(std::stoi(right)) : json(right)) << name;
  }
}

TEST(WmxDevice, MalformedFramesAndOtherTrafficAreIgnored) {
  const std::string write =
      R"({"method":"writecfg","params":{"DHCP":0,"IPADDR":"10.9.9.9"},"id":4})";
  TBytes wrongStart = Frame(kPcMac, kDeviceMac, write);
  wrongStart.front() = 0x01;
  TBytes wrongEnd = Frame(kPcMac, kDeviceMac, write);
  wrongEnd.back() = 0x00;
  // Each frame would apply the write or reset if it were taken. The cut-short JSON loses its last
  // 8 bytes: the id member and the closing brace. Frames without an id, or with a null id, are
  // ignored as well.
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
  // Silent drops every request: it sends no reply to readcfg and does not apply resetcfg.
  state.Knobs.Silent = true;
  TWmxDevice device(state);
  for (const char* text : {R"({"method":"readcfg","id":1})", R"({"method":"resetcfg","id":1})"}) {
    const auto answer = device.Handle(Frame(kPcMac, kDeviceMac, text));
    EXPECT_TRUE(answer.Replies.empty()) << text;
    EXPECT_FALSE(answer.Change) << text;
  }
  EXPECT_EQ(device.State().Config, state.Config);
  EXPECT_EQ(device.State().Ip, state.Ip);
}

// Reads are answered, so it is listed; writes and resets go unanswered and change nothing.
TEST(WmxDevice, NeverAcknowledgingDeviceIsListedButLeavesWritesUnanswered) {
  auto state = WmxFixture();
  // NeverAck answers readcfg, but writecfg and resetcfg get no reply and are not applied.
  state.Knobs.NeverAck = true;
  TWmxDevice device(state);
  EXPECT_EQ(
      device.Handle(Frame(kPcMac, kDeviceMac, R"({"method":"readcfg","id":1})")).Replies.size(),
      1u);
  for (const char* text :
       {R"({"method":"writecfg","params":{"PORT":9},"id":2})", R"({"method":"resetcfg","id":3})"}) {
    const auto answer = device.Handle(Frame(kPcMac, kDeviceMac, text));
    EXPECT_TRUE(answer.Replies.empty()) << text;
    EXPECT_FALSE(answer.Change) << text;
  }
  EXPECT_EQ(device.State().Config, state.Config);
  EXPECT_EQ(device.State().Ip, state.Ip);
}

// A shorter host-name field: the write is taken and answered "OK", the name cut.
TEST(WmxDevice, HostNameLimitCutsAWrittenNameAndStillSaysOk) {
  auto state = WmxFixture();
  // With a limit of 4, "press-12" is stored as its first four characters, "pres", while the reply
  // still says "OK".
  state.Knobs.HostNameLimit = 4;
  TWmxDevice device(state);
  const auto answer = device.Handle(Frame(
      kPcMac, kDeviceMac, R"({"method":"writecfg","params":{"HOSTNAME":"press-12"},"id":2})"));
  EXPECT_NE(OnlyReplyText(answer).find(R"("result":"OK")"), std::string::npos);
  EXPECT_EQ(device.State().Config.at("HOSTNAME"), "pres");

  // A device without the knob stores the whole name, so the cut comes from the knob alone.
  TWmxDevice whole(WmxFixture());
  whole.Handle(Frame(kPcMac, kDeviceMac,
                     R"({"method":"writecfg","params":{"HOSTNAME":"press-12"},"id":2})"));
  EXPECT_EQ(whole.State().Config.at("HOSTNAME"), "press-12");
}

}  // namespace
}  // namespace trelvix::sim
