// The machine's network adapters with their IPv4 addresses, as the adapter selection
// sees them, and the pure helpers that turn that listing into grid rows, messages and
// the chosen adapter's address texts. The platform call sits behind TAdapterLister.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__linux__)
struct ifaddrs;
#endif

namespace trelvix::program {

inline constexpr std::string_view kProblemFindingAdapters = "Problem to find network adapter(s).";
inline constexpr std::string_view kNoAdaptersFound = "No network adapter(s) found.";

// One IPv4 address of an adapter with its netmask, both dotted decimal.
struct TIpAddressEntry {
  std::string IpAddress;
  std::string IpMask;

  bool operator==(const TIpAddressEntry&) const = default;
};

// One adapter as the platform reports it. Address holds the hardware address; only
// its first AddressLength bytes are meaningful.
struct TAdapterInfo {
  std::string Description;
  std::array<std::uint8_t, 8> Address{};
  std::uint32_t AddressLength = 0;
  std::int32_t Index = 0;
  std::vector<TIpAddressEntry> IpAddressList;

  bool operator==(const TAdapterInfo&) const = default;
};

// The whole listing. Problem is set when the platform could not give a proper answer;
// the dialog reports it before looking at the (then usually empty) list.
struct TAdapterListing {
  bool Problem = false;
  std::vector<TAdapterInfo> Adapters;
};

// One row of the selection grid; the grid's always-empty column is left to the dialog.
struct TAdapterRow {
  std::string Description;
  std::string IpAdr;
  std::string NetMask;
  std::string Index;
  std::string MACAddress;

  bool operator==(const TAdapterRow&) const = default;
};

// The platform seam: the dialog asks this for the listing, tests hand it a scripted one.
class TAdapterLister {
 public:
  virtual ~TAdapterLister() = default;
  virtual TAdapterListing List() = 0;
};

// The lister of the platform the program was built for.
std::unique_ptr<TAdapterLister> MakePlatformAdapterLister();

// Address in network byte order -> dotted decimal (inet_ntoa).
std::string IpAddrToString(std::uint32_t addrNetworkOrder);

// Dotted text -> address in network byte order (inet_addr); no address gives all ones.
std::uint32_t StringToIpAddr(std::string_view text);

// First six bytes of the hardware address as "00-1A-2B-3C-4D-5E"; bytes at or beyond
// length (or beyond the span) count as 0.
std::string AdapterMacText(std::span<const std::uint8_t> address, std::size_t length);

// The subnet's directed broadcast address: (address AND mask) OR (NOT mask), dotted.
std::string DirectedBroadcastText(std::string_view ipAdr, std::string_view netMask);

// One row per IPv4 entry, adapters and entries in listed order.
std::vector<TAdapterRow> AdapterRows(const TAdapterListing& listing);

// The messages the dialog shows for a listing, in the order it shows them.
std::vector<std::string_view> ListingMessages(const TAdapterListing& listing);

#if defined(__linux__)
// Interface name -> interface index, for interfaces whose link entry is missing.
using TIndexLookup = std::function<std::int32_t(const std::string& name)>;

// Interface name -> whether a network card stands behind it (not a bridge, veth,
// tunnel or other interface the kernel made up).
using TNetworkCardTest = std::function<bool(const std::string& name)>;

// A getifaddrs list -> the listing the selection works on (no loopback, one adapter
// per interface, in order of first appearance; an interface without IPv4 only when
// it is a network card). Makes no system call itself.
TAdapterListing ListingFromIfAddrs(const ifaddrs* list, const TIndexLookup& indexOf,
                                   const TNetworkCardTest& isNetworkCard);
#endif

}  // namespace trelvix::program
