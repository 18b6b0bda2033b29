// A checked plan as trelvix-cli shows it: per controller its MAC address,
// family, each planned field as current -> planned and its status, in
// aligned columns, JSON or CSV; and the plan's errors as lines for standard
// error. The plan itself says what is wrong; this only lays it out.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "plan/PlanCheck.h"

namespace trelvix::cli {

std::string FormatPlanPreview(const plan::TPlanCheck& check, TOutputFormat format);

std::string PlanStatusName(plan::TPlanStatus status);

// "line 3, 00-20-4A-00-00-02: what is wrong"; the whole file's alone.
std::string PlanIssueLine(const plan::TPlanIssue& issue);

// "Plan: 4 changes to 2 controllers, 1 unchanged, 0 not found"
std::string PlanSummary(const plan::TPlanCheck& check);

// A CSV cell as the export writes one.
std::string CsvCell(const std::string& text);

}  // namespace trelvix::cli
