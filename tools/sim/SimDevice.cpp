/*
 * Converts MAC and IPv4 addresses to and from text with strict, hand-written formats. It also
 * moves a controller to a new address and reports what changed. The parsers return nullopt instead
 * of throwing.
 */
#include "sim/SimDevice.h"

namespace trelvix::sim {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<TMac> ParseMac(const std::string& text) {
  // Six pairs of hex digits sit at offsets 0, 3, …, 15, with the separator at 2, 5, …, 14.
  if (text.size() != 17) return std::nullopt;
  // One separator throughout: a text mixing '-' and ':' is more likely a typo
  // in a test's set-up than a MAC anyone meant.
  const char separator = text[2];
  if (separator != '-' && separator != ':') return std::nullopt;
  TMac mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const std::size_t at = i * 3;
    if (i > 0 && text[at - 1] != separator) return std::nullopt;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Example: "4A" gives 4 * 16 + 10 = 74. Upper- and lower-case digits both work.
    mac[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return mac;
}

std::string MacText(const TMac& mac) {
  // Output is always upper case and '-' separated, whatever form was parsed.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0) text += '-';
    text += kDigits[mac[i] >> 4];
    text += kDigits[mac[i] & 0x0F];
  }
  return text;
}

std::optional<TIpv4> ParseIpv4(const std::string& text) {
  TIpv4 ip{};
  std::size_t pos = 0;
  for (std::size_t octet = 0; octet < ip.size(); ++octet) {
    if (octet > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    int value = 0;
    std::size_t digits = 0;
    // The limit of four digits lets an over-long octet be caught below rather than read on: "0001"
    // is refused, while "010" reads as 10.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    ip[octet] = static_cast<std::uint8_t>(value);
  }
  // Any text after the fourth octet is refused.
  if (pos != text.size()) return std::nullopt;
  return ip;
}

std::string Ipv4Text(const TIpv4& ip) {
  std::string text;
  for (std::size_t i = 0; i < ip.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(ip[i]);
  }
  return text;
}

std::optional<TAddressChange> MoveAddress(std::string& ip, int& prefix, const std::string& newIp,
                                          int newPrefix) {
  // When address and prefix both stay the same, nothing changes and nullopt is returned. Otherwise
  // the old address is captured before ip is overwritten.
  if (ip == newIp && prefix == newPrefix) return std::nullopt;
  TAddressChange change{ip, newIp, newPrefix};
  ip = newIp;
  prefix = newPrefix;
  return change;
}

}  // namespace trelvix::sim
