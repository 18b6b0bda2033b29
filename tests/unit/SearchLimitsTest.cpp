// The search when the platform turns sends away: the per-row queries leave a
// share per tick, a refused search broadcast is tried again, and what could
// not be sent is told in one status line once the search has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "net/SocketErrors.h"
#include "support/SteppedCore.h"
#include "xport/XPortMessages.h"

namespace trelvix::program {
namespace {

using net::TBytes;

// Broadcast address of the test subnet; the refusal hooks compare the destination against it to
// tell the search broadcasts apart from the per-row unicast queries.
const std::string kBroadcast = "192.168.1.255";
// Tail shared by every neighbour-table and send-queue status line; it also closes the parenthesis
// that the reasons open.
const std::string kHint = "; see net.ipv4.neigh.default.gc_thresh3)";

// A 30-byte device-query reply: byte 3 holds the reply code, bytes 8 and 9 the type "X5", and byte
// 29 takes n, the only byte that differs between the replies built here.
net::TBytes QueryReply(int n) {
  net::TBytes d(30, 0);
  d[3] = xport::kDeviceQueryReply;
  d[8] = 'X';
  d[9] = '5';
  d[29] = static_cast<std::uint8_t>(n);
  return d;
}

std::string Host(int i) {
  return "192.168.1." + std::to_string(20 + i);
}

// Byte 3 is the query code; data shorter than four bytes counts as code 0 rather than being read
// past its end.
std::uint8_t Code(std::span<const std::uint8_t> d) {
  return d.size() >= 4 ? d[3] : 0;
}

// A packet that begins with 0x02 is taken as the WMX-OS search request, and anything else as the
// XPort device query; empty data is never the former.
bool IsReadCfg(std::span<const std::uint8_t> d) {
  return !d.empty() && d[0] == 0x02;
}

class SearchLimits : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  // A full search in which `controllers` XPort controllers of the subnet
  // (and `foreign` ones outside it) answer the first device query.
  void Search(int controllers, int foreign = 0) {
    state.AdditionalScans = 0;
    driver.BT_SearchAllClick();
    bool answered = false;
    // At most 5000 ticks, stopping as soon as the core is idle; the assertion after the loop fails
    // the test if the search never ended.
    for (int i = 0; i < 5000 && state.Busy(); ++i) {
      Tick();
      // The replies are handed over the first time state 3 is seen, and answered keeps them from
      // being delivered again on the later ticks spent in that state.
      if (state.FSearchZustand == 3 && !answered) {
        for (int c = 0; c < controllers; ++c) Deliver(QueryReply(c), Host(c));
        for (int c = 0; c < foreign; ++c)
          Deliver(QueryReply(100 + c), "10.9.9." + std::to_string(c));
        answered = true;
      }
      // While the search runs, the status must still be the line from before it, so any shortfall
      // line can only appear once the search has ended.
      if (state.Busy()) {
        ASSERT_EQ(view.Status, Told) << "told only once the search has ended";
      }
    }
    ASSERT_FALSE(state.Busy());
  }
  // Ticks at which `query` left for each host.
  std::map<std::string, std::vector<int>> Ticks(std::uint8_t query) const {
    std::map<std::string, std::vector<int>> ticks;
    for (const auto& s : sender.Sent) {
      if (s.Bytes.size() == 4 && s.Bytes[3] == query) ticks[s.Host].push_back(s.Tick);
    }
    return ticks;
  }
  std::string Told;  // the status line before the search
};

// 25 controllers in the subnet and one outside it, so each phase has to be spread over at least
// nine ticks if at most three queries leave per tick.
TEST_F(SearchLimits, QueriesLeaveAShareEachTickInTheFirstHalfOfTheirWait) {
  Search(25, 1);
  const auto ext = Ticks(xport::kExtVersionQuery);
  const auto setup = Ticks(xport::kSetupRecordQuery);
  ASSERT_EQ(ext.size(), 25u) << "every reachable row, not the one outside the subnet";
  ASSERT_EQ(setup.size(), 26u) << "every row";

  // The same checks run for both phases: every host is asked exactly once, the first and last tick
  // are at most kQuerySpreadTicks - 1 apart, and no tick carries more than three queries.
  for (const auto* phase : {&ext, &setup}) {
    std::map<int, int> perTick;
    for (const auto& [host, ticks] : *phase) {
      ASSERT_EQ(ticks.size(), 1u) << host << " asked once";
      ++perTick[ticks[0]];
    }
    const int first = perTick.begin()->first;
    const int last = perTick.rbegin()->first;
    EXPECT_LE(last - first, kQuerySpreadTicks - 1) << "all out in the first half second";
    for (const auto& [tick, count] : perTick) EXPECT_LE(count, 3) << "at tick " << tick;
  }
  EXPECT_EQ(setup.at(Host(0))[0] - ext.at(Host(0))[0], kTicksPerSecond)
      << "the setup record queries start when the extended-version wait ends";
  EXPECT_EQ(view.Status, "") << "nothing was refused";
}

struct TRefusalCase {
  const char* Name;
  // The code for a unicast query to a host at its n-th attempt (from 1).
  std::function<int(const std::string& host, int attempt)> Refuse;
  std::string Told;
};
// The case's name in a failure message, not its bytes.
void PrintTo(const TRefusalCase& c, std::ostream* out) { *out << c.Name; }

class Refusals : public SearchLimits, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(Refusals, AreCountedPerControllerAndToldInOneLine) {
  const TRefusalCase& c = GetParam();
  std::map<std::string, int> attempts;
  // Broadcasts are never refused here; unicast attempts are counted per host and query code, so
  // the setup-record query starts again at attempt 1 after the extended-version query.
  sender.Refuse = [&](std::span<const std::uint8_t> d, const std::string& host) {
    if (host == kBroadcast) return 0;
    const int attempt = ++attempts[host + "/" + std::to_string(Code(d))];
    return c.Refuse(host, attempt);
  };
  // With an earlier error already shown, a case that expects no line checks that the search leaves
  // that line as it was.
  Told = view.Status = "Network-Error: earlier";
  Search(10, 1);
  EXPECT_EQ(view.Status, c.Told.empty() ? Told : c.Told);
  // Whatever was refused, every controller whose query is not refused for
  // good has been asked both times.
  for (int i = 0; i < 10; ++i) {
    // An attempt number of 1000 stands for "refused to the end"; such hosts are skipped. For the
    // others, Ticks reads only sent packets, so exactly one entry shows that the refused attempts
    // did not count and the retry went out once.
    if (c.Refuse(Host(i), 1000) != 0) continue;
    EXPECT_EQ(Ticks(xport::kExtVersionQuery)[Host(i)].size(), 1u) << Host(i);
    EXPECT_EQ(Ticks(xport::kSetupRecordQuery)[Host(i)].size(), 1u) << Host(i);
  }
}

// The "of 11" counts the ten subnet controllers plus the one at 10.9.9.0.
INSTANTIATE_TEST_SUITE_P(
    Search, Refusals,
    ::testing::Values(
        TRefusalCase{"NeighbourTableFull",
                     [](const std::string& h, int) {
                       // Three hosts refused every time give "3 of 11".
                       return h == Host(7) || h == Host(8) || h == Host(9) ? net::WSAENOBUFS : 0;
                     },
                     "Network-Error: 3 of 11 XPort controllers could not be asked (the "
                     "neighbour table is full" +
                         kHint},
        TRefusalCase{
            "QueueFullForAMoment",
            [](const std::string&, int attempt) { return attempt == 1 ? net::WSAEWOULDBLOCK : 0; },
            ""},
        TRefusalCase{
            "QueueFullToTheEnd",
            [](const std::string& h, int) { return h == Host(5) ? net::WSAEWOULDBLOCK : 0; },
            "Network-Error: 1 of 11 XPort controllers could not be asked (the send "
            "queue was full" +
                kHint},
        TRefusalCase{"BothLimits",
                     [](const std::string& h, int) {
                       // With both kinds of refusal, the reasons are joined by "and", the send
                       // queue before the neighbour table, and only one hint follows.
                       return h == Host(1)   ? net::WSAENOBUFS
                              : h == Host(2) ? net::WSAEWOULDBLOCK
                                             : 0;
                     },
                     "Network-Error: 2 of 11 XPort controllers could not be asked (the send "
                     "queue was full and the neighbour table is full" +
                         kHint},
        TRefusalCase{"Forbidden",
                     [](const std::string& h, int) { return h == Host(3) ? net::WSAEACCES : 0; },
                     "Network-Error: 1 of 11 XPort controllers could not be asked (Permission "
                     "denied)"},
        TRefusalCase{"NoRouteOutsideTheSubnet",
                     [](const std::string& h, int) {
                       return h.rfind("10.", 0) == 0 ? net::WSAENETUNREACH : 0;
                     },
                     ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TBroadcastCase {
  const char* Name;
  bool ReadCfg;  // the WMX-OS search request, else the XPort device query
  // The error code returned for each refused attempt.
  int Code;
  int Refusals;  // in a row before it leaves; -1: never
  int Attempts;  // that the search makes
  std::string Told;
};
void PrintTo(const TBroadcastCase& c, std::ostream* out) { *out << c.Name; }

class RefusedBroadcasts : public SearchLimits,
                          public ::testing::WithParamInterface<TBroadcastCase> {};

TEST_P(RefusedBroadcasts, AreTriedAgainEachTickUntilTheyLeaveOrTheLimit) {
  const TBroadcastCase& c = GetParam();
  int refused = 0;
  sender.Refuse = [&](std::span<const std::uint8_t> d, const std::string& host) {
    // Only broadcasts of the case's kind are refused; once Refusals refusals have been given they
    // stop, and -1 means they never stop.
    const bool aimed = host == kBroadcast && IsReadCfg(d) == c.ReadCfg;
    if (!aimed || (c.Refusals >= 0 && refused >= c.Refusals)) return 0;
    ++refused;
    return c.Code;
  };
  Search(2);
  int attempts = 0;
  std::vector<int> ticks;
  // Refused and sent attempts both carry the tick of their try, so together they give every try
  // made.
  for (const auto* list : {&sender.Refused, &sender.Sent}) {
    for (const auto& s : *list) {
      if (s.Host == kBroadcast && IsReadCfg(s.Bytes) == c.ReadCfg) {
        ++attempts;
        ticks.push_back(s.Tick);
      }
    }
  }
  // Only the first of the two device queries meets the refusals.
  EXPECT_EQ(attempts, c.Attempts + (c.ReadCfg ? 0 : 1));
  // After sorting, adjacent_find finds a pair only if two tries fell on the same tick.
  std::sort(ticks.begin(), ticks.end());
  EXPECT_EQ(std::adjacent_find(ticks.begin(), ticks.end()), ticks.end()) << "one try per tick";
  EXPECT_EQ(view.Status, c.Told);
  EXPECT_EQ(arp.Flushed, c.Code == net::WSAENOBUFS ? std::vector<int>{2} : std::vector<int>{})
      << "a full neighbour table has the adapter's entries cleared, once";
  EXPECT_TRUE(view.SearchEnabled);
  // Two rows are found unless the device-query broadcast never leaves; a lost WMX-OS request does
  // not keep the XPort controllers from answering.
  EXPECT_EQ(table.RecordCount(), c.ReadCfg || c.Refusals >= 0 ? 2u : 0u);
}

// The reason and its closing parenthesis follow this prefix.
const std::string kReadCfgLost = "Network-Error: the WMX-OS search broadcast could not be sent (";

INSTANTIATE_TEST_SUITE_P(
    Search, RefusedBroadcasts,
    ::testing::Values(TBroadcastCase{"ReadCfgLeavesOnceTheTableHasRoom", true, net::WSAENOBUFS, 40,
                                     41, ""},
                      TBroadcastCase{"ReadCfgGivenUpAfterAMinute", true, net::WSAENOBUFS, -1,
                                     TSearchShortfall::kBroadcastAttempts,
                                     kReadCfgLost + "the neighbour table is full" + kHint},
                      TBroadcastCase{"ReadCfgOnAClosedEndpointLostAtOnce", true, net::WSAEBADF, -1,
                                     1, kReadCfgLost + "Bad file number)"},
                      TBroadcastCase{"DeviceQueryLeavesOnceTheQueueDrains", false,
                                     net::WSAEWOULDBLOCK, 5, 6, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Counting works by row: 477 distinct hosts, plus a second refusal for "10.1.0", still give 477.
// BroadcastDone returns false while a broadcast should be tried again and calls makeRoom only at
// the first neighbour-table refusal. It returns true once the broadcast leaves (code 0) or is
// lost, and a network-down code loses it at the first try.
TEST(SearchShortfall, SaysWhatWasLostAndWhyInOneLine) {
  TSearchShortfall s;
  EXPECT_EQ(s.StatusText(), "");
  s.SetControllers(1500);
  for (int i = 0; i < 477; ++i) s.QueryRefused("10.1." + std::to_string(i), net::WSAENOBUFS);
  s.QueryRefused("10.1.0", net::WSAENOBUFS);  // the same row's second query
  EXPECT_EQ(s.Unasked(), 477u);
  EXPECT_EQ(s.StatusText(),
            "Network-Error: 477 of 1500 XPort controllers could not be asked (the neighbour table "
            "is full" +
                kHint);
  int roomMade = 0;
  const auto makeRoom = [&] { ++roomMade; };
  EXPECT_FALSE(s.BroadcastDone(TLostBroadcast::DeviceQuery, net::WSAENOBUFS, makeRoom));
  EXPECT_FALSE(s.BroadcastDone(TLostBroadcast::DeviceQuery, net::WSAENOBUFS, makeRoom));
  EXPECT_EQ(roomMade, 1) << "at the first refusal only";
  EXPECT_TRUE(s.BroadcastDone(TLostBroadcast::DeviceQuery, 0, makeRoom));
  EXPECT_FALSE(s.Lost(TLostBroadcast::DeviceQuery)) << "it left at the second try";
  EXPECT_TRUE(s.BroadcastDone(TLostBroadcast::ReadCfg, net::WSAENETDOWN));
  // Both losses share one line: the controller part first, then ", and" with the broadcast part,
  // and then all reasons together, the broadcast's before the neighbour table's.
  EXPECT_EQ(s.StatusText(),
            "Network-Error: 477 of 1500 XPort controllers could not be asked, and the WMX-OS "
            "search broadcast could not be sent (Network is down and the neighbour table is full" +
                kHint);
  EXPECT_EQ(s.StatusText().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace trelvix::program
