/*
 * Parses a whole decimal port: "80" gives 80, while "", "80x", "-1" and "65536" give nothing.
 */
#include "devices/PortNumber.h"

#include <charconv>

namespace trelvix::devices {

std::optional<int> ParsePortNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 65535) {
    return std::nullopt;
  }
  return value;
}

}  // namespace trelvix::devices
