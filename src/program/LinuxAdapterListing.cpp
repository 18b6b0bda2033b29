// The adapter listing on Linux, from getifaddrs. It lists what the Windows adapter
// call would: every non-loopback interface with IPv4 addresses, and every network
// card without one, each with its link address.
#include "program/AdapterListing.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace trelvix::program {
namespace {

// getifaddrs names an IPv4 alias by its label ("eth0:1"); the adapter is the device
// before the colon, and its aliases belong to its address list as on Windows.
std::string AdapterName(const char* name) {
  std::string_view text(name);
  return std::string(text.substr(0, text.find(':')));
}

struct TPendingAdapter {
  TAdapterInfo Info;
  bool HasLink = false;
};

TPendingAdapter& AdapterNamed(std::vector<TPendingAdapter>& adapters, const std::string& name) {
  auto it = std::find_if(adapters.begin(), adapters.end(),
                         [&](const TPendingAdapter& a) { return a.Info.Description == name; });
  if (it != adapters.end()) return *it;
  adapters.push_back({});
  adapters.back().Info.Description = name;
  return adapters.back();
}

// The sockaddr variants are read by copy: the list's storage promises no alignment
// or type for the specific variant.
void TakeLink(TPendingAdapter& adapter, const sockaddr* addr) {
  sockaddr_ll link;
  std::memcpy(&link, addr, sizeof link);
  TAdapterInfo& info = adapter.Info;
  info.AddressLength = std::min<std::uint32_t>(link.sll_halen, info.Address.size());
  std::copy_n(link.sll_addr, info.AddressLength, info.Address.begin());
  info.Index = link.sll_ifindex;
  adapter.HasLink = true;
}

std::uint32_t Ipv4Of(const sockaddr* addr) {
  if (!addr) return 0;
  sockaddr_in in;
  std::memcpy(&in, addr, sizeof in);
  return in.sin_addr.s_addr;
}

std::int32_t IndexOfName(const std::string& name) {
  return static_cast<std::int32_t>(::if_nametoindex(name.c_str()));
}

// The kernel links a card's interface to the device that drives it; bridges, veth
// pairs, tunnels and the like have no such link.
bool HasDeviceBehind(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists("/sys/class/net/" + name + "/device", ignored);
}

class TLinuxAdapterLister final : public TAdapterLister {
 public:
  TAdapterListing List() override {
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return {.Problem = true, .Adapters = {}};
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, &::freeifaddrs);
    return ListingFromIfAddrs(list.get(), IndexOfName, HasDeviceBehind);
  }
};

}  // namespace

TAdapterListing ListingFromIfAddrs(const ifaddrs* list, const TIndexLookup& indexOf,
                                   const TNetworkCardTest& isNetworkCard) {
  std::vector<TPendingAdapter> pending;
  for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_name || !ifa->ifa_addr || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
    const sa_family_t family = ifa->ifa_addr->sa_family;
    if (family == AF_PACKET) {
      TakeLink(AdapterNamed(pending, AdapterName(ifa->ifa_name)), ifa->ifa_addr);
    } else if (family == AF_INET) {
      AdapterNamed(pending, AdapterName(ifa->ifa_name))
          .Info.IpAddressList.push_back(
              {IpAddrToString(Ipv4Of(ifa->ifa_addr)), IpAddrToString(Ipv4Of(ifa->ifa_netmask))});
    }
  }

  TAdapterListing listing;
  for (TPendingAdapter& adapter : pending) {
    TAdapterInfo& info = adapter.Info;
    if (!adapter.HasLink) info.Index = indexOf(info.Description);
    if (info.IpAddressList.empty()) {
      // Windows lists a card without IPv4 (an unplugged one) under 0.0.0.0. A Linux
      // machine also carries bridges, veth pairs and tunnels without an address;
      // offered under 0.0.0.0 they would only be choices that cannot work, and would
      // bring up the selection dialog on a PC with one usable adapter. One without a
      // link address (a bare tunnel) has nothing to choose it by either.
      if (info.AddressLength == 0 || !isNetworkCard(info.Description)) continue;
      info.IpAddressList.push_back({"0.0.0.0", "0.0.0.0"});
    }
    listing.Adapters.push_back(std::move(info));
  }
  // On a machine without adapters the Windows size query fails too, so the dialog
  // reports a problem before saying that nothing was found.
  listing.Problem = listing.Adapters.empty();
  return listing;
}

std::unique_ptr<TAdapterLister> MakePlatformAdapterLister() {
  return std::make_unique<TLinuxAdapterLister>();
}

}  // namespace trelvix::program
