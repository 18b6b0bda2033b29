// The adapter a command works on, picked by its IPv4 address instead of the
// window's dialog: the only one may be left unnamed; among several, or for
// an address that no adapter has, the choice is the user's to make.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "program/AdapterListing.h"
#include "program/AdapterSelection.h"

namespace trelvix::cli {

enum class TPickProblem {
  NoAdapters,  // the platform lists none
  NotNamed,    // several, and none named
  Unknown      // the named address belongs to none
};

std::variant<program::TAdapterChoice, TPickProblem> PickAdapter(
    const std::vector<program::TAdapterRow>& rows, const std::optional<std::string>& address);

// The rows as aligned lines, one per adapter address, with a title line.
std::string AdapterList(const std::vector<program::TAdapterRow>& rows);

}  // namespace trelvix::cli
