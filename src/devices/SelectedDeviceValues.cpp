#include "devices/SelectedDeviceValues.h"

#include <algorithm>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

TSelectedDeviceValues SelectedDeviceValues(const TDeviceTable& table) {
  TSelectedDeviceValues v;
  if (table.RecordCount() == 0) {
    v.RemotePort = TRemotePortChoice{};
    return v;
  }
  v.Dhcp = table.AsBoolean(TField::DHCP);
  // The configured address, not the one the controller answered from.
  v.IpAdr = table.AsString(TField::StoredIP);
  v.NetMask = table.AsString(TField::Netmask);
  v.Gateway = table.AsString(TField::Gateway);
  v.RemoteHost = table.AsString(TField::RemoteHost);
  v.HostName = table.AsString(TField::Hostname);
  v.RowLocalPort = table.AsInteger(TField::LocalPort);
  v.RowRemotePort = table.AsInteger(TField::RemotePort);
  v.LocalPort = std::clamp(v.RowLocalPort, kLocalPortMin, kLocalPortMax);

  const std::int32_t protocol = table.AsInteger(TField::EthProtocol);
  if (protocol == -1) {
    v.Protocol = TProtocolShown::Hide;
    v.ProtocolIndex = 0;
  } else if (protocol >= 0 && protocol <= 2) {
    v.Protocol = TProtocolShown::Show;
    v.ProtocolIndex = protocol;
  } else {
    // A protocol the list does not have: none is chosen, so none is written
    // unless the user picks one, and the controller keeps its own.
    v.Protocol = TProtocolShown::Show;
    v.ProtocolIndex = -1;
    v.ProtocolReported = std::to_string(protocol);
  }

  v.XPort = IsXPortDevice(table);
  // An XPort's connection mode is never read back, not even before its setup
  // record has come in (while a search still fills the row): the list is not
  // shown beside the remote port, and so never written.
  if (*v.XPort) {
    v.Protocol = TProtocolShown::Hide;
    v.ProtocolIndex = 0;
  }
  if (*v.XPort) v.RemotePort = RemotePortChoiceOf(v.LocalPort, v.RowLocalPort, v.RowRemotePort);
  return v;
}

TAddressShown AddressShown(const std::string& rowText) {
  if (ParseAddress(rowText)) return {rowText, {}};
  return {{}, rowText};
}

std::string ProtocolShownAs(const std::string& reported) {
  return "(not a protocol: " + reported + ")";
}

}  // namespace trelvix::devices
