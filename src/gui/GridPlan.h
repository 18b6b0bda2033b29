// What the grid shows of an open plan, by MAC address: the cells the plan
// changes as "current → planned", and the text of the Planned column (the
// controller's status before a run, its outcome after it). Rows of other
// controllers have no entry and are shown as they are.
#pragma once

#include <map>
#include <string>

#include "devices/DeviceTable.h"
#include "plan/PlanCheck.h"
#include "plan/RunReport.h"

namespace trelvix::gui {

inline constexpr const char* kPlannedTitle = "Planned";

struct TGridPlanRow {
  // Grid columns whose field the plan changes, and what they show instead.
  std::map<devices::TField, std::string> Cells;
  std::string Planned;
  // The Planned cell is marked as a change still to be made.
  bool Change = false;
};

struct TGridPlan {
  std::map<std::string, TGridPlanRow> Rows;
  const TGridPlanRow* Of(const std::string& mac) const;
};

// Before a run: each changed field in its column when the grid has one, and
// in the Planned column when it has not (host name, remote port, protocol).
TGridPlan PreviewOf(const plan::TPlanCheck& check);
// After a run: each controller's outcome and why.
TGridPlan OutcomesOf(const plan::TRunReport& report);

}  // namespace trelvix::gui
