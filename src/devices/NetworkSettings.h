// The network settings an Apply writes, as plain values: what both codecs
// take, and what an XPort setup record decodes to, so a record can be read
// and written back without an editor in between.
#pragma once

#include <optional>
#include <string>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

class TEditorValues;

// Shown by an update whose editor no longer holds whole settings.
inline constexpr const char* kEditorNotWritable =
    "The editor holds a value that is not an address. Nothing was sent.";

struct TNetworkSettings {
  bool Dhcp = false;
  TOctets IpAddress{};
  TOctets NetMask{};
  TOctets Gateway{};
  TOctets RemoteHost{};
  int LocalPort = 0;
  // Nothing when the remote port's text is no number; the XPort record then
  // takes the local port.
  std::optional<int> RemotePort;
  std::string HostName;
  // 0 "UDP", 1 "TCP Server", 2 "TCP Client"; written only while shown.
  int EthProtocolIndex = -1;
  bool EthProtocolShown = false;

  bool operator==(const TNetworkSettings&) const = default;
};

// The editor's values, read once, or nothing when a field the write carries
// does not hold a whole address: a codec is never handed a value made up for
// a field. Apply has refused such an editor before a sequence could start.
// The host name is the one the checks judged, without blanks around it.
std::optional<TNetworkSettings> NetworkSettingsOf(const TEditorValues& editor);

}  // namespace trelvix::devices
