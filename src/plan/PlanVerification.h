// What the verifying search found of a planned controller: its row by MAC
// address, and each planned value that row does not hold.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/DeviceTable.h"
#include "plan/RunReport.h"

namespace trelvix::plan {

using TExpected = std::vector<std::pair<devices::TField, std::string>>;

// Nothing when no row carries the MAC. Of several rows with it (an old one
// beside the new, a refusal's row), the one closest to the plan counts.
std::optional<std::vector<TDifference>> FindPlanned(const devices::TDeviceTable& table,
                                                    const std::string& mac,
                                                    const TExpected& expected);

// The addresses rows carrying the MAC answer from, each once, in table order.
std::vector<std::string> AddressesOf(const devices::TDeviceTable& table, const std::string& mac);

}  // namespace trelvix::plan
