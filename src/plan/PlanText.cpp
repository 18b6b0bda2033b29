/*
 * Turns a checked plan into the texts both front ends show and write: one line per issue, a
 * summary of counts, and a CSV cell built on the device list's spreadsheet cell.
 */
#include "plan/PlanText.h"

#include "devices/DeviceListText.h"

namespace trelvix::plan {

std::string PlanIssueLine(const TPlanIssue& issue) {
  if (issue.Line == 0) return issue.Text;
  return "line " + std::to_string(issue.Line) + (issue.Mac.empty() ? "" : ", " + issue.Mac) +
         ": " + issue.Text;
}

std::string PlanSummary(const TPlanCheck& check) {
  std::size_t unchanged = 0;
  std::size_t missing = 0;
  for (const TControllerPlan& c : check.Controllers) {
    unchanged += c.Status == TPlanStatus::Unchanged ? 1 : 0;
    missing += c.Status == TPlanStatus::NotFound ? 1 : 0;
  }
  return "Plan: " + std::to_string(check.ChangedFields()) + " changes to " +
         std::to_string(check.ChangedControllers()) + " controllers, " +
         std::to_string(unchanged) + " unchanged, " + std::to_string(missing) + " not found";
}

std::string CsvCell(const std::string& text) {
  const std::string cell = devices::SpreadsheetCell(text);
  // A cell holding neither a comma nor a quote stays as SpreadsheetCell gave it; otherwise each
  // quote is doubled and the whole cell is wrapped, so a"b,c becomes "a""b,c".
  if (cell.find_first_of(",\"") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace trelvix::plan
