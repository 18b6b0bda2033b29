// What a write sent to a controller, in words, for a command that is ended
// from outside after the write went out: the controller may have taken it, so
// the technician learns what it got and where to look for it now.
#pragma once

#include <string>

#include "devices/NetworkSettings.h"

namespace trelvix::cli {

// An Apply: every setting the request carried. `wmx` adds host name and protocol.
std::string SentSettingsReport(const std::string& mac, const std::string& address,
                               const devices::TNetworkSettings& settings, bool wmx);
// An XPort's factory defaults: the setup records from 7 down to `lowest`.
std::string SentDefaultRecordsReport(const std::string& mac, const std::string& address,
                                     int lowest);
// A WMX-OS controller's reset to factory defaults, and where that puts it.
std::string SentResetReport(const std::string& mac, const std::string& address,
                            const std::string& factoryAddress);

}  // namespace trelvix::cli
