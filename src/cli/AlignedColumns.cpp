/*
 * Pads cells by character count from devices::CharacterCount, not by bytes, and trims the blanks
 * that a line ends with when its last cells are empty.
 */
#include "cli/AlignedColumns.h"

#include <algorithm>

#include "devices/Utf8Text.h"

namespace trelvix::cli {

std::string AlignedColumns(const std::vector<std::vector<std::string>>& lines) {
  // With no lines there are no columns and the result is empty; any cells beyond the first line's
  // count are never printed.
  const std::size_t columns = lines.empty() ? 0 : lines.front().size();
  // A terminal gives each character one place, however many bytes it takes.
  std::vector<std::size_t> widths(columns);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < columns; ++c) {
      widths[c] = std::max(widths[c], devices::CharacterCount(line[c]));
    }
  }
  std::string out;
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < columns; ++c) {
      if (c > 0) text += "  ";
      text += line[c];
      if (c + 1 < columns) text.append(widths[c] - devices::CharacterCount(line[c]), ' ');
    }
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + '\n';
  }
  return out;
}

}  // namespace trelvix::cli
