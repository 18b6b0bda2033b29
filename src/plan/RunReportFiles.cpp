/*
 * Writes a run report as CSV, as JSON and as one summary line. The JSON counts and the summary
 * take the outcomes in the fixed order of kOutcomes. The CSV's last column joins the reason and
 * the differences through OutcomeWhy, while the JSON keeps them as separate keys. JsonReportFile
 * picks the file format from the file name alone.
 */
#include "plan/RunReportFiles.h"

#include <nlohmann/json.hpp>

#include <array>

#include "devices/DeviceTable.h"
#include "plan/PlanCheck.h"
#include "plan/PlanText.h"

namespace trelvix::plan {
namespace {

// Fixes the order of the counts in the JSON and in the summary line; it follows the enum's
// declared order.
constexpr std::array kOutcomes{TOutcome::Done, TOutcome::WrittenNotVerified, TOutcome::Refused,
                               TOutcome::NoAnswer, TOutcome::NotSent};

}  // namespace

std::string OutcomeWhy(const TControllerResult& result) {
  const std::string differences = DifferencesText(result.Differences);
  // The runner may give the differences as the reason itself.
  if (differences.empty() || result.Reason == differences) return result.Reason;
  if (result.Reason.empty()) return differences;
  return result.Reason + ": " + differences;
}

std::string RunReportJson(const TRunReport& report) {
  nlohmann::ordered_json controllers = nlohmann::ordered_json::array();
  for (const TControllerResult& c : report.Controllers) {
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    for (const TDifference& d : c.Differences) {
      differences.push_back({{"field", std::string(devices::FieldDef(d.Field).Name)},
                             {"expected", d.Expected},
                             {"found", d.Found}});
    }
    controllers.push_back({{"mac", c.Mac},
                           {"family", FamilyName(c.Family)},
                           {"address", c.Address},
                           {"outcome", OutcomeText(c.Outcome)},
                           {"reason", c.Reason},
                           {"differences", differences}});
  }
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  // Every outcome gets a key, zero counts included, and each key is the outcome's text, such as
  // "written, not verified".
  for (TOutcome o : kOutcomes) counts[OutcomeText(o)] = report.Count(o);
  nlohmann::ordered_json out{{"allDone", report.AllDone()},
                             {"cancelled", report.Cancelled},
                             {"verified", report.Searched},
                             {"counts", counts},
                             {"controllers", controllers}};
  // Indents by two spaces and writes non-ASCII characters as they are; invalid UTF-8 in any text
  // is replaced instead of throwing, so an odd reason cannot stop the export.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string RunReportCsv(const TRunReport& report) {
  std::string out = "MAC address,Family,Address,Outcome,Reason\n";
  for (const TControllerResult& c : report.Controllers) {
    // Every cell passes through CsvCell, so a reason that holds commas stays in one column.
    out += CsvCell(c.Mac) + "," + CsvCell(FamilyName(c.Family)) + "," + CsvCell(c.Address) + "," +
           CsvCell(OutcomeText(c.Outcome)) + "," + CsvCell(OutcomeWhy(c)) + "\n";
  }
  return out;
}

std::string RunReportSummary(const TRunReport& report) {
  std::string text = "Report:";
  for (std::size_t i = 0; i < kOutcomes.size(); ++i) {
    text += std::string(i ? ", " : " ") + std::to_string(report.Count(kOutcomes[i])) + " " +
            OutcomeText(kOutcomes[i]);
  }
  if (report.Cancelled) text += " (cancelled)";
  return text;
}

bool JsonReportFile(const std::string& path) {
  const std::string json = ".json";
  // The name must be strictly longer than ".json" and the comparison is case-sensitive, so ".json"
  // alone and "REPORT.JSON" both count as CSV.
  return path.size() > json.size() &&
         path.compare(path.size() - json.size(), json.size(), json) == 0;
}

}  // namespace trelvix::plan
