/*
 * Reads and writes UTF-8 one character at a time. SequenceLength decides whether a well-formed
 * sequence starts at a byte, NextCharacter decodes it or takes a stray byte as the character of
 * its code, and AppendUtf8 encodes a value. WellFormedUtf8, CharacterCount and FirstCharacters are
 * built on these, so they all treat an ill-formed byte the same way.
 */
#include "devices/Utf8Text.h"

namespace trelvix::devices {
namespace {

bool IsContinuation(unsigned char byte) {
  // Continuation bytes have the bit pattern 10xxxxxx.
  return (byte & 0xC0) == 0x80;
}

// Bytes of the well-formed sequence that begins at `at`, or 0. The ranges of
// the second byte shut out overlong forms, surrogates and values past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out: they could only encode values below 0x80, which are overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would give a value under U+0800, and after ED one above 9F
    // would give a surrogate from U+D800 to U+DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0 the second byte must be at least 90 to reach U+10000, and after F4 at most 8F to
    // stay within U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as ill-formed.
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!IsContinuation(byte(k))) return 0;
  }
  return length;
}

}  // namespace

std::string Latin1ToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) AppendUtf8(out, b);
  return out;
}

char32_t NextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = SequenceLength(text, at);
  // A length of 1 is ASCII and a length of 0 is a stray byte; either way the character is the
  // byte's own value.
  if (length <= 1) {
    ++at;
    return lead;
  }
  // The lead keeps 7 minus length bits: 0x1F, 0x0F or 0x07. E.g. C3 A9 gives (0xC3 & 0x1F) = 3,
  // then 3 << 6 | 0x29 = 0xE9.
  char32_t character = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    character = character << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  at += length;
  return character;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string WellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) {
      // A stray byte is re-encoded, so the output is always well-formed; e.g. a lone 0xE9 becomes
      // C3 A9.
      AppendUtf8(out, static_cast<unsigned char>(text[at]));
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) NextCharacter(text, at);
  return count;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) NextCharacter(text, at);
  // This stops at the end of the text when it holds fewer than `count` characters.
  return text.substr(0, at);
}

}  // namespace trelvix::devices
