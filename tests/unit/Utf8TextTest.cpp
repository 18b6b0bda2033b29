/*
 * Checks the Latin-1 and UTF-8 text helpers. Latin1ToUtf8 turns each byte into the character of
 * the same code, and NextCharacter decodes one character at a time and advances the position.
 * WellFormedUtf8 keeps valid sequences and reads every byte of an invalid one as a Latin-1
 * character, which leaves the character count unchanged. FirstCharacters cuts only at character
 * boundaries.
 */
#include "devices/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix::devices {
namespace {

TEST(Utf8Text, EveryByteOfAnXPortTextIsTheCharacterOfItsCode) {
  std::vector<std::uint8_t> bytes(256);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const std::string text = Latin1ToUtf8(bytes);
  // Codes 0 to 127 take one byte each, and codes 128 to 255 take two: 128 + 256 = 384.
  EXPECT_EQ(text.size(), 128u + 2u * 128u);
  std::size_t at = 0;
  for (char32_t code = 0; code < 256; ++code) {
    ASSERT_LT(at, text.size());
    EXPECT_EQ(NextCharacter(text, at), code);
  }
  EXPECT_EQ(at, text.size());
  EXPECT_EQ(Latin1ToUtf8(std::vector<std::uint8_t>{0x58, 0xE9}), "X\xC3\xA9");
}

// An invalid sequence is turned byte by byte into two-byte characters. For example, "\xC0\x80"
// becomes "\xC3\x80\xC2\x80", which is two characters both before and after.
TEST(Utf8Text, OnlyWellFormedSequencesAreOneCharacter) {
  const struct {
    const char* why;
    std::string in;
    std::string wellFormed;
    std::size_t characters;
  } cases[] = {
      {"empty", "", "", 0},
      {"ASCII", "X5", "X5", 2},
      {"two bytes", "\xC3\xA9", "\xC3\xA9", 1},
      {"three bytes", "\xE2\x82\xAC", "\xE2\x82\xAC", 1},
      {"four bytes", "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E", 1},
      {"a lone byte above 127", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9", 3},
      {"overlong", "\xC0\x80", "\xC3\x80\xC2\x80", 2},
      {"overlong in three", "\xE0\x80\x80", "\xC3\xA0\xC2\x80\xC2\x80", 3},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", 4},
      {"cut short", "a\xE2\x82", "a\xC3\xA2\xC2\x82", 3},
      {"a continuation alone", "\x80", "\xC2\x80", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(WellFormedUtf8(c.in), c.wellFormed);
    EXPECT_EQ(CharacterCount(c.in), c.characters);
    EXPECT_EQ(CharacterCount(c.wellFormed), c.characters) << "the same characters";
  }
}

// The text has five characters of one to four bytes each; prefixes[n] holds the first n of them,
// and any n of 5 or more gives the whole text.
TEST(Utf8Text, FirstCharactersNeverEndsInsideOne) {
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"
      "b";  // a, e acute, euro sign, G clef, b
  const char* const prefixes[] = {
      "", "a", "a\xC3\xA9", "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E",
  };
  for (std::size_t n = 0; n < std::size(prefixes); ++n) {
    EXPECT_EQ(FirstCharacters(text, n), prefixes[n]) << n;
  }
  EXPECT_EQ(FirstCharacters(text, 5), text);
  EXPECT_EQ(FirstCharacters(text, 99), text);
}

}  // namespace
}  // namespace trelvix::devices
