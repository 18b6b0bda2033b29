// The PC's ARP cache of one interface: a permanent entry for a controller's
// MAC and a temporary address, and the flush that removes such entries.
#pragma once

#include <cstdint>
#include <string>

#include "arp/MacAddressText.h"

namespace trelvix::arp {

// The code the program answers with the rights message.
inline constexpr int kArpAccessDenied = 5;

// 0 on success, kArpAccessDenied when the rights are missing, any other
// non-zero code for another failure, with the system's text for it.
struct TArpResult {
  int Code = 0;
  std::string Text;
  bool Ok() const { return Code == 0; }
};

class TArpCache {
 public:
  virtual ~TArpCache() = default;
  // Removes the interface's dynamic entries and the permanent ones the
  // program made; an administrator's permanent entries stay.
  virtual TArpResult Flush(int interfaceIndex) = 0;
  // A permanent entry: address (network byte order) at mac on the interface.
  virtual TArpResult AddEntry(int interfaceIndex, const TMacBytes& mac,
                              std::uint32_t addressNetworkOrder) = 0;
};

}  // namespace trelvix::arp
