#include "program/SearchShortfall.h"

#include "net/SocketErrors.h"

namespace trelvix::program {
namespace {

constexpr const char* kNeighbourSetting = "net.ipv4.neigh.default.gc_thresh3";

// Why sends are refused, in the words a technician can act on. A full
// neighbour table refuses every new address (no buffer space); a queue full
// of datagrams that wait for their addresses refuses the next send (would block).
std::string Reason(int code) {
  switch (code) {
    case net::WSAENOBUFS:
      return "the neighbour table is full";
    case net::WSAEWOULDBLOCK:
      return "the send queue was full";
    default:
      return std::string(net::SocketErrorText(code));
  }
}

}  // namespace

void TSearchShortfall::QueryRefused(const std::string& host, int code) {
  // Without a route the PC cannot reach a controller outside its subnet; its
  // row says "Unreachable", and that is no limit of the platform.
  if (code == net::WSAENETUNREACH) return;
  FHosts.insert(host);
  FCodes.insert(code);
}

bool TSearchShortfall::BroadcastDone(TLostBroadcast which, int code,
                                     const std::function<void()>& makeRoom) {
  if (code == net::WSAENOBUFS && FRefusals == 0 && makeRoom) makeRoom();
  // Only a full table or queue passes with time; any other refusal stays.
  const bool passes = code == net::WSAENOBUFS || code == net::WSAEWOULDBLOCK;
  if (passes && ++FRefusals < kBroadcastAttempts) return false;
  FRefusals = 0;
  if (code != 0) {
    FBroadcasts.insert(which);
    FCodes.insert(code);
  }
  return true;
}

std::string TSearchShortfall::StatusText() const {
  if (Empty()) return {};
  std::string what;
  if (!FHosts.empty()) {
    what = std::to_string(FHosts.size()) + " of " + std::to_string(FControllers) +
           " XPort controllers could not be asked";
  }
  for (TLostBroadcast b : FBroadcasts) {
    if (!what.empty()) what += ", and ";
    what += b == TLostBroadcast::DeviceQuery ? "an XPort search broadcast could not be sent"
                                             : "the WMX-OS search broadcast could not be sent";
  }
  std::string why;
  bool neighbours = false;
  for (int code : FCodes) {
    if (!why.empty()) why += " and ";
    why += Reason(code);
    neighbours = neighbours || code == net::WSAENOBUFS || code == net::WSAEWOULDBLOCK;
  }
  if (neighbours) why += std::string("; see ") + kNeighbourSetting;
  return "Network-Error: " + what + " (" + why + ")";
}

void TSearchShortfall::Tell(TShellView& view) const {
  if (!Empty()) view.SetStatusText(StatusText());
}

}  // namespace trelvix::program
