// An ARP cache and a port-1 connector that record what was asked of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arp/ArpCache.h"
#include "devices/TempIpAssignment.h"

namespace trelvix::testing {

class TRecordingArp : public arp::TArpCache {
 public:
  struct TEntry {
    int InterfaceIndex;
    arp::TMacBytes Mac;
    std::uint32_t Address;  // network byte order
  };
  // Each call in order: "flush <index>" or "add <index>".
  std::vector<std::string> Calls;
  std::vector<int> Flushed;
  std::vector<TEntry> Added;
  arp::TArpResult AddAnswer;  // what AddEntry answers

  arp::TArpResult Flush(int interfaceIndex) override {
    Calls.push_back("flush " + std::to_string(interfaceIndex));
    Flushed.push_back(interfaceIndex);
    return {};
  }
  arp::TArpResult AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                           std::uint32_t address) override {
    Calls.push_back("add " + std::to_string(interfaceIndex));
    Added.push_back({interfaceIndex, mac, address});
    return AddAnswer;
  }
};

class TRecordingConnector : public devices::TPortOneConnector {
 public:
  std::vector<std::string> Addresses;
  void Connect(const std::string& address) override { Addresses.push_back(address); }
};

}  // namespace trelvix::testing
