// What Apply and Factory Defaults check before they touch a controller whose
// address is shared: a write to such an address reaches whichever device
// answers the PC's ARP request first, so the commands refuse and point to the
// temporary IP assignment, which reaches one controller by its MAC address.
// A MAC address heard from two addresses is refused as well: one of them is
// not the controller, and its values may be what the editor shows.
#pragma once

#include <optional>
#include <string>

#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"

namespace trelvix::devices {

// What a refusal says would have reached an unknown one of the devices.
enum class TGuardedCommand { Apply, FactoryDefaults };

// The refusal for the current row, or nothing when neither its address nor its
// MAC address is in conflict.
std::optional<std::string> ConflictRefusal(const TDeviceTable& table, TGuardedCommand command);

// "The MAC address ... answers from more than one IP address (...)": why a
// controller named by its MAC address cannot be told apart; nothing when it can.
std::optional<std::string> MacConflictText(const TAddressConflicts& conflicts,
                                           const std::string& mac);

// The confirmation to ask before address goes to the controller ownMac while
// another listed controller answers from it; goOn says what OK does ("apply
// it"). Nothing when no other controller has the address.
std::optional<std::string> TakenAddressQuestion(const TDeviceTable& table,
                                                const std::string& address,
                                                const std::string& ownMac,
                                                const std::string& goOn);

// The confirmation to ask before the editor's static address is given to the
// current row's controller while another listed controller answers from it;
// nothing when DHCP is on, the address is the row's own, or no one else has it.
std::optional<std::string> AddressTakenQuestion(const TEditorValues& editor,
                                                const TDeviceTable& table);

}  // namespace trelvix::devices
