// A MAC address as the program writes it: six hexadecimal pairs joined by "-".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace trelvix::arp {

using TMacBytes = std::array<std::uint8_t, 6>;

// The six bytes of "XX-XX-XX-XX-XX-XX" (any case), or nothing when the text
// is not 17 characters, a "-" is missing or a pair is not hexadecimal.
std::optional<TMacBytes> ParseMacAddress(const std::string& text);

// "00-20-4A-12-34-56": the one way every part of the program writes a MAC.
std::string MacAddressText(std::span<const std::uint8_t, 6> mac);

}  // namespace trelvix::arp
