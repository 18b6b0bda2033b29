// Who answered a search from which address. The table keeps one XPort row per
// address, so a second controller's reply would otherwise leave no trace; this
// record keeps every MAC address heard at an address until the next search,
// which is what tells two controllers (or a controller and this PC) apart.
// Plain C++, no Qt.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "program/SearchShortfall.h"
#include "program/ShellView.h"

namespace trelvix::devices {

struct TAddressHolder {
  std::string Mac;
  bool ThisPc = false;  // the adapter the program searches through
};

class TAddressConflicts {
 public:
  void Clear() { FAddresses.clear(); }

  // A controller answered from address. ownAddress and ownMac are the
  // adapter's: a controller answering from the PC's own address shares it
  // with the PC. The same MAC heard twice counts once.
  void NoteController(std::string_view address, std::string_view mac, std::string_view ownAddress,
                      std::string_view ownMac);

  // More than one holder: two controllers, or a controller and this PC.
  bool InConflict(std::string_view address) const;
  // Every holder of the address, in the order first heard; empty when none.
  std::vector<TAddressHolder> HoldersOf(std::string_view address) const;
  // The MAC addresses at address other than exceptMac (the row's own), this
  // PC's marked as such; empty when the address is not in conflict.
  std::vector<std::string> OtherMacs(std::string_view address, std::string_view exceptMac) const;
  std::size_t ConflictCount() const;

 private:
  using THolders = std::vector<TAddressHolder>;
  static void Add(THolders& holders, std::string_view mac, bool thisPc);

  // A search on a large segment notes thousands of addresses.
  std::map<std::string, THolders, std::less<>> FAddresses;
};

// "Address conflict: ..." for the status line after a search; empty when
// nothing conflicts.
std::string ConflictStatusText(std::size_t conflicts);

// What the status line says when a search ends: the search's network errors,
// then how many addresses are in conflict; nothing is said when neither.
void TellSearchEnd(program::TShellView& view, const program::TSearchShortfall& shortfall,
                   const TAddressConflicts& conflicts);

// The holder as a person reads it: "00-20-4A-00-00-05" or "... (this PC)".
std::string HolderText(const TAddressHolder& holder);

}  // namespace trelvix::devices
