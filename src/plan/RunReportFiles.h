// A plan's run as a file and in one line, the same from both front ends: per
// controller its MAC address, family, address, outcome and why, as CSV or
// JSON; and the counts of each outcome.
#pragma once

#include <string>

#include "plan/RunReport.h"

namespace trelvix::plan {

// Why, in words; for a controller found otherwise, what differs.
std::string OutcomeWhy(const TControllerResult& result);

std::string RunReportCsv(const TRunReport& report);
std::string RunReportJson(const TRunReport& report);

// "Report: 3 done, 1 written, not verified, 0 refused, 0 no answer, 0 not sent"
std::string RunReportSummary(const TRunReport& report);

// A report file is JSON when its name ends in ".json", else CSV.
bool JsonReportFile(const std::string& path);

}  // namespace trelvix::plan
