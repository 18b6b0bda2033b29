#include "devices/TempIpAssignment.h"

#include "net/IpText.h"

namespace trelvix::devices {

std::optional<std::string> TempIpPrefix(const std::string& netMask, const std::string& network) {
  const std::uint32_t address = net::InetAddr(netMask) & net::InetAddr(network);
  const std::string dotted = net::InetNtoa(address);
  const std::string::size_type first = dotted.find('.');
  const std::string::size_type second = dotted.find('.', first + 1);
  const std::string::size_type third = dotted.find('.', second + 1);
  const std::string octet2 = dotted.substr(first + 1, second - first - 1);
  const std::string octet3 = dotted.substr(second + 1, third - second - 1);
  if (octet2 == "0" || octet3 == "0") return std::nullopt;
  return dotted.substr(0, third + 1);
}

std::optional<std::string> TempIpTakenQuestion(const TDeviceTable& listed,
                                               const arp::TMacBytes& mac,
                                               const std::string& addressText) {
  // As the table holds it, however it was typed.
  const std::string address = net::InetNtoa(net::InetAddr(addressText));
  const std::string own = arp::MacAddressText(mac);
  for (std::size_t i = 0; i < listed.RecordCount(); ++i) {
    const TDeviceRow& row = listed.Row(i);
    if (row.AsString(TField::IpAdr) != address || row.AsString(TField::MACAddress) == own) {
      continue;
    }
    return "The IP address " + address + " is already used by the controller " +
           row.AsString(TField::MACAddress) + " (" + row.AsString(TField::Type) +
           ").\n\rTwo devices with one IP address cannot both be reached.\n\rIf you want to "
           "assign it to " + own + " all the same click \"OK\"";
  }
  return std::nullopt;
}

TTempIpOutcome AssignTempIp(const std::string& macText, const std::string& addressText,
                            int interfaceIndex, arp::TArpCache& arp, TPortOneConnector& connector,
                            program::TPrompt& prompt, const TDeviceTable* listed) {
  arp.Flush(interfaceIndex);
  const std::uint32_t address = net::InetAddr(addressText);
  const std::optional<arp::TMacBytes> mac = arp::ParseMacAddress(macText);
  if (!mac) {
    prompt.Message("Invalid MAC address");
    return TTempIpOutcome::InvalidMac;
  }
  if (listed) {
    if (auto question = TempIpTakenQuestion(*listed, *mac, addressText)) {
      if (!prompt.Confirm(*question)) return TTempIpOutcome::Cancelled;
    }
  }
  const arp::TArpResult result = arp.AddEntry(interfaceIndex, *mac, address);
  if (!result.Ok()) {
    if (result.Code == arp::kArpAccessDenied) {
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
