#include "devices/AddressConflicts.h"

#include <algorithm>

namespace trelvix::devices {

void TAddressConflicts::Add(THolders& holders, std::string_view mac, bool thisPc) {
  const bool known = std::any_of(holders.begin(), holders.end(),
                                 [&](const TAddressHolder& h) { return h.Mac == mac; });
  if (!known) holders.push_back({std::string(mac), thisPc});
}

void TAddressConflicts::NoteController(std::string_view address, std::string_view mac,
                                       std::string_view ownAddress, std::string_view ownMac) {
  if (address.empty()) return;
  auto it = FAddresses.find(address);
  if (it == FAddresses.end()) it = FAddresses.emplace(std::string(address), THolders{}).first;
  if (address == ownAddress) Add(it->second, ownMac, true);
  Add(it->second, mac, false);
}

bool TAddressConflicts::InConflict(std::string_view address) const {
  const auto it = FAddresses.find(address);
  return it != FAddresses.end() && it->second.size() > 1;
}

std::vector<TAddressHolder> TAddressConflicts::HoldersOf(std::string_view address) const {
  const auto it = FAddresses.find(address);
  return it == FAddresses.end() ? THolders{} : it->second;
}

std::vector<std::string> TAddressConflicts::OtherMacs(std::string_view address,
                                                      std::string_view exceptMac) const {
  std::vector<std::string> others;
  if (!InConflict(address)) return others;
  for (const TAddressHolder& h : HoldersOf(address)) {
    if (h.ThisPc || h.Mac != exceptMac) others.push_back(HolderText(h));
  }
  return others;
}

std::size_t TAddressConflicts::ConflictCount() const {
  return static_cast<std::size_t>(
      std::count_if(FAddresses.begin(), FAddresses.end(),
                    [](const auto& entry) { return entry.second.size() > 1; }));
}

std::string ConflictStatusText(std::size_t conflicts) {
  if (conflicts == 0) return {};
  if (conflicts == 1) return "Address conflict: 1 IP address is used by more than one device.";
  return "Address conflict: " + std::to_string(conflicts) +
         " IP addresses are used by more than one device.";
}

void TellSearchEnd(program::TShellView& view, const program::TSearchShortfall& shortfall,
                   const TAddressConflicts& conflicts) {
  const std::string conflictText = ConflictStatusText(conflicts.ConflictCount());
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

}  // namespace trelvix::devices
