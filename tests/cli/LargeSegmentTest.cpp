// trelvix-cli on a segment with more XPort controllers than the kernel's
// neighbour table holds, and WMX-OS controllers beside them. That table is
// one for the whole machine and its limit can only be set outside every
// namespace, so the test fills it for real: it runs alone (RUN_SERIAL), as
// briefly as it can, and removes its entries with its namespaces.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/CliProcess.h"
#include "support/NetnsSegment.h"

namespace trelvix::cli {
namespace {

using testing::TCliCall;
using testing::TCliRun;
using testing::TControllerHost;

int NeighbourTableLimit() {
  std::ifstream in("/proc/sys/net/ipv4/neigh/default/gc_thresh3");
  int limit = 0;
  in >> limit;
  return limit;
}

std::string Generated(const std::string& family, const std::string& first, int count,
                      const std::string& firstMac) {
  return R"({"family":")" + family + R"(","first":")" + first + R"(","count":)" +
         std::to_string(count) + R"(,"prefix":16,"firstMac":")" + firstMac + R"("})";
}

TEST(LargeSegment, ListsEveryWmxOsControllerAndCountsTheXPortsThatCouldNotBeAsked) {
  const int limit = NeighbourTableLimit();
  if (limit <= 0 || limit > 4096) {
    GTEST_SKIP() << "the neighbour table holds " << limit
                 << " entries; this test fills it and needs the stock limit";
  }
  const int xports = limit + 100;
  const int wmxs = 200;
  TControllerHost host;
  host.SimConfig = R"({"generate":[)" +
                   Generated("xport", "{net}.128.1", xports, "00-20-4A-30-00-00") + "," +
                   Generated("wmxos", "{net}.192.1", wmxs, "00-50-C2-30-00-00") + "]}";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_WIDE_SEGMENT(segment, hosts, 16);

  const TCliRun run = testing::RunCli(
      TRELVIX_CLI_PATH, TCliCall{segment->PcNamespace(),
                                 {"search", "--adapter", segment->PcAddress(), "--format", "json"},
                                 "",
                                 ""});
  EXPECT_EQ(run.ExitCode, 1) << "the platform refused: " << run.Err;
  const auto rows = nlohmann::json::parse(run.Out);

  int xportRows = 0;
  int wmxRows = 0;
  int incomplete = 0;
  for (const auto& row : rows) {
    if (row["Type"] == "WMX-200") {
      ++wmxRows;
      continue;
    }
    ++xportRows;
    if (row["ExtVersion"].is_null() || row["StoredIP"].is_null()) ++incomplete;
  }
  EXPECT_EQ(wmxRows, wmxs) << "the search broadcast got out once the table had room";
  EXPECT_EQ(xportRows, xports) << "the device query is a broadcast: every one answers";
  EXPECT_GT(incomplete, 0) << "more controllers than neighbour entries";

  // One line, and its count is exactly the rows left incomplete.
  const std::regex told("Network-Error: ([0-9]+) of " + std::to_string(xports) +
                        " XPort controllers could not be asked \\(the neighbour table is full; see "
                        "net\\.ipv4\\.neigh\\.default\\.gc_thresh3\\)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.Err, m, told)) << run.Err;
  EXPECT_EQ(std::stoi(m[1]), incomplete);
}

}  // namespace
}  // namespace trelvix::cli
