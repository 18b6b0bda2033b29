#include "devices/NetworkSettings.h"

#include <charconv>

#include "devices/EditorValues.h"

namespace trelvix::devices {
namespace {

// The whole text as a number, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

TNetworkSettings NetworkSettingsOf(const TEditorValues& editor) {
  TNetworkSettings s;
  s.Dhcp = editor.DhcpChecked();
  s.IpAddress = editor.AddressOctets(TAddressField::IpAdr);
  s.NetMask = editor.AddressOctets(TAddressField::NetMask);
  s.Gateway = editor.AddressOctets(TAddressField::Gateway);
  s.RemoteHost = editor.AddressOctets(TAddressField::RemoteHost);
  s.LocalPort = editor.LocalPort();
  s.RemotePort = WholeNumber(editor.RemotePortText());
  s.HostName = editor.HostNameText();
  s.EthProtocolIndex = editor.EthProtocolIndex();
  s.EthProtocolShown = editor.EthProtocolVisible();
  return s;
}

}  // namespace trelvix::devices
