// A small Ethernet segment of network namespaces for tests: a bridge in a
// namespace of its own, a "pc" namespace at <prefix>.1/24, and controller
// namespaces, each optionally with a chosen MAC and address and a
// trelvix-sim playing its controllers. Everything is removed when the
// segment goes, and segments left by a crashed run are removed by the next.
// Traffic sent inside never leaves the machine. Needs root; without it a
// test skips, except under CI=true, where the missing right is a failure.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelvix::testing {

// One controller namespace. In Address and SimConfig, "{prefix}" stands for
// the first three octets of the PC's address, "{foreign}" for those of a
// subnet on the same wire that the PC is not in, and "{net}" for the first two
// octets of the PC's address; all are chosen per segment. On a /16 segment the
// addresses from {net}.128.0 up hold thousands of controllers and never meet
// the PC's, whose third octet is below 128.
struct TControllerHost {
  std::string Mac;        // MAC of the namespace's eth0; empty: the kernel's choice
  std::string Address;    // "a.b.c.d/n" of eth0; empty: {prefix}.(2 + index) in the PC's subnet
  std::string SimConfig;  // JSON for a trelvix-sim in this namespace; empty: none
};

// Why no segment could be made: the machine cannot build one (no root, no
// iproute2), which lets a test skip, or the segment itself failed.
struct TSegmentProblem {
  std::string Why;
  bool MachineCannot = false;
};

class TNetnsSegment {
 public:
  // The PC's subnet is a /24 unless a shorter prefix is asked for.
  static std::unique_ptr<TNetnsSegment> Create(int controllers, TSegmentProblem* problem,
                                               int pcPrefixLength = 24);
  static std::unique_ptr<TNetnsSegment> Create(const std::vector<TControllerHost>& hosts,
                                               TSegmentProblem* problem, int pcPrefixLength = 24);
  ~TNetnsSegment();

  const std::string& PcNamespace() const { return FNamespaces.front(); }
  const std::string& ControllerNamespace(int i) const { return FNamespaces.at(1 + i); }
  std::string PcAddress() const { return FPrefix + ".1"; }
  std::string ControllerAddress(int i) const;
  std::string BroadcastAddress() const;
  std::string Netmask() const;
  // For a controller that holds the PC's own address: each end's kernel takes
  // datagrams off the wire whose sender address is also its own, as an
  // embedded stack and a PC that meet this fault do. False when it cannot.
  bool AcceptOwnAddressesFromTheWire() const;
  // The first three octets of the PC's address, e.g. "10.77.3".
  const std::string& Prefix() const { return FPrefix; }
  // A subnet on the same wire that the PC is not in (for unreachable controllers).
  std::string ForeignPrefix() const;

  // The simulator's record of what it received (one JSON line per request).
  std::vector<std::string> SimRecord(int i) const;

  // Runs fn with this thread inside the namespace; sockets made there stay there.
  static void RunIn(const std::string& ns, const std::function<void()>& fn);

 private:
  TNetnsSegment() = default;
  bool Build(const std::vector<TControllerHost>& hosts, TSegmentProblem* problem);
  bool StartSim(int index, const std::string& config, std::string* whyNot);
  std::string Expand(std::string text) const;

  std::string FTag;
  std::string FPrefix;
  int FPcPrefixLength = 24;
  std::string FBridgeNamespace;
  std::string FWorkDir;
  std::vector<std::string> FNamespaces;
  std::vector<std::string> FAddresses;  // eth0 address of each controller namespace
  std::vector<pid_t> FSims;
  int FLock = -1;  // see Create
};

// Skips the running test when this machine cannot make a segment (a failure
// under CI=true); fails it when the segment itself went wrong.
#define TRELVIX_REQUIRE_SEGMENT(segmentVar, hosts) \
  TRELVIX_REQUIRE_WIDE_SEGMENT(segmentVar, hosts, 24)
// The same with the PC in a subnet of the given prefix length.
#define TRELVIX_REQUIRE_WIDE_SEGMENT(segmentVar, hosts, pcPrefixLength)                        \
  ::trelvix::testing::TSegmentProblem segmentVar##_problem;                                    \
  auto segmentVar =                                                                            \
      ::trelvix::testing::TNetnsSegment::Create(hosts, &segmentVar##_problem, pcPrefixLength); \
  if (!segmentVar) {                                                                           \
    if (!segmentVar##_problem.MachineCannot || ::trelvix::testing::RunningInCi()) {            \
      FAIL() << segmentVar##_problem.Why;                                                      \
    }                                                                                          \
    GTEST_SKIP() << segmentVar##_problem.Why;                                                  \
  }

bool RunningInCi();

// Keeps this thread inside a namespace for as long as it lives, for a test that
// drives a whole program from there: sockets, helper processes and connections the
// program makes on this thread all belong to the segment.
class TInNamespace {
 public:
  explicit TInNamespace(const std::string& ns);
  ~TInNamespace();
  TInNamespace(const TInNamespace&) = delete;
  TInNamespace& operator=(const TInNamespace&) = delete;

 private:
  int FHome = -1;
};

}  // namespace trelvix::testing
