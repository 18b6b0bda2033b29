// What the Apply command and the update sequences read from the parameter
// editor. The Qt editor implements it; tests and the command-line front end
// can hand in their own, so no sequence needs a widget.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trelvix::devices {

enum class TAddressField { IpAdr, NetMask, Gateway, RemoteHost };

class TEditorValues {
 public:
  virtual ~TEditorValues() = default;
  virtual bool DhcpChecked() const = 0;
  // The address field as dotted text; an empty or unreadable part reads as 0.
  virtual std::string AddressText(TAddressField field) const = 0;
  virtual std::array<std::uint8_t, 4> AddressOctets(TAddressField field) const = 0;
  virtual int LocalPort() const = 0;
  virtual std::string RemotePortText() const = 0;
  virtual std::string HostNameText() const = 0;
  virtual void SetHostNameText(const std::string& text) = 0;
  // 0 "UDP", 1 "TCP Server", 2 "TCP Client".
  virtual int EthProtocolIndex() const = 0;
  virtual bool EthProtocolVisible() const = 0;
};

}  // namespace trelvix::devices
