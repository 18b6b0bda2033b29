// IPv4 addresses as dotted text and back, and byte-order helpers, without
// pulling a platform's socket headers into the code that uses them.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelvix::net {

inline constexpr std::uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;

// Dotted text -> address in network byte order, as inet_addr reads it
// (short and octal/hex forms included); text that is no address gives all ones.
std::uint32_t InetAddr(std::string_view text);

// Address in network byte order -> dotted decimal, as inet_ntoa writes it.
std::string InetNtoa(std::uint32_t addrNet);

constexpr std::uint16_t HostToNet16(std::uint16_t v) {
  return std::endian::native == std::endian::little
             ? static_cast<std::uint16_t>((v << 8) | (v >> 8))
             : v;
}
constexpr std::uint16_t NetToHost16(std::uint16_t v) {
  return HostToNet16(v);
}
constexpr std::uint32_t HostToNet32(std::uint32_t v) {
  return std::endian::native == std::endian::little
             ? ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24)
             : v;
}
constexpr std::uint32_t NetToHost32(std::uint32_t v) {
  return HostToNet32(v);
}

}  // namespace trelvix::net
