// What the Apply command and the update sequences read from the parameter
// editor. The Qt editor implements it; tests and the command-line front end
// can hand in their own, so no sequence needs a widget.
#pragma once

#include <optional>
#include <string>

#include "devices/AddressOctets.h"

namespace trelvix::devices {

enum class TAddressField { IpAdr, NetMask, Gateway, RemoteHost };

class TEditorValues {
 public:
  virtual ~TEditorValues() = default;
  virtual bool DhcpChecked() const = 0;
  // The address field's text as it stands: what was typed, or what the row gave.
  virtual std::string AddressText(TAddressField field) const = 0;
  // The row's value when it was no address: the field was loaded empty and
  // shows it as such until the user types an address. Empty otherwise.
  virtual std::string ReportedNonAddress(TAddressField field) const = 0;
  virtual int LocalPort() const = 0;
  virtual std::string RemotePortText() const = 0;
  virtual std::string HostNameText() const = 0;
  virtual void SetHostNameText(const std::string& text) = 0;
  // 0 "UDP", 1 "TCP Server", 2 "TCP Client"; -1 while none is chosen (the
  // row reported a protocol the list does not have).
  virtual int EthProtocolIndex() const = 0;
  virtual bool EthProtocolVisible() const = 0;

  // The field's address; nothing unless its text is a whole address.
  std::optional<TOctets> Address(TAddressField field) const {
    return ParseAddress(AddressText(field));
  }
};

// The field's label, which its messages begin with.
std::string FieldLabel(TAddressField field);

}  // namespace trelvix::devices
