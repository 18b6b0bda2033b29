// The adapter list as IP Helper's GetAdaptersInfo gives it, turned into the
// listing the selection works on. Written against the record's member names
// (Next, Description, Address, AddressLength, Index, IpAddressList), so that
// both builds test it with records laid out as Windows lays them out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "program/AdapterListing.h"

namespace trelvix::program {

// The size query's only proper answer: ERROR_BUFFER_OVERFLOW.
inline constexpr unsigned long kBufferTooSmall = 111;

// A fixed-size text of a record: up to its first zero byte, or the whole
// array when it has none.
template <std::size_t N>
std::string FixedText(const char (&text)[N]) {
  const void* end = std::memchr(text, '\0', N);
  return std::string(text, end ? static_cast<const char*>(end) - text : N);
}

// sizeAnswer is what the size query returned; first is the fetched list, or
// null when the fetch failed (the list then counts as empty).
template <class TRecord>
TAdapterListing ListingFromAdaptersInfo(unsigned long sizeAnswer, const TRecord* first) {
  TAdapterListing listing;
  listing.Problem = sizeAnswer != kBufferTooSmall;
  for (const TRecord* adapter = first; adapter; adapter = adapter->Next) {
    TAdapterInfo info;
    info.Description = FixedText(adapter->Description);
    info.AddressLength = static_cast<std::uint32_t>(
        std::min<std::size_t>(adapter->AddressLength, sizeof adapter->Address));
    std::copy_n(adapter->Address, info.AddressLength, info.Address.begin());
    info.Index = static_cast<std::int32_t>(adapter->Index);
    // Every entry counts, 0.0.0.0 included: an adapter without an address is
    // listed under it, and is a row to choose.
    for (auto* entry = &adapter->IpAddressList; entry; entry = entry->Next) {
      info.IpAddressList.push_back(
          {FixedText(entry->IpAddress.String), FixedText(entry->IpMask.String)});
    }
    listing.Adapters.push_back(std::move(info));
  }
  return listing;
}

}  // namespace trelvix::program
