/*
 * Builds the sentences said when a command is ended from outside after a write went out: which
 * controller at which address got what. Each report starts with SentTo and ends with AnswersAt,
 * which starts a new line saying where the controller may answer now.
 */
#include "cli/WriteReport.h"

#include <array>

namespace trelvix::cli {
namespace {

std::string SentTo(const std::string& mac, const std::string& address) {
  return "Sent to the controller " + mac + " at " + address + ": ";
}

std::string AnswersAt(const std::string& where) {
  return "\nIt may now answer at " + where + "; search to see.";
}

}  // namespace

std::string SentSettingsReport(const std::string& mac, const std::string& address,
                               const devices::TNetworkSettings& s, bool wmx) {
  using devices::DottedAddress;
  std::string text = SentTo(mac, address);
  // With DHCP on the IP address is left out, and the place to answer names the DHCP server instead
  // of an address.
  text += s.Dhcp ? "DHCP on" : "DHCP off, IP address " + DottedAddress(s.IpAddress);
  text += ", netmask " + DottedAddress(s.NetMask) + ", gateway " + DottedAddress(s.Gateway) +
          ", remote host " + DottedAddress(s.RemoteHost) + ", local port " +
          std::to_string(s.LocalPort) + ", remote port " +
          (s.RemotePort ? std::to_string(*s.RemotePort) : std::string("as the local port"));
  if (wmx) text += ", host name \"" + s.HostName + "\"";
  static constexpr std::array<const char*, 3> kProtocols{"UDP", "TCP Server", "TCP Client"};
  // The protocol is named only when it is shown and its index is 0 to 2; any other index leaves it
  // out.
  if (s.EthProtocolShown && s.EthProtocolIndex >= 0 && s.EthProtocolIndex < 3) {
    text += std::string(", protocol ") + kProtocols[static_cast<std::size_t>(s.EthProtocolIndex)];
  }
  return text + "." +
         AnswersAt(s.Dhcp ? "an address its DHCP server gives it" : DottedAddress(s.IpAddress));
}

std::string SentDefaultRecordsReport(const std::string& mac, const std::string& address,
                                     int lowest) {
  std::string text = SentTo(mac, address) + "the factory-default setup record";
  // E.g. lowest 5 gives "records 7 down to 5"; lowest 7 or above gives "record 7".
  text += lowest < 7 ? "s 7 down to " + std::to_string(lowest) : std::string(" 7");
  if (lowest == 0) text += " (record 0 with the controller's own network settings)";
  // The controller is still expected at the address the records were sent to.
  return text + "." + AnswersAt(address);
}

std::string SentResetReport(const std::string& mac, const std::string& address,
                            const std::string& factoryAddress) {
  return SentTo(mac, address) + "the reset to factory defaults." + AnswersAt(factoryAddress);
}

}  // namespace trelvix::cli
