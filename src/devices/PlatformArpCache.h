// The ARP cache as this platform lets the program change it: through the
// privileged helper on Linux, through IP Helper (with the program's own
// administrator rights) on Windows.
#pragma once

#include <memory>
#include <string>

#include "arp/ArpCache.h"

namespace trelvix::devices {

// For a program running from programDirectory.
std::unique_ptr<arp::TArpCache> MakePlatformArpCache(const std::string& programDirectory);

}  // namespace trelvix::devices
