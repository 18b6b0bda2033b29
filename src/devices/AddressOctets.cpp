#include "devices/AddressOctets.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace trelvix::devices {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A part as the address field has always read it: ASCII blanks around it, one
// optional sign, decimal digits within a 32-bit integer, nothing else. The
// text ends at a zero byte, as a C string would.
std::optional<int> PartValue(std::string_view part) {
  part = part.substr(0, part.find('\0'));
  while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
  while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
  bool negative = false;
  if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
    negative = part.front() == '-';
    part.remove_prefix(1);
  }
  if (part.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

TOctets AddressOctetsOf(std::string_view text) {
  TOctets octets{};
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const std::size_t dot = text.find('.');
    const std::optional<int> value = PartValue(text.substr(0, dot));
    octets[i] = value ? static_cast<std::uint8_t>(std::clamp(*value, 0, 255)) : 0;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return octets;
}

std::string DottedAddress(const TOctets& o) {
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." +
         std::to_string(o[3]);
}

}  // namespace trelvix::devices
