// A plan to start from: every controller a plan can write, in MAC order,
// given consecutive addresses from a first one, with a mask, gateway and host
// names if asked for. Addresses that stay taken are passed over: those of the
// controllers left out, of anything else heard, and this PC's.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devices/DeviceTable.h"

namespace trelvix::plan {

struct TTemplateRequest {
  std::string From;  // the first address to give
  std::optional<std::string> Netmask;
  std::optional<std::string> Gateway;
  std::optional<std::string> HostNamePrefix;  // WMX-OS controllers get prefix + number
};

struct TPlanTemplate {
  std::string Csv;
  // Controllers left out, each with why: the plan could not write them.
  std::vector<std::string> LeftOut;
};

// The CSV text, or why no template can be made (a bad request, too few
// addresses). pcAddress and pcNetmask: the adapter's.
std::variant<TPlanTemplate, std::string> MakePlanTemplate(const devices::TDeviceTable& table,
                                                          const TTemplateRequest& request,
                                                          const std::string& pcAddress,
                                                          const std::string& pcNetmask);

}  // namespace trelvix::plan
