// The plan's runner stepped tick by tick on the program core: what leaves
// when (dependencies, window), which answers count, how long it waits, what
// a cancel leaves, and what the one verifying search decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "devices/AddressOctets.h"
#include "plan/PlanRunner.h"
#include "program/SendFailure.h"
#include "support/RowBuilder.h"
#include "support/SteppedCore.h"
#include "wmxos/BroadcastFrame.h"
#include "xport/XPortMessages.h"

namespace trelvix::plan {
namespace {

using devices::TField;
using testing::Row;

// WMX-OS answers must carry this as their JSON-RPC id; a frame with id 816 is ignored by the
// runner.
constexpr int kSession = 815;
// The sending MAC of the PC in the frames WmxFrame builds.
const std::string kPcMac = "02-00-00-AA-BB-CC";

// The controllers the search before the plan found: three XPorts and two WMX-OS.
struct TController {
  std::string Mac;
  TFamily Family;
  std::string Address;
};
// Tests name controllers by index here: 0 to 2 are XPorts at .20 to .22, and 3 and 4 are WMX-OS at
// .30 and .31.
const std::vector<TController> kFound = {
    {"00-20-4A-00-00-20", TFamily::XPort, "192.168.1.20"},
    {"00-20-4A-00-00-21", TFamily::XPort, "192.168.1.21"},
    {"00-20-4A-00-00-22", TFamily::XPort, "192.168.1.22"},
    {"00-50-C2-00-00-30", TFamily::WmxOs, "192.168.1.30"},
    {"00-50-C2-00-00-31", TFamily::WmxOs, "192.168.1.31"},
};

// Builds a 120-byte setup record: the address in bytes 0 to 3, 8 in byte 6, and 0x5A elsewhere, so
// that untouched bytes can be recognised after a write.
std::vector<std::uint8_t> Record(const std::string& address) {
  std::vector<std::uint8_t> r(120, 0x5A);
  // The only caller passes kFound addresses, which all parse.
  const auto octets = *devices::ParseAddress(address);
  std::copy(octets.begin(), octets.end(), r.begin());
  r[6] = 8;
  return r;
}

// Controller i of kFound to take 192.168.1.<to>, with a host name for WMX-OS.
TPlannedWrite WriteOf(std::size_t i, int to, std::vector<std::size_t> after = {}) {
  // WriteOf(3, 50) moves controller 3 from .30 to .50 with host name press-50. After holds
  // positions in the plan passed to Start, not indexes into kFound, as the refusal test shows.
  const TController& c = kFound[i];
  TPlannedWrite w;
  w.Mac = c.Mac;
  w.Family = c.Family;
  w.CurrentAddress = c.Address;
  w.Settings.IpAddress = {192, 168, 1, static_cast<std::uint8_t>(to)};
  w.Settings.NetMask = {255, 255, 255, 0};
  w.Settings.Gateway = {192, 168, 1, 1};
  w.Settings.LocalPort = 10001;
  const std::string address = "192.168.1." + std::to_string(to);
  // Expected lists the fields the verifying search compares; only WMX-OS writes add the host name.
  w.Expected = {{TField::IpAdr, address}};
  if (c.Family == TFamily::WmxOs) {
    w.Settings.HostName = "press-" + std::to_string(to);
    w.Expected.push_back({TField::Hostname, w.Settings.HostName});
  }
  w.After = std::move(after);
  return w;
}

// Lays out an incoming frame as 0x02, controller MAC, PC MAC, JSON, 0x03. In frames the runner
// sends, Writes() finds the controller MAC at byte 7, where the PC MAC sits here.
net::TBytes WmxFrame(const std::string& controllerMac, const std::string& json) {
  net::TBytes frame{0x02};
  for (auto b : wmxos::MacStrToBytes(controllerMac)) frame.push_back(b);
  for (auto b : wmxos::MacStrToBytes(kPcMac)) frame.push_back(b);
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

// A 30-byte device-query reply: 0xF7 at byte 3, the type text X5 at bytes 8 and 9, the MAC from
// byte 24, and zeros elsewhere.
net::TBytes DeviceQueryReply(const std::string& mac) {
  net::TBytes reply(30, 0);
  reply[3] = 0xF7;
  reply[8] = 'X';
  reply[9] = '5';
  const auto bytes = wmxos::MacStrToBytes(mac);
  std::copy(bytes.begin(), bytes.end(), reply.begin() + 24);
  return reply;
}

// Drives the real runner on the stepped core, where twenty ticks make a second, as the timeout
// test shows. Deliver feeds a packet as if received from an address, and sender keeps the packets
// sent.
class PlanRunner : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  void SetUp() override {
    // Answers from controllers are matched against this session id.
    state.WMXOSSessionID = kSession;
    for (const TController& c : kFound) {
      // Each controller becomes an Ok row. XPorts also carry the setup record, which their writes
      // are built from.
      auto row = Row().Ip(c.Address).State("Ok").Mac(c.Mac);
      if (c.Family == TFamily::XPort) {
        row.Type("X5").Setup0(Record(c.Address));
      } else {
        row.Type("WMX-200");
      }
      row.AppendTo(table);
    }
    // Start refuses while the program is busy, as the last test shows, so the core is brought to
    // idle first.
    Tick();  // idle, as after the search the plan was checked against
    // Keeps every progress report so that tests can check the sequence and the counts.
    runner.OnProgress([this](const TRunProgress& p) { progress.push_back(p); });
  }

  // Four bytes with 0xFB at index 3 count as an XPort acknowledgement, matched by the address it
  // comes from.
  void AckXPort(const std::string& from) { Deliver({0, 0, 0, 0xFB}, from); }
  // Wraps the body into a JSON-RPC message with id 815 and sends it from controller i's MAC and
  // address.
  void AnswerWmx(std::size_t i, const std::string& body) {
    Deliver(WmxFrame(kFound[i].Mac, R"({"jsonrpc":"2.0",)" + body + R"(,"id":815})"),
            kFound[i].Address);
  }
  // Where the record-0 writes and "writecfg" frames went, in order: an
  // XPort's address, or a WMX-OS controller's MAC.
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    for (const auto& s : sender.Sent) {
      // A 124-byte packet with the record-zero write code at index 3 is an XPort write: 4 header
      // bytes plus the 120-byte record, so the new address sits at bytes 4 to 7.
      if (s.Bytes.size() == 124 && s.Bytes[3] == xport::kRecordZeroWrite) out.push_back(s.Host);
      const std::string text(s.Bytes.begin(), s.Bytes.end());
      // A WMX-OS write is any 0x02 frame mentioning writecfg, attributed to the kFound controller
      // whose MAC starts at byte 7.
      if (!s.Bytes.empty() && s.Bytes[0] == 0x02 && text.find("writecfg") != std::string::npos) {
        for (const TController& c : kFound) {
          const auto mac = wmxos::MacStrToBytes(c.Mac);
          if (std::equal(mac.begin(), mac.end(), s.Bytes.begin() + 7)) out.push_back(c.Mac);
        }
      }
    }
    return out;
  }
  // A WMX-OS controller's answer to the verifying search.
  struct TConfigAnswer {
    std::string Mac;
    std::string From;
    std::string Config;  // the members of its "result" object
  };
  // Runs the verifying search to its end: each XPort (MAC, address) answers
  // its device query, each WMX-OS controller the "readcfg".
  // With ends false, the runner is to search again.
  void Search(const std::vector<std::pair<std::string, std::string>>& xports,
              const std::vector<TConfigAnswer>& wmxs, bool ends = true) {
    // FSearchZustand 3 is the state in which XPort device queries are awaited. Each wait is
    // bounded, so a stuck runner fails the assert instead of hanging.
    for (int i = 0; i < 200 && state.FSearchZustand != 3; ++i) Tick();
    ASSERT_EQ(state.FSearchZustand, 3) << "the verifying search queries the XPorts";
    for (const auto& [mac, from] : xports) Deliver(DeviceQueryReply(mac), from);
    // BCSearchZustand 2 is the state in which WMX-OS readcfg answers are awaited.
    for (int i = 0; i < 400 && state.BCSearchZustand != 2; ++i) Tick();
    ASSERT_EQ(state.BCSearchZustand, 2) << "and then the WMX-OS controllers";
    for (const TConfigAnswer& a : wmxs) {
      Deliver(WmxFrame(a.Mac, R"({"jsonrpc":"2.0","id":815,"result":{)" + a.Config + "}}"), a.From);
    }
    if (!ends) {
      // The broadcast phase runs out, and a runner still running means a further search has begun.
      for (int i = 0; i < 400 && state.BCSearchZustand == 2; ++i) Tick();
      ASSERT_TRUE(runner.Running()) << "the runner searches again";
      return;
    }
    // With ends true, the run must finish within 400 ticks of the answers.
    for (int i = 0; i < 400 && runner.Running(); ++i) Tick();
    ASSERT_FALSE(runner.Running());
  }
  // A missing result throws, so the test fails with the MAC named.
  const TControllerResult& ResultOf(std::size_t i) const {
    for (const auto& r : runner.Report().Controllers) {
      if (r.Mac == kFound[i].Mac) return r;
    }
    throw std::out_of_range("no result for " + kFound[i].Mac);
  }

  // wired, sender and adapter are the stepped core's parts.
  TPlanRunner runner{wired, sender, adapter};
  std::vector<TRunProgress> progress;
};

TEST_F(PlanRunner, AWriteWaitsForTheWritesItComesAfterAndTheWindowBoundsTheFlight) {
  // 0 takes 21's address, so 1 goes first; 3 comes after 0.
  ASSERT_TRUE(runner.Start({WriteOf(0, 21, {1}), WriteOf(1, 41), WriteOf(2, 42), WriteOf(3, 20, {0}),
                            WriteOf(4, 51)},
                           {.Window = 2}));
  EXPECT_TRUE(state.Busy());
  Tick();
  // Plan 0 waits for plan 1 and plan 3 for plan 0, so the first two eligible writes in plan order,
  // to .21 and .22, fill the window of two.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"192.168.1.21", "192.168.1.22"}));
  Tick(5);
  EXPECT_EQ(Writes().size(), 2u) << "nothing more while two are in flight";

  AckXPort("192.168.1.22");
  Tick();
  EXPECT_EQ(Writes().back(), kFound[4].Mac) << "0 still waits for 1, so 4 goes";
  AckXPort("192.168.1.21");
  Tick();
  EXPECT_EQ(Writes().back(), "192.168.1.20") << "1 is acknowledged: 0 may go";
  // These two answers free both slots; plan 3, unblocked by plan 0's acknowledgement, leaves on
  // the next tick.
  AckXPort("192.168.1.20");
  AnswerWmx(4, R"("result":"OK")");
  Tick();
  EXPECT_EQ(Writes().back(), kFound[3].Mac);
  AnswerWmx(3, R"("result":"OK")");
  Tick();
  EXPECT_EQ(Writes().size(), 5u) << "one write per controller";
  // Every write came to an end before the search began.
  EXPECT_EQ(state.PlanZustand, 2);
  EXPECT_EQ(state.FSearchZustand, 1);
}

TEST_F(PlanRunner, OnlyTheWrittenControllerAnswersForItsWrite) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(3, 50)}));
  Tick();
  ASSERT_EQ(Writes().size(), 2u);
  // Another address's acknowledgement, another MAC's "OK", the right MAC from
  // another address, and a frame of another session: none ends a write.
  AckXPort("192.168.1.21");
  Deliver(WmxFrame(kFound[4].Mac, R"({"jsonrpc":"2.0","result":"OK","id":815})"),
          kFound[3].Address);
  Deliver(WmxFrame(kFound[3].Mac, R"({"jsonrpc":"2.0","result":"OK","id":815})"), "192.168.1.99");
  Deliver(WmxFrame(kFound[3].Mac, R"({"jsonrpc":"2.0","result":"OK","id":816})"),
          kFound[3].Address);
  Tick();
  EXPECT_EQ(state.PlanZustand, 1) << "both still wait";
  AckXPort("192.168.1.20");
  AnswerWmx(3, R"("result":"OK")");
  Tick();
  // PlanZustand goes from 1 while writing to 2 once every write has ended.
  EXPECT_EQ(state.PlanZustand, 2);
}

TEST_F(PlanRunner, EachFamilyWaitsItsOwnTimeThenTellsNoAnswer) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(3, 50)}));
  Tick();  // both leave
  Tick(19);
  EXPECT_EQ(progress.back().Ended, 0u);
  Tick();  // a WMX-OS write waits one second
  EXPECT_EQ(progress.back().Ended, 1u);
  Tick(19);
  EXPECT_EQ(progress.back().Ended, 1u);
  Tick();  // an XPort's acknowledgement two
  EXPECT_EQ(progress.back().Ended, 2u);
  EXPECT_FALSE(runner.Running()) << "nothing written: no search";
  EXPECT_FALSE(runner.Report().Searched);
  // The XPort reason names the address the write went to, .20, not the planned .40; the WMX-OS
  // reason is a fixed text.
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::NoAnswer);
  EXPECT_EQ(ResultOf(0).Reason, "Timeout updating 192.168.1.20");
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::NoAnswer);
  EXPECT_EQ(ResultOf(3).Reason,
            "Controller does NOT respond. Please check the network/power connection!");
}

TEST_F(PlanRunner, ARefusalCarriesTheControllersMessageAndStopsWhatWaitsForIt) {
  // 0 waits for 3, 1 for 0: a refusal of 3 leaves both unsent.
  ASSERT_TRUE(runner.Start({WriteOf(3, 50), WriteOf(0, 40, {0}), WriteOf(1, 41, {1}),
                            WriteOf(2, 42)}));
  Tick();
  // A JSON-RPC error counts as a refusal, and its reason joins message and data with a colon.
  AnswerWmx(3, R"("error":{"code":-32000,"message":"Locked","data":"config write protected"})");
  AckXPort("192.168.1.22");
  Tick();
  EXPECT_EQ(Writes(), (std::vector<std::string>{kFound[3].Mac, "192.168.1.22"}));
  ASSERT_EQ(state.PlanZustand, 2) << "2 was written, so the search verifies it";
  // Controller 2 answers the verifying search at its planned .42, which makes it Done.
  Search({{kFound[2].Mac, "192.168.1.42"}}, {});

  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::Refused);
  EXPECT_EQ(ResultOf(3).Reason, "Locked: config write protected");
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::NotSent);
  // The reason names the blocking controller's MAC and that controller's outcome, so a chain reads
  // refused, then not sent.
  EXPECT_EQ(ResultOf(0).Reason, "waits for " + kFound[3].Mac + " (refused)");
  EXPECT_EQ(ResultOf(1).Outcome, TOutcome::NotSent);
  EXPECT_EQ(ResultOf(1).Reason, "waits for " + kFound[0].Mac + " (not sent)");
  EXPECT_EQ(ResultOf(2).Outcome, TOutcome::Done);
  EXPECT_EQ(runner.Report().Count(TOutcome::NotSent), 2u);
}

TEST_F(PlanRunner, TheVerifyingSearchAloneMakesAControllerDone) {
  // With VerifyWithinMs 0, one search decides, and Search expects the run to end after it.
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(1, 41), WriteOf(3, 50), WriteOf(4, 51)},
                           {.VerifyWithinMs = 0}));
  Tick();
  AckXPort("192.168.1.20");
  AckXPort("192.168.1.21");
  AnswerWmx(3, R"("result":"OK")");
  AnswerWmx(4, R"("result":"OK")");
  Tick();
  // 0 answers where planned; 1 stayed where it was; 3 as planned; 4 cut its name.
  Search({{kFound[0].Mac, "192.168.1.40"}, {kFound[1].Mac, "192.168.1.21"}},
         {{kFound[3].Mac, "192.168.1.50", R"("ID":"WMX-200","DHCP":0,"HOSTNAME":"press-50")"},
          {kFound[4].Mac, "192.168.1.51", R"("ID":"WMX-200","DHCP":0,"HOSTNAME":"pres")"}});

  const TRunReport& report = runner.Report();
  EXPECT_TRUE(report.Searched);
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(1).Outcome, TOutcome::WrittenNotVerified);
  // Each difference holds field, expected value, found value: the planned .41 against the .21 it
  // answered from.
  EXPECT_EQ(ResultOf(1).Differences,
            (std::vector<TDifference>{{TField::IpAdr, "192.168.1.41", "192.168.1.21"}}));
  EXPECT_EQ(ResultOf(4).Outcome, TOutcome::WrittenNotVerified);
  // Host name mismatches read as expected X, found Y.
  EXPECT_EQ(ResultOf(4).Reason, "Host name: expected press-51, found pres");
  EXPECT_EQ(report.Count(TOutcome::Done), 2u);
  EXPECT_EQ(report.Count(TOutcome::WrittenNotVerified), 2u);
  EXPECT_FALSE(report.AllDone());
  EXPECT_FALSE(state.Busy());
}

// A stranger answering with the written controller's MAC, at the planned
// address or elsewhere, leaves the write unverified, naming both addresses.
TEST_F(PlanRunner, AMacThatAnswersFromTwoAddressesIsNotVerified) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40)}, {.VerifyWithinMs = 0}));
  Tick();
  AckXPort("192.168.1.20");
  Tick();
  Search({{kFound[0].Mac, "192.168.1.40"}, {kFound[0].Mac, "192.168.1.77"}}, {});
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::WrittenNotVerified);
  EXPECT_EQ(ResultOf(0).Reason,
            "the MAC address answers from 192.168.1.40, 192.168.1.77: which is the controller "
            "cannot be told");
}

TEST_F(PlanRunner, AControllerTheSearchDoesNotFindIsWrittenNotVerified) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40)}, {.VerifyWithinMs = 0}));
  Tick();
  AckXPort("192.168.1.20");
  Tick();
  Search({}, {});
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::WrittenNotVerified);
  EXPECT_EQ(ResultOf(0).Reason, "not found by the verifying search");
}

TEST_F(PlanRunner, CancelWaitsForTheWritesInFlightAndVerifiesWhatWasWritten) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(1, 41), WriteOf(2, 42), WriteOf(3, 50)},
                           {.Window = 2}));
  Tick();
  ASSERT_EQ(Writes().size(), 2u);
  // Cancelling while .20 and .21 are in flight; plans 2 and 3 were never sent.
  runner.Cancel();
  AckXPort("192.168.1.20");
  Tick();
  EXPECT_EQ(Writes().size(), 2u) << "nothing leaves after the cancel";
  EXPECT_EQ(state.PlanZustand, 1) << "1 is still in flight";
  AckXPort("192.168.1.21");
  Tick();
  // The verifying search still runs after a cancel, and it checks the two writes that were made.
  Search({{kFound[0].Mac, "192.168.1.40"}, {kFound[1].Mac, "192.168.1.41"}}, {});

  const TRunReport& report = runner.Report();
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(1).Outcome, TOutcome::Done);
  // Writes never sent get the reason cancelled; plan 3 ends the same way.
  EXPECT_EQ(ResultOf(2).Outcome, TOutcome::NotSent);
  EXPECT_EQ(ResultOf(2).Reason, "cancelled");
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::NotSent);
}

// A controller restarts after its write and answers at its new address only
// later: the search is repeated until every written controller is found as
// planned.
TEST_F(PlanRunner, TheSearchIsRepeatedUntilARestartingControllerAnswersAsPlanned) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(3, 50)}));
  Tick();
  AckXPort("192.168.1.20");
  AnswerWmx(3, R"("result":"OK")");
  Tick();
  // In the first search controller 3 is still restarting and does not answer, so the runner
  // searches again.
  Search({{kFound[0].Mac, "192.168.1.40"}}, {}, false);
  // In the second search both answer as planned, and the run ends.
  Search({{kFound[0].Mac, "192.168.1.40"}},
         {{kFound[3].Mac, "192.168.1.50", R"("ID":"WMX-200","DHCP":0,"HOSTNAME":"press-50")"}});
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::Done);
}

// ...but not for longer than the run allows: then what the last search found
// is the outcome.
TEST_F(PlanRunner, VerifyingEndsWhenItsTimeIsUp) {
  // 15000 ms bounds the repeated searches. Controller 0 never answers, so the loop counts searches
  // until the runner gives up.
  ASSERT_TRUE(runner.Start({WriteOf(0, 40)}, {.VerifyWithinMs = 15000}));
  Tick();
  AckXPort("192.168.1.20");
  Tick();
  int searches = 0;
  while (runner.Running() && searches < 20) {
    ++searches;
    // Each round waits for the WMX-OS phase, lets it run out unanswered, and one more tick starts
    // the next search or ends the run.
    for (int i = 0; i < 400 && state.BCSearchZustand != 2; ++i) Tick();
    ASSERT_EQ(state.BCSearchZustand, 2);
    for (int i = 0; i < 400 && state.BCSearchZustand == 2; ++i) Tick();
    Tick();
  }
  EXPECT_FALSE(runner.Running());
  EXPECT_GE(searches, 2) << "searched again while the controller was missing";
  EXPECT_LT(searches, 20) << "and stopped when the time was up";
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::WrittenNotVerified);
  EXPECT_EQ(ResultOf(0).Reason, "not found by the verifying search");
}

TEST_F(PlanRunner, ProgressCountsEndedWritesOfAllThenTheSearchThenTheEnd) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(1, 41), WriteOf(3, 50)},
                           {.VerifyWithinMs = 0}));
  Tick();
  AckXPort("192.168.1.20");
  Tick();
  AckXPort("192.168.1.21");
  AnswerWmx(3, R"("result":"OK")");
  Tick();
  Search({}, {});
  std::vector<std::tuple<TRunPhase, std::size_t, std::size_t>> seen;
  for (const auto& p : progress) seen.emplace_back(p.Phase, p.Ended, p.Total);
  using P = TRunPhase;
  // Progress is reported once for each tick that ended writes: the two writes ending on the same
  // tick give a single step from 1 to 3. Reports for the search and the end follow.
  EXPECT_EQ(seen, (std::vector<std::tuple<TRunPhase, std::size_t, std::size_t>>{
                      {P::Writing, 0, 3},
                      {P::Writing, 1, 3},
                      {P::Writing, 3, 3},
                      {P::Verifying, 3, 3},
                      {P::Finished, 3, 3}}));
  // ProgressText shows the ended count of the total.
  EXPECT_EQ(ProgressText(progress[1]), "1 of 3");
}

TEST_F(PlanRunner, AControllersSecondWriteFollowsItsFirstThroughAnInterimAddress) {
  // 0 and 1 swap addresses through the free .99: 0 to .99, 1 to .20, 0 to .21.
  TPlannedWrite interim = WriteOf(0, 99);
  // The interim address is not expected at the end, so the search does not compare it.
  interim.Expected.clear();
  TPlannedWrite last = WriteOf(0, 21, {1});
  // The final write reaches the controller at .99, where the interim write put it.
  last.CurrentAddress = "192.168.1.99";
  ASSERT_TRUE(runner.Start({interim, WriteOf(1, 20, {0}), last}));
  Tick();
  // Only the interim write leaves: plan 1 waits for plan 0 and the last write for plan 1.
  EXPECT_EQ(Writes(), std::vector<std::string>{"192.168.1.20"});
  AckXPort("192.168.1.20");
  Tick();
  AckXPort("192.168.1.21");
  Tick();
  EXPECT_EQ(Writes(), (std::vector<std::string>{"192.168.1.20", "192.168.1.21", "192.168.1.99"}));
  // The last write carries the record the search read, with the final address.
  const auto& bytes = sender.Sent.back().Bytes;
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 8),
            (std::vector<std::uint8_t>{192, 168, 1, 21}));
  EXPECT_EQ(bytes[4 + 50], 0x5A) << "bytes that are no network parameter go back as read";
  AckXPort("192.168.1.99");
  Tick();
  Search({{kFound[0].Mac, "192.168.1.21"}, {kFound[1].Mac, "192.168.1.20"}}, {});
  ASSERT_EQ(runner.Report().Controllers.size(), 2u) << "one result per controller";
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(1).Outcome, TOutcome::Done);
}

TEST_F(PlanRunner, WhatTheProgramCannotSendIsRefusedWithTheUpdatesMessage) {
  table.First();  // 20's record was never read
  // An empty Setup0 leaves no record to build controller 0's write from.
  table.SetBytes(TField::Setup0, std::vector<std::uint8_t>{});
  table.Post();
  TPlannedWrite badMask = WriteOf(1, 41);
  badMask.Settings.NetMask = {255, 0, 255, 0};
  // The fake sender fails only packets to .22, returning 10065; the reason is checked against
  // NotSentText with that number.
  sender.Refuse = [](std::span<const std::uint8_t>, const std::string& host) {
    return host == "192.168.1.22" ? 10065 : 0;
  };
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), badMask, WriteOf(2, 42), WriteOf(3, 50)}));
  Tick();
  // Writes shows only controller 3's frame; the other three end refused.
  EXPECT_EQ(Writes(), std::vector<std::string>{kFound[3].Mac});
  // Twenty ticks are the WMX-OS wait, after which controller 3 has no answer and the run ends
  // without a search.
  Tick(20);
  ASSERT_FALSE(runner.Running());
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::Refused);
  EXPECT_EQ(ResultOf(0).Reason, "Invalid Setup Record for 192.168.1.20");
  EXPECT_EQ(ResultOf(1).Reason, "Invalid Netmask");
  EXPECT_EQ(ResultOf(2).Outcome, TOutcome::Refused);
  EXPECT_EQ(ResultOf(2).Reason,
            program::NotSentText("The new settings", "192.168.1.22", 10065));
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::NoAnswer);
}

TEST_F(PlanRunner, TheVerifyingSearchWaitsTheSettlingTimeAfterTheLastWrite) {
  // 500 ms is ten ticks after the acknowledgement before the verifying search begins.
  ASSERT_TRUE(runner.Start({WriteOf(0, 40)}, {.SettleMs = 500}));
  Tick();
  AckXPort("192.168.1.20");
  Tick(10);
  EXPECT_EQ(state.FSearchZustand, 0) << "the controller restarts";
  EXPECT_TRUE(state.Busy());
  Tick();
  EXPECT_EQ(state.FSearchZustand, 1);
}

TEST_F(PlanRunner, AnErrorInAStepEndsTheRunAndLeavesWhatWasWrittenUnverified) {
  ASSERT_TRUE(runner.Start({WriteOf(0, 40), WriteOf(1, 41), WriteOf(3, 50)}, {.Window = 2}));
  Tick();
  AckXPort("192.168.1.20");
  sender.Refuse = [](std::span<const std::uint8_t>, const std::string&) -> int {
    throw std::runtime_error("socket gone");
  };
  // The acknowledgement freed a slot, so this tick's send of controller 3's write throws and ends
  // the run.
  Tick();
  EXPECT_FALSE(runner.Running());
  EXPECT_FALSE(state.Busy());
  // The exception text reaches the status line with a Network-Error prefix.
  EXPECT_EQ(view.Status, "Network-Error: socket gone");
  EXPECT_FALSE(runner.Report().Searched);
  EXPECT_EQ(ResultOf(0).Outcome, TOutcome::WrittenNotVerified);
  EXPECT_EQ(ResultOf(1).Outcome, TOutcome::NoAnswer) << "in flight when the run ended";
  EXPECT_EQ(ResultOf(3).Outcome, TOutcome::NotSent);
  EXPECT_EQ(ResultOf(3).Reason, "socket gone");
}

TEST_F(PlanRunner, StartsOnlyWhenTheProgramIsIdle) {
  // A search in progress makes Start refuse, and no plan state is entered.
  state.FSearchZustand = 1;
  EXPECT_FALSE(runner.Start({WriteOf(0, 40)}));
  EXPECT_EQ(state.PlanZustand, 0);
}

}  // namespace
}  // namespace trelvix::plan
