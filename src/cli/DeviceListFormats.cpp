/*
 * Builds trelvix-cli's printed device list. FormatDeviceList picks JSON, CSV or the aligned table.
 * DeviceListTable fills a grid of strings (a title row, then one line per record in table order)
 * and hands it to AlignedColumns. Extra columns appear only when the table's conflicts report any.
 */
#include "cli/DeviceListFormats.h"

#include "cli/AlignedColumns.h"

#include <algorithm>
#include <vector>

#include "devices/DeviceColumns.h"
#include "devices/DeviceListText.h"
#include "devices/Utf8Text.h"

namespace trelvix::cli {

std::string FormatDeviceList(const devices::TDeviceTable& table, TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Json:
      return DeviceListJson(table);
    case TOutputFormat::Csv:
      return DeviceListCsv(table);
    case TOutputFormat::Table:
      break;
  }
  // Table is the fallback, also for a format value outside the three cases.
  return DeviceListTable(table);
}

std::string DeviceListTable(const devices::TDeviceTable& table) {
  constexpr auto kGridColumns = static_cast<std::size_t>(devices::kDeviceColumnCount);
  const bool shared = table.Conflicts().ConflictCount() > 0;
  const bool claimed = table.Conflicts().MacConflictCount() > 0;
  // With both kinds of conflict, other MACs sit at kGridColumns and other addresses at kColumns -
  // 1. With only a claimed MAC, that last column is kGridColumns itself.
  const std::size_t kColumns = kGridColumns + (shared ? 1 : 0) + (claimed ? 1 : 0);
  std::vector<std::vector<std::string>> lines(table.RecordCount() + 1,
                                              std::vector<std::string>(kColumns));
  for (std::size_t c = 0; c < kGridColumns; ++c) {
    lines[0][c] = devices::kDeviceColumns[c].Title;
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
      // Checkbox cells read "[x]" or "[ ]", and Printable is applied to every cell.
      lines[i + 1][c] = devices::Printable(
          devices::CellText(table.Row(i), devices::kDeviceColumns[c].Field, "[x]", "[ ]"));
    }
  }
  if (shared) {
    lines[0][kGridColumns] = devices::kOtherMacsTitle;
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
      lines[i + 1][kGridColumns] = devices::JoinedMacs(devices::OtherMacs(table, table.Row(i)));
    }
  }
  if (claimed) {
    const std::size_t c = kColumns - 1;
    lines[0][c] = devices::kOtherAddressesTitle;
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
      lines[i + 1][c] = devices::JoinedMacs(devices::OtherAddresses(table, table.Row(i)));
    }
  }
  return AlignedColumns(lines);
}

}  // namespace trelvix::cli
