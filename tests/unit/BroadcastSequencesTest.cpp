/*
 * Runs the three broadcast sequences (search, write and reset) through TSteppedCore, which ticks
 * the program, records sent datagrams and delivers reply frames as if they came from a given
 * address. Each sequence is a numbered state in the shared state: 1 sends its request and moves to
 * 2, and 2 waits until a countdown runs out or a fitting reply arrives, then returns to 0. Search
 * replies become rows of the device table. Write and reset replies end their wait only when they
 * come from the selected row's MAC and address, and their outcome is recorded in WriteOutcome and
 * shown in a prompt.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/DeviceTable.h"
#include "support/RowBuilder.h"
#include "support/SteppedCore.h"
#include "wmxos/BroadcastFrame.h"
#include "wmxos/BroadcastSequences.h"

namespace trelvix::wmxos {
namespace {

using devices::TField;
using testing::Row;

// kPcMac is the receiver MAC in every reply, and kSession the id those replies must carry.
const std::string kPcMac = "02-00-00-AA-BB-CC";
constexpr int kSession = 815;

// Unlike the frame test's helper, this one takes the controller MAC as a parameter, always
// addresses the PC's MAC and adds no byte-order mark.
net::TBytes Reply(const std::string& controllerMac, const std::string& json) {
  net::TBytes frame{0x02};
  for (auto b : MacStrToBytes(controllerMac)) frame.push_back(b);
  for (auto b : MacStrToBytes(kPcMac)) frame.push_back(b);
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

// Wraps the given members in a result object with id 815, matching kSession.
std::string Result(const std::string& members) {
  return R"({"jsonrpc":"2.0","id":815,"result":{)" + members + "}}";
}

class Broadcast : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  // The session id is set before each test, so the ids in sent requests and in replies agree.
  void SetUp() override { state.WMXOSSessionID = kSession; }
  std::string SentJson(std::size_t i) const {
    const auto& b = sender.Sent.at(i).Bytes;
    // Skips the start byte and both six-byte MACs (13 bytes) and drops the end byte, leaving only
    // the JSON text.
    return std::string(b.begin() + 13, b.end() - 1);
  }
};

TEST_F(Broadcast, SearchWaitsOneSecondAndListsEveryReply) {
  state.BCSearchZustand = 1;
  Tick();
  ASSERT_EQ(sender.Sent.size(), 1u);
  // The search goes out as one datagram to the broadcast host the test core is set up with.
  EXPECT_EQ(sender.Sent[0].Host, "192.168.1.255");
  EXPECT_EQ(SentJson(0), ReadCfgJson(kSession));
  EXPECT_EQ(state.BCSearchZustand, 2);

  Deliver(Reply("00-50-C2-00-00-40",
                Result(R"("ID":"WMX-200","VERS":"","OSVERS":"1.2","ADDR":"192.168.1.40","DHCP":0,)"
                       R"("IPADDR":"192.168.1.40","MASK":"255.255.255.0","GATEWAY":"192.168.1.1",)"
                       R"("HOST":"0.0.0.0","PORT":10001,"HOSTNAME":"press-7","ETHPROT":2)")),
          "192.168.1.40");
  Deliver(Reply("00-50-C2-00-00-41", Result(R"("ID":"WMX-200","DHCP":1)")), "10.9.9.9");
  Deliver(Reply("00-50-C2-00-00-41", Result(R"("ID":"WMX-200","DHCP":1)")), "10.9.9.9");
  ASSERT_EQ(table.RecordCount(), 3u) << "a controller answering twice has two rows";

  ASSERT_TRUE(table.Locate("192.168.1.40"));
  EXPECT_EQ(table.AsString(TField::State), "Ok");
  EXPECT_EQ(table.AsString(TField::MACAddress), "00-50-C2-00-00-40");
  EXPECT_EQ(table.AsString(TField::Type), "WMX-200");
  EXPECT_EQ(table.AsString(TField::Version), "WMX-OS: 1.2");
  EXPECT_EQ(table.AsString(TField::ExtVersion), "WMX-Addr.: 192.168.1.40");
  EXPECT_FALSE(table.AsBoolean(TField::DHCP));
  EXPECT_FALSE(table.IsNull(TField::DHCP));
  EXPECT_EQ(table.AsString(TField::StoredIP), "192.168.1.40");
  EXPECT_EQ(table.AsString(TField::Netmask), "255.255.255.0");
  EXPECT_EQ(table.AsString(TField::Gateway), "192.168.1.1");
  EXPECT_EQ(table.AsString(TField::RemoteHost), "0.0.0.0");
  EXPECT_EQ(table.AsInteger(TField::LocalPort), 10001);
  EXPECT_EQ(table.AsString(TField::Hostname), "press-7");
  EXPECT_EQ(table.AsInteger(TField::EthProtocol), 2);
  // The reply has no remote port member, so that field stays null rather than zero.
  EXPECT_TRUE(table.IsNull(TField::RemotePort));
  EXPECT_EQ(table.AsInteger(TField::IpDword), devices::IpDwordOf("192.168.1.40"));
  ASSERT_TRUE(table.Locate("10.9.9.9"));
  EXPECT_EQ(table.AsString(TField::State), "Unreachable");
  EXPECT_EQ(table.AsString(TField::Version), "WMX-OS: ");
  EXPECT_EQ(table.AsString(TField::ExtVersion), "WMX-Addr.: ");

  // The send tick and 19 more make 20 ticks, just short of the second; the 20th tick after the
  // send ends the wait.
  for (int i = 0; i < 19; ++i) Tick();
  EXPECT_EQ(state.BCSearchZustand, 2) << "still within the second";
  Tick();
  EXPECT_EQ(state.BCSearchZustand, 0);
  EXPECT_TRUE(view.SearchEnabled);
  // Once the search state is 0, replies no longer add rows.
  Deliver(Reply("00-50-C2-00-00-42", Result(R"("ID":"late")")), "192.168.1.42");
  EXPECT_EQ(table.RecordCount(), 3u) << "a reply after the wait is dropped";
}

TEST_F(Broadcast, ValuesInTheirOddForms) {
  const struct {
    const char* port;
    int expected;
  } ports[] = {{"10001", 10001},
               {"\"10001\"", 10001},
               {R"({"val":10001})", 10001},
               {R"({"val":{"val":"10001"}})", 10001},
               {"true", -1},
               {"\"ten\"", -1}};
  // Setting state 2 directly makes Deliver treat frames as search answers without sending a
  // request first.
  state.BCSearchZustand = 2;
  // A port given as a number, a numeric string or inside "val" wrappers reads as 10001; true or
  // non-numeric text reads as -1.
  for (const auto& p : ports) {
    table.Empty();
    Deliver(Reply("00-50-C2-00-00-40", Result(std::string(R"("DHCP":1,"PORT":)") + p.port)),
            "192.168.1.40");
    ASSERT_EQ(table.RecordCount(), 1u) << p.port;
    EXPECT_EQ(table.AsInteger(TField::LocalPort), p.expected) << p.port;
  }
  const struct {
    const char* dhcp;
    bool expected;
  } dhcps[] = {
      {"0", false}, {"1", true}, {"\"True\"", true}, {"\"false\"", false}, {"\"2\"", true}};
  // DHCP is read as a boolean: 0 or 1, or a string such as "True" (either case), "false", or "2",
  // which counts as true.
  for (const auto& d : dhcps) {
    table.Empty();
    Deliver(Reply("00-50-C2-00-00-40", Result(std::string(R"("DHCP":)") + d.dhcp)), "192.168.1.40");
    EXPECT_EQ(table.AsBoolean(TField::DHCP), d.expected) << d.dhcp;
  }
  // A DHCP that reads as no boolean: the row is completed without it and the
  // conversion error goes up to whoever handles the datagram.
  table.Empty();
  net::TBytes missing = Reply("00-50-C2-00-00-40", Result(R"("ID":"WMX-200","HOSTNAME":"x")"));
  // The row is still appended before the exception leaves Deliver, so it holds the host name and a
  // null DHCP.
  EXPECT_THROW(Deliver(missing, "192.168.1.40"), EConvertError);
  ASSERT_EQ(table.RecordCount(), 1u);
  EXPECT_TRUE(table.IsNull(TField::DHCP));
  EXPECT_EQ(table.AsString(TField::Hostname), "x");
}

TEST_F(Broadcast, HostNamesAreUnicodeAndCutToSixtyFourCharacters) {
  const auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string e = "\xC3\xA9";
  const std::string clef = "\xF0\x9D\x84\x9E";
  const struct {
    const char* why;
    std::string prefix;  // before the JSON text
    std::string name;    // as it stands in the JSON text
    std::string stored;
  } cases[] = {
      {"64 characters of UTF-8 stay whole", bom, repeat(e, 64), repeat(e, 64)},
      {"65 are cut to 64", bom, repeat(e, 65), repeat(e, 64)},
      {"escaped", "", repeat("\\u00e9", 65), repeat(e, 64)},
      {"beyond the first plane", "", repeat("\\ud834\\udd1e", 65), repeat(clef, 64)},
      {"without a byte-order mark a byte is a character", "", repeat("\xE9", 65), repeat(e, 64)},
  };
  state.BCSearchZustand = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    table.Empty();
    Deliver(
        Reply("00-50-C2-00-00-40", c.prefix + Result(R"("DHCP":1,"HOSTNAME":")" + c.name + "\"")),
        "192.168.1.40");
    ASSERT_EQ(table.RecordCount(), 1u);
    EXPECT_EQ(table.AsString(TField::Hostname), c.stored);
  }
}

TEST_F(Broadcast, ErrorRepliesBecomeErrorRows) {
  state.BCSearchZustand = 2;
  // A reply with both "error" and "result" becomes one Error row. The message is taken from inside
  // its "val" wrapper and joined to "data" with ": ", and Type stays null.
  Deliver(
      Reply(
          "00-50-C2-00-00-41",
          R"({"id":815,"result":{"ID":"x"},"error":{"message":{"val":"Locked"},"data":"front panel"}})"),
      "192.168.1.41");
  ASSERT_EQ(table.RecordCount(), 1u) << "error and result: an error reply";
  EXPECT_EQ(table.AsString(TField::State), "Error");
  EXPECT_EQ(table.AsString(TField::Errormsg), "Locked: front panel");
  EXPECT_TRUE(table.IsNull(TField::Type));
  // A capitalised "Result" is not read as a result, so this frame adds no row.
  Deliver(Reply("00-50-C2-00-00-41", R"({"id":815,"Result":{"ID":"x"}})"), "192.168.1.41");
  EXPECT_EQ(table.RecordCount(), 1u) << "\"Result\" is no result";
}

TEST_F(Broadcast, UpdateEndsOnlyOnItsOwnControllersReply) {
  // Two rows, with row 0 selected: the write goes to the first controller only.
  Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
  Row().Ip("192.168.1.41").Mac("00-50-C2-00-00-41").Type("WMX-200").AppendTo(table);
  table.MoveTo(0);
  state.BCUpdateZustand = 1;
  Tick();
  ASSERT_EQ(sender.Sent.size(), 1u);
  // rfind with position 0 checks that the sent JSON starts with a writecfg request.
  EXPECT_EQ(SentJson(0).rfind(R"({"jsonrpc":"2.0","method":"writecfg","params":{)", 0), 0u);
  // Bytes 7–12 carry the selected row's MAC instead of the broadcast address.
  EXPECT_EQ(std::vector<std::uint8_t>(sender.Sent[0].Bytes.begin() + 7,
                                      sender.Sent[0].Bytes.begin() + 13),
            (std::vector<std::uint8_t>{0x00, 0x50, 0xC2, 0x00, 0x00, 0x40}));
  EXPECT_EQ(state.BCUpdateZustand, 2);
  EXPECT_EQ(state.BCUpdateTimeout, 1000);

  // Another controller's late answers neither end the wait nor count as success.
  Deliver(Reply("00-50-C2-00-00-41", R"({"id":815,"result":"OK"})"), "192.168.1.41");
  // A search-shaped answer arriving during the write still adds a row, so the count goes from 2 to
  // 3.
  Deliver(Reply("00-50-C2-00-00-42", Result(R"("ID":"WMX-200","DHCP":0)")), "192.168.1.42");
  EXPECT_EQ(state.BCUpdateZustand, 2);
  EXPECT_EQ(table.RecordCount(), 3u) << "the late search answer still adds its row";
  EXPECT_TRUE(prompt.Shown.empty());

  // The matching "OK" ends the wait, zeroes the countdown, shows the success prompt and removes
  // the written row, so 3 rows become 2.
  Deliver(Reply("00-50-C2-00-00-40", R"({"id":815,"result":"OK"})"), "192.168.1.40");
  EXPECT_EQ(state.BCUpdateZustand, 0);
  EXPECT_EQ(state.BCUpdateTimeout, 0);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{
                              "Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing "
                              "successful!\n\rController restarts and takes about 30s."});
  ASSERT_EQ(table.RecordCount(), 2u);
  EXPECT_FALSE(table.Contains("192.168.1.40")) << "the written controller's row is gone";
  EXPECT_TRUE(table.Contains("192.168.1.42"));
}

// An "error" member is a refusal in any form, and so is a "result" other than
// "OK": it is said in one box, and an error keeps its Error row.
TEST_F(Broadcast, EveryAnswerButOkIsARefusalThatIsSaid) {
  // An error of any shape gives an Error row with its text and a refusal; a result other than
  // exactly "OK" (lowercase "ok" included) or a missing result refuses without a row.
  const struct {
    const char* Reply;
    const char* Row;  // the Error row's text, or nullptr when no row is added
    const char* Why;  // what the box says after "refused: "
  } cases[] = {
      {R"({"id":815,"error":"OK"})", "OK", "OK"},
      {R"({"id":815,"error":7})", "7", "7"},
      {R"({"id":815,"result":"OK","error":"OK"})", "OK", "OK"},
      {R"({"id":815,"error":{"message":"OK","data":""}})", "OK: ", "OK"},
      {R"({"id":815,"error":{"message":"Locked","data":"front panel"}})", "Locked: front panel",
       "Locked: front panel"},
      {R"({"id":815,"result":"FAIL"})", nullptr, "FAIL"},
      {R"({"id":815,"result":"ok"})", nullptr, "ok"},
      {R"({"id":815})", nullptr, "no result"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply);
    table.Empty();
    prompt.Shown.clear();
    Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
    state.WriteOutcome = program::TWriteOutcome::Running;  // as Apply leaves it
    state.BCUpdateZustand = 1;
    Tick();
    Deliver(Reply("00-50-C2-00-00-40", c.Reply), "192.168.1.40");
    EXPECT_EQ(state.BCUpdateZustand, 0) << "the answer ends the wait";
    EXPECT_EQ(state.WriteOutcome, program::TWriteOutcome::Refused);
    EXPECT_EQ(prompt.Shown,
              std::vector<std::string>{std::string("Controller 00-50-C2-00-00-40 refused: ") + c.Why});
    ASSERT_EQ(table.RecordCount(), c.Row ? 2u : 1u) << "the edited row stays";
    // Row 0 is the edited row, and its State stays empty whatever the answer.
    EXPECT_EQ(table.Row(0).AsString(TField::State), "");
    if (!c.Row) continue;
    EXPECT_EQ(table.Row(1).AsString(TField::State), "Error");
    EXPECT_EQ(table.Row(1).AsString(TField::Errormsg), c.Row);
    EXPECT_EQ(table.Row(1).AsString(TField::MACAddress), "00-50-C2-00-00-40");
  }
}

// The request goes out by broadcast with its id in it, so anyone can answer
// in the target's name; only the address its row was found at is heard.
TEST_F(Broadcast, AnswersInTheTargetsNameFromAnotherAddressAreNoise) {
  const struct {
    const char* Forged;
    const char* Real;
    program::TWriteOutcome Outcome;
    const char* Told;
  } cases[] = {
      {R"({"id":815,"result":"OK"})", R"({"id":815,"error":{"message":"Locked","data":"x"}})",
       program::TWriteOutcome::Refused, "Controller 00-50-C2-00-00-40 refused: Locked: x"},
      {R"({"id":815,"error":{"message":"Locked","data":"x"}})", R"({"id":815,"result":"OK"})",
       program::TWriteOutcome::Done,
       "Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing successful!\n\r"
       "Controller restarts and takes about 30s."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Forged);
    table.Empty();
    prompt.Shown.clear();
    Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
    state.WriteOutcome = program::TWriteOutcome::Running;
    state.BCDefaultZustand = 1;
    Tick();
    // The same forged answer arrives twice from an address other than the row's; neither ends the
    // reset wait, changes the outcome, shows a prompt or adds a row.
    Deliver(Reply("00-50-C2-00-00-40", c.Forged), "192.168.1.66");
    Deliver(Reply("00-50-C2-00-00-40", c.Forged), "192.168.1.66");
    EXPECT_EQ(state.BCDefaultZustand, 2) << "the wait goes on";
    EXPECT_EQ(state.WriteOutcome, program::TWriteOutcome::Running);
    EXPECT_TRUE(prompt.Shown.empty());
    EXPECT_EQ(table.RecordCount(), 1u) << "no row for the forger";
    Deliver(Reply("00-50-C2-00-00-40", c.Real), "192.168.1.40");
    EXPECT_EQ(state.BCDefaultZustand, 0);
    EXPECT_EQ(state.WriteOutcome, c.Outcome);
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.Told});
  }
}

// A front end with a deadline of its own waits longer than the window's
// second; the answer within it counts, and its absence says how long was waited.
TEST_F(Broadcast, ALongerWaitTakesALateAnswerAndNamesItsLengthWhenNoneCame) {
  Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
  // BroadcastWriteWaitMs replaces the 1000 ms countdown, as BCUpdateTimeout shows after the send
  // tick.
  state.BroadcastWriteWaitMs = 2500;
  state.WriteOutcome = program::TWriteOutcome::Running;
  state.BCUpdateZustand = 1;
  Tick();
  EXPECT_EQ(state.BCUpdateTimeout, 2500);
  Tick(30);  // a second and a half
  EXPECT_EQ(state.BCUpdateZustand, 2);
  // 30 ticks cover 1500 of the 2500 ms, and 1500 / 2500 = 60 percent.
  EXPECT_EQ(view.Progress, 60);
  Deliver(Reply("00-50-C2-00-00-40", R"({"id":815,"result":"OK"})"), "192.168.1.40");
  EXPECT_EQ(state.WriteOutcome, program::TWriteOutcome::Done);

  Row().Ip("192.168.1.41").Mac("00-50-C2-00-00-41").Type("WMX-200").AppendTo(table);
  prompt.Shown.clear();
  state.WriteOutcome = program::TWriteOutcome::Running;
  state.BCUpdateZustand = 1;
  // The send tick plus 49 ticks of 50 ms leave 50 ms, so the state is still 2; the next tick
  // reaches 0 and records NoAnswer.
  Tick(50);
  EXPECT_EQ(state.BCUpdateZustand, 2);
  Tick();
  EXPECT_EQ(state.WriteOutcome, program::TWriteOutcome::NoAnswer);
  // The no-answer message names the wait in seconds: 2500 ms is shown as "2.5 s".
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{
                              std::string(kNoResponse) +
                              "\n\r(no answer within 2.5 s; the controller may still have taken "
                              "the settings)"});
}

// When the program is idle again the written controller's row is selected,
// whatever sorting did to the table; after "OK" its row is gone and the first is.
TEST_F(Broadcast, TheWrittenControllerStaysSelected) {
  // A refusal or no answer keeps index 2 (.90) selected; after "OK" the .90 row is removed and
  // index 0 (.20) is selected.
  const struct {
    const char* Answer;  // nullptr: none
    std::size_t Selected;
  } cases[] = {{R"({"id":815,"error":"Locked"})", 2}, {nullptr, 2}, {R"({"id":815,"result":"OK"})", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer ? c.Answer : "no answer");
    table.Empty();
    Row().Ip("192.168.1.90").Mac("00-50-C2-00-00-90").Type("WMX-200").AppendTo(table);
    Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
    Row().Ip("192.168.1.20").Mac("00-50-C2-00-00-20").Type("WMX-200").AppendTo(table);
    table.SortByIpDword();  // .20, .40, .90, as a search leaves them
    table.MoveTo(2);
    ASSERT_EQ(table.AsString(TField::IpAdr), "192.168.1.90");
    state.BCUpdateZustand = 1;
    Tick();
    if (c.Answer) Deliver(Reply("00-50-C2-00-00-90", c.Answer), "192.168.1.90");
    // 25 ticks are enough to finish the one-second wait, so the program is idle by the check.
    Tick(25);
    ASSERT_FALSE(state.Busy());
    // RecNo counts from 1, hence the index plus one.
    EXPECT_EQ(table.RecNo(), c.Selected + 1);
    EXPECT_EQ(table.AsString(TField::IpAdr), c.Selected == 2 ? "192.168.1.90" : "192.168.1.20");
    // Without this check, a refusal's Error row for the same controller could be the one selected
    // instead of the written row.
    EXPECT_NE(table.AsString(TField::State), "Error") << "the written row, not the refusal's";
  }
}

// Reset sends resetcfg. Its refusals are told like a write's, and a non-error refusal adds no row,
// so the count stays 1.
TEST_F(Broadcast, ResetWaitsTheSameAndTimesOut) {
  Row().Ip("192.168.1.40").Mac("00-50-C2-00-00-40").Type("WMX-200").AppendTo(table);
  state.BCDefaultZustand = 1;
  Tick();
  EXPECT_EQ(SentJson(0), ResetCfgJson(kSession));
  // Any other string than "OK" ends the wait as a refusal.
  Deliver(Reply("00-50-C2-00-00-40", R"({"id":815,"result":"ok"})"), "192.168.1.40");
  EXPECT_EQ(state.BCDefaultZustand, 0);
  EXPECT_EQ(table.RecordCount(), 1u);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Controller 00-50-C2-00-00-40 refused: ok"});
  prompt.Shown.clear();

  state.BCDefaultZustand = 1;
  Tick();
  // Twenty ticks after the send the reset is still waiting and no prompt is shown; the 21st ends
  // it with the "1 s" note and enables search again.
  for (int i = 0; i < 19; ++i) Tick();
  EXPECT_EQ(state.BCDefaultZustand, 2);
  EXPECT_TRUE(prompt.Shown.empty());
  Tick();
  EXPECT_EQ(state.BCDefaultZustand, 0);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{
                              std::string(kNoResponse) +
                              "\n\r(no answer within 1 s; the controller may still have taken "
                              "the settings)"});
  EXPECT_TRUE(view.SearchEnabled);
}

}  // namespace
}  // namespace trelvix::wmxos
