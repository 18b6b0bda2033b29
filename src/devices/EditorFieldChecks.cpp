#include "devices/EditorFieldChecks.h"

namespace trelvix::devices {

std::optional<std::string> LocalPortError(int port) {
  if (port >= 1024) return std::nullopt;
  return kLocalPortRange;
}

std::optional<std::string> AddressExitError(TAddressField field, bool dhcp,
                                            const std::string& addressText) {
  if (dhcp || addressText != "0.0.0.0") return std::nullopt;
  if (field == TAddressField::IpAdr) return kIpAddressZero;
  if (field == TAddressField::NetMask) return kNetMaskZero;
  return std::nullopt;
}

}  // namespace trelvix::devices
