// trelvix-arp on the PC side of a segment: the entry it writes, what its
// flush removes and keeps, its answer without CAP_NET_ADMIN, and its refusal
// of any command line but the two it knows.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "devices/HelperArpCache.h"
#include "devices/TempIpAssignment.h"
#include "net/IpText.h"
#include "support/CommandOutput.h"
#include "support/NetnsSegment.h"
#include "support/RecordingArp.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::devices {
namespace {

using testing::TNetnsSegment;

// The controller MAC for every add. Its bytes are the same address as the text 00-20-4A-AA-BB-09
// used by AssignTempIp and on the command line, and as the 00:20:4a:aa:bb:09 the neighbour check
// expects.
const arp::TMacBytes kMac{0x00, 0x20, 0x4A, 0xAA, 0xBB, 0x09};

// One neighbour entry reduced to the four strings the tests compare. State joins every flag
// iproute2 lists, with no separator, so an entry with the single flag PERMANENT reads as
// "PERMANENT".
struct TNeighbourRow {
  std::string Address, Mac, State, Protocol;
};

// The PC side's IPv4 neighbours of eth0 as iproute2 reports them.
std::vector<TNeighbourRow> Neighbours(const TNetnsSegment& segment) {
  // Runs ip inside the PC namespace with -j, so the answer is JSON that can be parsed instead of
  // column text.
  const std::string text =
      testing::CommandOutput("ip -n " + segment.PcNamespace() + " -4 -j -d neigh show dev eth0");
  std::vector<TNeighbourRow> rows;
  // An empty answer, meaning no neighbours on eth0, is parsed as an empty array. Parsing an empty
  // string would throw.
  for (const auto& entry : nlohmann::json::parse(text.empty() ? "[]" : text)) {
    TNeighbourRow row;
    // value() with a default leaves a field empty when iproute2 omits it, for example an entry
    // that has no lladdr.
    row.Address = entry.value("dst", "");
    row.Mac = entry.value("lladdr", "");
    for (const auto& s : entry.value("state", nlohmann::json::array())) {
      row.State += s.get<std::string>();
    }
    row.Protocol = entry.value("protocol", "");
    rows.push_back(row);
  }
  return rows;
}

// Returns a pointer into rows, so it is valid only while that vector lives unchanged. The first
// row with the address wins, and nullptr means no such entry.
const TNeighbourRow* Find(const std::vector<TNeighbourRow>& rows, const std::string& address) {
  for (const auto& row : rows) {
    if (row.Address == address) return &row;
  }
  return nullptr;
}

// Runs ip through the shell inside the PC namespace. The arguments are streamed into the failure
// message, so a failing command shows which one it was.
void Ip(const TNetnsSegment& segment, const std::string& arguments) {
  ASSERT_EQ(std::system(("ip -n " + segment.PcNamespace() + " " + arguments).c_str()), 0)
      << arguments;
}

// eth0 is looked up inside the PC namespace, where that name exists. The index stays 0 when
// if_nametoindex finds no eth0, which the first test guards with ASSERT_GT.
int PcInterfaceIndex(const TNetnsSegment& segment) {
  int index = 0;
  TNetnsSegment::RunIn(segment.PcNamespace(),
                       [&] { index = static_cast<int>(::if_nametoindex("eth0")); });
  return index;
}

// ExitCode stays -1 when the pipe, the spawn or the wait fails, or when the helper ends by a
// signal. None of these cases can then match an expected exit code.
struct TRun {
  int ExitCode = -1;
  std::string Out;
};

// The helper run directly with the given command line, on the PC side.
TRun RunHelper(const TNetnsSegment& segment, const std::vector<std::string>& arguments) {
  TRun run;
  // The spawn happens inside the PC namespace, so the helper works on that namespace's neighbour
  // table.
  TNetnsSegment::RunIn(segment.PcNamespace(), [&] {
    int out[2];
    if (::pipe(out) != 0) return;
    // argv needs non-const char*, so pointers point into these copies. The copies must outlive the
    // posix_spawn call.
    std::vector<std::string> copies = arguments;
    // argv[0] is the helper path itself, followed by the arguments and the closing nullptr.
    std::vector<char*> argv{const_cast<char*>(TRELVIX_ARP_PATH)};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end and its copy of the read end is closed.
    // stderr goes to /dev/null, so Out holds stdout alone.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0x1 /*O_WRONLY*/, 0);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, TRELVIX_ARP_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent closed its own write end just above. Without that, read would never see end of
    // file, and the loop would block after the helper exits.
    char buffer[256];
    // Reads to end of file. Nothing is read when the spawn failed.
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
      run.Out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    // The wait comes after the pipe is drained. This way, a helper that fills the pipe cannot
    // block against a parent that is already waiting. Only a normal exit sets ExitCode.
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      run.ExitCode = WEXITSTATUS(status);
    }
  });
  return run;
}

// A segment with a single default-constructed controller host. The tests that use it only act on
// the PC side.
std::vector<testing::TControllerHost> OneHost() {
  return {testing::TControllerHost{}};
}

// Adds one entry through the helper, then an administrator's permanent entry and a dynamic one
// with ip, so a single flush has one entry of each kind to sort.
TEST(ArpHelperOnASegment, WritesATaggedPermanentEntryAndFlushesOnlyWhatIsNotAnAdministrators) {
  auto hosts = OneHost();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const int index = PcInterfaceIndex(*segment);
  ASSERT_GT(index, 0);
  // .50 is for the helper's entry, .60 for an administrator's permanent entry, and .61 for a
  // dynamic entry in reachable state.
  const std::string temporary = segment->Prefix() + ".50";
  const std::string administrators = segment->Prefix() + ".60";
  const std::string dynamic = segment->Prefix() + ".61";
  THelperArpCache arp(TRELVIX_ARP_PATH);

  arp::TArpResult added;
  TNetnsSegment::RunIn(segment->PcNamespace(),
                       [&] { added = arp.AddEntry(index, kMac, net::InetAddr(temporary)); });
  ASSERT_TRUE(added.Ok()) << added.Code << " " << added.Text;
  Ip(*segment,
     "neigh replace " + administrators + " lladdr 02:00:00:00:00:60 dev eth0 nud permanent");
  Ip(*segment, "neigh replace " + dynamic + " lladdr 02:00:00:00:00:61 dev eth0 nud reachable");

  auto rows = Neighbours(*segment);
  const TNeighbourRow* entry = Find(rows, temporary);
  ASSERT_NE(entry, nullptr);
  // The MAC is kMac in iproute2's lower-case colon form. The entry must also be PERMANENT and show
  // protocol 84 exactly as iproute2 prints it.
  EXPECT_EQ(entry->Mac, "00:20:4a:aa:bb:09");
  EXPECT_EQ(entry->State, "PERMANENT");
  EXPECT_EQ(entry->Protocol, "84");

  // Writing over an administrator's entry is refused, and the entry stays his.
  arp::TArpResult over;
  TNetnsSegment::RunIn(segment->PcNamespace(),
                       [&] { over = arp.AddEntry(index, kMac, net::InetAddr(administrators)); });
  // A failed add comes back as a negative code with the system message. The multicast case below
  // prints the same kind of pair on stdout, as "-22 Invalid argument".
  EXPECT_EQ(over.Code, -17);
  EXPECT_EQ(over.Text, "File exists");

  arp::TArpResult flushed;
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] { flushed = arp.Flush(index); });
  EXPECT_TRUE(flushed.Ok()) << flushed.Code << " " << flushed.Text;
  rows = Neighbours(*segment);
  // The flush removes the helper's entry and the reachable one, but keeps the administrator's
  // permanent entry with its MAC unchanged.
  EXPECT_EQ(Find(rows, temporary), nullptr);
  EXPECT_EQ(Find(rows, dynamic), nullptr);
  ASSERT_NE(Find(rows, administrators), nullptr);
  EXPECT_EQ(Find(rows, administrators)->Mac, "02:00:00:00:00:60");
}

TEST(ArpHelperOnASegment, RefusalsReachTheTechnicianAsTheProgramsMessages) {
  auto hosts = OneHost();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  THelperArpCache arp(TRELVIX_ARP_PATH);
  testing::TRecordingConnector connector;
  testing::TScriptedPrompt prompt;
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    AssignTempIp("00-20-4A-AA-BB-09", segment->Prefix() + ".50", 9999, arp, connector, prompt);
    AssignTempIp("00-20-4A-AA-BB-09", "224.0.0.9", PcInterfaceIndex(*segment), arp, connector,
                 prompt);
  });
  // Each failure shows one prompt: a fixed heading, a carriage return, then the helper's system
  // message, in call order.
  EXPECT_EQ(prompt.Shown,
            (std::vector<std::string>{"Cannot add address to ARP cache!\rNo such device",
                                      "Cannot add address to ARP cache!\rInvalid argument"}));
  // The connector recorded no address for either failure.
  EXPECT_TRUE(connector.Addresses.empty());

  // A helper path that does not exist must not give kArpAccessDenied. Its text names the path and
  // the system message, so a missing helper is told apart from missing rights.
  THelperArpCache missing("/nonexistent/trelvix-arp");
  const arp::TArpResult result = missing.Flush(1);
  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.Code, arp::kArpAccessDenied);
  EXPECT_EQ(result.Text, "Cannot run /nonexistent/trelvix-arp: No such file or directory");
}

// An administrator may limit the helper to a group: for anyone else it exists but
// cannot be run, which is the same missing right as a helper without its capability.
TEST(ArpHelper, AHelperThisUserMayNotRunGivesTheRightsMessage) {
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/trelvix-arp";
  // The copy lives in a temporary folder, so its mode can change without touching the built
  // helper. QTemporaryDir removes both when the test ends.
  ASSERT_TRUE(QFile::copy(TRELVIX_ARP_PATH, QString::fromStdString(path)));
  // No execute bit for anyone: refused even to root.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  THelperArpCache arp(path);
  EXPECT_EQ(arp.Flush(1).Code, arp::kArpAccessDenied);
  testing::TRecordingConnector connector;
  testing::TScriptedPrompt prompt;
  // The helper cannot be started at all. AssignTempIp still returns ArpRefused, shows only the
  // rights message and records no connector address.
  EXPECT_EQ(AssignTempIp("00-20-4A-AA-BB-09", "10.0.0.50", 1, arp, connector, prompt),
            TTempIpOutcome::ArpRefused);
  EXPECT_EQ(prompt.Shown,
            std::vector<std::string>{
                "Insufficient rights, please start Trelvix with administrator rights"});
  EXPECT_TRUE(connector.Addresses.empty());
}

// Takes CAP_NET_ADMIN away from this process for good, also from what it
// runs: out of the bounding set and the effective, permitted and inheritable sets.
bool DropNetAdmin() {
  // Steps run in order: clear the ambient set, drop the capability from the bounding set, then
  // clear its bit in three sets. The first failing call returns false, leaving the later steps
  // undone.
  if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0) return false;
  // Removing it from the bounding set keeps a file capability on the helper from granting it again
  // at exec.
  if (::prctl(PR_CAPBSET_DROP, CAP_NET_ADMIN, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // With the two-word V3 layout, CAP_TO_INDEX picks the 32-bit word holding the capability and
  // CAP_TO_MASK picks its bit in that word.
  const unsigned word = CAP_TO_INDEX(CAP_NET_ADMIN);
  const unsigned bit = CAP_TO_MASK(CAP_NET_ADMIN);
  data[word].effective &= ~bit;
  data[word].permitted &= ~bit;
  data[word].inheritable &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(ArpHelperOnASegment, WithoutTheCapabilityTheTechnicianIsToldAboutRights) {
  auto hosts = OneHost();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const int index = PcInterfaceIndex(*segment);
  const std::string temporary = segment->Prefix() + ".50";
  int messages[2];
  ASSERT_EQ(::pipe(messages), 0);
  // The capability is dropped in a forked child because the drop cannot be undone. The test
  // process keeps CAP_NET_ADMIN for the other tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(messages[0]);
    // Exit codes: 3 stays when DropNetAdmin fails or a write fails, 4 means a wrong outcome or a
    // recorded address, and 0 means success.
    int code = 3;
    TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
      if (!DropNetAdmin()) return;
      THelperArpCache arp(TRELVIX_ARP_PATH);
      testing::TRecordingConnector connector;
      testing::TScriptedPrompt prompt;
      const TTempIpOutcome outcome =
          AssignTempIp("00-20-4A-AA-BB-09", temporary, index, arp, connector, prompt);
      // The prompt texts go to the parent one per line, because the child's prompt object is lost
      // at _exit.
      for (const std::string& text : prompt.Shown) {
        if (::write(messages[1], text.data(), text.size()) < 0) return;
        if (::write(messages[1], "\n", 1) < 0) return;
      }
      code = outcome == TTempIpOutcome::ArpRefused && connector.Addresses.empty() ? 0 : 4;
    });
    ::_exit(code);
  }
  ::close(messages[1]);
  // The parent closed its write end, so this read ends once the child exits and its copy closes.
  std::string shown;
  char buffer[256];
  for (ssize_t n; (n = ::read(messages[0], buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(messages[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the capability could not be dropped";
  EXPECT_EQ(shown, "Insufficient rights, please start Trelvix with administrator rights\n");
  // Checked from the parent after the child has gone: no entry for the address was written.
  EXPECT_EQ(Find(Neighbours(*segment), temporary), nullptr);
}

TEST(ArpHelperOnASegment, AnyOtherCommandLineIsRefusedAndChangesNothing) {
  auto hosts = OneHost();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string index = std::to_string(PcInterfaceIndex(*segment));
  const std::string ours = segment->Prefix() + ".50";
  const std::string administrators = segment->Prefix() + ".60";
  // A real add comes first, so the refusals below can be shown to remove nothing.
  ASSERT_EQ(RunHelper(*segment, {"add", index, "00-20-4A-AA-BB-09", ours}).ExitCode, 0);
  Ip(*segment,
     "neigh replace " + administrators + " lladdr 02:00:00:00:00:60 dev eth0 nud permanent");

  // Each line is malformed in one way. Some have missing or extra arguments. Some use a name, a
  // space-padded number or appended text as the index. Others add shell text to an address, use a
  // MAC with a short or non-hex byte, a shortened address, or an unknown verb.
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"--help"},
      {"flush"},
      {"flush", index, "now"},
      {"flush", "eth0"},
      {"flush", " " + index},
      {"flush", index + ";true"},
      {"add", index, "00-20-4A-AA-BB-09"},
      {"add", index, "00-20-4A-AA-BB-09", segment->Prefix() + ".51; ip link del eth0"},
      {"add", index, "00-20-4A-AA-BB-9", segment->Prefix() + ".51"},
      {"add", index, "00-20-4A-AA-BB-0G", segment->Prefix() + ".51"},
      {"add", index, "00-20-4A-AA-BB-09", "10.1"},
      {"del", index, "00-20-4A-AA-BB-09", ours},
  };
  for (const auto& arguments : refused) {
    std::string shown;
    // Brackets mark each argument's bounds, so an empty or space-padded argument is visible in a
    // failure message.
    for (const auto& a : arguments) shown += "[" + a + "]";
    const TRun run = RunHelper(*segment, arguments);
    // Every refusal exits with 2 and writes nothing to stdout. A request the kernel rejects exits
    // with 1 and prints a code and text.
    EXPECT_EQ(run.ExitCode, 2) << shown;
    EXPECT_EQ(run.Out, "") << shown;
  }
  const auto rows = Neighbours(*segment);
  // Exactly two entries remain, the helper's and the administrator's. No refused line added or
  // flushed anything.
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_NE(Find(rows, ours), nullptr);
  EXPECT_NE(Find(rows, administrators), nullptr);

  // The command line is well formed but the kernel rejects it. The helper exits with 1 and prints
  // one line with the negative code and the message.
  const TRun multicast = RunHelper(*segment, {"add", index, "00-20-4A-AA-BB-09", "224.0.0.9"});
  EXPECT_EQ(multicast.ExitCode, 1);
  EXPECT_EQ(multicast.Out, "-22 Invalid argument\n");
}

}  // namespace
}  // namespace trelvix::devices
