// The datagrams this simulator sent lately, so that the copy of a broadcast
// reply the kernel hands back to our own socket is told apart from a request
// that a PC sends from an address one of our controllers also holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace trelvix::sim {

class TOwnEchoes {
 public:
  using TClock = std::chrono::steady_clock;

  void Sent(const std::vector<std::uint8_t>& bytes, TClock::time_point now);
  // True, once per datagram sent, when bytes are one we sent within the last moments.
  bool TakeEcho(const std::vector<std::uint8_t>& bytes, TClock::time_point now);

 private:
  void Forget(TClock::time_point now);

  struct TSent {
    TClock::time_point At;
    std::string Bytes;
  };
  std::deque<TSent> FSent;
  // Bytes -> when each copy still expected back was sent, oldest first.
  std::map<std::string, std::deque<TClock::time_point>> FPending;
};

}  // namespace trelvix::sim
