// The checks the editor makes when a field is left, with their messages.
// The widget editor runs them on what was typed; the command line on the
// values given as options. The host-name rule has a file of its own.
#pragma once

#include <optional>
#include <string>

#include "devices/EditorValues.h"

namespace trelvix::devices {

inline constexpr const char* kIpAddressZero =
    "Error IP-Address! 0.0.0.0 is NOT a valid address. Please change it!";
inline constexpr const char* kNetMaskZero =
    "Error netmask! 0.0.0.0 is NOT a valid mask. Please change it!";
inline constexpr const char* kLocalPortRange =
    "Error local port! Valid values are between 1024 and 65535.";

// Below 1024 the port is refused and set back to the row's.
std::optional<std::string> LocalPortError(int port);

// 0.0.0.0 in the address or mask field without DHCP; the value stays, the
// message only informs. Other fields are not checked.
std::optional<std::string> AddressExitError(TAddressField field, bool dhcp,
                                            const std::string& addressText);

}  // namespace trelvix::devices
