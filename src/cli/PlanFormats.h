// A checked plan as trelvix-cli shows it: per controller its MAC address,
// family, each planned field as current -> planned and its status, in
// aligned columns, JSON or CSV; and the plan's errors as lines for standard
// error. The plan itself says what is wrong; this only lays it out.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "plan/PlanCheck.h"
#include "plan/PlanText.h"

namespace trelvix::cli {

std::string FormatPlanPreview(const plan::TPlanCheck& check, TOutputFormat format);

std::string PlanStatusName(plan::TPlanStatus status);

// The window says these as well; they are the plan's own words.
using plan::CsvCell;
using plan::PlanIssueLine;
using plan::PlanSummary;


}  // namespace trelvix::cli
