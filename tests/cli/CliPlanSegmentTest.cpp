// trelvix-cli plan as a technician runs it, inside the PC namespace of a
// segment of trelvix-sim controllers: the preview and its exit code, every
// error of a plan listed, and nothing on the wire but the search.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "devices/AddressRules.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "support/CliProcess.h"
#include "support/NetnsSegment.h"
#include "support/SimWire.h"

namespace trelvix::cli {
namespace {

using testing::Received;
using testing::TCliRun;
using testing::TNetnsSegment;

constexpr const char* kX20 = "00-20-4A-00-00-20";
constexpr const char* kX21 = "00-20-4A-00-00-21";
constexpr const char* kW40 = "00-50-C2-00-00-40";
constexpr const char* kW41 = "00-50-C2-00-00-41";

std::string Wmx(const std::string& mac, int last) {
  const std::string n = std::to_string(last);
  return R"({"family":"wmxos","ip":"{prefix}.)" + n + R"(","mac":")" + mac +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.)" + n +
         R"(","MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-)" +
         n + R"(","DHCP":0,"ETHPROT":0}})";
}

std::string XPort(const std::string& mac, int last) {
  return R"({"family":"xport","ip":"{prefix}.)" + std::to_string(last) + R"(","mac":")" + mac +
         R"(","type":"X5"})";
}

std::vector<testing::TControllerHost> Line() {
  testing::TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + XPort(kX20, 20) + "," + XPort(kX21, 21) + "," +
                   Wmx(kW40, 40) + "," + Wmx(kW41, 41) + "]}";
  return {host};
}

TCliRun Cli(const TNetnsSegment& segment, std::vector<std::string> args,
            const std::string& input = "") {
  return testing::RunCli(TRELVIX_CLI_PATH,
                         testing::TCliCall{segment.PcNamespace(), std::move(args), "", input});
}

std::string Write(const QTemporaryDir& folder, const std::string& name, const std::string& text) {
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// What a search alone sends: the datagrams of one `search`, whatever the
// order; a readcfg request's session id differs from run to run.
std::multiset<std::string> Kinds(const std::vector<std::string>& datagrams) {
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
  const auto from = static_cast<std::ptrdiff_t>(Received(segment).size());
  EXPECT_EQ(Cli(segment, {"search"}).ExitCode, 0);
  const std::vector<std::string> searched = Received(segment);
  const std::vector<std::string> search(searched.begin() + from, searched.end());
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
  EXPECT_NE(run.Out.find("press-41 \u2192 line-41"), std::string::npos) << run.Out;
}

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
  EXPECT_NE(table.Err.find("Plan: 4 changes to 3 controllers, 1 unchanged, 0 not found"),
            std::string::npos)
      << table.Err;

  const TCliRun json = RunSendingOnlyTheSearch(*segment, {"plan", plan, "--via", p + "200",
                                                          "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const auto preview = nlohmann::json::parse(json.Out);
  EXPECT_EQ(preview["valid"], true);
  ASSERT_EQ(preview["controllers"].size(), 4u);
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
  const TCliRun checked =
      RunSendingOnlyTheSearch(*segment, {"plan", Write(folder, "t.csv", made.Out)});
  EXPECT_EQ(checked.ExitCode, 0) << checked.Err;
  EXPECT_NE(checked.Err.find(" changes to 4 controllers, 0 unchanged, 0 not found"),
            std::string::npos)
      << checked.Err;
}

TEST(CliPlan, ABinaryFileIsNotAPlanFileAndNothingIsSent) {
  auto hosts = Line();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  QTemporaryDir folder;
  const std::string plan =
      Write(folder, "plan.xlsx", std::string("PK\x03\x04\x14\0\x06\0\x08\0", 10) + "[Content_Types]");
  const TCliRun run = Cli(*segment, {"plan", plan});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Err, "not a plan file\n");
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(Received(*segment).empty()) << "not even a search";
}

}  // namespace
}  // namespace trelvix::cli
