// The one way every front end and field reads an IPv4 address: four decimal
// numbers 0..255 joined by three points, and nothing else. A text that is not
// that is no address at all; it is never completed or clamped into one, so
// nothing the technician did not type (or the controller did not report) is
// ever written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix::devices {

using TOctets = std::array<std::uint8_t, 4>;

// Each part one to three ASCII digits (leading zeros read as decimal);
// no signs, blanks, empty parts, or more or fewer than four parts.
std::optional<TOctets> ParseAddress(std::string_view text);
std::string DottedAddress(const TOctets& octets);

// The octets as one number, first octet most significant.
std::uint32_t AddressValue(const TOctets& octets);

}  // namespace trelvix::devices
