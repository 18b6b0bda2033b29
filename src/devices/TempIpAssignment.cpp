#include "devices/TempIpAssignment.h"

#include "net/IpText.h"

namespace trelvix::devices {

TTempIpOutcome AssignTempIp(const std::string& macText, const std::string& addressText,
                            int interfaceIndex, TArpCache& arp, TPortOneConnector& connector,
                            shell::TPrompt& prompt) {
  arp.Flush(interfaceIndex);
  const std::uint32_t address = net::InetAddr(addressText);
  const std::optional<TMacBytes> mac = ParseMacAddress(macText);
  if (!mac) {
    prompt.Message("Invalid MAC address");
    return TTempIpOutcome::InvalidMac;
  }
  const TArpResult result = arp.AddEntry(interfaceIndex, *mac, address);
  if (!result.Ok()) {
    if (result.Code == kArpAccessDenied) {
      prompt.Message("Insufficient rights, please start Trelvix with administrator rights");
    } else {
      prompt.Message("Cannot add address to ARP cache!\r" + result.Text);
    }
    return TTempIpOutcome::ArpRefused;
  }
  connector.Connect(addressText);
  return TTempIpOutcome::Assigned;
}

}  // namespace trelvix::devices
