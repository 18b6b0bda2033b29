// Giving an unreachable XPort controller a temporary address: a permanent
// ARP entry for its MAC, then a connection request to port 1 of the address,
// which the controller takes as its own.
#pragma once

#include <optional>
#include <string>

#include "arp/ArpCache.h"
#include "arp/MacAddressText.h"
#include "devices/DeviceTable.h"
#include "program/Prompt.h"

namespace trelvix::devices {

// The connection request to port 1. Any outcome is fine; it only has to end.
class TPortOneConnector {
 public:
  virtual ~TPortOneConnector() = default;
  virtual void Connect(const std::string& address) = 0;
};

// What the address field starts with, so the user only types the last
// octet: the first three octets of the adapter's network (netmask AND its
// directed broadcast address), each followed by a point, e.g. "192.168.1.".
// Nothing when the second or third octet is 0: the field keeps its value.
std::optional<std::string> TempIpPrefix(const std::string& netMask, const std::string& network);

enum class TTempIpOutcome {
  Assigned,    // entry written, connection attempted
  InvalidMac,  // "Invalid MAC address" shown
  ArpRefused,  // the cache refused the entry; its message shown
  Cancelled,   // the address is in use and the user kept it so
};

// The confirmation to ask before a controller is given an address that
// another controller of the list answers from: two devices at one address
// cannot both be reached, so the question names the other one (MAC and type).
// Nothing when no other listed controller has it.
std::optional<std::string> TempIpTakenQuestion(const TDeviceTable& listed,
                                               const arp::TMacBytes& mac,
                                               const std::string& addressText);

// The whole assignment: flushes the interface's cache first, whatever
// follows, then checks the MAC, asks before taking an address in use by a
// controller of `listed` (the last search's table; none: nothing to ask),
// writes the entry and sends the connection request, showing each failure
// through the prompt.
TTempIpOutcome AssignTempIp(const std::string& macText, const std::string& addressText,
                            int interfaceIndex, arp::TArpCache& arp, TPortOneConnector& connector,
                            program::TPrompt& prompt, const TDeviceTable* listed = nullptr);

}  // namespace trelvix::devices
