/*
 * Reads a TEditorValues once into TNetworkSettings, giving nothing when an address field the write
 * needs holds no address.
 */
#include "devices/NetworkSettings.h"

#include <charconv>

#include "devices/EditorValues.h"
#include "devices/HostNameRule.h"

namespace trelvix::devices {
namespace {

// The whole text as a number, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters fail: "10001 " or "10001x" give nothing, as does the empty text.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TNetworkSettings> NetworkSettingsOf(const TEditorValues& editor) {
  TNetworkSettings s;
  s.Dhcp = editor.DhcpChecked();
  const auto ip = editor.Address(TAddressField::IpAdr);
  const auto mask = editor.Address(TAddressField::NetMask);
  const auto gateway = editor.Address(TAddressField::Gateway);
  const auto remoteHost = editor.Address(TAddressField::RemoteHost);
  // The remote host is needed in every case; the IP address, mask and gateway only with DHCP off,
  // so DHCP on with an unreadable gateway still gives settings.
  if (!remoteHost || (!s.Dhcp && (!ip || !mask || !gateway))) return std::nullopt;
  // With DHCP on the three are not written; they stay 0.0.0.0 here.
  if (!s.Dhcp) {
    s.IpAddress = *ip;
    s.NetMask = *mask;
    s.Gateway = *gateway;
  }
  s.RemoteHost = *remoteHost;
  s.LocalPort = editor.LocalPort();
  s.RemotePort = WholeNumber(editor.RemotePortText());
  s.HostName = TrimBlanks(editor.HostNameText());
  s.EthProtocolIndex = editor.EthProtocolIndex();
  s.EthProtocolShown = editor.EthProtocolVisible();
  return s;
}

}  // namespace trelvix::devices
