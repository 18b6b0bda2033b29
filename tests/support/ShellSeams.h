// The window's platform seams as a test sets them: a fixed adapter listing
// and a desktop opener that only records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/DesktopOpener.h"
#include "program/AdapterListing.h"

namespace trelvix::testing {

class TFixedLister : public program::TAdapterLister {
 public:
  program::TAdapterListing Listing;
  program::TAdapterListing List() override { return Listing; }
};

class TRecordingOpener : public gui::TDesktopOpener {
 public:
  std::vector<std::string> Opened;
  // As a desktop without a browser or PDF viewer answers.
  bool NoHandler = false;
  bool OpenDocument(const std::string& path) override {
    Opened.push_back("doc " + path);
    return !NoHandler;
  }
  bool OpenUrl(const std::string& url) override {
    Opened.push_back("url " + url);
    return !NoHandler;
  }
};

inline program::TAdapterInfo Adapter(const std::string& name, int index, const std::string& ip,
                                     const std::string& mask) {
  program::TAdapterInfo a;
  a.Description = name;
  a.Address = {0x02, 0, 0, 0, 0, static_cast<std::uint8_t>(index)};
  a.AddressLength = 6;
  a.Index = index;
  a.IpAddressList = {{ip, mask}};
  return a;
}

}  // namespace trelvix::testing
