// How an IPv4 address field reads its text: part by part, an empty or
// unreadable part as 0, so the value is what the field shows. The widget
// and the plain editor share it, so both give the same octets for a row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelvix::devices {

using TOctets = std::array<std::uint8_t, 4>;

TOctets AddressOctetsOf(std::string_view text);
std::string DottedAddress(const TOctets& octets);

}  // namespace trelvix::devices
