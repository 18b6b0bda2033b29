/*
 * Fills in the temporary-address field's prefix, builds the question to ask when another listed
 * controller already answers from the address, and runs the assignment itself. The assignment
 * flushes the cache, checks the MAC, asks, adds the ARP entry and then sends the port-1 request
 * through the connector. The cache, the connector and the prompt are all passed in, so the same
 * steps run against any implementation of them.
 */
#include "devices/TempIpAssignment.h"

#include "devices/ConflictGuard.h"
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
  // The octets are compared as text, so only an octet printed as exactly "0" stops the prefix.
  if (octet2 == "0" || octet3 == "0") return std::nullopt;
  return dotted.substr(0, third + 1);
}

std::optional<std::string> TempIpTakenQuestion(const TDeviceTable& listed,
                                               const arp::TMacBytes& mac,
                                               const std::string& addressText) {
  // As the table holds it, however it was typed.
  const std::optional<TOctets> address = ParseAddress(addressText);
  // A text that is no address cannot clash with a listed one, so there is nothing to ask.
  if (!address) return std::nullopt;
  const std::string own = arp::MacAddressText(mac);
  // The MAC text is used twice: as the controller being given the address, and in the action the
  // question names.
  return TakenAddressQuestion(listed, DottedAddress(*address), own, "assign it to " + own);
}

TTempIpOutcome AssignTempIp(const std::string& macText, const std::string& addressText,
                            int interfaceIndex, arp::TArpCache& arp, TPortOneConnector& connector,
                            program::TPrompt& prompt, const TDeviceTable* listed) {
  // The flush comes before every check, so an invalid MAC, a cancel or a refused entry still
  // leaves the interface's cache flushed.
  arp.Flush(interfaceIndex);
  const std::uint32_t address = net::InetAddr(addressText);
  const std::optional<arp::TMacBytes> mac = arp::ParseMacAddress(macText);
  if (!mac) {
    prompt.Message("Invalid MAC address");
    return TTempIpOutcome::InvalidMac;
  }
  if (listed) {
    if (auto question = TempIpTakenQuestion(*listed, *mac, addressText)) {
      // A declined question returns before the entry is written.
      if (!prompt.Confirm(*question)) return TTempIpOutcome::Cancelled;
    }
  }
  const arp::TArpResult result = arp.AddEntry(interfaceIndex, *mac, address);
  if (!result.Ok()) {
    // Missing rights get their own hint; any other refusal shows the cache's own text after a "\r"
    // line break.
    if (result.Code == arp::kArpAccessDenied) {
      prompt.Message("Insufficient rights, please start Trelvix with administrator rights");
    } else {
      prompt.Message("Cannot add address to ARP cache!\r" + result.Text);
    }
    return TTempIpOutcome::ArpRefused;
  }
  // The connector's outcome is not looked at: Assigned means the entry was written and the request
  // sent, not that the controller took the address.
  connector.Connect(addressText);
  return TTempIpOutcome::Assigned;
}

}  // namespace trelvix::devices
