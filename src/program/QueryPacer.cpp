#include "program/QueryPacer.h"

#include <algorithm>
#include <utility>

#include "net/SocketErrors.h"

namespace trelvix::program {

void TQueryPacer::Start(std::vector<std::uint8_t> query, const std::vector<std::string>& hosts,
                        int ticks) {
  FQuery = std::move(query);
  FHosts.assign(hosts.begin(), hosts.end());
  const std::size_t steps = static_cast<std::size_t>(std::max(ticks, 1));
  FShare = (hosts.size() + steps - 1) / steps;
}

void TQueryPacer::Step(TDatagramSender& sender, TSearchShortfall& shortfall) {
  for (std::size_t sent = 0; sent < FShare && !FHosts.empty(); ++sent) {
    std::string host = std::move(FHosts.front());
    FHosts.pop_front();
    const int code = sender.Send(FQuery, host);
    if (code == net::WSAEWOULDBLOCK) {
      // The queue drains as addresses resolve, and more sends now would be
      // refused too. This host waits behind the others, so that one which is
      // refused each time never holds them up.
      FHosts.push_back(std::move(host));
      return;
    }
    if (code != 0) shortfall.QueryRefused(host, code);
  }
}

void TQueryPacer::Finish(TSearchShortfall& shortfall) {
  for (const std::string& host : FHosts) shortfall.QueryRefused(host, net::WSAEWOULDBLOCK);
  FHosts.clear();
}

}  // namespace trelvix::program
