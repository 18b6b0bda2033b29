// XPort replies whose text bytes reach past ASCII, taken through the real
// dispatcher and decoders into a stepped core's table, and the characters
// every reader of the table must show for them (as UTF-8 literals).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/SteppedCore.h"

namespace trelvix::testing {

struct TXPortTextCase {
  const char* Why;
  std::uint8_t TypeBytes[2];  // bytes 8 and 9 of the device query reply
  std::string ExtBytes;       // bytes 16 on of the extended-version reply
  std::string Type;
  std::string ExtVersion;
};

inline const std::vector<TXPortTextCase>& XPortTextCases() {
  static const std::vector<TXPortTextCase> cases{
      {"accented type", {0xE9, 0x35}, "V6.10", "é5", "Ext. Version: V6.10"},
      {"XPort type with an umlaut", {0x58, 0xFC}, "Rev \xB2 \xA9", "Xü", "Ext. Version: Rev ² ©"},
      {"UTF-8 bytes are two characters", {0xC3, 0xA9}, "\xC3\xA9", "Ã©", "Ext. Version: Ã©"},
      {"the field keeps 30 characters",
       {0xFF, 0xDF},
       std::string(17, '\xE4'),
       "ÿß",
       "Ext. Version: ääääääääääääääää"},
  };
  return cases;
}

// The controller at `from` answers the search's device query and extended-version query.
inline void AnswerSearch(TSteppedCore& core, const TXPortTextCase& c, const std::string& from,
                         std::uint8_t macTail) {
  std::vector<std::uint8_t> query(30, 0);
  query[3] = 0xF7;
  query[8] = c.TypeBytes[0];
  query[9] = c.TypeBytes[1];
  query[24] = 0x00;
  query[25] = 0x20;
  query[26] = 0x4A;
  query[29] = macTail;
  std::vector<std::uint8_t> ext(33, 0);
  ext[3] = 0xF5;
  for (std::size_t i = 0; i < c.ExtBytes.size() && 16 + i < ext.size(); ++i) {
    ext[16 + i] = static_cast<std::uint8_t>(c.ExtBytes[i]);
  }
  const int before = core.state.FSearchZustand;
  core.state.FSearchZustand = 3;
  core.Deliver(query, from);
  core.state.FSearchZustand = 5;
  core.Deliver(ext, from);
  core.state.FSearchZustand = before;
}

}  // namespace trelvix::testing
