// The device table as trelvix-cli prints it: aligned columns for a terminal,
// a JSON array of rows keyed by the table's field names, or CSV with the
// grid's columns and titles. Rows come out in the table's order. When the
// search heard more than one device at an address, the rows there name the
// other MAC addresses (a JSON member, a last CSV and table column).
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "devices/DeviceTable.h"

namespace trelvix::cli {

std::string FormatDeviceList(const devices::TDeviceTable& table, TOutputFormat format);

std::string DeviceListTable(const devices::TDeviceTable& table);
std::string DeviceListJson(const devices::TDeviceTable& table);
std::string DeviceListCsv(const devices::TDeviceTable& table);

}  // namespace trelvix::cli
