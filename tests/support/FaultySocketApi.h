// The platform's real socket layer with one knob: a named call can be made to fail
// with a given code, and name lookups can be scripted, so every failure branch
// of the endpoint can be reached without a broken machine or a DNS server.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#if defined(_WIN32)
#include "net/WinsockSocketApi.h"
#else
#include "net/PosixSocketApi.h"
#endif

namespace trelvix::testing {

#if defined(_WIN32)
using TNativeSocketApi = net::TWinsockSocketApi;
#else
using TNativeSocketApi = net::TPosixSocketApi;
#endif

// Each breakable override first counts itself in Calls, then returns its fault code or passes
// through to the native call. `return Fail(c), c;` uses the comma operator: it discards Fail's
// result and returns the code itself. Plain `return Fail(c);` returns whatever Fail returns.
class TFaultySocketApi : public TNativeSocketApi {
 public:
  // The call named `call` fails with `code` from now on (until Heal).
  void Break(const std::string& call, int code) { FFaults[call] = code; }
  // Break with code 0 acts like Heal, because Fault treats 0 as no fault. A later Break for the
  // same call replaces the earlier code.
  void Heal(const std::string& call) { FFaults.erase(call); }

  // Hosts that resolve; every other name fails with FLookupError.
  std::map<std::string, std::uint32_t> Hosts;
  int LookupError = 11001;
  std::map<std::string, std::uint16_t> ServicesNet;  // service name -> port, network order
  std::optional<std::string> HostNameValue = "plantpc";
  bool NoProtocolTable = false;
  int CloseCalls = 0;
  // Incremented for every breakable call, broken or not. Name lookups, ProtocolName and HostByAddr
  // go uncounted.
  std::map<std::string, int> Calls;  // how often each breakable call was made

  int Startup(net::TSocketLayerInfo& info) override {
    if (int c = Fault("Startup")) return Fail(c), c;
    return TNativeSocketApi::Startup(info);
  }
  int Cleanup() override {
    // When not broken, Cleanup returns 0 without calling the native Cleanup.
    if (int c = Fault("Cleanup")) return Fail(c);
    return 0;
  }
  net::TSocket Socket() override {
    if (int c = Fault("Socket")) return Fail(c), net::INVALID_SOCKET_HANDLE;
    return TNativeSocketApi::Socket();
  }
  int CloseSocket(net::TSocket s) override {
    ++CloseCalls;
    // The real close runs before the fault check, so a broken CloseSocket still frees the socket
    // and only the reported result changes.
    int r = TNativeSocketApi::CloseSocket(s);
    if (int c = Fault("CloseSocket")) return Fail(c);
    return r;
  }
  int SetBroadcast(net::TSocket s) override {
    if (int c = Fault("SetBroadcast")) return Fail(c);
    return TNativeSocketApi::SetBroadcast(s);
  }
  int MaxMessageSize(net::TSocket s, int& size) override {
    if (int c = Fault("MaxMessageSize")) return Fail(c);
    return TNativeSocketApi::MaxMessageSize(s, size);
  }
  int Bind(net::TSocket s, const net::TSockAddrIn& a) override {
    if (int c = Fault("Bind")) return Fail(c);
    return TNativeSocketApi::Bind(s, a);
  }
  int ShutdownSend(net::TSocket s) override {
    if (int c = Fault("ShutdownSend")) return Fail(c);
    return TNativeSocketApi::ShutdownSend(s);
  }
  int SendTo(net::TSocket s, const void* d, int n, const net::TSockAddrIn& to) override {
    if (int c = Fault("SendTo")) return Fail(c);
    return TNativeSocketApi::SendTo(s, d, n, to);
  }
  int RecvFrom(net::TSocket s, void* b, int n, bool peek, net::TSockAddrIn& from,
               int* fullSize = nullptr) override {
    if (int c = Fault("RecvFrom")) return Fail(c);
    return TNativeSocketApi::RecvFrom(s, b, n, peek, from, fullSize);
  }
  int Recv(net::TSocket s, void* b, int n) override {
    if (int c = Fault("Recv")) return Fail(c);
    return TNativeSocketApi::Recv(s, b, n);
  }
  int BytesWaiting(net::TSocket s, unsigned long& n) override {
    if (int c = Fault("BytesWaiting")) return Fail(c);
    return TNativeSocketApi::BytesWaiting(s, n);
  }
  std::vector<net::TSocket> OpenBroadcastReceivers(const net::TSockAddrIn& bound,
                                                   int& error) override {
    // The fault code goes out through `error`, and no sockets are opened.
    if (int c = Fault("OpenBroadcastReceivers")) {
      error = c;
      return {};
    }
    return TNativeSocketApi::OpenBroadcastReceivers(bound, error);
  }

  bool ProtocolName(int number, std::string& name) override {
    if (NoProtocolTable) return false;
    return TNativeSocketApi::ProtocolName(number, name);
  }
  // Answers only from ServicesNet, never from the native table, and ignores its second argument.
  bool ServicePort(const std::string& name, const std::string&, std::uint16_t& portNet) override {
    auto it = ServicesNet.find(name);
    if (it == ServicesNet.end()) return false;
    portNet = it->second;
    return true;
  }
  int HostByName(const std::string& name, std::uint32_t& addrNet) override {
    auto it = Hosts.find(name);
    // Names missing from Hosts fail with LookupError. A found address is returned exactly as
    // stored, already in network order.
    if (it == Hosts.end()) return Fail(LookupError), LookupError;
    addrNet = it->second;
    return 0;
  }
  std::string HostByAddr(std::uint32_t addrNet) override {
    // Scans Hosts in name order, so when two names share an address the alphabetically first wins.
    // No match gives an empty string.
    for (const auto& [name, addr] : Hosts) {
      if (addr == addrNet) return name;
    }
    return {};
  }
  int HostName(std::string& name, int) override {
    if (int c = Fault("HostName")) return Fail(c), c;
    // Clearing HostNameValue still gives a successful call, with an empty name.
    name = HostNameValue.value_or("");
    return 0;
  }

 private:
  int Fault(const std::string& call) {
    ++Calls[call];
    auto it = FFaults.find(call);
    return it == FFaults.end() ? 0 : it->second;
  }
  std::map<std::string, int> FFaults;
};

}  // namespace trelvix::testing
