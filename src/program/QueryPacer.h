// Sends one query to many controllers a share per tick instead of all in one
// tick. Each new address costs the kernel a neighbour entry and an address
// resolution; a thousand of them at once leave their datagrams waiting in the
// socket's send queue until it is full and the next send is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "program/DatagramSender.h"
#include "program/SearchShortfall.h"

namespace trelvix::program {

class TQueryPacer {
 public:
  // Queues `query` for every host, to leave over `ticks` steps.
  void Start(std::vector<std::uint8_t> query, const std::vector<std::string>& hosts, int ticks);
  // Sends this step's share. A send refused because the queue is full ends
  // the step and is tried again after the others; any other refusal is final.
  void Step(TDatagramSender& sender, TSearchShortfall& shortfall);
  // The wait is over: the hosts still held back by a full queue were never asked.
  void Finish(TSearchShortfall& shortfall);

  std::size_t Waiting() const { return FHosts.size(); }

 private:
  std::vector<std::uint8_t> FQuery;
  std::deque<std::string> FHosts;
  std::size_t FShare = 0;
};

}  // namespace trelvix::program
