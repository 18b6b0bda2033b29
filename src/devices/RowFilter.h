// Which rows a typed filter text leaves in view: those where any of the grid's
// columns contains the text, without regard to case. An empty text keeps every row.
#pragma once

#include <string>

#include "devices/DeviceTable.h"

namespace trelvix::devices {

// Case is folded for ASCII and the Latin-1 letters, which is what the
// controllers' texts and the grid's titles hold.
std::string FoldCase(const std::string& utf8);

// `foldedNeedle` is the filter text through FoldCase.
bool RowMatches(const TDeviceRow& row, const std::string& foldedNeedle);

}  // namespace trelvix::devices
