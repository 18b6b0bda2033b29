// One controller's write in a commissioning plan, as the runner carries it
// out: where the controller answers now, the whole settings it is to take,
// the values the verifying search must find, and the writes it must wait for.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "devices/DeviceTable.h"
#include "devices/NetworkSettings.h"

namespace trelvix::plan {

enum class TFamily { XPort, WmxOs };

struct TPlannedWrite {
  // As the device table shows it ("00-20-4A-0B-1C-2D").
  std::string Mac;
  TFamily Family = TFamily::XPort;
  // Where the controller answers before this write: an XPort's record goes
  // there; a WMX-OS controller is written by its MAC in the broadcast frame.
  std::string CurrentAddress;
  // Everything the family's write carries: planned values, and the current
  // ones where the plan leaves a field unchanged.
  devices::TNetworkSettings Settings;
  // Fields of the device table and the text the verifying search must find in
  // them. Empty for an interim write (a swap through a free address), which
  // the verifying search does not look for.
  std::vector<std::pair<devices::TField, std::string>> Expected;
  // Indices into the plan's list of writes that must have been acknowledged
  // before this one is sent: a controller whose current address this write
  // gives away first.
  std::vector<std::size_t> After;
};

}  // namespace trelvix::plan
