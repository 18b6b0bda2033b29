// The columns a plan may have: the device list's titles as the export writes
// them, of which the settable ones are read, and the few settings the list
// does not show. Titles match whatever their case and surrounding blanks.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace trelvix::plan {

enum class TPlanField {
  IpAddress,
  Dhcp,
  Netmask,
  Gateway,
  LocalPort,
  RemoteHost,
  RemotePort,
  HostName,
  Protocol,
  Count
};
inline constexpr std::size_t kPlanFieldCount = static_cast<std::size_t>(TPlanField::Count);

inline constexpr std::array<std::string_view, kPlanFieldCount> kPlanFieldTitles{
    "IP address", "DHCP",        "Netmask",   "Gateway",  "Port",
    "RemoteHost", "Remote port", "Host name", "Protocol",
};

inline constexpr std::string_view kMacTitle = "MAC address";

constexpr std::string_view PlanFieldTitle(TPlanField field) {
  return kPlanFieldTitles[static_cast<std::size_t>(field)];
}

// What a header cell names: the key, a settable field, a column of the export
// that is read and ignored, or none of these.
enum class TColumnKind { Mac, Settable, Ignored, Unknown };
struct TColumnRole {
  TColumnKind Kind = TColumnKind::Unknown;
  TPlanField Field = TPlanField::IpAddress;  // with Settable
};
TColumnRole ColumnRole(std::string_view title);

// The protocol as `trelvix-cli set` names it: 0 "udp", 1 "tcp-server", 2 "tcp-client".
std::optional<int> ProtocolByName(std::string_view name);
std::string_view ProtocolName(int index);

}  // namespace trelvix::plan
