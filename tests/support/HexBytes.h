// Bytes written as hexadecimal pairs, "00 20 4A 0B": a fixture reads as the
// bytes on the wire. Blanks between pairs are free; any other character, or
// a pair cut in half, throws, so a mistyped fixture fails its test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/Datagram.h"

namespace trelvix::testing {

inline net::TBytes FromHex(std::string_view text) {
  auto digit = [text](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("not a hexadecimal digit in \"" + std::string(text) + "\"");
  };
  net::TBytes bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) {
      throw std::invalid_argument("half a byte at the end of \"" + std::string(text) + "\"");
    }
    bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
    i += 2;
  }
  return bytes;
}

// The hexadecimal bytes, padded with zeros to the given size: a record of
// which only the first bytes matter.
inline net::TBytes FromHex(std::string_view text, std::size_t size) {
  net::TBytes bytes = FromHex(text);
  if (bytes.size() > size) throw std::invalid_argument("more bytes than the fixture's size");
  bytes.resize(size, 0);
  return bytes;
}

}  // namespace trelvix::testing
