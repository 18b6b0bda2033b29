/*
 * Checks a plan on a copy of the device table, so moving the current row for the editor leaves the
 * caller's table as it was. Each plan line finds its row by MAC, and CheckController fills that
 * line's TControllerPlan. Checks across lines follow: addresses that clash after the plan, the
 * interim address, and cycles that OrderWrites reports. Only controllers with Change status and no
 * errors become write requests, and requestOf maps each request back to its plan index. Errors and
 * warnings are gathered last and sorted by line, and the writes are kept only when no error
 * remains.
 */
#include "plan/PlanCheck.h"

#include <algorithm>
#include <map>

#include "devices/AddressRules.h"
#include "devices/PlainEditor.h"
#include "plan/ControllerCheck.h"
#include "plan/TableCopy.h"
#include "plan/WriteOrder.h"

namespace trelvix::plan {
namespace {

using devices::TField;

// The row a controller is found in: the first with its MAC address, one that
// reported an error only when there is no other.
std::map<std::string, std::size_t> RowsByMac(const devices::TDeviceTable& table) {
  std::map<std::string, std::size_t> rows;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const devices::TDeviceRow& row = table.Row(i);
    const std::string mac = row.AsString(TField::MACAddress);
    // emplace keeps the first row; it is replaced only by a later row without an error. For
    // example, rows 2 (error), 5 and 7 with one MAC give row 5, and row 7 never replaces it.
    auto [at, added] = rows.emplace(mac, i);
    if (!added && table.Row(at->second).AsString(TField::State) == devices::kStateError &&
        row.AsString(TField::State) != devices::kStateError) {
      at->second = i;
    }
  }
  return rows;
}

std::optional<std::string> PlannedStaticAddress(const TControllerPlan& c) {
  // Only a change to a static address yields an address; DHCP or an unchanged plan yields nothing.
  if (c.Status != TPlanStatus::Change || !c.Settings || c.Settings->Dhcp) return std::nullopt;
  return devices::DottedAddress(c.Settings->IpAddress);
}

// The addresses every device answers from once the plan is done, as far as
// the search knows: the planned one for a controller that moves, else its
// own. Each entry: address -> (MAC, index in the plan or none).
struct THolder {
  std::string Mac;
  std::string Type;
  std::optional<std::size_t> Planned;
};

void CheckAddresses(const devices::TDeviceTable& table, std::vector<TControllerPlan>& plans) {
  std::map<std::string, std::size_t> planOf;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    // Only found controllers have a Family. emplace keeps the first plan index for a MAC.
    if (plans[i].Family) planOf.emplace(plans[i].Mac, i);
  }
  // A multimap, since several devices may end up holding one address.
  std::multimap<std::string, THolder> after;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const devices::TDeviceRow& row = table.Row(i);
    const std::string mac = row.AsString(TField::MACAddress);
    const auto planned = planOf.find(mac);
    const std::optional<std::size_t> index =
        planned == planOf.end() ? std::nullopt : std::optional<std::size_t>(planned->second);
    // A controller that moves is counted at its planned address below.
    if (index && plans[*index].Status == TPlanStatus::Change) continue;
    after.emplace(row.AsString(TField::IpAdr), THolder{mac, row.AsString(TField::Type), index});
  }
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (auto address = PlannedStaticAddress(plans[i])) {
      after.emplace(*address, THolder{plans[i].Mac, {}, i});
    }
  }
  // Only controllers moving to a new static address are checked. Each other holder of that address
  // adds its own error, so clashing with two devices gives two errors.
  for (std::size_t i = 0; i < plans.size(); ++i) {
    TControllerPlan& plan = plans[i];
    const auto address = PlannedStaticAddress(plan);
    if (!address || *address == plan.CurrentAddress) continue;
    auto [from, to] = after.equal_range(*address);
    for (auto it = from; it != to; ++it) {
      const THolder& other = it->second;
      if (other.Mac == plan.Mac) continue;
      if (other.Planned) {
        plan.Errors.push_back("The IP address " + *address +
                              " is planned for two controllers (also " + other.Mac + " on line " +
                              std::to_string(plans[*other.Planned].Line) + ").");
      } else {
        plan.Errors.push_back("The IP address " + *address + " is used by the controller " +
                              other.Mac + " (" + other.Type + "), which is not in the plan.");
      }
    }
  }
}

std::optional<std::string> ViaError(const std::string& via, const TPlanContext& context,
                                    const devices::TDeviceTable& table,
                                    const std::vector<TControllerPlan>& plans) {
  // The checks run in order (parse, host address, subnet, current use, planned use), and the first
  // failure is returned.
  static const std::string kLabel = "Interim address:";
  const auto address = devices::ParseAddress(via);
  if (!address) return devices::NotAnAddressError(kLabel, via, {});
  const auto pc = devices::ParseAddress(context.PcAddress);
  const auto mask = devices::ParseAddress(context.PcNetmask);
  if (auto error = devices::HostAddressError(kLabel, *address, mask, context.PcAddress)) {
    return error;
  }
  if (pc && mask &&
      (devices::AddressValue(*address) & devices::AddressValue(*mask)) !=
          (devices::AddressValue(*pc) & devices::AddressValue(*mask))) {
    return "The interim address " + via + " is not in this PC's subnet.";
  }
  const std::string dotted = devices::DottedAddress(*address);
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    if (table.Row(i).AsString(TField::IpAdr) == dotted) {
      return "The interim address " + dotted + " is used by the controller " +
             table.Row(i).AsString(TField::MACAddress) + ".";
    }
  }
  for (const TControllerPlan& plan : plans) {
    if (PlannedStaticAddress(plan) == dotted) {
      return "The interim address " + dotted + " is planned for the controller " + plan.Mac + ".";
    }
  }
  return std::nullopt;
}

std::string CycleText(const std::vector<const TControllerPlan*>& members) {
  std::string names;
  for (std::size_t k = 0; k < members.size(); ++k) {
    // For three members: k=1 adds ", " and k=2 adds " and ", giving "A (x), B (y) and C (z)".
    if (k > 0) names += k + 1 == members.size() ? " and " : ", ";
    names += members[k]->Mac + " (" + members[k]->CurrentAddress + ")";
  }
  return "The controllers " + names +
         " exchange addresses in a cycle: they can only be written through a free interim "
         "address.";
}

}  // namespace

std::string FamilyName(TFamily family) {
  return family == TFamily::XPort ? "XPort" : "WMX-OS";
}

// Counts controllers whose status is Change.
std::size_t TPlanCheck::ChangedControllers() const {
  return static_cast<std::size_t>(std::count_if(
      Controllers.begin(), Controllers.end(),
      [](const TControllerPlan& c) { return c.Status == TPlanStatus::Change; }));
}

// Counts only the changed fields of controllers with Change status.
std::size_t TPlanCheck::ChangedFields() const {
  std::size_t n = 0;
  for (const TControllerPlan& c : Controllers) {
    if (c.Status != TPlanStatus::Change) continue;
    for (const TFieldPlan& f : c.Fields) n += f.Changed ? 1 : 0;
  }
  return n;
}

TPlanCheck CheckPlan(const TPlanFile& file, const devices::TDeviceTable& table,
                     const TPlanContext& context) {
  TPlanCheck check;
  // A copy, because MoveTo below changes the table's current row.
  devices::TDeviceTable scratch;
  CopyTable(table, scratch);
  devices::TPlainEditor editor(scratch);
  const std::map<std::string, std::size_t> rows = RowsByMac(scratch);

  std::map<std::string, int> firstLine;
  for (const TPlanRow& row : file.Rows) {
    TControllerPlan plan;
    plan.Line = row.Line;
    plan.Mac = row.Mac;
    const auto [first, added] = firstLine.emplace(row.Mac, row.Line);
    const auto found = rows.find(row.Mac);
    // A repeated MAC makes the later line an error and leaves it unchecked. The first line is
    // checked as usual.
    if (!added) {
      plan.Status = TPlanStatus::Error;
      plan.Errors.push_back("The MAC address is planned twice (first on line " +
                            std::to_string(first->second) + ").");
    } else if (found == rows.end()) {
      plan.Status = TPlanStatus::NotFound;
    } else {
      scratch.MoveTo(found->second);
      CheckController(row, editor, context, plan);
    }
    check.Controllers.push_back(std::move(plan));
  }
  CheckAddresses(scratch, check.Controllers);

  std::optional<TViaAddress> via;
  if (context.Via) {
    if (auto error = ViaError(*context.Via, context, scratch, check.Controllers)) {
      check.Errors.push_back({0, {}, *error});
    } else {
      // ViaError has already parsed the text, so the dereference holds; the address is stored in
      // dotted form.
      via = TViaAddress{devices::DottedAddress(*devices::ParseAddress(*context.Via)),
                        context.PcNetmask};
    }
  }

  std::vector<TWriteRequest> requests;
  std::vector<std::size_t> requestOf;
  for (std::size_t i = 0; i < check.Controllers.size(); ++i) {
    const TControllerPlan& c = check.Controllers[i];
    // Lines that already carry errors make no request. Cycle errors are added only after ordering.
    if (c.Status != TPlanStatus::Change || !c.Errors.empty()) continue;
    TWriteRequest request;
    request.Write.Mac = c.Mac;
    request.Write.Family = *c.Family;
    request.Write.CurrentAddress = c.CurrentAddress;
    request.Write.Settings = *c.Settings;
    request.Write.Expected = c.Expected;
    request.PlannedAddress = PlannedStaticAddress(c);
    requests.push_back(std::move(request));
    requestOf.push_back(i);
  }
  TWriteOrder order = OrderWrites(requests, via);
  // Every member of a cycle gets the same text, and NeedsVia is set whenever OrderWrites reports
  // any cycle.
  for (const auto& cycle : order.Cycles) {
    std::vector<const TControllerPlan*> members;
    for (std::size_t r : cycle) members.push_back(&check.Controllers[requestOf[r]]);
    const std::string text = CycleText(members);
    for (std::size_t r : cycle) check.Controllers[requestOf[r]].Errors.push_back(text);
    check.NeedsVia = true;
  }

  // File errors go in first, so the stable sort keeps them ahead of controller errors on the same
  // line.
  for (const TPlanIssue& e : file.Errors) check.Errors.push_back(e);
  for (TControllerPlan& c : check.Controllers) {
    if (!c.Errors.empty()) c.Status = TPlanStatus::Error;
    for (const std::string& e : c.Errors) check.Errors.push_back({c.Line, c.Mac, e});
    for (const std::string& w : c.Warnings) check.Warnings.push_back({c.Line, c.Mac, w});
    // With SkipMissing, a missing controller is only a warning and the plan can still be valid.
    if (c.Status == TPlanStatus::NotFound) {
      (context.SkipMissing ? check.Warnings : check.Errors).push_back({c.Line, c.Mac, kNotFound});
    }
  }
  const auto byLine = [](const TPlanIssue& a, const TPlanIssue& b) { return a.Line < b.Line; };
  std::stable_sort(check.Errors.begin(), check.Errors.end(), byLine);
  std::stable_sort(check.Warnings.begin(), check.Warnings.end(), byLine);
  // A single error, a cycle included, leaves Writes empty.
  if (check.Valid()) check.Writes = std::move(order.Writes);
  return check;
}

}  // namespace trelvix::plan
