// Who answered a search from which address. The table keeps one XPort row per
// address, so a second controller's reply would otherwise leave no trace; this
// record keeps every MAC address heard at an address, and every address a MAC
// address was heard from, until the next search. That tells two controllers
// at one address apart (or a controller and this PC), and a device that
// claims a controller's MAC address from an address of its own.
// Plain C++, no Qt.
#pragma once

#include <cstddef>
#include <map>
#include <set>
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

// How many holders of one address (or addresses of one MAC) a text names;
// the rest are counted. A host answering with thousands of made-up MAC
// addresses must not make every row of a list as long as the segment.
inline constexpr std::size_t kHoldersNamed = 8;

class TAddressConflicts {
 public:
  void Clear() {
    FAddresses.clear();
    FMacs.clear();
  }

  // A controller answered from address. ownAddress and ownMac are the
  // adapter's: a controller answering from the PC's own address shares it
  // with the PC. The same MAC heard twice counts once.
  void NoteController(std::string_view address, std::string_view mac, std::string_view ownAddress,
                      std::string_view ownMac);
  // The controller left the address (it was written a new one): what it
  // answers from next is no second claim to its MAC address.
  void Forget(std::string_view address, std::string_view mac);

  // More than one holder: two controllers, or a controller and this PC.
  bool InConflict(std::string_view address) const;
  // Every holder of the address, in the order first heard; empty when none.
  std::vector<TAddressHolder> HoldersOf(std::string_view address) const;
  // The first `limit` holders, and how many there are in all.
  std::vector<TAddressHolder> HoldersOf(std::string_view address, std::size_t limit) const;
  std::size_t HolderCount(std::string_view address) const;
  // The MAC addresses at address other than exceptMac (the row's own), this
  // PC's marked as such, at most kHoldersNamed of them and then "and N more";
  // empty when the address is not in conflict.
  std::vector<std::string> OtherMacs(std::string_view address, std::string_view exceptMac) const;
  std::size_t ConflictCount() const;

  // The MAC address was heard from more than one address.
  bool MacInConflict(std::string_view mac) const;
  // The addresses the MAC was heard from, in the order first heard.
  std::vector<std::string> AddressesOf(std::string_view mac) const;
  // The addresses other than exceptAddress (the row's own) the MAC was heard
  // from, named as OtherMacs names holders; empty when the MAC is in no conflict.
  std::vector<std::string> OtherAddresses(std::string_view mac,
                                          std::string_view exceptAddress) const;
  std::size_t MacConflictCount() const;

 private:
  // Kept in the order first heard; the set makes a repeated reply cheap to
  // recognise, so a flood of replies costs memory and time linear in them.
  template <typename T>
  struct THeard {
    std::vector<T> InOrder;
    std::set<std::string, std::less<>> Known;
  };
  using THolders = THeard<TAddressHolder>;
  using TAddresses = THeard<std::string>;
  static void Add(THolders& holders, std::string_view mac, bool thisPc);

  // A search on a large segment notes thousands of addresses.
  std::map<std::string, THolders, std::less<>> FAddresses;
  std::map<std::string, TAddresses, std::less<>> FMacs;
};

// "Address conflict: ..." for the status line after a search; empty when
// nothing conflicts.
std::string ConflictStatusText(std::size_t conflicts);
// "MAC conflict: ..." likewise, for MAC addresses heard from more than one address.
std::string MacConflictStatusText(std::size_t conflicts);

// What the status line says when a search ends: the search's network errors,
// then how many addresses and MAC addresses are in conflict; nothing is said
// when none of these.
void TellSearchEnd(program::TShellView& view, const program::TSearchShortfall& shortfall,
                   const TAddressConflicts& conflicts);

// The holder as a person reads it: "00-20-4A-00-00-05" or "... (this PC)".
std::string HolderText(const TAddressHolder& holder);

// "and 12 more": what a bounded list says of the names it leaves out.
std::string MoreText(std::size_t more);

}  // namespace trelvix::devices
