#include "support/NetnsSegment.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace trelvix::testing {
namespace {

bool Sh(const std::string& command) {
  std::string quiet = command + " >/dev/null 2>&1";
  return std::system(quiet.c_str()) == 0;
}

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int get() const { return FFd; }
  int release() { return std::exchange(FFd, -1); }

 private:
  int FFd;
};

// Namespaces are named tvx<pid>x<n>...; those of processes that are gone were
// left by a run that crashed.
void RemoveStaleNamespaces() {
  DIR* dir = ::opendir("/run/netns");
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.rfind("tvx", 0) != 0) continue;
    pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + 3));
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  ::closedir(dir);
  for (const auto& name : stale) Sh("ip netns del " + name);
}

std::string SimPath() {
#ifdef TRELVIX_SIM_PATH
  return TRELVIX_SIM_PATH;
#else
  return "trelvix-sim";
#endif
}

}  // namespace

bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

std::unique_ptr<TNetnsSegment> TNetnsSegment::Create(int controllers, TSegmentProblem* problem,
                                                     int pcPrefixLength) {
  return Create(std::vector<TControllerHost>(static_cast<size_t>(controllers)), problem,
                pcPrefixLength);
}

std::unique_ptr<TNetnsSegment> TNetnsSegment::Create(const std::vector<TControllerHost>& hosts,
                                                     TSegmentProblem* problem, int pcPrefixLength) {
  if (::geteuid() != 0) {
    *problem = {"network namespace tests need root", true};
    return nullptr;
  }
  // The kernel's neighbour table is shared by every namespace of the machine: a segment
  // of generated controllers by the thousand can fill it, and the segments of tests
  // running beside it then lose their replies. Such a segment waits for the machine to
  // itself; all others share it.
  const bool large = std::any_of(hosts.begin(), hosts.end(), [](const TControllerHost& h) {
    return h.SimConfig.find("\"generate\"") != std::string::npos;
  });
  const int lock = ::open("/run/trelvix-segments.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, large ? LOCK_EX : LOCK_SH);
  RemoveStaleNamespaces();
  std::unique_ptr<TNetnsSegment> segment(new TNetnsSegment());
  segment->FLock = lock;
  segment->FPcPrefixLength = pcPrefixLength;
  if (!segment->Build(hosts, problem)) return nullptr;
  return segment;
}

std::string TNetnsSegment::ControllerAddress(int i) const {
  const std::string& a = FAddresses.at(static_cast<size_t>(i));
  return a.substr(0, a.find('/'));
}

std::string TNetnsSegment::ForeignPrefix() const {
  auto dot = FPrefix.rfind('.');
  if (FPcPrefixLength < 24) {
    // A wide subnet holds every third octet: the second moves by 64 instead,
    // out of the range the segments take theirs from.
    auto first = FPrefix.find('.');
    int second = std::atoi(FPrefix.c_str() + first + 1);
    return FPrefix.substr(0, first + 1) + std::to_string(second + 64) + FPrefix.substr(dot);
  }
  // Same second octet, third octet moved by 128: never the PC's subnet.
  int third = std::atoi(FPrefix.c_str() + dot + 1);
  return FPrefix.substr(0, dot + 1) + std::to_string((third + 128) % 256);
}

namespace {

std::uint32_t Mask(int prefixLength) {
  return prefixLength <= 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
}

std::string Dotted(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
         std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
}

}  // namespace

bool TNetnsSegment::AcceptOwnAddressesFromTheWire() const {
  for (const std::string& ns : FNamespaces) {
    if (!Sh("ip netns exec " + ns +
            " sysctl -qw net.ipv4.conf.all.accept_local=1 net.ipv4.conf.eth0.accept_local=1"
            " net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.eth0.rp_filter=0")) {
      return false;
    }
  }
  return true;
}

std::string TNetnsSegment::Netmask() const {
  return Dotted(Mask(FPcPrefixLength));
}

std::string TNetnsSegment::BroadcastAddress() const {
  in_addr pc{};
  ::inet_pton(AF_INET, PcAddress().c_str(), &pc);
  return Dotted(ntohl(pc.s_addr) | ~Mask(FPcPrefixLength));
}

bool TNetnsSegment::Build(const std::vector<TControllerHost>& hosts, TSegmentProblem* problem) {
  // Unique per process and per segment, so parallel test processes never meet.
  static std::atomic<int> counter{0};
  int n = counter++;
  int pid = static_cast<int>(::getpid());
  FTag = "tvx" + std::to_string(pid) + "x" + std::to_string(n);
  // 10.(64..127).(1..127): distinct per segment, well away from common LANs;
  // the upper half of the third octet is left for the foreign subnets. The
  // third octet is never 0, because the program treats a network with a 0
  // there as one it cannot offer a prefix for, and the tests rely on the offer.
  constexpr int kThirdOctets = 127;
  int id = (pid * 16 + n) % (64 * kThirdOctets);
  FPrefix =
      "10." + std::to_string(64 + id / kThirdOctets) + "." + std::to_string(1 + id % kThirdOctets);
  FWorkDir = (std::filesystem::temp_directory_path() / FTag).string();
  std::filesystem::create_directories(FWorkDir);

  FBridgeNamespace = FTag + "br";
  if (!Sh("ip netns add " + FBridgeNamespace) ||
      !Sh("ip -n " + FBridgeNamespace + " link add br0 type bridge") ||
      !Sh("ip -n " + FBridgeNamespace + " link set br0 up")) {
    *problem = {"cannot create network namespaces with ip (iproute2)", true};
    return false;
  }
  for (size_t i = 0; i <= hosts.size(); ++i) {
    std::string ns = FTag + "n" + std::to_string(i);
    FNamespaces.push_back(ns);
    std::string port = "p" + std::to_string(i);
    std::string addr =
        FPrefix + "." + std::to_string(1 + i) + "/" + std::to_string(FPcPrefixLength);
    const TControllerHost* host = i == 0 ? nullptr : &hosts[i - 1];
    if (host && !host->Address.empty()) addr = Expand(host->Address);
    if (host) FAddresses.push_back(addr);
    bool ok =
        Sh("ip netns add " + ns) &&
        Sh("ip -n " + FBridgeNamespace + " link add " + port + " type veth peer name eth0 netns " +
           ns) &&
        Sh("ip -n " + FBridgeNamespace + " link set " + port + " master br0 up") &&
        (!host || host->Mac.empty() || Sh("ip -n " + ns + " link set eth0 address " + host->Mac)) &&
        Sh("ip -n " + ns + " addr add " + addr + " brd + dev eth0") &&
        Sh("ip -n " + ns + " link set eth0 up") && Sh("ip -n " + ns + " link set lo up");
    // The PC hears controllers outside its subnet as a plant PC does; the
    // kernel's reverse-path check would drop them as unroutable.
    if (ok && !host) {
      ok = Sh("ip netns exec " + ns +
              " sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.default.rp_filter=0"
              " net.ipv4.conf.eth0.rp_filter=0");
    }
    // A controller outside the PC's subnet still hears the PC's broadcasts on
    // the wire, as a real one does; its kernel must be told they are broadcasts.
    if (ok && host && addr.rfind(FPrefix + ".", 0) != 0) {
      ok = Sh("ip -n " + ns + " route add broadcast " + BroadcastAddress() +
              " dev eth0 table local scope link");
    }
    if (!ok) {
      *problem = {"cannot wire namespace " + ns, false};
      return false;
    }
  }
  for (size_t i = 0; i < hosts.size(); ++i) {
    if (!hosts[i].SimConfig.empty() &&
        !StartSim(static_cast<int>(i), Expand(hosts[i].SimConfig), &problem->Why)) {
      return false;
    }
  }
  return true;
}

std::string TNetnsSegment::Expand(std::string text) const {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{prefix}", FPrefix},
                                   {"{foreign}", ForeignPrefix()},
                                   {"{net}", FPrefix.substr(0, FPrefix.rfind('.'))}}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

bool TNetnsSegment::StartSim(int index, const std::string& config, std::string* whyNot) {
  std::string base = FWorkDir + "/sim" + std::to_string(index);
  std::ofstream(base + ".json") << config;
  std::string ready = base + ".ready";
  std::string record = base + ".jsonl";
  std::string sim = SimPath();
  std::string configPath = base + ".json";
  const char* argv[] = {sim.c_str(),    "--config", configPath.c_str(), "--record",
                        record.c_str(), "--ready",  ready.c_str(),      nullptr};
  int nsFd = ::open(("/run/netns/" + ControllerNamespace(index)).c_str(), O_RDONLY | O_CLOEXEC);
  if (nsFd < 0) {
    *whyNot = "cannot open namespace " + ControllerNamespace(index);
    return false;
  }
  pid_t child = ::fork();
  if (child == 0) {
    // A test that dies (a sanitizer's abort) must not leave its simulators
    // behind, holding the runner's output pipe open and the segment busy.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::setns(nsFd, CLONE_NEWNET) != 0) ::_exit(126);
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(nsFd);
  if (child < 0) {
    *whyNot = "cannot start " + sim;
    return false;
  }
  FSims.push_back(child);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready)) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      FSims.pop_back();
      *whyNot = sim + " ended before it was ready (status " + std::to_string(status) + ")";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *whyNot = sim + " did not get ready";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> TNetnsSegment::SimRecord(int i) const {
  std::vector<std::string> lines;
  std::ifstream in(FWorkDir + "/sim" + std::to_string(i) + ".jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TNetnsSegment::~TNetnsSegment() {
  for (pid_t pid : FSims) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  for (const std::string& ns : FNamespaces) Sh("ip netns del " + ns);
  if (!FBridgeNamespace.empty()) Sh("ip netns del " + FBridgeNamespace);
  if (!FWorkDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FWorkDir, ignored);
  }
  if (FLock >= 0) ::close(FLock);  // lets a waiting large segment have the machine
}

void TNetnsSegment::RunIn(const std::string& ns, const std::function<void()>& fn) {
  TInNamespace inside(ns);
  fn();
}

TInNamespace::TInNamespace(const std::string& ns) {
  TFd home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
  TFd target(::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC));
  if (home.get() < 0 || target.get() < 0 || ::setns(target.get(), CLONE_NEWNET) != 0) {
    throw std::runtime_error("cannot enter network namespace " + ns);
  }
  FHome = home.release();
}

TInNamespace::~TInNamespace() {
  ::setns(FHome, CLONE_NEWNET);
  ::close(FHome);
}

}  // namespace trelvix::testing
