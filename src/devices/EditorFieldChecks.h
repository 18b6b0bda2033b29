// The checks of the editor's fields, with their messages. Leaving a field
// runs its own check; Apply runs all of them before it asks or sends
// anything, whichever way it was given, so no keystroke skips one. The
// command line runs the same on the values given as options.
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
inline constexpr const char* kApplyZeroAddress =
    "Error! 0.0.0.0 is NOT a valid Ip-address or mask. Please change it!";

// Below 1024 the port is refused and set back to the row's.
std::optional<std::string> LocalPortError(int port);

// 0.0.0.0 in the address or mask field without DHCP; the value stays, the
// message only informs. Other fields are not checked.
std::optional<std::string> AddressExitError(TAddressField field, bool dhcp,
                                            const std::string& addressText);

enum class TEditorField { IpAdr, NetMask, Gateway, RemoteHost, LocalPort, HostName };

struct TFieldRefusal {
  TEditorField Field;
  std::string Message;
};

struct TFieldCheckContext {
  std::string PcAddress;  // the adapter's address, which no controller may take
  // Whether the host name is checked now: only where the field is shown.
  bool CheckHostName = false;
};

// The first check the fields fail, in the order of the fields, or nothing.
// Only what the write carries is checked: with DHCP on, the address, netmask
// and gateway are not written and not judged.
std::optional<TFieldRefusal> FirstFieldRefusal(const TEditorValues& editor,
                                               const TFieldCheckContext& context);

}  // namespace trelvix::devices
