// Setup record 0: the 120 bytes that hold an XPort's network parameters.
// Decoding reads what the table shows; encoding writes the editor's values
// into a copy and leaves every other byte exactly as the controller sent it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/EditorValues.h"

namespace trelvix::xport {

struct TSetupValues {
  bool Dhcp = false;
  std::string Netmask;
  std::string StoredIP;
  int LocalPort = 0;
  int RemotePort = 0;
  std::string Gateway;
  std::string RemoteHost;
};

TSetupValues DecodeSetupRecord(std::span<const std::uint8_t> record);

// The bytes of the network parameters: 0-3, 6, 12-15, 20-23, 24-27.
bool IsNetworkParameterByte(std::size_t offset);

// The editor's values written into a copy of the record; nothing when the
// netmask's one bits do not run contiguously from the top. Bytes 28 and 29
// change only while the protocol selector is shown.
std::optional<std::vector<std::uint8_t>> EncodeSetupRecord(std::span<const std::uint8_t> record,
                                                           const devices::TEditorValues& editor);

}  // namespace trelvix::xport
