// A plan file read into rows: the MAC address that names a controller and
// the values planned for it, each parsed but not yet judged against the
// controller. Whatever is wrong with the file is listed, line by line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/AddressOctets.h"

namespace trelvix::plan {

// What a file may be before it is refused unread.
inline constexpr std::size_t kMaxPlanBytes = 50u * 1024u * 1024u;
inline constexpr std::size_t kMaxPlanLines = 100000;
inline constexpr std::size_t kMaxPlanColumns = 1000;

inline constexpr const char* kNotAPlanFile = "not a plan file";
inline constexpr const char* kPlanTooLarge =
    "The plan file is too large: a plan has fewer than 50 MB.";
inline constexpr const char* kPlanTooLong =
    "The plan file is too long: a plan has fewer than 100000 lines.";
inline constexpr const char* kNoHeader = "The plan has no header line.";
inline constexpr const char* kNoMacColumn = "The header has no \"MAC address\" column.";

// One thing wrong, found where: Line 0 for the file as a whole; Mac as the
// line gives it, empty when it gives none.
struct TPlanIssue {
  int Line = 0;
  std::string Mac;
  std::string Text;
  bool operator==(const TPlanIssue&) const = default;
};

// Values a line plans; a field left out, or given empty, is not planned.
struct TPlannedValues {
  std::optional<std::string> IpAddress;  // dotted as written, a whole address
  std::optional<bool> Dhcp;
  std::optional<std::string> Netmask;
  std::optional<std::string> Gateway;
  std::optional<int> LocalPort;
  std::optional<std::string> RemoteHost;
  std::optional<int> RemotePort;
  std::optional<std::string> HostName;
  std::optional<int> Protocol;  // 0 udp, 1 tcp-server, 2 tcp-client
  bool operator==(const TPlannedValues&) const = default;
};

struct TPlanRow {
  int Line = 0;
  std::string Mac;  // "00-20-4A-0B-1C-2D"
  TPlannedValues Values;
};

struct TPlanFile {
  std::vector<TPlanRow> Rows;  // lines that parsed whole, in file order
  std::vector<TPlanIssue> Errors;
};

// The file's bytes: UTF-8, a byte-order mark allowed; comma or semicolon
// separated as its header line shows. A line with an error gives no row.
TPlanFile ReadPlan(std::string_view bytes);

// A cell's text as the export defused it for a spreadsheet, taken back.
std::string UndefusedCell(std::string_view cell);

}  // namespace trelvix::plan
