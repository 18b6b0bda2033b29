// What a search could not do because the platform turned its requests away:
// the controllers whose queries never left and the search broadcasts that
// never did. The search ends by telling it in one status line, so that an
// incomplete table is not taken for a complete one.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "program/ShellView.h"

namespace trelvix::program {

// A search broadcast whose every attempt was refused.
enum class TLostBroadcast { DeviceQuery, ReadCfg };

class TSearchShortfall {
 public:
  // A minute of ticks. Left to itself, a full neighbour table frees the
  // entries of addresses that answered a moment ago only once they have gone
  // stale: on a stock kernel up to 45 seconds and five more.
  static constexpr int kBroadcastAttempts = 1200;

  // How many controllers the search went on to ask.
  void SetControllers(std::size_t count) { FControllers = count; }
  // A query to `host` was refused with `code` and will not be sent again.
  void QueryRefused(const std::string& host, int code);
  // A search broadcast gave `code` (0: it left). False while it is to be
  // tried again at the next tick: refused for a full neighbour table or send
  // queue, fewer than kBroadcastAttempts times in a row. True once it left,
  // or once it is counted as lost. The first refusal for a full neighbour
  // table calls makeRoom, which may clear the entries the search filled it with.
  bool BroadcastDone(TLostBroadcast which, int code, const std::function<void()>& makeRoom = {});
  bool Lost(TLostBroadcast which) const { return FBroadcasts.count(which) != 0; }

  bool Empty() const { return FHosts.empty() && FBroadcasts.empty(); }
  std::size_t Unasked() const { return FHosts.size(); }
  // The status line: empty when nothing was lost.
  std::string StatusText() const;
  // Shows the status line when something was lost; a complete search leaves
  // the line as it was.
  void Tell(TShellView& view) const;

 private:
  std::size_t FControllers = 0;
  std::set<std::string> FHosts;
  std::set<TLostBroadcast> FBroadcasts;
  std::set<int> FCodes;
  int FRefusals = 0;  // of the broadcast being tried
};

}  // namespace trelvix::program
