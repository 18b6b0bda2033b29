// The grid's thirteen columns: which field each shows, its title and its
// width at start-up. The window's grid and the command line's lists share them.
#pragma once

#include <array>
#include <string_view>

#include "devices/DeviceTable.h"

namespace trelvix::devices {

enum class TDeviceColumn : int {
  IpAdr,
  State,
  StoredIP,
  DHCP,
  Netmask,
  Gateway,
  MACAddress,
  Version,
  ExtVersion,
  Type,
  LocalPort,
  RemoteHost,
  Errormsg,
  Count
};
inline constexpr int kDeviceColumnCount = static_cast<int>(TDeviceColumn::Count);

struct TDeviceColumnDef {
  TField Field;
  std::string_view Title;
  int DefaultWidth;  // pixels, applied by the view at start-up
};

inline constexpr std::array<TDeviceColumnDef, kDeviceColumnCount> kDeviceColumns{{
    {TField::IpAdr, "IP address", 90},
    {TField::State, "State", 70},
    {TField::StoredIP, "Stored IP", 90},
    {TField::DHCP, "DHCP", 50},
    {TField::Netmask, "Netmask", 90},
    {TField::Gateway, "Gateway", 90},
    {TField::MACAddress, "MAC address", 120},
    {TField::Version, "Version", 100},
    {TField::ExtVersion, "Additional information", 150},
    {TField::Type, "Type", 50},
    {TField::LocalPort, "Port", 80},
    {TField::RemoteHost, "RemoteHost", 100},
    {TField::Errormsg, "Error message", 200},
}};

}  // namespace trelvix::devices
