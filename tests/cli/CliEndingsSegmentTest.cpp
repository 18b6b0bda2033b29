// The ways a trelvix-cli command can end other than as asked, with the real
// binary inside the PC namespace of a segment of trelvix-sim controllers: a
// signal or its --timeout after a write went out, the temporary ARP entry on
// every way out, an address in use, output that cannot be written, a link that
// goes down before the write, and controller texts that carry control
// characters or spreadsheet formulas.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/CliProcess.h"
#include "support/CommandOutput.h"
#include "support/NetnsSegment.h"
#include "support/SetupRecordFixture.h"
#include "support/SimWire.h"

namespace trelvix::cli {
namespace {

using testing::Received;
using testing::RecordZeroWrites;
using testing::Requests;
using testing::TCliCall;
using testing::TCliRun;
using testing::TCliWatch;
using testing::TControllerHost;
using testing::TNetnsSegment;

// Acknowledges a write, then stays away long after the command gave up looking for it.
std::string XPortRestartingSlowly(int host) {
  const std::string h = std::to_string(host);
  return R"({"family":"xport","ip":"{prefix}.)" + h + R"(","mac":"00-20-4A-00-00-)" + h +
         R"(","type":"X5","knobs":{"restartDelayMs":120000}})";
}
constexpr const char* kXPortNeverAcks =
    R"({"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5",)"
    R"("knobs":{"neverAck":true}})";
constexpr const char* kXPort20 =
    R"({"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"})";
constexpr const char* kWmx40 =
    R"({"family":"wmxos","ip":"{prefix}.40","mac":"00-50-C2-00-00-40"})";

std::vector<TControllerHost> Controllers(const std::vector<std::string>& controllers) {
  std::string list;
  for (const auto& c : controllers) list += (list.empty() ? "" : ",") + c;
  TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + list + "]}";
  return {host};
}

// The command line's words, and what surrounds the run.
struct TRun {
  std::vector<std::string> Args;
  std::string WorkDir;
  testing::TCliAround Around;
};

TCliRun Cli(const TNetnsSegment& segment, const TRun& run) {
  return testing::RunCli(TRELVIX_CLI_PATH, TCliCall{segment.PcNamespace(), run.Args, run.WorkDir, ""},
                         run.Around);
}

// The permanent entries the temporary assignment makes in the PC's ARP cache.
std::string PermanentEntries(const TNetnsSegment& segment) {
  const std::string all =
      testing::CommandOutput("ip -n " + segment.PcNamespace() + " -4 neigh show nud permanent");
  return all;
}

// Sends `signal` once, as soon as `ready` holds.
std::function<void(const TCliWatch&)> SignalWhen(int signal, std::function<bool()> ready) {
  return [signal, ready, sent = false](const TCliWatch& watch) mutable {
    if (sent || !ready()) return;
    ::kill(watch.Pid, signal);
    sent = true;
  };
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliInterrupted, AfterTheWriteItSaysWhatWentWhereAndExitsOne) {
  // One controller each, since a written one is away until it restarts.
  auto hosts = Controllers({XPortRestartingSlowly(20), XPortRestartingSlowly(21)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string host = signal == SIGINT ? "20" : "21";
    const std::size_t before = RecordZeroWrites(*segment).size();
    TRun call;
    call.Args = {"set", "00-20-4A-00-00-" + host, "--ip", p + "30", "--port", "10002", "--yes"};
    call.Around.Watch = SignalWhen(signal, [&] { return RecordZeroWrites(*segment).size() > before; });
    const TCliRun run = Cli(*segment, call);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    ASSERT_EQ(RecordZeroWrites(*segment).size(), before + 1) << "the write went out";
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_TRUE(Contains(run.Err, "trelvix-cli: interrupted (" + name +
                                      ") after the write went out.\nSent to the controller "
                                      "00-20-4A-00-00-" +
                                      host + " at " + p + host + ": DHCP off, IP address " + p +
                                      "30, netmask 255.255.255.0, "))
        << run.Err;
    EXPECT_TRUE(Contains(run.Err, ", local port 10002,")) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "It may now answer at " + p + "30; search to see.")) << run.Err;
  }
}

TEST(CliInterrupted, FactoryDefaultsNameTheRecordsThatWentOut) {
  auto hosts = Controllers({kXPortNeverAcks});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  testing::WriteSetupRecordFiles(folder.path().toStdString());
  const auto pages = [&] {
    int n = 0;
    for (const auto& d : Received(*segment)) n += d.size() == 130 ? 1 : 0;
    return n;
  };
  TRun call;
  call.Args = {"factory-defaults", p + "20", "--yes"};
  call.WorkDir = folder.path().toStdString();
  call.Around.Watch = SignalWhen(SIGTERM, [&] { return pages() > 0; });
  const TCliRun run = Cli(*segment, call);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_EQ(pages(), 1) << "record 7, unacknowledged";
  EXPECT_TRUE(Contains(run.Err, "trelvix-cli: interrupted (SIGTERM) after the write went out.\n"
                                "Sent to the controller 00-20-4A-00-00-20 at " +
                                    p + "20: the factory-default setup record 7.\n"
                                        "It may now answer at " +
                                    p + "20; search to see."))
      << run.Err;
}

TEST(CliInterrupted, BeforeAnythingWasSentTheSignalEndsItAsAlways) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TRun call;
  call.Args = {"set", segment->Prefix() + ".20", "--port", "10002"};
  std::string err;
  call.Around.Watch = [&, sent = false](const TCliWatch& watch) mutable {
    if (!sent && Contains(watch.Err, "OK? [y/N] ")) {
      ::kill(watch.Pid, SIGINT);
      sent = true;
    }
  };
  const TCliRun run = Cli(*segment, call);
  EXPECT_EQ(run.Signal, SIGINT) << run.ExitCode << run.Err;
  EXPECT_FALSE(Contains(run.Err, "interrupted")) << run.Err;
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
}

TEST(CliDeadline, RunningOutOfTimeAfterTheWriteSaysWhatWentWhere) {
  auto hosts = Controllers({XPortRestartingSlowly(20)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  // Enough for the search and the write; the controller is then looked for
  // at its new address for longer than that.
  TRun call;
  call.Args = {"set", p + "20", "--ip", p + "30", "--yes", "--timeout", "12"};
  const TCliRun run = Cli(*segment, call);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  ASSERT_EQ(RecordZeroWrites(*segment).size(), 1u) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "trelvix-cli: no result after 12 s (--timeout); giving up.\n"
                                "Sent to the controller 00-20-4A-00-00-20 at " +
                                    p + "20: DHCP off, IP address " + p + "30"))
      << run.Err;
  EXPECT_TRUE(Contains(run.Err, "It may now answer at " + p + "30")) << run.Err;
}

// An XPort outside the PC's subnet, and one inside it at .20.
std::vector<TControllerHost> ForeignAndLocal() {
  TControllerHost foreign;
  foreign.Address = "{foreign}.9/24";
  foreign.Mac = "00:20:4a:aa:bb:09";
  foreign.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09","type":"X5"}]})";
  std::vector<TControllerHost> hosts = Controllers({kXPort20});
  hosts.push_back(foreign);
  return hosts;
}

TEST(CliTempIp, TheArpEntryIsGoneAfterASignalOrTheDeadline) {
  auto hosts = ForeignAndLocal();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string nobody = segment->Prefix() + ".60";
  const auto entered = [&] { return Contains(PermanentEntries(*segment), nobody); };

  // No controller has this MAC: the connection attempt waits its limit and
  // the search after it finds no one, which gives the signal its time.
  TRun signalled;
  signalled.Args = {"temp-ip", "00-20-4A-00-00-99", nobody};
  bool seen = false;
  const auto ready = [&] { return seen = seen || entered(); };
  signalled.Around.Watch = SignalWhen(SIGTERM, ready);
  const TCliRun run = Cli(*segment, signalled);
  EXPECT_TRUE(seen) << "the entry was made before the signal";
  EXPECT_EQ(run.Signal, SIGTERM) << run.ExitCode << run.Err;
  EXPECT_FALSE(entered()) << PermanentEntries(*segment);

  // The deadline falls after the first search, while the entry stands.
  seen = false;
  TRun timed;
  timed.Args = {"temp-ip", "00-20-4A-00-00-99", nobody, "--timeout", "9"};
  timed.Around.Watch = [&](const TCliWatch&) { ready(); };
  const TCliRun late = Cli(*segment, timed);
  EXPECT_TRUE(seen) << late.Err;
  EXPECT_EQ(late.ExitCode, 1) << late.Err;
  EXPECT_TRUE(Contains(late.Err, "no result after 9 s (--timeout)")) << late.Err;
  EXPECT_FALSE(entered()) << PermanentEntries(*segment);
}

TEST(CliTempIp, AnAddressAListedControllerAnswersFromIsAskedAbout) {
  auto hosts = ForeignAndLocal();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string taken = segment->Prefix() + ".20";
  const std::string question = "The IP address " + taken +
                               " is already used by the controller 00-20-4A-00-00-20 (X5).\n"
                               "Two devices with one IP address cannot both be reached.";

  TRun refused;
  refused.Args = {"temp-ip", "00-20-4A-AA-BB-09", taken};
  const TCliRun no = Cli(*segment, refused);
  EXPECT_EQ(no.ExitCode, 1) << no.Err;
  EXPECT_TRUE(Contains(no.Err, question)) << no.Err;
  EXPECT_TRUE(Contains(no.Err, "Cancelled: nothing was sent.")) << no.Err;
  EXPECT_FALSE(Contains(PermanentEntries(*segment), taken)) << PermanentEntries(*segment);
  EXPECT_TRUE(no.Out.empty()) << no.Out;

  // --yes takes it all the same, as `set` does.
  TRun confirmed;
  confirmed.Args = {"temp-ip", "00-20-4A-AA-BB-09", taken, "--yes"};
  bool entered = false;
  confirmed.Around.Watch = [&](const TCliWatch&) {
    entered = entered || Contains(PermanentEntries(*segment), taken);
  };
  const TCliRun yes = Cli(*segment, confirmed);
  EXPECT_TRUE(Contains(yes.Err, question + "\nIf you want to assign it to 00-20-4A-AA-BB-09 all "
                                           "the same click \"OK\"\n[OK: --yes]"))
      << yes.Err;
  EXPECT_TRUE(entered) << yes.Err;
}

TEST(CliOutput, AnOutputThatCannotBeWrittenIsAFailure) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  struct TCase {
    std::vector<std::string> Args;
    std::string OutFile, ErrFile;
    std::string Says;  // on standard error, when it works
  };
  const std::vector<TCase> cases{
      {{"search"}, "/dev/full", "", "trelvix-cli: cannot write to standard output: No space"},
      {{"search"}, "-", "", "trelvix-cli: cannot write to standard output: Bad file descriptor"},
      {{"search", "--format", "json"}, "-", "", "cannot write to standard output"},
      {{"--help"}, "/dev/full", "", "cannot write to standard output"},
      {{"set", p + "20", "--port", "10002", "--yes"}, "", "/dev/full", ""},
      {{"set", p + "20", "--port", "10002", "--yes"}, "", "-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0] + " >" + c.OutFile + " 2>" + c.ErrFile);
    TRun call;
    call.Args = c.Args;
    call.Around.OutFile = c.OutFile;
    call.Around.ErrFile = c.ErrFile;
    const TCliRun run = Cli(*segment, call);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    if (!c.Says.empty()) {
      EXPECT_TRUE(Contains(run.Err, c.Says)) << run.Err;
    }
  }
  // The sets did write: only what they said was lost.
  EXPECT_EQ(RecordZeroWrites(*segment).size(), 2u);
}

TEST(CliLinkDown, AWriteThatCannotBeSentSaysSoAndExitsOne) {
  auto hosts = Controllers({kXPort20, kWmx40});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  struct TCase {
    std::vector<std::string> Args;
    std::string Says;
    std::string Never;
  };
  const std::vector<TCase> cases{
      {{"set", p + "20", "--port", "10002"},
       "Network-Error: The new settings could not be sent to " + p + "20 (",
       "Timeout updating"},
      {{"set", p + "40", "--hostname", "press-9"},
       "Network-Error: The new settings could not be sent to the controller 00-50-C2-00-00-40 (",
       "does NOT respond"},
  };
  const std::string link = "ip -n " + segment->PcNamespace() + " link set eth0 ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    TRun call;
    call.Args = c.Args;
    // The link goes down while the confirmation waits, after the search.
    call.Around.Watch = [&, typed = false](const TCliWatch& watch) mutable {
      if (typed || !Contains(watch.Err, "OK? [y/N] ")) return;
      ASSERT_EQ(std::system((link + "down").c_str()), 0);
      watch.Type("y\n");
      typed = true;
    };
    const TCliRun run = Cli(*segment, call);
    ASSERT_EQ(std::system((link + "up").c_str()), 0);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, c.Says)) << run.Err;
    EXPECT_FALSE(Contains(run.Err, c.Never)) << run.Err;
  }
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());
}

// Controllers that send escape sequences and formulas in their texts: in
// their version and type, which every search lists, and in the refusal of a
// write.
TEST(CliHostileTexts, ControlCharactersNeverReachTheTerminalNorFormulasTheSpreadsheet) {
  auto hosts = Controllers(
      {R"({"family":"wmxos","ip":"{prefix}.44","mac":"00-50-C2-00-00-44",)"
       R"j("config":{"ID":"=HYPERLINK(\"x\")","VERS":"\u001b[31m2.1\u0007"},)j"
       R"("error":{"message":"=1+2\u001b]0;owned\u0007\u001b[2JWriting successful!","data":"x"}})",
       R"({"family":"wmxos","ip":"{prefix}.45","mac":"00-50-C2-00-00-45",)"
       R"("config":{"ID":"-2+3","VERS":"\u001b]0;t\u0007","HOSTNAME":"\u001b[2Jpress"}})"});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  const auto clean = [](const std::string& text) {
    return text.find_first_of("\x1B\x07\r") == std::string::npos;
  };

  for (const char* format : {"table", "csv", "json"}) {
    SCOPED_TRACE(format);
    TRun call;
    call.Args = {"search", "--format", format};
    const TCliRun run = Cli(*segment, call);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, "00-50-C2-00-00-45")) << run.Out;
    EXPECT_TRUE(clean(run.Out)) << run.Out;
    EXPECT_TRUE(clean(run.Err)) << run.Err;
    if (std::string(format) == "csv") {
      EXPECT_TRUE(Contains(run.Out, ",'-2+3,")) << run.Out;
      EXPECT_TRUE(Contains(run.Out, ",'=HYPERLI,")) << run.Out;  // a type keeps 8 characters
      EXPECT_TRUE(Contains(run.Out, ", [31m2.1 ,")) << run.Out;
    }
  }

  TRun refused;
  // The simulator's own host name is longer than a controller may take, so one is given.
  refused.Args = {"set", "00-50-C2-00-00-44", "--dhcp", "on", "--hostname", "press-44", "--yes"};
  const TCliRun run = Cli(*segment, refused);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_TRUE(clean(run.Err)) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "refused: =1+2 ]0;owned  [2JWriting successful!: x")) << run.Err;
}

}  // namespace
}  // namespace trelvix::cli
