// A sender that keeps every datagram with its host and the tick it left at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/DatagramSender.h"

namespace trelvix::testing {

class TRecordingSender : public shell::TDatagramSender {
 public:
  struct TSent {
    std::vector<std::uint8_t> Bytes;
    std::string Host;
    int Tick;
  };
  std::vector<TSent> Sent;
  int Tick = 0;  // set by the test as it steps the driver

  void Send(std::span<const std::uint8_t> d, const std::string& host) override {
    Sent.push_back({{d.begin(), d.end()}, host, Tick});
  }
  // Ticks at which a datagram with this code byte went to this host.
  std::vector<int> TicksOf(std::uint8_t code, const std::string& host) const {
    std::vector<int> ticks;
    for (const auto& s : Sent) {
      if (s.Bytes.size() >= 4 && s.Bytes[3] == code && s.Host == host) ticks.push_back(s.Tick);
    }
    return ticks;
  }
};

}  // namespace trelvix::testing
