// The socket layer beneath the endpoint. One narrow interface, so that a test
// can make any single call fail and another platform's layer can sit beside
// the POSIX one. Failing calls return -1 (or INVALID_SOCKET_HANDLE) and leave
// their code, already in the endpoint's numbering, in LastError().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/SocketTypes.h"

namespace trelvix::net {

// What the socket layer tells of itself when it starts.
struct TSocketLayerInfo {
  std::string Version;  // major.minor
  std::string Description;
  std::string SystemStatus;
  int MaxSockets = 0;
  int MaxUDPSize = 0;
};

class TSocketApi {
 public:
  virtual ~TSocketApi() = default;

  virtual int LastError() const = 0;

  // Start and stop the socket layer for one endpoint; 0 or an error code.
  virtual int Startup(TSocketLayerInfo& info) = 0;
  virtual int Cleanup() = 0;

  virtual TSocket Socket() = 0;  // IPv4 datagram socket
  virtual int CloseSocket(TSocket s) = 0;
  virtual int SetBroadcast(TSocket s) = 0;
  virtual int SetNonBlocking(TSocket s) = 0;
  // Largest datagram the socket accepts.
  virtual int MaxMessageSize(TSocket s, int& size) = 0;
  // Best effort: asks for a receive queue of at least `bytes`, takes what is granted.
  virtual void EnlargeReceiveBuffer(TSocket s, int bytes) = 0;
  virtual int Bind(TSocket s, const TSockAddrIn& local) = 0;
  virtual int ShutdownSend(TSocket s) = 0;

  virtual int SendTo(TSocket s, const void* data, int size, const TSockAddrIn& to) = 0;
  // One datagram into buf. A datagram longer than size fails with WSAEMSGSIZE;
  // with peek it stays queued, otherwise it has left the queue. fullSize, when
  // given, receives that datagram's whole length where the platform can tell
  // (0 where it cannot).
  virtual int RecvFrom(TSocket s, void* buf, int size, bool peek, TSockAddrIn& from,
                       int* fullSize = nullptr) = 0;
  // Takes one datagram off the queue without waiting.
  virtual int Recv(TSocket s, void* buf, int size) = 0;
  virtual int BytesWaiting(TSocket s, unsigned long& bytes) = 0;
  // Index of the first socket that has a datagram waiting, -1 for none.
  // With wait set, blocks until one has.
  virtual int FirstReadable(std::span<const TSocket> sockets, bool wait) = 0;

  virtual int SockName(TSocket s, TSockAddrIn& addr) = 0;
  virtual int PeerName(TSocket s, TSockAddrIn& addr) = 0;

  // Name services. HostByName and HostName give 0 or an error code.
  virtual bool ProtocolName(int number, std::string& name) = 0;
  virtual bool ServicePort(const std::string& name, const std::string& protocol,
                           std::uint16_t& portNet) = 0;
  virtual int HostByName(const std::string& name, std::uint32_t& addrNet) = 0;
  virtual std::string HostByAddr(std::uint32_t addrNet) = 0;
  virtual int HostName(std::string& name, int bufferSize) = 0;

  // Extra receive-only sockets that bring the broadcasts of the bound
  // address's network to the endpoint, for platforms that hand broadcasts
  // only to sockets bound to a broadcast address. Empty where not needed.
  // On failure returns what it could open and leaves the code in LastError().
  virtual std::vector<TSocket> OpenBroadcastReceivers(const TSockAddrIn& bound, int& error) = 0;
};

// The platform's socket layer.
TSocketApi& PlatformSocketApi();

}  // namespace trelvix::net
