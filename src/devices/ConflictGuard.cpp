#include "devices/ConflictGuard.h"

namespace trelvix::devices {
namespace {

std::string Joined(const std::vector<TAddressHolder>& holders) {
  std::string text;
  for (const TAddressHolder& h : holders) {
    if (!text.empty()) text += ", ";
    text += HolderText(h);
  }
  return text;
}

}  // namespace

std::optional<std::string> ConflictRefusal(const TDeviceTable& table, TGuardedCommand command) {
  const std::string address = table.AsString(TField::IpAdr);
  if (!table.Conflicts().InConflict(address)) return std::nullopt;
  const char* outcome = command == TGuardedCommand::Apply ? "would get the new settings"
                                                          : "would be reset to factory defaults";
  return "The IP address " + address + " is used by more than one device (MAC addresses: " +
         Joined(table.Conflicts().HoldersOf(address)) + "), so it is not known which of them " +
         outcome + ". Nothing was sent.\n\rPlease assign a temp. IP-Address by MAC address " +
         "first (Search > Assign temp. IP-Address).";
}

std::optional<std::string> AddressTakenQuestion(const TEditorValues& editor,
                                                const TDeviceTable& table) {
  if (editor.DhcpChecked()) return std::nullopt;
  const std::optional<TOctets> typed = editor.Address(TAddressField::IpAdr);
  if (!typed) return std::nullopt;
  const std::string wanted = DottedAddress(*typed);
  const std::string ownMac = table.AsString(TField::MACAddress);
  if (wanted == table.AsString(TField::IpAdr)) return std::nullopt;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const TDeviceRow& row = table.Row(i);
    if (row.AsString(TField::IpAdr) != wanted || row.AsString(TField::MACAddress) == ownMac) {
      continue;
    }
    return "The IP address " + wanted + " is already used by the controller " +
           row.AsString(TField::MACAddress) + " (" + row.AsString(TField::Type) +
           ").\n\rTwo devices with one IP address cannot both be reached.\n\rIf you want to "
           "apply it all the same click \"OK\"";
  }
  return std::nullopt;
}

}  // namespace trelvix::devices
