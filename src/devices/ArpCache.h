// The PC's ARP cache of one interface: a permanent entry for a controller's
// MAC and a temporary address, and the flush that removes such entries.
#pragma once

#include <string>

namespace trelvix::devices {

class TArpCache {
 public:
  virtual ~TArpCache() = default;
  // 0 on success, else the platform's error code (5 when rights are missing).
  virtual int Flush(int interfaceIndex) = 0;
};

}  // namespace trelvix::devices
