#pragma once
// A port as a person types it: decimal digits only, 0..65535.
#include <optional>
#include <string_view>

namespace trelvix::devices {

std::optional<int> ParsePortNumber(std::string_view text);

}  // namespace trelvix::devices
