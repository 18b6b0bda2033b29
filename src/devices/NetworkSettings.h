// The network settings an Apply writes, as plain values: what both codecs
// take, and what an XPort setup record decodes to, so a record can be read
// and written back without an editor in between.
#pragma once

#include <optional>
#include <string>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

class TEditorValues;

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

// The editor's values, read once.
TNetworkSettings NetworkSettingsOf(const TEditorValues& editor);

}  // namespace trelvix::devices
