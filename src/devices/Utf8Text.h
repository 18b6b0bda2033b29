// The program's one form of text: Unicode, held as UTF-8 in std::string.
// XPort text bytes are character codes 0 to 255 and become UTF-8 once, where
// they are stored; widths count characters, never bytes. Plain C++, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trelvix::devices {

// Each byte is the character of its code.
std::string Latin1ToUtf8(std::span<const std::uint8_t> bytes);

// The character that begins at byte `at`, which then moves past it. A byte
// that begins no well-formed UTF-8 sequence is one character of its own code,
// so that text from any source reads without loss.
char32_t NextCharacter(std::string_view text, std::size_t& at);

// A Unicode scalar value (no surrogate, at most U+10FFFF), as NextCharacter gives them.
void AppendUtf8(std::string& out, char32_t character);

// Well-formed UTF-8 as it is; any other byte becomes the character of its code.
std::string WellFormedUtf8(std::string_view text);

std::size_t CharacterCount(std::string_view text);

// The first `count` characters, never ending in the middle of one.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace trelvix::devices
