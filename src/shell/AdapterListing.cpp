/*
 * Turns an adapter listing into what the shell shows. Addresses are converted through the net
 * helpers and MACs become six hyphenated hex pairs. Each IPv4 entry of each adapter gives one row,
 * and a failed or empty listing gives its messages.
 */
#include "shell/AdapterListing.h"

#include <algorithm>

#include "net/IpText.h"

namespace trelvix::shell {

std::string IpAddrToString(std::uint32_t addrNetworkOrder) {
  return net::InetNtoa(addrNetworkOrder);
}

std::uint32_t StringToIpAddr(std::string_view text) {
  return net::InetAddr(text);
}

// Always six pairs and 17 characters: bytes past length or past the span read as zero, so length 4
// of AA BB CC DD gives AA-BB-CC-DD-00-00.
std::string MacAddressText(std::span<const std::uint8_t> address, std::size_t length) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t valid = std::min(length, address.size());
  std::string text;
  text.reserve(17);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint8_t byte = i < valid ? address[i] : 0;
    if (i) text += '-';
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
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
    const std::string mac = MacAddressText(adapter.Address, adapter.AddressLength);
    const std::string index = std::to_string(adapter.Index);
    // An adapter without IPv4 entries gives no row; its description, index and MAC text repeat on
    // each row it does give.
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

}  // namespace trelvix::shell
