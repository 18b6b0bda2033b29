// What an address must be to serve as a controller's setting: a netmask of
// contiguous ones, and a host address that one device can own. The editor's
// checks, Apply, the temporary-address dialog and the command line share
// these rules and their messages, which name the field by its label.
#pragma once

#include <optional>
#include <string>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

inline constexpr const char* kInvalidNetmask = "Invalid Netmask";

// Ones from the top, then zeros only (0.0.0.0 and 255.255.255.255 included).
bool IsContiguousMask(const TOctets& mask);

// The subnet a host address is judged in; without it only the rules that need
// no mask apply.
struct TSubnet {
  TOctets Address{};
  TOctets Mask{};
};

// Why the address cannot be one device's own, or nothing: 0.x, loopback,
// multicast, reserved or broadcast, the network or broadcast address of the
// subnet, or the PC's own address (when pcAddress is given).
std::optional<std::string> HostAddressError(const std::string& label, const TOctets& address,
                                            const std::optional<TOctets>& mask,
                                            const std::string& pcAddress);

// The same for an address the controller sends to or through (gateway, remote
// host): 0.0.0.0 means none and passes; the PC may be the one addressed.
std::optional<std::string> PeerAddressError(const std::string& label, const TOctets& address,
                                            const std::optional<TSubnet>& subnet);

// The message for a field whose text is no whole address. reported: the row's
// value that was no address, shown in the field until replaced.
std::string NotAnAddressError(const std::string& label, const std::string& typed,
                              const std::string& reported);

// The temporary address typed for a controller, judged on the PC's subnet.
std::optional<std::string> TempAddressError(const std::string& typed, const std::string& pcAddress,
                                            const std::string& pcMask);

// How a field shows a row value that is no address.
std::string NotAnAddressShown(const std::string& reported);

}  // namespace trelvix::devices
