// The UDP endpoint: a local port and binding address on top of the socket
// base, with the open and bind steps and the send and receive operations.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "net/CustomUDPSocket.h"

namespace trelvix::net {

class TUDPServer : public TCustomUDPSocket {
 public:
  // A receive queue this deep holds the answers of a thousand controllers to
  // one broadcast; the usual default drops most of them.
  static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

  using TCustomUDPSocket::TCustomUDPSocket;
  ~TUDPServer() override;

  bool Open() override;
  void Close() override;

  const std::string& Port() const { return FPort; }
  void SetPort(std::string value) { FPort = std::move(value); }
  const std::string& BindingIP() const { return FBindingIP; }
  void SetBindingIP(std::string value) { FBindingIP = std::move(value); }

  void Write(const std::string& Data, const std::string& RemoteHost, const std::string& RemotePort);
  int WriteBuffer(const void* Buffer, int Size, const std::string& RemoteHost,
                  const std::string& RemotePort);
  // Sends the first Size bytes of the array (never more than it holds).
  int WriteBuffer(std::span<const std::uint8_t> Buffer, int Size, const std::string& RemoteHost,
                  const std::string& RemotePort);
  // Why the last WriteBuffer sent nothing, 0 when it sent: unlike LastError
  // it also tells a send that would have blocked, which is never reported.
  int SendError() const { return FSendError; }

  std::string Read(TSockAddrIn& SockAddr);
  std::string Peek(TSockAddrIn& SockAddr);
  int ReadBuffer(void* Buffer, int Size, TSockAddrIn& SockAddr);
  int ReadBuffer(std::span<std::uint8_t> Buffer, int Size, TSockAddrIn& SockAddr);
  int ReadBuffer(void* Buffer, int Size, const std::string& RemoteHost,
                 const std::string& RemotePort);
  int ReadBuffer(std::span<std::uint8_t> Buffer, int Size, const std::string& RemoteHost,
                 const std::string& RemotePort);

 protected:
  void ReadDataEventProc(TSocket Socket, int Error) override;

 private:
  // recvfrom into FReadBuffer; the datagram's size, or -1 when none was read.
  int SocketReadFrom(TSockAddrIn& SockAddr, bool peek, TSocket& used);
  void SocketPeekBytesReceived(TSocket socket);
  int SocketReadBufferFrom(void* Buffer, int Size, TSockAddrIn& SockAddr);

  std::string FPort;
  std::string FBindingIP;
  int FSendError = 0;
};

}  // namespace trelvix::net
