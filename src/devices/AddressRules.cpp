/*
 * Checks IPv4 addresses before they are written or used, and returns a sentence asking for a
 * change, or nullopt when the address passes. The address class is checked first, then the network
 * and broadcast edges of the subnet, and for a host also the PC's own address. A text that does
 * not parse gets its own message, which depends on whether something was typed or only reported.
 * Reported text is cut to a bounded length before it is shown.
 */
#include "devices/AddressRules.h"

namespace trelvix::devices {
namespace {

int HostBits(const TOctets& mask) {
  const std::uint32_t value = AddressValue(mask);
  int n = 0;
  while (n < 32 && !(value & (std::uint32_t{1} << n))) ++n;
  return n;
}

std::string Refused(const std::string& label, const TOctets& address, const std::string& what) {
  return label + " " + DottedAddress(address) + " is " + what + ". Please change it!";
}

// The rules that hold for any address one device answers from or is reached at.
std::optional<std::string> ClassError(const std::string& label, const TOctets& a) {
  if (a[0] == 0) return Refused(label, a, "not a device address (0.x.x.x)");
  if (a[0] == 127) return Refused(label, a, "a loopback address");
  if (a[0] >= 224 && a[0] <= 239) return Refused(label, a, "a multicast address");
  if (AddressValue(a) == 0xFFFFFFFFu) return Refused(label, a, "the broadcast address");
  if (a[0] >= 240) return Refused(label, a, "a reserved address (240 and above)");
  return std::nullopt;
}

std::optional<std::string> SubnetEdgeError(const std::string& label, const TOctets& address,
                                           const TSubnet& subnet) {
  // Edges are checked only for contiguous masks; any other mask passes here.
  if (!IsContiguousMask(subnet.Mask)) return std::nullopt;
  const int hostBits = HostBits(subnet.Mask);
  // A /31 or /32 has no network or broadcast address of its own.
  if (hostBits < 2 || hostBits == 32) return std::nullopt;
  const std::uint32_t mask = AddressValue(subnet.Mask);
  const std::uint32_t network = AddressValue(subnet.Address) & mask;
  const std::uint32_t value = AddressValue(address);
  const std::string within = " of its subnet (netmask " + DottedAddress(subnet.Mask) + ")";
  if (value == network) return Refused(label, address, "the network address" + within);
  if (value == (network | ~mask)) return Refused(label, address, "the broadcast address" + within);
  return std::nullopt;
}

// What a controller reported can be of any length; a message shows its start.
std::string Shortened(const std::string& reported) {
  constexpr std::size_t kShown = 40;
  if (reported.size() <= kShown) return reported;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(reported[cut]) & 0xC0) == 0x80) --cut;
  return reported.substr(0, cut) + "...";
}

}  // namespace

bool IsContiguousMask(const TOctets& mask) {
  const std::uint32_t value = AddressValue(mask);
  const std::uint32_t inverted = ~value;
  // The zeros below the ones form 2^n - 1.
  return (inverted & (inverted + 1)) == 0;
}

std::optional<std::string> HostAddressError(const std::string& label, const TOctets& address,
                                            const std::optional<TOctets>& mask,
                                            const std::string& pcAddress) {
  if (auto error = ClassError(label, address)) return error;
  if (mask) {
    // The subnet is taken from the address itself together with the given mask.
    if (auto error = SubnetEdgeError(label, address, TSubnet{address, *mask})) return error;
  }
  // Compared as dotted text; an empty pcAddress skips this check.
  if (!pcAddress.empty() && DottedAddress(address) == pcAddress) {
    return Refused(label, address, "this PC's own address");
  }
  return std::nullopt;
}

std::optional<std::string> PeerAddressError(const std::string& label, const TOctets& address,
                                            const std::optional<TSubnet>& subnet) {
  // An all-zero peer address passes without any check.
  if (AddressValue(address) == 0) return std::nullopt;
  if (auto error = ClassError(label, address)) return error;
  if (subnet) return SubnetEdgeError(label, address, *subnet);
  return std::nullopt;
}

std::string NotAnAddressError(const std::string& label, const std::string& typed,
                              const std::string& reported) {
  if (typed.empty() && !reported.empty()) {
    return label + " the controller reported \"" + Shortened(reported) +
           "\", which is not an address. Please enter the address to write!";
  }
  if (typed.empty()) return label + " no address given. Please enter one!";
  return label + " \"" + typed +
         "\" is not a complete address. Please enter four numbers from 0 to 255, separated by "
         "points!";
}

std::optional<std::string> TempAddressError(const std::string& typed, const std::string& pcAddress,
                                            const std::string& pcMask) {
  static const std::string kLabel = "Temp. IP-Address:";
  const std::optional<TOctets> address = ParseAddress(typed);
  // Nothing was reported here, so the message is either "no address given" or "not a complete
  // address".
  if (!address) return NotAnAddressError(kLabel, typed, {});
  // A pcMask that does not parse gives no mask, and the subnet-edge check is skipped.
  return HostAddressError(kLabel, *address, ParseAddress(pcMask), pcAddress);
}

std::string NotAnAddressShown(const std::string& reported) {
  return "(not an address: " + Shortened(reported) + ")";
}

}  // namespace trelvix::devices
