/*
 * Holds the editor's field checks: a lone check of the local port, a check of a zero address when
 * its field is left, and FirstFieldRefusal, which walks the fields in a fixed order and returns
 * the first failure with the field it belongs to. That order is: each carried address must parse;
 * then, without DHCP, zero IP or mask, a contiguous mask, the host address against the mask and PC
 * address, and the gateway in the subnet; then the remote host, the local port, and the host name
 * when asked.
 */
#include "devices/EditorFieldChecks.h"

#include "devices/AddressRules.h"
#include "devices/HostNameRule.h"

namespace trelvix::devices {
namespace {

TEditorField EditorField(TAddressField field) {
  switch (field) {
    case TAddressField::IpAdr:
      return TEditorField::IpAdr;
    case TAddressField::NetMask:
      return TEditorField::NetMask;
    case TAddressField::Gateway:
      return TEditorField::Gateway;
    case TAddressField::RemoteHost:
      // RemoteHost leaves the switch, so that a value outside the enum also reaches the final
      // return.
      break;
  }
  return TEditorField::RemoteHost;
}

bool IsZero(const TOctets& o) {
  return AddressValue(o) == 0;
}

}  // namespace

std::string FieldLabel(TAddressField field) {
  switch (field) {
    case TAddressField::IpAdr:
      return "IP-Address:";
    case TAddressField::NetMask:
      return "Netmask:";
    case TAddressField::Gateway:
      return "Gateway:";
    case TAddressField::RemoteHost:
      break;
  }
  return "Remote Host:";
}

std::optional<std::string> LocalPortError(int port) {
  if (port >= 1024) return std::nullopt;
  return kLocalPortRange;
}

std::optional<std::string> AddressExitError(TAddressField field, bool dhcp,
                                            const std::string& addressText) {
  const std::optional<TOctets> address = ParseAddress(addressText);
  // Text that is no address gets no message here; FirstFieldRefusal reports it.
  if (dhcp || !address || !IsZero(*address)) return std::nullopt;
  if (field == TAddressField::IpAdr) return kIpAddressZero;
  if (field == TAddressField::NetMask) return kNetMaskZero;
  return std::nullopt;
}

std::optional<TFieldRefusal> FirstFieldRefusal(const TEditorValues& editor,
                                               const TFieldCheckContext& context) {
  using F = TAddressField;
  const bool dhcp = editor.DhcpChecked();
  for (F field : {F::IpAdr, F::NetMask, F::Gateway, F::RemoteHost}) {
    // With DHCP only the remote host must parse, because the other three are not written.
    if (dhcp && field != F::RemoteHost) continue;
    if (!editor.Address(field)) {
      return TFieldRefusal{EditorField(field),
                           NotAnAddressError(FieldLabel(field), editor.AddressText(field),
                                             editor.ReportedNonAddress(field))};
    }
  }
  std::optional<TSubnet> subnet;
  if (!dhcp) {
    // Both addresses parse here, because the loop returned on any field that did not.
    const TOctets ip = *editor.Address(F::IpAdr);
    const TOctets mask = *editor.Address(F::NetMask);
    if (IsZero(ip) || IsZero(mask)) {
      // When both are zero, the IP field is named.
      return TFieldRefusal{IsZero(ip) ? TEditorField::IpAdr : TEditorField::NetMask,
                           kApplyZeroAddress};
    }
    if (!IsContiguousMask(mask)) return TFieldRefusal{TEditorField::NetMask, kInvalidNetmask};
    if (auto error = HostAddressError(FieldLabel(F::IpAdr), ip, mask, context.PcAddress)) {
      return TFieldRefusal{TEditorField::IpAdr, *error};
    }
    // The subnet is set only without DHCP, so under DHCP the remote host is judged with no subnet.
    subnet = TSubnet{ip, mask};
    if (auto error = PeerAddressError(FieldLabel(F::Gateway), *editor.Address(F::Gateway), subnet)) {
      return TFieldRefusal{TEditorField::Gateway, *error};
    }
  }
  if (auto error =
          PeerAddressError(FieldLabel(F::RemoteHost), *editor.Address(F::RemoteHost), subnet)) {
    return TFieldRefusal{TEditorField::RemoteHost, *error};
  }
  if (auto error = LocalPortError(editor.LocalPort())) {
    return TFieldRefusal{TEditorField::LocalPort, *error};
  }
  // The host name is checked only when the context asks for it.
  if (context.CheckHostName) {
    if (auto error = HostNameError(editor.HostNameText())) {
      return TFieldRefusal{TEditorField::HostName, *error};
    }
  }
  return std::nullopt;
}

}  // namespace trelvix::devices
