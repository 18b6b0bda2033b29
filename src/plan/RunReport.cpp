/*
 * Gives a run report its words: the name of each outcome, the count of each outcome, and the
 * planned values the search did not find, with each field titled as the device grid titles it.
 */
#include "plan/RunReport.h"

#include <algorithm>

#include "devices/DeviceColumns.h"

namespace trelvix::plan {
namespace {

// The grid's title where the field has a column, else the field's own name.
std::string FieldTitle(devices::TField field) {
  // Grid column titles come first; the three fields below have no column, so they get fixed titles
  // before the field definition's own name is used.
  for (const devices::TDeviceColumnDef& column : devices::kDeviceColumns) {
    if (column.Field == field) return std::string(column.Title);
  }
  if (field == devices::TField::Hostname) return "Host name";
  if (field == devices::TField::RemotePort) return "Remote port";
  if (field == devices::TField::EthProtocol) return "Protocol";
  return std::string(devices::FieldDef(field).Name);
}

}  // namespace

const char* OutcomeText(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Done:
      return "done";
    case TOutcome::WrittenNotVerified:
      return "written, not verified";
    case TOutcome::Refused:
      return "refused";
    case TOutcome::NoAnswer:
      return "no answer";
    case TOutcome::NotSent:
      return "not sent";
  }
  // Reached only for a value outside the enum's five members, which gives an empty text.
  return "";
}

std::size_t TRunReport::Count(TOutcome outcome) const {
  return static_cast<std::size_t>(
      std::count_if(Controllers.begin(), Controllers.end(),
                    [outcome](const TControllerResult& c) { return c.Outcome == outcome; }));
}

// Entries are joined by "; " with no separator in front, so a single difference gives just its own
// text and an empty list gives "".
std::string DifferencesText(const std::vector<TDifference>& differences) {
  std::string out;
  for (const TDifference& d : differences) {
    if (!out.empty()) out += "; ";
    out += FieldTitle(d.Field) + ": expected " + d.Expected + ", found " + d.Found;
  }
  return out;
}

}  // namespace trelvix::plan
