/*
 * Chooses one adapter row by its IPv4 address and prints the rows as an aligned list. PickAdapter
 * returns either a choice built by program::ChoiceOfRow or the reason no choice could be made.
 * AdapterList pads every column but the last to its widest cell plus two spaces.
 */
#include "cli/AdapterPick.h"

#include <algorithm>
#include <array>

namespace trelvix::cli {

std::variant<program::TAdapterChoice, TPickProblem> PickAdapter(
    const std::vector<program::TAdapterRow>& rows, const std::optional<std::string>& address) {
  // An empty list is checked before the address, so a named address with no adapters gives
  // NoAdapters, not Unknown.
  if (rows.empty()) return TPickProblem::NoAdapters;
  if (!address) {
    if (rows.size() > 1) return TPickProblem::NotNamed;
    return program::ChoiceOfRow(rows.front());
  }
  // The first row whose address text is exactly equal wins; a padded or differently written
  // address matches no row.
  for (const program::TAdapterRow& row : rows) {
    if (row.IpAdr == *address) return program::ChoiceOfRow(row);
  }
  return TPickProblem::Unknown;
}

std::string AdapterList(const std::vector<program::TAdapterRow>& rows) {
  std::vector<std::array<std::string, 5>> lines{
      {"IP address", "Netmask", "MAC address", "Index", "Description"}};
  for (const auto& r : rows)
    lines.push_back({r.IpAdr, r.NetMask, r.MACAddress, r.Index, r.Description});
  std::array<std::size_t, 5> widths{};
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < 5; ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  std::string out;
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < 5; ++c) {
      out += line[c];
      if (c + 1 < 5) out += std::string(widths[c] - line[c].size() + 2, ' ');
    }
    out += '\n';
  }
  return out;
}

}  // namespace trelvix::cli
