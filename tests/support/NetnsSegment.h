// A small Ethernet segment of network namespaces for tests: a "pc" namespace
// and any number of "controller" namespaces on one bridge. Traffic sent inside
// it never leaves the machine. Needs root; without it a test skips, except
// under CI=true, where the missing right is a failure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelvix::testing {

class TNetnsSegment {
 public:
  // Made with the pc namespace at <prefix>.1/24 and `controllers` more at
  // <prefix>.2, <prefix>.3, ... The prefix is three octets, e.g. "10.77.0".
  static std::unique_ptr<TNetnsSegment> Create(int controllers, std::string* whyNot);
  ~TNetnsSegment();

  const std::string& PcNamespace() const { return FNamespaces.front(); }
  const std::string& ControllerNamespace(int i) const { return FNamespaces.at(1 + i); }
  std::string PcAddress() const { return FPrefix + ".1"; }
  std::string ControllerAddress(int i) const { return FPrefix + "." + std::to_string(2 + i); }
  std::string BroadcastAddress() const { return FPrefix + ".255"; }
  std::string Netmask() const { return "255.255.255.0"; }

  // Runs fn with this thread inside the namespace; sockets made there stay there.
  static void RunIn(const std::string& ns, const std::function<void()>& fn);

 private:
  TNetnsSegment() = default;
  bool Build(int controllers, std::string* whyNot);

  std::string FTag;
  std::string FPrefix;
  std::string FBridgeNamespace;
  std::vector<std::string> FNamespaces;
};

// Skips the running test when no segment can be made, or fails it under CI=true.
#define TRELVIX_REQUIRE_SEGMENT(segmentVar, controllers)                                       \
  std::string segmentVar##_why;                                                                \
  auto segmentVar = ::trelvix::testing::TNetnsSegment::Create(controllers, &segmentVar##_why); \
  if (!segmentVar) {                                                                           \
    if (::trelvix::testing::RunningInCi()) FAIL() << segmentVar##_why;                         \
    GTEST_SKIP() << segmentVar##_why;                                                          \
  }

bool RunningInCi();

}  // namespace trelvix::testing
