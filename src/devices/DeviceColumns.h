// The grid's thirteen columns: which field each shows, its title, its width at
// start-up and the widest text it usually holds. The window's grid and the
// command line's lists share them.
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
  int DefaultWidth;  // pixels, the least width the view gives the column at start-up
  // What the column must show uncut in the desktop's font, which is wider than
  // the small bitmap font the widths above were chosen for. Empty: only the
  // title and the width above count (the DHCP check mark is narrower than its
  // title; an error message is free text of any length).
  std::string_view WidestSample;
};

inline constexpr std::array<TDeviceColumnDef, kDeviceColumnCount> kDeviceColumns{{
    {TField::IpAdr, "IP address", 90, "255.255.255.255"},
    {TField::State, "State", 70, "Unreachable"},
    {TField::StoredIP, "Stored IP", 90, "255.255.255.255"},
    {TField::DHCP, "DHCP", 50, ""},
    {TField::Netmask, "Netmask", 90, "255.255.255.255"},
    {TField::Gateway, "Gateway", 90, "255.255.255.255"},
    {TField::MACAddress, "MAC address", 120, "00-20-4A-0B-1C-2D"},
    {TField::Version, "Version", 100, "WMX-OS: 4.2"},
    {TField::ExtVersion, "Additional information", 150, "WMX-Addr.: 255.255.255.255"},
    {TField::Type, "Type", 50, "WMX-200"},
    {TField::LocalPort, "Port", 80, "65535"},
    {TField::RemoteHost, "RemoteHost", 100, "255.255.255.255"},
    {TField::Errormsg, "Error message", 200, ""},
}};

}  // namespace trelvix::devices
