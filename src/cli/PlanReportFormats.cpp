/*
 * Turns a plan's run report into the form asked for: JSON and CSV come from the plan's own report
 * writers, and the table is built here with one row per controller. ReportFileFormat picks the
 * form of a report file: JSON when plan::JsonReportFile accepts the path, CSV otherwise.
 */
#include "cli/PlanReportFormats.h"

#include <algorithm>
#include <vector>

#include "cli/AlignedColumns.h"
#include "cli/PlanFormats.h"
#include "devices/DeviceListText.h"
#include "devices/Utf8Text.h"
#include "plan/PlanCheck.h"
#include "plan/RunReportFiles.h"

namespace trelvix::cli {
namespace {

using plan::TControllerResult;

std::string Why(const TControllerResult& c) { return plan::OutcomeWhy(c); }

std::string ReportTable(const plan::TRunReport& report) {
  std::vector<std::vector<std::string>> rows{
      {"MAC address", "Family", "Address", "Outcome", "Reason"}};
  for (const TControllerResult& c : report.Controllers) {
    // The reason goes through devices::Printable before it reaches the terminal.
    rows.push_back({c.Mac, plan::FamilyName(c.Family), c.Address, plan::OutcomeText(c.Outcome),
                    devices::Printable(Why(c))});
  }
  return AlignedColumns(rows);
}

}  // namespace

std::string FormatRunReport(const plan::TRunReport& report, TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Json:
      return plan::RunReportJson(report);
    case TOutputFormat::Csv:
      return plan::RunReportCsv(report);
    case TOutputFormat::Table:
      break;
  }
  return ReportTable(report);
}

TOutputFormat ReportFileFormat(const std::string& path) {
  return plan::JsonReportFile(path) ? TOutputFormat::Json : TOutputFormat::Csv;
}

}  // namespace trelvix::cli
