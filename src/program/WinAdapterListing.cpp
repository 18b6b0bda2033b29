// The adapter listing on Windows, from IP Helper's GetAdaptersInfo: asked
// first for the size it needs, then for the list.
#include <memory>
#include <vector>

#include "program/AdapterListing.h"
#include "program/AdaptersInfoListing.h"

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

#include <iphlpapi.h>

namespace trelvix::program {
namespace {

class TWinAdapterLister final : public TAdapterLister {
 public:
  TAdapterListing List() override {
    ULONG size = 0;
    const ULONG sizeAnswer = ::GetAdaptersInfo(nullptr, &size);
    // Records, not bytes, so that the list is aligned as its type needs.
    std::vector<IP_ADAPTER_INFO> buffer(size / sizeof(IP_ADAPTER_INFO) + 1);
    ULONG room = size;
    const bool fetched = ::GetAdaptersInfo(buffer.data(), &room) == NO_ERROR;
    return ListingFromAdaptersInfo(sizeAnswer, fetched ? buffer.data() : nullptr);
  }
};

}  // namespace

std::unique_ptr<TAdapterLister> MakePlatformAdapterLister() {
  return std::make_unique<TWinAdapterLister>();
}

}  // namespace trelvix::program
