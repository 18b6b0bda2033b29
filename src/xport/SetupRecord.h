// Setup record 0: the 120 bytes that hold an XPort's network parameters.
// Decoding reads the network settings the table shows; encoding writes
// settings into a copy and leaves every other byte exactly as the controller
// sent it, so a record read and written back unchanged is the same record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devices/NetworkSettings.h"

namespace trelvix::xport {

// The record holds no host name and its connection mode is not read back:
// the protocol selector stays hidden (index -1), so encoding keeps bytes 28
// and 29 as they are.
devices::TNetworkSettings DecodeSetupRecord(std::span<const std::uint8_t> record);

// The bytes of the network parameters: 0-3, 6, 12-15, 20-23, 24-27.
bool IsNetworkParameterByte(std::size_t offset);

// The settings written into a copy of the record; nothing when the netmask's
// one bits do not run contiguously from the top. Bytes 28 and 29 change only
// while the protocol selector is shown.
std::optional<std::vector<std::uint8_t>> EncodeSetupRecord(
    std::span<const std::uint8_t> record, const devices::TNetworkSettings& settings);

}  // namespace trelvix::xport
