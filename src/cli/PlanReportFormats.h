// A plan's run as trelvix-cli reports it: per controller done, written but
// not verified, refused, no answer or not sent, with the reason, in aligned
// columns, JSON or CSV; and the counts in one line.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "plan/RunReport.h"

namespace trelvix::cli {

std::string FormatRunReport(const plan::TRunReport& report, TOutputFormat format);

// "Report: 3 done, 1 written, not verified, 0 refused, 0 no answer, 0 not sent"
std::string RunReportSummary(const plan::TRunReport& report);

// The format a report file is written in, by its name's extension.
TOutputFormat ReportFileFormat(const std::string& path);

}  // namespace trelvix::cli
