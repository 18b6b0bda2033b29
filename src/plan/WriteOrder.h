// The order of a plan's writes: a controller that is to take another's
// current address waits until that one has left it, so no two devices share
// an address on the way. Controllers that exchange addresses in a cycle can
// only be written through a free interim address, one extra write per cycle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/PlannedWrite.h"

namespace trelvix::plan {

// One controller's change: where it answers now and the write that changes it.
struct TWriteRequest {
  TPlannedWrite Write;  // After empty
  // The static address it is to take; nothing with DHCP on.
  std::optional<std::string> PlannedAddress;
};

// An interim write: the planned settings at the via address, on the PC's
// subnet (its mask, no gateway), so the controller stays within reach.
struct TViaAddress {
  std::string Address;
  std::string PcNetmask;
};

struct TWriteOrder {
  std::vector<TPlannedWrite> Writes;  // each After names earlier writes only
  // Each cycle that could not be broken: the indices of its requests.
  std::vector<std::vector<std::size_t>> Cycles;
};

// Planned addresses are unique and no two requests share a current address
// (the checks refuse both before); requests are taken in the order given.
TWriteOrder OrderWrites(const std::vector<TWriteRequest>& requests,
                        const std::optional<TViaAddress>& via);

}  // namespace trelvix::plan
