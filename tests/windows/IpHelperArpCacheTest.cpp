// The ARP cache through IP Helper: what its codes mean to the program, and
// the entry itself where the system lets a test change the cache.
#include "devices/IpHelperArpCache.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/TempIpAssignment.h"
#include "net/IpText.h"
#include "program/AdapterListing.h"
#include "support/ScriptedPrompt.h"
#include "support/Wine.h"

#include <winsock2.h>

#include <iphlpapi.h>

namespace trelvix::devices {
namespace {

// A zero code gives a result that reports Ok. Only access denied becomes the program's own code
// kArpAccessDenied; another system code, such as invalid parameter, is kept as it is along with
// the text passed in.
TEST(IpHelperArpCache, CodesBecomeTheProgramsResults) {
  EXPECT_TRUE(ArpResultFromCode(0, "").Ok());
  const arp::TArpResult denied = ArpResultFromCode(ERROR_ACCESS_DENIED, "Access is denied");
  EXPECT_EQ(denied.Code, arp::kArpAccessDenied);
  const arp::TArpResult other = ArpResultFromCode(ERROR_INVALID_PARAMETER, "The parameter");
  EXPECT_EQ(other.Code, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(other.Text, "The parameter");
}

TEST(IpHelperArpCache, RefusalsReachTheUserAsTheAssignmentTellsThem) {
  // The cache is played here; the codes and texts are the system's.
  class TRefusingCache : public arp::TArpCache {
   public:
    // Set before each AssignTempIp call to choose which refusal AddEntry returns.
    unsigned long Code = 0;
    arp::TArpResult Flush(int) override { return {}; }
    arp::TArpResult AddEntry(int, const arp::TMacBytes&, std::uint32_t) override {
      // Maps the code with ArpResultFromCode and pairs it with the system's own text, which is the
      // pairing the first test checks.
      return ArpResultFromCode(Code, SystemErrorText(Code));
    }
  } cache;
  class TNoConnector : public TPortOneConnector {
   public:
    // Does nothing, so the prompt's messages are all that is left to check.
    void Connect(const std::string&) override {}
  } connector;
  testing::TScriptedPrompt prompt;

  cache.Code = ERROR_ACCESS_DENIED;
  AssignTempIp("00-20-4A-00-00-20", "192.168.1.77", 3, cache, connector, prompt);
  cache.Code = ERROR_INVALID_PARAMETER;
  AssignTempIp("00-20-4A-00-00-20", "192.168.1.77", 3, cache, connector, prompt);
  // Each refusal shows one message. Access denied shows the fixed rights message with no system
  // text. Invalid parameter shows a fixed heading, then a carriage return, then the system text.
  ASSERT_EQ(prompt.Shown.size(), 2u);
  EXPECT_EQ(prompt.Shown[0], "Insufficient rights, please start Trelvix with administrator rights");
  EXPECT_EQ(prompt.Shown[1],
            "Cannot add address to ARP cache!\r" + SystemErrorText(ERROR_INVALID_PARAMETER));
}

TEST(IpHelperArpCache, SystemTextEndsWithoutLineBreakOrFullStop) {
  // The text is appended right after the carriage return above. So each of these codes must give
  // one non-empty line with no trailing full stop or space.
  for (unsigned long code : {ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER, ERROR_NOT_SUPPORTED}) {
    const std::string text = SystemErrorText(code);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
  }
}

bool InCache(int index, std::uint32_t address) {
  // The first call, with a null table, only fills size. A header's worth of room is added so that
  // even a size of zero can hold dwNumEntries. A failing second call reads as not cached.
  ULONG size = 0;
  ::GetIpNetTable(nullptr, &size, FALSE);
  std::vector<unsigned char> buffer(size + sizeof(MIB_IPNETTABLE));
  auto* table = reinterpret_cast<MIB_IPNETTABLE*>(buffer.data());
  if (::GetIpNetTable(table, &size, FALSE) != NO_ERROR) return false;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPNETROW& row = table->table[i];
    // An entry counts only if both the interface index and the address match.
    if (row.dwIndex == static_cast<DWORD>(index) && row.dwAddr == address) return true;
  }
  return false;
}

TEST(IpHelperArpCache, StaticEntryIsWrittenAndFlushedWithTheInterface) {
  if (testing::RunningUnderWine()) {
    GTEST_SKIP() << "Wine does not change the ARP cache: CreateIpNetEntry and FlushIpNetTable "
                    "are stubs there";
  }
  const auto rows = program::AdapterRows(program::MakePlatformAdapterLister()->List());
  if (rows.empty()) GTEST_SKIP() << "no network adapter to hold the entry";
  const int index = std::stoi(rows.front().Index);
  const std::uint32_t address = net::InetAddr("192.0.2.77");  // documentation range
  TIpHelperArpCache cache;
  const arp::TArpResult added = cache.AddEntry(index, {0x02, 0, 0, 0, 0, 0x77}, address);
  // Adding a static entry needs administrator rights, so a denial skips the test rather than
  // failing it.
  if (added.Code == arp::kArpAccessDenied) GTEST_SKIP() << "needs administrator rights";
  ASSERT_TRUE(added.Ok()) << added.Text;
  EXPECT_TRUE(InCache(index, address));
  // Flushing the interface must also remove the static entry just added.
  EXPECT_TRUE(cache.Flush(index).Ok());
  EXPECT_FALSE(InCache(index, address));
}

}  // namespace
}  // namespace trelvix::devices
