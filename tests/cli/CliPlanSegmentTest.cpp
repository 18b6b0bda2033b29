// trelvix-cli plan as a technician runs it, inside the PC namespace of a
// segment of trelvix-sim controllers: the preview and its exit code, every
// error of a plan listed, and nothing on the wire but the search.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "devices/AddressRules.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "arp/MacAddressText.h"
#include "support/CliProcess.h"
#include "support/NetnsSegment.h"
#include "support/SimWire.h"

namespace trelvix::cli {
namespace {

using testing::Received;
using testing::TCliRun;
using testing::TNetnsSegment;

// Two XPort controllers (last octets 20 and 21) and two WMX-OS controllers (40 and 41); each test
// addresses them as the segment prefix plus these octets.
constexpr const char* kX20 = "00-20-4A-00-00-20";
constexpr const char* kX21 = "00-20-4A-00-00-21";
constexpr const char* kW40 = "00-50-C2-00-00-40";
constexpr const char* kW41 = "00-50-C2-00-00-41";

// Builds one simulated WMX-OS controller whose current config has port 10001, a /24 mask, gateway
// .1, host name "press-N" and DHCP off. "{prefix}" stays in the text and matches the segment
// prefix that tests read back as segment->Prefix().
std::string Wmx(const std::string& mac, int last) {
  const std::string n = std::to_string(last);
  return R"({"family":"wmxos","ip":"{prefix}.)" + n + R"(","mac":")" + mac +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.)" + n +
         R"(","MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-)" +
         n + R"(","DHCP":0,"ETHPROT":0}})";
}

// An XPort entry carries only its address, MAC and type X5, the type that reappears in the
// template's Type column.
std::string XPort(const std::string& mac, int last) {
  return R"({"family":"xport","ip":"{prefix}.)" + std::to_string(last) + R"(","mac":")" + mac +
         R"(","type":"X5"})";
}

// One host runs all four controllers in this order. x21Knobs is spliced in just before X21's
// closing brace, so the knobs become a member of X21's object only and the other three controllers
// behave as configured.
std::vector<testing::TControllerHost> Line(const std::string& x21Knobs = "") {
  std::string x21 = XPort(kX21, 21);
  if (!x21Knobs.empty()) x21.insert(x21.size() - 1, "," + x21Knobs);
  testing::TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + XPort(kX20, 20) + "," + x21 + "," + Wmx(kW40, 40) +
                   "," + Wmx(kW41, 41) + "]}";
  return {host};
}

// The writes and searches that reached the controllers, in order, from the
// datagram `from` on: "write <address>" for an XPort's record 0, "write
// <MAC>" for a WMX-OS writecfg, "readcfg" for a search's broadcast request.
std::vector<std::string> Wire(const TNetnsSegment& segment, std::size_t from) {
  // Datagrams matching none of the kinds below are dropped; receivers is read index by index
  // beside bytes.
  std::vector<std::string> out;
  const auto bytes = Received(segment);
  const auto receivers = testing::Receivers(segment);
  for (std::size_t i = from; i < bytes.size(); ++i) {
    const std::string& d = bytes[i];
    // The size is checked before the compare, so the four-byte match never reads past a shorter
    // datagram. Such a write is named by the address it was sent to, which is the controller's
    // current address, not its planned one.
    if (d.size() == 124 && d.compare(0, 4, std::string("\0\0\0\xFD", 4)) == 0) {
      out.push_back("write " + receivers[i]);
    } else if (d.size() > 14 && d[0] == 0x02 && d.find("\"writecfg\"") != std::string::npos) {
      // The size check (over 14) makes sure the six MAC bytes at offsets 7..12 exist; the write is
      // named by that MAC in the hyphen form MacAddressText gives.
      const auto* mac = reinterpret_cast<const std::uint8_t*>(d.data() + 7);
      out.push_back("write " + arp::MacAddressText(std::span<const std::uint8_t, 6>(mac, 6)));
    } else if (d.size() > 14 && d[0] == 0x02 && d.find("\"readcfg\"") != std::string::npos) {
      out.push_back("readcfg");
    }
  }
  return out;
}

// Runs the CLI binary in the segment's PC namespace; input is what the run reads as its answer, so
// "n\n" declines the apply prompt.
TCliRun Cli(const TNetnsSegment& segment, std::vector<std::string> args,
            const std::string& input = "") {
  return testing::RunCli(TRELVIX_CLI_PATH,
                         testing::TCliCall{segment.PcNamespace(), std::move(args), "", input});
}

// The file is opened in binary mode so no line endings are translated. The temporary stream is
// flushed and closed at the end of the statement, before the path reaches the CLI.
std::string Write(const QTemporaryDir& folder, const std::string& name, const std::string& text) {
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// What a search alone sends: the datagrams of one `search`, whatever the
// order; a readcfg request's session id differs from run to run.
std::multiset<std::string> Kinds(const std::vector<std::string>& datagrams) {
  // A multiset keeps counts but ignores order, so two searches do not match one. Readcfg requests
  // are counted by kind because their bytes differ by session id.
  std::multiset<std::string> kinds;
  for (const std::string& d : datagrams) {
    const bool readcfg = d.find("\"readcfg\"") != std::string::npos;
    kinds.insert(readcfg ? std::string("readcfg") : d);
  }
  return kinds;
}

// Runs `search` once to learn what the search sends, then the command; the
// command must have sent exactly that and nothing more.
TCliRun RunSendingOnlyTheSearch(const TNetnsSegment& segment, std::vector<std::string> args) {
  // Everything received before this call is skipped, so earlier runs on the same segment do not
  // count.
  const auto from = static_cast<std::ptrdiff_t>(Received(segment).size());
  EXPECT_EQ(Cli(segment, {"search"}).ExitCode, 0);
  const std::vector<std::string> searched = Received(segment);
  const std::vector<std::string> search(searched.begin() + from, searched.end());
  // The command's datagrams are those received after the reference search; any write would show up
  // as an extra non-readcfg entry and fail the comparison.
  const TCliRun run = Cli(segment, std::move(args));
  const std::vector<std::string> all = Received(segment);
  const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(searched.size()),
                                       all.end());
  EXPECT_EQ(Kinds(after), Kinds(search)) << "the plan sent nothing beyond its search";
  return run;
}

TEST(CliPlan, APlanWithErrorsListsEveryOneAndSendsNothingAfterTheSearch) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  const std::string plan = Write(
      folder, "plan.csv",
      std::string("MAC address;IP address;Host name\n") + kX20 + ";" + p + "1;\n" + kW40 + ";" +
          p + "70;Press_40\n" + kX21 + ";" + p + "41;\n" + "00-20-4A-00-00-99;" + p + "71;\n" +
          kX20 + ";" + p + "72;\n" + kW41 + ";" + p + "73;line-41\n");
  const TCliRun run = RunSendingOnlyTheSearch(*segment, {"plan", plan});
  EXPECT_EQ(run.ExitCode, 2) << run.Err;

  // The expected text comes from the same HostAddressError with the same /24 mask, so it follows
  // that function's wording; the dereference relies on .1 being refused.
  const std::string pcRefusal = *devices::HostAddressError(
      "IP-Address:", *devices::ParseAddress(p + "1"),
      devices::TOctets{255, 255, 255, 0}, p + "1");
  // The host name's message spans lines; the terminal shows its line break as a blank.
  const std::vector<std::string> lines = {
      "line 2, " + std::string(kX20) + ": " + pcRefusal,
      "line 3, " + std::string(kW40) + ": Error hostname! Hostname contains illegal characters.",
      "line 5, 00-20-4A-00-00-99: not found",
      "line 6, " + std::string(kX20) + ": The MAC address is planned twice (first on line 2).",
      "The plan has 4 errors; nothing was sent.",
  };
  for (const std::string& line : lines) {
    EXPECT_NE(run.Err.find(line), std::string::npos) << line << "\n--\n" << run.Err;
  }
  // The preview says the same per controller.
  EXPECT_NE(run.Out.find(std::string("6     ") + kX20), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("not found"), std::string::npos) << run.Out;
  // A row without errors still shows its planned change: W41's host name going from press-41 to
  // line-41.
  EXPECT_NE(run.Out.find("press-41 \u2192 line-41"), std::string::npos) << run.Out;
}

// The file starts with a UTF-8 byte order mark, separates fields by commas, quotes one host name
// and leaves W40's address cell empty so its address stays. X20 and X21 swap addresses, a cycle
// that needs a free interim address.
TEST(CliPlan, AValidPlanIsPreviewedInEachFormatAndExitsZero) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  // A swap of two addresses through a free one, a host name, and a line as it is.
  const std::string plan = Write(folder, "plan.csv",
                                 "\xEF\xBB\xBF" "MAC address,IP address,Host name,Gateway\n" +
                                     std::string(kX20) + "," + p + "21,,\n" + kX21 + "," + p +
                                     "20,,\n" + kW40 + ",," + "\"line-40\"," + p + "254\n" +
                                     kW41 + "," + p + "41,press-41,\n");
  // Without --via the cycle is refused with exit 2 and a hint that names --via.
  const TCliRun refused = RunSendingOnlyTheSearch(*segment, {"plan", plan});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_NE(refused.Err.find("exchange addresses in a cycle"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("--via ADDRESS"), std::string::npos) << refused.Err;

  const TCliRun table = RunSendingOnlyTheSearch(*segment, {"plan", plan, "--via", p + "200"});
  ASSERT_EQ(table.ExitCode, 0) << table.Err;
  EXPECT_NE(table.Out.find(std::string(kX20) + "  XPort   change     IP address: " + p +
                           "20 \u2192 " + p + "21"),
            std::string::npos)
      << table.Out;
  EXPECT_NE(table.Out.find(std::string(kW41) + "  WMX-OS  unchanged"), std::string::npos)
      << table.Out;
  // There are four changes: X20's and X21's addresses, and W40's gateway and host name. W41 plans
  // its current values, so it is unchanged.
  EXPECT_NE(table.Err.find("Plan: 4 changes to 3 controllers, 1 unchanged, 0 not found"),
            std::string::npos)
      << table.Err;

  const TCliRun json = RunSendingOnlyTheSearch(*segment, {"plan", plan, "--via", p + "200",
                                                          "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const auto preview = nlohmann::json::parse(json.Out);
  EXPECT_EQ(preview["valid"], true);
  ASSERT_EQ(preview["controllers"].size(), 4u);
  // Controllers follow file order, so index 2 is W40. Its Gateway field comes first, although the
  // file lists the host name column before the gateway.
  const auto& w40 = preview["controllers"][2];
  EXPECT_EQ(w40["mac"], kW40);
  EXPECT_EQ(w40["family"], "WMX-OS");
  EXPECT_EQ(w40["status"], "change");
  EXPECT_EQ(w40["fields"][0]["field"], "Gateway");
  EXPECT_EQ(w40["fields"][0]["current"], p + "1");
  EXPECT_EQ(w40["fields"][0]["planned"], p + "254");
  EXPECT_EQ(w40["fields"][1]["planned"], "line-40");

  const TCliRun csv = RunSendingOnlyTheSearch(*segment, {"plan", plan, "--via", p + "200",
                                                         "--format", "csv"});
  ASSERT_EQ(csv.ExitCode, 0) << csv.Err;
  EXPECT_NE(csv.Out.find("5," + std::string(kW41) + ",WMX-OS,unchanged,,,\n"), std::string::npos)
      << csv.Out;
}

TEST(CliPlan, ATemplateReadsBackAsAValidPlan) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  // Numbering starts at .40 and rises by one per controller in the order shown: X20 .40, X21 .41,
  // W40 .42, W41 .43. The WMX-OS rows get host names line-3 and line-4, and the XPort rows leave
  // the host name empty.
  const TCliRun made = RunSendingOnlyTheSearch(
      *segment, {"plan", "--template", p + "40", "--mask", "255.255.255.0", "--gateway", p + "1",
                 "--hostname-prefix", "line-"});
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  // Addresses held by controllers that are renumbered too are taken in turn:
  // each waits for the one whose address it takes.
  EXPECT_EQ(made.Out,
            "MAC address,Type,IP address,Netmask,Gateway,Host name\n" + std::string(kX20) +
                ",X5," + p + "40,255.255.255.0," + p + "1,\n" + kX21 + ",X5," + p +
                "41,255.255.255.0," + p + "1,\n" + kW40 + ",WMX-200," + p + "42,255.255.255.0," +
                p + "1,line-3\n" + kW41 + ",WMX-200," + p + "43,255.255.255.0," + p +
                "1,line-4\n");

  QTemporaryDir folder;
  // The template, written to a file and read back as a plan, passes without --via.
  const TCliRun checked =
      RunSendingOnlyTheSearch(*segment, {"plan", Write(folder, "t.csv", made.Out)});
  EXPECT_EQ(checked.ExitCode, 0) << checked.Err;
  // The number of changes is left out of the match; all four controllers must count as changed.
  EXPECT_NE(checked.Err.find(" changes to 4 controllers, 0 unchanged, 0 not found"),
            std::string::npos)
      << checked.Err;
}

// X21 leaves for .60, X20 takes its address, W41 takes X20's; W40 keeps its
// address and gets a gateway and a host name.
std::string ChainPlan(const std::string& p) {
  return std::string("MAC address,IP address,Gateway,Host name\n") + kX20 + "," + p + "21,,\n" +
         kX21 + "," + p + "60,,\n" + kW40 + ",," + p + "254,line-40\n" + kW41 + "," + p +
         "20,,\n";
}

TEST(CliPlan, ApplyWritesInDependencyOrderVerifiesOnceAndReports) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  const std::string plan = Write(folder, "plan.csv", ChainPlan(p));
  const std::string reportPath = folder.filePath("report.json").toStdString();

  // A declined prompt exits 1, and the wire since the segment started holds the search alone.
  const TCliRun asked = Cli(*segment, {"plan", plan, "--apply"}, "n\n");
  EXPECT_EQ(asked.ExitCode, 1) << asked.Err;
  EXPECT_NE(asked.Err.find("Apply 5 changes to 4 controllers?"), std::string::npos) << asked.Err;
  EXPECT_NE(asked.Err.find("Cancelled: nothing was sent."), std::string::npos) << asked.Err;
  EXPECT_EQ(Wire(*segment, 0), (std::vector<std::string>{"readcfg"})) << "only the search";

  // Only datagrams from the applying run are examined below.
  const std::size_t before = Received(*segment).size();
  const TCliRun run = Cli(*segment, {"plan", plan, "--apply", "--yes", "--report", reportPath});
  ASSERT_EQ(run.ExitCode, 0) << run.Err << run.Out;
  const std::vector<std::string> wire = Wire(*segment, before);
  // at gives the index of the first match, or wire.size() when the entry is absent; the count
  // checks just below make sure each write appears once.
  const auto at = [&](const std::string& what) {
    return std::find(wire.begin(), wire.end(), what) - wire.begin();
  };
  // XPort writes are named by the address they went to, so "write .20" is X20's and "write .21" is
  // X21's; WMX-OS writes are named by MAC.
  for (const std::string& write :
       {"write " + p + "20", "write " + p + "21", "write " + std::string(kW40),
        "write " + std::string(kW41)}) {
    EXPECT_EQ(std::count(wire.begin(), wire.end(), write), 1) << write;
  }
  EXPECT_LT(at("write " + p + "21"), at("write " + p + "20")) << "X21 leaves before X20 comes";
  EXPECT_LT(at("write " + p + "20"), at("write " + std::string(kW41))) << "X20 before W41";
  // Two readcfg requests are expected: the search the plan starts with and one verifying search
  // after the writes.
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "readcfg"), 2) << "the search, then one more";
  EXPECT_EQ(wire.back(), "readcfg") << "the verifying search comes after every write";

  for (const char* mac : {kX20, kX21, kW40, kW41}) {
    EXPECT_NE(run.Out.find(mac), std::string::npos) << run.Out;
  }
  // There are five output lines in all, every MAC appears among them, and none reads "not
  // verified".
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 5) << run.Out;
  EXPECT_EQ(run.Out.find("not verified"), std::string::npos) << run.Out;
  EXPECT_NE(run.Err.find("Report: 4 done, 0 written, not verified, 0 refused, 0 no answer, 0 not sent"),
            std::string::npos)
      << run.Err;

  std::ifstream file(reportPath);
  const auto report = nlohmann::json::parse(file);
  EXPECT_EQ(report["allDone"], true);
  ASSERT_EQ(report["controllers"].size(), 4u);
  for (const auto& c : report["controllers"]) EXPECT_EQ(c["outcome"], "done") << c.dump();

  // A fresh search checks where the addresses landed; its JSON rows carry the keys MACAddress and
  // IpAdr.
  const TCliRun again = Cli(*segment, {"search", "--format", "json"});
  const auto rows = nlohmann::json::parse(again.Out);
  std::map<std::string, std::string> addressOf;
  for (const auto& row : rows) addressOf[row["MACAddress"]] = row["IpAdr"];
  EXPECT_EQ(addressOf[kX20], p + "21");
  EXPECT_EQ(addressOf[kX21], p + "60");
  EXPECT_EQ(addressOf[kW41], p + "20");
}

// With --via at .200, the swap takes three writes.
TEST(CliPlan, TwoXPortsSwapAddressesThroughTheInterimAddress) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  const std::string plan = Write(folder, "swap.csv",
                                 std::string("MAC address;IP address\n") + kX20 + ";" + p +
                                     "21\n" + kX21 + ";" + p + "20\n");
  const TCliRun run =
      Cli(*segment, {"plan", plan, "--via", p + "200", "--apply", "--yes", "--format", "json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err << run.Out;
  // The wire from the segment's start includes the search and the verifying search. Dropping
  // readcfg leaves the three writes in order, each named by the address it was sent to.
  std::vector<std::string> writes;
  for (const std::string& w : Wire(*segment, 0)) {
    if (w != "readcfg") writes.push_back(w);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"write " + p + "20", "write " + p + "21",
                                              "write " + p + "200"}))
      << "X20 to the interim address, X21 to X20's, X20 from there to X21's";
  // With --format json, the apply report on stdout is JSON, with counts and one entry per planned
  // controller.
  const auto report = nlohmann::json::parse(run.Out);
  EXPECT_EQ(report["counts"]["done"], 2);
  EXPECT_EQ(report["controllers"].size(), 2u);
}

TEST(CliPlan, AControllerThatNeverAnswersIsReportedAndWhatWaitsForItIsNotSent) {
  // Only X21 never acknowledges, so its write ends as no answer. X20 waits in vain for .21 and is
  // not sent. W41 waits for X20 to leave .20 and is not sent either. W40 depends on no one and is
  // done. The run exits 1.
  auto hosts = Line(R"("knobs":{"neverAck":true})");
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  const std::string reportPath = folder.filePath("report.csv").toStdString();
  const TCliRun run = Cli(*segment, {"plan", Write(folder, "plan.csv", ChainPlan(p)), "--apply",
                                     "--yes", "--report", reportPath, "--format", "csv"});
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  // A CSV row gives the MAC, the family, the current address and the outcome, in that order.
  EXPECT_NE(run.Out.find(std::string(kX21) + ",XPort," + p + "21,no answer,"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find(std::string(kX20) + ",XPort," + p + "20,not sent,"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find(std::string(kW40) + ",WMX-OS," + p + "40,done,"), std::string::npos)
      << run.Out;
  std::ifstream file(reportPath);
  // The file is read whole through stream iterators; the extra parentheses stop the declaration
  // from being parsed as a function declaration.
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, run.Out) << "the report file as the list printed";
  const std::vector<std::string> wire = Wire(*segment, 0);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "write " + p + "20"), 0) << "X20 waited in vain";
  // W41 waits on X20, so its write is absent too.
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "write " + std::string(kW41)), 0);
}

// Ended from outside while the writes are out, the run says which went to
// which controller and where each may answer now, as `set` does.
TEST(CliPlan, InterruptedAfterWritesWentOutItNamesEveryOne) {
  // X21 never acknowledges, so the run keeps waiting after the first writes leave, and can be
  // interrupted at that point.
  auto hosts = Line(R"("knobs":{"neverAck":true})");
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  QTemporaryDir folder;
  const std::string plan = Write(folder, "plan.csv", ChainPlan(p));
  const auto from = Received(*segment).size();
  // X21 never acknowledges, so X20 (which takes its address) waits; the
  // WMX-OS controllers' writes leave beside X21's.
  const auto writesOut = [&] {
    // The wire is read from `from` on, so only this run's writes count.
    const std::vector<std::string> wire = Wire(*segment, from);
    return std::count(wire.begin(), wire.end(), "write " + p + "21") == 1 &&
           std::count(wire.begin(), wire.end(), "write " + std::string(kW40)) == 1;
  };
  testing::TCliAround around;
  // Watch gets the CLI's pid and may be called more than once. The mutable captured flag makes
  // SIGINT go out once, and only after both X21's and W40's writes have been seen.
  around.Watch = [&, signalled = false](const testing::TCliWatch& watch) mutable {
    if (signalled || !writesOut()) return;
    ::kill(watch.Pid, SIGINT);
    signalled = true;
  };
  const TCliRun run = testing::RunCli(
      TRELVIX_CLI_PATH,
      testing::TCliCall{segment->PcNamespace(), {"plan", plan, "--apply", "--yes"}, "", ""},
      around);
  // The interrupted run exits 1. For each write that left, it names the controller, the address it
  // was sent to and the values sent.
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find("trelvix-cli: interrupted (SIGINT) after the write went out.\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("Sent to the controller " + std::string(kX21) + " at " + p +
                         "21: DHCP off, IP address " + p + "60,"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("Sent to the controller " + std::string(kW40) + " at " + p + "40: "),
            std::string::npos)
      << run.Err;
  // .60, X21's planned address, is where it may answer now.
  EXPECT_NE(run.Err.find("It may now answer at " + p + "60; search to see."), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("Sent to the controller " + std::string(kX20)), std::string::npos)
      << "X20's write never left: " << run.Err;
}

// A file refused as a whole says so, alone, before any search.
TEST(CliPlan, AFileRefusedAsAWholeSaysSoAloneAndSendsNothing) {
  // Each file is refused before any search: exit 2, exactly one line on stderr and nothing on
  // stdout.
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  QTemporaryDir folder;
  // Writing a newline after seeking to 50 MiB makes a file just over 50 * 1024 * 1024 bytes
  // without writing the bytes in between.
  const std::string huge = folder.filePath("huge.csv").toStdString();
  {
    std::ofstream file(huge, std::ios::binary);
    file << "MAC address\n";
    file.seekp(50 * 1024 * 1024);
    file << "\n";
  }
  // The first two files are refused as not a plan file: the .xlsx holds binary bytes rather than
  // text, and the 0xFC byte in the second is not valid UTF-8. A header followed by 100000 more
  // line breaks goes over the line limit.
  const struct {
    std::string path;
    std::string err;
  } cases[] = {
      {Write(folder, "plan.xlsx", std::string("PK\x03\x04\x14\0\x06\0\x08\0", 10) + "[Content_Types]"),
       "not a plan file\n"},
      {Write(folder, "latin1.csv", "MAC address;Standort\n00-20-4A-00-00-20;Pr\xFC" "fstand\n"),
       "not a plan file\n"},
      {huge, "The plan file is too large: a plan has fewer than 50 MB.\n"},
      {Write(folder, "long.csv", "MAC address\n" + std::string(100000, '\n')),
       "The plan file is too long: a plan has fewer than 100000 lines.\n"},
      {Write(folder, "empty.csv", ""), "The plan has no header line.\n"},
  };
  for (const auto& c : cases) {
    const TCliRun run = Cli(*segment, {"plan", c.path});
    EXPECT_EQ(run.ExitCode, 2) << c.path;
    EXPECT_EQ(run.Err, c.err) << c.path;
    EXPECT_EQ(run.Out, "") << c.path;
  }
  // An empty Received shows that every refusal came before anything was sent.
  EXPECT_TRUE(Received(*segment).empty()) << "not even a search";
}

}  // namespace
}  // namespace trelvix::cli
