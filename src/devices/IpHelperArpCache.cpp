/*
 * Changes the ARP cache through Windows' IP Helper calls, turning each call's return code into an
 * arp::TArpResult that carries the system's text for a failure.
 */
#include "devices/IpHelperArpCache.h"

#include <algorithm>
#include <memory>

#include "devices/PlatformArpCache.h"

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

#include <iphlpapi.h>
#include <windows.h>

namespace trelvix::devices {
namespace {

constexpr DWORD kStaticEntry = 4;  // MIB_IPNET_TYPE_STATIC

arp::TArpResult Result(DWORD code) {
  // The system text is looked up only for a failure; success gives the empty result.
  return ArpResultFromCode(code, code == NO_ERROR ? std::string() : SystemErrorText(code));
}

}  // namespace

arp::TArpResult ArpResultFromCode(unsigned long code, const std::string& systemText) {
  // The rights code of the cache seam is Windows' own ERROR_ACCESS_DENIED.
  static_assert(arp::kArpAccessDenied == ERROR_ACCESS_DENIED);
  if (code == NO_ERROR) return {};
  return {static_cast<int>(code), systemText};
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The buffer FormatMessageW allocated is freed with LocalFree on every return path.
  std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(text, &::LocalFree);
  if (length == 0) return "System error " + std::to_string(code);
  std::wstring wide(text, length);
  while (!wide.empty() && (wide.back() <= L' ' || wide.back() == L'.')) wide.pop_back();
  // The first conversion only measures the UTF-8 length; a failed one gives 0 and so an empty
  // string.
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes,
                        nullptr, nullptr);
  return utf8;
}

arp::TArpResult TIpHelperArpCache::Flush(int interfaceIndex) {
  return Result(::FlushIpNetTable(static_cast<DWORD>(interfaceIndex)));
}

arp::TArpResult TIpHelperArpCache::AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                                            std::uint32_t addressNetworkOrder) {
  MIB_IPNETROW row{};
  row.dwIndex = static_cast<DWORD>(interfaceIndex);
  row.dwPhysAddrLen = static_cast<DWORD>(mac.size());
  // The row was zeroed above, so the physical-address bytes past the MAC stay 0.
  std::copy(mac.begin(), mac.end(), row.bPhysAddr);
  row.dwAddr = addressNetworkOrder;
  row.dwType = kStaticEntry;
  return Result(::CreateIpNetEntry(&row));
}

// The directory is not used: no helper program is involved on this side.
std::unique_ptr<arp::TArpCache> MakePlatformArpCache(const std::string&) {
  return std::make_unique<TIpHelperArpCache>();
}

}  // namespace trelvix::devices
