/*
 * Builds the WMX-OS broadcast requests: MAC text parsed to six bytes, text escaped into 7-bit JSON
 * literals, and readcfg, resetcfg and writecfg as compact JSON-RPC 2.0 objects with members in
 * fixed order, then wrapped between start byte, both MACs and end byte.
 */
#include "wmxos/BroadcastFrame.h"

#include <cstdio>

#include "devices/Utf8Text.h"

namespace trelvix::wmxos {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any other character reads as 0, so a malformed digit gives a zero nibble rather than an error.
  return 0;
}

std::string Member(const char* name, const std::string& value) {
  return std::string("\"") + name + "\":" + value;
}

}  // namespace

arp::TMacBytes MacStrToBytes(const std::string& text) {
  arp::TMacBytes bytes;
  bytes.fill(0xFF);
  // Separators are never checked: for "00:1A:2B:3C:4D:5E" the pairs at 0-1, 3-4 up to 15-16 give
  // 00 1A 2B 3C 4D 5E.
  if (text.size() != 17) return bytes;
  for (std::size_t i = 0; i < 6; ++i) {
    bytes[i] = static_cast<std::uint8_t>(HexValue(text[3 * i]) * 16 + HexValue(text[3 * i + 1]));
  }
  return bytes;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  auto escape = [&out](std::uint32_t unit) {
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit & 0xFFFF));
    out += escaped;
  };
  for (std::size_t i = 0; i < text.size();) {
    // NextCharacter has to advance i, as the loop has no increment of its own; the switch works on
    // the values it returns.
    std::uint32_t cp = devices::NextCharacter(text, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (cp >= 32 && cp <= 127) {
          out += static_cast<char>(cp);
        } else if (cp > 0xFFFF) {  // two UTF-16 code units
          // Example: U+1F600 minus 0x10000 is 0xF600, giving D800 + 3D = D83D and DC00 + 200 =
          // DE00.
          cp -= 0x10000;
          escape(0xD800 + (cp >> 10));
          escape(0xDC00 + (cp & 0x3FF));
        } else {
          escape(cp);
        }
    }
  }
  return out + "\"";
}

std::string ReadCfgJson(int sessionId) {
  return "{" + Member("jsonrpc", "\"2.0\"") + "," + Member("method", "\"readcfg\"") + "," +
         Member("id", std::to_string(sessionId)) + "}";
}

std::string ResetCfgJson(int sessionId) {
  return "{" + Member("jsonrpc", "\"2.0\"") + "," + Member("method", "\"resetcfg\"") + "," +
         Member("id", std::to_string(sessionId)) + "}";
}

std::string WriteCfgJson(int sessionId, const devices::TNetworkSettings& settings) {
  using devices::DottedAddress;
  std::string params = "{" + Member("DHCP", settings.Dhcp ? "1" : "0");
  // With DHCP on, address, mask and gateway are left out entirely.
  if (!settings.Dhcp) {
    params += "," + Member("IPADDR", JsonString(DottedAddress(settings.IpAddress)));
    params += "," + Member("MASK", JsonString(DottedAddress(settings.NetMask)));
    params += "," + Member("GATEWAY", JsonString(DottedAddress(settings.Gateway)));
  }
  params += "," + Member("HOST", JsonString(DottedAddress(settings.RemoteHost)));
  params += "," + Member("PORT", std::to_string(settings.LocalPort));
  params += "," + Member("HOSTNAME", JsonString(settings.HostName));
  const int protocol = settings.EthProtocolIndex;
  // Any other index, or a hidden field, leaves ETHPROT out instead of sending it.
  if (settings.EthProtocolShown && protocol >= 0 && protocol <= 2) {
    params += "," + Member("ETHPROT", std::to_string(protocol));
  }
  params += "}";
  return "{" + Member("jsonrpc", "\"2.0\"") + "," + Member("method", "\"writecfg\"") + "," +
         Member("params", params) + "," + Member("id", std::to_string(sessionId)) + "}";
}

net::TBytes BuildFrame(const std::string& senderMac, const std::string& receiverMac,
                       const std::string& json, std::size_t bufferSize) {
  // The offset of 13 is the start byte and two six-byte MACs, and the 1 is the end byte, so a
  // 100-byte buffer allows at most 86 bytes of JSON.
  if (kJsonOffset + json.size() + 1 > bufferSize) {
    throw EFrameTooLong("JSON text of " + std::to_string(json.size()) +
                        " bytes does not fit the frame buffer of " + std::to_string(bufferSize));
  }
  net::TBytes frame;
  frame.reserve(kJsonOffset + json.size() + 1);
  frame.push_back(kStartByte);
  for (auto b : MacStrToBytes(senderMac)) frame.push_back(b);
  for (auto b : MacStrToBytes(receiverMac)) frame.push_back(b);
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(kEndByte);
  return frame;
}

}  // namespace trelvix::wmxos
