// The broadcast frame that carries every JSON-RPC request and reply of the
// WMX-OS controllers: 0x02, sender MAC, receiver MAC, the JSON text of one
// object, 0x03. Requests are written here, exactly and compactly.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "arp/MacAddressText.h"
#include "devices/NetworkSettings.h"
#include "net/Datagram.h"

namespace trelvix::wmxos {

inline constexpr std::uint8_t kStartByte = 0x02;
inline constexpr std::uint8_t kEndByte = 0x03;
inline constexpr std::size_t kJsonOffset = 13;

// 17 characters, two hex digits at 1-based positions 3i+1 and 3i+2 (either
// separator, either case); any other length gives six 0xFF bytes.
arp::TMacBytes MacStrToBytes(const std::string& text);

// A JSON string literal: quote, backslash and solidus escaped, the control
// characters by name or \u, every character above 127 as \u with upper-case
// hex of its UTF-16 code units, so the text stays 7-bit ASCII.
std::string JsonString(const std::string& text);

// The request texts.
std::string ReadCfgJson(int sessionId);
std::string ResetCfgJson(int sessionId);
std::string WriteCfgJson(int sessionId, const devices::TNetworkSettings& settings);

// A frame that does not fit its request's buffer.
class EFrameTooLong : public std::length_error {
 public:
  using std::length_error::length_error;
};

// The whole frame; bufferSize is the request's buffer (100 or 300 bytes).
net::TBytes BuildFrame(const std::string& senderMac, const std::string& receiverMac,
                       const std::string& json, std::size_t bufferSize);

}  // namespace trelvix::wmxos
