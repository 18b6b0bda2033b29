// The ARP cache through trelvix-arp, the one small program that holds the
// right to change neighbour entries, so the desktop program never needs it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "arp/ArpCache.h"

namespace trelvix::devices {

class THelperArpCache : public arp::TArpCache {
 public:
  explicit THelperArpCache(std::string helperPath) : FHelperPath(std::move(helperPath)) {}

  // trelvix-arp beside the running program.
  static std::string HelperBeside(const std::string& programDirectory);
  // The helper a program in programDirectory runs: the one beside it (a build
  // tree), else the package's; named as beside it when there is neither.
  static std::string HelperFor(const std::string& programDirectory);

  arp::TArpResult Flush(int interfaceIndex) override;
  arp::TArpResult AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                           std::uint32_t addressNetworkOrder) override;

 private:
  arp::TArpResult Run(const std::vector<std::string>& arguments);
  std::string FHelperPath;
};

}  // namespace trelvix::devices
