// A bare UDP socket for the far side of a test: sends and receives raw bytes.
#pragma once

#include <cstdint>
#include <string>

namespace trelvix::testing {

class TPlainUdp {
 public:
  // Bound to address:port ("0.0.0.0" and 0 allowed); broadcasts permitted.
  // `shared` lets a wildcard and a specific socket share the port, the way
  // unicasts and broadcasts are then told apart by which of them gets it.
  TPlainUdp(const std::string& address, std::uint16_t port, bool shared = false);
  ~TPlainUdp();
  TPlainUdp(const TPlainUdp&) = delete;
  TPlainUdp& operator=(const TPlainUdp&) = delete;

  bool Ok() const { return FFd >= 0; }
  // A queue deep enough for thousands of replies to one broadcast (needs root).
  void EnlargeQueue();
  std::uint16_t Port() const;
  bool SendTo(const std::string& address, std::uint16_t port, const std::string& bytes);
  // Waits up to timeoutMs for one datagram; false when none came.
  bool Receive(std::string& bytes, std::string& fromAddress, int timeoutMs,
               std::uint16_t* fromPort = nullptr);

 private:
  std::intptr_t FFd = -1;  // the socket; -1 (all bits set on Windows) for none
};

}  // namespace trelvix::testing
