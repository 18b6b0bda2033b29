// The device table as trelvix-cli prints it: aligned columns for a terminal,
// or the JSON and CSV that the window's export writes as well. Rows come out
// in the table's order.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "devices/DeviceListText.h"
#include "devices/DeviceTable.h"

namespace trelvix::cli {

std::string FormatDeviceList(const devices::TDeviceTable& table, TOutputFormat format);

std::string DeviceListTable(const devices::TDeviceTable& table);
using devices::DeviceListCsv;
using devices::DeviceListJson;

}  // namespace trelvix::cli
