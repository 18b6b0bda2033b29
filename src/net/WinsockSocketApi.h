// The socket layer on Windows: Winsock 2, whose error codes are the
// endpoint's own. Windows hands broadcasts to a socket bound to the adapter's
// address, so no extra receivers are needed here.
#pragma once

#include "net/SocketApi.h"

namespace trelvix::net {

class TWinsockSocketApi : public TSocketApi {
 public:
  int LastError() const override;
  int Startup(TSocketLayerInfo& info) override;
  int Cleanup() override;

  TSocket Socket() override;
  int CloseSocket(TSocket s) override;
  int SetBroadcast(TSocket s) override;
  int SetNonBlocking(TSocket s) override;
  int MaxMessageSize(TSocket s, int& size) override;
  void EnlargeReceiveBuffer(TSocket s, int bytes) override;
  int Bind(TSocket s, const TSockAddrIn& local) override;
  int ShutdownSend(TSocket s) override;

  int SendTo(TSocket s, const void* data, int size, const TSockAddrIn& to) override;
  int RecvFrom(TSocket s, void* buf, int size, bool peek, TSockAddrIn& from,
               int* fullSize = nullptr) override;
  int Recv(TSocket s, void* buf, int size) override;
  int BytesWaiting(TSocket s, unsigned long& bytes) override;
  int FirstReadable(std::span<const TSocket> sockets, bool wait) override;

  int SockName(TSocket s, TSockAddrIn& addr) override;
  int PeerName(TSocket s, TSockAddrIn& addr) override;

  bool ProtocolName(int number, std::string& name) override;
  bool ServicePort(const std::string& name, const std::string& protocol,
                   std::uint16_t& portNet) override;
  int HostByName(const std::string& name, std::uint32_t& addrNet) override;
  std::string HostByAddr(std::uint32_t addrNet) override;
  int HostName(std::string& name, int bufferSize) override;

  std::vector<TSocket> OpenBroadcastReceivers(const TSockAddrIn& bound, int& error) override;

 protected:
  // Records a failure; returns -1 so that callers can `return Fail(code);`.
  static int Fail(int code);
  static int FailFromLastError();
};

}  // namespace trelvix::net
