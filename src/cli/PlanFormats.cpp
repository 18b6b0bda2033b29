/*
 * Lays out a checked plan in the form FormatPlanPreview is asked for: an aligned table with one
 * row per change, error or warning, a JSON document with every field and the totals, or CSV with
 * one row per controller. All three read the same controller plans. Changes keeps only the fields
 * marked changed, so unchanged fields appear in the JSON alone.
 */
#include "cli/PlanFormats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "cli/AlignedColumns.h"
#include "devices/DeviceListText.h"
#include "devices/Utf8Text.h"

namespace trelvix::cli {
namespace {

using plan::TControllerPlan;
using plan::TPlanStatus;

// A controller without a family gets an empty cell rather than a name.
std::string FamilyText(const TControllerPlan& c) {
  return c.Family ? plan::FamilyName(*c.Family) : std::string();
}

std::string FieldTitle(const plan::TFieldPlan& f) {
  return std::string(plan::PlanFieldTitle(f.Field));
}

std::string ChangeText(const plan::TFieldPlan& f) {
  return FieldTitle(f) + ": " + f.Current + " \u2192 " + f.Planned;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  // The separator goes only between parts: {"a", "b"} joined with "; " gives "a; b", and no parts
  // give an empty string.
  for (const std::string& p : parts) text += (text.empty() ? "" : between) + p;
  return text;
}

std::vector<std::string> Changes(const TControllerPlan& c) {
  std::vector<std::string> out;
  for (const auto& f : c.Fields) {
    if (f.Changed) out.push_back(ChangeText(f));
  }
  return out;
}

std::string PreviewTable(const plan::TPlanCheck& check) {
  // Line, MAC, family, status, then the changes and reasons, one to a line.
  std::vector<std::vector<std::string>> rows{{"Line", "MAC address", "Family", "Status", "Planned"}};
  for (const TControllerPlan& c : check.Controllers) {
    // Changes come first, then errors, then warnings, each with its prefix.
    std::vector<std::string> details = Changes(c);
    for (const auto& e : c.Errors) details.push_back("error: " + e);
    for (const auto& w : c.Warnings) details.push_back("warning: " + w);
    // A controller with no change and no issue still gets one row, with an empty Planned cell.
    if (details.empty()) details.emplace_back();
    for (std::size_t k = 0; k < details.size(); ++k) {
      // Only a controller's first row carries its line, MAC, family and status; later rows leave
      // those cells blank so the details stack under it, e.g. two changes and one error give three
      // rows.
      if (k == 0) {
        rows.push_back({std::to_string(c.Line), c.Mac, FamilyText(c), PlanStatusName(c.Status),
                        devices::Printable(details[k])});
      } else {
        rows.push_back({"", "", "", "", devices::Printable(details[k])});
      }
    }
  }
  return AlignedColumns(rows);
}

nlohmann::ordered_json Issues(const std::vector<plan::TPlanIssue>& issues) {
  // Started as an explicit array so that no issues dump as [] and not as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& i : issues) {
    list.push_back({{"line", i.Line}, {"mac", i.Mac}, {"text", i.Text}});
  }
  return list;
}

std::string PreviewJson(const plan::TPlanCheck& check) {
  nlohmann::ordered_json controllers = nlohmann::ordered_json::array();
  for (const TControllerPlan& c : check.Controllers) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const auto& f : c.Fields) {
      fields.push_back({{"field", FieldTitle(f)},
                        {"current", f.Current},
                        {"planned", f.Planned},
                        {"changed", f.Changed}});
    }
    controllers.push_back({{"line", c.Line},
                           {"mac", c.Mac},
                           {"family", FamilyText(c)},
                           {"currentAddress", c.CurrentAddress},
                           {"status", PlanStatusName(c.Status)},
                           {"fields", fields},
                           {"errors", c.Errors},
                           {"warnings", c.Warnings}});
  }
  // The totals come from the check itself; ordered_json keeps the keys in this order in the
  // output.
  nlohmann::ordered_json out{{"valid", check.Valid()},
                             {"changes", check.ChangedFields()},
                             {"controllersChanged", check.ChangedControllers()},
                             {"controllers", controllers},
                             {"errors", Issues(check.Errors)},
                             {"warnings", Issues(check.Warnings)}};
  // Indented by two spaces, with invalid UTF-8 replaced instead of making the dump throw.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string PreviewCsv(const plan::TPlanCheck& check) {
  std::string out = "Line,MAC address,Family,Status,Planned,Errors,Warnings\n";
  for (const TControllerPlan& c : check.Controllers) {
    // Line and status are written bare and the other cells go through CsvCell; changes are joined
    // with "; " and issues with " | ".
    out += std::to_string(c.Line) + "," + CsvCell(c.Mac) + "," + CsvCell(FamilyText(c)) + "," +
           PlanStatusName(c.Status) + "," + CsvCell(Joined(Changes(c), "; ")) + "," +
           CsvCell(Joined(c.Errors, " | ")) + "," + CsvCell(Joined(c.Warnings, " | ")) + "\n";
  }
  return out;
}

}  // namespace

// Error, and any value the switch does not list, fall through to "error".
std::string PlanStatusName(TPlanStatus status) {
  switch (status) {
    case TPlanStatus::Change:
      return "change";
    case TPlanStatus::Unchanged:
      return "unchanged";
    case TPlanStatus::NotFound:
      return "not found";
    case TPlanStatus::Error:
      break;
  }
  return "error";
}

// Table, and any format the switch does not list, fall through to the aligned table.
std::string FormatPlanPreview(const plan::TPlanCheck& check, TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Json:
      return PreviewJson(check);
    case TOutputFormat::Csv:
      return PreviewCsv(check);
    case TOutputFormat::Table:
      break;
  }
  return PreviewTable(check);
}

}  // namespace trelvix::cli
