// The connection request to port 1 over TCP, given up after a few seconds:
// a controller answers at once, and a wrong address must not hold the
// program for the minutes of a default connect.
#pragma once

#include "devices/TempIpAssignment.h"

namespace trelvix::devices {

class TTcpPortOneConnector : public TPortOneConnector {
 public:
  explicit TTcpPortOneConnector(int limitMs = 3000) : FLimitMs(limitMs) {}
  void Connect(const std::string& address) override;

 private:
  int FLimitMs;
};

}  // namespace trelvix::devices
