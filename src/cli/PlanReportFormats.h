// A plan's run as trelvix-cli reports it: per controller done, written but
// not verified, refused, no answer or not sent, with the reason, in aligned
// columns, JSON or CSV; and the counts in one line.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "plan/RunReport.h"
#include "plan/RunReportFiles.h"

namespace trelvix::cli {

std::string FormatRunReport(const plan::TRunReport& report, TOutputFormat format);

// The files and the counts are the plan's own, as the window writes them.
using plan::RunReportSummary;

// The format a report file is written in, by its name's extension.
TOutputFormat ReportFileFormat(const std::string& path);

}  // namespace trelvix::cli
