// A bare UDP socket for the far side of a test: sends and receives raw bytes.
#pragma once

#include <cstdint>
#include <string>

namespace trelvix::testing {

class TPlainUdp {
 public:
  // Bound to address:port ("0.0.0.0" and 0 allowed); broadcasts permitted.
  TPlainUdp(const std::string& address, std::uint16_t port);
  ~TPlainUdp();
  TPlainUdp(const TPlainUdp&) = delete;
  TPlainUdp& operator=(const TPlainUdp&) = delete;

  bool Ok() const { return FFd >= 0; }
  std::uint16_t Port() const;
  bool SendTo(const std::string& address, std::uint16_t port, const std::string& bytes);
  // Waits up to timeoutMs for one datagram; false when none came.
  bool Receive(std::string& bytes, std::string& fromAddress, int timeoutMs);

 private:
  int FFd = -1;
};

}  // namespace trelvix::testing
