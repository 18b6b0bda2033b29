// The Factory Defaults command: confirms, then starts the XPort factory
// defaults or the broadcast reset of the current row's controller.
#pragma once

#include <string>

#include "devices/DeviceTable.h"
#include "program/MainState.h"
#include "program/Prompt.h"

namespace trelvix::devices {

inline constexpr const char* kXPortDefaultsQuestion =
    "Attention!\rThis will reset the XPort factory defaults, protocol to UDP\rand web password to "
    "mwz5 (NOT the Network-Parameters)!\rProceed?\r\rInfo!\rZEL default Network-Parameters are: "
    "IP=DHCP and Port=10001,\rwhich have to be set manually in the overview table.";

// Where a WMX-OS controller's reset puts it, as its question says.
inline constexpr const char* kWmxFactoryAddress = "192.168.1.100";

// The confirmation for the current row: the controller (address and MAC), then
// the family's warning.
std::string FactoryDefaultsQuestion(const TDeviceTable& table);

// Refuses an XPort row this PC cannot reach, as Apply does.
void FactoryDefaults1Click(const TDeviceTable& table, program::TMainState& state,
                           program::TPrompt& prompt);

}  // namespace trelvix::devices
