#include "cli/PlanReportFormats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <vector>

#include "cli/PlanFormats.h"
#include "devices/DeviceListText.h"
#include "devices/Utf8Text.h"
#include "plan/PlanCheck.h"

namespace trelvix::cli {
namespace {

using plan::TControllerResult;
using plan::TOutcome;

constexpr std::array kOutcomes{TOutcome::Done, TOutcome::WrittenNotVerified, TOutcome::Refused,
                               TOutcome::NoAnswer, TOutcome::NotSent};

// Why, in words; for a controller found otherwise, what differs.
std::string Why(const TControllerResult& c) {
  const std::string differences = plan::DifferencesText(c.Differences);
  if (differences.empty()) return c.Reason;
  if (c.Reason.empty()) return differences;
  return c.Reason + ": " + differences;
}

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

std::string ReportJson(const plan::TRunReport& report) {
  nlohmann::ordered_json controllers = nlohmann::ordered_json::array();
  for (const TControllerResult& c : report.Controllers) {
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    for (const plan::TDifference& d : c.Differences) {
      differences.push_back({{"field", std::string(devices::FieldDef(d.Field).Name)},
                             {"expected", d.Expected},
                             {"found", d.Found}});
    }
    controllers.push_back({{"mac", c.Mac},
                           {"family", plan::FamilyName(c.Family)},
                           {"address", c.Address},
                           {"outcome", plan::OutcomeText(c.Outcome)},
                           {"reason", c.Reason},
                           {"differences", differences}});
  }
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (TOutcome o : kOutcomes) counts[plan::OutcomeText(o)] = report.Count(o);
  nlohmann::ordered_json out{{"allDone", report.AllDone()},
                             {"cancelled", report.Cancelled},
                             {"verified", report.Searched},
                             {"counts", counts},
                             {"controllers", controllers}};
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string ReportCsv(const plan::TRunReport& report) {
  std::string out = "MAC address,Family,Address,Outcome,Reason\n";
  for (const TControllerResult& c : report.Controllers) {
    out += CsvCell(c.Mac) + "," + CsvCell(plan::FamilyName(c.Family)) + "," + CsvCell(c.Address) +
           "," + CsvCell(plan::OutcomeText(c.Outcome)) + "," + CsvCell(Why(c)) + "\n";
  }
  return out;
}

}  // namespace

std::string FormatRunReport(const plan::TRunReport& report, TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Json:
      return ReportJson(report);
    case TOutputFormat::Csv:
      return ReportCsv(report);
    case TOutputFormat::Table:
      break;
  }
  return ReportTable(report);
}

std::string RunReportSummary(const plan::TRunReport& report) {
  std::string text = "Report:";
  for (std::size_t i = 0; i < kOutcomes.size(); ++i) {
    text += std::string(i ? ", " : " ") + std::to_string(report.Count(kOutcomes[i])) + " " +
            plan::OutcomeText(kOutcomes[i]);
  }
  if (report.Cancelled) text += " (cancelled)";
  return text;
}

TOutputFormat ReportFileFormat(const std::string& path) {
  const std::string json = ".json";
  return path.size() > json.size() && path.compare(path.size() - json.size(), json.size(), json) == 0
             ? TOutputFormat::Json
             : TOutputFormat::Csv;
}

}  // namespace trelvix::cli
