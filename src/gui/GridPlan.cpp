/*
 * Turns a plan check or a run report into TGridPlan rows keyed by MAC address. PreviewOf puts each
 * changed field into its grid column as "current → planned" and appends fields that have no column
 * to the Planned text. OutcomesOf writes only the outcome text and its reason, leaving Cells empty
 * and Change false.
 */
#include "gui/GridPlan.h"

#include <optional>

namespace trelvix::gui {
namespace {

using plan::TPlanField;

// A field with no grid column yields nothing, which sends it to the Planned text instead.
std::optional<devices::TField> GridField(TPlanField field) {
  switch (field) {
    case TPlanField::IpAddress:
      return devices::TField::IpAdr;
    case TPlanField::Dhcp:
      return devices::TField::DHCP;
    case TPlanField::Netmask:
      return devices::TField::Netmask;
    case TPlanField::Gateway:
      return devices::TField::Gateway;
    case TPlanField::LocalPort:
      return devices::TField::LocalPort;
    case TPlanField::RemoteHost:
      return devices::TField::RemoteHost;
    default:
      return std::nullopt;
  }
}

std::string Change(const plan::TFieldPlan& f) {
  return f.Current + " \u2192 " + f.Planned;
}

}  // namespace

const TGridPlanRow* TGridPlan::Of(const std::string& mac) const {
  const auto row = Rows.find(mac);
  return row == Rows.end() ? nullptr : &row->second;
}

TGridPlan PreviewOf(const plan::TPlanCheck& check) {
  TGridPlan grid;
  for (const plan::TControllerPlan& c : check.Controllers) {
    if (!c.Family) continue;  // no row to show it in
    TGridPlanRow row;
    row.Change = c.Status == plan::TPlanStatus::Change;
    row.Planned = c.Status == plan::TPlanStatus::Change ? "change" : "unchanged";
    for (const plan::TFieldPlan& f : c.Fields) {
      if (!f.Changed) continue;
      if (const auto field = GridField(f.Field)) {
        row.Cells[*field] = Change(f);
      } else {
        // The first extra field follows "change" after a colon and later ones follow commas,
        // giving "change: A x → y, B x → y" for field titles A and B.
        row.Planned += (row.Planned == "change" ? ": " : ", ") +
                       std::string(plan::PlanFieldTitle(f.Field)) + " " + Change(f);
      }
    }
    // A repeated MAC replaces the earlier row.
    grid.Rows[c.Mac] = std::move(row);
  }
  return grid;
}

TGridPlan OutcomesOf(const plan::TRunReport& report) {
  TGridPlan grid;
  for (const plan::TControllerResult& c : report.Controllers) {
    TGridPlanRow row;
    row.Planned = plan::OutcomeText(c.Outcome);
    if (!c.Reason.empty()) row.Planned += ": " + c.Reason;
    grid.Rows[c.Mac] = std::move(row);
  }
  return grid;
}

}  // namespace trelvix::gui
