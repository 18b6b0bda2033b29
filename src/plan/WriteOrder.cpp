#include "plan/WriteOrder.h"

#include <map>

#include "devices/AddressOctets.h"

namespace trelvix::plan {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

class TOrderer {
 public:
  TOrderer(const std::vector<TWriteRequest>& requests, const std::optional<TViaAddress>& via)
      : FRequests(requests), FVia(via), FState(requests.size(), 0),
        FVacated(requests.size(), kNone), FWaitsFor(requests.size(), kNone) {
    std::map<std::string, std::size_t> holder;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      holder.emplace(requests[i].Write.CurrentAddress, i);
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
      const auto& planned = requests[i].PlannedAddress;
      if (!planned || *planned == requests[i].Write.CurrentAddress) continue;
      if (auto h = holder.find(*planned); h != holder.end()) FWaitsFor[i] = h->second;
    }
  }

  TWriteOrder Run() {
    for (std::size_t i = 0; i < FRequests.size(); ++i) Walk(i);
    return std::move(FOrder);
  }

 private:
  // Follows who waits for whom from `start` and writes the chain from its end.
  void Walk(std::size_t start) {
    std::vector<std::size_t> path;
    std::size_t at = start;
    while (at != kNone && FState[at] == 0) {
      FState[at] = 1;
      path.push_back(at);
      at = FWaitsFor[at];
    }
    std::size_t stop = path.size();
    if (at != kNone && FState[at] == 1) {
      // The path ran into itself: from `at` on it is a cycle. Nothing outside
      // can wait for one of its members, for their addresses are all planned.
      std::size_t from = 0;
      while (path[from] != at) ++from;
      const std::vector<std::size_t> cycle(path.begin() + static_cast<std::ptrdiff_t>(from),
                                           path.end());
      Cycle(cycle);
      stop = from;
    }
    for (std::size_t k = stop; k-- > 0;) Emit(path[k]);
    for (std::size_t i : path) FState[i] = 2;
  }

  void Emit(std::size_t i) {
    TPlannedWrite write = FRequests[i].Write;
    if (const std::size_t waits = FWaitsFor[i]; waits != kNone) {
      if (FVacated[waits] == kNone) return;  // behind an unbroken cycle: not written
      write.After.push_back(FVacated[waits]);
    }
    FVacated[i] = FOrder.Writes.size();
    FOrder.Writes.push_back(std::move(write));
  }

  // c0 waits for c1, ..., the last for c0: c0 goes to the via address first,
  // the others follow back round, and c0 takes its address last.
  void Cycle(const std::vector<std::size_t>& cycle) {
    if (!FVia) {
      FOrder.Cycles.push_back(cycle);
      return;
    }
    const std::size_t first = cycle.front();
    TPlannedWrite interim = FRequests[first].Write;
    interim.Expected.clear();
    interim.Settings.Dhcp = false;
    interim.Settings.IpAddress = *devices::ParseAddress(FVia->Address);
    interim.Settings.NetMask = devices::ParseAddress(FVia->PcNetmask).value_or(devices::TOctets{});
    interim.Settings.Gateway = {};
    // The via address is free again once the last cycle through it is done.
    if (FViaFreedBy != kNone) interim.After.push_back(FViaFreedBy);
    FVacated[first] = FOrder.Writes.size();
    FOrder.Writes.push_back(std::move(interim));
    for (std::size_t k = cycle.size(); k-- > 1;) Emit(cycle[k]);
    TPlannedWrite last = FRequests[first].Write;
    last.CurrentAddress = FVia->Address;
    last.After.push_back(FVacated[FWaitsFor[first]]);
    FViaFreedBy = FOrder.Writes.size();
    FOrder.Writes.push_back(std::move(last));
  }

  const std::vector<TWriteRequest>& FRequests;
  const std::optional<TViaAddress>& FVia;
  std::vector<int> FState;  // 0 not seen, 1 on the path, 2 done
  // The write after which the request's current address is free.
  std::vector<std::size_t> FVacated;
  std::vector<std::size_t> FWaitsFor;
  std::size_t FViaFreedBy = kNone;
  TWriteOrder FOrder;
};

}  // namespace

TWriteOrder OrderWrites(const std::vector<TWriteRequest>& requests,
                        const std::optional<TViaAddress>& via) {
  return TOrderer(requests, via).Run();
}

}  // namespace trelvix::plan
