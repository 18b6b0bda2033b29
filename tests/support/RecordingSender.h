// A sender that keeps every datagram with its host and the tick it left at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/DatagramSender.h"

namespace trelvix::testing {

class TRecordingSender : public program::TDatagramSender {
 public:
  struct TSent {
    std::vector<std::uint8_t> Bytes;
    std::string Host;
    int Tick;
  };
  std::vector<TSent> Sent;  // what left
  int Tick = 0;             // set by the test as it steps the driver
  // Refuses a send with the code it gives (0 lets it leave); a refused
  // datagram is kept in Refused instead of Sent.
  std::function<int(std::span<const std::uint8_t> datagram, const std::string& host)> Refuse;
  std::vector<TSent> Refused;

  int Send(std::span<const std::uint8_t> d, const std::string& host) override {
    const int code = Refuse ? Refuse(d, host) : 0;
    (code == 0 ? Sent : Refused).push_back({{d.begin(), d.end()}, host, Tick});
    return code;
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
