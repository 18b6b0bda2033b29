// Editor values a test sets directly, for code that reads the editor.
#pragma once

#include <array>
#include <map>
#include <string>

#include "devices/EditorValues.h"

namespace trelvix::testing {

// Each field stands in for one editor control, and each override returns it unchanged, except the
// address lookups.
class TFakeEditor : public devices::TEditorValues {
 public:
  bool Dhcp = false;
  std::map<devices::TAddressField, std::array<std::uint8_t, 4>> Addresses;
  // A field's text as typed, in place of its address above.
  std::map<devices::TAddressField, std::string> Typed;
  std::map<devices::TAddressField, std::string> Reported;
  int Port = 10001;
  std::string RemotePort = "10001";
  std::string HostName;
  int Protocol = 0;
  bool ProtocolVisible = false;

  bool DhcpChecked() const override { return Dhcp; }
  std::string AddressText(devices::TAddressField f) const override {
    // Typed text wins over Addresses, so a test can enter malformed text. A field in neither map
    // reads as a default TOctets rendered by DottedAddress.
    if (auto typed = Typed.find(f); typed != Typed.end()) return typed->second;
    auto it = Addresses.find(f);
    return devices::DottedAddress(it == Addresses.end() ? devices::TOctets{} : it->second);
  }
  std::string ReportedNonAddress(devices::TAddressField f) const override {
    auto it = Reported.find(f);
    // Fields with no entry report an empty string.
    return it == Reported.end() ? std::string() : it->second;
  }
  int LocalPort() const override { return Port; }
  std::string RemotePortText() const override { return RemotePort; }
  std::string HostNameText() const override { return HostName; }
  // The only setter, so code that writes the host name can be checked through HostName.
  void SetHostNameText(const std::string& text) override { HostName = text; }
  int EthProtocolIndex() const override { return Protocol; }
  bool EthProtocolVisible() const override { return ProtocolVisible; }
};

}  // namespace trelvix::testing
