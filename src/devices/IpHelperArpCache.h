// The ARP cache through Windows' IP Helper, in the program itself: Windows
// lets a program that runs with administrator rights change it directly.
#pragma once

#include <cstdint>
#include <string>

#include "arp/ArpCache.h"

namespace trelvix::devices {

class TIpHelperArpCache : public arp::TArpCache {
 public:
  // FlushIpNetTable: every entry of the interface's cache.
  arp::TArpResult Flush(int interfaceIndex) override;
  // CreateIpNetEntry with a static row (type 4).
  arp::TArpResult AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                           std::uint32_t addressNetworkOrder) override;
};

// What an IP Helper call's code means to the program: 0 is success, 5
// (access denied) the missing rights, and any other code a failure told with
// systemText, the system's own text for it.
arp::TArpResult ArpResultFromCode(unsigned long code, const std::string& systemText);

// The system's text for an error code, as the run-time library gives it:
// without the line break and the full stop at its end.
std::string SystemErrorText(unsigned long code);

}  // namespace trelvix::devices
