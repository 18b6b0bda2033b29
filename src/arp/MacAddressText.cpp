/*
 * Reads and writes the program's dash-separated MAC text. Reading accepts either case and writing
 * uses upper case, so reading and then writing normalises, e.g. "00-20-4a-12-34-56" to
 * "00-20-4A-12-34-56".
 */
#include "arp/MacAddressText.h"

namespace trelvix::arp {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<TMacBytes> ParseMacAddress(const std::string& text) {
  if (text.size() != 17) return std::nullopt;
  // The dashes sit at offsets 2, 5, 8, 11 and 14, and pair i starts at 3*i.
  for (std::size_t dash = 2; dash < 17; dash += 3) {
    if (text[dash] != '-') return std::nullopt;
  }
  TMacBytes mac{};
  for (std::size_t i = 0; i < 6; ++i) {
    const int high = HexValue(text[3 * i]);
    const int low = HexValue(text[3 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    mac[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return mac;
}

std::string MacAddressText(std::span<const std::uint8_t, 6> mac) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0) text += '-';
    text += kDigits[mac[i] >> 4];
    text += kDigits[mac[i] & 0x0F];
  }
  return text;
}

}  // namespace trelvix::arp
