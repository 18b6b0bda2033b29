/*
 * Builds the refusals and questions that Apply and Factory Defaults show when a listed address or
 * MAC address is shared. ConflictRefusal checks the row's address first and only then its MAC
 * address, so a row with both conflicts gets the address refusal. TakenAddressQuestion scans the
 * table's rows, and AddressTakenQuestion feeds it the editor's typed static address. Every
 * function only returns text; the caller decides whether to show it and whether to stop.
 */
#include "devices/ConflictGuard.h"

namespace trelvix::devices {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Names at most kHoldersNamed holders, then adds one MoreText entry for the rest. For example, 5
// holders with 3 named give three names followed by MoreText(2).
std::string HoldersText(const TAddressConflicts& conflicts, const std::string& address) {
  std::vector<std::string> names;
  for (const TAddressHolder& h : conflicts.HoldersOf(address, kHoldersNamed)) {
    names.push_back(HolderText(h));
  }
  const std::size_t count = conflicts.HolderCount(address);
  if (count > names.size()) names.push_back(MoreText(count - names.size()));
  return Joined(names);
}

}  // namespace

std::optional<std::string> MacConflictText(const TAddressConflicts& conflicts,
                                           const std::string& mac) {
  if (!conflicts.MacInConflict(mac)) return std::nullopt;
  return "The MAC address " + mac + " answers from more than one IP address (" +
         Joined(conflicts.OtherAddresses(mac, "")) +
         "): another device claims to be this controller, and it is not known which of them "
         "is. Nothing was sent.";
}

std::optional<std::string> ConflictRefusal(const TDeviceTable& table, TGuardedCommand command) {
  const std::string address = table.AsString(TField::IpAdr);
  // A shared address returns the address refusal below, so the MAC check is reached only when the
  // address itself is held by one device.
  if (!table.Conflicts().InConflict(address)) {
    // The values shown may be the other device's, and what is sent to this
    // address may not reach the controller the MAC address names.
    if (auto text = MacConflictText(table.Conflicts(), table.AsString(TField::MACAddress))) {
      return *text + "\n\rPlease find the device that answers with this MAC address and "
                     "remove it from the network, then search again.";
    }
    return std::nullopt;
  }
  // The two commands share one message; only this phrase says what would have reached an unknown
  // device.
  const char* outcome = command == TGuardedCommand::Apply ? "would get the new settings"
                                                          : "would be reset to factory defaults";
  return "The IP address " + address + " is used by more than one device (MAC addresses: " +
         HoldersText(table.Conflicts(), address) + "), so it is not known which of them " +
         outcome + ". Nothing was sent.\n\rPlease assign a temp. IP-Address by MAC address " +
         "first (Search > Assign temp. IP-Address).";
}

std::optional<std::string> TakenAddressQuestion(const TDeviceTable& table,
                                                const std::string& address,
                                                const std::string& ownMac,
                                                const std::string& goOn) {
  // The first other row with the address decides the text. Rows of ownMac are skipped, so the
  // controller's own row never counts against it.
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const TDeviceRow& row = table.Row(i);
    if (row.AsString(TField::IpAdr) != address || row.AsString(TField::MACAddress) == ownMac) {
      continue;
    }
    return "The IP address " + address + " is already used by the controller " +
           row.AsString(TField::MACAddress) + " (" + row.AsString(TField::Type) +
           ").\n\rTwo devices with one IP address cannot both be reached.\n\rIf you want to " +
           goOn + " all the same click \"OK\"";
  }
  return std::nullopt;
}

std::optional<std::string> AddressTakenQuestion(const TEditorValues& editor,
                                                const TDeviceTable& table) {
  // With DHCP on, or with no whole address typed, there is no address to compare, so nothing is
  // asked.
  if (editor.DhcpChecked()) return std::nullopt;
  const std::optional<TOctets> typed = editor.Address(TAddressField::IpAdr);
  if (!typed) return std::nullopt;
  const std::string wanted = DottedAddress(*typed);
  // Keeping the row's current address moves nothing, so no question is asked even if that address
  // is shared.
  if (wanted == table.AsString(TField::IpAdr)) return std::nullopt;
  return TakenAddressQuestion(table, wanted, table.AsString(TField::MACAddress), "apply it");
}

}  // namespace trelvix::devices
