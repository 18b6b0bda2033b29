// A segment as a search would list it, for the plan's checks: a few
// controllers of both families on 10.0.0.0/24, where the PC is 10.0.0.1,
// and one XPort beyond the PC's subnet.
#pragma once

#include <string>

#include "devices/DeviceTable.h"
#include "plan/PlanCheck.h"
#include "support/RowBuilder.h"

namespace trelvix::plan {

// The PC's address is also the gateway every built row carries, and the address the plan checks
// refuse as a controller address.
inline constexpr const char* kPcAddress = "10.0.0.1";
inline constexpr const char* kPcMac = "02-00-00-00-00-01";
inline constexpr const char* kX1 = "00-20-4A-00-00-01";
inline constexpr const char* kX2 = "00-20-4A-00-00-02";
inline constexpr const char* kW3 = "00-50-C2-00-00-03";
inline constexpr const char* kW4 = "00-50-C2-00-00-04";
inline constexpr const char* kXFar = "00-20-4A-00-00-05";
inline constexpr const char* kOutside = "00-50-C2-00-00-09";  // never in a plan

// An XPort row of type X5 whose remote port equals its local port 10001. Its 120-byte setup record
// is what lets the checks accept it; the plan checks show that an empty record is refused.
inline testing::TRowBuilder XPortRow(const std::string& mac, const std::string& ip,
                                     const char* state = "Ok") {
  return testing::TRowBuilder()
      .Ip(ip)
      .Mac(mac)
      .State(state)
      .Type("X5")
      .StoredIp(ip)
      .Dhcp(false)
      .Netmask("255.255.255.0")
      .Gateway("10.0.0.1")
      .RemoteHost("0.0.0.0")
      .LocalPort(10001)
      .RemotePort(10001)
      .EthProtocol(-1)
      .Setup0(std::vector<std::uint8_t>(120, 0));
}

inline testing::TRowBuilder WmxRow(const std::string& mac, const std::string& ip) {
  return testing::TRowBuilder()
      .Ip(ip)
      .Mac(mac)
      .State("Ok")
      .Type("WMX-200")
      .StoredIp(ip)
      .Dhcp(false)
      .Netmask("255.255.255.0")
      .Gateway("10.0.0.1")
      .RemoteHost("0.0.0.0")
      .LocalPort(10001)
      .Hostname("press-" + ip.substr(ip.rfind('.') + 1))
      .EthProtocol(0);
}

// Registers each row's address and MAC as seen from the PC. It must run after the rows are
// appended, since rows added later go unnoted.
inline void Note(devices::TDeviceTable& table) {
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const auto& row = table.Row(i);
    table.Conflicts().NoteController(row.AsString(devices::TField::IpAdr),
                                     row.AsString(devices::TField::MACAddress), kPcAddress,
                                     kPcMac);
  }
}

inline void FillSegment(devices::TDeviceTable& table) {
  XPortRow(kX1, "10.0.0.11").AppendTo(table);
  XPortRow(kX2, "10.0.0.12").AppendTo(table);
  WmxRow(kW3, "10.0.0.13").AppendTo(table);
  WmxRow(kW4, "10.0.0.14").AppendTo(table);
  XPortRow(kXFar, "172.16.0.5", "Unreachable").AppendTo(table);
  WmxRow(kOutside, "10.0.0.99").AppendTo(table);
  Note(table);
}

// Only the PC's address and netmask are set; SkipMissing and the other fields keep their defaults.
inline TPlanContext SegmentContext() {
  TPlanContext context;
  context.PcAddress = kPcAddress;
  context.PcNetmask = "255.255.255.0";
  return context;
}

}  // namespace trelvix::plan
