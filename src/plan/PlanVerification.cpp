#include "plan/PlanVerification.h"

namespace trelvix::plan {

std::optional<std::vector<TDifference>> FindPlanned(const devices::TDeviceTable& table,
                                                    const std::string& mac,
                                                    const TExpected& expected) {
  std::optional<std::vector<TDifference>> best;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const devices::TDeviceRow& row = table.Row(i);
    if (row.AsString(devices::TField::MACAddress) != mac) continue;
    std::vector<TDifference> differences;
    for (const auto& [field, text] : expected) {
      std::string found = row.AsString(field);
      if (found != text) differences.push_back({field, text, std::move(found)});
    }
    if (!best || differences.size() < best->size()) best = std::move(differences);
  }
  return best;
}

}  // namespace trelvix::plan
