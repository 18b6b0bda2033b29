// A host that answers one search 5,000 times, each time with another made-up
// MAC address, all from its one address: the memory the program holds for
// it, and for each of the three lists it prints, grows with the replies and
// stays far below 100 MB. Memory is counted at the allocator, so the test
// measures what the code keeps, whatever the platform's allocator does.
// Replacing the global allocator reaches every test linked beside it, so this
// test is a program of its own; every form of new and delete is replaced, so
// no block crosses from one allocator to the other.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "cli/DeviceListFormats.h"
#include "support/SteppedCore.h"
#include "wmxos/BroadcastFrame.h"

namespace {

std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void* Counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const long long now = gLive += static_cast<long long>(malloc_usable_size(p));
  for (long long peak = gPeak; now > peak && !gPeak.compare_exchange_weak(peak, now);) {
  }
  return p;
}

void Uncounted(void* p) {
  if (!p) return;
  gLive -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncounted(p); }

namespace trelvix::cli {
namespace {

constexpr long long kMegabyte = 1024 * 1024;
constexpr int kClaims = 5000;

net::TBytes Claim(int i, const std::string& pcMac) {
  char mac[18];
  std::snprintf(mac, sizeof mac, "02-66-00-00-%02X-%02X", i >> 8 & 0xFF, i & 0xFF);
  net::TBytes frame{0x02};
  for (auto b : wmxos::MacStrToBytes(mac)) frame.push_back(b);
  for (auto b : wmxos::MacStrToBytes(pcMac)) frame.push_back(b);
  const std::string json =
      R"({"jsonrpc":"2.0","id":815,"result":{"ID":"WMX-200","DHCP":0,"IPADDR":"192.168.1.66",)"
      R"("MASK":"255.255.255.0","HOSTNAME":"flood"}})";
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

struct TFlooded : testing::TSteppedCore {
  TFlooded() {
    state.WMXOSSessionID = 815;
    state.BCSearchZustand = 2;
    for (int i = 0; i < kClaims; ++i) Deliver(Claim(i, adapter.MACAddress), "192.168.1.66");
  }
};

TEST(ClaimFlood, FiveThousandClaimedMacsStayFarBelowAHundredMegabytes) {
  const long long before = gLive;
  gPeak = before;
  auto flooded = std::make_unique<TFlooded>();
  ASSERT_EQ(flooded->table.RecordCount(), static_cast<std::size_t>(kClaims));
  ASSERT_EQ(flooded->table.Conflicts().HolderCount("192.168.1.66"),
            static_cast<std::size_t>(kClaims));
  const long long held = gLive - before;
  RecordProperty("held_bytes", std::to_string(held));
  EXPECT_GT(held, 0);
  EXPECT_LT(held, 100 * kMegabyte) << "the table and the record of who answered";

  for (const TOutputFormat format : {TOutputFormat::Table, TOutputFormat::Csv, TOutputFormat::Json}) {
    SCOPED_TRACE(static_cast<int>(format));
    gPeak = gLive.load();
    const long long start = gLive;
    const std::string out = FormatDeviceList(flooded->table, format);
    RecordProperty("output_bytes_" + std::to_string(static_cast<int>(format)),
                   std::to_string(out.size()));
    RecordProperty("peak_bytes_" + std::to_string(static_cast<int>(format)),
                   std::to_string(gPeak - start));
    EXPECT_LT(out.size(), static_cast<std::size_t>(kClaims) * 1000) << "each row a few names long";
    EXPECT_NE(out.find("and 4991 more"), std::string::npos);
    EXPECT_LT(gPeak - start, 100 * kMegabyte) << "while the list was made";
    EXPECT_LT(held + gPeak - start, 100 * kMegabyte) << "with the table it was made from";
  }
  flooded.reset();
  EXPECT_LT(gLive - before, kMegabyte) << "and it is all given back";
}

}  // namespace
}  // namespace trelvix::cli
