// Editor values a test sets directly, for code that reads the editor.
#pragma once

#include <array>
#include <map>
#include <string>

#include "devices/EditorValues.h"

namespace trelvix::testing {

class TFakeEditor : public devices::TEditorValues {
 public:
  bool Dhcp = false;
  std::map<devices::TAddressField, std::array<std::uint8_t, 4>> Addresses;
  int Port = 10001;
  std::string RemotePort = "10001";
  std::string HostName;
  int Protocol = 0;
  bool ProtocolVisible = false;

  bool DhcpChecked() const override { return Dhcp; }
  std::string AddressText(devices::TAddressField f) const override {
    auto o = AddressOctets(f);
    return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." +
           std::to_string(o[3]);
  }
  std::array<std::uint8_t, 4> AddressOctets(devices::TAddressField f) const override {
    auto it = Addresses.find(f);
    return it == Addresses.end() ? std::array<std::uint8_t, 4>{} : it->second;
  }
  int LocalPort() const override { return Port; }
  std::string RemotePortText() const override { return RemotePort; }
  std::string HostNameText() const override { return HostName; }
  void SetHostNameText(const std::string& text) override { HostName = text; }
  int EthProtocolIndex() const override { return Protocol; }
  bool EthProtocolVisible() const override { return ProtocolVisible; }
};

}  // namespace trelvix::testing
