// The simulator's network side: one UDP socket on the controllers' port that
// hears unicasts and broadcasts for every controller of its namespace, hands
// each datagram to the controllers it is for, and sends their replies from
// their own addresses, the way, and when, each controller's knobs say.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/AddressControl.h"
#include "sim/OwnEchoes.h"
#include "sim/SimConfig.h"
#include "sim/SimDevice.h"

namespace trelvix::sim {

class TSimServer {
 public:
  explicit TSimServer(TSimConfig config);
  ~TSimServer();
  TSimServer(const TSimServer&) = delete;
  TSimServer& operator=(const TSimServer&) = delete;

  // Puts the controllers' addresses on the interface and opens the sockets.
  bool Start(std::string* error);
  // Waits up to timeoutMs for traffic or a due timer and handles what came.
  void RunOnce(int timeoutMs);

  const std::vector<TXPortDevice>& XPorts() const { return FXPorts; }
  const std::vector<TWmxDevice>& Wmxs() const { return FWmxs; }

 private:
  using TClock = std::chrono::steady_clock;
  struct TEndpoint {
    std::uint32_t Ip;  // host order
    std::uint16_t Port;
  };
  // Who answers: a controller's address, its prefix, its knobs.
  struct TSpeaker {
    std::string Ip;
    int Prefix;
    TKnobs Knobs;
  };

  void ReceiveDatagrams();
  void ReceiveFrames();
  void OnDatagram(const std::vector<std::uint8_t>& bytes, TEndpoint from, std::uint32_t to);
  // Sends a controller's replies; returns when it may hear again (after a restart).
  TClock::time_point Answer(const TSpeaker& speaker, const TDeviceAnswer& answer,
                            TEndpoint requester);
  void Send(const std::string& fromIp, TEndpoint to, const std::vector<std::uint8_t>& bytes);
  void Later(int delayMs, std::function<void()> action);
  void RunDue();
  void Move(const TAddressChange& change);
  void Record(const std::vector<std::uint8_t>& bytes, TEndpoint from, std::uint32_t to);
  bool IsOwnAddress(std::uint32_t ip) const;
  // Brings an address onto the interface once, remembering its prefix.
  bool AddAddress(const std::string& ip, int prefix, std::string* error);
  void IndexAddresses();

  TSimConfig FConfig;
  std::vector<TXPortDevice> FXPorts;
  std::vector<TWmxDevice> FWmxs;
  std::multimap<TClock::time_point, std::function<void()>> FTimers;
  // Until when each controller is restarting and hears nothing.
  std::vector<TClock::time_point> FXPortDeafUntil;
  std::vector<TClock::time_point> FWmxDeafUntil;
  // Controller address (host order) -> how many controllers use it.
  std::map<std::uint32_t, int> FOwnAddresses;
  TOwnEchoes FEchoes;
  // Addresses this process put on the interface, with their prefix.
  std::map<std::uint32_t, int> FPrefixOnInterface;
  std::unique_ptr<TAddressControl> FAddresses;
  std::ofstream FRecord;
  int FIfIndex = 0;
  int FUdp = -1;
  int FPacket = -1;
};

}  // namespace trelvix::sim
