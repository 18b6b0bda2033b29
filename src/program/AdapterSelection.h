// Picks the network adapter address the program works on: the only one, or
// the one the user chooses among several. The result lives as long as the
// program and is read by every part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/AdapterListing.h"
#include "program/Prompt.h"

namespace trelvix::program {

// What the selection leaves behind.
struct TAdapterChoice {
  std::int32_t AdapterIndex = 0;  // -1 after a cancel; 0 when nothing was found
  std::string IpAdr;
  std::string NetMask;
  std::string Network;  // directed broadcast address of the chosen subnet
  std::string MACAddress;
};

// The modal choice among several rows: the chosen row (the first when the
// user confirmed without clicking one), or nothing when cancelled.
class TAdapterChooser {
 public:
  virtual ~TAdapterChooser() = default;
  virtual std::optional<std::size_t> Choose(const std::vector<TAdapterRow>& rows) = 0;
};

// What choosing one row of the selection leaves behind.
TAdapterChoice ChoiceOfRow(const TAdapterRow& row);

// Runs the whole selection; true when an adapter address was chosen.
bool ExecuteAdapterSelection(TAdapterLister& lister, TPrompt& prompt, TAdapterChooser& chooser,
                             TAdapterChoice& choice);

}  // namespace trelvix::program
