/*
 * Compares the table a verifying search filled with a planned controller. Both functions scan
 * every row and match the MAC text exactly as the table shows it. FindPlanned scores each matching
 * row by how many expected values it misses. AddressesOf collects every address that MAC answered
 * from.
 */
#include "plan/PlanVerification.h"

#include <algorithm>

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
    // Only strictly fewer differences replace the best, so on a tie the earlier row wins; a row
    // matching every value gives an empty vector, which is not the same as nothing.
    if (!best || differences.size() < best->size()) best = std::move(differences);
  }
  return best;
}

std::vector<std::string> AddressesOf(const devices::TDeviceTable& table, const std::string& mac) {
  std::vector<std::string> addresses;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const devices::TDeviceRow& row = table.Row(i);
    if (row.AsString(devices::TField::MACAddress) != mac) continue;
    std::string address = row.AsString(devices::TField::IpAdr);
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(std::move(address));
    }
  }
  return addresses;
}

}  // namespace trelvix::plan
