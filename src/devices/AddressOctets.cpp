/*
 * Reads dotted IPv4 text strictly into four octets, writes octets back as dotted text, and packs
 * them into one 32-bit number.
 */
#include "devices/AddressOctets.h"

namespace trelvix::devices {

std::optional<TOctets> ParseAddress(std::string_view text) {
  TOctets octets{};
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const std::size_t dot = text.find('.');
    const bool last = i + 1 == octets.size();
    // Three points exactly: the last part runs to the end, the others to a point.
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const std::string_view part = text.substr(0, dot);
    // With at most three digits the value cannot pass 999, so the int cannot overflow; "256"
    // passes this check and is refused below.
    if (part.empty() || part.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    octets[i] = static_cast<std::uint8_t>(value);
    if (!last) text.remove_prefix(dot + 1);
  }
  return octets;
}

std::string DottedAddress(const TOctets& o) {
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." +
         std::to_string(o[3]);
}

std::uint32_t AddressValue(const TOctets& o) {
  return std::uint32_t{o[0]} << 24 | std::uint32_t{o[1]} << 16 | std::uint32_t{o[2]} << 8 | o[3];
}

}  // namespace trelvix::devices
