#include "devices/HostNameRule.h"

#include <regex>

#include "devices/Utf8Text.h"

namespace trelvix::devices {

std::string TrimBlanks(const std::string& text) {
  // Only the blank: the name is sent as typed, so a tab or a line break around it
  // must meet the rules like any other character instead of passing unseen.
  auto isBlank = [](char c) { return c == ' '; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::optional<std::string> HostNameError(const std::string& typed) {
  const std::string name = TrimBlanks(typed);
  if (name.empty()) return kHostNameEmpty;
  if (CharacterCount(name) > 15) return kHostNameTooLong;
  // A leading hyphen, or any character outside a-z, 0-9, '-' and '.'; case matters.
  static const std::regex illegal(R"(^([\-])|([^a-z0-9\-\.]+))");
  if (std::regex_search(name, illegal)) return kHostNameIllegal;
  return std::nullopt;
}

}  // namespace trelvix::devices
