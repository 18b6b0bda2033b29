#include "cli/PlanReportFormats.h"

#include <algorithm>
#include <array>
#include <vector>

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
  std::vector<std::array<std::string, 5>> rows{
      {"MAC address", "Family", "Address", "Outcome", "Reason"}};
  for (const TControllerResult& c : report.Controllers) {
    rows.push_back({c.Mac, plan::FamilyName(c.Family), c.Address, plan::OutcomeText(c.Outcome),
                    devices::Printable(Why(c))});
  }
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < 5; ++i) {
      widths[i] = std::max(widths[i], devices::CharacterCount(row[i]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < 5; ++i) {
      if (i > 0) line += "  ";
      line += row[i];
      if (i + 1 < 5) line.append(widths[i] - devices::CharacterCount(row[i]), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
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
