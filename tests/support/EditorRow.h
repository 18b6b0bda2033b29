// One controller row with the fields the editor loads, as the only row of a
// table, for tests of what the editor makes of it.
#pragma once

#include <string>

#include "devices/DeviceTable.h"

namespace trelvix::testing {

struct TEditorRow {
  std::string Type = "X5";
  bool Dhcp = false;
  std::string StoredIp = "10.0.0.20";
  std::string NetMask = "255.255.255.0";
  std::string Gateway = "10.0.0.1";
  std::string RemoteHost = "0.0.0.0";
  int LocalPort = 10001;
  int RemotePort = 10001;
  std::string HostName = "press-20";
  int Protocol = -1;  // EthProtocol; -1: the family has no protocol choice
};

inline void LoadEditorRow(devices::TDeviceTable& table, const TEditorRow& row) {
  using devices::TField;
  table.Empty();
  table.Append();
  table.SetString(TField::Type, row.Type);
  table.SetBoolean(TField::DHCP, row.Dhcp);
  table.SetString(TField::StoredIP, row.StoredIp);
  table.SetString(TField::Netmask, row.NetMask);
  table.SetString(TField::Gateway, row.Gateway);
  table.SetString(TField::RemoteHost, row.RemoteHost);
  table.SetInteger(TField::LocalPort, row.LocalPort);
  table.SetInteger(TField::RemotePort, row.RemotePort);
  table.SetString(TField::Hostname, row.HostName);
  table.SetInteger(TField::EthProtocol, row.Protocol);
  table.Post();
}

}  // namespace trelvix::testing
