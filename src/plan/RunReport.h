// What a plan's run came to, per controller and in counts: plain values that
// both front ends show and write out as they like.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "devices/DeviceTable.h"
#include "plan/PlannedWrite.h"

namespace trelvix::plan {

enum class TOutcome {
  Done,                // acknowledged, and found by the verifying search with every planned value
  WrittenNotVerified,  // acknowledged, but the search found it otherwise, or not at all
  Refused,             // the controller (or the program, before sending) refused it
  NoAnswer,            // no acknowledgement within the family's wait
  NotSent              // a write it waits for failed, or the run was cancelled first
};

// "done", "written, not verified", "refused", "no answer", "not sent".
const char* OutcomeText(TOutcome outcome);

// A planned value the verifying search did not find.
struct TDifference {
  devices::TField Field = devices::TField::IpAdr;
  std::string Expected;
  std::string Found;
  bool operator==(const TDifference&) const = default;
};

struct TControllerResult {
  std::string Mac;
  TFamily Family = TFamily::XPort;
  // Where it answered before the run.
  std::string Address;
  TOutcome Outcome = TOutcome::NotSent;
  // Why, in words: the controller's own refusal, the wait that ran out, the
  // write it waited for, "cancelled", or that the search did not find it.
  std::string Reason;
  std::vector<TDifference> Differences;
};

struct TRunReport {
  // In the order of each controller's first write in the plan.
  std::vector<TControllerResult> Controllers;
  bool Cancelled = false;
  // The verifying search ran (it does once anything was acknowledged).
  bool Searched = false;

  std::size_t Count(TOutcome outcome) const;
  bool AllDone() const { return Count(TOutcome::Done) == Controllers.size(); }
};

// "Gateway: expected 10.0.0.1, found 10.0.0.254", each difference so, joined by "; ".
std::string DifferencesText(const std::vector<TDifference>& differences);

}  // namespace trelvix::plan
