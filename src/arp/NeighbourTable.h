// The IPv4 neighbour (ARP) entries of one interface, over rtnetlink. Entries
// this program adds carry its own protocol tag, so a later flush, even one
// after a crashed run, tells them from an administrator's permanent entries.
#pragma once

#include <cstdint>
#include <vector>

#include "arp/ArpCache.h"

namespace trelvix::arp {

// Unassigned among the kernel's RTPROT_* values.
inline constexpr std::uint8_t kTrelvixNeighbourProtocol = 84;

struct TNeighbour {
  int InterfaceIndex = 0;
  std::uint32_t Address = 0;  // network byte order
  std::uint16_t State = 0;    // NUD_* bits
  std::uint8_t Flags = 0;     // NTF_* bits
  std::uint8_t Protocol = 0;
};

// Results: 0, arp::kArpAccessDenied for a missing right, else -errno
// with the system's text.
class TNeighbourTable {
 public:
  arp::TArpResult List(int interfaceIndex, std::vector<TNeighbour>& out);
  // A permanent, tagged entry; an administrator's permanent entry for the
  // same address is not overwritten (EEXIST).
  arp::TArpResult AddPermanent(int interfaceIndex, const arp::TMacBytes& mac,
                               std::uint32_t address);
  // Removes the dynamic entries and the tagged permanent ones.
  arp::TArpResult Flush(int interfaceIndex);
};

// Whether a flush removes the entry.
bool FlushRemoves(const TNeighbour& entry);

}  // namespace trelvix::arp
