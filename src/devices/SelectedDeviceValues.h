// What ShowSelectedDevice loads into the editor from the current row: the
// rule behind the widget editor and the plain one, so the window and the
// command line start an edit from the same values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devices/DeviceTable.h"
#include "devices/RemotePortChoice.h"

namespace trelvix::devices {

// The ports the local-port field can hold.
inline constexpr int kLocalPortMin = 0;
inline constexpr int kLocalPortMax = 65535;

enum class TProtocolShown { Keep, Show, Hide };

struct TSelectedDeviceValues {
  bool Dhcp = false;
  // Texts as the row holds them; the address fields read them by AddressOctetsOf.
  std::string IpAdr;
  std::string NetMask;
  std::string Gateway;
  std::string RemoteHost;
  int LocalPort = 0;  // the row's port as the field holds it (0..65535)
  std::string HostName;
  // The row's own ports, which the checks and the remote-port choice go back to.
  std::int32_t RowLocalPort = 0;
  std::int32_t RowRemotePort = 0;
  // Keep: a protocol value outside 0..2 leaves the list as it was.
  TProtocolShown Protocol = TProtocolShown::Keep;
  int ProtocolIndex = 0;
  // The family's controls: nothing on an empty table, which leaves them as they were.
  std::optional<bool> XPort;
  // Set for XPort rows and the empty table; a WMX-OS row leaves the list alone.
  std::optional<TRemotePortChoice> RemotePort;
};

TSelectedDeviceValues SelectedDeviceValues(const TDeviceTable& table);

}  // namespace trelvix::devices
