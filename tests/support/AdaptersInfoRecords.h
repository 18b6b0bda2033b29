// Adapter records as GetAdaptersInfo lays them out, linked into a list: the
// Windows type itself where its header exists, a copy of its layout elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <winsock2.h>

#include <iphlpapi.h>
#endif

namespace trelvix::testing {

#if defined(_WIN32)
using TAdapterRecord = IP_ADAPTER_INFO;
using TAddressRecord = IP_ADDR_STRING;
#else
struct TAddressRecord {
  TAddressRecord* Next;
  struct {
    char String[16];
  } IpAddress, IpMask;
  std::uint32_t Context;
};
struct TAdapterRecord {
  TAdapterRecord* Next;
  std::uint32_t ComboIndex;
  char AdapterName[260];
  char Description[132];
  unsigned AddressLength;
  unsigned char Address[8];
  std::uint32_t Index;
  unsigned Type;
  unsigned DhcpEnabled;
  TAddressRecord* CurrentIpAddress;
  TAddressRecord IpAddressList;
};
#endif

// Builds a list of records; they live as long as the builder.
class TAdapterRecords {
 public:
  // Texts are copied as the record holds them: cut to the array, with a
  // terminating zero only where there is room for one.
  TAdapterRecord& Add(const std::string& description, std::vector<std::uint8_t> mac,
                      std::uint32_t index,
                      const std::vector<std::pair<std::string, std::string>>& addresses) {
    TAdapterRecord& a = FAdapters.emplace_back();
    std::memset(&a, 0, sizeof a);
    Copy(a.Description, description);
    a.AddressLength = static_cast<unsigned>(mac.size());
    std::copy_n(mac.begin(), std::min(mac.size(), sizeof a.Address), a.Address);
    a.Index = index;
    TAddressRecord* last = nullptr;
    for (const auto& [ip, mask] : addresses) {
      TAddressRecord& entry = last ? FAddresses.emplace_back() : a.IpAddressList;
      std::memset(&entry, 0, sizeof entry);
      Copy(entry.IpAddress.String, ip);
      Copy(entry.IpMask.String, mask);
      if (last) last->Next = &entry;
      last = &entry;
    }
    if (FAdapters.size() > 1) FAdapters[FAdapters.size() - 2].Next = &a;
    return a;
  }
  const TAdapterRecord* First() const { return FAdapters.empty() ? nullptr : &FAdapters.front(); }

 private:
  template <std::size_t N>
  static void Copy(char (&to)[N], const std::string& text) {
    std::copy_n(text.begin(), std::min(text.size(), N), to);
  }
  std::deque<TAdapterRecord> FAdapters;
  std::deque<TAddressRecord> FAddresses;
};

}  // namespace trelvix::testing
