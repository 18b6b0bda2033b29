/*
 * Classifies a plan's header titles and maps protocol names to indexes. All text is compared after
 * Folded trims blanks and lowercases it.
 */
#include "plan/PlanColumns.h"

#include <cctype>
#include <string>

#include "devices/DeviceColumns.h"
#include "devices/DeviceListText.h"

namespace trelvix::plan {
namespace {

// Only spaces and tabs are trimmed, and an all-blank text gives an empty string; for example "
// Host Name\t" becomes "host name".
std::string Folded(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  const std::size_t to = text.find_last_not_of(" \t");
  std::string out;
  if (from == std::string_view::npos) return out;
  for (char c : text.substr(from, to - from + 1)) {
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

constexpr std::string_view kProtocolNames[] = {"udp", "tcp-server", "tcp-client"};

}  // namespace

TColumnRole ColumnRole(std::string_view title) {
  const std::string folded = Folded(title);
  // The order of the tests decides: the MAC title first, then the settable titles, then the empty
  // title, then the export's other columns.
  if (folded == Folded(kMacTitle)) return {TColumnKind::Mac};
  for (std::size_t i = 0; i < kPlanFieldCount; ++i) {
    if (folded == Folded(kPlanFieldTitles[i])) {
      return {TColumnKind::Settable, static_cast<TPlanField>(i)};
    }
  }
  // A spreadsheet adds an untitled column for a separator at a line's end.
  if (folded.empty()) return {TColumnKind::Ignored};
  for (const auto& column : devices::kDeviceColumns) {
    if (folded == Folded(column.Title)) return {TColumnKind::Ignored};
  }
  if (folded == Folded(devices::kOtherMacsTitle) ||
      folded == Folded(devices::kOtherAddressesTitle)) {
    return {TColumnKind::Ignored};
  }
  return {TColumnKind::Unknown};
}

std::optional<int> ProtocolByName(std::string_view name) {
  const std::string folded = Folded(name);
  for (int i = 0; i < 3; ++i) {
    // The names are already lowercase, so only the input needs folding; for example " TCP-Server "
    // gives 1.
    if (folded == kProtocolNames[i]) return i;
  }
  return std::nullopt;
}

std::string_view ProtocolName(int index) {
  // An index outside 0 to 2 gives an empty view.
  if (index < 0 || index > 2) return {};
  return kProtocolNames[index];
}

}  // namespace trelvix::plan
