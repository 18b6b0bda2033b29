#include "support/NetnsSegment.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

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

 private:
  int FFd;
};

}  // namespace

bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

std::unique_ptr<TNetnsSegment> TNetnsSegment::Create(int controllers, std::string* whyNot) {
  if (::geteuid() != 0) {
    *whyNot = "network namespace tests need root";
    return nullptr;
  }
  std::unique_ptr<TNetnsSegment> segment(new TNetnsSegment());
  if (!segment->Build(controllers, whyNot)) return nullptr;
  return segment;
}

bool TNetnsSegment::Build(int controllers, std::string* whyNot) {
  // Unique per process and per segment, so parallel test processes never meet.
  static std::atomic<int> counter{0};
  int n = counter++;
  int pid = static_cast<int>(::getpid());
  FTag = "tvx" + std::to_string(pid) + "x" + std::to_string(n);
  // 10.(64..127).(0..255): distinct per segment, well away from common LANs.
  int id = (pid * 16 + n) & 0x3FFF;
  FPrefix = "10." + std::to_string(64 + (id >> 8)) + "." + std::to_string(id & 0xFF);

  FBridgeNamespace = FTag + "br";
  if (!Sh("ip netns add " + FBridgeNamespace) ||
      !Sh("ip -n " + FBridgeNamespace + " link add br0 type bridge") ||
      !Sh("ip -n " + FBridgeNamespace + " link set br0 up")) {
    *whyNot = "cannot create network namespaces with ip (iproute2)";
    return false;
  }
  for (int i = 0; i <= controllers; ++i) {
    std::string ns = FTag + "n" + std::to_string(i);
    FNamespaces.push_back(ns);
    std::string port = "p" + std::to_string(i);
    std::string addr = FPrefix + "." + std::to_string(1 + i) + "/24";
    bool ok = Sh("ip netns add " + ns) &&
              Sh("ip -n " + FBridgeNamespace + " link add " + port +
                 " type veth peer name eth0 netns " + ns) &&
              Sh("ip -n " + FBridgeNamespace + " link set " + port + " master br0 up") &&
              Sh("ip -n " + ns + " addr add " + addr + " brd + dev eth0") &&
              Sh("ip -n " + ns + " link set eth0 up") && Sh("ip -n " + ns + " link set lo up");
    if (!ok) {
      *whyNot = "cannot wire namespace " + ns;
      return false;
    }
  }
  return true;
}

TNetnsSegment::~TNetnsSegment() {
  for (const std::string& ns : FNamespaces) Sh("ip netns del " + ns);
  if (!FBridgeNamespace.empty()) Sh("ip netns del " + FBridgeNamespace);
}

void TNetnsSegment::RunIn(const std::string& ns, const std::function<void()>& fn) {
  TFd home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
  TFd target(::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC));
  if (home.get() < 0 || target.get() < 0 || ::setns(target.get(), CLONE_NEWNET) != 0) {
    throw std::runtime_error("cannot enter network namespace " + ns);
  }
  struct TBack {
    int fd;
    ~TBack() { ::setns(fd, CLONE_NEWNET); }
  } back{home.get()};
  fn();
}

}  // namespace trelvix::testing
