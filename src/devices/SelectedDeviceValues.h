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
  // Texts as the row holds them. A field shows one that is no address as
  // such (AddressShown) and holds nothing until the user types one.
  std::string IpAdr;
  std::string NetMask;
  std::string Gateway;
  std::string RemoteHost;
  int LocalPort = 0;  // the row's port as the field holds it (0..65535)
  std::string HostName;
  // The row's own ports, which the checks and the remote-port choice go back to.
  std::int32_t RowLocalPort = 0;
  std::int32_t RowRemotePort = 0;
  // Keep: the empty table leaves the list as it was. A protocol outside
  // -1..2 is shown with no entry chosen (index -1) and its number.
  TProtocolShown Protocol = TProtocolShown::Keep;
  int ProtocolIndex = 0;
  std::string ProtocolReported;
  // The family's controls: nothing on an empty table, which leaves them as they were.
  std::optional<bool> XPort;
  // Set for XPort rows and the empty table; a WMX-OS row leaves the list alone.
  std::optional<TRemotePortChoice> RemotePort;
};

TSelectedDeviceValues SelectedDeviceValues(const TDeviceTable& table);

// How an address field is loaded from a row's text: the text itself when it
// is a whole address, else nothing typed and the value kept as reported.
struct TAddressShown {
  std::string Text;
  std::string Reported;
};
TAddressShown AddressShown(const std::string& rowText);

// How the protocol list shows a number it does not have.
std::string ProtocolShownAs(const std::string& reported);

}  // namespace trelvix::devices
