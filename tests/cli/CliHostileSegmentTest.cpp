// trelvix-cli on a segment where not every host is what it says: a second
// claimant of a controller's MAC address, a host that forges the answers to
// writes meant for another, a controller that declines or answers late, and
// one that floods a search with made-up MAC addresses. Checked on the wire
// (what each simulator received) and in what the command prints and exits with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "e2e/SimControllers.h"
#include "support/CliProcess.h"
#include "support/NetnsSegment.h"
#include "support/SimWire.h"

namespace trelvix::cli {
namespace {

using testing::Received;
using testing::RecordZeroWrites;
using testing::Requests;
using testing::Segment;
using testing::TCliCall;
using testing::TCliRun;
using testing::TControllerHost;
using testing::TNetnsSegment;
using testing::Wmx;
using testing::XPort;

TCliRun Cli(const TNetnsSegment& segment, std::vector<std::string> args) {
  return testing::RunCli(TRELVIX_CLI_PATH, TCliCall{segment.PcNamespace(), std::move(args), "", ""});
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The controller as given, but answering from another host number of the
// segment: the MAC address stays the controller's.
std::string At(std::string controller, int from, int to) {
  const std::string was = "{prefix}." + std::to_string(from) + "\"";
  const std::string now = "{prefix}." + std::to_string(to) + "\"";
  for (std::size_t at; (at = controller.find(was)) != std::string::npos;) {
    controller.replace(at, was.size(), now);
  }
  return controller;
}

// A controller's claimant in a namespace of its own, as a stranger's host is.
std::vector<TControllerHost> WithClaimant(const std::string& controller,
                                          const std::string& claimant) {
  std::vector<TControllerHost> hosts = Segment({controller});
  hosts.push_back(Segment({claimant}).front());
  return hosts;
}

std::size_t WriteRequests(const TNetnsSegment& segment, int sims) {
  std::size_t n = 0;
  for (int i = 0; i < sims; ++i) {
    n += Requests(segment, "writecfg", i).size() + Requests(segment, "resetcfg", i).size();
  }
  return n;
}

TEST(CliHostile, AMacAnsweringFromTwoAddressesIsShownAndNoTarget) {
  // The stranger at .5 answers the XPort queries with the MAC of the XPort at .21.
  std::string claimant = XPort(5);
  const std::string own = "\"00-20-4A-00-00-5\"";
  claimant.replace(claimant.find(own), own.size(), "\"00-20-4A-00-00-21\"");
  auto hosts = WithClaimant(XPort(21), claimant);
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  const std::string mac = "00-20-4A-00-00-21";

  const TCliRun json = Cli(*segment, {"search", "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  EXPECT_TRUE(Has(json.Err, "MAC conflict: 1 MAC address answers from more than one IP address."))
      << json.Err;
  const auto rows = nlohmann::json::parse(json.Out);
  ASSERT_EQ(rows.size(), 2u) << json.Out;
  EXPECT_EQ(rows[0]["IpAdr"], p + "5");
  EXPECT_EQ(rows[0]["MACAlsoAt"], nlohmann::json::array({p + "21"}));
  EXPECT_EQ(rows[1]["MACAlsoAt"], nlohmann::json::array({p + "5"}));
  const TCliRun table = Cli(*segment, {"search"});
  EXPECT_TRUE(Has(table.Out.substr(0, table.Out.find('\n')), "MAC also answers at")) << table.Out;

  // By the MAC address or by either address: refused before anything is sent.
  for (const auto& command : std::vector<std::vector<std::string>>{
           {"set", mac, "--port", "10002", "--yes"},
           {"set", p + "21", "--port", "10002", "--yes"},
           {"factory-defaults", p + "5", "--yes"}}) {
    SCOPED_TRACE(command[1]);
    const TCliRun run = Cli(*segment, command);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_TRUE(Has(run.Err, "The MAC address " + mac + " answers from more than one IP address (" +
                                 p + "21, " + p + "5)") ||
                Has(run.Err, "The MAC address " + mac + " answers from more than one IP address (" +
                                 p + "5, " + p + "21)"))
        << run.Err;
  }
  for (int sim = 0; sim < 2; ++sim) {
    EXPECT_TRUE(RecordZeroWrites(*segment, sim).empty()) << "a record 0 reached host " << sim;
    for (const std::string& d : Received(*segment, sim)) {
      EXPECT_NE(d.size(), 130u) << "a factory-defaults page reached host " << sim;
    }
  }
}

TEST(CliHostile, AHostAnsweringReadcfgWithAWmxsMacAndItsOwnValuesGetsNoWrite) {
  std::string claimant = At(Wmx(40), 40, 5);
  claimant.replace(claimant.find("\"HOSTNAME\":\"press-40\""), 21, "\"HOSTNAME\":\"intruder\"");
  auto hosts = WithClaimant(Wmx(40), claimant);
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const TCliRun run = Cli(*segment, {"set", "00-50-C2-00-00-40", "--port", "5001", "--yes"});
  EXPECT_EQ(run.ExitCode, 2) << run.Err;
  EXPECT_TRUE(Has(run.Err, "The MAC address 00-50-C2-00-00-40 answers from more than one IP"))
      << run.Err;
  EXPECT_FALSE(Has(run.Err, "Writing successful")) << run.Err;
  EXPECT_EQ(WriteRequests(*segment, 2), 0u) << "no writecfg went out";
}

// The write's request is a broadcast carrying its id; a stranger at .66 that
// answers in the target's name must not decide the outcome either way.
TEST(CliHostile, AnAnswerInTheTargetsNameFromAnotherAddressIsNoise) {
  const std::string locked = R"(,"error":{"message":"Locked","data":"unlock at the panel"})";
  const std::string forger = R"(,"knobs":{"forgeOnly":true})";
  const struct TCase {
    const char* Name;
    std::string Controller;
    std::string Forger;  // empty: none
    std::vector<std::string> Command;
    int Exit;
    std::string Says;
    std::string NeverSays;
  } cases[] = {
      {"forged success over a refusal", Wmx(44, locked), At(Wmx(44, forger), 44, 66),
       {"set", "00-50-C2-00-00-44", "--port", "5001", "--yes"}, 1,
       "Controller 00-50-C2-00-00-44 refused: Locked: unlock at the panel", "Writing successful"},
      {"forged success over a refused reset", Wmx(44, locked), At(Wmx(44, forger), 44, 66),
       {"factory-defaults", "00-50-C2-00-00-44", "--yes"}, 1,
       "Controller 00-50-C2-00-00-44 refused: Locked: unlock at the panel", "Writing successful"},
      {"forged refusal before a late success", Wmx(40, R"(,"knobs":{"delayMs":300})"),
       At(Wmx(40, R"(,"error":{"message":"Forged"},"knobs":{"forgeOnly":true})"), 40, 66),
       {"set", "00-50-C2-00-00-40", "--port", "5001", "--yes"}, 0,
       "Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing successful!", "refused"},
      {"a result other than OK", Wmx(40, R"(,"result":"FAIL")"), "",
       {"set", "00-50-C2-00-00-40", "--port", "5001", "--yes"}, 1,
       "Controller 00-50-C2-00-00-40 refused: FAIL", "Writing successful"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto hosts = c.Forger.empty() ? Segment({c.Controller}) : WithClaimant(c.Controller, c.Forger);
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    const TCliRun run = Cli(*segment, c.Command);
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Err;
    EXPECT_TRUE(Has(run.Err, c.Says)) << run.Err;
    EXPECT_FALSE(Has(run.Err, c.NeverSays)) << run.Err;
    EXPECT_FALSE(Has(run.Err, "conflict")) << "the forger answers no search: " << run.Err;
    if (c.Forger.empty()) continue;
    // The forger heard the request and answered it; the answer changed nothing.
    const std::string method = c.Command[0] == "set" ? "writecfg" : "resetcfg";
    EXPECT_EQ(Requests(*segment, method, 0).size(), 1u);
    EXPECT_EQ(Requests(*segment, method, 1).size(), 1u);
  }
}

TEST(CliSet, AWmxAnswerWithinTheDeadlineCountsAndSilenceSaysWhatMayHaveHappened) {
  {
    auto hosts = Segment({Wmx(40, R"(,"knobs":{"writeDelayMs":1500})")});
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    const TCliRun run =
        Cli(*segment, {"set", "00-50-C2-00-00-40", "--port", "5001", "--yes", "--timeout", "30"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Writing successful!")) << run.Err;
    EXPECT_FALSE(Has(run.Err, "does NOT respond")) << run.Err;
    ASSERT_EQ(Requests(*segment, "writecfg").size(), 1u);
    EXPECT_EQ(Requests(*segment, "writecfg")[0]["params"]["PORT"], 5001);
  }
  {
    auto hosts = Segment({Wmx(40, R"(,"knobs":{"neverAck":true})")});
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    const TCliRun run =
        Cli(*segment, {"set", "00-50-C2-00-00-40", "--port", "5001", "--yes", "--timeout", "12"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Controller does NOT respond. Please check the network/power "
                             "connection!\n(no answer within "))
        << run.Err;
    EXPECT_TRUE(Has(run.Err, " s; the controller may still have taken the settings)")) << run.Err;
    EXPECT_FALSE(Has(run.Err, "(--timeout); giving up")) << "ended before the deadline: " << run.Err;
    EXPECT_EQ(Requests(*segment, "writecfg").size(), 1u) << "sent once, not repeated";
  }
}

// One host answering a search with thousands of made-up MAC addresses, all
// from its one address: every list names a few of the others per row and
// counts the rest, so the output grows with the rows, not with their square.
TEST(CliHostile, AFloodOfClaimedMacsKeepsEveryListBounded) {
  auto hosts = Segment({Wmx(66, R"(,"knobs":{"floodMacs":5000})")});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const TCliRun json = Cli(*segment, {"search", "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const auto rows = nlohmann::json::parse(json.Out);
  ASSERT_GT(rows.size(), 1000u) << "enough of the flood arrived to show anything";
  for (const auto& row : rows) {
    ASSERT_LE(row["OtherMACs"].size(), 9u);
  }
  const std::string more = rows[0]["OtherMACs"].back().get<std::string>();
  EXPECT_EQ(more, "and " + std::to_string(rows.size() - 1 - 8) + " more");

  for (const char* format : {"table", "csv"}) {
    SCOPED_TRACE(format);
    const TCliRun run = Cli(*segment, {"search", "--format", format});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::size_t lines = 0;
    std::size_t longest = 0;
    for (std::size_t at = 0; at < run.Out.size(); ++lines) {
      const std::size_t end = run.Out.find('\n', at);
      longest = std::max(longest, end - at);
      at = end + 1;
    }
    EXPECT_GT(lines, 1000u);
    EXPECT_LT(longest, 600u) << "a row names at most eight others";
    EXPECT_TRUE(Has(run.Out, " more")) << run.Out.substr(0, 2000);
  }
}

}  // namespace
}  // namespace trelvix::cli
