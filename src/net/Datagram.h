// A datagram's bytes: owned while a request is built, viewed while a reply is read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trelvix::net {

using TBytes = std::vector<std::uint8_t>;
using TDatagram = std::span<const std::uint8_t>;

}  // namespace trelvix::net
