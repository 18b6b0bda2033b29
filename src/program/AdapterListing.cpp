#include "program/AdapterListing.h"

#include "arp/MacAddressText.h"

#include <algorithm>

#include "net/IpText.h"

namespace trelvix::program {

std::string IpAddrToString(std::uint32_t addrNetworkOrder) {
  return net::InetNtoa(addrNetworkOrder);
}

std::uint32_t StringToIpAddr(std::string_view text) {
  return net::InetAddr(text);
}

std::string AdapterMacText(std::span<const std::uint8_t> address, std::size_t length) {
  arp::TMacBytes mac{};
  const std::size_t valid = std::min({length, address.size(), mac.size()});
  std::copy_n(address.begin(), valid, mac.begin());
  return arp::MacAddressText(mac);
}

std::string DirectedBroadcastText(std::string_view ipAdr, std::string_view netMask) {
  // Bitwise operations give the same bytes in either byte order, so the network-order
  // values are combined as they are.
  const std::uint32_t addr = StringToIpAddr(ipAdr);
  const std::uint32_t mask = StringToIpAddr(netMask);
  return IpAddrToString((addr & mask) | ~mask);
}

std::vector<TAdapterRow> AdapterRows(const TAdapterListing& listing) {
  std::vector<TAdapterRow> rows;
  for (const TAdapterInfo& adapter : listing.Adapters) {
    const std::string mac = AdapterMacText(adapter.Address, adapter.AddressLength);
    const std::string index = std::to_string(adapter.Index);
    for (const TIpAddressEntry& entry : adapter.IpAddressList) {
      rows.push_back({adapter.Description, entry.IpAddress, entry.IpMask, index, mac});
    }
  }
  return rows;
}

std::vector<std::string_view> ListingMessages(const TAdapterListing& listing) {
  std::vector<std::string_view> messages;
  if (listing.Problem) messages.push_back(kProblemFindingAdapters);
  // Only rows count: an adapter without any IPv4 entry offers nothing to choose.
  if (AdapterRows(listing).empty()) messages.push_back(kNoAdaptersFound);
  return messages;
}

}  // namespace trelvix::program
