// A plan's run by the real program core and endpoint against trelvix-sim
// controllers of both families on a namespace segment: what reached them and
// in which order (the simulator's record), the one search at the end, and
// the outcome the report gives each controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "arp/MacAddressText.h"
#include "devices/AddressOctets.h"
#include "plan/PlanRunner.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"
#include "support/SimWire.h"

namespace trelvix::plan {
namespace {

using devices::TField;
using testing::TNetnsSegment;
using testing::TProgramOnSegment;

// One simulated controller. The same value feeds both the simulator's config (Hosts) and the
// plan's writes (WriteOf), so the MAC and host number the simulator plays always match what the
// plan targets.
struct TSimController {
  std::string Mac;
  TFamily Family;
  int Host;            // {prefix}.Host
  std::string Extra;   // further JSON members of its simulator entry
};

// Puts every controller on a single host whose simulator config lists them in the given order. For
// example, kA becomes {"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"}.
// Only XPort entries get a type. Extra is appended raw before the closing brace, so it must start
// with a comma.
testing::TControllerHost Hosts(const std::vector<TSimController>& controllers) {
  std::string list;
  for (const TSimController& c : controllers) {
    // The comma goes only between entries, so an empty list yields "controllers":[].
    if (!list.empty()) list += ",";
    list += R"({"family":")" + std::string(c.Family == TFamily::XPort ? "xport" : "wmxos") +
            R"(","ip":"{prefix}.)" + std::to_string(c.Host) + R"(","mac":")" + c.Mac + "\"" +
            (c.Family == TFamily::XPort ? R"(,"type":"X5")" : "") + c.Extra + "}";
  }
  testing::TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + list + "]}";
  return host;
}

class PlanRunOnASegment : public ::testing::Test {
 protected:
  // Controller c to take {prefix}.to, gateway {prefix}.254, and for WMX-OS a
  // host name; the search must find all of that.
  TPlannedWrite WriteOf(const TSimController& c, int to, std::vector<std::size_t> after = {}) {
    // Reads the segment's prefix, so WriteOf may be called only after the test has moved its
    // segment into the fixture.
    const std::string prefix = segment->Prefix();
    TPlannedWrite w;
    w.Mac = c.Mac;
    w.Family = c.Family;
    w.CurrentAddress = prefix + "." + std::to_string(c.Host);
    // The optional from ParseAddress is dereferenced unchecked, so prefix plus number must form a
    // valid address.
    w.Settings.IpAddress = *devices::ParseAddress(prefix + "." + std::to_string(to));
    w.Settings.NetMask = {255, 255, 255, 0};
    w.Settings.Gateway = *devices::ParseAddress(prefix + ".254");
    w.Settings.LocalPort = 10001;
    w.Settings.RemotePort = 10001;
    // These are the fields the verifying search must show for the write to count as done. The
    // gateway is always {prefix}.254.
    w.Expected = {{TField::IpAdr, prefix + "." + std::to_string(to)},
                  {TField::Gateway, prefix + ".254"}};
    // Only WMX-OS writes carry a host name and expect it back. XPort writes leave HostName unset.
    if (c.Family == TFamily::WmxOs) {
      w.Settings.HostName = "line4-" + std::to_string(to);
      w.Expected.push_back({TField::Hostname, w.Settings.HostName});
    }
    // These are indices into the plan vector given to Start. In the first test, C's {1} names A's
    // entry and A's {2} names B's.
    w.After = std::move(after);
    return w;
  }

  // What reached the simulator, in order: "write <address>" for a record-0
  // write, "write <MAC>" for a "writecfg", "query" for a broadcast device
  // query and "readcfg" for a search's request.
  std::vector<std::string> Wire() const {
    // Turns the simulator's received datagrams into short labels. bytes and receivers run in
    // parallel, but datagrams of no known kind are dropped, so out's positions are not the
    // received positions.
    std::vector<std::string> out;
    const auto bytes = testing::Received(*segment);
    const auto receivers = testing::Receivers(*segment);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::string& d = bytes[i];
      // A record-0 write is exactly 124 bytes starting 00 00 00 FD. It is labelled by the address
      // it went to.
      if (d.size() == 124 && d.compare(0, 4, std::string("\0\0\0\xFD", 4)) == 0) {
        out.push_back("write " + receivers[i]);
      } else if (d == std::string("\0\0\0\xF6", 4) && receivers[i] == segment->BroadcastAddress()) {
        out.push_back("query");
      } else if (d.size() > 14 && d[0] == 0x02 && d.find("\"writecfg\"") != std::string::npos) {
        // The receiver MAC sits at bytes 7 to 12: after the start byte and the first six-byte
        // address. The size check guarantees those bytes exist.
        const auto* mac = reinterpret_cast<const std::uint8_t*>(d.data() + 7);
        out.push_back("write " + arp::MacAddressText(std::span<const std::uint8_t, 6>(mac, 6)));
      } else if (d.size() > 14 && d[0] == 0x02 && d.find("\"readcfg\"") != std::string::npos) {
        out.push_back("readcfg");
      }
    }
    return out;
  }

  // Returns a reference into the runner's report, valid while the runner lives. It throws when the
  // MAC has no result, so a missing controller fails the test instead of yielding nothing.
  const TControllerResult& ResultOf(const TPlanRunner& runner, const std::string& mac) {
    for (const auto& r : runner.Report().Controllers) {
      if (r.Mac == mac) return r;
    }
    throw std::out_of_range("no result for " + mac);
  }

  // Null until each test moves its freshly made segment in. WriteOf and Wire dereference it.
  std::unique_ptr<TNetnsSegment> segment;
};

// Two XPorts at .20 and .21, and two WMX-OS controllers at .30 and .31.
const TSimController kA{"00-20-4A-00-00-20", TFamily::XPort, 20, ""};
const TSimController kB{"00-20-4A-00-00-21", TFamily::XPort, 21, ""};
const TSimController kC{"00-50-C2-00-00-30", TFamily::WmxOs, 30, ""};
const TSimController kD{"00-50-C2-00-00-31", TFamily::WmxOs, 31, ""};

TEST_F(PlanRunOnASegment, WritesEachControllerOnceInDependencyOrderAndVerifiesWithOneSearch) {
  std::vector<testing::TControllerHost> hosts{Hosts({kA, kB, kC, kD})};
  TRELVIX_REQUIRE_SEGMENT(made, hosts);
  segment = std::move(made);
  TProgramOnSegment program(*segment);
  program.Search(0);
  ASSERT_EQ(program.Table.RecordCount(), 4u);
  // Counts the labels produced by the first search, so the run's own traffic can be cut out
  // afterwards.
  const std::size_t searched = Wire().size();

  // A takes B's address and C takes A's: B, then A, then C; D whenever.
  TPlanRunner runner(program.Core, program.Sender, program.Adapter);
  // Plan order is C to .20 after A, A to .21 after B, B to .40, D to .41. B frees .21 for A, and A
  // frees .20 for C.
  ASSERT_TRUE(runner.Start(
      {WriteOf(kC, 20, {1}), WriteOf(kA, 21, {2}), WriteOf(kB, 40), WriteOf(kD, 41)}));
  program.RunUntilIdle();

  const std::string p = segment->Prefix();
  std::vector<std::string> wire = Wire();
  wire.erase(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(searched));
  // Gives the label's position, or wire.size() when it is absent, so a missing label sorts after
  // everything.
  const auto at = [&](const std::string& what) {
    return std::find(wire.begin(), wire.end(), what) - wire.begin();
  };
  // XPort writes are labelled by current address: .20 is A and .21 is B. WMX-OS writes are
  // labelled by MAC.
  for (const std::string& write :
       {"write " + p + ".20", "write " + p + ".21", "write " + kC.Mac, "write " + kD.Mac}) {
    EXPECT_EQ(std::count(wire.begin(), wire.end(), write), 1) << write;
  }
  EXPECT_LT(at("write " + p + ".21"), at("write " + p + ".20")) << "B before A";
  EXPECT_LT(at("write " + p + ".20"), at("write " + kC.Mac)) << "A before C";
  // One search, after the last write: no query between the writes.
  const auto lastWrite = std::max({at("write " + p + ".20"), at("write " + p + ".21"),
                                   at("write " + kC.Mac), at("write " + kD.Mac)});
  // The first query after the last write must belong to the verifying search.
  EXPECT_LT(lastWrite, at("query"));
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "readcfg"), 1);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "query"), 2) << "a search's two broadcasts";

  const TRunReport& report = runner.Report();
  EXPECT_TRUE(report.Searched);
  EXPECT_EQ(report.Count(TOutcome::Done), 4u);
  for (const auto& r : report.Controllers) {
    EXPECT_EQ(r.Outcome, TOutcome::Done) << r.Mac << ": " << r.Reason;
  }
  // Locate makes the .41 row (D's new address) current, so the next AsString reads D's host name.
  EXPECT_TRUE(program.Table.Locate(p + ".41"));
  EXPECT_EQ(program.Table.AsString(TField::Hostname), "line4-41");
  EXPECT_TRUE(program.Prompt.Shown.empty()) << "the run tells its report, not boxes";
}

TEST_F(PlanRunOnASegment, SilenceRefusalAndAnotherValueEachGetTheirOutcome) {
  // neverAck keeps this XPort from acknowledging its write, which should give NoAnswer.
  const TSimController silent{"00-20-4A-00-00-22", TFamily::XPort, 22,
                              R"(,"knobs":{"neverAck":true})"};
  const TSimController locked{"00-50-C2-00-00-32", TFamily::WmxOs, 32,
                              R"(,"error":{"message":"Locked","data":"config write protected"})"};
  // With a limit of four, the host name reads back cut to "line", as the expected difference below
  // shows.
  const TSimController shortName{"00-50-C2-00-00-33", TFamily::WmxOs, 33,
                                 R"(,"knobs":{"hostNameLimit":4})"};
  std::vector<testing::TControllerHost> hosts{Hosts({kA, silent, locked, shortName})};
  TRELVIX_REQUIRE_SEGMENT(made, hosts);
  segment = std::move(made);
  TProgramOnSegment program(*segment);
  program.Search(0);
  ASSERT_EQ(program.Table.RecordCount(), 4u);

  TPlanRunner runner(program.Core, program.Sender, program.Adapter);
  // The simulated controllers answer at once: one search shows the cut name,
  // which further searches would only show again.
  ASSERT_TRUE(runner.Start({WriteOf(kA, 40), WriteOf(silent, 42), WriteOf(locked, 52),
                            WriteOf(shortName, 53)},
                           {.VerifyWithinMs = 0}));
  program.RunUntilIdle();

  const std::string p = segment->Prefix();
  const std::vector<std::string> wire = Wire();
  // Exactly one write to the silent controller: a timeout leads to no second attempt.
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "write " + p + ".22"), 1) << "no retry";
  EXPECT_EQ(ResultOf(runner, kA.Mac).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(runner, silent.Mac).Outcome, TOutcome::NoAnswer);
  EXPECT_EQ(ResultOf(runner, silent.Mac).Reason, "Timeout updating " + p + ".22");
  EXPECT_EQ(ResultOf(runner, locked.Mac).Outcome, TOutcome::Refused);
  EXPECT_EQ(ResultOf(runner, locked.Mac).Reason, "Locked: config write protected");
  const TControllerResult& cut = ResultOf(runner, shortName.Mac);
  // The write went through, but the search read back another value. Each difference holds the
  // field, the value wanted and the value found.
  EXPECT_EQ(cut.Outcome, TOutcome::WrittenNotVerified);
  EXPECT_EQ(cut.Differences,
            (std::vector<TDifference>{{TField::Hostname, "line4-53", "line"}}));
}

TEST_F(PlanRunOnASegment, CancelInTheMiddleStopsAfterTheWriteInFlight) {
  std::vector<TSimController> controllers;
  // Even indices are XPort and odd ones WMX-OS. MACs end in 10 to 15, and hosts are 20 to 25.
  for (int i = 0; i < 6; ++i) {
    const bool xport = i % 2 == 0;
    controllers.push_back({std::string(xport ? "00-20-4A-00-01-" : "00-50-C2-00-01-") +
                               std::to_string(10 + i),
                           xport ? TFamily::XPort : TFamily::WmxOs, 20 + i, ""});
  }
  std::vector<testing::TControllerHost> hosts{Hosts(controllers)};
  TRELVIX_REQUIRE_SEGMENT(made, hosts);
  segment = std::move(made);
  TProgramOnSegment program(*segment);
  program.Search(0);
  ASSERT_EQ(program.Table.RecordCount(), 6u);

  TPlanRunner runner(program.Core, program.Sender, program.Adapter);
  std::vector<TPlannedWrite> plan;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    // Targets are 60 to 65, none taken by another controller, so the plan has no dependencies.
    plan.push_back(WriteOf(controllers[i], 60 + static_cast<int>(i)));
  }
  // The person presses Cancel when the first write has ended; the second is in flight by then.
  runner.OnProgress([&runner](const TRunProgress& p) {
    // Cancels from the progress callback once the first write has ended.
    if (p.Phase == TRunPhase::Writing && p.Ended == 1) runner.Cancel();
  });
  ASSERT_TRUE(runner.Start(plan, {.Window = 1}));
  program.RunUntilIdle();

  const std::vector<std::string> wire = Wire();
  const auto writes = std::count_if(wire.begin(), wire.end(), [](const std::string& w) {
    // The prefix test counts writes of both families.
    return w.rfind("write ", 0) == 0;
  });
  // Two writes: the first one and the one in flight when Cancel came. The other four are NotSent.
  EXPECT_EQ(writes, 2);
  const TRunReport& report = runner.Report();
  EXPECT_TRUE(report.Cancelled);
  EXPECT_TRUE(report.Searched) << "what was written is verified";
  EXPECT_EQ(ResultOf(runner, controllers[0].Mac).Outcome, TOutcome::Done);
  EXPECT_EQ(ResultOf(runner, controllers[1].Mac).Outcome, TOutcome::Done);
  EXPECT_EQ(report.Count(TOutcome::NotSent), 4u);
  EXPECT_EQ(ResultOf(runner, controllers[5].Mac).Reason, "cancelled");
}

}  // namespace
}  // namespace trelvix::plan
