/*
 * Keeps two maps in step: each address to the MACs heard there, and each MAC to the addresses it
 * answered from. Both are filled by NoteController and pruned by Forget. Every entry pairs a
 * vector in first-heard order with a set, so a repeated reply is rejected by one lookup and the
 * vector's size is the number of distinct entries. A conflict is any entry of size above one.
 * Display lists are capped by Bounded, and the status helpers join both conflict counts with the
 * search's shortfall.
 */
#include "devices/AddressConflicts.h"

#include <algorithm>
#include <optional>

namespace trelvix::devices {
namespace {

// The names of a list of `total` entries that leaves out `except`, bounded.
template <typename T, typename Name>
std::vector<std::string> Bounded(const std::vector<T>& entries, std::size_t total, Name name) {
  // total is the count without the excluded entry, so the remainder counts only names really left
  // out. For example, 12 holders with the row's own among them give total 11: eight are named,
  // then "and 3 more".
  std::vector<std::string> out;
  for (const T& entry : entries) {
    // Stops at the cap even if entries remain, which keeps a flood of replies from making one text
    // as long as the list.
    if (out.size() == kHoldersNamed) break;
    if (auto text = name(entry)) out.push_back(std::move(*text));
  }
  if (total > out.size()) out.push_back(MoreText(total - out.size()));
  return out;
}

}  // namespace

// The set is checked first, so InOrder never holds a MAC twice and its size stays the holder
// count.
void TAddressConflicts::Add(THolders& holders, std::string_view mac, bool thisPc) {
  if (holders.Known.count(mac) > 0) return;
  holders.Known.emplace(mac);
  holders.InOrder.push_back({std::string(mac), thisPc});
}

void TAddressConflicts::NoteController(std::string_view address, std::string_view mac,
                                       std::string_view ownAddress, std::string_view ownMac) {
  // A reply with no address is recorded in neither map.
  if (address.empty()) return;
  auto it = FAddresses.find(address);
  if (it == FAddresses.end()) it = FAddresses.emplace(std::string(address), THolders{}).first;
  // The PC's MAC is added before the controller's, so it is listed first. It is added once,
  // because repeat calls find it in Known.
  if (address == ownAddress) Add(it->second, ownMac, true);
  Add(it->second, mac, false);

  // An empty MAC is still counted as a holder of the address above, but no address list is kept
  // for it.
  if (mac.empty()) return;
  auto heard = FMacs.find(mac);
  if (heard == FMacs.end()) heard = FMacs.emplace(std::string(mac), TAddresses{}).first;
  // emplace reports whether the address is new, so each address enters InOrder once however often
  // the MAC answers.
  if (heard->second.Known.emplace(address).second) {
    heard->second.InOrder.emplace_back(address);
  }
}

// Absent keys do nothing. An emptied entry stays in its map, but with size 0 it counts as no
// conflict.
void TAddressConflicts::Forget(std::string_view address, std::string_view mac) {
  if (const auto it = FAddresses.find(address); it != FAddresses.end()) {
    auto& holders = it->second;
    if (const auto known = holders.Known.find(mac); known != holders.Known.end()) {
      holders.Known.erase(known);
      std::erase_if(holders.InOrder,
                    [&](const TAddressHolder& h) { return !h.ThisPc && h.Mac == mac; });
    }
  }
  if (const auto it = FMacs.find(mac); it != FMacs.end()) {
    auto& addresses = it->second;
    if (const auto known = addresses.Known.find(address); known != addresses.Known.end()) {
      addresses.Known.erase(known);
      std::erase(addresses.InOrder, address);
    }
  }
}

bool TAddressConflicts::InConflict(std::string_view address) const {
  return HolderCount(address) > 1;
}

std::size_t TAddressConflicts::HolderCount(std::string_view address) const {
  const auto it = FAddresses.find(address);
  return it == FAddresses.end() ? 0 : it->second.InOrder.size();
}

std::vector<TAddressHolder> TAddressConflicts::HoldersOf(std::string_view address) const {
  return HoldersOf(address, HolderCount(address));
}

std::vector<TAddressHolder> TAddressConflicts::HoldersOf(std::string_view address,
                                                         std::size_t limit) const {
  const auto it = FAddresses.find(address);
  if (it == FAddresses.end()) return {};
  const auto& all = it->second.InOrder;
  // A limit above the holder count is clamped; a limit of 0 gives an empty list.
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size()))};
}

std::vector<std::string> TAddressConflicts::OtherMacs(std::string_view address,
                                                      std::string_view exceptMac) const {
  // Only addresses with two or more holders go on, which also guarantees the find below succeeds.
  if (!InConflict(address)) return {};
  const THolders& holders = FAddresses.find(address)->second;
  // Known holds each MAC once, so this subtracts at most 1. With holders A, B and this PC's C and
  // exceptMac A, total is 2, and the text is B, then "C (this PC)".
  const std::size_t total = holders.InOrder.size() - holders.Known.count(exceptMac);
  return Bounded(holders.InOrder, total, [&](const TAddressHolder& h) -> std::optional<std::string> {
    if (!h.ThisPc && h.Mac == exceptMac) return std::nullopt;
    return HolderText(h);
  });
}

// An address counts once however many holders it has.
std::size_t TAddressConflicts::ConflictCount() const {
  return static_cast<std::size_t>(
      std::count_if(FAddresses.begin(), FAddresses.end(),
                    [](const auto& entry) { return entry.second.InOrder.size() > 1; }));
}

bool TAddressConflicts::MacInConflict(std::string_view mac) const {
  const auto it = FMacs.find(mac);
  return it != FMacs.end() && it->second.InOrder.size() > 1;
}

std::vector<std::string> TAddressConflicts::AddressesOf(std::string_view mac) const {
  const auto it = FMacs.find(mac);
  return it == FMacs.end() ? std::vector<std::string>{} : it->second.InOrder;
}

std::vector<std::string> TAddressConflicts::OtherAddresses(std::string_view mac,
                                                           std::string_view exceptAddress) const {
  if (!MacInConflict(mac)) return {};
  const TAddresses& addresses = FMacs.find(mac)->second;
  // The address set holds each address once, so this subtracts 1 only if the MAC was heard from
  // exceptAddress.
  const std::size_t total =
      addresses.InOrder.size() - (addresses.Known.count(exceptAddress) > 0 ? 1 : 0);
  return Bounded(addresses.InOrder, total,
                 [&](const std::string& a) -> std::optional<std::string> {
                   if (a == exceptAddress) return std::nullopt;
                   return a;
                 });
}

std::size_t TAddressConflicts::MacConflictCount() const {
  return static_cast<std::size_t>(
      std::count_if(FMacs.begin(), FMacs.end(),
                    [](const auto& entry) { return entry.second.InOrder.size() > 1; }));
}

std::string ConflictStatusText(std::size_t conflicts) {
  if (conflicts == 0) return {};
  if (conflicts == 1) return "Address conflict: 1 IP address is used by more than one device.";
  return "Address conflict: " + std::to_string(conflicts) +
         " IP addresses are used by more than one device.";
}

std::string MacConflictStatusText(std::size_t conflicts) {
  if (conflicts == 0) return {};
  if (conflicts == 1) return "MAC conflict: 1 MAC address answers from more than one IP address.";
  return "MAC conflict: " + std::to_string(conflicts) +
         " MAC addresses answer from more than one IP address.";
}

void TellSearchEnd(program::TShellView& view, const program::TSearchShortfall& shortfall,
                   const TAddressConflicts& conflicts) {
  std::string conflictText = ConflictStatusText(conflicts.ConflictCount());
  const std::string macText = MacConflictStatusText(conflicts.MacConflictCount());
  // The two texts are joined by a space only when both are present.
  if (!macText.empty()) conflictText += (conflictText.empty() ? "" : " ") + macText;
  // With no conflicts the shortfall speaks for itself; otherwise the conflict text stands alone or
  // follows the shortfall's text.
  if (conflictText.empty()) {
    shortfall.Tell(view);
  } else if (shortfall.Empty()) {
    view.SetStatusText(conflictText);
  } else {
    view.SetStatusText(shortfall.StatusText() + " " + conflictText);
  }
}

std::string HolderText(const TAddressHolder& holder) {
  return holder.ThisPc ? holder.Mac + " (this PC)" : holder.Mac;
}

std::string MoreText(std::size_t more) {
  return "and " + std::to_string(more) + " more";
}

}  // namespace trelvix::devices
