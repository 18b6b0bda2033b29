// The simulated controllers the window's tests list: one XPort or WMX-OS
// controller at a host number of the segment, and the segment that plays them.
#pragma once

#include <string>
#include <vector>

#include "support/NetnsSegment.h"

namespace trelvix::testing {

inline std::string XPort(int host) {
  const std::string h = std::to_string(host);
  return R"({"family":"xport","ip":"{prefix}.)" + h + R"(","mac":"00-20-4A-00-00-)" + h +
         R"(","type":"X5","version":"06.05","extVersion":"V6.5.0.1","dhcpIp":"{prefix}.77"})";
}

inline std::string Wmx(int host, const std::string& extra = "") {
  const std::string h = std::to_string(host);
  return R"({"family":"wmxos","ip":"{prefix}.)" + h + R"(","mac":"00-50-C2-00-00-)" + h +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.)" + h +
         R"(","MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0",)"
         R"("HOSTNAME":"press-)" +
         h + R"(","DHCP":0,"ETHPROT":0,"ADDR":")" + h + R"("})" + extra + "}";
}

// One controller namespace whose simulator plays all of them.
inline std::vector<TControllerHost> Segment(const std::vector<std::string>& controllers) {
  std::string list;
  for (const auto& c : controllers) list += (list.empty() ? "" : ",") + c;
  TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + list + "]}";
  return {host};
}

inline std::vector<std::string> Hosts(const std::string& prefix, const std::vector<int>& hosts) {
  std::vector<std::string> out;
  for (int h : hosts) out.push_back(prefix + "." + std::to_string(h));
  return out;
}

}  // namespace trelvix::testing
