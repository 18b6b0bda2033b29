// The plan the window has open: the file as read, its check against the
// search, the run while it lasts and its report once it has ended.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plan/PlanCheck.h"
#include "plan/PlanFile.h"
#include "plan/PlanRunner.h"
#include "plan/RunReport.h"

namespace trelvix::gui {

enum class TPlanPhase {
  Searching,  // the search the plan is checked against
  Preview,    // checked and shown; nothing sent
  Running,
  Reported
};

struct TOpenPlan {
  plan::TPlanFile File;
  TPlanPhase Phase = TPlanPhase::Searching;
  std::optional<plan::TPlanCheck> Check;
  std::unique_ptr<plan::TPlanRunner> Runner;
  plan::TRunProgress Progress;
  bool Cancelling = false;
  std::optional<plan::TRunReport> Report;
  // The grid's column widths before the plan widened them for its texts.
  std::map<int, int> Widths;
};

}  // namespace trelvix::gui
